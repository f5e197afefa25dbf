#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The repository speaks of the program's own behaviour in its own words. Of two words that
# point at a source document, the first stands nowhere, the second only in LICENSE and on a
# line that sets a file's first version beside its copy. Each word is put together from two
# pieces, so that this file holds neither. Its argument is the checkout's root.
set -uo pipefail
cd "$1" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git work tree: $1"; exit 1; }
nowhere="descr""ibed"
beside_copy="orig""inal"

# git grep: 0 found, 1 none, anything else an error.
search() {
    local out rc
    out=$(git grep -n -I -i -w "$@")
    rc=$?
    if ((rc > 1)); then
        echo "git grep $* failed ($rc)" >&2
        exit 1
    fi
    printf '%s' "$out"
}

failed=0
found=$(search "$nowhere")
if [[ -n $found ]]; then
    echo "\"$nowhere\" points outside the repository:"
    echo "$found"
    failed=1
fi
found=$(search "$beside_copy" -- ':!LICENSE' | grep -v -i -E '\bcop(y|ies|ied)\b')
if [[ -n $found ]]; then
    echo "\"$beside_copy\" other than a file's $beside_copy beside its copy:"
    echo "$found"
    failed=1
fi
((failed == 0)) || exit 1
echo "own words check: no \"$nowhere\"; \"$beside_copy\" only in LICENSE and beside a copy"
