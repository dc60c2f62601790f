#!/usr/bin/env bash
# The setup under Wine, in the prefix of the run (WINEPREFIX, HOME and
# DISPLAY set by scripts/test-windows): a silent install puts the program,
# the Start-menu shortcut and the Add/Remove Programs entry in place; a
# second install replaces the first in place; a silent uninstall removes all
# three and keeps the user's downloads and settings.
#   installer_test.sh SETUP DIST
set -euo pipefail
setup=$1 dist=$2

fail() { echo "installer_test: FAIL: $*" >&2; exit 1; }
pass() { echo "installer_test: PASS: $*"; }

# The Windows programs of this run's Wine prefix: Linux processes of Wine's
# loader that carry the prefix in their environment.
prefix_processes() {
    local process
    for process in /proc/[0-9]*; do
        case $(readlink "$process/exe" 2>/dev/null) in
        */wine/wine64* | */wine/wine-* | */wine/wine) ;;
        *) continue ;;
        esac
        if grep -qzxF "WINEPREFIX=$WINEPREFIX" "$process/environ" 2>/dev/null; then
            echo "${process#/proc/}"
        fi
    done | sort
}

# Runs a Windows program and waits until every process that it started has
# ended: the uninstaller copies itself away and returns at once. The run's
# Wine server stays (scripts/test-windows keeps it), so wineserver -w would
# wait for good.
run_and_settle() {
    local before status=0 deadline=$((SECONDS + 120))
    before=$(prefix_processes)
    wine "$@" </dev/null || status=$?
    while comm -13 <(echo "$before") <(prefix_processes) | grep -q .; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$* left processes running"
        sleep 0.2
    done
    return $status
}

users=$WINEPREFIX/drive_c/users/$(whoami)
program=$users/AppData/Local/Programs/Tideglass
shortcut="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Orvik 4k - wallpaper.lnk"
entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tideglass'
settings='HKCU\Software\Tideglass\Tideglass\catalogue'

registry_value() { wine reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }

every_file_installed() {
    (cd "$dist" && find . -type f) | while IFS= read -r file; do
        cmp -s "$dist/$file" "$program/$file" || { echo "$file"; return 1; }
    done
}

run_and_settle "$setup" /S || fail "the silent install exited with $?"
missing=$(every_file_installed) || fail "not installed as built: $missing"
[ -f "$program/uninstall.exe" ] || fail "no uninstall.exe"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
[ "$(registry_value "$entry" DisplayName)" = "Orvik: 4k - wallpaper" ] || fail "no Add/Remove Programs entry"
[ "$(registry_value "$entry" QuietUninstallString)" = "\"C:\\users\\$(whoami)\\AppData\\Local\\Programs\\Tideglass\\uninstall.exe\" /S" ] \
    || fail "QuietUninstallString is $(registry_value "$entry" QuietUninstallString)"
pass "silent install"

# Installed over itself: the older install's uninstaller runs first, in place.
run_and_settle "$setup" /S || fail "installing over the first install exited with $?"
missing=$(every_file_installed) || fail "not installed as built the second time: $missing"
pass "install over an install"

downloads=$users/Downloads/Orvik4kWallpaper
mkdir -p "$downloads"
echo "a wallpaper" >"$downloads/Kept-HD.mp4"
wine reg add "$settings" /v address /d "https://walls.example" /f </dev/null >/dev/null
run_and_settle "$program/uninstall.exe" /S || fail "the silent uninstall exited with $?"
[ ! -e "$program" ] || fail "the program folder stays: $(cd "$program" && find . | head -n 5 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the shortcut stays"
[ -z "$(registry_value "$entry" DisplayName)" ] || fail "the Add/Remove Programs entry stays"
[ -f "$downloads/Kept-HD.mp4" ] || fail "the downloaded file went"
[ "$(registry_value "$settings" address)" = "https://walls.example" ] || fail "the silent uninstall removed the settings"
pass "silent uninstall"
