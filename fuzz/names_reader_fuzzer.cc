// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a names file: what the reader takes must be exactly what the writer would
// write for those names, and nothing it refuses may hand out a name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/body_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidereon;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const BodyNamesParse parsed = parseBodyNames(bytes);
    if (parsed.ok) {
        if (encodeBodyNames(parsed.names) != bytes) {
            std::abort();  // the format has one spelling for each set of names
        }
        for (const std::string& name : parsed.names) {
            if (!name.empty() && !isValidBodyName(name)) {
                std::abort();
            }
        }
    } else if (parsed.names != BodyNameList{} || parsed.line < 1) {
        std::abort();
    }
    return 0;
}
