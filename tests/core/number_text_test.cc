// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/number_text.h"
#include "support/systems.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sidereon {
namespace {

// Checks the turning of numbers into text and back, and the rounding to whole numbers, in three
// ways: against tables of expected results, by a round trip through text, and against a second way
// of computing the same answer. The two format tables run as parameterised tests, so each row
// passes or fails by itself, while the parsing and rounding tables are loops inside a single test.
// For rounding, the second way is a plain floor rule; for the 17-digit format it is std::to_chars.
// The tests share nothing but constants and helper functions without state, so they can run in any
// order.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct GeneralCase {
    double value;
    int precision;
    char separator;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// GeneralCase; without it a failing row would be shown as raw bytes. The stream keeps its default
// six digits, so 123456789012345 appears here as 1.23457e+14.
void PrintTo(const GeneralCase& c, std::ostream* os) {
    *os << c.value << "/p" << c.precision << "/'" << c.separator << "'";
}

class GeneralFormat : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralFormat, Writes) {
    const GeneralCase& c = GetParam();
    EXPECT_EQ(formatGeneral(c.value, c.precision, c.separator), c.expected)
        << "value " << c.value << " precision " << c.precision;
}

// The plain form holds while the whole part fits the precision: 123456789012345 has 15 digits and
// stays, 1e15 has 16 and becomes 1E15. At the small end 0.0001 is still plain and 0.00001 is not.
// The choice follows rounding, not the raw value: 99999.5 at precision 5 rounds to 100000, a sixth
// digit, and so reads 1E5. Exponents carry no plus sign or padding zeros, and negative zero loses
// its sign.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralFormat,
    ::testing::Values(GeneralCase{0.0, 15, '.', "0"}, GeneralCase{-0.0, 15, '.', "0"},
                      GeneralCase{1.0, 15, '.', "1"}, GeneralCase{-1.5, 15, '.', "-1.5"},
                      GeneralCase{-1.5, 15, ',', "-1,5"}, GeneralCase{0.1, 15, '.', "0.1"},
                      GeneralCase{1.0 / 3.0, 15, '.', "0.333333333333333"},
                      GeneralCase{2.0 / 3.0, 15, ',', "0,666666666666667"},
                      GeneralCase{1.0 / 300.0, 15, '.', "0.00333333333333333"},
                      GeneralCase{10000000.0, 15, '.', "10000000"},
                      GeneralCase{123456789012345.0, 15, '.', "123456789012345"},
                      GeneralCase{1e15, 15, '.', "1E15"},
                      GeneralCase{1234567890123456.0, 15, '.', "1.23456789012346E15"},
                      GeneralCase{0.0001, 15, '.', "0.0001"}, GeneralCase{0.00001, 15, '.', "1E-5"},
                      GeneralCase{0.000012345, 15, ',', "1,2345E-5"},
                      GeneralCase{-1e20, 15, '.', "-1E20"},
                      GeneralCase{1.5e300, 15, '.', "1.5E300"},
                      GeneralCase{5e-324, 15, '.', "4.94065645841247E-324"},
                      // Precision 5, as the momentum panel uses above 100000.
                      GeneralCase{100000.0, 5, '.', "1E5"},
                      GeneralCase{123456.0, 5, ',', "1,2346E5"},
                      GeneralCase{99999.0, 5, '.', "99999"}, GeneralCase{99999.5, 5, '.', "1E5"},
                      // Non-finite values.
                      GeneralCase{kNan, 15, '.', "NAN"}, GeneralCase{kInf, 15, '.', "INF"},
                      GeneralCase{-kInf, 5, '.', "-INF"}));

// Two limits act together: `precision` caps the significant digits, `decimals` sets how many
// places are written. With 5 and 2, 1234.567 is first cut to 1234.6 and then padded to 1234.60, so
// the last zero is filler and not a measured digit.
struct FixedCase {
    double value;
    int precision;
    int decimals;
    char separator;
    const char* expected;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << c.value << "/" << c.precision << "." << c.decimals << "/'" << c.separator << "'";
}

class FixedFormat : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedFormat, Writes) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(formatFixed(c.value, c.precision, c.decimals, c.separator), c.expected)
        << "value " << c.value << " " << c.precision << "/" << c.decimals;
}

