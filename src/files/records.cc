// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/records.h"

#include <cstring>
#include "core/portability.h"

namespace sidereon {

namespace {

// The file layouts, one table of offsets each.
namespace system_offsets {
// Each offset is the previous one plus the width of the field before it: ten doubles fill bytes
// 0..79, the 4-byte colour ends at 84, and the padding brings the record to kSize = 88. The writer
// and the reader share this table, so a changed offset still round-trips but no longer reads files
// saved before.
constexpr std::size_t X = 0, Y = 8, VX = 16, VY = 24, PrevVX = 32, PrevVY = 40, DVX = 48, DVY = 56,
                      Mass = 64, Size = 72, ColorValue = 80;  // 84..87 padding
}

namespace settings_offsets {
constexpr std::size_t Accuracy = 0;  // 4..7 padding
// Doubles stay on multiples of 8, which is what the gaps are for: the three flags at 44, 45 and 46
// leave byte 47 unused so that the next double starts at 48. The last double starts at 72 and ends
// at 80, which is kSize.
constexpr std::size_t Kappa = 8, Zoom = 16, BackgroundColor = 24, CorrectionInterval = 28,
                      StepDetail = 32, StepThreshold = 40, MomentumCorrection = 44,
                      ShowVelocityVectors = 45, ShowAccelerationVectors = 46,  // 47 padding
    VelocityVectorScale = 48, AccelerationVectorScale = 56, MergeOnCollision = 64,
                      AnnihilateOnCollision = 65,  // 66..71 padding
    ReservedValue = 72;
}  // namespace settings_offsets

// Shifting picks the bytes by value, so the result is little-endian whatever the host's own order:
// 0x11223344 is stored as 44 33 22 11. Nothing checks the range; the caller must have four bytes
// from `at` on.
void putU32(std::uint8_t* out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}
// The conversion to unsigned works modulo 2^32, so a negative number keeps its two's complement
// bits: -1 is stored as FF FF FF FF and getI32 turns it back into -1.
void putI32(std::uint8_t* out, std::size_t at, std::int32_t v) {
    putU32(out, at, static_cast<std::uint32_t>(v));
}
void putF64(std::uint8_t* out, std::size_t at, double v) {
    // The bit pattern is stored, not a rounded value, so infinities and negative zero survive as
    // well. 1.0 is 0x3FF0000000000000 and becomes six zero bytes, then F0 and 3F.
    auto bits = bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}
void putBool(std::uint8_t* out, std::size_t at, bool v) {
    out[at] = v ? 1 : 0;
}

std::uint32_t getU32(const std::uint8_t* in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // The byte is widened before the shift; left as it is, it would be promoted to a signed
        // int, and a top byte of 0x80 or more would be shifted into the sign bit.
        v |= static_cast<std::uint32_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return v;
}
std::int32_t getI32(const std::uint8_t* in, std::size_t at) {
    return static_cast<std::int32_t>(getU32(in, at));
}
double getF64(const std::uint8_t* in, std::size_t at) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        // Here the cast must be to 64 bits: shifting a 32-bit value by 32 or more is undefined.
        bits |= static_cast<std::uint64_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return bit_cast<double>(bits);
}
bool getBool(const std::uint8_t* in, std::size_t at) {
    // Any non-zero byte counts as true, but putBool writes only 0 or 1, so decoding a record and
    // encoding it again can change a flag byte such as 255 to 1.
    return in[at] != 0;
}

}  // namespace

SystemRecord::Bytes encode(const SystemRecord& r) {
    using namespace system_offsets;
    // The braces zero the whole array, so the padding, which no put call touches, has a fixed
    // content and equal records give equal bytes.
    SystemRecord::Bytes b{};
    std::uint8_t* p = b.data();
    putF64(p, X, r.X);
    putF64(p, Y, r.Y);
    putF64(p, VX, r.VX);
    putF64(p, VY, r.VY);
    putF64(p, PrevVX, r.PrevVX);
    putF64(p, PrevVY, r.PrevVY);
    putF64(p, DVX, r.DVX);
    putF64(p, DVY, r.DVY);
    putF64(p, Mass, r.Mass);
    putF64(p, Size, r.Size);
    putU32(p, ColorValue, r.color.value);
    return b;
}

