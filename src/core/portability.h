// SPDX-License-Identifier: GPL-3.0-or-later
// What the standard library of every toolchain the program builds with does not have yet
// (emscripten's of Debian 12 lacks std::bit_cast and floating-point to_chars/from_chars):
// the standard's own where it has it, else a replacement that gives the same bits and text.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace sidereon {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
#define SIDEREON_FLOAT_CHARCONV 1
#endif

// std::to_chars(first, last, value, chars_format::general, 17): "%.17g", which the standard
// defines it by.
inline std::to_chars_result toCharsGeneral17(char* first, char* last, double value) {
#if defined(SIDEREON_FLOAT_CHARCONV)
    return std::to_chars(first, last, value, std::chars_format::general, 17);
#else
    {
        char text[40];
        const int n = std::snprintf(text, sizeof text, "%.17g", value);
        if (n < 0 || n > last - first) {
            return {last, std::errc::value_too_large};
        }
        std::memcpy(first, text, static_cast<std::size_t>(n));
        return {first + n, std::errc()};
    }
#endif
}

// std::from_chars(first, last, value, chars_format::general) over text already checked to be
// a plain decimal number with '.' (the caller's grammar): strtod in the C locale, correctly
// rounded as from_chars is.
inline std::from_chars_result fromCharsGeneral(const char* first, const char* last, double& value) {
#if defined(SIDEREON_FLOAT_CHARCONV)
    return std::from_chars(first, last, value, std::chars_format::general);
#else
    {
        const std::string text(first, last);
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) {
            return {first, std::errc::invalid_argument};
        }
        value = v;
        return {first + (end - text.c_str()), std::errc()};
    }
#endif
}

}  // namespace sidereon
