#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes from a layer it may not use, when a Qt header appears
# below the windows, or an FFmpeg header outside the video adapter. Layers and what each may
# include (its own folder among them):
#   core: core   view: core view   preview: core preview   files: core files
#   commands: core view preview files commands   video: core files video, no Qt
#   render: commands and below, Qt Core and Qt GUI headers, never Qt Widgets
#   ui: everything but app   app: ui and below
#   tools: everything but video, render, ui and app
#   tools/render (sidereon-render): render, video and below, Qt Core and Qt GUI headers
#   tools/ensemble (the runner's sweeps): commands and below, and ensemble
# Qt's folder of headers comes from SIDEREON_QT_HEADERS, else from qmake6.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
    [core]="core"
    [view]="core view"
    [preview]="core preview"
    [files]="core files"
    [commands]="core view preview files commands"
    [video]="core files video"
    [render]="core view preview files commands render"
    [ui]="core view preview files commands video render ui"
    [app]="core view preview files commands video render ui"
    [tools]="core view preview files commands ensemble"
    [render_tool]="core view preview files commands video render"
    [ensemble]="core view preview files commands ensemble"
)
# Layers that may use Qt, and which of its modules.
declare -A qt_modules=(
    [render]="QtCore QtGui"
    [render_tool]="QtCore QtGui"
    [ui]="any"
    [app]="any"
)

qt_headers=${SIDEREON_QT_HEADERS:-$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || true)}

# Whether <header> belongs to one of the modules named.
qt_header_in() {  # header, modules
    local header=$1 module
    for module in $2; do
        if [[ $header == "$module/"* ]] || [[ -n $qt_headers && -f $qt_headers/$module/$header ]]; then
            return 0
        fi
    done
    return 1
}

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
        local modules=${qt_modules[$layer]:-}
        while IFS= read -r line; do
            target=${line#*<}
            target=${target%%>*}
            if [[ -z $modules ]]; then
                echo "$file: a Qt header below the windows: $line"
                failures=$((failures + 1))
            elif [[ $modules != any ]] && ! qt_header_in "$target" "$modules"; then
                echo "$file: $layer may use only ${modules// /, } of Qt: $line"
                failures=$((failures + 1))
            fi
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+<Q' "$file" || true)
    done < <(find "$folder" "${@:3}" \( -name '*.h' -o -name '*.cc' \) -print0 | sort -z)
}

if [[ -z $qt_headers || ! -d $qt_headers/QtGui ]]; then
    echo "layer check: no Qt headers found (set SIDEREON_QT_HEADERS); a Qt header of render counts as wrong"
    qt_headers=""
fi

for layer in core view preview files commands video render ui app; do
    check "src/$layer" "$layer"
done
check tools tools -path tools/render -prune -o
if [[ -d tools/render ]]; then
    check tools/render render_tool
fi
check tools/ensemble ensemble

# FFmpeg's libraries are reached through src/video alone, so that only one place knows them.
while IFS= read -r -d '' file; do
    if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]+[<"]lib(av[a-z]*|swscale|swresample|postproc)/' "$file"; then
        echo "$file: an FFmpeg header outside src/video"
        failures=$((failures + 1))
    fi
done < <(find src tools tests bench fuzz -path src/video -prune -o \( -name '*.h' -o -name '*.cc' \) -print0 | sort -z)

if ((failures)); then
    echo "layer check: $failures wrong include(s)"
    exit 1
fi
echo "layer check: every include runs downwards"
