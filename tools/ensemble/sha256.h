// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256 (FIPS 180-4), for the table's checksum in run.txt: the same text `sha256sum`
// prints, so a user can check which table a run read.
#pragma once

#include <string>
#include <string_view>

namespace sidereon::ensemble {

// The digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace sidereon::ensemble
