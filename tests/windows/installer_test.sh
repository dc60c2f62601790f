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

# The uninstaller copies itself away and returns at once; wineserver -w
# waits for every process of the prefix, the copy included.
run_and_settle() { wine "$@" </dev/null; local status=$?; wineserver -w; return $status; }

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
