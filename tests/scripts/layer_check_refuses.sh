#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check on a small tree of its own: each wrong include is named, and a tree without
# one passes. Its argument is the check script.
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tree/scripts" "$tree/tools/renderer" "$tree/tools/runner" "$tree/tools/common" "$tree/src/core/kernels" \
         "$tree/python"
for layer in core view files commands render ui app; do
    mkdir -p "$tree/src/$layer"
done
cp "$check" "$tree/scripts/check_layers.sh"
good() {
    printf '#include <QImage>\n#include <QtGui/QPainter>\n#include "commands/model.h"\n' >"$tree/src/render/frame.h"
    printf '#include <QWidget>\n#include "render/frame.h"\n' >"$tree/src/ui/window.h"
    printf '#include <QGuiApplication>\n#include "render/frame.h"\n#include "common/options.h"\n' >"$tree/tools/renderer/main.cc"
    printf '#include "commands/model.h"\n#include "common/options.h"\n' >"$tree/tools/runner/run.cc"
    printf '#include "commands/model.h"\n' >"$tree/tools/common/options.h"
    printf '#include "core/body_table.h"\n' >"$tree/src/core/kernels/lanes.h"
    printf '#include "core/kernels/lanes.h"\n' >"$tree/src/core/step.cc"
    printf '#include "runner/single_run.h"\n#include "common/options.h"\n' >"$tree/python/module.cc"
    rm -f "$tree/tools/stray.cc"
}
good
out=$(bash "$tree/scripts/check_layers.sh" 2>&1) || fail "a right tree was refused: $out"

# Each row: a file, what it includes, what the check must say.
while IFS='|' read -r file include says; do
    good
    printf '%s\n' "$include" >>"$tree/$file"
    out=$(bash "$tree/scripts/check_layers.sh" 2>&1) && fail "$file with $include passed"
    grep -qF -- "$says" <<<"$out" || fail "$file with $include: '$out' does not say '$says'"
done <<'ROWS'
src/render/frame.h|#include <QWidget>|render may use only QtCore, QtGui of Qt
src/render/frame.h|#include <QtWidgets/QLabel>|render may use only QtCore, QtGui of Qt
src/render/frame.h|#include "ui/window.h"|render may not include from ui
src/commands/x.h|#include "render/frame.h"|commands may not include from render
src/commands/x.h|#include <QImage>|a Qt header below the windows
tools/runner/run.cc|#include "render/frame.h"|runner may not include from render
tools/runner/run.cc|#include "renderer/frame_sink.h"|runner may not include from renderer
tools/runner/run.cc|#include <QImage>|a Qt header below the windows
tools/common/options.h|#include "runner/single_run.h"|common may not include from runner
tools/renderer/main.cc|#include <QApplication>|renderer may use only QtCore, QtGui of Qt
tools/renderer/main.cc|#include "ui/window.h"|renderer may not include from ui
tools/stray.cc|#include "commands/model.h"|outside the tools' folders
src/commands/x.h|#include "core/kernels/lanes.h"|only the core may include from core/kernels
src/core/kernels/lanes.h|#include "core/integrators/method.h"|core/kernels may not include from core/integrators
python/module.cc|#include "render/frame.h"|python may not include from render
python/module.cc|#include <QImage>|a Qt header below the windows
ROWS
echo "layer check refuses: every wrong include was named"
