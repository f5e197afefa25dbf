// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/body_names.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "files/atomic_file.h"

namespace sidereon {

namespace {

// The length of the UTF-8 sequence at `s[i]` whose code point is allowed in a name, or 0.
std::size_t allowedSequence(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
        return c >= 0x20 && c != 0x7f ? 1 : 0;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    // Leads 0xc0 and 0xc1 could only start overlong forms, so leaving them out here spares the
    // two-byte case a later check.
    if (c >= 0xc2 && c <= 0xdf) {
        length = 2;
        cp = c & 0x1fu;
    } else if (c >= 0xe0 && c <= 0xef) {
        length = 3;
        cp = c & 0x0fu;
    } else if (c >= 0xf0 && c <= 0xf4) {
        length = 4;
        cp = c & 0x07u;
    } else {
        return 0;  // a continuation byte, an overlong lead, or beyond U+10FFFF
    }
    // Must precede the loop, which would otherwise read past the end of a name cut off inside a
    // sequence.
    if (i + length > s.size()) {
        return 0;
    }
    // Each continuation byte adds six bits: C4 8D starts with cp = 4 and ends as (4 << 6) | 0x0d =
    // 0x10d.
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char t = byte(i + k);
        if ((t & 0xc0u) != 0x80u) {
            return 0;
        }
        cp = (cp << 6) | (t & 0x3fu);
    }
    // The lead ranges still admit bad values: E0 80 80 decodes to 0, ED A0 80 to the surrogate
    // 0xd800 and F4 90 80 80 to 0x110000.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    const bool c1 = cp >= 0x80 && cp <= 0x9f;
    if (overlong || surrogate || c1 || cp > 0x10ffff) {
        return 0;
    }
    return length;
}

// A decimal 1..100 without sign or leading zero.
std::optional<int> parseIndex(std::string_view s) {
    // Three digits at most keep n below 1000, so the sum below cannot overflow.
    if (s.empty() || s.size() > 3 || s[0] == '0') {
        return std::nullopt;
    }
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > kMaxNamedBodies) {
        return std::nullopt;
    }
    return n;
}

}  // namespace

bool isValidBodyName(std::string_view name) {
    // The empty test comes first because front() and back() need at least one byte.
    if (name.empty() || name.size() > kMaxBodyNameBytes || name.front() == ' ' ||
        name.back() == ' ') {
        return false;
    }
    // Steps by whole sequences, so i is at the start of a character on each pass.
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = allowedSequence(name, i);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string encodeBodyNames(const BodyNameList& names) {
    std::string out(kNamesFileHeader);
    out += '\n';
    // Ascending order is what the parser demands; unnamed bodies just leave gaps in the numbers.
    for (int n = 1; n <= kMaxNamedBodies; ++n) {
        const std::string& name = names[static_cast<std::size_t>(n)];
        if (!name.empty()) {
            out += std::to_string(n);
            out += ' ';
            out += name;
            out += '\n';
        }
    }
    return out;
}

BodyNamesParse parseBodyNames(std::string_view bytes) {
    BodyNamesParse result;
    result.line = 1;
    if (bytes.size() > kMaxNamesFileBytes) {
        return result;
    }
    BodyNameList names;  // handed out only once the whole file is good
    std::size_t at = 0;
    int previous = 0;
    for (int line = 1; at < bytes.size(); ++line) {
        result.line = line;
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) {
            return result;  // the last line has no LF
        }
        const std::string_view text = bytes.substr(at, end - at);
        at = end + 1;
        if (line == 1) {
            if (text != kNamesFileHeader) {
                return result;
            }
            continue;
        }
        // Only the first space separates: "3 Alpha Beta" names body 3 "Alpha Beta", while a second
        // space right after the number becomes a leading space and is refused.
        const std::size_t space = text.find(' ');
        if (space == std::string_view::npos) {
            return result;
        }
        const std::optional<int> index = parseIndex(text.substr(0, space));
        const std::string_view name = text.substr(space + 1);
        // Starting from previous = 0, the strict comparison refuses duplicates as well as lines
        // out of order.
        if (!index || *index <= previous || !isValidBodyName(name)) {
            return result;
        }
        previous = *index;
        names[static_cast<std::size_t>(*index)] = std::string(name);
    }
    if (bytes.empty()) {
        return result;  // not even the header
    }
    result.ok = true;
    result.line = 0;
    result.names = std::move(names);
    return result;
}

std::string namesFileFor(const std::string& systemFile) {
    return systemFile + std::string(kNamesFileSuffix);
}

NamesFileOutcome readBodyNamesFile(const std::string& path) {
    NamesFileOutcome outcome;
    struct stat st {};
    // lstat looks at the link itself, so a dangling link goes on to be refused instead of counting
    // as missing.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        return outcome;  // no file, and no dangling link either
    }
    // Set ahead of the checks so that each early return below means refused; only a complete parse
    // changes it.
    outcome.result = NamesFileRead::Refused;
    InputFile in(path);
    if (!in.isOpen() || in.size() > kMaxNamesFileBytes) {
        return outcome;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.size()));
    // An empty file skips the read and is refused by the parser; one that has shrunk since it was
    // opened fails here.
    if (!bytes.empty() && !in.readAt(0, bytes.data(), bytes.size())) {
        return outcome;
    }
    BodyNamesParse parsed =
        parseBodyNames(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (parsed.ok) {
        outcome.result = NamesFileRead::Read;
        outcome.names = std::move(parsed.names);
    }
    return outcome;
}

// The names are written unchecked, and a single invalid one makes the next read refuse the whole
// file, so the caller must validate them first.
bool writeBodyNamesFile(const std::string& path, const BodyNameList& names) {
    const std::string bytes = encodeBodyNames(names);
    return writeFileAtomically(path, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               bytes.size());
}

}  // namespace sidereon
