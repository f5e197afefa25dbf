// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/drawing_surface.h"

#include <algorithm>
#include <cstring>

#include "core/number_text.h"

namespace sidereon {

// Builds an ordered list of drawing operations and turns number labels into text on demand.
// line(), text() and label() each go through append(), which adds the entry and requests a
// repaint, then fill in the remaining fields through the returned reference; that reference holds
// only until the next append, since the vector may move its entries. A label stores just its
// numbers, and textView() writes them out on the first read and keeps the result.
DrawOp& DrawingSurface::append(DrawOp::Kind kind, std::int32_t x, std::int32_t y, Color color) {
    DrawOp& op = ops_.emplace_back();
    op.kind = kind;
    op.x1 = x;
    op.y1 = y;
    op.color = color;
    touch();
    return op;
}

void DrawingSurface::line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          Color pen) {
    DrawOp& op = append(DrawOp::Kind::Line, x1, y1, pen);
    op.x2 = x2;
    op.y2 = y2;
}

void DrawingSurface::text(std::int32_t x, std::int32_t y, std::string_view text, Color color,
                          Color background) {
    DrawOp& op = append(DrawOp::Kind::Text, x, y, color);
    op.background = background;
    // A text of 70 bytes keeps its first 64; one that fills the storage has no terminator, so
    // textLength_ alone marks its end.
    std::size_t n = std::min(text.size(), DrawOp::kTextCapacity);
    std::memcpy(op.text_, text.data(), n);
    op.textLength_ = static_cast<std::uint8_t>(n);
}

void DrawingSurface::label(std::int32_t x, std::int32_t y, LabelFormat format, double a, double b,
                           char separator, Color color, Color background) {
    DrawOp& op = append(DrawOp::Kind::Text, x, y, color);
    op.background = background;
    op.format = format;
    op.a = a;
    op.b = b;
    op.separator = separator;
    // textView() sets this back once it has written the text, so numbers changed after that would
    // not show.
    op.formatted_ = false;
}

std::string_view DrawOp::textView() const {
    if (!formatted_) {
        formatted_ = true;
        std::size_t n = 0;
        const std::size_t cap = kTextCapacity;
        auto put = [&](const char* s) {
            // The bound keeps one byte free, so prefixes fill at most 63 of the 64.
            while (*s != '\0' && n + 1 < cap) {
                text_[n++] = *s++;
            }
        };
        auto general = [&](double v) {
            // Each part starts where the last one ended: after "m=" n is 2, so the number goes to
            // text_ + 2 with 62 bytes of room.
            n += formatGeneralTo(text_ + n, cap - n, v, 15, separator);
        };
        auto brief = [&](double v) { n += formatGeneralTo(text_ + n, cap - n, v, 4, separator); };
        auto fixed = [&](double v) { n += formatFixedTo(text_ + n, cap - n, v, 5, 1, separator); };
        switch (format) {
            case LabelFormat::Plain:
                break;
            case LabelFormat::Mass:
                put("m=");
                general(a);
                break;
            case LabelFormat::Velocity:
                put("X=");
                general(roundHalfEven(a));
                put(" Y=");
                general(roundHalfEven(b));
                break;
            case LabelFormat::Acceleration:
                put("X=");
                fixed(a);
                put(" Y=");
                fixed(b);
                break;
            case LabelFormat::ShortMass:
                put("m=");
                brief(a);
                break;
            case LabelFormat::ShortPair:
                put("X=");
                brief(a);
                put(" Y=");
                brief(b);
                break;
            case LabelFormat::Pointed:
                put("X=");
                general(a);
                put(" Y=");
                general(b);
                break;
        }
        textLength_ = static_cast<std::uint8_t>(std::min(n, cap));
    }
    return {text_, textLength_};
}

}  // namespace sidereon
