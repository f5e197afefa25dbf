// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sidereon {

// What the classroom's additions put over a frame, in surface pixels, as plain data: the
// measuring tape ("Pravítko"), the values and names beside the discs ("Hodnoty", "Jména"),
// and the text scale of "Velké písmo". Built from the model in commands/classroom, painted by
// render/classroom_painter; empty and scale 1 while all of them are off.
struct ClassroomOverlay {
    struct Point {
        double x = 0.0, y = 0.0;
    };
    // A text in a box whose top-left corner is `at` moved down by `line` of the font's line
    // heights (-1: the line just above `at`).
    struct Label {
        Point at;
        int line = 0;
        std::string text;
    };

    int textScale = 1;  // 2 with "Velké písmo": the frame's texts at twice their size

    bool tape = false;
    Point tapeFrom, tapeTo;
    bool fromSnapped = false, toSnapped = false;  // a ring where an end holds a body's centre
    Label tapeLabel;                              // its length, beside the middle

    std::vector<Label> labels;  // values and names

    std::uint32_t tapeColor = 0xffd05a00;  // ARGB: orange, seen on light and dark alike
    std::uint32_t textColor = 0xff000000;
    std::uint32_t boxColor = 0xe0ffffff;

    bool empty() const { return !tape && labels.empty(); }
};

}  // namespace sidereon
