// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

#include "core/color.h"

namespace sidereon {

// Turns a stored colour into a QColor; scheme colours come from the given palette.
QColor toQColor(Color color, const QPalette& palette);
// The stored RGB value of a QColor (never a scheme colour).
Color fromQColor(const QColor& color);

}  // namespace sidereon
