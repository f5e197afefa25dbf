// SPDX-License-Identifier: GPL-3.0-or-later
// The table of integration methods: one row per method, its tick in a file of its own.
#include <cctype>

#include "core/integrators/method.h"
#include "core/integrators/stages.h"

namespace sidereon {

namespace {

// The captions are marked as the windows mark their texts, so that the translation tools
// (which read ui/ and this file) find them here; core has no Qt, so the mark is this file's
// own.
#define QT_TRANSLATE_NOOP(context, text) text

constexpr MethodInfo kMethods[] = {
    {IntegrationMethod::Euler, "euler",
     QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Eulerova metoda (1. řád)"), 1, false,
     &integrators::eulerTick},
    {IntegrationMethod::Leapfrog, "leapfrog",
     QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Leapfrog (2. řád)"), 2, true,
     &integrators::leapfrogTick},
    {IntegrationMethod::Pefrl, "pefrl", QT_TRANSLATE_NOOP("sidereon::ModelTexts", "PEFRL (4. řád)"),
     4, false, &integrators::pefrlTick},
    {IntegrationMethod::Ias15, "ias15",
     QT_TRANSLATE_NOOP("sidereon::ModelTexts", "IAS15 (15. řád, adaptivní krok)"), 15, true,
     &integrators::ias15Tick},
};

#undef QT_TRANSLATE_NOOP

constexpr bool rowsFollowTheEnum() {
    for (std::size_t i = 0; i < std::size(kMethods); ++i) {
        if (static_cast<std::size_t>(kMethods[i].method) != i) {
            return false;
        }
    }
    return std::size(kMethods) == kMethodCount;
}
static_assert(rowsFollowTheEnum(), "one row per method, in the enum's order");

constexpr std::array<IntegrationMethod, kMethodCount> everyMethod() {
    std::array<IntegrationMethod, kMethodCount> all{};
    for (std::size_t i = 0; i < kMethodCount; ++i) {
        all[i] = kMethods[i].method;
    }
    return all;
}

}  // namespace

constexpr std::array<IntegrationMethod, kMethodCount> kAllMethods = everyMethod();

const MethodInfo& methodInfo(IntegrationMethod method) {
    const auto i = static_cast<std::size_t>(method);
    return i < std::size(kMethods) ? kMethods[i] : kMethods[0];
}

const char* methodName(IntegrationMethod method) {
    return methodInfo(method).name;
}

std::string_view methodCaption(IntegrationMethod method) {
    return methodInfo(method).caption;
}

int methodOrder(IntegrationMethod method) {
    return methodInfo(method).order;
}

std::optional<IntegrationMethod> methodFromName(std::string_view name) {
    for (const MethodInfo& e : kMethods) {
        std::string_view known = e.name;
        if (known.size() != name.size()) {
            continue;
        }
        bool equal = true;
        for (std::size_t i = 0; i < known.size() && equal; ++i) {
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
    for (const MethodInfo& e : kMethods) {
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
    const MethodInfo& info = methodInfo(method);
    if (!info.carriesState) {
        state.valid = false;  // nothing carries over, and another method must start afresh
    }
    return info.tick(table, step, state, settings);
}

}  // namespace sidereon
