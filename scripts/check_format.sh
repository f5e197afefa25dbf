#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file differs from what the repository's .clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
mapfile -d '' files < <(find src tools python tests bench fuzz web -path web/node_modules -prune -o \( -name '*.h' -o -name '*.cc' \) \
                        -print0 | sort -z)
"$clang_format" --dry-run -Werror "${files[@]}"
echo "format check: ${#files[@]} files as .clang-format has them"
