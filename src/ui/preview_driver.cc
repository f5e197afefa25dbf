// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview_driver.h"

#include "commands/model.h"
#include "commands/path_preview.h"
#include "ui/canvas_widget.h"

namespace sidereon {

namespace {
// Keeps the path preview in step with the model: update() starts or stops the clock as wanted()
// says, and poll() does one pass. A pass asks the worker anew when the start input differs from
// asked_, then reads a new version of the result into path_, which the canvas was given by
// pointer.
constexpr int kPollIntervalMs = 16;
}

PreviewDriver::PreviewDriver(Model& model, CanvasWidget& canvas, QObject* parent)
    : QObject(parent), model_(model), canvas_(canvas) {
    clock_.setInterval(kPollIntervalMs);
    connect(&clock_, &QTimer::timeout, this, &PreviewDriver::poll);
    canvas_.setPreview(&path_);
}

bool PreviewDriver::wanted() const {
    return model_.extras.preview && !model_.run.Running();
}

void PreviewDriver::update() {
    if (wanted() && !clock_.isActive()) {
        clock_.start();
    } else if (!wanted() && clock_.isActive()) {
        clock_.stop();
    }
    // Runs after a stop too, since the clock brings no further poll to clear the path.
    poll();
}

void PreviewDriver::poll() {
    if (!wanted()) {
        if (active_) {
            worker_.cancel();
            active_ = false;
            path_.clear();
            shownGeneration_ = 0;
            // Counts the worker's present version as seen, so that a later pass does not take it
            // for new.
            seenVersion_ = worker_.version();
            canvas_.requestFrame();
        }
        return;
    }
    PreviewInput input = previewInput(model_);
    if (!active_ || !SameStart(input, asked_)) {
        asked_ = std::move(input);
        worker_.request(asked_);
        ++requests_;
        active_ = true;
    }
    const std::uint64_t version = worker_.version();
    if (version != seenVersion_) {
        seenVersion_ = version;
        shownGeneration_ = worker_.read(path_);
        canvas_.requestFrame();
    }
}

}  // namespace sidereon
