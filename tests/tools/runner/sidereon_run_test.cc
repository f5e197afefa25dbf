// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/model.h"
#include "common/options.h"
#include "core/collisions.h"
#include "core/integrators/euler.h"
#include "core/integrators/method.h"
#include "core/status_texts.h"
#include "core/system_stats.h"
#include "files/records.h"
#include "files/settings_apply.h"
#include "files/system_file.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"
#include "tools/held_system.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;

struct Result {
    int exitCode;
    std::string out;
    std::string err;
};

class SidereonRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("sidereon-run-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // In `folder` when one is given, so that relative names are relative to it.
    Result run(const std::string& args, const std::string& folder = "") const {
        std::string errFile = path("stderr.txt");
        // A run that blocks ends as a failure (exit 124) instead of hanging the suite.
        std::string command = (folder.empty() ? "" : "cd '" + folder + "' && ") + "timeout 20 " +
                              std::string(SIDEREON_RUN_PATH) + " " + args + " 2>" + errFile;
        Result r{};
        FILE* pipe = ::popen(command.c_str(), "r");
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) {
            r.out.append(buf.data(), n);
        }
        int status = ::pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = slurp(errFile);
        return r;
    }

    static std::string slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    void writeSystem(const std::string& file, const Model& model) const {
        auto bytes = encodeSystem(model);
        write(file, std::string(bytes.begin(), bytes.end()));
    }

    fs::path dir;
};

// A system whose bodies stay apart for the whole run, in slots 1..n with no holes.
void spreadSystem(Model& m) {
    testing::useDefaultSettings(m);
    testing::addRandomSystem(m, 12, 77, 50000);
}

// Saving and reloading may only continue the very same run when the reload cannot tell the
// difference: the bodies must land in the slots they had (a hole would renumber them and
// change the order in which each body sums its attractions), and the restart's correction
// schedule (steps 1, N+1, ... after it) must line up with the uninterrupted one, so K is a
// multiple of the interval. M is at least 2 because the saved PrevVX and DVX are not loaded.
TEST_F(SidereonRunTest, SavedAndContinuedRunGivesTheSameBytesAsOneRun) {
    Model m;
    spreadSystem(m);
    writeSystem(path("start.pla"), m);
    const int K = 300;  // a multiple of the default interval 10
    const int M = 457;

    ASSERT_EQ(run("--steps " + std::to_string(K + M) + " --out " + path("full.pla") + " " +
                  path("start.pla"))
                  .exitCode,
              0);
    ASSERT_EQ(
        run("--steps " + std::to_string(K) + " --out " + path("half.pla") + " " + path("start.pla"))
            .exitCode,
        0);
    ASSERT_EQ(
        run("--steps " + std::to_string(M) + " --out " + path("rest.pla") + " " + path("half.pla"))
            .exitCode,
        0);
    std::string full = slurp(path("full.pla"));
    ASSERT_EQ(full.size(), 12 * SystemRecord::kSize);
    EXPECT_EQ(full, slurp(path("rest.pla")));

    // And the tool advances exactly as the library does.
    resetStepState(m);
    for (int i = 0; i < K + M; ++i) {
        AdvanceOneStep(m);
    }
    auto own = encodeSystem(m);
    EXPECT_EQ(full, std::string(own.begin(), own.end()));
}