// A whole part longer than the precision switches to the exponent form, again judged after
// rounding: at 5/2, 99999.4 gives 99999.00 but 99999.5 gives 1E5. Ties that a double holds exactly
// go to the even digit, so 2.25 gives 2.2 while -7.75 gives -7.8.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedFormat,
    ::testing::Values(
        // 7/2: pointer coordinates.
        FixedCase{0.0, 7, 2, '.', "0.00"}, FixedCase{-123.4, 7, 2, ',', "-123,40"},
        FixedCase{0.125, 7, 2, '.', "0.12"},  // an exact tie goes to the even digit
        FixedCase{0.375, 7, 2, '.', "0.38"}, FixedCase{1234567.891, 7, 2, '.', "1234568.00"},
        FixedCase{12345678.0, 7, 2, '.', "1.234568E7"},
        FixedCase{-0.001, 7, 2, '.', "0.00"},  // rounds to zero: no minus sign
        // 5/2: total momentum.
        FixedCase{1234.567, 5, 2, ',', "1234,60"}, FixedCase{12345.6, 5, 2, '.', "12346.00"},
        FixedCase{99999.4, 5, 2, '.', "99999.00"}, FixedCase{99999.5, 5, 2, '.', "1E5"},
        FixedCase{100000.0, 5, 2, '.', "1E5"}, FixedCase{0.004, 5, 2, '.', "0.00"},
        FixedCase{3.14159, 5, 2, '.', "3.14"}, FixedCase{9999.96, 5, 2, '.', "10000.00"},
        // 5/1: acceleration labels.
        FixedCase{2.25, 5, 1, '.', "2.2"}, FixedCase{2.35, 5, 1, '.', "2.4"},
        FixedCase{-0.04, 5, 1, '.', "0.0"}, FixedCase{-7.75, 5, 1, ',', "-7,8"},
        FixedCase{999999.0, 5, 1, '.', "1E6"}, FixedCase{kNan, 5, 2, '.', "NAN"},
        FixedCase{-kInf, 7, 2, '.', "-INF"}));

TEST(RoundHalfEven, TiesGoToEven) {
    // 4503599627370497 is 2^52 + 1, where doubles are already whole numbers, so it must come back
    // unchanged. Rounding by adding a half and taking the floor would fail here: the sum is itself
    // a tie and lands on 4503599627370498.
    struct {
        double in, out;
    } cases[] = {{2.5, 2}, {3.5, 4},   {-2.5, -2},     {-3.5, -4},
                 {0.5, 0}, {1.5, 2},   {-0.5, -0},     {2.4, 2},
                 {2.6, 3}, {-2.6, -3}, {1e300, 1e300}, {4503599627370497.0, 4503599627370497.0}};
    for (auto c : cases) {
        // This comparison holds 0.0 and -0.0 equal, so the row for -0.5 does not settle the sign
        // of the zero. The bit comparison in KeepsTheFloorRuleBitForBit does.
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
    }
    // NaN is unequal even to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(roundHalfEven(kNan)));
}

TEST(RoundToInt32, ClampsAndRejectsNan) {
    const struct {
        double in;
        std::optional<std::int32_t> out;
    } cases[] = {{400.5, 400},
                 {401.5, 402},
                 {1e12, std::numeric_limits<std::int32_t>::max()},
                 {-1e12, std::numeric_limits<std::int32_t>::min()},
                 {kInf, std::numeric_limits<std::int32_t>::max()},
                 {kNan, std::nullopt}};
    for (auto c : cases) {
        EXPECT_EQ(roundToInt32(c.in), c.out) << c.in;
    }
}

