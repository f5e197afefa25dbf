#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails on any function of src/ or tools/ longer than 100 lines (clang-tidy's
# readability-function-size), read through the build tree's compile_commands.json.
# Arguments: the build tree, then the source tree. CLANG_TIDY names the program, JOBS how many
# run at once (4 unless set; CTest counts the test as that many).
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
tidy=${CLANG_TIDY:-clang-tidy}
limit=100
[[ -f $build/compile_commands.json ]] || { echo "no $build/compile_commands.json"; exit 1; }

# The translation units of src/ and tools/ (not the generated ones in the build tree).
mapfile -t units < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
                     grep -E "^$source/(src|tools)/" | sort -u)
((${#units[@]} > 0)) || { echo "no translation unit of src/ or tools/ in the build tree"; exit 1; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
jobs=${JOBS:-4}
config="{Checks: '-*,readability-function-size', WarningsAsErrors: '',
         CheckOptions: [{key: readability-function-size.LineThreshold, value: $limit}]}"
# A unit that does not parse is an error, never a pass.
status=0
printf '%s\0' "${units[@]}" |
    xargs -0 -P "$jobs" -n 4 "$tidy" -p "$build" --quiet --config="$config" \
        --header-filter="^$source/(src|tools)/" --extra-arg=-Wno-unknown-warning-option \
        >"$out" 2>/dev/null || status=$?

# Each long function once (a header's is seen from every unit that includes it), with its
# length from the note that follows the warning.
report=$(awk -v root="$source/" '
    /warning: function .* exceeds recommended size/ {
        split($0, p, ": warning: "); where = p[1]; sub(root, "", where)
        name = $0; sub(/.*function /, "", name); sub(/ exceeds.*/, "", name)
        pending = where " " name; next
    }
    pending != "" && /note: [0-9]+ lines including/ {
        n = $0; sub(/.*note: /, "", n); sub(/ lines.*/, "", n)
        print pending " (" n " lines)"; pending = ""
    }
    / error: / { print "error: " $0 }' "$out" | sort -u)
if [[ -n $report ]]; then
    echo "functions of src/ and tools/ longer than $limit lines:"
    echo "$report"
    exit 1
fi
if ((status != 0)); then
    echo "$tidy failed (status $status)"
    cat "$out"
    exit 1
fi
echo "function size check: ${#units[@]} units, no function longer than $limit lines"
