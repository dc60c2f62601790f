; The per-user setup of Tideglass: no administrator rights, installed into
; %LOCALAPPDATA%\Programs\Tideglass with a Start-menu shortcut and an entry
; in Add/Remove Programs. scripts/build-windows runs makensis on Linux with:
;   /DDIST=folder       the deployed program (build/windows/dist)
;   /DFILE_LIST=file    the Delete/RMDir lines that remove exactly those files
;   /DOUTFILE=file      the setup to write
;   /DICON=file         the program's icon
;   /DPRODUCT=title     the program's title (cmake/product.cmake)
;   /DVERSION=a.b.c.d   /DESTIMATED_KB=n

; A 64-bit setup for a 64-bit program; it also runs where there is no
; 32-bit subsystem (Wine without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PUBLISHER "Tideglass project"
; A file name cannot hold the title's colon (on NTFS it would name a stream
; of a file "Orvik"), so the shortcuts go by this name, with the whole title
; as their description.
!define SHORTCUT "Orvik 4k - wallpaper"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tideglass"
!define SETTINGS_KEY "Software\Tideglass"
; The main window's class: while one exists, Tideglass runs.
!define WINDOW_CLASS "TideglassTopLevelWindow"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tideglass"
BrandingText "Tideglass ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\tideglass.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
; The finish page's second check box, off unless ticked: a desktop shortcut.
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Create a desktop shortcut"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION CreateDesktopShortcut

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Asks to close a running Tideglass; silently, or when the user gives up,
; the setup ends with exit code 2 and has changed nothing.
!macro WaitUntilTideglassIsClosed
    ${Do}
        FindWindow $0 "${WINDOW_CLASS}"
        ${If} $0 == 0
            ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "${PRODUCT} is running. Close it, then choose Retry." /SD IDCANCEL IDRETRY try_again
        SetErrorLevel 2
        Quit
        try_again:
    ${Loop}
!macroend

Function .onInit
    !insertmacro WaitUntilTideglassIsClosed
FunctionEnd

Function un.onInit
    !insertmacro WaitUntilTideglassIsClosed
FunctionEnd

Function CreateDesktopShortcut
    CreateShortcut "$DESKTOP\${SHORTCUT}.lnk" "$INSTDIR\tideglass.exe" "" "$INSTDIR\tideglass.exe" 0 \
        SW_SHOWNORMAL "" "${PRODUCT}"
FunctionEnd

Section "Tideglass"
    ; An older installation goes first, through its own uninstaller (run in
    ; place, silently: it keeps the settings), so that none of its files
    ; stays beside the new ones. The user's downloads live elsewhere.
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    ${EndIf}
    SetOutPath "$INSTDIR"
    File /r "${DIST}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${SHORTCUT}.lnk" "$INSTDIR\tideglass.exe" "" "$INSTDIR\tideglass.exe" 0 \
        SW_SHOWNORMAL "" "${PRODUCT}"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tideglass.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${ESTIMATED_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    !include "${FILE_LIST}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${SHORTCUT}.lnk"
    Delete "$DESKTOP\${SHORTCUT}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; The downloads folder is the user's and always stays.
    MessageBox MB_YESNO|MB_ICONQUESTION "Remove the settings of ${PRODUCT} too?" /SD IDNO IDNO +2
    DeleteRegKey HKCU "${SETTINGS_KEY}"
SectionEnd