// The rule the rounding must keep, written out by hand: floor, then up where the rest is
// more than a half, and to the even neighbour on a tie.
double floorRule(double v) {
    // Infinity minus its own floor is NaN, which fails both comparisons below and would drop into
    // the tie branch, so such values leave here unchanged.
    if (!std::isfinite(v)) {
        return v;
    }
    const double f = std::floor(v);
    // The subtraction can round. For -0.49999999999999994 the floor is -1 and the rest comes out
    // as exactly 0.5 instead of a hair more; the tie branch then picks the even neighbour 0, which
    // is the right answer all the same.
    const double rest = v - f;
    if (rest < 0.5) {
        return f;
    }
    if (rest > 0.5) {
        return f + 1.0;
    }
    // fmod keeps the sign of f, so an odd negative floor gives -1; testing against zero works for
    // both signs. For example, -2.5 has floor -3, which is odd, and becomes -2, while 2.5 has
    // floor 2 and stays there.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

std::optional<std::int32_t> floorRuleInt32(double v) {
    if (std::isnan(v)) {
        return std::nullopt;
    }
    // Rounding comes before the range checks, because a tie at the edge can cross it: 2147483647.5
    // rounds to 2147483648 and is clamped, while -2147483648.5 rounds to -2147483648 and just
    // fits. The checks must precede the cast, since converting an out-of-range double to an
    // integer is undefined.
    const double r = floorRule(v);
    if (r < -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (r > 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(r);
}

TEST(Rounding, KeepsTheFloorRuleBitForBit) {
    // Chosen where shortcuts go wrong. 0.49999999999999994 is the largest double below a half, and
    // adding 0.5 to it gives 1. 4503599627370495.5 is the largest double that still has a
    // fraction. The values around 2147483647 and -2147483648 lie on both sides of the clamping
    // limits.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.3,
                                  -0.3,
                                  0.5,
                                  -0.5,
                                  0.49999999999999994,
                                  -0.49999999999999994,
                                  1e-300,
                                  -1e-300,
                                  2147483647.5,
                                  2147483646.5,
                                  -2147483648.5,
                                  -2147483647.5,
                                  2147483647.0,
                                  -2147483648.0,
                                  2147483648.0,
                                  -2147483649.0,
                                  4503599627370495.5,
                                  -4503599627370495.5,
                                  4503599627370497.0,
                                  1e300,
                                  -1e300,
                                  kInf,
                                  -kInf,
                                  kNan};
    for (int k = -40; k <= 40; ++k) {  // every half around zero
        values.push_back(k + 0.5);
        // The closest doubles on either side of each tie must round to the nearer whole number,
        // whatever its parity.
        values.push_back(std::nextafter(k + 0.5, kInf));
        values.push_back(std::nextafter(k + 0.5, -kInf));
    }
    // A linear congruential generator with a fixed start; the unsigned product wraps modulo 2^64
    // by definition, so each run tests the same values.
    std::uint64_t state = 5;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits fit a double's significand exactly, so scaling by 2^-53 gives a value
        // from 0 up to but not including 1 without rounding.
        const double unit = static_cast<double>(state >> 11) * 0x1.0p-53;
        // Spans -3e9 to 3e9, wider than a 32-bit integer, so that some of the values must be
        // clamped.
        values.push_back((unit - 0.5) * 6e9);                    // across the 32-bit range
        values.push_back(std::floor((unit - 0.5) * 1e4) * 0.5);  // halves and wholes
        values.push_back((unit - 0.5) * 4.0);                    // about zero
    }
    for (double v : values) {
        const double own = roundHalfEven(v);
        const double rule = floorRule(v);
        // NaNs can differ in their payload bits, so they are only required to be NaN and are kept
        // out of the bit comparison.
        if (std::isnan(rule)) {
            EXPECT_TRUE(std::isnan(own)) << v;
        } else {
            // Comparing bits tells the two zeros apart: the rule keeps -0.0 as it is, but turns
            // -0.3 into +0.0, since its floor -1 plus 1 is a positive zero. ASSERT ends the test
            // at the first mismatch instead of reporting up to hundreds of thousands.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(own), std::bit_cast<std::uint64_t>(rule))
                << std::hexfloat << v;
        }
        ASSERT_EQ(roundToInt32(v), floorRuleInt32(v)) << std::hexfloat << v;
    }
}

struct RealCase {
    const char* text;
    char separator;
    std::optional<double> expected;
};

TEST(ParseReal, AcceptsCompleteNumbersOnly) {
    // Only the given separator counts as the decimal mark, and grouping is refused with either.
    // Blanks and tabs are allowed around the number but not within it. A number whose size a
    // double cannot hold is refused at both ends: 1e400 does not become infinity, nor 1e-400 zero.
    const RealCase cases[] = {{"1e3", '.', 1000.0},
                              {"1E3", ',', 1000.0},
                              {"1,5", ',', 1.5},
                              {"1,5", '.', std::nullopt},
                              {"1.5", ',', std::nullopt},
                              {"1.5", '.', 1.5},
                              {" 2.5 ", '.', 2.5},
                              {"\t-7\t", '.', -7.0},
                              {"+3", '.', 3.0},
                              {".5", '.', 0.5},
                              {"5.", '.', 5.0},
                              {"-0,25e-2", ',', -0.0025},
                              {"10000000", '.', 1e7},
                              {"", '.', std::nullopt},
                              {"   ", '.', std::nullopt},
                              {"abc", '.', std::nullopt},
                              {"1.5x", '.', std::nullopt},
                              {"-", '.', std::nullopt},
                              {".", '.', std::nullopt},
                              {"1e", '.', std::nullopt},
                              {"1e+", '.', std::nullopt},
                              {"inf", '.', std::nullopt},
                              {"nan", '.', std::nullopt},
                              {"1e400", '.', std::nullopt},
                              {"1e-400", '.', std::nullopt},
                              {"0x10", '.', std::nullopt},
                              {"1 000", '.', std::nullopt},
                              {"1.000,5", ',', std::nullopt},
                              {"1,000.5", '.', std::nullopt},
                              {"--1", '.', std::nullopt},
                              {"1.2.3", '.', std::nullopt}};
    for (const RealCase& c : cases) {
        EXPECT_EQ(parseReal(c.text, c.separator), c.expected)
            << "'" << c.text << "' with separator '" << c.separator << "'";
    }
}

TEST(ParseReal, RoundTripsTheGeneralFormat) {
    const double values[] = {1.0 / 3.0, 1e-7, 6.02214076e23, -42.125, 300.0};
    for (double v : values) {
        for (char sep : {'.', ','}) {
            // Seventeen significant digits are enough to identify any finite double, so the value
            // must return exactly. Fifteen would not do: 1/3 would be written as
            // 0.333333333333333, which is a different double.
            auto back = parseReal(formatGeneral(v, 17, sep), sep);
            // ASSERT rather than EXPECT, because the next line reads the optional, which is
            // undefined when it is empty.
            ASSERT_TRUE(back.has_value()) << v;
            EXPECT_EQ(*back, v);
        }
    }
}

TEST(ParseInt32, AcceptsDecimalIntegersInRange) {
    // Out-of-range text is refused, not clamped as roundToInt32 does with a value: 2147483647 is
    // accepted and 2147483648 is not. Forms that only a real number may take, such as 1.0 and 1e3,
    // are refused even though their values are whole.
    struct {
        const char* text;
        std::optional<std::int32_t> expected;
    } cases[] = {{"10", 10},
                 {" 42 ", 42},
                 {"-2147483648", std::numeric_limits<std::int32_t>::min()},
                 {"2147483647", std::numeric_limits<std::int32_t>::max()},
                 {"+7", 7},
                 {"2147483648", std::nullopt},
                 {"-2147483649", std::nullopt},
                 {"99999999999999999999", std::nullopt},
                 {"1.0", std::nullopt},
                 {"1e3", std::nullopt},
                 {"", std::nullopt},
                 {"+", std::nullopt},
                 {"12a", std::nullopt},
                 {"1 2", std::nullopt}};
    for (auto& c : cases) {
        EXPECT_EQ(parseInt32(c.text), c.expected) << "'" << c.text << "'";
    }
}

// The trace's numbers must be the library's "%.17g" byte for byte; the own digits cover the
// usual range and hand the rest to the library, so the cases reach both and the seams.
::testing::AssertionResult sameAsLibrary17(double v) {
    char own[kReal17Capacity];
    char library[64];
    const std::size_t n = formatReal17To(own, v);
    // to_chars writes no terminating zero, so the text's length comes from r.ptr. The longest
    // result has 24 characters (sign, 17 digits, point and an exponent such as e-308), well within
    // the 64 here.
    auto r = std::to_chars(library, library + sizeof library, v, std::chars_format::general, 17);
    const std::string_view expected(library, static_cast<std::size_t>(r.ptr - library));
    // Comparing text rather than values lets NaN, the infinities and the sign of zero go through
    // the same check as other numbers.
    if (std::string_view(own, n) != expected) {
        return ::testing::AssertionFailure()
               << std::hexfloat << v << ": " << std::string_view(own, n) << " against " << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST(Real17Format, WritesTheLibrarysSeventeenDigits) {
    // The general format turns to an exponent below 1e-4 and from 1e17 up at this precision, hence
    // the values close to both limits. The quarters near 1e15 have 16 digits before the point, so
    // the one decimal left is a tie: .25 becomes .2 and .75 becomes .8.
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            1.0 / 3.0,
                            2.0 / 3.0,
                            123.456,
                            -40000.0,
                            1e-4,
                            9.9999999999999991e-5,
                            1e-5,
                            1e-6,
                            1.0000000000000001e-6,
                            9.9999999999999995e-7,
                            1e16,
                            9999999999999998.0,
                            1e17,
                            99999999999999984.0,
                            1.2345678901234567e16,
                            4503599627370496.5,
                            1000000000000000.25,  // a tie at the 17th digit, to even
                            1000000000000000.75,
                            1000000000000001.25,
                            2251799813685247.75,
                            0.999999999999999999,
                            0.99999999999999989,
                            9.9999999999999982,
                            99.999999999999986,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::epsilon(),
                            kInf,
                            -kInf,
                            kNan};
    for (double v : cases) {
        EXPECT_TRUE(sameAsLibrary17(v));
        // The neighbours put both sides of each seam to the test. At the ends this is still well
        // defined: the step up from the largest double is infinity, and a step from NaN is NaN.
        EXPECT_TRUE(sameAsLibrary17(std::nextafter(v, kInf)));
        EXPECT_TRUE(sameAsLibrary17(std::nextafter(v, -kInf)));
    }
    // Every power of ten in range and its neighbours: where the first digit's place changes.
    for (int e = -310; e <= 308; ++e) {
        // pow need not return the double nearest to the power of ten, which is a further reason to
        // test its neighbours. Exponents below -307 lead into the subnormal numbers.
        const double p = std::pow(10.0, e);
        EXPECT_TRUE(sameAsLibrary17(p));
        EXPECT_TRUE(sameAsLibrary17(std::nextafter(p, 0.0)));
        EXPECT_TRUE(sameAsLibrary17(std::nextafter(p, kInf)));
    }
    // Values with exactly 18 significant digits ending in 5: ties between two 17-digit texts.
    for (int q = 1; q < 4; q += 2) {
        // Quarters are exact only below 2^51, about 2.25e15, where doubles are at most 0.25 apart;
        // a higher limit would round them away and lose the ties. q takes 1 and 3 only, since two
        // quarters make .5, which needs no 18th digit.
        for (double base = 1e15; base < 2.2e15; base += 1.37e13) {
            EXPECT_TRUE(sameAsLibrary17(std::floor(base) + q * 0.25));
        }
    }
}

TEST(Real17Format, MatchesTheLibraryOnRandomValues) {
    testing::SplitMix rng{17};
    auto next = [&rng] { return rng.next(); };
    int failures = 0;
    // Stops after about ten failures, so that one broken rule does not flood the log. The count is
    // read once per round of three values, so it can end slightly above ten.
    for (int i = 0; i < 400000 && failures < 10; ++i) {
        // Every bit pattern, then values of the sizes a simulation holds.
        const double any = std::bit_cast<double>(next());
        // A 53-bit integer scaled by 2^-80 to 2^19: apart from zero, the sizes run from about
        // 8e-25 to 5e21, so both the plain and the exponent form occur.
        const double usual =
            std::ldexp(static_cast<double>(next() >> 11), static_cast<int>(next() % 100) - 80);
        for (double v : {any, usual, -usual}) {
            if (!sameAsLibrary17(v)) {
                ADD_FAILURE() << sameAsLibrary17(v).message();
                ++failures;
            }
        }
    }
}

}  // namespace
}  // namespace sidereon
