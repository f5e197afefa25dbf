// SPDX-License-Identifier: GPL-3.0-or-later
// The preview on a worker thread, for the window; the page computes it in pieces on its own
// thread through PreviewComputation, having no threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>

#include "preview/preview.h"

namespace sidereon {

// Computes a path on a thread of its own and publishes it in pieces. A new request stops the
// one before and its points never show: a reader gets only the latest request's points, told
// apart by the generation.
class PreviewWorker {
  public:
    PreviewWorker() = default;
    ~PreviewWorker();
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    // Starts anew on `input`; returns the new generation.
    std::uint64_t request(const PreviewInput& input);
    // Stops and forgets the path: a reader gets nothing until the next request.
    void cancel();
    std::uint64_t generation() const;
    // Copies what is published (reusing `into`'s storage); returns the generation it belongs
    // to, 0 when nothing was requested since the last cancel.
    std::uint64_t read(PreviewPath& into) const;
    // How many pieces have been published since the start (changes whenever read would give
    // more).
    std::uint64_t version() const;
    // Blocks until the current request is complete or cancelled; for tests and tools.
    void wait() const;

    // At most this long between two publications while the path grows.
    static constexpr int kPublishMicroseconds = 4000;

  private:
    void run(std::stop_token stop, PreviewInput input, std::uint64_t generation);
    void publish(const PreviewPath& from, std::uint64_t generation);
    void stopThread();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    PreviewPath published_;
    std::uint64_t generation_ = 0;       // the latest request
    std::uint64_t shownGeneration_ = 0;  // the one published_ belongs to
    std::uint64_t version_ = 0;
    bool busy_ = false;
    std::jthread thread_;
};

}  // namespace sidereon
