// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "commands/model.h"
#include "files/settings_apply.h"
#include "files/system_file.h"
#include "support/fake_dialogs.h"

namespace sidereon {
namespace {

// Pins the byte layout of the settings and system records and what loading them does to a model.
// The record tests compare encoded bytes with written-out hex and decode them field by field, so
// both directions are tied to fixed offsets and not just to each other. The stream tests join
// encoded records into a string, read it into the fixture's model through readSystemRecords and
// check the error, the bodies kept and the messages shown. Expected bytes are parsed here from
// blank-separated hex; parsing stops silently at the first token that is not hex, which shortens
// the result.
std::vector<std::uint8_t> hex(const char* text) {
    std::vector<std::uint8_t> out;
    std::istringstream in(text);
    unsigned v;
    while (in >> std::hex >> v) {
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// Five rows of sixteen bytes, so offset 44 is the thirteenth byte of the third row. The literals
// are joined without a separator: the blank ending each row but the last keeps its final byte from
// fusing with the next row's first into one token.
const char* kNtDefaults =
    "2C 01 00 00 00 00 00 00 00 00 00 00 D0 12 63 41 "
    "00 00 00 00 00 00 F0 3F C0 C0 C0 00 0A 00 00 00 "
    "00 00 00 00 00 00 F0 3F 64 00 00 00 01 01 01 00 "
    "00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 49 40 "
    "01 00 00 00 00 00 00 00 00 00 00 00 00 00 F0 3F";

TEST(SettingsRecord, NtDefaultsEncodeToTheKnownBytes) {
    auto bytes = encode(defaultSettings(PlatformFamily::NT));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), hex(kNtDefaults));
}

TEST(SettingsRecord, NinetyFiveFamilyDiffersInAccuracyAndColourOnly) {
    auto nt = encode(defaultSettings(PlatformFamily::NT));
    auto old = encode(defaultSettings(PlatformFamily::Win9x));
    const std::uint8_t colour[4] = {0x10, 0x00, 0x00, 0x80};
    for (std::size_t i = 0; i < SettingsRecord::kSize; ++i) {
        // Accuracy is 100 here against 300 for NT. Only its two low bytes are special-cased; the
        // upper two are zero in both records and fall through to the plain comparison.
        if (i < 2) {
            EXPECT_EQ(old[i], i == 0 ? 0x64 : 0x00);
        } else if (i >= 24 && i < 28) {
            EXPECT_EQ(old[i], colour[i - 24]);
        } else {
            EXPECT_EQ(old[i], nt[i]) << "byte " << i;
        }
    }
}

TEST(SettingsRecord, DecodesFieldByFieldAndAnyNonZeroFlagIsTrue) {
    auto bytes = hex(kNtDefaults);
    // 2 is a deliberate choice: a decoder that compared with 1, or looked at the lowest bit only,
    // would read this flag as false.
    bytes[44] = 2;     // MomentumCorrection
    bytes[65] = 0xFF;  // AnnihilateOnCollision
    bytes[4] = 0xAB;   // padding carries nothing
    SettingsRecord r = decodeSettingsRecord(bytes.data());
    EXPECT_EQ(r.Accuracy, 300);
    EXPECT_EQ(r.Kappa, 10000000.0);
    EXPECT_EQ(r.BackgroundColor, kSilver);
    EXPECT_EQ(r.StepThreshold, 100);
    EXPECT_TRUE(r.MomentumCorrection);
    EXPECT_TRUE(r.AnnihilateOnCollision);
    EXPECT_EQ(r.AccelerationVectorScale, 50.0);
    EXPECT_EQ(r.ReservedValue, 1.0);
    // Re-encoding writes zero padding and 0/1 flags.
    auto again = encode(r);
    EXPECT_EQ(again[4], 0);
    EXPECT_EQ(again[44], 1);
}

TEST(SettingsRecord, ApplyPutsItIntoEffectAndSkipsUnusableValues) {
    Model model;
    SettingsRecord r = defaultSettings(PlatformFamily::NT);
    ApplySettingsRecord(model, r, nullptr);
    // The step is the reciprocal of Accuracy, so 300 becomes 1/300.
    EXPECT_DOUBLE_EQ(model.settings.TimeStep, 1.0 / 300.0);
    EXPECT_EQ(model.settings.Kappa, 1e7);
    EXPECT_EQ(model.settings.StepThreshold, 100.0);
    EXPECT_TRUE(model.settings.MergeOnCollision);
    // A second apply on the same model: a zero Accuracy has no reciprocal and a NaN zoom cannot be
    // drawn with, so both must leave usable values in place. NaN equals nothing, so a stored one
    // would fail the Zoom check below.
    r.Accuracy = 0;
    r.Zoom = std::numeric_limits<double>::quiet_NaN();
    ApplySettingsRecord(model, r, nullptr);
    EXPECT_DOUBLE_EQ(model.settings.TimeStep, 1.0 / 300.0);  // kept: no step from 0
    EXPECT_EQ(model.view.Zoom, 1.0);
}

TEST(SystemRecord, EncodesInFileOrderWithZeroPadding) {
    SystemRecord r;
    r.X = 1.0;
    r.Y = -2.0;
    r.VX = 0.5;
    r.VY = 0.25;
    r.PrevVX = 3;
    r.PrevVY = 4;
    r.DVX = 5;
    r.DVY = 6;
    r.Mass = 9;
    r.Size = 30;
    // Four different bytes make the order visible: the value's low byte 0x33 comes first in the
    // file. Equal bytes would hide a swap.
    r.color = Color{0x00112233};
    std::vector<std::uint8_t> expected =
        hex("00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 00 C0  00 00 00 00 00 00 E0 3F "
            "00 00 00 00 00 00 D0 3F  00 00 00 00 00 00 08 40  00 00 00 00 00 00 10 40 "
            "00 00 00 00 00 00 14 40  00 00 00 00 00 00 18 40  00 00 00 00 00 00 22 40 "
            "00 00 00 00 00 00 3E 40  33 22 11 00  00 00 00 00");
    auto bytes = encode(r);
    // Ten doubles, four colour bytes and four of padding make 88. This is an ASSERT because the
    // decoder below gets a bare pointer without a length and would read past a shorter vector.
    ASSERT_EQ(expected.size(), SystemRecord::kSize);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
    SystemRecord back = decodeSystemRecord(expected.data());
    EXPECT_EQ(back.Mass, 9);
    EXPECT_EQ(back.DVY, 6);
    EXPECT_EQ(back.color.value, 0x00112233u);
}

// Comparing bits tells -0.0 from 0.0, which == treats as equal. memcpy is the well-defined way to
// view a double as an integer.
std::uint64_t bitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Every field, the ones no reader uses included, comes back from its own bytes: each gets a
// value no other field has, so a decoder reading a neighbour's offset is caught.
TEST(Records, EveryFieldSurvivesEncodeAndDecode) {
    SystemRecord sys;
    // The order must match both values and backReals, since index i has to mean the same field in
    // all three. The index is also what a failure message prints.
    double* reals[] = {&sys.X,      &sys.Y,   &sys.VX,  &sys.VY,   &sys.PrevVX,
                       &sys.PrevVY, &sys.DVX, &sys.DVY, &sys.Mass, &sys.Size};
    // Besides being distinct, the values include a negative zero, a very large number and a
    // subnormal (-3.5e-310), which a detour through float or text could lose.
    const double values[] = {1.5, -2.25, -0.0, 1e300, -3.5e-310, 7.0, 8.125, -9e9, 11.0, 12.5};
    for (std::size_t i = 0; i < std::size(reals); ++i) {
        *reals[i] = values[i];
    }
    sys.color = Color{0x80FEDCBA};
    auto sysBytes = encode(sys);
    SystemRecord sysBack = decodeSystemRecord(sysBytes.data());
    const double* backReals[] = {&sysBack.X,      &sysBack.Y,      &sysBack.VX,  &sysBack.VY,
                                 &sysBack.PrevVX, &sysBack.PrevVY, &sysBack.DVX, &sysBack.DVY,
                                 &sysBack.Mass,   &sysBack.Size};
    for (std::size_t i = 0; i < std::size(reals); ++i) {
        EXPECT_EQ(bitsOf(*backReals[i]), bitsOf(values[i])) << "system field " << i;
    }
    EXPECT_EQ(sysBack.color.value, 0x80FEDCBAu);

    SettingsRecord set;
    set.Accuracy = -123456;
    set.Kappa = 6.5e-11;
    set.Zoom = -0.0;
    set.BackgroundColor = Color{0x80000010};
    // The largest 32-bit signed value, so a narrower or shifted read cannot return it.
    set.CorrectionInterval = 2147483647;
    set.StepDetail = 0.125;
    set.StepThreshold = -7;
    // Flags have only two values and cannot all be distinct. Alternating them catches a decoder
    // that is off by one byte, but not one that is off by two; the loop at the end covers that.
    set.MomentumCorrection = true;
    set.ShowVelocityVectors = false;
    set.ShowAccelerationVectors = true;
    set.VelocityVectorScale = 3.75;
    set.AccelerationVectorScale = -4.5;
    set.MergeOnCollision = false;
    set.AnnihilateOnCollision = true;
    set.ReservedValue = 1234.5;
    auto setBytes = encode(set);
    SettingsRecord back = decodeSettingsRecord(setBytes.data());
    EXPECT_EQ(back.Accuracy, set.Accuracy);
    EXPECT_EQ(bitsOf(back.Kappa), bitsOf(set.Kappa));
    EXPECT_EQ(bitsOf(back.Zoom), bitsOf(set.Zoom));
    EXPECT_EQ(back.BackgroundColor.value, set.BackgroundColor.value);
    EXPECT_EQ(back.CorrectionInterval, set.CorrectionInterval);
    EXPECT_EQ(back.StepDetail, set.StepDetail);
    EXPECT_EQ(back.StepThreshold, set.StepThreshold);
    EXPECT_EQ(back.MomentumCorrection, set.MomentumCorrection);
    EXPECT_EQ(back.ShowVelocityVectors, set.ShowVelocityVectors);
    EXPECT_EQ(back.ShowAccelerationVectors, set.ShowAccelerationVectors);
    EXPECT_EQ(back.VelocityVectorScale, set.VelocityVectorScale);
    EXPECT_EQ(back.AccelerationVectorScale, set.AccelerationVectorScale);
    EXPECT_EQ(back.MergeOnCollision, set.MergeOnCollision);
    EXPECT_EQ(back.AnnihilateOnCollision, set.AnnihilateOnCollision);
    EXPECT_EQ(back.ReservedValue, set.ReservedValue);
    // Flipping each flag alone shows that no two flags share a byte.
    for (bool SettingsRecord::*flag :
         {&SettingsRecord::MomentumCorrection, &SettingsRecord::ShowVelocityVectors,
          &SettingsRecord::ShowAccelerationVectors, &SettingsRecord::MergeOnCollision,
          &SettingsRecord::AnnihilateOnCollision}) {
        // The sum below can be 1 only if a default record has every flag off. A flag written to
        // another's byte would turn up as a second true, or as the wrong one.
        SettingsRecord one;
        one.*flag = true;
        auto b = encode(one);
        SettingsRecord d = decodeSettingsRecord(b.data());
        EXPECT_EQ(d.MomentumCorrection + d.ShowVelocityVectors + d.ShowAccelerationVectors +
                      d.MergeOnCollision + d.AnnihilateOnCollision,
                  1);
        EXPECT_TRUE(d.*flag);
    }
}

class SystemStreamTest : public ::testing::Test {
  protected:
    // Installed before any load, so that a message raised while reading is recorded by the fake
    // and can be counted.
    void SetUp() override { model.dialogs = &dialogs; }

