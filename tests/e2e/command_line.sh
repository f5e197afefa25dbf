#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built program's command line, as a shell and a desktop start it (run under xvfb-run):
#  - --help, --version and usage errors (an unknown --lang among them) answer with their
#    exit codes without a display;
#  - a bad FILE shows "Chyba!" over the main window and the program goes on;
#  - a good FILE given relative to the start folder opens quietly, also one whose name is
#    not UTF-8;
#  - a desktop start speaks the environment's language, --lang overrides it;
#  - --desktop keeps Config.cng in $XDG_CONFIG_HOME/sidereon, created 0700 and written
#    without a message on the first start, not in the working folder; an empty or relative
#    XDG_CONFIG_HOME falls back to ~/.config; one with ".." is taken as it normalises; the
#    settings of the old folder ($XDG_DATA_HOME/sidereon) move over byte for byte.
# Usage: command_line.sh PROGRAM GOOD_SYSTEM BAD_SYSTEM SETTINGS_FILE ARTIFACTS_DIR
set -u
program=$1
good=$2
bad=$3
settings=$4
artifacts=$5
mkdir -p "$artifacts"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# Exit code, standard output and standard error of one start without any display; the
# patterns are bash regular expressions, "-" for an empty stream.
expect() {  # code, stdout pattern, stderr pattern, arguments...
    local code=$1 out=$2 err=$3 got stdout stderr
    shift 3
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" \
        >"$work/out" 2>"$work/err"
    got=$?
    stdout=$(cat "$work/out")
    stderr=$(grep -v '^QStandardPaths' "$work/err")
    [ "$got" = "$code" ] || fail "'$*' exited $got, not $code: $stderr"
    if [ "$out" = - ]; then [ -z "$stdout" ]; else [[ $stdout =~ $out ]]; fi ||
        fail "'$*' printed '$stdout'"
    if [ "$err" = - ]; then [ -z "$stderr" ]; else [[ $stderr =~ $err ]]; fi ||
        fail "'$*' said '$stderr' on standard error"
}
expect 0 '^Použití: sidereon' - --help
expect 0 '^Usage: sidereon.*Options:' - --lang en --help
expect 0 '^Sidereon 1\.1.Copyright \(C\) 2026 The Sidereon developers.Licence GPL-3\.0-or-later' - --lang en --version
expect 2 - 'unknown option “--bogus”' --lang en --bogus
LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8 expect 0 '^Usage: sidereon' - --desktop --help
LANGUAGE= LC_ALL= LC_MESSAGES= LANG=cs_CZ.UTF-8 expect 0 '^Použití: sidereon' - --desktop --help
expect 0 '^Sidereon 1\.1.Copyright \(C\) 2026 The Sidereon developers.Licence GPL-3\.0-or-later' - --version
expect 0 '^Sidereon 1\.1.Copyright \(C\) 2026 The Sidereon developers.Licence GPL-3\.0-or-later' - -v extra.pla
expect 2 - 'neznámá volba „--bogus“' --bogus
expect 2 - '^sidereon: neznámý jazyk „de“ \(cs nebo en\)' --lang de
# An answer that cannot be written is no success.
for answer in --help --version; do
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" $answer >/dev/full 2>"$work/err" &&
        fail "$answer into /dev/full ended with 0"
    grep -q 'nelze zapsat na standardní výstup' "$work/err" ||
        fail "$answer into /dev/full said '$(cat "$work/err")'"
done
expect 2 - '^sidereon: lze otevřít jen jeden soubor' a.pla b.pla
# Qt's own options are the toolkit's: with them the window system is needed first.
QT_QPA_PLATFORM=offscreen "$program" -platform offscreen --version >"$work/out" 2>/dev/null ||
    fail "-platform offscreen --version failed"
grep -q '^Sidereon 1\.1$' "$work/out" || fail "-platform offscreen --version printed nothing"

source "$(dirname "$0")/x_windows.sh"
stop() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
}

# A quiet start-up needs a settings file in the working folder.
mkdir -p "$work/start/systems" "$work/elsewhere"
cp "$settings" "$work/start/config.cng"
cp "$good" "$work/start/systems/good.pla"
cp "$bad" "$work/start/systems/bad.pla"

cd "$work/start"
"$program" systems/bad.pla &
pid=$!
wait_window '^Sidereon v1.1 $' >/dev/null || fail "the main window did not appear"
wait_window '^Chyba!$' >/dev/null || fail "no \"Chyba!\" for a damaged file"
import -window root "$artifacts/e2e_bad_file.png" 2>/dev/null || true
xdotool key Return
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program ended after the load error"
xdotool search --onlyvisible --name '^Sidereon v1.1 $' >/dev/null ||
    fail "the main window is gone after the load error"
stop

"$program" systems/good.pla &
pid=$!
wait_window '^Sidereon v1.1 $' >/dev/null || fail "the main window did not appear"
wait_window '^Chyba!$' 20 >/dev/null && fail "a relative good file was refused"
import -window root "$artifacts/e2e_good_file.png" 2>/dev/null || true
stop