// Without --steps a run takes the documented 1000 ticks, as the library's own 1000 do.
TEST_F(SidereonRunTest, WithoutStepsTheRunTakesAThousandTicks) {
    Model m;
    spreadSystem(m);
    writeSystem(path("s.pla"), m);
    Result r = run("--out " + path("end.pla") + " " + path("s.pla"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("steps=1000 bodies=12 ", 0), 0u) << r.out;
    resetStepState(m);
    for (int i = 0; i < 1000; ++i) {
        AdvanceOneStep(m);
    }
    auto own = encodeSystem(m);
    EXPECT_TRUE(slurp(path("end.pla")) == std::string(own.begin(), own.end()));
}

TEST_F(SidereonRunTest, PrintsTheSummaryAndTraces) {
    Model m;
    spreadSystem(m);
    writeSystem(path("s.pla"), m);
    auto settings = encode(defaultSettings(PlatformFamily::NT));
    write(path("config.cng"), std::string(settings.begin(), settings.end()));
    Result r = run("--settings " + path("config.cng") + " --steps 5 --every 2 --trace " +
                   path("t.csv") + " " + path("s.pla"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::regex_match(
        r.out, std::regex("steps=5 bodies=12 p=[0-9.]+ energy_drift=[-+0-9.e]+ "
                          "seconds=[0-9.]+ steps_per_second=[0-9]+ method=euler\n")))
        << r.out;

    std::istringstream csv(slurp(path("t.csv")));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "step,slot,x,y,vx,vy,mass,color");
    std::vector<std::string> rows;
    while (std::getline(csv, line)) {
        rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 2u * 12u);  // after steps 2 and 4
    EXPECT_EQ(rows.front().substr(0, 4), "2,1,");
    EXPECT_EQ(rows.back().substr(0, 5), "4,12,");
    // Seventeen digits bring the value back exactly.
    Model again;
    spreadSystem(again);
    resetStepState(again);
    for (int i = 0; i < 4; ++i) {
        AdvanceOneStep(again);
    }
    std::istringstream last(rows.back());
    std::string field;
    for (int i = 0; i < 3; ++i) {
        std::getline(last, field, ',');
    }
    EXPECT_EQ(std::stod(field), again.bodies[12].X);
}

// The trace is written on threads of their own through a ring of snapshots: every traced step
// must still come out once, in order, with each real as the library's "%.17g", while bodies
// merge away, when the ring wraps round (20000 snapshots go round a ring of 1024 many times; a
// pair steps quicker than its rows are formatted, so the run often waits for room), and for
// an empty table.
struct TraceCase {
    const char* name;
    int bodies;
    double spread;
    int steps;
    std::vector<int> everies;
    bool merges;
};

TEST_F(SidereonRunTest, TraceHoldsEveryTracedStepInSeventeenDigits) {
    const TraceCase cases[] = {{"merging", 40, 700, 700, {1, 7}, true},
                               {"pair_round_the_ring", 2, 1e6, 20000, {1, 3}, false},
                               {"empty_table", 0, 700, 3000, {1}, false}};
    for (const TraceCase& c : cases) {
        Model m;
        testing::useDefaultSettings(m);
        testing::addRandomSystem(m, c.bodies, 5, c.spread);
        writeSystem(path("s.pla"), m);
        HandleCollisions(m);  // as the load does
        resetStepState(m);
        for (int every : c.everies) {
            Model again = m;
            testing::FakeDialogs dialogs;
            again.dialogs = &dialogs;
            std::string expected = "step,slot,x,y,vx,vy,mass,color\n";
            for (int step = 1; step <= c.steps; ++step) {
                AdvanceOneStep(again);
                if (step % every != 0) {
                    continue;
                }
                for (int n = 1; n <= kMaxBodies; ++n) {
                    const Body& b = again.bodies[n];
                    if (!b.Active) {
                        continue;
                    }
                    auto whole = [&expected](long long v) {
                        char text[24];
                        auto r = std::to_chars(text, text + sizeof text, v);
                        expected.append(text, r.ptr);
                    };
                    whole(step);
                    expected.push_back(',');
                    whole(n);
                    for (double v : {b.X, b.Y, b.VX, b.VY, b.Mass}) {
                        char text[32];
                        auto r = std::to_chars(text, text + sizeof text, v,
                                               std::chars_format::general, 17);
                        expected.push_back(',');
                        expected.append(text, r.ptr);
                    }
                    expected.push_back(',');
                    whole(b.Shape.color.value);
                    expected.push_back('\n');
                }
            }
            if (c.merges) {
                ASSERT_LT(again.bodies.BodyCount, c.bodies) << "the run should merge bodies";
            } else {
                ASSERT_EQ(again.bodies.BodyCount, c.bodies) << c.name;
            }
            Result r =
                run("--steps " + std::to_string(c.steps) + " --every " + std::to_string(every) +
                    " --trace " + path("t.csv") + " " + path("s.pla"));
            ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
            const std::string trace = slurp(path("t.csv"));
            ASSERT_EQ(trace.size(), expected.size()) << c.name << ", every " << every;
            EXPECT_TRUE(trace == expected) << c.name << ", every " << every;
        }
    }
}

TEST_F(SidereonRunTest, RefusesBadUseAndBadFilesWithExitCode2) {
    Model m;
    spreadSystem(m);
    writeSystem(path("ok.pla"), m);
    std::string ok = slurp(path("ok.pla"));
    write(path("partial.pla"), ok.substr(0, 100));
    write(path("partial.cng"), std::string(100, '\0'));
    Model bad;
    AddBody(bad, kRed, 0, 0, 0, 0, 1);
    bad.bodies[1].Mass = -4;
    writeSystem(path("negative.pla"), bad);

    const struct {
        std::string args;
        std::string mentions;
    } cases[] = {
        {"", "no SYSTEM"},
        {"--steps", "--steps"},
        {"--steps -1 " + path("ok.pla"), "--steps"},
        {"--steps abc " + path("ok.pla"), "abc"},
        {"--every 0 " + path("ok.pla"), "--every"},
        {"--stats " + path("s.csv") + " --every -3 " + path("ok.pla"), "--every"},
        {"--stats " + path("s.csv") + " --every x2 " + path("ok.pla"), "x2"},
        {"--stats " + path("s.csv") + " --every 1.5 " + path("ok.pla"), "1.5"},
        {path("ok.pla") + " --stats", "--stats needs a value"},
        {"--stats " + path("no/such/dir/s.csv") + " " + path("ok.pla"), "s.csv"},
        {"--stats " + dir.string() + " " + path("ok.pla"), "cannot create the stats file"},
        {"--stats /dev/full --steps 3 " + path("ok.pla"), "/dev/full: cannot write the stats"},
        {"--frobnicate " + path("ok.pla"), "--frobnicate"},
        {"--method rk4 " + path("ok.pla"),
         "--method must be one of euler, leapfrog, pefrl, ias15, not 'rk4'"},
        {"--method '' " + path("ok.pla"), "--method must be one of"},
        {path("ok.pla") + " --method", "--method needs a value"},
        {"--method=leapfrog " + path("ok.pla"), "unknown option --method=leapfrog"},
        {path("missing.pla"), "missing.pla"},
        {path("partial.pla"), "partial.pla"},
        {path("negative.pla"), "negative.pla"},
        {"--settings " + path("nothing.cng") + " " + path("ok.pla"), "nothing.cng"},
        {"--settings " + path("partial.cng") + " " + path("ok.pla"), "partial.cng"},
        {"--out " + path("no/such/dir/out.pla") + " --steps 1 " + path("ok.pla"), "out.pla"},
        // Two outputs into one file, or an output over an input, would lose a file.
        {"--stats " + path("x.csv") + " --trace " + path("x.csv") + " " + path("ok.pla"),
         "--trace and --stats name the same file"},
        {"--stats " + path("x.csv") + " --out " + dir.string() + "/./x.csv " + path("ok.pla"),
         "--out and --stats name the same file"},
        {"--trace " + path("ok.pla") + " " + path("ok.pla"),
         "--trace names the same file as SYSTEM"},
        {"--stats " + path("link.pla") + " " + path("ok.pla"),
         "--stats names the same file as SYSTEM"},
        {"--trace " + path("ok.cng") + " --settings " + path("ok.cng") + " " + path("ok.pla"),
         "--trace names the same file as --settings"},
        // What is not a regular file is refused before anything waits on it.
        {"/dev/zero", "/dev/zero: not a regular file"},
        {"/dev/urandom", "/dev/urandom: not a regular file"},
        {path("pipe.pla"), "pipe.pla: not a regular file"},
        {dir.string(), "not a regular file"},
        {"--settings /dev/zero " + path("ok.pla"), "/dev/zero: not a regular file"},
        {"--settings " + path("pipe.pla") + " " + path("ok.pla"), "pipe.pla: not a regular file"},
    };
    ASSERT_EQ(::mkfifo(path("pipe.pla").c_str(), 0644), 0);
    ASSERT_EQ(::symlink(path("ok.pla").c_str(), path("link.pla").c_str()), 0);
    write(path("ok.cng"), "");
    for (const auto& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << " -> " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
    EXPECT_EQ(slurp(path("ok.pla")), ok) << "an input was overwritten";
}

TEST_F(SidereonRunTest, HelpPrintsTheUsageAndRunsNothing) {
    for (const std::string args : {"--help", "-h", "--steps 5 --help", "--help --frobnicate"}) {
        Result r = run(args + " --out " + path("never.pla") + " " + path("missing.pla"));
        EXPECT_EQ(r.exitCode, 0) << args << " -> " << r.err;
        EXPECT_NE(r.out.find("usage: sidereon-run"), std::string::npos) << args;
        for (const char* listed :
             {"--stats FILE", "--method NAME", "euler, leapfrog, pefrl, ias15"}) {
            EXPECT_NE(r.out.find(listed), std::string::npos) << args << " lacks " << listed;
        }
        EXPECT_TRUE(r.err.empty()) << args << " -> " << r.err;
        EXPECT_FALSE(std::filesystem::exists(path("never.pla"))) << args;
    }
}

// --version names the program, its version and its licence; --help and --version that cannot
// reach standard output (a full device) fail instead of reporting a success.
TEST_F(SidereonRunTest, VersionNamesTheLicenceAndAnUnwritableAnswerFails) {
    Result r = run("--version " + path("missing.pla"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("sidereon-run 1.1\nCopyright (C) 2026 The Sidereon developers\nLicence "
                          "GPL-3.0-or-later",
                          0),
              0u)
        << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
    for (const char* args : {"--version", "--help"}) {
        Result full = run(std::string(args) + " >/dev/full");
        EXPECT_EQ(full.exitCode, 2) << args;
        EXPECT_NE(full.err.find("cannot write the standard output"), std::string::npos)
            << args << " -> " << full.err;
    }
}

// Each method advances the system as the library's tick of that method does, the name in any
// case, and the summary names it last; no option is the program's own step, byte for byte.
TEST_F(SidereonRunTest, MethodChoosesTheTickAndEndsTheSummary) {
    Model m;
    spreadSystem(m);
    writeSystem(path("s.pla"), m);
    const int steps = 300;
    auto library = [&](IntegrationMethod method) {
        Model own;
        spreadSystem(own);
        HandleCollisions(own);  // as the load does
        own.method = method;
        resetStepState(own);
        for (int i = 0; i < steps; ++i) {
            AdvanceOneStep(own);
        }
        auto out = encodeSystem(own);
        return std::string(out.begin(), out.end());
    };
    auto runWith = [&](const std::string& option, const std::string& file) {
        Result r = run("--steps " + std::to_string(steps) + " " + option + " --out " + path(file) +
                       " " + path("s.pla"));
        EXPECT_EQ(r.exitCode, 0) << option << ": " << r.err;
        return r.out;
    };
    std::string summary = runWith("", "none.pla");
    EXPECT_TRUE(summary.ends_with(" method=euler\n")) << summary;
    const std::string byDefault = slurp(path("none.pla"));
    EXPECT_TRUE(byDefault == library(IntegrationMethod::Euler));

    const struct {
        const char* option;
        IntegrationMethod method;
    } cases[] = {
        {"euler", IntegrationMethod::Euler}, {"leapfrog", IntegrationMethod::Leapfrog},
        {"pefrl", IntegrationMethod::Pefrl}, {"PeFRL", IntegrationMethod::Pefrl},
        {"ias15", IntegrationMethod::Ias15}, {"IAS15", IntegrationMethod::Ias15},
    };
    for (const auto& c : cases) {
        summary = runWith("--method " + std::string(c.option), "out.pla");
        const std::string name = methodName(c.method);
        EXPECT_TRUE(std::regex_match(summary, std::regex("steps=300 bodies=12 p=[0-9.]+ "
                                                         "energy_drift=[-+0-9.e]+ seconds=[0-9.]+ "
                                                         "steps_per_second=[0-9]+ method=" +
                                                         name + "\n")))
            << c.option << ": " << summary;
        const std::string got = slurp(path("out.pla"));
        EXPECT_TRUE(got == library(c.method)) << c.option;
        EXPECT_EQ(got == byDefault, c.method == IntegrationMethod::Euler) << c.option;
    }
}

TEST_F(SidereonRunTest, FullTableMessageGoesToStandardErrorOnce) {
    std::string bytes;
    for (int i = 0; i < 130; ++i) {
        SystemRecord r;
        r.X = i * 100.0;
        r.Mass = 1;
        auto b = encode(r);
        bytes.append(b.begin(), b.end());
    }
    write(path("big.pla"), bytes);
    Result r = run("--steps 3 " + path("big.pla"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("bodies=100"), std::string::npos) << r.out;
    std::size_t first = r.err.find("Nelze dále přidávat planety");
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Nelze dále přidávat planety", first + 1), std::string::npos);
}

// A 2 GB system file loads its hundred bodies and is done at once.
TEST_F(SidereonRunTest, ATwoGigabyteSystemEndsAtOnce) {
    SystemRecord r;
    r.Mass = 1;
    auto b = encode(r);
    write(path("big.pla"), std::string(b.begin(), b.end()));
    std::filesystem::resize_file(path("big.pla"), std::uint64_t{2} << 30);
    auto started = std::chrono::steady_clock::now();
    Result result = run("--steps 1 " + path("big.pla"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(result.exitCode, 2);  // 2 GB is no whole number of records
    EXPECT_NE(result.err.find("Nelze dále přidávat planety"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("ends inside a record"), std::string::npos) << result.err;
}

// The runner takes the settings as the window's start-up does: Kappa passes through its
// 15-digit text in the tool-bar field, so a value with more digits is rounded to them.
TEST_F(SidereonRunTest, SettingsPassThroughTheFieldTextsAsAtStartUp) {
    Model m;
    spreadSystem(m);
    writeSystem(path("s.pla"), m);
    SettingsRecord settings = defaultSettings(PlatformFamily::NT);
    const double raw = std::nextafter(1e7, 2e7);  // shown as "10000000"
    settings.Kappa = raw;
    settings.Accuracy = 250;
    auto bytes = encode(settings);
    write(path("odd.cng"), std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(run("--settings " + path("odd.cng") + " --steps 200 --out " + path("out.pla") + " " +
                  path("s.pla"))
                  .exitCode,
              0);

    auto stepped = [&](double kappa) {
        Model own;
        spreadSystem(own);
        ApplySettingsRecord(own, settings, nullptr);
        own.settings.Kappa = kappa;
        resetStepState(own);
        for (int i = 0; i < 200; ++i) {
            SimulationStep(own);
            HandleCollisions(own);
        }
        auto out = encodeSystem(own);
        return std::string(out.begin(), out.end());
    };
    const std::string got = slurp(path("out.pla"));
    EXPECT_TRUE(got == stepped(1e7));
    EXPECT_FALSE(got == stepped(raw));  // the raw value would have given other bits
}

std::vector<std::vector<std::string>> csvRows(const std::string& text, std::string* header) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    *header = line;
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            fields.push_back(cell);
        }
        rows.push_back(fields);
    }
    return rows;
}

// The state before the first step, then every K steps, and the final step's whatever K.
TEST_F(SidereonRunTest, StatsRowsComeEveryKStepsAndAfterTheLast) {
    Model m;
    spreadSystem(m);
    writeSystem(path("s.pla"), m);
    const struct {
        std::string options;
        std::vector<long long> steps;
    } cases[] = {
        {"--steps 5 --every 2", {0, 2, 4, 5}},
        {"--steps 6 --every 3", {0, 3, 6}},
        {"--steps 3", {0, 1, 2, 3}},
        {"--steps 4 --every 10", {0, 4}},
        {"--steps 0", {0}},
    };
    for (const auto& c : cases) {
        Result r = run(c.options + " --stats " + path("st.csv") + " " + path("s.pla"));
        ASSERT_EQ(r.exitCode, 0) << c.options << ": " << r.err;
        std::string header;
        const auto rows = csvRows(slurp(path("st.csv")), &header);
        EXPECT_EQ(header, "step,kinetic,potential,total,px,py,cx,cy,cvx,cvy") << c.options;
        std::vector<long long> steps;
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), 10u) << c.options;
            steps.push_back(std::stoll(row[0]));
        }
        EXPECT_EQ(steps, c.steps) << c.options;
    }
}

// The last row against the final system file, summed here without the library: the
// energies, the momentum, the centre of mass and its velocity; and the summary's drift
// against the first and last rows.
TEST_F(SidereonRunTest, LastStatsRowMatchesTheFinalSystemFile) {
    Model m;
    testing::useDefaultSettings(m);
    testing::addRandomSystem(m, 15, 3, 2000);  // close enough to attract and merge
    writeSystem(path("s.pla"), m);
    Result r = run("--steps 700 --every 100 --stats " + path("st.csv") + " --out " +
                   path("end.pla") + " " + path("s.pla"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string header;
    const auto rows = csvRows(slurp(path("st.csv")), &header);
    ASSERT_EQ(rows.size(), 8u);
    const std::string end = slurp(path("end.pla"));
    ASSERT_EQ(end.size() % SystemRecord::kSize, 0u);

    std::vector<SystemRecord> bodies;
    for (std::size_t at = 0; at < end.size(); at += SystemRecord::kSize) {
        bodies.push_back(
            decodeSystemRecord(reinterpret_cast<const std::uint8_t*>(end.data()) + at));
    }
    ASSERT_GT(bodies.size(), 1u);
    ASSERT_LT(bodies.size(), 15u);  // merges did happen
    const double kappa = defaultSettings(PlatformFamily::NT).Kappa;
    double kinetic = 0, potential = 0, px = 0, py = 0, mass = 0, mx = 0, my = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const SystemRecord& a = bodies[i];
        kinetic += a.Mass * (a.VX * a.VX + a.VY * a.VY) / 2;
        px += a.Mass * a.VX;
        py += a.Mass * a.VY;
        mass += a.Mass;
        mx += a.Mass * a.X;
        my += a.Mass * a.Y;
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            const SystemRecord& b = bodies[j];
            potential -= kappa * a.Mass * b.Mass /
                         std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y));
        }
    }
    const std::vector<std::string>& last = rows.back();
    EXPECT_EQ(last[0], "700");
    const double expected[] = {kinetic,   potential, kinetic + potential, px,       py,
                               mx / mass, my / mass, px / mass,           py / mass};
    const double scale[] = {kinetic, std::fabs(potential), std::fabs(kinetic + potential),
                            // momentum and velocities: relative to what moves
                            std::sqrt(2 * kinetic * mass), std::sqrt(2 * kinetic * mass), 2000,
                            2000, std::sqrt(2 * kinetic / mass), std::sqrt(2 * kinetic / mass)};
    for (int k = 0; k < 9; ++k) {
        const double got = std::stod(last[static_cast<std::size_t>(k + 1)]);
        EXPECT_NEAR(got, expected[k], 1e-12 * scale[k]) << header << " column " << k + 1;
    }
    const double e0 = std::stod(rows.front()[3]);
    const double e1 = std::stod(last[3]);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(r.out, match, std::regex("energy_drift=([^ ]+) "))) << r.out;
    EXPECT_DOUBLE_EQ(std::stod(match[1].str()), (e1 - e0) / std::fabs(e0));
}

