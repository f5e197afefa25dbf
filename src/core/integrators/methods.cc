// SPDX-License-Identifier: GPL-3.0-or-later
// The table of integration methods: one entry per method, its tick in a file of its own.
#include <cctype>

#include "core/integrators/method.h"
#include "core/integrators/stages.h"

namespace sidereon {

namespace {

// Keeps one constant row per integration method, with its name, order and tick function, and
// answers the name, order and parsing calls from those rows. A tick enters through AdvanceSystem,
// which finds the method's row and calls its function pointer with the caller's table and states.
// Nothing is kept here between calls.
struct MethodEntry {
    IntegrationMethod method;
    const char* name;
    int order;
    StepReport (*tick)(BodyTable&, StepState&, MethodState&, const Settings&);
};

constexpr MethodEntry kMethods[] = {
    {IntegrationMethod::Euler, "euler", 1, &integrators::eulerTick},
    {IntegrationMethod::Leapfrog, "leapfrog", 2, &integrators::leapfrogTick},
    {IntegrationMethod::Pefrl, "pefrl", 4, &integrators::pefrlTick},
    {IntegrationMethod::Ias15, "ias15", 15, &integrators::ias15Tick},
};

// Only the lengths are compared: a method added to one list and not the other stops the build.
static_assert(std::size(kMethods) == std::size(kAllMethods));

const MethodEntry& entryOf(IntegrationMethod method) {
    for (const MethodEntry& e : kMethods) {
        if (e.method == method) {
            return e;
        }
    }
    // A value with no row falls back to Euler's, so the reference returned is valid for any input.
    return kMethods[0];
}

}  // namespace

const char* methodName(IntegrationMethod method) {
    return entryOf(method).name;
}

int methodOrder(IntegrationMethod method) {
    return entryOf(method).order;
}

std::optional<IntegrationMethod> methodFromName(std::string_view name) {
    for (const MethodEntry& e : kMethods) {
        std::string_view known = e.name;
        if (known.size() != name.size()) {
            continue;
        }
        bool equal = true;
        for (std::size_t i = 0; i < known.size() && equal; ++i) {
            // Only the given letter is lowered, so the names in kMethods must stay lower case to
            // match.
            equal = std::tolower(static_cast<unsigned char>(name[i])) == known[i];
        }
        if (equal) {
            return e.method;
        }
    }
    return std::nullopt;
}

std::string methodNameList() {
    std::string list;
    for (const MethodEntry& e : kMethods) {
        if (!list.empty()) {
            list += ", ";
        }
        list += e.name;
    }
    return list;
}

double tickLength(const Settings& s) {
    // With TimeStep 0.5 and StepDetail 0.1, a tick covers 0.5 when StepThreshold is 0 and 0.05
    // otherwise.
    return s.TimeStep * (s.StepThreshold == 0.0 ? 1.0 : s.StepDetail);
}

StepReport AdvanceSystem(IntegrationMethod method, BodyTable& table, StepState& step,
                         MethodState& state, const Settings& settings) {
    return entryOf(method).tick(table, step, state, settings);
}

}  // namespace sidereon
