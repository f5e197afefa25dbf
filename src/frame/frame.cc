// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/classroom.h"
#include "commands/model.h"
#include "core/number_text.h"
#include "core/system_stats.h"
#include "view/trails.h"

namespace sidereon {

namespace {

// Turns the model into a Frame of plain data for a painter. describeFrame is the entry: it empties
// the frame, copies canvas operations and visible discs with their colours resolved, and then lets
// takeTrails and takeExtras add the rest. Trails and preview lines share one point vector per kind
// and are told apart by a first index and a count. TrailStorage recycles the large trail vectors
// between frames. The small helpers work out the overlay colour, the scale bar's place and the
// fade of a trail.
void takeTrails(Frame& frame, const Model& model, const ColorScheme& scheme,
                TrailStorage* storage) {
    frame.trailPoints =
        storage != nullptr ? storage->take() : std::make_shared<std::vector<WorldPoint>>();
    std::vector<WorldPoint>& points = *frame.trailPoints;
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& body = model.bodies.at(n);
        const int length = model.trails.length(n);
        // One point makes no line, so a trail needs at least two.
        if (!body.Active || length < 2) {
            continue;
        }
        // An index, not a pointer, because later inserts may move the block. Trails of 500 and 300
        // points become {0, 500} and {500, 300}.
        const std::size_t first = points.size();
        model.trails.forEachRun(n, [&](const WorldPoint* run, int count) {
            points.insert(points.end(), run, run + count);
        });
        frame.trails.push_back(
            {scheme.resolve(body.Shape.color), first, static_cast<std::size_t>(length)});
    }
}

void takePreview(Frame& frame, const PreviewPath& path, const ColorScheme& scheme) {
    std::size_t total = 0;
    for (const PreviewTrack& t : path.tracks) {
        // The extra one is the origin: tracks of 3 and 5 points reserve 4 + 6 = 10.
        total += t.points.size() + 1;
    }
    frame.previewPoints.reserve(total);
    for (const PreviewTrack& t : path.tracks) {
        const std::size_t first = frame.previewPoints.size();
        frame.previewPoints.push_back(t.origin);
        frame.previewPoints.insert(frame.previewPoints.end(), t.points.begin(), t.points.end());
        frame.previewLines.push_back(
            {scheme.resolve(t.color), first, frame.previewPoints.size() - first});
    }
    for (const PreviewRing& r : path.rings) {
        frame.rings.push_back({r.at, scheme.resolve(r.color)});
    }
}

void takeExtras(Frame& frame, const Model& model, const PreviewPath* preview,
                const ColorScheme& scheme) {
    const ViewExtras& extras = model.extras;
    // Needs frame.background, which describeFrame must have set before.
    frame.overlay = overlayColor(frame.background);
    if (extras.preview && preview != nullptr && !model.run.Running()) {
        takePreview(frame, *preview, scheme);
    }
    if (extras.centreOfMass) {
        const CentreOfMassPoint c = CentreOfMass(model.bodies);
        // crossAt is written even when the cross is off, so it means something only while cross is
        // true.
        frame.cross = c.found && std::isfinite(c.x) && std::isfinite(c.y);
        frame.crossAt = WorldPoint{c.x, c.y};
    }
    if (extras.clock) {
        frame.timeLabel = "t = " + formatGeneral(model.simulatedTime, 6, model.decimalSeparator);
    }
    // The grid takes its spacing from the bar's length, so the bar is computed when either of the
    // two is on.
    if (!extras.grid && !extras.scaleBar) {
        return;
    }
    const ScaleBar bar = frameScaleBar(model.view, model.decimalSeparator);
    if (!bar.shown) {
        return;
    }
    if (extras.grid) {
        GridLines lines = ComputeGridLines(model.view, bar.length, frame.width, frame.height);
        frame.gridX = std::move(lines.x);
        frame.gridY = std::move(lines.y);
    }
    if (extras.scaleBar) {
        frame.scaleBar = true;
        frame.barPixels = bar.pixels;
        frame.barLabel = bar.label;
    }
}

}  // namespace

