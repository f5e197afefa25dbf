// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

#include "preview/preview_worker.h"

namespace sidereon {

struct Model;
class CanvasWidget;

// "Předpověď dráhy" in the window: while it is on and the simulation stands, a clock of one
// frame compares what Start would run from with what the preview was asked for, starts the
// worker anew on any difference (an edit of any kind, a setting, a pointed velocity) and
// hands each new piece to the surface. While the simulation runs, nothing is computed.
class PreviewDriver : public QObject {
  public:
    PreviewDriver(Model& model, CanvasWidget& canvas, QObject* parent = nullptr);

    // Follows the item and the run state; calls poll once at once.
    void update();
    // One look: restart, take the new pieces, or stop.
    void poll();

    // What the surface shows of the preview, and the request it belongs to (0: none).
    const PreviewPath& path() const { return path_; }
    std::uint64_t shownGeneration() const { return shownGeneration_; }
    std::uint64_t requests() const { return requests_; }
    const PreviewWorker& worker() const { return worker_; }

  private:
    bool wanted() const;

    Model& model_;
    CanvasWidget& canvas_;
    QTimer clock_;
    PreviewWorker worker_;
    PreviewInput asked_;
    bool active_ = false;
    std::uint64_t seenVersion_ = 0;
    std::uint64_t shownGeneration_ = 0;
    std::uint64_t requests_ = 0;
    PreviewPath path_;
};

}  // namespace sidereon
