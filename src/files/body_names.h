// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sidereon {

// The bodies' names, kept beside a system file as `NAME.pla.names`: the system file has no
// room for them and stays byte for byte as it was. The format, UTF-8 text with LF line ends:
//
//     sidereon-names 1
//     <n> <name>
//     ...
//
// `n` is the body's place in the system file (1 for its first record), in decimal without
// sign or leading zero, at most 100, each line's greater than the one before; one space;
// then the name (`isValidBodyName`). Every line ends with LF, the last one too; nothing else
// (no empty line, no CR, no comment) is allowed, and a file over kMaxNamesFileBytes is refused
// unread. A body without a name has no line.
inline constexpr std::string_view kNamesFileHeader = "sidereon-names 1";
inline constexpr std::string_view kNamesFileSuffix = ".names";
inline constexpr std::size_t kMaxBodyNameBytes = 64;
inline constexpr std::size_t kMaxNamesFileBytes = 16384;
inline constexpr int kMaxNamedBodies = 100;

// Index 1..100: the n-th record's name, empty for none. Index 0 is unused.
using BodyNameList = std::array<std::string, kMaxNamedBodies + 1>;

// 1 to kMaxBodyNameBytes bytes of valid UTF-8 (no overlong form, no surrogate), no control
// character (C0, DEL, C1), no space at either end.
bool isValidBodyName(std::string_view name);

// The file's bytes for these names; every non-empty name must be valid.
std::string encodeBodyNames(const BodyNameList& names);

struct BodyNamesParse {
    bool ok = false;
    BodyNameList names;
    int line = 0;  // the first line at fault (1 for the header) when not ok
};
// Strict: any departure from the format refuses the whole file.
BodyNamesParse parseBodyNames(std::string_view bytes);

// The names file that belongs to a system file.
std::string namesFileFor(const std::string& systemFile);

enum class NamesFileRead {
    Missing,  // no such file: no names
    Read,
    Refused,  // not a regular file, unreadable, too long or not in the format
};
struct NamesFileOutcome {
    NamesFileRead result = NamesFileRead::Missing;
    BodyNameList names;
};
NamesFileOutcome readBodyNamesFile(const std::string& path);
// Replaces the file atomically (files/atomic_file); false on failure.
bool writeBodyNamesFile(const std::string& path, const BodyNameList& names);

}  // namespace sidereon
