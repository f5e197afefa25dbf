#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's "Layout" block is the tree as it is: every folder it lists exists, and it lists
# every top-level folder of the repository and every folder one and two levels below src/
# and tools/. The folders are those of the files git holds, or in a tree that is no git
# checkout, of every file but the build trees'. Its argument is the repository's root.
set -uo pipefail
cd "$1" || exit 1
[[ -f README.md ]] || { echo "no README.md in $1"; exit 1; }

# The block: the lines of the section that begin with four spaces and a folder ("src/core/").
listed=$(awk '/^## / { inside = ($0 == "## Layout") ; next }
              inside && /^    [^ ]+\/( |$)/ { sub(/^    /, ""); sub(/ .*/, ""); print }' README.md |
         sed 's:/$::' | sort)
[[ -n $listed ]] || { echo "README.md has no \"Layout\" block of folders"; exit 1; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files) || { echo "git ls-files failed"; exit 1; }
else
    files=$(find . -type f -not -path './build*' -not -path './.git/*' | sed 's:^\./::')
fi
# Top-level folders, and those one and two levels below src/ and tools/.
wanted=$(printf '%s\n' "$files" | awk -F/ '
    NF > 1 { print $1 }
    ($1 == "src" || $1 == "tools") && NF > 2 { print $1 "/" $2 }
    ($1 == "src" || $1 == "tools") && NF > 3 { print $1 "/" $2 "/" $3 }' | sort -u)

failed=0
while IFS= read -r folder; do
    if [[ ! -d $folder ]]; then
        echo "listed in README.md but not in the repository: $folder/"
        failed=1
    fi
done <<<"$listed"
# A top-level folder whose subfolders are listed ("src/" above "src/core/") counts as listed.
covered=$(awk -F/ '{ print; print $1 }' <<<"$listed" | sort -u)
while IFS= read -r folder; do
    if ! grep -qxF "$folder" <<<"$covered"; then
        echo "in the repository but not in README.md's layout: $folder/"
        failed=1
    fi
done <<<"$wanted"
((failed == 0)) || exit 1
echo "layout check: README.md lists the $(wc -l <<<"$wanted") folders of the repository"