Rgb overlayColor(Rgb background) {
    // The grey of Qt's qGray: (11 red + 16 green + 5 blue) / 32.
    const std::uint32_t red = (background >> 16) & 0xFF;
    const std::uint32_t green = (background >> 8) & 0xFF;
    const std::uint32_t blue = background & 0xFF;
    // Pure green gives 255 * 16 / 32 = 127, just below the limit, and so gets white; white gives
    // 255 and gets black.
    const std::uint32_t gray = (red * 11 + green * 16 + blue * 5) / 32;
    return gray >= 128 ? rgbOf(0, 0, 0) : rgbOf(255, 255, 255);
}

int scaleBarY(int surfaceHeight, int bottomInset) {
    return surfaceHeight - bottomInset - kScaleBarMargin;
}

ScaleBar frameScaleBar(const ViewState& view, char decimalSeparator) {
    return ChooseScaleBar(view, kScaleBarMaxPixels, decimalSeparator);
}

int trailBandAlpha(int band, int trailLength) {
    // At least two bands keep the divisor below from being zero. A capacity of 2000 gives 16
    // bands: band 0 has alpha 255, band 1 has 240, and band 15 and beyond stay at 25.
    const int bands = std::max(2, trailLength / kTrailBand);
    return 255 - 230 * std::min(band, bands - 1) / (bands - 1);
}

std::shared_ptr<std::vector<WorldPoint>> TrailStorage::take() {
    for (auto& storage : pool_) {
        if (!storage) {
            storage = std::make_shared<std::vector<WorldPoint>>();
        }
        // A count of 1 means that only the pool holds the vector. Clearing keeps its capacity,
        // which is the point of the reuse. With all three still held by frames, the caller gets a
        // vector outside the pool.
        if (storage.use_count() == 1) {
            storage->clear();
            return storage;
        }
    }
    return std::make_shared<std::vector<WorldPoint>>();
}

void describeFrame(Frame& frame, const Model& model, int width, int height,
                   const ColorScheme& scheme, TrailStorage* trailStorage,
                   const PreviewPath* preview, int bottomInset) {
    frame.ops.clear();
    frame.discs.clear();
    frame.trails.clear();
    // Dropped before takeTrails asks for storage, so that the vector this frame held can be handed
    // straight back to it. It stays null when trails are disabled.
    frame.trailPoints.reset();
    frame.previewPoints.clear();
    frame.previewLines.clear();
    frame.rings.clear();
    frame.cross = false;
    frame.gridX.clear();
    frame.gridY.clear();
    frame.scaleBar = false;
    frame.barLabel.clear();
    frame.timeLabel.clear();
    frame.bottomInset = bottomInset;
    frame.view = model.view;
    frame.trailLength = model.trails.capacity();
    frame.width = width;
    frame.height = height;
    frame.background = scheme.resolve(model.settings.BackgroundColor);
    frame.classroom = buildClassroomOverlay(model);
    const auto& ops = model.canvas.ops();
    // Reused entries keep their old background and text, so those fields count only where line is
    // false.
    frame.ops.resize(ops.size());
    frame.discsAt = std::min(model.canvas.discsAt(), ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const DrawOp& op = ops[i];
        Frame::Op& out = frame.ops[i];
        out.line = op.kind == DrawOp::Kind::Line;
        out.x1 = op.x1;
        out.y1 = op.y1;
        out.x2 = op.x2;
        out.y2 = op.y2;
        out.color = scheme.resolve(op.color);
        if (!out.line) {
            out.background = scheme.resolve(op.background);
            std::string_view text = op.textView();
            // Cut to the size of the buffer and not terminated: a text of 70 bytes keeps 64, and
            // readers must go by textLength.
            out.textLength = static_cast<unsigned char>(std::min<std::size_t>(text.size(), 64));
            std::memcpy(out.text, text.data(), out.textLength);
        }
    }
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& body = model.bodies.at(n);
        if (body.Active && body.Shape.visible) {
            const Disc& d = body.Shape;
            frame.discs.push_back({d.left, d.top, d.width, d.height, scheme.resolve(d.color)});
        }
    }
    if (model.trails.enabled()) {
        takeTrails(frame, model, scheme, trailStorage);
    }
    // Comes last because it reads the view, size and background set above.
    takeExtras(frame, model, preview, scheme);
}

}  // namespace sidereon
