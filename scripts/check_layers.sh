#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes from a layer it may not use, when a Qt header appears
# below the windows, or an FFmpeg header outside the video adapter. Layers and what each may
# include (its own folder among them):
#   core: core   view: core view   preview: core preview   files: core files
#   commands: core view preview files commands   video: core files video, no Qt
#   frame (one frame as plain data): commands and below, frame, no Qt
#   render: frame and below, Qt Core and Qt GUI headers, never Qt Widgets
#   ui: everything but app   app: ui and below
#   core/kernels (the step's pair loops): core but its methods, and only the core includes them
#   tools/common (what the programs share): commands and below, and common
#   tools/ensemble (many runs): commands and below, and ensemble
#   tools/runner (sidereon_runner, sidereon-run): commands and below, common, ensemble, runner
#   tools/renderer (sidereon-render): render, video and below, common, renderer, Qt Core and
#     Qt GUI headers
#   tools/examples (the example writer): core, files, examples
#   python (the Python module): commands and below, common, ensemble, runner; never Qt
#   web (the page's binding): frame and below, no Qt; nothing in src/ or tools/ includes web/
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
    [frame]="core view preview files commands frame"
    [render]="core view preview files commands frame render"
    [ui]="core view preview files commands video frame render ui"
    [app]="core view preview files commands video frame render ui"
    [common]="core view preview files commands common"
    [ensemble]="core view preview files commands ensemble"
    [runner]="core view preview files commands common ensemble runner"
    [renderer]="core view preview files commands video frame render common renderer"
    [examples]="core files examples"
    [python]="core view preview files commands common ensemble runner"
    [web]="core view preview files commands frame"
)
# Layers that may use Qt, and which of its modules.
declare -A qt_modules=(
    [render]="QtCore QtGui"
    [renderer]="QtCore QtGui"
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

for layer in core view preview files commands video frame render ui app; do
    check "src/$layer" "$layer"
done
# The page's binding: the model's layers and the frame, never Qt, and beside them, not under.
if [[ -d web ]]; then
    check web web
fi
for program in common ensemble runner renderer examples; do
    if [[ -d tools/$program ]]; then
        check "tools/$program" "$program"
    fi
done
if [[ -d python ]]; then
    check python python
fi
# Every source of tools/ belongs to one of those folders.
while IFS= read -r -d '' file; do
    echo "$file: outside the tools' folders (common, ensemble, runner, renderer, examples)"
    failures=$((failures + 1))
done < <(find tools -maxdepth 1 \( -name '*.h' -o -name '*.cc' \) -print0 | sort -z)

# The step's pair loops lie below the methods: the core's own, and never a method's client.
while IFS= read -r -d '' file; do
    if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"core/kernels/' "$file"; then
        echo "$file: only the core may include from core/kernels"
        failures=$((failures + 1))
    fi
done < <(find src tools -path src/core -prune -o \( -name '*.h' -o -name '*.cc' \) -print0 | sort -z)
while IFS= read -r -d '' file; do
    while IFS= read -r line; do
        echo "$file: core/kernels may not include from core/integrators: $line"
        failures=$((failures + 1))
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"core/integrators/' "$file" || true)
done < <(find src/core/kernels \( -name '*.h' -o -name '*.cc' \) -print0 2>/dev/null | sort -z)

# FFmpeg's libraries are reached through src/video alone, so that only one place knows them.
while IFS= read -r -d '' file; do
    if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]+[<"]lib(av[a-z]*|swscale|swresample|postproc)/' "$file"; then
        echo "$file: an FFmpeg header outside src/video"
        failures=$((failures + 1))
    fi
done < <(find src tools python tests bench fuzz -path src/video -prune -o \( -name '*.h' -o -name '*.cc' \) -print0 | sort -z)

if ((failures)); then
    echo "layer check: $failures wrong include(s)"
    exit 1
fi
echo "layer check: every include runs downwards"