// The names of the temporaries a save leaves beside its target while it is not committed.
std::vector<std::string> temporariesIn(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".sdr")) {
            found.push_back(name);
        }
    }
    return found;
}

// Reads a FIFO from before its writer opens it until the writer closes it, as `cat` would,
// except that the reading end is open before the run starts, so the run always finds it.
class FifoReader {
  public:
    explicit FifoReader(const std::string& fifo)
        : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)), thread_([this] { readAll(); }) {}
    ~FifoReader() { join(); }
    bool opened() const { return fd_ >= 0; }
    const std::string& join() {
        if (thread_.joinable()) {
            thread_.join();
        }
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        return text_;
    }

  private:
    void readAll() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        char buf[65536];
        while (fd_ >= 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                continue;  // no writer yet: Linux reports no hang-up before the first one
            }
            if (p.revents & POLLIN) {
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n > 0) {
                    text_.append(buf, static_cast<std::size_t>(n));
                    continue;
                }
            }
            if (p.revents & POLLHUP) {
                return;  // the writer has closed it and everything is read
            }
        }
    }

    int fd_;
    std::string text_;
    std::thread thread_;
};

// A FIFO or a pipe that has a reader is a real use and streams what a regular file would
// hold; one that nobody reads is refused at once with exit 2, naming it, never waited on,
// and the run's other outputs stay as they were.
TEST_F(SidereonRunTest, AFifoWithAReaderStreamsAndOneWithoutIsRefusedAtOnce) {
    Model m;
    spreadSystem(m);
    writeSystem(path("s.pla"), m);
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    const struct {
        const char* option;
        const char* what;
        const char* other;  // a second output, over an older file
    } cases[] = {{"--trace", "trace file", "--stats"},
                 {"--stats", "stats file", "--trace"},
                 {"--out", "system file", "--trace"}};
    for (const auto& c : cases) {
        write(path("other.csv"), "older\n");
        const std::string other = std::string(" ") + c.other + " " + path("other.csv");
        auto started = std::chrono::steady_clock::now();
        Result refused = run("--steps 100000000 " + std::string(c.option) + " " + path("fifo") +
                             other + " " + path("s.pla"));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.option;
        EXPECT_EQ(refused.exitCode, 2) << c.option;
        EXPECT_NE(refused.err.find(path("fifo") + ": cannot write the " + c.what +
                                   ": nobody reads this FIFO"),
                  std::string::npos)
            << c.option << " -> " << refused.err;
        EXPECT_TRUE(refused.out.empty()) << c.option;
        EXPECT_EQ(slurp(path("other.csv")), "older\n") << c.option;
        EXPECT_TRUE(temporariesIn(dir).empty()) << c.option;

        // Well over a pipe's buffer, so the run has to wait for its reader on the way.
        const std::string args = "--steps 3000 --every 1 " + std::string(c.option) + " ";
        ASSERT_EQ(run(args + path("file.out") + " " + path("s.pla")).exitCode, 0) << c.option;
        FifoReader reader(path("fifo"));
        ASSERT_TRUE(reader.opened());
        Result streamed = run(args + path("fifo") + " " + path("s.pla"));
        const std::string& got = reader.join();
        EXPECT_EQ(streamed.exitCode, 0) << c.option << " -> " << streamed.err;
        const std::string expected = slurp(path("file.out"));
        const std::size_t pipeBuffer = 65536;
        EXPECT_GT(expected.size(), c.option == std::string("--out") ? 0 : pipeBuffer);
        EXPECT_TRUE(got == expected)
            << c.option << ": " << got.size() << " bytes of " << expected.size();
        EXPECT_TRUE(fs::is_fifo(path("fifo"))) << c.option;
    }

    // Standard output as a target: a pipe, with the summary after the rows.
    Result piped = run("--steps 4 --stats /dev/stdout " + path("s.pla"));
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    std::string header;
    const auto rows = csvRows(piped.out, &header);
    EXPECT_EQ(header, "step,kinetic,potential,total,px,py,cx,cy,cvx,cvy");
    ASSERT_EQ(rows.size(), 6u) << piped.out;
    EXPECT_EQ(rows[4][0], "4");
    EXPECT_EQ(rows[5][0].rfind("steps=4 bodies=12 ", 0), 0u) << piped.out;
}

