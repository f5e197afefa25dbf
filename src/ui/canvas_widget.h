// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "render/frame_renderer.h"

namespace sidereon {

struct Model;

// The main window's drawing surface: paints the background, the retained drawing operations
// and the visible discs, and finds the disc under a point.
class CanvasWidget : public QWidget {
    Q_OBJECT
  public:
    explicit CanvasWidget(Model& model, QWidget* parent = nullptr);

    // The highest active slot whose disc covers the point, or 0.
    int discAt(QPoint point) const;

    // Paint events so far; the speed benchmark reports frames per second from it.
    long framesPainted() const { return framesPainted_; }

    // Takes a snapshot of the model now and has it painted on the rendering thread; the
    // finished frame is shown as soon as it arrives. While one frame is being painted, a
    // request is remembered and served with the next snapshot.
    void requestFrame();

    // The frame the rendering thread delivered last (null before the first), and whether
    // one is being rendered now.
    const QImage& lastFrame() const { return frame_; }
    // The surface as it shows the model now, at the screen's device pixel ratio: the picture
    // the next frame would show.
    QImage picture() const;
    // Frames the rendering thread delivered so far: the frames the surface painted.
    long framesRendered() const { return framesRendered_; }
    // Called with each delivered frame before it is shown (a recording takes it there);
    // empty for none.
    void setFrameTap(std::function<void(const QImage&)> tap) { frameTap_ = std::move(tap); }
    bool rendering() const { return renderBusy_; }

    // The path preview the frames show (none by default); owned by the caller.
    void setPreview(const PreviewPath* preview) { preview_ = preview; }
    // The bar that covers the surface's bottom while it is shown (owned by the caller): the
    // scale bar keeps above it. Read at each frame, so showing or hiding it takes effect at once.
    void setBottomBar(const QWidget* bar) { bottomBar_ = bar; }
    int bottomInset() const;

    // A modal window took the pointer: no button is held for the surface any more.
    void cancelCapture() { capture_ = Capture::None; }

  signals:
    void resized();
    // Pointer events routed as a desktop toolkit routes them to a surface with disc controls
    // on it: presses over a disc go to the disc; only the left button captures the pointer.
    // `buttons` is a set of MouseButton bits, the pressed button included for a press.
    void discPressed(int slot, unsigned buttons);
    void surfacePressed(QPoint pos, unsigned buttons);
    void surfaceMoved(QPoint pos, unsigned buttons);
    void surfaceReleased(QPoint pos, unsigned buttons);
    void popupRequested(QPoint globalPos);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    enum class Capture { None, Surface, Disc };
    bool overEmptySurface(QPoint pos) const;
    bool frameFits() const;

    void frameRendered(QImage image);

    Model& model_;
    Capture capture_ = Capture::None;
    long framesPainted_ = 0;
    long framesRendered_ = 0;
    std::function<void(const QImage&)> frameTap_;
    FrameRenderer renderer_;
    TrailStorage trailStorage_;
    const PreviewPath* preview_ = nullptr;
    const QWidget* bottomBar_ = nullptr;
    QImage frame_;
    bool renderBusy_ = false;
    bool frameWanted_ = false;
    bool showFrame_ = false;
};

}  // namespace sidereon
