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

#include "frame/frame.h"
#include "preview/preview.h"

class QPainter;
class QPalette;
class QThread;

namespace sidereon {

struct Model;

// The frame's plain description with what only the window's painter needs: the size as Qt
// holds it, the screen's density and the font.
struct FrameSnapshot : Frame {
    QSize size;  // in logical pixels, as Frame's width and height
    // Device pixels per logical pixel of the screen the frame is for; the image is rendered
    // at size × this, so discs, lines and labels stay sharp on a high-density screen.
    qreal devicePixelRatio = 1.0;
    QFont font;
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
