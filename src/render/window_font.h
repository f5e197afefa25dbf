// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace sidereon {

// The font every window of the program is laid out for: 11-pixel sans serif.
inline QFont windowFont() {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}

}  // namespace sidereon
