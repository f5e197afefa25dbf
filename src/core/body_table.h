// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "core/color.h"

namespace sidereon {

class UserDialogs;

inline constexpr int kMaxBodies = 100;

inline constexpr std::string_view kFullTableMessage =
    "Nelze dále přidávat planety. Momentální počet je : 100, to jest maximum.";
inline constexpr std::string_view kReportCaption = "Hlášení";

// The on-screen disc of one slot, as plain data that the canvas paints and hit-tests.
struct Disc {
    bool visible = false;
    Color color{};
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct Body {
    double X = 0, Y = 0;
    double VX = 0, VY = 0;
    double PrevVX = 0, PrevVY = 0;
    double Mass = 0;
    double DVX = 0, DVY = 0;
    double Size = 0;  // diameter in world units, 10 * sqrt(Mass)
    Disc Shape;       // the body's colour is the disc's colour
    bool Active = false;
};

// What changed in the table, told to whoever shows it. The table itself knows nothing of
// views: the disc placement and the trails listen.
enum class BodyNews {
    Added,    // a body went into `slot`; the discs need placing
    Removed,  // `slot` was emptied; the discs need repainting
    Cleared,  // every slot was emptied
    Refresh,  // the discs need repainting
};

class BodyTableListener {
  public:
    virtual ~BodyTableListener() = default;
    virtual void bodiesChanged(BodyNews news, int slot) = 0;
};

// Slots 1..100; slot number 0 means "no body" wherever one is stored or returned.
class BodyTable {
  public:
    static constexpr int kMaxListeners = 6;

    // Throws std::out_of_range for a slot outside 1..100: a caller fault, never user input.
    Body& operator[](int slot);
    const Body& operator[](int slot) const;

    // Unchecked access for loops that already run over 1..100.
    Body& at(int slot) { return slots_[static_cast<std::size_t>(slot - 1)]; }
    const Body& at(int slot) const { return slots_[static_cast<std::size_t>(slot - 1)]; }

    // The slots that hold a body, ascending, from `first` on: `for (int n : table.active())`.
    class ActiveRange;
    ActiveRange active(int first = 1) const;
    // The first slot from `slot` on that holds a body; kMaxBodies + 1 when none does.
    int nextActive(int slot) const {
        while (slot <= kMaxBodies && !at(slot).Active) {
            ++slot;
        }
        return slot;
    }

    std::int32_t BodyCount = 0;
    std::int32_t FollowIndex = 0;
    std::int32_t SelectedBody = 0;

    // Listeners are kept by pointer and must outlive the table or be removed first.
    void addListener(BodyTableListener* listener);
    void removeListener(BodyTableListener* listener);
    void tell(BodyNews news, int slot = 0);

  private:
    // A copy of a table is a new table: nobody listens to it yet.
    struct Listeners {
        std::array<BodyTableListener*, kMaxListeners> list{};
        Listeners() = default;
        Listeners(const Listeners&) {}
        Listeners& operator=(const Listeners&) { return *this; }
    };

    std::array<Body, kMaxBodies> slots_{};
    Listeners listeners_;
};

// A range over the active slots. Each step reads the table as it is then, as a loop over
// 1..100 that tests `Active` at every slot would: the loop may add or remove bodies.
class BodyTable::ActiveRange {
  public:
    class iterator {
      public:
        using difference_type = std::ptrdiff_t;
        using value_type = int;
        iterator() = default;
        iterator(const BodyTable* table, int slot) : table_(table), slot_(slot) {}
        int operator*() const { return slot_; }
        iterator& operator++() {
            slot_ = table_->nextActive(slot_ + 1);
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(std::default_sentinel_t) const { return slot_ > kMaxBodies; }

      private:
        const BodyTable* table_ = nullptr;
        int slot_ = kMaxBodies + 1;
    };

    ActiveRange(const BodyTable& table, int first) : table_(&table), first_(first) {}
    iterator begin() const { return {table_, table_->nextActive(first_)}; }
    std::default_sentinel_t end() const { return {}; }

  private:
    const BodyTable* table_;
    int first_;
};

inline BodyTable::ActiveRange BodyTable::active(int first) const {
    return {*this, first};
}

void checkSlot(int slot);

// Adds a body to the lowest free slot and returns it, or 0 when the table is full (after the
// full-table message) or when the mass is negative or any value is not finite: such a body
// has no size, and refusing it leaves the table exactly as it was.
// The full-table message goes to `dialogs` when there are any.
int AddBody(BodyTable& table, UserDialogs* dialogs, Color color, double x, double y, double vx,
            double vy, double mass);
void RemoveBody(BodyTable& table, int slot);
void ClearBodies(BodyTable& table);
void RefreshBodies(BodyTable& table);
void SetBodyPosition(BodyTable& table, int slot, double x, double y);
double BodyDistance(const BodyTable& table, int i, int j);
double PointDistance(const BodyTable& table, int slot, double x, double y);

}  // namespace sidereon
