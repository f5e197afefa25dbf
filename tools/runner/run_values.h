// SPDX-License-Identifier: GPL-3.0-or-later
// A run's values read from their texts as the runner's options take them, for the options
// and for the Python module, whose numbers pass through the same texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sidereon::tools {

// The value, or what the option needs ("needs a number").
template <typename T>
struct TakenValue {
    std::optional<T> value;
    std::string needs;
};

TakenValue<double> kappaValue(std::string_view text);
TakenValue<std::int32_t> accuracyValue(std::string_view text);  // 1 or more
TakenValue<double> perturbValue(std::string_view text);         // 0 to 1
TakenValue<std::uint64_t> seedValue(std::string_view text);
TakenValue<int> randomBodiesValue(std::string_view text);  // a random system's limits

// --jobs: the workers asked for, at most 4096; the processors allowed without a number.
int sweepJobs(std::optional<long long> asked);

}  // namespace sidereon::tools
