// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/kernels/paths.h"

namespace sidereon {

inline void PrintTo(TickPath path, std::ostream* os) {
    *os << tickPathName(path);
}

}  // namespace sidereon

namespace sidereon::testing {

// Runs the step and the contact screen on one path while it lives, then goes back to the
// path that was in use.
class TickPathScope {
  public:
    explicit TickPathScope(TickPath path) : before_(activeTickPath()), taken_(useTickPath(path)) {}
    ~TickPathScope() { useTickPath(before_); }
    TickPathScope(const TickPathScope&) = delete;
    TickPathScope& operator=(const TickPathScope&) = delete;

    bool taken() const { return taken_; }

  private:
    TickPath before_;
    bool taken_;
};

// Every path of the step, for the cases that must hold on each.
inline auto eachTickPath() {
    return ::testing::ValuesIn(kAllTickPaths);
}

inline std::string tickPathTestName(TickPath path) {
    switch (path) {
        case TickPath::Plain:
            return "plain";
        case TickPath::Sse2:
            return "sse2";
        case TickPath::Avx2:
            return "avx2";
    }
    return "unknown";
}

// For a fixture's SetUp: takes `path` into `scope`, or skips the test, saying why, where this
// machine cannot run it (Google Test runs no test body after a skip in SetUp).
inline void takeTickPath(std::optional<TickPathScope>& scope, TickPath path) {
    if (!tickPathSupported(path)) {
        GTEST_SKIP() << "the " << tickPathName(path)
                     << " path is not supported by this processor or build";
    }
    scope.emplace(path);
    ASSERT_TRUE(scope->taken());
}

}  // namespace sidereon::testing
