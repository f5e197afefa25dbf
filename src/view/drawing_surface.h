// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/color.h"
#include "core/repaint_listener.h"

namespace sidereon {

// Labels whose numbers are written only when somebody reads the text (the canvas, at
// display rate): a tick draws hundreds of them and most are never looked at.
enum class LabelFormat : std::uint8_t {
    Plain,         // the text as given
    Mass,          // "m=" a
    Velocity,      // "X=" Round(a) " Y=" Round(b), general format
    Acceleration,  // "X=" a " Y=" b, fixed format 5 digits, 1 decimal
    Pointed,       // "X=" a " Y=" b, general format
    ShortMass,     // "m=" a, 4 significant digits ("Krátké popisky")
    ShortPair,     // "X=" a " Y=" b, 4 significant digits
};

struct DrawOp {
    enum class Kind : std::uint8_t { Line, Text };
    static constexpr std::size_t kTextCapacity = 64;

    Kind kind = Kind::Line;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a text uses (x1, y1) as its top-left corner
    Color color{};                                // line pen or text colour
    Color background{};                           // opaque background behind a text
    LabelFormat format = LabelFormat::Plain;
    char separator = '.';
    double a = 0, b = 0;

    std::string_view textView() const;

  private:
    friend class DrawingSurface;
    mutable bool formatted_ = true;
    mutable std::uint8_t textLength_ = 0;
    mutable char text_[kTextCapacity] = {};
};

// What has been drawn onto the main window since it was last cleared, in order. The canvas
// paints the background, then these operations in the order they were made, with the discs
// where they were last repainted among them (before every operation when they were not
// repainted since the clear). Storage is reused, so drawing inside a tick does not allocate
// once the list has grown to its working size.
class DrawingSurface {
  public:
    DrawingSurface() { ops_.reserve(kReservedOps); }

    // Enough for both overlays of a full table, drawn twice as a stop does.
    static constexpr std::size_t kReservedOps = 2048;

    void clear() {
        ops_.clear();
        discsAt_ = 0;
        touch();
    }
    // The discs are painted again now: they lie over everything drawn so far and under
    // everything drawn afterwards.
    void discsRepainted() {
        discsAt_ = ops_.size();
        touch();
    }
    // How many of the operations lie beneath the discs.
    std::size_t discsAt() const { return discsAt_; }
    void line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Color pen);
    // Texts longer than the operation's storage are cut; the overlay's texts are far shorter.
    void text(std::int32_t x, std::int32_t y, std::string_view text, Color color, Color background);
    // A label of numbers, formatted when it is first read.
    void label(std::int32_t x, std::int32_t y, LabelFormat format, double a, double b,
               char separator, Color color, Color background);

    const std::vector<DrawOp>& ops() const { return ops_; }

    // Something on the surface or among the discs changed and the window should repaint.
    void touch() {
        if (!repaintPending_) {
            repaintPending_ = true;
            if (listener_ != nullptr) {
                listener_->repaintRequested();
            }
        }
    }
    bool repaintPending() const { return repaintPending_; }
    void markPainted() { repaintPending_ = false; }
    void setListener(RepaintListener* listener) { listener_ = listener; }

  private:
    // A fresh operation at the end of the list; the surface now needs a repaint.
    DrawOp& append(DrawOp::Kind kind, std::int32_t x, std::int32_t y, Color color);

    std::vector<DrawOp> ops_;
    std::size_t discsAt_ = 0;
    bool repaintPending_ = false;
    RepaintListener* listener_ = nullptr;
};

}  // namespace sidereon