// A target that does not take the bytes fails the run with exit 2, and no other output
// replaces its older file: a failed run changes nothing.
TEST_F(SidereonRunTest, AnUnwritableTargetFailsTheRunAndLeavesTheOtherFilesWhole) {
    Model m;
    spreadSystem(m);
    writeSystem(path("s.pla"), m);
    const char* options[] = {"--trace", "--stats", "--out"};
    for (const char* full : options) {
        std::string args = "--steps 50 ";
        for (const char* option : options) {
            const std::string own = path(std::string(option + 2) + ".old");
            write(own, "older\n");
            args += std::string(option) + " " + (option == full ? "/dev/full" : own) + " ";
        }
        Result r = run(args + path("s.pla"));
        EXPECT_EQ(r.exitCode, 2) << full;
        EXPECT_NE(r.err.find("/dev/full: cannot write the "), std::string::npos)
            << full << " -> " << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        for (const char* option : options) {
            if (option != full) {
                EXPECT_EQ(slurp(path(std::string(option + 2) + ".old")), "older\n")
                    << option << " beside " << full << " on /dev/full";
            }
        }
        EXPECT_TRUE(temporariesIn(dir).empty()) << full;
    }
}

// Two names for one file are compared by what they point to, so that no spelling lets one
// output silently replace another, or the final system replace the settings. Nothing is
// written when they are refused. Names of distinct files, a shared character device and the
// final system over SYSTEM itself still run.
TEST_F(SidereonRunTest, OneFileByAnySpellingIsRefusedAndDistinctFilesRun) {
    Model m;
    spreadSystem(m);
    writeSystem(path("s.pla"), m);
    const std::string system = slurp(path("s.pla"));
    auto settings = encode(defaultSettings(PlatformFamily::NT));
    const std::string settingsBytes(settings.begin(), settings.end());
    write(path("c.cng"), settingsBytes);
    write(path("existing.csv"), "older\n");
    fs::create_directories(dir / "sub" / "deeper");
    fs::create_symlink("existing.csv", dir / "link.csv");
    fs::create_symlink("new.csv", dir / "dangling.csv");
    fs::create_symlink("c.cng", dir / "link.cng");
    fs::create_symlink("sub/deeper", dir / "deeplink");

    const struct {
        std::string args;
        const char* message;       // empty: the run goes ahead
        const char* written = "";  // what a run that goes ahead makes
    } cases[] = {
        {"--trace new.csv --stats ./new.csv", "--trace and --stats name the same file"},
        {"--trace new.csv --stats " + path("new.csv"), "--trace and --stats name the same file"},
        {"--trace sub/../new.csv --stats new.csv", "--trace and --stats name the same file"},
        {"--out new.csv --trace ./sub/../new.csv", "--out and --trace name the same file"},
        {"--out " + dir.string() + "//sub/./../new.csv --stats new.csv",
         "--out and --stats name the same file"},
        {"--stats existing.csv --trace link.csv", "--trace and --stats name the same file"},
        {"--stats dangling.csv --trace new.csv", "--trace and --stats name the same file"},
        {"--out c.cng --settings ./c.cng", "--out names the same file as --settings"},
        {"--out link.cng --settings c.cng", "--out names the same file as --settings"},
        {"--out " + path("c.cng") + " --settings sub/../c.cng",
         "--out names the same file as --settings"},
        {"--stats ./s.pla", "--stats names the same file as SYSTEM"},
        {"--trace sub/../s.pla", "--trace names the same file as SYSTEM"},
        // The folder of a link's target: sub/new.csv.
        {"--trace deeplink/../new.csv --stats new.csv", "", "sub/new.csv"},
        {"--trace new.csv --stats sub/new.csv --settings c.cng", "", "sub/new.csv"},
        {"--trace /dev/null --stats /dev/null --out /dev/null", ""},
        {"--out ./s.pla", ""},
    };
    for (const auto& c : cases) {
        fs::remove(dir / "new.csv");
        fs::remove(dir / "sub" / "new.csv");
        writeSystem(path("s.pla"), m);
        Result r = run("--steps 20 " + c.args + " s.pla", dir.string());
        if (*c.message != '\0') {
            EXPECT_EQ(r.exitCode, 2) << c.args;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " -> " << r.err;
            EXPECT_TRUE(r.out.empty()) << c.args;
            EXPECT_FALSE(fs::exists(dir / "new.csv")) << c.args;
            EXPECT_TRUE(slurp(path("s.pla")) == system) << c.args;
        } else {
            EXPECT_EQ(r.exitCode, 0) << c.args << " -> " << r.err;
            EXPECT_TRUE(*c.written == '\0' || fs::exists(dir / c.written)) << c.args;
        }
        EXPECT_EQ(slurp(path("existing.csv")), "older\n") << c.args;
        EXPECT_TRUE(slurp(path("c.cng")) == settingsBytes) << c.args;
        EXPECT_TRUE(fs::is_symlink(dir / "link.cng")) << c.args;
        EXPECT_TRUE(temporariesIn(dir).empty()) << c.args;
    }
    // The last case advanced SYSTEM in place.
    EXPECT_FALSE(slurp(path("s.pla")) == system);
    EXPECT_EQ(slurp(path("s.pla")).size(), system.size());
}

