#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes from a layer it may not use, or when a Qt header appears
# below the windows. Layers and what each may include (its own folder among them):
#   core: core   view: core view   files: core files   commands: core view files commands
#   ui: everything but app   app: ui and below   tools: everything but ui and app
#   ensemble (tools/ensemble, the runner's sweeps): core view files commands ensemble
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
    [core]="core"
    [view]="core view"
    [files]="core files"
    [commands]="core view files commands"
    [ui]="core view files commands ui"
    [app]="core view files commands ui"
    [ensemble]="core view files commands ensemble"
    [tools]="core view files commands ensemble"
)

failures=0
check() {  # folder, layer name
    local folder=$1 layer=$2 file line target
    while IFS= read -r -d '' file; do
        while IFS= read -r line; do
            target=${line#*\"}
            target=${target%%/*}
            if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
                echo "$file: $layer may not include from $target: $line"
                failures=$((failures + 1))
            fi
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$file" || true)
        if [[ $layer != ui && $layer != app ]] &&
            grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]+<Q' "$file"; then
            echo "$file: a Qt header below the windows"
            failures=$((failures + 1))
        fi
    done < <(find "$folder" \( -name '*.h' -o -name '*.cc' \) -print0 | sort -z)
}

for layer in core view files commands ui app; do
    check "src/$layer" "$layer"
done
check tools/ensemble ensemble
check tools tools

if ((failures)); then
    echo "layer check: $failures wrong include(s)"
    exit 1
fi
echo "layer check: every include runs downwards"
