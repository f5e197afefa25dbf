#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sidereon {

// Replaces the file at `path` with `bytes`: written to a temporary file in the same folder,
// flushed to disk, then renamed over the old one, so a failed or interrupted save leaves the
// previous file whole. Returns false (and leaves no temporary behind) on any failure.
bool writeFileAtomically(const std::string& path, const std::uint8_t* bytes, std::size_t size);

}  // namespace sidereon
