#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace sidereon {

double roundHalfEven(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    double floorValue = std::floor(value);
    double diff = value - floorValue;  // exact for doubles
    if (diff < 0.5) {
        return floorValue;
    }
    if (diff > 0.5) {
        return floorValue + 1.0;
    }
    // A tie: take the even neighbour.
    return std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
}

std::optional<std::int32_t> roundToInt32(double value) {
    if (std::isnan(value)) {
        return std::nullopt;
    }
    double r = roundHalfEven(value);
    constexpr double lo = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    if (r < lo) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (r > hi) {
        return std::numeric_limits<std::int32_t>::max();
    }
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
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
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
