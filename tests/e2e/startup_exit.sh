#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end check of the built program on a real X server: in an empty working folder it
# starts, shows the two settings messages after the splash, writes the 80-byte settings file
# with the NT-family defaults, shows its main window, and ends with exit code 1 through
# "Odejít..." and "Ano". Keeps a screenshot of the main window in the artifacts folder.
# Usage: startup_exit.sh PROGRAM ARTIFACTS_DIR   (run under xvfb-run)
set -u
program=$1
artifacts=$2
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }

source "$(dirname "$0")/x_windows.sh"

"$program" &
pid=$!

splash=$(wait_window '^Logo$') || fail "the splash window did not appear"
first=$(wait_window '^Chyba$') || fail "no read-error message after the splash"
xdotool search --onlyvisible --name '^Logo$' >/dev/null 2>&1 && fail "the splash is still up"
xdotool key Return
second=$(wait_window '^Hlášení$') || fail "no restore notice"
xdotool key Return
main=$(wait_window '^Sidereon v1.1 $') || fail "the main window did not appear"

expected='2c0100000000000000000000d0126341000000000000f03fc0c0c0000a000000000000000000f03f6400000001010100000000000000f03f00000000000049400100000000000000000000000000f03f'
[ -f Config.cng ] || fail "Config.cng was not created"
[ "$(stat -c %s Config.cng)" = 80 ] || fail "Config.cng is not 80 bytes"
[ "$(od -An -tx1 -v Config.cng | tr -d ' \n')" = "$expected" ] || fail "Config.cng is not the NT-family record"

sleep 0.5
import -window root "$artifacts/e2e_main_window.png" 2>/dev/null || true

# "Soubor" is the first menu of the bar; its last items are "Odejít..." and, after a
# separator the keys pass over, "Uložit obrázek…".
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 25)) $((Y + 10)) click 1
sleep 0.5
xdotool key Up Up Return
confirm=$(wait_window '^Odejít\.\.\.$') || fail "the exit confirmation did not appear"
import -window root "$artifacts/e2e_exit_confirmation.png" 2>/dev/null || true
xdotool key Return   # "Ano" is the default button

for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after Ano"
wait "$pid"
code=$?
[ "$code" = 1 ] || fail "exit code $code, not 1"
echo "PASS: start-up messages, settings file, main window, exit code 1"
