// SPDX-License-Identifier: GPL-3.0-or-later
// One frame of the drawing surface as plain data: every colour resolved, every label a text.
// The window's painter (render/) and the page's painter (a canvas) paint the same description.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/view_state.h"
#include "preview/preview.h"
#include "view/classroom_overlay.h"
#include "view/scale_bar.h"

namespace sidereon {

struct Model;

// An opaque colour as 0xAARRGGBB (alpha 0xFF), the layout Qt's QRgb and a canvas's bytes use.
using Rgb = std::uint32_t;
constexpr Rgb rgbOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

// Resolves the desktop scheme's colours: the window from its palette, the page from a fixed
// light scheme. An RGB colour is itself everywhere.
class ColorScheme {
  public:
    virtual ~ColorScheme() = default;
    virtual Rgb schemeColor(std::uint32_t index) const = 0;
    Rgb resolve(Color color) const {
        return color.isSystem() ? schemeColor(color.systemIndex())
                                : rgbOf(color.red(), color.green(), color.blue());
    }
};

// Black on a light background, white on a dark one.
Rgb overlayColor(Rgb background);

// Everything one frame of the drawing surface shows.
struct Frame {
    struct Op {
        bool line = true;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        Rgb color = 0, background = 0;
        unsigned char textLength = 0;
        char text[64] = {};
    };
    struct DiscShape {
        int left, top, width, height;
        Rgb color;
    };
    // One body's trail: `count` world points from `first` in trailPoints, oldest first.
    struct Trail {
        Rgb color;
        std::size_t first, count;
    };

    int width = 0, height = 0;  // in logical pixels
    Rgb background = 0;
    std::vector<Op> ops;
    std::size_t discsAt = 0;  // the discs are painted after this many operations
    std::vector<DiscShape> discs;
    ViewState view;  // maps the trails' world points
    // Shared with earlier frames' storage: a full set of trails is megabytes, and a fresh
    // block every frame would cost the interface thread its page faults.
    std::shared_ptr<std::vector<WorldPoint>> trailPoints;
    std::vector<Trail> trails;
    int trailLength = 2000;  // the trails' capacity: the fade spans it

    // "Zobrazit"'s extras, each empty or off unless its item is on. The overlay colour stands
    // out from the background.
    Rgb overlay = 0;
    // The path preview: `count` world points from `first` in previewPoints, the body's place
    // first; a ring where the path meets a collision.
    struct PreviewLine {
        Rgb color;
        std::size_t first, count;
    };
    struct Ring {
        WorldPoint at;
        Rgb color;
    };
    std::vector<WorldPoint> previewPoints;
    std::vector<PreviewLine> previewLines;
    std::vector<Ring> rings;
    bool cross = false;  // the centre of mass of the active bodies
    WorldPoint crossAt;
    std::vector<double> gridX, gridY;  // surface positions of the grid's lines
    bool scaleBar = false;
    int bottomInset = 0;  // the bar keeps clear of this many pixels at the bottom
    double barPixels = 0.0;
    std::string barLabel;
    std::string timeLabel;  // the system's simulated time, with "Čas"; empty without

    // The classroom's additions (tape, values, names, the text scale), painted last.
    ClassroomOverlay classroom;
};

// How far the scale bar may reach, and its distance from the surface's lower left corner.
inline constexpr double kScaleBarMaxPixels = 150.0;
inline constexpr int kScaleBarMargin = 12;
// Where the scale bar's line runs on a surface of this height whose lowest `bottomInset`
// pixels something else covers: from (kScaleBarMargin, y) to (kScaleBarMargin + round(pixels), y).
int scaleBarY(int surfaceHeight, int bottomInset = 0);
// The spacing of the grid and the length of the bar for a view (none at Zoom 0).
ScaleBar frameScaleBar(const ViewState& view, char decimalSeparator);
// Each trail fades with age in bands of this many points (the newest in the body's colour);
// the alpha of band `band` of a trail of capacity `trailLength`.
inline constexpr int kTrailBand = 125;
int trailBandAlpha(int band, int trailLength);

// The trail points of earlier frames, handed out again once no frame in flight holds them.
// Used on the thread that builds the frames.
class TrailStorage {
  public:
    std::shared_ptr<std::vector<WorldPoint>> take();

  private:
    std::array<std::shared_ptr<std::vector<WorldPoint>>, 3> pool_;
};

// The frame the model shows on a surface of this size, in place of what `frame` held (its
// storage reused). The preview's points come from the
// path given (what the window or the page has computed so far), shown while the run stands.
void describeFrame(Frame& frame, const Model& model, int width, int height,
                   const ColorScheme& scheme, TrailStorage* trailStorage = nullptr,
                   const PreviewPath* preview = nullptr, int bottomInset = 0);

}  // namespace sidereon