    // Gives one record as raw bytes, so cases can be joined with + into a stream. The string is
    // built from iterators because the bytes contain zeros, which would end a C string early.
    // Fields not set here keep the defaults of SystemRecord.
    static std::string record(double x, double mass, std::uint32_t color = 0xFF) {
        SystemRecord r;
        r.X = x;
        r.Mass = mass;
        r.Size = 12345;  // never trusted
        r.DVX = 77;      // never loaded
        r.color = Color{color};
        auto b = encode(r);
        return std::string(b.begin(), b.end());
    }
    // Adds to whatever the model already holds; a test that loads more than once calls ClearBodies
    // in between.
    LoadOutcome load(const std::string& bytes) {
        std::istringstream in(bytes);
        return readSystemRecords(model, in);
    }

    Model model;
    testing::FakeDialogs dialogs;
};

TEST_F(SystemStreamTest, SavedSlotsLoadIntoTheLowestSlots) {
    Model source;
    for (int i = 0; i < 7; ++i) {
        AddBody(source, Color{0x10u + static_cast<std::uint32_t>(i)}, i * 100.0, 0, 1, 2, 1);
    }
    // Bodies start in slots 1 to 7 with X from 0 to 600. Removing these five leaves slots 3 (X
    // 200) and 7 (X 600, colour 0x16). Only occupied slots are written, hence two records, and on
    // loading they move down to slots 1 and 2.
    for (int s : {1, 2, 4, 5, 6}) {
        RemoveBody(source, s);
    }
    auto bytes = encodeSystem(source);
    ASSERT_EQ(bytes.size(), 2 * SystemRecord::kSize);
    LoadOutcome outcome = load(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(outcome.error, LoadError::None);
    EXPECT_EQ(model.bodies[1].X, 200);
    EXPECT_EQ(model.bodies[2].X, 600);
    EXPECT_EQ(model.bodies[2].Shape.color.value, 0x16u);
    EXPECT_EQ(model.bodies[2].Size, 10);
    EXPECT_EQ(model.bodies[2].DVX, 0);
}

TEST_F(SystemStreamTest, PartialAndBadRecordsStopTheLoadKeepingWhatCameBefore) {
    const struct {
        std::string bytes;
        LoadError error;
        // Bodies left after the load. In the three-record case the negative mass in the second
        // record ends the reading, so the valid third one is not added and the count is 1.
        int bodies;
    } cases[] = {
        {"", LoadError::None, 0},
        {record(1, 1) + std::string(12, '\0'), LoadError::PartialRecord, 1},  // 100 bytes
        {record(1, 1) + record(2, -1) + record(3, 1), LoadError::BadRecord, 1},
        {record(1, std::numeric_limits<double>::infinity()), LoadError::BadRecord, 0},
        {record(std::numeric_limits<double>::quiet_NaN(), 1), LoadError::BadRecord, 0},
        {record(1, 0), LoadError::None, 1},  // mass 0 is a body like any other
    };
    for (const auto& c : cases) {
        ClearBodies(model);
        LoadOutcome outcome = load(c.bytes);
        // The bytes are binary, so a failure prints their number instead: 88 for one record, 264
        // for three.
        EXPECT_EQ(outcome.error, c.error) << c.bytes.size();
        EXPECT_EQ(model.bodies.BodyCount, c.bodies) << c.bytes.size();
    }
}

// Every loaded value must be a finite number: an infinity or a NaN in any of X, Y, VX, VY and
// Mass stops the load at that record, keeping the bodies before it. The velocity history and
// the size are never loaded, so what they hold refuses nothing.
TEST_F(SystemStreamTest, ANonFiniteLoadedValueIsRefusedInEveryField) {
    const double kInf = std::numeric_limits<double>::infinity();
    const double kNan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* field;
        // A pointer to member lets one loop put the bad value into each field in turn, whether the
        // loader uses that field or not.
        double SystemRecord::*member;
        bool refused;
    } fields[] = {
        {"X", &SystemRecord::X, true},
        {"Y", &SystemRecord::Y, true},
        {"VX", &SystemRecord::VX, true},
        {"VY", &SystemRecord::VY, true},
        {"Mass", &SystemRecord::Mass, true},
        {"PrevVX", &SystemRecord::PrevVX, false},
        {"PrevVY", &SystemRecord::PrevVY, false},
        {"DVX", &SystemRecord::DVX, false},
        {"DVY", &SystemRecord::DVY, false},
        {"Size", &SystemRecord::Size, false},
    };
    for (const auto& f : fields) {
        // All three are needed: an upper bound check alone misses minus infinity, and a NaN makes
        // every ordered comparison false.
        for (double bad : {kInf, -kInf, kNan}) {
            SystemRecord r;
            // All other fields hold usable values, the mass being positive, so a refusal can only
            // come from the field under test.
            r.X = 500;
            r.Y = -20;
            r.VX = 1;
            r.VY = 2;
            r.Mass = 3;
            r.*f.member = bad;
            auto b = encode(r);
            ClearBodies(model);
            // A good record goes first, so a refusal must leave exactly that one body, while an
            // ignored bad value gives two.
            LoadOutcome outcome = load(record(1, 1) + std::string(b.begin(), b.end()));
            EXPECT_EQ(outcome.error, f.refused ? LoadError::BadRecord : LoadError::None)
                << f.field << " = " << bad;
            EXPECT_EQ(model.bodies.BodyCount, f.refused ? 1 : 2) << f.field << " = " << bad;
        }
    }
}

TEST_F(SystemStreamTest, MoreThanAHundredRecordsWarnOnceAndReadToTheEnd) {
    std::string bytes;
    for (int i = 0; i < 250; ++i) {
        bytes += record(i * 100.0, 1);
    }
    LoadOutcome outcome = load(bytes);
    EXPECT_EQ(outcome.error, LoadError::None);
    // Records beyond a full table are still read and counted but not added: 250 read, 100 added,
    // and the other 150 cause one message between them and no error.
    EXPECT_EQ(outcome.recordsRead, 250u);
    EXPECT_EQ(outcome.bodiesAdded, 100u);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(model.bodies.BodyCount, 100);
}

}  // namespace
}  // namespace sidereon
