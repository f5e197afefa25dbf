// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/preview_worker.h"

#include <chrono>
#include <utility>

namespace sidereon {

// Computes a preview on a background thread and keeps a growing copy of it for readers. request
// and cancel end the running thread first; run then advances a PreviewComputation and publish
// appends its news to the shared path, which read copies out. The mutex guards the path, the
// counters and the busy flag, but not thread_, so request, cancel and destruction must not
// overlap.
PreviewWorker::~PreviewWorker() {
    stopThread();
}

// Must be called without the mutex: the thread may need it to publish before it can end, and the
// join would then wait forever.
void PreviewWorker::stopThread() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

std::uint64_t PreviewWorker::request(const PreviewInput& input) {
    stopThread();
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        generation = ++generation_;
        shownGeneration_ = generation;
        // publish only appends, so the path has to be empty before the new thread starts.
        published_.clear();
        // publish does not copy this value, so it is clamped here just as the computation clamps
        // its own.
        published_.ticks = clampPreviewTicks(input.ticks);
        ++version_;
        // Set before the thread starts, so a wait right after request does not return early.
        busy_ = true;
    }
    // The input is captured by copy, so the caller may change or drop its own at once.
    thread_ = std::jthread([this, input, generation](std::stop_token stop) {
        run(std::move(stop), input, generation);
    });
    return generation;
}

void PreviewWorker::cancel() {
    stopThread();
    std::lock_guard lock(mutex_);
    ++generation_;
    // Zero tells a reader that no request's path is shown.
    shownGeneration_ = 0;
    published_.clear();
    ++version_;
    busy_ = false;
    changed_.notify_all();
}

std::uint64_t PreviewWorker::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

std::uint64_t PreviewWorker::version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

std::uint64_t PreviewWorker::read(PreviewPath& into) const {
    std::lock_guard lock(mutex_);
    into.ticksDone = published_.ticksDone;
    into.ticks = published_.ticks;
    into.complete = published_.complete;
    into.stoppedOutOfRange = published_.stoppedOutOfRange;
    into.rings = published_.rings;
    into.tracks.resize(published_.tracks.size());
    for (std::size_t i = 0; i < published_.tracks.size(); ++i) {
        const PreviewTrack& from = published_.tracks[i];
        PreviewTrack& to = into.tracks[i];
        to.slot = from.slot;
        to.color = from.color;
        to.firstTick = from.firstTick;
        to.origin = from.origin;
        // Assigning into the existing vectors lets a reader that passes the same path again reuse
        // their memory.
        to.points.assign(from.points.begin(), from.points.end());
    }
    return shownGeneration_;
}

void PreviewWorker::wait() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
}

void PreviewWorker::publish(const PreviewPath& from, std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != generation_) {
        return;  // a newer request owns the published path
    }
    // Only what is new since the last piece is copied.
    for (std::size_t i = 0; i < from.tracks.size(); ++i) {
        const PreviewTrack& src = from.tracks[i];
        if (i == published_.tracks.size()) {
            PreviewTrack copy;
            copy.slot = src.slot;
            copy.color = src.color;
            copy.origin = src.origin;
            published_.tracks.push_back(std::move(copy));
        }
        PreviewTrack& dst = published_.tracks[i];
        dst.firstTick = src.firstTick;
        // With 300 points published and 340 computed, only the last 40 are copied. This relies on
        // the computation never changing a recorded point or the order of tracks and rings.
        dst.points.insert(dst.points.end(),
                          src.points.begin() + static_cast<std::ptrdiff_t>(dst.points.size()),
                          src.points.end());
    }
    published_.rings.insert(
        published_.rings.end(),
        from.rings.begin() + static_cast<std::ptrdiff_t>(published_.rings.size()),
        from.rings.end());
    published_.ticksDone = from.ticksDone;
    published_.complete = from.complete;
    published_.stoppedOutOfRange = from.stoppedOutOfRange;
    ++version_;
    if (from.complete) {
        busy_ = false;
    }
    changed_.notify_all();
}

void PreviewWorker::run(std::stop_token stop, PreviewInput input, std::uint64_t generation) {
    using Clock = std::chrono::steady_clock;
    PreviewComputation computation(input);
    auto last = Clock::now();
    bool more = true;
    while (more && !stop.stop_requested()) {
        more = computation.advance(1);
        const auto now = Clock::now();
        // The final piece goes out whatever the time, or the last points and the complete flag
        // would be lost.
        if (!more || now - last >= std::chrono::microseconds(kPublishMicroseconds)) {
            publish(computation.path(), generation);
            last = now;
        }
    }
    if (stop.stop_requested()) {
        std::lock_guard lock(mutex_);
        // The thread was stopped early, so waiters are released here, unless a newer request
        // already owns the busy flag.
        if (generation == generation_) {
            busy_ = false;
        }
        changed_.notify_all();
    }
}

}  // namespace sidereon