// The runner as a child whose standard output and error go to files, for signals to reach.
pid_t spawnRunner(const std::vector<std::string>& args, const std::string& out,
                  const std::string& err) {
    std::vector<std::string> all{SIDEREON_RUN_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) {
            ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for the child; its wait status, or -1 when it outlived `limit` (it is then killed).
int waitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

// True once the run has its `count` temporaries, so it is past its start and in its ticks.
bool waitForTemporaries(const fs::path& folder, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (temporariesIn(folder).size() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// True once the process has taken `signal` sent to it (no longer pending), within 5 s.
bool waitUntilTaken(pid_t pid, int signal) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("ShdPnd:", 0) == 0) {
                const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
                if ((pending & (1ULL << (signal - 1))) == 0) {
                    return true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class SignalStopTest : public SidereonRunTest {
  protected:
    void SetUp() override {
        SidereonRunTest::SetUp();
        spreadSystem(model);
        writeSystem(path("s.pla"), model);
        writeOlderFiles();
    }

    void writeOlderFiles() const {
        for (const char* name : {"t.csv", "st.csv", "o.pla"}) {
            write(path(name), "older\n");
        }
        ::chmod(path("st.csv").c_str(), 0640);
    }

    pid_t start(long long every = 5) {
        return spawnRunner(
            {"--steps", "2000000000", "--every", std::to_string(every), "--trace", path("t.csv"),
             "--stats", path("st.csv"), "--out", path("o.pla"), path("s.pla")},
            path("stdout.txt"), path("stderr.txt"));
    }

    Model model;
};

// SIGINT and SIGTERM stop the run at the end of a tick: the exit status says which, standard
// error says it was interrupted and after which tick, and every output then holds the run up
// to that tick on whole rows, in place of its older file (whose mode it keeps), with no
// temporary left. With an interval that no run reaches, the stats' last row after the first
// can only be the one of the tick the run stopped after.
TEST_F(SignalStopTest, SigintAndSigtermCommitTheRunUpToTheTick) {
    const struct {
        int signal;
        int exitCode;
        const char* name;
        long long every;
    } cases[] = {{SIGINT, 130, "SIGINT", 5},
                 {SIGTERM, 143, "SIGTERM", 5},
                 {SIGINT, 130, "SIGINT", 1000000000},
                 {SIGTERM, 143, "SIGTERM", 1000000000}};
    for (const auto& c : cases) {
        writeOlderFiles();
        const long long every = c.every;
        const pid_t pid = start(every);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(waitForTemporaries(dir, 3)) << c.name;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_EQ(::kill(pid, c.signal), 0);
        const int status = waitFor(pid, std::chrono::seconds(5));
        ASSERT_NE(status, -1) << c.name << ": still running 5 s after the signal";
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.name;

        const std::string err = slurp(path("stderr.txt"));
        std::smatch match;
        ASSERT_TRUE(std::regex_search(
            err, match,
            std::regex(std::string("interrupted by ") + c.name + " after tick ([0-9]+)")))
            << err;
        const long long tick = std::stoll(match[1].str());
        ASSERT_GT(tick, 0);
        EXPECT_EQ(slurp(path("stdout.txt")).rfind("steps=" + std::to_string(tick) + " bodies=", 0),
                  0u);
        EXPECT_TRUE(temporariesIn(dir).empty()) << c.name;
        EXPECT_EQ(fs::status(path("st.csv")).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

        // The library's run to that tick, and its state at the last traced one.
        Model own = model;
        testing::FakeDialogs dialogs;
        own.dialogs = &dialogs;
        HandleCollisions(own);
        resetStepState(own);
        const long long traced = tick / every * every;
        Model atTraced;
        std::size_t tracedRows = 0;
        for (long long step = 1; step <= tick; ++step) {
            AdvanceOneStep(own);
            if (step % every == 0) {
                tracedRows += static_cast<std::size_t>(own.bodies.BodyCount);
            }
            if (step == traced) {
                atTraced = own;
            }
        }
        auto bytes = encodeSystem(own);
        EXPECT_TRUE(slurp(path("o.pla")) == std::string(bytes.begin(), bytes.end())) << c.name;

        const std::string statsText = slurp(path("st.csv"));
        ASSERT_TRUE(statsText.ends_with('\n'));
        std::string header;
        const auto statsRows = csvRows(statsText, &header);
        ASSERT_EQ(header, "step,kinetic,potential,total,px,py,cx,cy,cvx,cvy");
        std::vector<long long> expectedSteps;
        for (long long step = 0; step <= tick; step += every) {
            expectedSteps.push_back(step);
        }
        if (tick % every != 0) {
            expectedSteps.push_back(tick);
        }
        std::vector<long long> steps;
        for (const auto& row : statsRows) {
            ASSERT_EQ(row.size(), 10u) << c.name;
            steps.push_back(std::stoll(row[0]));
        }
        EXPECT_TRUE(steps == expectedSteps) << c.name << ": " << steps.size() << " rows";
        char kinetic[32];
        const double k = ComputeSystemStats(own.bodies, own.settings.Kappa).kinetic;
        EXPECT_EQ(statsRows.back()[1],
                  std::string(kinetic, std::to_chars(kinetic, kinetic + sizeof kinetic, k).ptr))
            << c.name;

        const std::string traceText = slurp(path("t.csv"));
        ASSERT_TRUE(traceText.ends_with('\n'));
        const auto traceRows = csvRows(traceText, &header);
        ASSERT_EQ(header, "step,slot,x,y,vx,vy,mass,color");
        ASSERT_EQ(traceRows.size(), tracedRows) << c.name;
        for (const auto& row : traceRows) {
            ASSERT_EQ(row.size(), 8u) << c.name;
        }
        const auto last = static_cast<std::size_t>(atTraced.bodies.BodyCount);
        ASSERT_EQ(last > 0, traced > 0) << c.name;
        for (std::size_t k = 0; k < last; ++k) {
            const auto& row = traceRows[traceRows.size() - last + k];
            EXPECT_EQ(std::stoll(row[0]), traced);
            const Body& b = atTraced.bodies.at(std::stoi(row[1]));
            EXPECT_EQ(std::stod(row[2]), b.X) << c.name << " slot " << row[1];
            EXPECT_EQ(std::stod(row[5]), b.VY) << c.name << " slot " << row[1];
        }
    }
}

// A second signal ends the run at once, even one stuck in a write: here its stats go to a FIFO
// that nobody reads, so the first signal's stop at the end of the tick never comes. The run's
// temporaries go with it, every older file stays whole, standard error says why, and the exit
// status is the second signal's.
TEST_F(SignalStopTest, ASecondSignalEndsAtOnceAndLeavesNoTemporary) {
    ASSERT_EQ(::mkfifo(path("st.fifo").c_str(), 0644), 0);
    const struct {
        int first;
        int second;
        int exitCode;
        const char* says;
    } cases[] = {{SIGINT, SIGINT, 130, "interrupted again by SIGINT"},
                 {SIGTERM, SIGTERM, 143, "interrupted again by SIGTERM"},
                 {SIGINT, SIGTERM, 143, "interrupted again by SIGTERM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        writeOlderFiles();
        // Opened before the run, so that the run finds a reader, and never read.
        const int reader = ::open(path("st.fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const pid_t pid =
            spawnRunner({"--steps", "2000000000", "--every", "1", "--trace", path("t.csv"),
                         "--stats", path("st.fifo"), "--out", path("o.pla"), path("s.pla")},
                        path("stdout.txt"), path("stderr.txt"));
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(waitForTemporaries(dir, 2));
        // The pipe full: the run waits in its write from now on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int queued = 0;
        while ((::ioctl(reader, FIONREAD, &queued) != 0 || queued < 65536) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GE(queued, 65536);
        // The trace's own threads put its rows into the temporary a moment later, on a loaded
        // machine a while later: something of the run is on disk before the signals.
        std::uintmax_t written = 0;
        const auto writtenBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (written == 0 && std::chrono::steady_clock::now() < writtenBy) {
            for (const std::string& name : temporariesIn(dir)) {
                std::error_code gone;
                const std::uintmax_t size = fs::file_size(dir / name, gone);
                written += gone ? 0 : size;
            }
            if (written == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        EXPECT_GT(written, 0u);
        ASSERT_EQ(::kill(pid, c.first), 0);
        // Two of one signal still pending are one: the second goes once the first is taken.
        ASSERT_TRUE(waitUntilTaken(pid, c.first));
        // Past the burst in which timeout(1) sends one signal twice.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_EQ(::kill(pid, c.second), 0);
        const int status = waitFor(pid, std::chrono::seconds(5));
        ::close(reader);
        ASSERT_NE(status, -1) << "still running 5 s after the second signal";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        EXPECT_NE(slurp(path("stderr.txt")).find("sidereon-run: " + std::string(c.says)),
                  std::string::npos)
            << slurp(path("stderr.txt"));
        EXPECT_TRUE(temporariesIn(dir).empty());
        for (const char* name : {"t.csv", "o.pla"}) {
            EXPECT_EQ(slurp(path(name)), "older\n") << name;
        }
    }
}

// SIGKILL (or a power cut) stops the run where no handler runs: every older file is still
// whole, since the outputs went to temporaries beside them.
TEST_F(SignalStopTest, SigkillLeavesEveryOlderFileWhole) {
    const pid_t pid = start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForTemporaries(dir, 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    const int status = waitFor(pid, std::chrono::seconds(5));
    ASSERT_TRUE(WIFSIGNALED(status));
    for (const char* name : {"t.csv", "st.csv", "o.pla"}) {
        EXPECT_EQ(slurp(path(name)), "older\n") << name;
    }
    // What the run had written is in its temporaries, which nobody could remove.
    std::uintmax_t written = 0;
    for (const std::string& name : temporariesIn(dir)) {
        written += fs::file_size(dir / name);
    }
    EXPECT_GT(written, 65536u);
}

// Where the window stops, the runner stops: the first held tick ends the run with its own exit
// status and the window's words, and every output holds the run up to that tick.
TEST_F(SidereonRunTest, AHeldTickEndsTheRunThereWithItsOwnStatus) {
    testing::writeHeldSystem(path("held.pla"), path("held.cng"));
    const long long held = testing::kFirstHeldTick;
    const struct {
        long long steps;
        int exitCode;
        long long done;
    } cases[] = {
        {held - 1, 0, held - 1}, {held, tools::kHeldExit, held}, {400, tools::kHeldExit, held}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const Result r =
            run("--settings " + path("held.cng") + " --method ias15 --steps " +
                std::to_string(c.steps) + " --every 50 --stats " + path("st.csv") + " --trace " +
                path("tr.csv") + " --out " + path("end.pla") + " " + path("held.pla"));
        ASSERT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.out.rfind("steps=" + std::to_string(c.done) + " bodies=2 ", 0), 0u) << r.out;
        const std::string said =
            "sidereon-run: tick " + std::to_string(held) + ": " + std::string(tools::kHeldText);
        EXPECT_EQ(r.err.find(said) != std::string::npos, c.exitCode != 0) << r.err;
        // The stats end on the last tick taken; the trace keeps its interval.
        std::istringstream stats(slurp(path("st.csv")));
        std::string line, last;
        long long rows = 0;
        while (std::getline(stats, line)) {
            last = line;
            ++rows;
        }
        EXPECT_EQ(last.substr(0, last.find(',')), std::to_string(c.done));
        EXPECT_EQ(rows, 1 + 1 + c.done / 50 + (c.done % 50 != 0 ? 1 : 0));
        const std::string trace = slurp(path("tr.csv"));
        EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1 + 2 * (c.done / 50));
        EXPECT_EQ(slurp(path("end.pla")).size(), 2 * SystemRecord::kSize);
    }
    // The same run with the standard step is not held: the step's own closest-pair shrink.
    EXPECT_EQ(run("--settings " + path("held.cng") + " --steps 400 " + path("held.pla")).exitCode,
              0);
}

// The runner's English is the window's English translation of its state panel.
TEST(HeldText, IsTheWindowsTranslation) {
    std::ifstream in(std::string(SIDEREON_EXAMPLES_DIR) + "/../translations/sidereon_en.ts");
    const std::string ts(std::istreambuf_iterator<char>(in), {});
    std::string english(tools::kHeldText);
    for (std::size_t at = 0; (at = english.find('\'', at)) != std::string::npos; at += 6) {
        english.replace(at, 1, "&apos;");
    }
    const std::string pair = "<source>" + std::string(kOutOfRangeText) +
                             "</source>\n        <translation>" + english + "</translation>";
    EXPECT_NE(ts.find(pair), std::string::npos);
}

}  // namespace
}  // namespace sidereon
