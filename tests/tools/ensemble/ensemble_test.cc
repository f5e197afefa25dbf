// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/model.h"
#include "core/collisions.h"
#include "core/system_stats.h"
#include "ensemble/csv.h"
#include "ensemble/random.h"
#include "ensemble/random_system.h"
#include "ensemble/run_record.h"
#include "ensemble/sha256.h"
#include "ensemble/summary.h"
#include "ensemble/sweep_table.h"
#include "support/systems.h"

namespace sidereon::ensemble {
namespace {

namespace fs = std::filesystem;

// The published generators' first outputs, worked out apart from this code.
TEST(RandomTest, SplitMixAndXoshiroGiveTheirPublishedSequences) {
    std::uint64_t state = 0;
    EXPECT_EQ(splitMix64(state), 0xe220a8397b1dcdafULL);
    // The seeds include both ends of the 64-bit range. Three outputs in a row check how the state
    // advances as well as how the seed fills it.
    const struct {
        std::uint64_t seed;
        std::uint64_t first[3];
    } cases[] = {
        {0, {0x99ec5f36cb75f2b4ULL, 0xbf6e1f784956452aULL, 0x1a5f849d4933e6e0ULL}},
        {1, {0xb3f2af6d0fc710c5ULL, 0x853b559647364ceaULL, 0x92f89756082a4514ULL}},
        {12345, {0xbe6a36374160d49bULL, 0x214aaa0637a688c6ULL, 0xf69d16de9954d388ULL}},
        {~0ULL, {0x8f5520d52a7ead08ULL, 0xc476a018caa1802dULL, 0x81de31c0d260469eULL}},
    };
    for (const auto& c : cases) {
        Random random(c.seed);
        for (std::uint64_t expected : c.first) {
            EXPECT_EQ(random.next(), expected) << "seed " << c.seed;
        }
    }
}

TEST(RandomTest, TheDoublesAreTheTopBitsScaled) {
    // Both generators start from the same seed, so the two calls turn the same 64 bits into
    // different ranges. The top 53 bits, 755370490430936, times 2^-53 give about 0.08386; doubling
    // that and taking away 1 gives about -0.83227. Scaling by a power of two is exact here, so
    // comparing with EXPECT_EQ is sound.
    Random a(42), b(42);
    EXPECT_EQ(a.unit(), 755370490430936.0 * 0x1.0p-53);
    EXPECT_EQ(b.symmetric(), -0.8322740578802357);
    Random r(7);
    for (int i = 0; i < 100000; ++i) {
        const double u = r.unit(), s = r.symmetric();
        // Both ranges are half open: the lower end may occur, the upper end must not.
        ASSERT_TRUE(u >= 0.0 && u < 1.0) << u;
        ASSERT_TRUE(s >= -1.0 && s < 1.0) << s;
    }
}

// Folds the active bodies, in slot order, into one number, so that two tables can be compared bit
// for bit in one check. Slot numbers are not mixed in: the same bodies in the same order give the
// same hash even with gaps between them.
std::uint64_t tableHash(const BodyTable& table) {
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](double v) {
        // The bits are mixed, not the value, so 0.0 and -0.0 differ and the smallest rounding
        // difference shows.
        h ^= std::bit_cast<std::uint64_t>(v);
        h *= 1099511628211ULL;
    };
    for (int slot = 1; slot <= kMaxBodies; ++slot) {
        const Body& b = table.at(slot);
        // Free slots are skipped, so whatever a removed body left behind does not count as a
        // difference.
        if (b.Active) {
            for (double v : {b.X, b.Y, b.VX, b.VY, b.PrevVX, b.PrevVY, b.Mass, b.Size}) {
                mix(v);
            }
            mix(static_cast<double>(b.Shape.color.value));
        }
    }
    return h;
}

// Given both to the generator and to the energy statistics. The two must agree, since speeds made
// to balance one strength of attraction would not give the expected energy ratio under another.
constexpr double kKappa = 10000000.0;

TEST(RandomSystemTest, TheSameSeedGivesTheSameBitsWhateverTheTableHeld) {
    BodyTable fresh, used;
    testing::SplitMix noise{3};
    // Thirty bodies are more than the twelve made below, and they carry earlier velocities too. A
    // body or field that the generator failed to reset would change the hash.
    for (int i = 0; i < 30; ++i) {
        AddBody(used, nullptr, kRed, noise.range(-1e3, 1e3), 0, noise.unit(), 5, 1);
        used.at(i + 1).PrevVX = noise.unit();
    }
    // An error comes back as a filled optional, so false means that the system was made.
    ASSERT_FALSE(makeRandomSystem(fresh, 12, 99, kKappa));
    ASSERT_FALSE(makeRandomSystem(used, 12, 99, kKappa));
    EXPECT_EQ(tableHash(fresh), tableHash(used));
    // Pinned, worked out apart from this code from the README's description: a change of the
    // generator, the order of the draws or the scaling shows here.
    EXPECT_EQ(fresh.at(1).X, -0x1.c8e9fed9a7637p+5);
    // The pinned values are spread over the first, a middle and the last body, and over position,
    // velocity and mass, so a shift in the draws at almost any point reaches one of them.
    EXPECT_EQ(fresh.at(12).VY, 0x1.cea23b3f2cbdap+7);
    EXPECT_EQ(fresh.at(5).Mass, 0x1.9d5ddd36199b3p-1);
    BodyTable other;
    ASSERT_FALSE(makeRandomSystem(other, 12, 100, kKappa));
    EXPECT_NE(tableHash(fresh), tableHash(other));
}

class RandomSystemSizes : public ::testing::TestWithParam<int> {};

TEST_P(RandomSystemSizes, BoundAtRestAndNotTouching) {
    const int n = GetParam();
    for (std::uint64_t seed : {0ULL, 1ULL, 2026ULL, ~0ULL}) {
        BodyTable table;
        ASSERT_FALSE(makeRandomSystem(table, n, seed, kKappa));
        ASSERT_EQ(table.BodyCount, n);
        const SystemStats stats = ComputeSystemStats(table, kKappa);
        // Kinetic energy at half the size of the potential makes the total half the potential,
        // hence negative and bound. A single body has no partner to attract it, and at rest its
        // total is exactly zero.
        if (n >= 2) {
            EXPECT_LT(stats.total, 0.0) << "seed " << seed;
            EXPECT_NEAR(stats.kinetic / -stats.potential, 0.5, 1e-9);
        } else {
            EXPECT_EQ(stats.total, 0.0);
        }
        // Rounding error in the momentum grows with the speeds and the number of bodies, so the
        // tolerance does too. The lower limit of 1 keeps it above zero for a single body, whose
        // kinetic energy is 0.
        const double scale = std::max(1.0, std::sqrt(stats.kinetic));
        EXPECT_NEAR(stats.px, 0.0, 1e-9 * scale * n);
        EXPECT_NEAR(stats.py, 0.0, 1e-9 * scale * n);
        EXPECT_NEAR(stats.cx, 0.0, 1e-9 * 40 * std::sqrt(n));
        for (int i = 1; i <= n; ++i) {
            const Body& a = table.at(i);
            EXPECT_GE(a.Mass, 0.1);
            EXPECT_LT(a.Mass, 1.0);
            for (int j = i + 1; j <= n; ++j) {
                // Contact is checked twice, by the program's own test and by the plain distance
                // against the two half sizes, so Size is a diameter here.
                ASSERT_FALSE(inContact(table, i, j)) << i << ' ' << j;
                ASSERT_GE(BodyDistance(table, i, j), a.Size / 2 + table.at(j).Size / 2);
            }
        }
        // Nothing merges on the way in, as a run's load would have them merge.
        Model model;
        testing::useDefaultSettings(model);
        model.bodies = table;
        HandleCollisions(model);
        // Each merge would lower the count, so an unchanged count shows that none took place.
        EXPECT_EQ(model.bodies.BodyCount, n);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, RandomSystemSizes, ::testing::Values(1, 2, 3, 10, 50, 100));

TEST(RandomSystemTest, RefusesCountsOutsideTheTableAndAKappaThatCannotBind) {
    // The counts lie just outside the accepted 1 to 100. NAN needs its own case, because every
    // ordered comparison with it is false and a test such as kappa <= 0 would let it through.
    const struct {
        int n;
        double kappa;
    } bad[] = {{0, kKappa}, {-1, kKappa}, {101, kKappa}, {5, 0.0}, {5, -1.0}, {5, NAN}};
    for (const auto& c : bad) {
        BodyTable table;
        // One body is put in first, so that a refusal that had already cleared the table would be
        // noticed.
        AddBody(table, nullptr, kRed, 1, 2, 3, 4, 5);
        const auto error = makeRandomSystem(table, c.n, 1, c.kappa);
        ASSERT_TRUE(error) << c.n << ' ' << c.kappa;
        EXPECT_EQ(table.BodyCount, 1) << "a refusal leaves the table";
    }
}

TEST(PerturbTest, EveryCoordinateMovesByItsOwnRelativeFactor) {
    BodyTable table;
    AddBody(table, nullptr, kRed, 100, -200, 3, -4, 1);
    AddBody(table, nullptr, kBlue, 0, 50, 0, 7, 2);
    // Slot 1 is freed and filled again, so the body added last stands first in the table. The
    // draws must follow the slots, not the order of adding.
    RemoveBody(table, 1);
    AddBody(table, nullptr, kRed, 10, 20, 30, 40, 1);  // slot 1 again
    // The earlier velocities are made equal to the current ones and not zero, so that a factor
    // applied to them is visible.
    table.at(1).PrevVX = 30;
    table.at(1).PrevVY = 40;
    const BodyTable before = table;
    ASSERT_FALSE(perturb(table, 0.01, 5));
    // A second generator with the same seed replays the draws, which gives the exact factors to
    // expect.
    Random random(5);
    for (int slot : {1, 2}) {
        const Body& b = before.at(slot);
        const Body& a = table.at(slot);
        // The order of the four draws is part of the contract: X, Y, VX, VY. Each initialiser in a
        // declaration finishes before the next begins, so the replay keeps that order. A zero
        // coordinate uses up a draw as well: in slot 2 X is 0, yet Y must get the second factor.
        const double fx = 1 + 0.01 * random.symmetric(), fy = 1 + 0.01 * random.symmetric();
        const double fvx = 1 + 0.01 * random.symmetric(), fvy = 1 + 0.01 * random.symmetric();
        EXPECT_EQ(a.X, b.X * fx);
        EXPECT_EQ(a.Y, b.Y * fy);
        EXPECT_EQ(a.VX, b.VX * fvx);
        EXPECT_EQ(a.VY, b.VY * fvy);
        // Earlier and current velocity share one factor. Separate ones would change the ratio
        // between them, as if the body had just been accelerated.
        EXPECT_EQ(a.PrevVX, b.PrevVX * fvx);
        EXPECT_EQ(a.PrevVY, b.PrevVY * fvy);
        EXPECT_EQ(a.Mass, b.Mass);
        EXPECT_EQ(a.Size, b.Size);
        EXPECT_NEAR(a.Y / b.Y, 1.0, 0.01);
    }
    EXPECT_EQ(table.at(2).X, 0.0) << "a zero stays zero";
    EXPECT_NE(table.at(1).X, before.at(1).X);

    // With an amount of 0 each factor is exactly 1, so the table must stay the same to the last
    // bit.
    BodyTable zero = before;
    ASSERT_FALSE(perturb(zero, 0.0, 5));
    EXPECT_EQ(tableHash(zero), tableHash(before));
}

TEST(PerturbTest, RefusesABadAmountAndAnOverflowWithoutAChange) {
    BodyTable table;
    AddBody(table, nullptr, kRed, 1, 2, 3, 4, 5);
    // With an amount of 1 the factors run from 0 up to 2, so a coordinate of 1e308 may or may not
    // overflow, depending on the seed.
    AddBody(table, nullptr, kRed, 1e308, 1e308, 1e308, 1e308, 5);
    const std::uint64_t before = tableHash(table);
    for (double p : {-0.1, 1.5, double(NAN), double(INFINITY)}) {
        EXPECT_TRUE(perturb(table, p, 1)) << p;
    }
    // Factors above 1.8 take 1e308 beyond the largest double; some seeds draw one.
    int refusals = 0;
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        BodyTable copy = table;
        if (perturb(copy, 1.0, seed)) {
            ++refusals;
            // The body that overflows is in the second slot, so the first could already have been
            // moved by the time it is found. The equal hash shows that a refusal changes nothing
            // at all.
            EXPECT_EQ(tableHash(copy), before) << "seed " << seed;
        } else {
            EXPECT_NE(tableHash(copy), before) << "seed " << seed;
        }
    }
    // Both outcomes must occur among the twenty seeds, or one branch above would never have been
    // tested. The seeds are fixed, so the count is the same on every run.
    EXPECT_GT(refusals, 0);
    EXPECT_LT(refusals, 20);
}

TEST(CsvTest, ReadsQuotedCellsAndLineEnds) {
    const CsvText csv = readCsv("a,b\r\n\"x,1\",\"say \"\"hi\"\"\"\n\n\"two\nlines\",\n\"\"\nlast");
    ASSERT_EQ(csv.error, "");
    ASSERT_EQ(csv.lines.size(), 5u);
    EXPECT_EQ(csv.lines[1].cells, (std::vector<std::string>{"x,1", "say \"hi\""}));
    EXPECT_EQ(csv.lines[2].cells, (std::vector<std::string>{"two\nlines", ""}));
    EXPECT_EQ(csv.lines[2].lineNumber, 4);
    // Two quotes alone make a line with one empty cell, whereas a line with nothing on it is
    // dropped.
    EXPECT_EQ(csv.lines[3].cells, (std::vector<std::string>{""}));
    EXPECT_EQ(csv.lines[4].lineNumber, 7);
    EXPECT_EQ(readCsv("a\n\"open").error, "line 2: a quoted cell is not closed");
    EXPECT_EQ(readCsv("\"a\"b,c").error, "line 1: text after a quoted cell");
}

TEST(CsvTest, FieldsReadBackAsTheyWere) {
    for (std::string cell : {"", "plain", "a,b", "say \"hi\"", "two\nlines", " padded", "x\r\n"}) {
        // The second field shows that the first one ended where it should. It also puts a comma
        // after an empty first cell, which would otherwise leave a line without text.
        const CsvText csv = readCsv(csvField(cell) + "," + csvField("z") + "\n");
        ASSERT_EQ(csv.error, "") << cell;
        ASSERT_EQ(csv.lines.size(), 1u) << cell;
        EXPECT_EQ(csv.lines[0].cells, (std::vector<std::string>{cell, "z"}));
    }
    EXPECT_EQ(csvField("plain"), "plain");
}

TEST(SweepTableTest, ReadsEveryColumnWithPathsFromTheTablesFolder) {
    const SweepTable t = parseSweepTable(
        "seed,system,settings,method,steps,kappa,accuracy,perturb,random\n"
        "7,a.pla,s/c.cng,LEAPFROG,20,1e7,300,0.001,\n"
        ",/abs/b.pla,,,,,,,\n"
        ",,,,,,,,12\n",
        "/data/study");
    ASSERT_EQ(t.error, "");
    ASSERT_EQ(t.rows.size(), 3u);
    const SweepRow& r0 = t.rows[0];
    EXPECT_EQ(r0.error, "");
    EXPECT_EQ(r0.index, 0);
    EXPECT_EQ(r0.system, "a.pla");
    EXPECT_EQ(r0.choices.system, "/data/study/a.pla");
    EXPECT_EQ(r0.choices.settings, "/data/study/s/c.cng");
    EXPECT_EQ(r0.choices.method, IntegrationMethod::Leapfrog);
    EXPECT_EQ(r0.choices.steps, 20);
    EXPECT_EQ(r0.choices.kappa, 1e7);
    EXPECT_EQ(r0.choices.accuracy, 300);
    EXPECT_EQ(r0.choices.perturb, 0.001);
    EXPECT_EQ(r0.choices.seed, 7u);
    EXPECT_FALSE(r0.choices.random);
    const SweepRow& r1 = t.rows[1];
    EXPECT_EQ(r1.error, "");
    // An absolute path is not joined to the table's folder, and an empty settings cell stays empty
    // instead of turning into the folder itself.
    EXPECT_EQ(r1.choices.system, "/abs/b.pla");
    EXPECT_EQ(r1.choices.settings, "");
    // Empty cells leave their optionals unset, which keeps a value not given apart from a given 0.
    EXPECT_FALSE(r1.choices.method || r1.choices.steps || r1.choices.kappa || r1.choices.accuracy ||
                 r1.choices.perturb || r1.choices.seed);
    EXPECT_EQ(t.rows[2].error, "");
    EXPECT_EQ(t.rows[2].choices.random, 12);
    EXPECT_EQ(t.rows[2].index, 2);
}

TEST(SweepTableTest, ABadCellFailsItsRowAlone) {
    // Most rows spoil one cell of the eight. 1e400 is beyond a double, 18446744073709551616 is one
    // more than 64 bits hold, and the quoted 1,5 reaches the number reader as a single cell. The
    // last three fail as whole rows: no source of bodies, two sources, and too few cells.
    const struct {
        std::string row;
        std::string message;
    } cases[] = {
        {"a.pla,rk4,,,,,,", "line 2: method must be one of"},
        {"a.pla,,1.5,,,,,", "line 2: steps needs a whole number of 0 or more, not '1.5'"},
        {"a.pla,,+5,,,,,", "steps needs"},
        {"a.pla,,0x10,,,,,", "steps needs"},
        {"a.pla,,,1e7x,,,,", "line 2: kappa needs a number, not '1e7x'"},
        {"a.pla,,,1e400,,,,", "kappa needs"},
        {"a.pla,,,\"1,5\",,,,", "kappa needs"},
        {"a.pla,,,,0,,,", "accuracy needs a whole number of 1 or more, not '0'"},
        {"a.pla,,,,,-0.1,,", "perturb needs a number from 0 to 1"},
        {"a.pla,,,,,2,,", "perturb needs"},
        {"a.pla,,,,,,-1,", "seed needs a whole number from 0 to 18446744073709551615"},
        {"a.pla,,,,,,18446744073709551616,", "seed needs"},
        {",,,,,,,101", "random needs a number of bodies from 1 to 100, not '101'"},
        {",,,,,,,0", "random needs"},
        {",,,,,,,", "neither a system nor a number of random bodies"},
        {"a.pla,,,,,,,5", "a system and random bodies both"},
        {"a.pla,euler", "line 2 has 2 cells where the header has 8"},
    };
    for (const auto& c : cases) {
        // A good row follows the bad one, with the largest seed there is. It must come through
        // untouched, which shows that the error stays with its own row.
        const SweepTable t =
            parseSweepTable("system,method,steps,kappa,accuracy,perturb,seed,random\n" + c.row +
                                "\nfine.pla,ias15,5,,,,18446744073709551615,\n",
                            "/t");
        ASSERT_EQ(t.error, "") << c.row;
        ASSERT_EQ(t.rows.size(), 2u) << c.row;
        EXPECT_NE(t.rows[0].error.find(c.message), std::string::npos)
            << c.row << " gave: " << t.rows[0].error;
        EXPECT_EQ(t.rows[1].error, "") << c.row;
        EXPECT_EQ(t.rows[1].index, 1);
        EXPECT_EQ(t.rows[1].choices.seed, ~0ULL);
    }
}

TEST(SweepTableTest, AHeaderThatCannotBeUsedFailsTheTable) {
    // These faults leave no usable table, so the error belongs to the table and not to a row. An
    // open quote is among them even in a data row, since it swallows the line ends after it and
    // the next row can no longer be found.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "the table has no header"},
        {"\n\n", "the table has no header"},
        {"settings,steps\nx,1\n", "the header has no column 'system'"},
        {"system,mass\na,1\n", "unknown column 'mass' in the header"},
        {"system,steps,system\n", "column 'system' given twice in the header"},
        {"system\n\"a.pla\n", "line 2: a quoted cell is not closed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseSweepTable(c.text, "/t").error, c.message) << c.text;
    }
    // A header without rows is no error: it gives an empty list.
    const SweepTable onlyHeader = parseSweepTable("system\n", "/t");
    EXPECT_EQ(onlyHeader.error, "");
    EXPECT_TRUE(onlyHeader.rows.empty());
}

// A cell is read as its option reads its text: a blank is part of it, refused where the option
// would refuse it and kept in a path; a spreadsheet's byte-order mark is no part of the header.
TEST(SweepTableTest, CellsAreReadAsStrictlyAsTheirOptions) {
    // Upper case is accepted in a method name, so IAS15 followed by a blank is refused for the
    // blank alone.
    const struct {
        std::string row;
        std::string error;  // empty: the row is taken
    } cases[] = {
        {"a.pla,\"IAS15 \",5", "method must be one of euler, leapfrog, pefrl, ias15, not 'IAS15 '"},
        {"a.pla, ias15,5", "not ' ias15'"},
        {"a.pla,ias15, 5", "steps needs a whole number of 0 or more, not ' 5'"},
        {"a.pla,ias15,\"5 \"", "not '5 '"},
        {"a.pla,ias15,5", ""},
    };
    for (const auto& c : cases) {
        const SweepTable t = parseSweepTable("system,method,steps\n" + c.row + "\n", "/t");
        ASSERT_EQ(t.error, "") << c.row;
        ASSERT_EQ(t.rows.size(), 1u);
        if (c.error.empty()) {
            EXPECT_EQ(t.rows[0].error, "") << c.row;
        } else {
            EXPECT_NE(t.rows[0].error.find(c.error), std::string::npos)
                << c.row << " gave: " << t.rows[0].error;
        }
    }
    const SweepTable spaced = parseSweepTable("system\n\" my run .pla \"\n", "/t");
    ASSERT_EQ(spaced.rows.size(), 1u);
    EXPECT_EQ(spaced.rows[0].system, " my run .pla ");
    EXPECT_EQ(spaced.rows[0].choices.system, "/t/ my run .pla ");

    // A hex escape in a string literal runs on as long as hex digits follow. It ends here because
    // s is not one; a header starting with a letter from a to f would need the literal split after
    // the mark.
    const SweepTable marked = parseSweepTable("\xEF\xBB\xBFsystem,steps\r\na.pla,3\r\n", "/t");
    ASSERT_EQ(marked.error, "");
    ASSERT_EQ(marked.rows.size(), 1u);
    EXPECT_EQ(marked.rows[0].choices.steps, 3);
    EXPECT_EQ(parseSweepTable(" system\na.pla\n", "/t").error,
              "unknown column ' system' in the header");
}

TEST(SweepTableTest, StrictCountsAndSeeds) {
    EXPECT_EQ(parseCount("0"), 0);
    EXPECT_EQ(parseCount("12"), 12);
    // The optional itself is tested, not the number in it, so a valid 0 would count as true.
    // Blanks and signs are refused even where the rest is a proper number.
    for (const char* bad :
         {"", " 12 ", "12 ", "-1", "+1", "1e3", "0x1", "1 2", "99999999999999999999"}) {
        EXPECT_FALSE(parseCount(bad)) << bad;
    }
    // Seeds use the whole unsigned 64-bit range, so the largest is accepted and the next number is
    // refused instead of wrapping round to 0.
    EXPECT_EQ(parseSeed("18446744073709551615"), ~0ULL);
    EXPECT_FALSE(parseSeed("18446744073709551616"));
}

// A sample row whose cells depend on the index as little as possible, so two rows can be compared
// and changed one cell at a time. The comma in the names forces quoting, and 1.23456 seconds must
// be rounded when written.
SummaryRow row(long long index, RowStatus status, std::string message = "") {
    SummaryRow r;
    r.index = index;
    r.system = "sys/a,b.pla";
    r.file = "/data/sys/a,b.pla";
    r.method = "euler";
    r.steps = 100;
    r.bodies = 3;
    // Row 1 has no drift, to cover the missing value; row 2 gets 2.1. The explicit optional is
    // needed because std::nullopt and a plain double have no common type for the conditional.
    r.energyDrift = index == 1 ? std::nullopt : std::optional<double>(0.1 + index);
    r.seconds = 1.23456;
    r.status = status;
    r.message = std::move(message);
    return r;
}

TEST(SummaryTest, RowsInIndexOrderWithEveryCellQuoted) {
    SummaryRow random = row(1, RowStatus::Interrupted);
    random.system = "random 40";
    random.file.clear();
    random.random = 40;
    random.seed = 18446744073709551615ULL;
    SummaryRow typed = row(3, RowStatus::Held, "tick 9: held");
    typed.settings = "/data/my settings.cng";
    typed.method = "ias15";
    typed.every = 50;
    typed.kappa = 1e7;
    typed.accuracy = 300;
    typed.perturb = 0.001;
    // The rows go in as 2, 0, 1, 3, 4 and must come out sorted by index. A missing drift is
    // written as nan, while unset cells such as kappa stay empty.
    const std::string text =
        summaryText({row(2, RowStatus::Error, "a.pla: cannot open, \"gone\""),
                     row(0, RowStatus::Ok), random, typed, row(4, RowStatus::Missing)});
    EXPECT_EQ(text,
              "index,system,file,random,settings,method,steps,every,kappa,accuracy,perturb,seed,"
              "bodies,energy_drift,seconds,status,message\n"
              "0,\"sys/a,b.pla\",\"/data/sys/a,b.pla\",,,euler,100,1,,,0,0,3,0.1,1.235,ok,\n"
              "1,random 40,,40,,euler,100,1,,,0,18446744073709551615,3,nan,1.235,interrupted,\n"
              "2,\"sys/a,b.pla\",\"/data/sys/a,b.pla\",,,euler,100,1,,,0,0,3,2.1,1.235,error,"
              "\"a.pla: cannot open, \"\"gone\"\"\"\n"
              "3,\"sys/a,b.pla\",\"/data/sys/a,b.pla\",,/data/my settings.cng,ias15,100,50,"
              "1e+07,300,0.001,0,3,3.1,1.235,held,tick 9: held\n"
              "4,\"sys/a,b.pla\",\"/data/sys/a,b.pla\",,,euler,100,1,,,0,0,3,4.1,1.235,missing,\n");
    std::string error;
    const auto back = parseSummary(text, &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->size(), 5u);
    // The texts are compared, not the rows, because writing rounds: 1.23456 seconds come back as
    // 1.235. From then on, writing and reading change nothing more.
    EXPECT_EQ(summaryText(*back), text);
    EXPECT_EQ((*back)[2].message, "a.pla: cannot open, \"gone\"");
    EXPECT_FALSE((*back)[1].energyDrift);
    // The seconds differ after the round trip and the rows still match, so sameCells does not
    // weigh how long a run took. Settings, interval and the other typed cells do count, as the
    // check against a plain row 3 shows.
    EXPECT_TRUE(sameCells((*back)[1], random));
    EXPECT_TRUE(sameCells((*back)[3], typed));
    EXPECT_FALSE(sameCells((*back)[3], row(3, RowStatus::Held)));

    EXPECT_FALSE(parseSummary("index,system\n0,a\n", &error));
    std::string done = summaryLine(row(0, RowStatus::Ok));
    // The message is empty, so the last ,ok, in the line is the status cell. Four characters give
    // way to an unknown word and the rest of the row stays valid.
    done.replace(done.rfind(",ok,"), 4, ",done,");
    EXPECT_FALSE(parseSummary(std::string(kSummaryHeader) + "\n" + done + "\n", &error));
    EXPECT_EQ(error, "line 2: unknown status 'done'");
}

TEST(SummaryTest, StemsHaveFourDigitsOrMore) {
    // Short numbers are padded with zeros to four digits; longer ones are kept whole, never cut.
    EXPECT_EQ(rowStem(0), "0000");
    EXPECT_EQ(rowStem(42), "0042");
    EXPECT_EQ(rowStem(12345), "12345");
    EXPECT_EQ(rowSummaryName(7), "0007.summary.csv");
    EXPECT_EQ(rowOutputNames(3, true, true),
              (std::vector<std::string>{"0003.pla", "0003.stats.csv", "0003.trace.csv"}));
    EXPECT_EQ(rowOutputNames(3, false, false), (std::vector<std::string>{"0003.pla"}));
}

class SummaryFolderTest : public ::testing::Test {
  protected:
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders. Clearing the folder first removes what an earlier process with the same id may have
    // left.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("sidereon-ensemble-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a test reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    fs::path dir;
};

TEST_F(SummaryFolderTest, MergeJoinsTheRowFilesInRowOrder) {
    for (long long i : {10, 2, 0, 1}) {
        write(rowSummaryName(i), summaryText({row(i, RowStatus::Ok)}));
    }
    // These three must be passed over: one name has no row number, one has too few digits, and one
    // belongs to a row's output. The first two hold text that would make the merge fail if it were
    // read.
    write("summary.csv", "something else");
    write("7.summary.csv", "not a row file's name");
    write("0003.pla", "");
    const Merged merged = mergeRowSummaries(dir);
    ASSERT_EQ(merged.error, "");
    EXPECT_EQ(summaryText(merged.rows),
              summaryText({row(0, RowStatus::Ok), row(1, RowStatus::Ok), row(2, RowStatus::Ok),
                           row(10, RowStatus::Ok)}));
}

TEST_F(SummaryFolderTest, MergeNamesTheFileAtFault) {
    // A row file must hold exactly one row, and its index must be the one in the file's name. Row
    // 4 in the file for row 5 fails, and so does row 5 with another beside it.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"garbage\n", "not a summary"},
        {summaryText({row(4, RowStatus::Ok)}), "not the one row 5"},
        {summaryText({row(5, RowStatus::Ok), row(6, RowStatus::Ok)}), "not the one row 5"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, so the folder never holds more than the one fault.
        write(rowSummaryName(5), c.text);
        const Merged merged = mergeRowSummaries(dir);
        EXPECT_NE(merged.error.find((dir / "0005.summary.csv").string() + ": " + c.message),
                  std::string::npos)
            << merged.error;
    }
    EXPECT_NE(mergeRowSummaries(dir / "missing").error.find("cannot read the folder"),
              std::string::npos);
}

TEST_F(SummaryFolderTest, ResumeKeepsOnlyRowsOfTheSameCellsThatEndedWithEveryOutput) {
    // Row 4 is left out on purpose, although its output is written below, so its refusal can only
    // come from the absent entry.
    const std::vector<SummaryRow> earlier = {row(0, RowStatus::Ok), row(1, RowStatus::Ok),
                                             row(2, RowStatus::Interrupted),
                                             row(3, RowStatus::Error), row(5, RowStatus::Held)};
    for (int i = 0; i < 6; ++i) {
        write(rowStem(i) + ".pla", "x");
    }
    write("0000.stats.csv", "x");
    // A folder under the output's name exists but is no result, so row 1 is kept without
    // statistics and refused with them.
    fs::create_directory(dir / "0001.stats.csv");  // not a file
    // Asks with the plain sample row of that index, so the cells match the earlier entry and the
    // answer turns on its status and its files.
    auto kept = [&](int index, bool stats, bool trace) {
        return keptRow(dir, row(index, RowStatus::Ok), stats, trace, earlier).has_value();
    };
    EXPECT_TRUE(kept(0, false, false));
    EXPECT_TRUE(kept(0, true, false));
    EXPECT_FALSE(kept(0, true, true)) << "its trace is missing";
    EXPECT_TRUE(kept(1, false, false));
    EXPECT_FALSE(kept(1, true, false));
    EXPECT_FALSE(kept(2, false, false)) << "interrupted";
    EXPECT_FALSE(kept(3, false, false)) << "failed";
    EXPECT_FALSE(kept(4, false, false)) << "never ran";
    EXPECT_TRUE(kept(5, false, false)) << "held: the same cells hold at the same tick";
    // The outputs are there and the earlier row ended well, so the changed cell alone must cause
    // the refusal.
    SummaryRow changed = row(0, RowStatus::Ok);
    changed.seed = 777;
    EXPECT_FALSE(keptRow(dir, changed, false, false, earlier)) << "another seed";
    changed = row(0, RowStatus::Ok);
    changed.method = "leapfrog";
    EXPECT_FALSE(keptRow(dir, changed, false, false, earlier)) << "another method";
}

TEST(Sha256Test, KnownDigests) {
    // The lengths probe the 64-byte blocks. The padding takes at least 9 bytes, so 56 bytes of
    // text no longer fit in one block with it and need a second; 1000 bytes run through sixteen.
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(1000, 'a'),
         "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha256Hex(c.text), c.digest) << c.text.size();
    }
}

