// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "core/view_state.h"
#include "preview/preview.h"
#include "view/scale_bar.h"

class QPainter;
class QPalette;
class QThread;

namespace sidereon {

struct Model;

// Everything one frame of the drawing surface shows, copied out of the model with every
// colour resolved, so that it can be painted away from the model and its thread.
struct FrameSnapshot {
    struct Op {
        bool line = true;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        QRgb color = 0, background = 0;
        unsigned char textLength = 0;
        char text[64] = {};
    };
    struct DiscShape {
        int left, top, width, height;
        QRgb color;
    };
    // One body's trail: `count` world points from `first` in trailPoints, oldest first.
    struct Trail {
        QRgb color;
        std::size_t first, count;
    };

    QSize size;  // in logical pixels
    // Device pixels per logical pixel of the screen the frame is for; the image is rendered
    // at size × this, so discs, lines and labels stay sharp on a high-density screen.
    qreal devicePixelRatio = 1.0;
    QRgb background = 0;
    QFont font;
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
    QRgb overlay = 0;
    // The path preview: `count` world points from `first` in previewPoints, the body's place
    // first; a ring where the path meets a collision.
    struct PreviewLine {
        QRgb color;
        std::size_t first, count;
    };
    struct Ring {
        WorldPoint at;
        QRgb color;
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
    QString barLabel;
    QString timeLabel;  // the system's simulated time, with "Čas"; empty without
};

// How far the scale bar may reach, and its distance from the surface's lower left corner.
inline constexpr double kScaleBarMaxPixels = 150.0;
inline constexpr int kScaleBarMargin = 12;
// Where the scale bar's line runs on a surface of this height whose lowest `bottomInset`
// pixels something else covers: from (kScaleBarMargin, y) to (kScaleBarMargin + round(pixels), y).
int scaleBarY(int surfaceHeight, int bottomInset = 0);
// The spacing of the grid and the length of the bar for a view (none at Zoom 0).
ScaleBar frameScaleBar(const ViewState& view, char decimalSeparator);

// The trail points of earlier frames, handed out again once no frame in flight holds them.
// Used on the interface thread only, where snapshots are taken.
class TrailStorage {
  public:
    std::shared_ptr<std::vector<WorldPoint>> take();

  private:
    std::array<std::shared_ptr<std::vector<WorldPoint>>, 3> pool_;
};

std::shared_ptr<const FrameSnapshot> takeSnapshot(const Model& model, QSize size,
                                                  const QPalette& palette, const QFont& font,
                                                  qreal devicePixelRatio = 1.0,
                                                  TrailStorage* trailStorage = nullptr,
                                                  const PreviewPath* preview = nullptr,
                                                  int bottomInset = 0);
// The image a snapshot is rendered into: its size in device pixels, that ratio set.
QImage frameImage(const FrameSnapshot& frame);
// Whether an image made by frameImage is the one for a surface of this logical size on a
// screen of this ratio.
bool frameFits(const QImage& image, QSize size, qreal devicePixelRatio);
// The background, the trails, then the operations in the order they were made with the discs
// among them where they were last repainted (only what meets `size`).
void paintSnapshot(QPainter& painter, const FrameSnapshot& frame);

// Paints snapshots into images on a thread of its own, so that painting a full table with
// both overlays does not hold up the 1 ms clock of the interface thread. It needs no
// meta-object of its own: work reaches the thread as queued calls.
class FrameRenderer : public QObject {
  public:
    explicit FrameRenderer(QObject* parent = nullptr);
    ~FrameRenderer() override;

    // Renders and then delivers the image to `receiver`'s thread through `done`.
    void render(std::shared_ptr<const FrameSnapshot> frame, QObject* receiver,
                std::function<void(QImage)> done);

  private:
    QThread* thread_;
    QObject* worker_;
};

}  // namespace sidereon
