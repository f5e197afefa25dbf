#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file lacks its licence line at the top (after a #! line, where there
# is one), or when the licence's full text is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
tag='SPDX-License-Identifier: GPL-3.0-or-later'
[ -f LICENSE ] && grep -q 'GNU GENERAL PUBLIC LICENSE' LICENSE && grep -q 'Version 3' LICENSE ||
    { echo "LICENSE does not hold the GPL version 3"; exit 1; }
missing=0
count=0
while IFS= read -r -d '' f; do
    count=$((count + 1))
    if [[ $(head -n 1 "$f") == '#!'* ]]; then
        head=$(sed -n 2p "$f")
    else
        head=$(head -n 1 "$f")
    fi
    if [[ $head != *"$tag"* ]]; then
        echo "no licence line at the top of $f"
        missing=1
    fi
done < <(find src tools tests bench fuzz scripts packaging .ci -type f \
             \( -name '*.cc' -o -name '*.h' -o -name '*.sh' -o -name 'CMakeLists.txt' \
                -o -name '*.1' -o -name run \) -not -path 'fuzz/corpus/*' -print0; \
         printf '%s\0' CMakeLists.txt)
[ "$missing" = 0 ] || exit 1
echo "licence check: $count files begin with their licence line"
