#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace sidereon {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct GeneralCase {
    double value;
    int precision;
    char separator;
    const char* expected;
};

void PrintTo(const GeneralCase& c, std::ostream* os) {
    *os << c.value << "/p" << c.precision << "/'" << c.separator << "'";
}

class GeneralFormat : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralFormat, Writes) {
    const GeneralCase& c = GetParam();
    EXPECT_EQ(formatGeneral(c.value, c.precision, c.separator), c.expected)
        << "value " << c.value << " precision " << c.precision;
}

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
    struct {
        double in, out;
    } cases[] = {{2.5, 2}, {3.5, 4},   {-2.5, -2},     {-3.5, -4},
                 {0.5, 0}, {1.5, 2},   {-0.5, -0},     {2.4, 2},
                 {2.6, 3}, {-2.6, -3}, {1e300, 1e300}, {4503599627370497.0, 4503599627370497.0}};
    for (auto c : cases) {
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
    }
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

struct RealCase {
    const char* text;
    char separator;
    std::optional<double> expected;
};

TEST(ParseReal, AcceptsCompleteNumbersOnly) {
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
            auto back = parseReal(formatGeneral(v, 17, sep), sep);
            ASSERT_TRUE(back.has_value()) << v;
            EXPECT_EQ(*back, v);
        }
    }
}

TEST(ParseInt32, AcceptsDecimalIntegersInRange) {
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

}  // namespace
}  // namespace sidereon
