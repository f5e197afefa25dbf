#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layout check on a small tree of its own (no git checkout): a README that lists the tree
# passes, and each folder too many or too few in the list is named. Its argument is the check.
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

readme() {
    {
        printf '# T\n\n## Layout\n\n'
        for folder in "$@"; do
            printf '    %-16s what it holds\n                     and more of it\n' "$folder"
        done
        printf '\nText after the block.\n\n## Next\n\n    other/  a block elsewhere\n'
    } >"$tree/README.md"
}
file() { mkdir -p "$tree/$(dirname "$1")" && touch "$tree/$1"; }

# src/a/b/c is three levels down and need not be listed; build trees never count.
for f in src/core/x.cc src/core/kernels/k.cc src/core/kernels/deep/d.cc tools/run/r.cc docs/d.md \
         build/CMakeCache.txt build-asan/x.o; do
    file "$f"
done
right=(src/core/ src/core/kernels/ tools/run/ docs/)
readme "${right[@]}"
out=$(bash "$check" "$tree" 2>&1) || fail "a right tree was refused: $out"

# Each row: the README's folders, what the check must say.
while IFS='|' read -r folders says; do
    read -ra list <<<"$folders"
    readme "${list[@]}"
    if out=$(bash "$check" "$tree" 2>&1); then
        fail "passed with: $folders"
    fi
    [[ $out == *"$says"* ]] || fail "with $folders: expected '$says', got: $out"
done <<'ROWS'
src/core/ src/core/kernels/ tools/run/|in the repository but not in README.md's layout: docs/
src/core/ tools/run/ docs/|in the repository but not in README.md's layout: src/core/kernels/
src/core/kernels/ tools/run/ docs/|in the repository but not in README.md's layout: src/core/
src/core/ src/core/kernels/ docs/|in the repository but not in README.md's layout: tools/run/
src/core/ src/core/kernels/ tools/run/ docs/ src/gone/|listed in README.md but not in the repository: src/gone/
ROWS

# A new top-level folder must be listed too.
file web/index.html
readme "${right[@]}"
out=$(bash "$check" "$tree" 2>&1) && fail "an unlisted web/ passed"
[[ $out == *"not in README.md's layout: web/"* ]] || fail "web/ not named: $out"
readme "${right[@]}" web/
out=$(bash "$check" "$tree" 2>&1) || fail "a listed web/ was refused: $out"
echo "layout check refuses each wrong list"
