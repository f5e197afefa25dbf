// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's pinned states after a thousand ticks (tests/core/simulation_test.cc and
// tests/core/integrators_test.cc), computed by the WebAssembly build of the model: the page's
// runs give the bits the desktop's suite holds. Exits with 1 on any difference.
#include <cstdint>
#include <cstdio>

#include "commands/model.h"
#include "commands/run_control.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"

namespace {

using namespace sidereon;

struct PinnedCase {
    IntegrationMethod method;
    double spread;
    int bodies;
    std::uint64_t hash;
};

constexpr PinnedCase kPinned[] = {
    {IntegrationMethod::Euler, 1500, 12, 5558949522226166668ull},
    {IntegrationMethod::Leapfrog, 1500, 3, 5030360602499586839ull},
    {IntegrationMethod::Leapfrog, 6000, 29, 5704720152765517872ull},
    {IntegrationMethod::Pefrl, 1500, 3, 13519766876459621215ull},
    {IntegrationMethod::Pefrl, 6000, 29, 7843073773958015388ull},
};

}  // namespace

int main() {
    int failures = 0;
    for (const PinnedCase& c : kPinned) {
        Model m;
        testing::FakeDialogs dialogs;
        m.dialogs = &dialogs;
        m.method = c.method;
        testing::useDefaultSettings(m);
        testing::addRandomSystem(m, 40, 99, c.spread);
        for (int t = 0; t < 1000; ++t) {
            AdvanceOneStep(m);
        }
        std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the saved system
        for (std::uint8_t byte : encodeSystem(m)) {
            hash = (hash ^ byte) * 1099511628211ull;
        }
        const bool same = hash == c.hash && m.bodies.BodyCount == c.bodies;
        std::printf("%s %s spread %g: %d bodies, %llu%s\n", same ? "ok" : "DIFFERS",
                    methodName(c.method), c.spread, m.bodies.BodyCount,
                    static_cast<unsigned long long>(hash), same ? "" : " (pinned otherwise)");
        failures += same ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
