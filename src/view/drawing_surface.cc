#include "view/drawing_surface.h"

#include <algorithm>
#include <cstring>

namespace sidereon {

void DrawingSurface::line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          Color pen) {
    DrawOp& op = ops_.emplace_back();
    op.kind = DrawOp::Kind::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.color = pen;
    touch();
}

void DrawingSurface::text(std::int32_t x, std::int32_t y, std::string_view text, Color color,
                          Color background) {
    DrawOp& op = ops_.emplace_back();
    op.kind = DrawOp::Kind::Text;
    op.x1 = x;
    op.y1 = y;
    op.color = color;
    op.background = background;
    std::size_t n = std::min(text.size(), DrawOp::kTextCapacity);
    std::memcpy(op.text, text.data(), n);
    op.textLength = static_cast<std::uint8_t>(n);
    touch();
}

}  // namespace sidereon