TEST(RunRecordTest, NamesVersionCommandFoldersTableAndEveryRow) {
    RunRecord record;
    record.version = "1.2";
    // The last two arguments need quoting for a shell. A single quote cannot stand inside single
    // quotes, so it's becomes a quoted part, an escaped quote and another quoted part.
    record.arguments = {"sidereon-run", "--sweep", "my table.csv", "it's"};
    record.workingFolder = "/home/me";
    record.table = "/home/me/my table.csv";
    record.tableChecksum = "abc";
    record.outDir = "/home/me/out";
    record.rows = {row(0, RowStatus::Ok), row(1, RowStatus::Ok)};
    record.rows[1].seed = 7;
    const std::string text = runRecordText(record);
    EXPECT_EQ(text,
              "version: 1.2\ncommand: sidereon-run --sweep 'my table.csv' 'it'\\''s'\n"
              "working_folder: /home/me\ntable: '/home/me/my table.csv'\ntable_sha256: abc\n"
              "out_dir: /home/me/out\nrows: 2\n" +
                  std::string(kCellsHeader) + "\n" + cellsLine(record.rows[0]) + "\n" +
                  cellsLine(record.rows[1]) + "\n");
    std::string error;
    // The rows are read back from the record's own text, so the writer and the reader must agree
    // on the format.
    const auto rows = recordedRows(text, &error);
    ASSERT_TRUE(rows) << error;
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_TRUE(sameCells((*rows)[1], record.rows[1]));
    EXPECT_FALSE(sameCells((*rows)[0], record.rows[1]));

    // The checksum is still set, yet without a table neither line may appear. The search text is
    // the start of both table and table_sha256.
    record.table.clear();
    record.rows.clear();
    EXPECT_EQ(runRecordText(record).find("\ntable"), std::string::npos);
    // A record with no rows reads back as an empty list, which differs from the failure given when
    // the list of rows is absent.
    EXPECT_TRUE(recordedRows(runRecordText(record), &error)->empty());
    EXPECT_FALSE(recordedRows("version: 1.2\ncommand: sidereon-run a.pla\n", &error));
    EXPECT_FALSE(recordedRows(text.substr(0, text.size() - 10), &error)) << "a row cut short";
    // Without the quotes an empty argument would vanish from the command when it is pasted into a
    // shell.
    EXPECT_EQ(shellQuoted(""), "''");
}

