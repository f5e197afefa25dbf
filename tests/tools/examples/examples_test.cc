// SPDX-License-Identifier: GPL-3.0-or-later
// The example systems installed with the program: each is what the generator writes, loads
// whole, and runs as the window would without a body leaving the range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands/model.h"
#include "commands/run_control.h"
#include "core/integrators/method.h"
#include "files/atomic_file.h"
#include "files/records.h"
#include "files/system_file.h"
#include "support/temp_folder.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = SIDEREON_EXAMPLES_DIR;

struct ExampleCase {
    const char* name;
    int bodies;      // in the file
    int afterEuler;  // after 1000 ticks of the standard method (a preset may merge)
};

constexpr ExampleCase kCases[] = {
    {"one-body", 1, 1},      {"two-orbiting", 2, 2},      {"lagrange", 3, 3},
    {"four-orbiting", 4, 4}, {"one-around-heavy", 2, 2},  {"two-around-heavy", 3, 3},
    {"figure-eight", 3, 3},  {"planet-with-moons", 4, 4}, {"close-binary", 2, 2},
};

void load(Model& model, const fs::path& file) {
    ApplySettingsRecord(model, defaultSettings(PlatformFamily::NT), nullptr);
    InputFile in(file.string());
    ASSERT_TRUE(in.isOpen()) << file;
    const LoadOutcome outcome = readSystemRecords(model, in.stream());
    ASSERT_EQ(outcome.error, LoadError::None) << file;
    resetStepState(model);
}

double farthest(const Model& model) {
    double r = 0;
    for (int slot = 1; slot <= kMaxBodies; ++slot) {
        const Body& b = model.bodies.at(slot);
        if (b.Active) {
            r = std::max(r, std::hypot(b.X, b.Y));
        }
    }
    return r;
}

class Example : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(Example, LoadsAndRunsAThousandTicksInRange) {
    const ExampleCase& c = GetParam();
    Model model;
    load(model, kExamples / (std::string(c.name) + ".pla"));
    ASSERT_EQ(model.bodies.BodyCount, c.bodies);
    for (int tick = 1; tick <= 1000; ++tick) {
        AdvanceOneStep(model);
        ASSERT_FALSE(model.step.outOfRange) << "tick " << tick;
        ASSERT_TRUE(std::isfinite(farthest(model))) << "tick " << tick;
    }
    EXPECT_EQ(model.bodies.BodyCount, c.afterEuler);
    EXPECT_LT(farthest(model), 2000.0);  // still on a screen or two, nothing flung away
}

TEST_P(Example, IsWhatTheGeneratorWrites) {
    const ExampleCase& c = GetParam();
    static testing::TempFolder fresh;
    static const int status = std::system(
        (std::string(SIDEREON_MAKE_EXAMPLES_PATH) + " '" + fresh.path().string() + "'").c_str());
    ASSERT_EQ(status, 0);
    const std::string name = std::string(c.name) + ".pla";
    const std::string bytes = testing::TempFolder::read(kExamples / name);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(c.bodies) * SystemRecord::kSize);
    EXPECT_EQ(bytes, testing::TempFolder::read(fresh / name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Files, Example, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    std::erase(name, '-');
    return name;
});

// The figure eight holds together under IAS15 for some six periods (about 1700 ticks each)
// and no two bodies meet.
TEST(FigureEight, StaysTogetherForSeveralPeriodsUnderIas15) {
    Model model;
    load(model, kExamples / "figure-eight.pla");
    model.method = IntegrationMethod::Ias15;
    resetStepState(model);
    double widest = 0;
    for (int tick = 1; tick <= 10000; ++tick) {
        AdvanceOneStep(model);
        ASSERT_FALSE(model.step.outOfRange) << "tick " << tick;
        widest = std::max(widest, farthest(model));
    }
    EXPECT_EQ(model.bodies.BodyCount, 3);
    EXPECT_LT(widest, 250.0);  // its lobes reach about 216 from the centre
}

}  // namespace
}  // namespace sidereon
