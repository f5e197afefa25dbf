#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/color.h"

namespace sidereon {

struct Model;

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

// Slots 1..100; slot number 0 means "no body" wherever one is stored or returned.
class BodyTable {
  public:
    // Throws std::out_of_range for a slot outside 1..100: a caller fault, never user input.
    Body& operator[](int slot);
    const Body& operator[](int slot) const;

    // Unchecked access for loops that already run over 1..100.
    Body& at(int slot) { return slots_[static_cast<std::size_t>(slot - 1)]; }
    const Body& at(int slot) const { return slots_[static_cast<std::size_t>(slot - 1)]; }

    std::int32_t BodyCount = 0;
    std::int32_t FollowIndex = 0;
    std::int32_t SelectedBody = 0;

  private:
    std::array<Body, kMaxBodies> slots_{};
};

void checkSlot(int slot);

// Adds a body to the lowest free slot and returns it, or 0 when the table is full (after the
// full-table message) or when the mass is negative or any value is not finite: such a body
// has no size, and refusing it leaves the table exactly as it was.
int AddBody(Model& model, Color color, double x, double y, double vx, double vy, double mass);
void RemoveBody(Model& model, int slot);
void ClearBodies(Model& model);
void RefreshBodies(Model& model);
void SetBodyPosition(Model& model, int slot, double x, double y);
double BodyDistance(const Model& model, int i, int j);
double PointDistance(const Model& model, int slot, double x, double y);

}  // namespace sidereon
