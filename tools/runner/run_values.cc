// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/run_values.h"

#include <algorithm>

#include "core/number_text.h"
#include "ensemble/random_system.h"
#include "ensemble/run_record.h"
#include "ensemble/sweep_table.h"

namespace sidereon::tools {

// Turns the text of one option into a checked number, or into a phrase that completes an error
// message. Each reader parses the text first and tests its range after, so text that does not
// parse and a number out of range get the same answer. Kappa alone has no range of its own here.
TakenValue<double> kappaValue(std::string_view text) {
    if (auto v = parseReal(text)) {
        return {v, ""};
    }
    return {std::nullopt, "needs a number"};
}

TakenValue<std::int32_t> accuracyValue(std::string_view text) {
    if (auto v = parseInt32(text); v && *v >= 1) {
        return {v, ""};
    }
    return {std::nullopt, "needs a whole number of 1 or more"};
}

TakenValue<double> perturbValue(std::string_view text) {
    // A NaN fails both comparisons, so it is refused along with numbers outside the range.
    if (auto v = parseReal(text); v && *v >= 0.0 && *v <= 1.0) {
        return {v, ""};
    }
    return {std::nullopt, "needs a number from 0 to 1"};
}

TakenValue<std::uint64_t> seedValue(std::string_view text) {
    if (auto v = ensemble::parseSeed(text)) {
        return {v, ""};
    }
    return {std::nullopt, "needs a whole number from 0 to 18446744073709551615"};
}

TakenValue<int> randomBodiesValue(std::string_view text) {
    if (auto v = parseInt32(text);
        v && *v >= ensemble::kMinRandomBodies && *v <= ensemble::kMaxRandomBodies) {
        return {static_cast<int>(*v), ""};
    }
    return {std::nullopt, "needs a number of bodies from " +
                              std::to_string(ensemble::kMinRandomBodies) + " to " +
                              std::to_string(ensemble::kMaxRandomBodies)};
}

int sweepJobs(std::optional<long long> asked) {
    // The smaller is taken as long long before the cast, so a count too large for int, say
    // 5000000000, becomes 4096 and cannot wrap.
    return static_cast<int>(std::min<long long>(asked.value_or(ensemble::defaultJobs()), 4096));
}

}  // namespace sidereon::tools
