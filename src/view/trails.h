// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/body_table.h"
#include "core/view_state.h"

namespace sidereon {

// The last positions of every body, in world coordinates, so that any view can draw them.
// Off by default; switching on reserves every slot's ring at once, so recording in the tick
// never touches the heap, and switching off gives the memory back. A slot's trail ends when
// its body leaves the table (deleted, merged away, annihilated) and all end when it is
// cleared ("Nový Projekt", a load, a preset).
class Trails : public BodyTableListener {
  public:
    static constexpr int kLength = 2000;  // the length at start
    static constexpr int kMinLength = 100;
    static constexpr int kMaxLength = 100000;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Points each slot's ring holds ("Délka stop…"), clamped to kMinLength..kMaxLength. A
    // change while on reserves the rings anew and starts every trail afresh.
    void setCapacity(int points);
    int capacity() const { return capacity_; }
    // Every trail starts afresh; the trails stay on ("Smazat stopy").
    void clear() { clearAll(); }

    // After a step: every active body's position joins its slot's trail, the oldest point
    // dropping out of a full one.
    void record(const BodyTable& table);

    void bodiesChanged(BodyNews news, int slot) override;

    // Points held for a slot (0 when off).
    int length(int slot) const { return enabled_ ? count_[index(slot)] : 0; }
    // The point `age` steps old (0 = newest) of a slot; age < length(slot).
    WorldPoint point(int slot, int age) const;
    // The slot's points oldest first, as at most two runs of the ring: calls
    // f(const WorldPoint* first, int n) for each.
    template <typename F>
    void forEachRun(int slot, F&& f) const {
        const int n = length(slot);
        if (n == 0) {
            return;
        }
        const std::size_t i = index(slot);
        const WorldPoint* ring = points_.data() + i * static_cast<std::size_t>(capacity_);
        const int oldest = (head_[i] - n + capacity_) % capacity_;
        const int firstRun = n < capacity_ - oldest ? n : capacity_ - oldest;
        f(ring + oldest, firstRun);
        if (firstRun < n) {
            f(ring, n - firstRun);
        }
    }

  private:
    static std::size_t index(int slot) { return static_cast<std::size_t>(slot - 1); }
    void clearAll();

    bool enabled_ = false;
    int capacity_ = kLength;
    std::vector<WorldPoint> points_;                // kMaxBodies rings of capacity_ points
    std::array<std::int32_t, kMaxBodies> head_{};   // where the next point goes
    std::array<std::int32_t, kMaxBodies> count_{};  // points held
};

}  // namespace sidereon
