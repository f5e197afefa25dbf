// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/trails.h"

#include <algorithm>

namespace sidereon {

// Keeps a ring of recent positions for each body slot, all in one flat array that is filled only
// while trails are on. record() writes at a slot's head and moves it on, and point() counts back
// from there. Emptying a trail just zeroes its head and count; the old points stay in the array
// but are no longer counted.
void Trails::setEnabled(bool on) {
    if (on == enabled_) {
        return;
    }
    enabled_ = on;
    clearAll();
    if (on) {
        points_.assign(static_cast<std::size_t>(kMaxBodies) * static_cast<std::size_t>(capacity_),
                       WorldPoint{});
    } else {
        points_.clear();
        points_.shrink_to_fit();
    }
}

void Trails::setCapacity(int points) {
    points = std::clamp(points, kMinLength, kMaxLength);
    if (points == capacity_) {
        return;
    }
    capacity_ = points;
    if (enabled_) {
        // setEnabled(true) returns early when the flag is already on, so it goes off first to have
        // the rings allocated at the new size.
        enabled_ = false;
        points_.clear();
        points_.shrink_to_fit();
        setEnabled(true);
    }
}

void Trails::clearAll() {
    head_.fill(0);
    count_.fill(0);
}

void Trails::record(const BodyTable& table) {
    if (!enabled_) {
        return;
    }
    for (int n : table.active()) {
        const Body& b = table.at(n);
        const std::size_t i = index(n);
        points_[i * static_cast<std::size_t>(capacity_) + static_cast<std::size_t>(head_[i])] =
            WorldPoint{b.X, b.Y};
        head_[i] = head_[i] + 1 == capacity_ ? 0 : head_[i] + 1;
        if (count_[i] < capacity_) {
            ++count_[i];
        }
    }
}

WorldPoint Trails::point(int slot, int age) const {
    const std::size_t i = index(slot);
    // Twice the capacity keeps the sum from going negative: with capacity 100, head 0 and age 0 it
    // is 199, giving index 99.
    const int at = (head_[i] - 1 - age + 2 * capacity_) % capacity_;
    return points_[i * static_cast<std::size_t>(capacity_) + static_cast<std::size_t>(at)];
}

void Trails::bodiesChanged(BodyNews news, int slot) {
    switch (news) {
        case BodyNews::Added:  // a slot taken again starts afresh
        case BodyNews::Removed:
            if (slot >= 1 && slot <= kMaxBodies) {
                head_[index(slot)] = 0;
                count_[index(slot)] = 0;
            }
            break;
        case BodyNews::Cleared:
            clearAll();
            break;
        case BodyNews::Refresh:
            break;
    }
}

}  // namespace sidereon
