// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/color_resolve.h"

namespace sidereon {

namespace {

// The desktop scheme's colour indices, mapped to the nearest palette role.
QColor schemeColor(std::uint32_t index, const QPalette& p) {
    switch (index) {
        case 0:  // scroll bar
            return p.color(QPalette::Mid);
        case 1:   // desktop
        case 12:  // application workspace
            return p.color(QPalette::Dark);
        case 2:   // active caption
        case 13:  // highlight
            return p.color(QPalette::Active, QPalette::Highlight);
        case 3:  // inactive caption
            return p.color(QPalette::Inactive, QPalette::Highlight);
        case 4:   // menu
        case 10:  // active border
        case 11:  // inactive border
        case 15:  // button face
            return p.color(QPalette::Button);
        case 5:  // window
            return p.color(QPalette::Base);
        case 6:   // window frame
        case 21:  // 3D dark shadow
            return p.color(QPalette::Shadow);
        case 7:  // menu text
        case 8:  // window text
            return p.color(QPalette::WindowText);
        case 9:   // caption text
        case 14:  // highlight text
            return p.color(QPalette::Active, QPalette::HighlightedText);
        case 16:  // button shadow
            return p.color(QPalette::Dark);
        case 17:  // grey text
            return p.color(QPalette::Disabled, QPalette::WindowText);
        case 18:  // button text
            return p.color(QPalette::ButtonText);
        case 19:  // inactive caption text
            return p.color(QPalette::Inactive, QPalette::HighlightedText);
        case 20:  // button highlight
            return p.color(QPalette::Light);
        case 22:  // 3D light
            return p.color(QPalette::Midlight);
        case 23:  // tool-tip text
            return p.color(QPalette::ToolTipText);
        case 24:  // tool-tip background
            return p.color(QPalette::ToolTipBase);
        default:
            return p.color(QPalette::Window);
    }
}

}  // namespace

QColor toQColor(Color color, const QPalette& palette) {
    if (color.isSystem()) {
        return schemeColor(color.systemIndex(), palette);
    }
    return QColor(color.red(), color.green(), color.blue());
}

Color fromQColor(const QColor& color) {
    QColor rgb = color.toRgb();
    return Color::rgb(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                      static_cast<std::uint8_t>(rgb.blue()));
}

}  // namespace sidereon
