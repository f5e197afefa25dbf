// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include "core/portability.h"

namespace sidereon {

// Both round in the floating-point rounding mode, to nearest with ties to even: the mode a
// program starts in, and this one never changes it.
double roundHalfEven(double value) {
    const double r = std::nearbyint(value);
    // A negative value that rounds to zero gives +0 (only -0 itself stays -0), as the rule
    // "floor, then up where the rest is more than a half" does.
    if (r == 0.0 && value != 0.0) {
        return 0.0;
    }
    return r;
}

std::optional<std::int32_t> roundToInt32(double value) {
    constexpr double lo = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    if (value != value) {
        return std::nullopt;  // NaN
    }
    // At or beyond either end the result is that end, however the value rounds.
    if (value <= lo) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value >= hi) {
        return std::numeric_limits<std::int32_t>::max();
    }
    // Within 2^31, a sum with 2^52 keeps no fraction: the addition rounds to the integer,
    // ties to even, and taking 2^52 away again is exact. No call into the maths library.
    constexpr double kNoFraction = 4503599627370496.0;  // 2^52
    const double r =
        value >= 0 ? (value + kNoFraction) - kNoFraction : (value - kNoFraction) + kNoFraction;
    return static_cast<std::int32_t>(r);
}

namespace {

// Appends into a bounded buffer; the buffers are sized so that nothing is ever cut off.
struct Writer {
    char* out;
    std::size_t capacity;
    std::size_t length = 0;

    void put(char c) {
        if (length + 1 < capacity) {
            out[length++] = c;
        }
    }
    void put(std::string_view s) {
        for (char c : s) {
            put(c);
        }
    }
    std::size_t finish() {
        if (capacity > 0) {
            out[std::min(length, capacity - 1)] = '\0';
        }
        return length;
    }
};

bool writeNonFinite(Writer& w, double value) {
    if (std::isnan(value)) {
        w.put(kNanText);
        return true;
    }
    if (std::isinf(value)) {
        w.put(value < 0 ? kNegInfText : kInfText);
        return true;
    }
    return false;
}

// Decimal digits of |value| rounded to `precision` significant digits (correctly rounded,
// ties to even on the exact binary value), and the decimal exponent of the first digit.
struct Decimal {
    char digits[24] = {};
    int count = 0;  // significant digits without trailing zeros (0 for zero)
    int exponent = 0;
};

Decimal toDecimal(double magnitude, int precision) {
    Decimal d;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, magnitude);
    // buf: D[.DDD]e[+-]XX
    const char* p = buf;
    for (; *p != 'e' && *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9' && d.count < static_cast<int>(sizeof d.digits)) {
            d.digits[d.count++] = *p;
        }
    }
    if (*p == 'e') {
        d.exponent = std::atoi(p + 1);
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0') {
        --d.count;
    }
    if (d.count == 0) {
        d.exponent = 0;
    }
    return d;
}

int clampPrecision(int precision) {
    return std::clamp(precision, 1, 17);
}

void writeGeneral(Writer& w, double value, int precision, char sep) {
    precision = clampPrecision(precision);
    Decimal d = toDecimal(std::fabs(value), precision);
    if (d.count == 0) {
        w.put('0');
        return;
    }
    if (value < 0) {
        w.put('-');
    }
    if (d.exponent >= -4 && d.exponent < precision) {
        if (d.exponent < 0) {
            w.put('0');
            w.put(sep);
            for (int i = 0; i < -d.exponent - 1; ++i) {
                w.put('0');
            }
            for (int i = 0; i < d.count; ++i) {
                w.put(d.digits[i]);
            }
            return;
        }
        for (int i = 0; i <= d.exponent; ++i) {
            w.put(i < d.count ? d.digits[i] : '0');
        }
        if (d.count > d.exponent + 1) {
            w.put(sep);
            for (int i = d.exponent + 1; i < d.count; ++i) {
                w.put(d.digits[i]);
            }
        }
        return;
    }
    w.put(d.digits[0]);
    if (d.count > 1) {
        w.put(sep);
        for (int i = 1; i < d.count; ++i) {
            w.put(d.digits[i]);
        }
    }
    w.put('E');
    char expBuf[8];
    std::snprintf(expBuf, sizeof expBuf, "%d", d.exponent);
    w.put(expBuf);
}

}  // namespace