TEST(RunRecordTest, IndexFromTheEnvironment) {
    const struct {
        const char* value;  // nullptr: unset
        std::optional<long long> index;
    } cases[] = {{"0", 0},           {"15", 15},           {nullptr, std::nullopt},
                 {"", std::nullopt}, {"-1", std::nullopt}, {"3a", std::nullopt}};
    for (const auto& c : cases) {
        // The variable is set or removed anew for each case, so no value carries over from the one
        // before.
        if (c.value) {
            ::setenv("SIDEREON_TEST_INDEX", c.value, 1);
        } else {
            ::unsetenv("SIDEREON_TEST_INDEX");
        }
        std::string error;
        EXPECT_EQ(indexFromEnvironment("SIDEREON_TEST_INDEX", &error), c.index)
            << (c.value ? c.value : "unset");
        // Exactly one of the two must come back: an index with no error, or an error with no
        // index. An unset variable counts as an error too.
        EXPECT_EQ(error.empty(), c.index.has_value()) << error;
    }
    ::unsetenv("SIDEREON_TEST_INDEX");
}

TEST(RunRecordTest, DefaultJobsFollowTheAffinityMask) {
    cpu_set_t saved;
    // Process id 0 stands for the calling thread. The mask is saved because the test narrows it
    // further down.
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(defaultJobs(), CPU_COUNT(&saved));
    int first = 0;
    // The CPU is taken from the mask already allowed, since CPU 0 may not be in it and asking for
    // a forbidden one can fail. The loop ends because a running thread has at least one CPU.
    while (!CPU_ISSET(first, &saved)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(defaultJobs(), 1);
    // Puts the mask back, or later tests in the same process would stay on one CPU. The check
    // before it is an EXPECT, so this line is reached even when that check fails.
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

}  // namespace
}  // namespace sidereon::ensemble