# A name that is not UTF-8 (Latin-2 "číslo"), passed on as the file system's bytes.
latin2=$(printf 'systems/\350\355slo.pla')
cp "$good" "$latin2"
"$program" "$latin2" &
pid=$!
wait_window '^Sidereon v1.1 $' >/dev/null || fail "the main window did not appear"
wait_window '^Chyba!$' 20 >/dev/null && fail "a file whose name is not UTF-8 was refused"
stop

# From the desktop: the settings folder is the user's; the working folder stays untouched.
cd "$work/elsewhere"
mkdir -p "$work/deep/down"
ln -s "$work/deep/down" "$work/link"
for xdg in "$work/xdg" "" "relative/xdg" "$work/link/../xdg"; do
    home=$work/home
    rm -rf "$work/xdg" "$work/deep/xdg" "$home"
    mkdir -p "$home"
    # A desktop start speaks the user's language; these ones Czech.
    HOME=$home XDG_CONFIG_HOME=$xdg XDG_DATA_HOME= LANGUAGE=cs "$program" --desktop "$work/start/systems/good.pla" &
    pid=$!
    wait_window '^Sidereon v1.1 $' >/dev/null || fail "the main window did not appear"
    wait_window '^(Chyba|Hlášení)$' 3 >/dev/null && fail "a settings message on the first desktop start"
    stop
    case $xdg in
        /*) folder=$(realpath -m -s "$xdg/sidereon") ;;
        *) folder=$home/.config/sidereon ;;
    esac
    [ -f "$folder/Config.cng" ] || fail "XDG_CONFIG_HOME='$xdg': no Config.cng in $folder"
    [ "$(stat -c %s "$folder/Config.cng")" = 80 ] || fail "the desktop's Config.cng is not 80 bytes"
    [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder has mode $(stat -c %a "$folder")"
    ls "$work/elsewhere" | grep -qi 'config.cng' && fail "a settings file in the working folder"
    [ -e "$work/elsewhere/relative" ] && fail "a relative XDG_CONFIG_HOME was used"
    [ -e "$work/deep/xdg" ] && fail "a '..' went through the symbolic link"
    [ -e "$home/.local" ] && fail "the old data folder was created"
done

# The window class a desktop matches against the entry's StartupWMClass, also under
# another binary name.
entry=$(dirname "$0")/../../data/io.github.sidereon.Sidereon.desktop
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] || fail "no StartupWMClass in $entry"
cp "$program" "$work/renamed-sidereon"
for binary in "$program" "$work/renamed-sidereon"; do
    HOME=$work/home XDG_CONFIG_HOME= "$binary" --desktop &
    pid=$!
    id=$(wait_window '^Sidereon v1.1 $') || fail "the main window did not appear"
    got=$(xprop -id "$id" WM_CLASS)
    stop
    [[ $got == *", \"$wm_class\"" ]] || fail "$binary: $got, not the class $wm_class"
done

# Settings left in the old folder by an earlier version move once, byte for byte.
cp "$folder/Config.cng" "$work/old-settings"
home=$work/home
rm -rf "$home"
mkdir -p "$home/.local/share/sidereon"
cp "$work/old-settings" "$home/.local/share/sidereon/CONFIG.CNG"
printf '[simulation]\nmethod=rk4\n' >"$home/.local/share/sidereon/sidereon.conf"
HOME=$home XDG_CONFIG_HOME= XDG_DATA_HOME= "$program" --desktop &
pid=$!
wait_window '^Sidereon v1.1 $' >/dev/null || fail "the main window did not appear"
stop
cmp "$work/old-settings" "$home/.config/sidereon/CONFIG.CNG" || fail "the old settings did not move whole"
grep -q 'method=rk4' "$home/.config/sidereon/sidereon.conf" || fail "sidereon.conf did not move"
[ -z "$(ls -A "$home/.local/share/sidereon")" ] || fail "the old folder still holds the settings"

# A desktop start in an English environment speaks English, and so does --lang en from a
# terminal; --lang cs beats the environment. (A first desktop start writes its settings
# quietly, so a file that cannot be read shows the language.)
home=$work/home
cd "$work/start"
rm -rf "$home" && mkdir -p "$home"
HOME=$home XDG_CONFIG_HOME= LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8 "$program" --desktop systems/bad.pla &
pid=$!
wait_window '^Error!$' >/dev/null || fail "no English load error on an English desktop"
stop
rm -rf "$home" && mkdir -p "$home"
HOME=$home XDG_CONFIG_HOME= LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8 "$program" --desktop --lang cs systems/bad.pla &
pid=$!
wait_window '^Chyba!$' >/dev/null || fail "--lang cs did not keep a desktop start Czech"
stop
"$program" --lang en systems/bad.pla &
pid=$!
wait_window '^Error!$' >/dev/null || fail "--lang en did not give an English load error"
import -window root "$artifacts/e2e_english_load_error.png" 2>/dev/null || true
stop
echo "command line: all checks passed"