std::size_t formatGeneralTo(char* out, std::size_t capacity, double value, int precision,
                            char decimalSeparator) {
    Writer w{out, capacity};
    if (!writeNonFinite(w, value)) {
        writeGeneral(w, value, precision, decimalSeparator);
    }
    return w.finish();
}

namespace {

__extension__ typedef unsigned __int128 Wide;  // GCC and Clang on 64-bit targets

constexpr std::uint64_t kTen16 = 10000000000000000ull;
constexpr std::uint64_t kTen17 = 100000000000000000ull;

constexpr std::array<Wide, 23> kPowersOfTen = [] {
    std::array<Wide, 23> p{};
    Wide v = 1;
    for (auto& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

// The 17 significant digits of |value| = m * 2^e (m < 2^53), correctly rounded with ties to
// even, and the decimal exponent of the first one; false where the exact products would
// not fit 128 bits (below about 1e-6 or from 1e17 on), which the library then formats.
bool seventeenDigits(std::uint64_t m, int e, std::uint64_t& digits, int& exponent) {
    // floor(log10(2^(e+52))), the exponent of the smallest double with this e; the value's
    // own exponent is this one or the next.
    int guess = ((e + 52) * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 16 - guess;  // the scale that puts the 17th digit at the units
        if (k < 0 || k > 22) {
            return false;
        }
        Wide scaled = static_cast<Wide>(m) * kPowersOfTen[k];
        Wide whole;
        bool above = false;  // more than half a unit beyond `whole`
        bool tie = false;
        if (e >= 0) {
            whole = scaled << e;  // e < 5 here, so nothing is lost
        } else {
            const int shift = -e;
            if (shift >= 128) {
                return false;
            }
            whole = scaled >> shift;
            const Wide rest = scaled - (whole << shift);
            const Wide half = static_cast<Wide>(1) << (shift - 1);
            above = rest > half;
            tie = rest == half;
        }
        if (whole >= kTen17) {
            ++guess;  // one digit too many: one scale less
            continue;
        }
        if (whole < kTen16) {
            --guess;
            continue;
        }
        std::uint64_t d = static_cast<std::uint64_t>(whole);
        if (above || (tie && (d & 1) != 0)) {
            ++d;
        }
        exponent = guess;
        if (d == kTen17) {  // rounded up to the next power of ten
            d = kTen16;
            ++exponent;
        }
        digits = d;
        return true;
    }
    return false;
}

constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

// Eight digits, leading zeros included; the four pairs do not wait on one another.
void writeEightDigits(char* out, std::uint32_t v) {
    const std::uint32_t high = v / 10000;
    const std::uint32_t low = v % 10000;
    std::memcpy(out, &kDigitPairs[2 * (high / 100)], 2);
    std::memcpy(out + 2, &kDigitPairs[2 * (high % 100)], 2);
    std::memcpy(out + 4, &kDigitPairs[2 * (low / 100)], 2);
    std::memcpy(out + 6, &kDigitPairs[2 * (low % 100)], 2);
}

// The 17 digits of 10^16 <= v < 10^17.
void writeSeventeenDigits(char* out, std::uint64_t v) {
    const std::uint64_t high = v / 100000000;  // nine digits
    out[0] = static_cast<char>('0' + high / 100000000);
    writeEightDigits(out + 1, static_cast<std::uint32_t>(high % 100000000));
    writeEightDigits(out + 9, static_cast<std::uint32_t>(v % 100000000));
}

}  // namespace

std::size_t formatReal17To(char* out, double value) {
    const std::uint64_t bits = bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t digits = 0;
    int exponent = 0;
    if (biased == 0 && fraction == 0) {
        char* p = out;
        if (negative) {
            *p++ = '-';
        }
        *p++ = '0';
        return static_cast<std::size_t>(p - out);
    }
    if (biased == 0 || biased == 0x7FF ||
        !seventeenDigits(fraction | (std::uint64_t{1} << 52), biased - 1075, digits, exponent)) {
        auto r = toCharsGeneral17(out, out + kReal17Capacity, value);
        return static_cast<std::size_t>(r.ptr - out);
    }
    char text[17];
    writeSeventeenDigits(text, digits);
    int count = 17;
    while (count > 1 && text[count - 1] == '0') {
        --count;
    }
    char* p = out;
    if (negative) {
        *p++ = '-';
    }
    if (exponent >= -4 && exponent < 17) {
        if (exponent < 0) {
            *p++ = '0';
            *p++ = '.';
            for (int i = 0; i < -exponent - 1; ++i) {
                *p++ = '0';
            }
            std::memcpy(p, text, static_cast<std::size_t>(count));
            p += count;
        } else {
            std::memcpy(p, text, static_cast<std::size_t>(exponent + 1));
            p += exponent + 1;
            if (count > exponent + 1) {
                *p++ = '.';
                const int rest = count - exponent - 1;
                std::memcpy(p, text + exponent + 1, static_cast<std::size_t>(rest));
                p += rest;
            }
        }
    } else {
        *p++ = text[0];
        if (count > 1) {
            *p++ = '.';
            std::memcpy(p, text + 1, static_cast<std::size_t>(count - 1));
            p += count - 1;
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) {
            *p++ = '0';
        }
        p = std::to_chars(p, out + kReal17Capacity, magnitude).ptr;
    }
    return static_cast<std::size_t>(p - out);
}

std::size_t formatFixedTo(char* out, std::size_t capacity, double value, int precision,
                          int decimals, char decimalSeparator) {
    Writer w{out, capacity};
    if (writeNonFinite(w, value)) {
        return w.finish();
    }
    precision = clampPrecision(precision);
    decimals = std::clamp(decimals, 0, 18);
    Decimal d = toDecimal(std::fabs(value), precision);
    if (d.count > 0 && d.exponent + 1 > precision) {
        writeGeneral(w, value, precision, decimalSeparator);
        return w.finish();
    }
    // Decimals that still carry significant digits; the rest are filled with zeros.
    int kept = decimals;
    if (d.count > 0) {
        kept = std::clamp(precision - 1 - d.exponent, 0, decimals);
    }
    char buf[kNumberTextCapacity * 2];
    std::snprintf(buf, sizeof buf, "%.*f", kept, std::fabs(value));
    bool isZero = true;
    for (const char* p = buf; *p; ++p) {
        if (*p >= '1' && *p <= '9') {
            isZero = false;
        }
    }
    if (value < 0 && !isZero) {
        w.put('-');
    }
    const char* p = buf;
    for (; *p && *p != '.'; ++p) {
        w.put(*p);
    }
    if (decimals > 0) {
        w.put(decimalSeparator);
        int written = 0;
        if (*p == '.') {
            for (++p; *p; ++p, ++written) {
                w.put(*p);
            }
        }
        for (; written < decimals; ++written) {
            w.put('0');
        }
    }
    return w.finish();
}

std::string formatGeneral(double value, int precision, char decimalSeparator) {
    char buf[kNumberTextCapacity];
    std::size_t n = formatGeneralTo(buf, sizeof buf, value, precision, decimalSeparator);
    return std::string(buf, n);
}

std::string formatFixed(double value, int precision, int decimals, char decimalSeparator) {
    char buf[kNumberTextCapacity];
    std::size_t n = formatFixedTo(buf, sizeof buf, value, precision, decimals, decimalSeparator);
    return std::string(buf, n);
}

namespace {

std::string_view trimBlanks(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<double> parseReal(std::string_view text, char decimalSeparator) {
    text = trimBlanks(text);
    // Validate the grammar first, building a '.'-separated copy for from_chars.
    std::string canonical;
    canonical.reserve(text.size());
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            canonical.push_back('-');
        }
        ++i;
    }
    int mantissaDigits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++mantissaDigits) {
        canonical.push_back(text[i]);
    }
    if (i < text.size() && text[i] == decimalSeparator) {
        canonical.push_back('.');
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++mantissaDigits) {
            canonical.push_back(text[i]);
        }
    }
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        canonical.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            canonical.push_back(text[i]);
            ++i;
        }
        int exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++exponentDigits) {
            canonical.push_back(text[i]);
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    double value = 0;
    const char* first = canonical.data();
    const char* last = first + canonical.size();
    auto [ptr, ec] = fromCharsGeneral(first, last, value);
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> parseInt32(std::string_view text) {
    text = trimBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t{1} << 32) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace sidereon
