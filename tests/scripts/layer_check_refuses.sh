#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check on a small tree of its own: each wrong include is named, and a tree without
# one passes. Its argument is the check script.
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tree/scripts" "$tree/tools/render"
for layer in core view files commands render ui app; do
    mkdir -p "$tree/src/$layer"
done
cp "$check" "$tree/scripts/check_layers.sh"
good() {
    printf '#include <QImage>\n#include <QtGui/QPainter>\n#include "commands/model.h"\n' >"$tree/src/render/frame.h"
    printf '#include <QWidget>\n#include "render/frame.h"\n' >"$tree/src/ui/window.h"
    printf '#include <QGuiApplication>\n#include "render/frame.h"\n#include "options.h"\n' >"$tree/tools/render/main.cc"
    printf '#include "commands/model.h"\n' >"$tree/tools/run.cc"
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
tools/run.cc|#include "render/frame.h"|tools may not include from render
tools/run.cc|#include <QImage>|a Qt header below the windows
tools/render/main.cc|#include <QApplication>|render_tool may use only QtCore, QtGui of Qt
tools/render/main.cc|#include "ui/window.h"|render_tool may not include from ui
ROWS
echo "layer check refuses: every wrong include was named"