// The values are taken as they come, NaN and negative masses included; readSystemRecords tests
// them before it adds a body.
SystemRecord decodeSystemRecord(const std::uint8_t* p) {
    using namespace system_offsets;
    SystemRecord r;
    r.X = getF64(p, X);
    r.Y = getF64(p, Y);
    r.VX = getF64(p, VX);
    r.VY = getF64(p, VY);
    r.PrevVX = getF64(p, PrevVX);
    r.PrevVY = getF64(p, PrevVY);
    r.DVX = getF64(p, DVX);
    r.DVY = getF64(p, DVY);
    r.Mass = getF64(p, Mass);
    r.Size = getF64(p, Size);
    r.color = sidereon::Color{getU32(p, ColorValue)};
    return r;
}

SettingsRecord::Bytes encode(const SettingsRecord& r) {
    using namespace settings_offsets;
    SettingsRecord::Bytes b{};
    std::uint8_t* p = b.data();
    putI32(p, Accuracy, r.Accuracy);
    putF64(p, Kappa, r.Kappa);
    putF64(p, Zoom, r.Zoom);
    putU32(p, BackgroundColor, r.BackgroundColor.value);
    putI32(p, CorrectionInterval, r.CorrectionInterval);
    putF64(p, StepDetail, r.StepDetail);
    putI32(p, StepThreshold, r.StepThreshold);
    putBool(p, MomentumCorrection, r.MomentumCorrection);
    putBool(p, ShowVelocityVectors, r.ShowVelocityVectors);
    putBool(p, ShowAccelerationVectors, r.ShowAccelerationVectors);
    putF64(p, VelocityVectorScale, r.VelocityVectorScale);
    putF64(p, AccelerationVectorScale, r.AccelerationVectorScale);
    putBool(p, MergeOnCollision, r.MergeOnCollision);
    putBool(p, AnnihilateOnCollision, r.AnnihilateOnCollision);
    putF64(p, ReservedValue, r.ReservedValue);
    return b;
}

// Any 80 bytes decode to some record, as no range is checked here; ApplySettingsRecord decides
// what can be used.
SettingsRecord decodeSettingsRecord(const std::uint8_t* p) {
    using namespace settings_offsets;
    SettingsRecord r;
    r.Accuracy = getI32(p, Accuracy);
    r.Kappa = getF64(p, Kappa);
    r.Zoom = getF64(p, Zoom);
    r.BackgroundColor = Color{getU32(p, BackgroundColor)};
    r.CorrectionInterval = getI32(p, CorrectionInterval);
    r.StepDetail = getF64(p, StepDetail);
    r.StepThreshold = getI32(p, StepThreshold);
    r.MomentumCorrection = getBool(p, MomentumCorrection);
    r.ShowVelocityVectors = getBool(p, ShowVelocityVectors);
    r.ShowAccelerationVectors = getBool(p, ShowAccelerationVectors);
    r.VelocityVectorScale = getF64(p, VelocityVectorScale);
    r.AccelerationVectorScale = getF64(p, AccelerationVectorScale);
    r.MergeOnCollision = getBool(p, MergeOnCollision);
    r.AnnihilateOnCollision = getBool(p, AnnihilateOnCollision);
    r.ReservedValue = getF64(p, ReservedValue);
    return r;
}

SettingsRecord defaultSettings(PlatformFamily family) {
    SettingsRecord r;
    // The accuracy is the inverse of the time step, so these stand for steps of 1/300 and 1/100.
    r.Accuracy = family == PlatformFamily::NT ? 300 : 100;
    r.Kappa = 10000000.0;
    r.Zoom = 1.0;
    r.BackgroundColor = family == PlatformFamily::NT
                            ? kSilver
                            : sidereon::Color::system(system_color::kButtonShadow);
    r.CorrectionInterval = 10;
    r.StepDetail = 1.0;
    r.StepThreshold = 100;
    r.MomentumCorrection = true;
    r.ShowVelocityVectors = true;
    r.ShowAccelerationVectors = true;
    r.VelocityVectorScale = 1.0;
    r.AccelerationVectorScale = 50.0;
    r.MergeOnCollision = true;
    r.AnnihilateOnCollision = false;
    r.ReservedValue = 1.0;
    return r;
}

}  // namespace sidereon
