# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end scripts; sourced, not run.

# Waits for a visible window whose name matches the pattern, for at most TENTHS tenths of a
# second (default 100); prints its id.
wait_window() {  # pattern [tenths]
    local id
    for _ in $(seq 1 "${2:-100}"); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
