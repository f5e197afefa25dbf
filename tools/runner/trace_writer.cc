// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/trace_writer.h"

#include <algorithm>
#include <charconv>

namespace sidereon {

void TraceWriter::record(const Model& model, long long step) {
    std::size_t at = 0;
    {
        std::unique_lock lock(mutex_);
        if (head_ - written_ == kRing) {
            work_.notify_all();  // a full ring always has a batch to take
            runWaiting_ = true;
            space_.wait(lock, [this] { return head_ - written_ < kRing; });
            runWaiting_ = false;
        }
        at = head_;
    }
    // The snapshot at head_ is nobody else's until head_ moves past it.
    Snapshot& snap = ring_[at % kRing];
    snap.step = step;
    snap.count = 0;
    for (int n : model.bodies.active()) {
        const Body& b = model.bodies.at(n);
        snap.rows[snap.count++] = Row{b.X, b.Y, b.VX, b.VY, b.Mass, b.Shape.color.value, n};
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        ++head_;
        // About the same number of rows per batch whatever the number of bodies.
        batch_ = std::clamp<std::size_t>(kBatchRows / static_cast<std::size_t>(snap.count + 1),
                                         kMinBatch, kMaxBatch);
        wake = idle_ > 0 && !wakeOnItsWay_ && head_ - claimed_ >= batch_;
        wakeOnItsWay_ = wakeOnItsWay_ || wake;
    }
    if (wake) {
        work_.notify_one();
    }
}

void TraceWriter::finish() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    work_.notify_all();
    for (auto& w : workers_) {
        if (w.joinable()) {
            w.join();
        }
    }
}

void TraceWriter::writeBatches() {
    std::vector<char> text(kBatchRows * 2 * kRowCapacity);
    for (;;) {
        std::size_t from = 0;
        std::size_t to = 0;
        bool wakeAnother = false;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            while (head_ - claimed_ < batch_ && !closing_) {
                work_.wait(lock);
                wakeOnItsWay_ = false;  // whoever woke, the next batch may wake another
            }
            --idle_;
            if (claimed_ == head_) {
                return;  // closing, and nothing left
            }
            from = claimed_;
            to = std::min(head_, from + batch_);
            claimed_ = to;
            // More than one batch waiting: an idle thread can take the next.
            wakeAnother = idle_ > 0 && head_ - claimed_ >= batch_;
            wakeOnItsWay_ = wakeAnother;
        }
        if (wakeAnother) {
            work_.notify_one();
        }
        std::size_t used = 0;
        for (std::size_t i = from; i < to; ++i) {
            const Snapshot& snap = ring_[i % kRing];
            // A batch sized by the latest count can hold earlier, fuller snapshots.
            const std::size_t room = used + static_cast<std::size_t>(snap.count) * kRowCapacity;
            if (room > text.size()) {
                text.resize(2 * room);
            }
            for (int r = 0; r < snap.count; ++r) {
                used += formatRow(text.data() + used, snap.step, snap.rows[r]);
            }
        }
        {
            std::unique_lock lock(mutex_);
            turn_.wait(lock, [this, from] { return written_ == from; });
        }
        // Only the thread whose turn it is writes; the others wait above.
        out_.write(text.data(), static_cast<std::streamsize>(used));
        bool runWaits = false;
        {
            std::lock_guard lock(mutex_);
            written_ = to;
            runWaits = runWaiting_;
        }
        turn_.notify_all();
        if (runWaits) {
            space_.notify_one();
        }
    }
}

std::size_t TraceWriter::formatRow(char* out, long long step, const Row& row) {
    char* p = std::to_chars(out, out + kRowCapacity, step).ptr;
    *p++ = ',';
    p = std::to_chars(p, out + kRowCapacity, row.slot).ptr;
    for (double v : {row.x, row.y, row.vx, row.vy, row.mass}) {
        *p++ = ',';
        p += formatReal17To(p, v);
    }
    *p++ = ',';
    p = std::to_chars(p, out + kRowCapacity, row.color).ptr;
    *p++ = '\n';
    return static_cast<std::size_t>(p - out);
}

}  // namespace sidereon
