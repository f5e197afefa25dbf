// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "commands/model.h"
#include "core/number_text.h"

namespace sidereon {

// The trace is formatted and written by threads of their own: the run only copies the
// active bodies' numbers into a ring of snapshots. Each thread takes the next batch of
// snapshots, formats it, and writes it when the batch before it has been written, so the
// rows keep their order. The rows are those of the plain formatting:
// step,slot,x,y,vx,vy,mass,color with the reals as "%.17g". The run wakes a thread only when
// one is idle and no wake is on its way, so a step seldom pays for a system call.
class TraceWriter {
  public:
    explicit TraceWriter(std::ostream& out) : ring_(kRing), out_(out) {
        for (auto& w : workers_) {
            w = std::thread([this] { writeBatches(); });
        }
    }
    ~TraceWriter() { finish(); }
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void record(const Model& model, long long step);

    // Writes what is left and ends the threads; the stream's state tells how the writing went.
    void finish();

  private:
    struct Row {
        double x, y, vx, vy, mass;
        std::uint32_t color;
        int slot;
    };
    struct Snapshot {
        long long step = 0;
        int count = 0;
        Row rows[kMaxBodies];
    };
    static constexpr std::size_t kRing = 1024;
    // Snapshots a thread takes at a time: enough rows to be worth a wake, and room in the
    // ring for every thread's batch and the run's.
    static constexpr std::size_t kBatchRows = 1600;
    static constexpr std::size_t kMinBatch = 8;
    static constexpr std::size_t kMaxBatch = 160;
    static constexpr std::size_t kWorkers = 3;  // a 10-body step is quicker than its rows
    static constexpr std::size_t kRowCapacity = 2 * 24 + 5 * kReal17Capacity + 8;

    void writeBatches();

    static std::size_t formatRow(char* out, long long step, const Row& row);

    std::vector<Snapshot> ring_;
    std::ostream& out_;
    std::mutex mutex_;
    std::condition_variable work_;   // a batch is waiting, or the run is over
    std::condition_variable turn_;   // a batch is out
    std::condition_variable space_;  // the ring has room again
    std::size_t head_ = 0;           // snapshots recorded
    std::size_t claimed_ = 0;        // snapshots taken by a thread
    std::size_t written_ = 0;        // snapshots written; the ring before this is free
    std::size_t batch_ = kMinBatch;
    int idle_ = 0;  // threads waiting for a batch
    bool wakeOnItsWay_ = false;
    bool runWaiting_ = false;
    bool closing_ = false;
    std::array<std::thread, kWorkers> workers_;
};

}  // namespace sidereon
