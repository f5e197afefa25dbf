// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sidereon {

// Rounds to the nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), in the
// floating-point rounding mode the program runs in (to nearest, ties to even; never changed).
double roundHalfEven(double value);

// Rounds half-even and converts to a 32-bit pixel value, clamping at the ends of the range.
// NaN gives nullopt: there is no sensible pixel for it.
std::optional<std::int32_t> roundToInt32(double value);

// Text for non-finite values in both formats.
inline constexpr std::string_view kNanText = "NAN";
inline constexpr std::string_view kInfText = "INF";
inline constexpr std::string_view kNegInfText = "-INF";

// The formatters write into caller storage so that the simulation tick can format without
// touching the heap. They return the number of characters written (always < capacity; the
// text is NUL-terminated). 48 characters hold every result of these formats.
inline constexpr std::size_t kNumberTextCapacity = 48;

// General format with `precision` significant digits (1..17): plain between 1e-4 and
// 10^precision, otherwise mantissa, "E", exponent.
std::size_t formatGeneralTo(char* out, std::size_t capacity, double value, int precision,
                            char decimalSeparator);

// Fixed format: at most `precision` significant digits and exactly `decimals` decimals;
// falls back to the general format when the integer part has more than `precision` digits.
std::size_t formatFixedTo(char* out, std::size_t capacity, double value, int precision,
                          int decimals, char decimalSeparator);

// printf's "%.17g" (the C locale's general format with 17 significant digits, "e+XX"
// exponents, "inf" and "nan"), which any reader brings back to the very same double: the
// runner's trace. Writes at most kReal17Capacity characters, without a terminating NUL.
inline constexpr std::size_t kReal17Capacity = 32;
std::size_t formatReal17To(char* out, double value);

std::string formatGeneral(double value, int precision = 15, char decimalSeparator = '.');
std::string formatFixed(double value, int precision, int decimals, char decimalSeparator = '.');

// Strict parsing: the whole text (blanks at either end ignored) must be one number of the
// kind asked for. Reals: optional sign, digits with at most one decimal separator (at least
// one digit), optional exponent. No thousands separators, no "inf"/"nan"; a value that
// overflows or underflows a double (1e400, 1e-400) is a failure.
std::optional<double> parseReal(std::string_view text, char decimalSeparator = '.');
// Decimal 32-bit signed integers: optional sign and digits only.
std::optional<std::int32_t> parseInt32(std::string_view text);

// A small fixed buffer for number texts held in plain data (status panels, overlay labels).
struct NumberText {
    char chars[kNumberTextCapacity] = {};
    std::size_t length = 0;

    std::string_view view() const { return {chars, length}; }
};

}  // namespace sidereon
