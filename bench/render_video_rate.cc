// SPDX-License-Identifier: GPL-3.0-or-later
// sidereon-render's pace into a video: 1280 x 720, --fps 60, 100 bodies with full trails
// (2,000 points each), both overlays' system as bench/window_rate builds it. Each run of
// 2,000 + N ticks (the trails fill, then N frames of full trails) is timed on its own, its
// frames over its own time, so that a loaded machine slows a figure and never turns it
// negative; three runs each, the least, the median and the greatest.
// Usage: render_video_rate SIDEREON_RENDER [N]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/model.h"
#include "files/settings_apply.h"
#include "files/settings_file.h"
#include "files/system_file.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"
#include "view/trails.h"

namespace {

using namespace sidereon;
namespace fs = std::filesystem;

// Times a renderer program from outside, as whole child processes, for an MP4 and a WebM output.
// main first writes a system and a settings file into a temporary folder, and both must be there
// before the first child starts, since its command line names them. Each round then calls
// runSeconds for a short and a long run that differ only in their step count, so start-up, loading
// and the filling of the trails drop out in the subtraction.
double runSeconds(const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        // execv finds the end of the list by this null pointer. It does not search PATH, so the
        // program has to be given as a path.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child exits with 127 when execv returns, so a program that cannot be started ends the
    // benchmark here, just like one that reports failure or is killed by a signal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "sidereon-render failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SIDEREON_RENDER [TICKS]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const int extra = argc > 2 ? std::atoi(argv[2]) : 1200;
    const fs::path folder =
        fs::temp_directory_path() / ("sidereon-render-rate-" + std::to_string(::getpid()));
    fs::create_directories(folder);

    // The window benchmark's system: a 10 x 10 grid, weakly bound, all 100 on screen.
    Model model;
    testing::FakeDialogs dialogs;
    model.dialogs = &dialogs;
    testing::useDefaultSettings(model);
    model.settings.Kappa = 1000;
    for (int i = 0; i < 100; ++i) {
        AddBody(model, Color::rgb(static_cast<std::uint8_t>(i * 2), 80, 200), -300 + (i % 10) * 62,
                -200 + (i / 10) * 44, (i % 7) - 3, (i % 5) - 2, 1);
    }
    const auto system = encodeSystem(model.bodies);
    std::ofstream((folder / "grid.pla").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(system.data()), std::streamsize(system.size()));
    if (!WriteSettingsFile(
            recordFromSettings(model.settings, model.view, currentAccuracy(model.settings)),
            folder)) {
        std::fprintf(stderr, "cannot write the settings\n");
        return 1;
    }
    const std::string settings = findSettingsFile(folder).string();

    for (const char* name : {"run.mp4", "run.webm"}) {
        std::vector<double> rates;
        for (int round = 0; round < 3; ++round) {
            auto args = [&](int steps) {
                return std::vector<std::string>{program,
                                                "--settings",
                                                settings,
                                                "--steps",
                                                std::to_string(steps),
                                                "--size",
                                                "1280x720",
                                                "--fps",
                                                "60",
                                                "--trails",
                                                "--out",
                                                (folder / name).string(),
                                                (folder / "grid.pla").string()};
            };
            const int steps = Trails::kLength + extra;
            rates.push_back((steps + 1) / runSeconds(args(steps)));
        }
        std::sort(rates.begin(), rates.end());
        std::printf("%s frames_per_second min=%.1f median=%.1f max=%.1f\n", name, rates[0],
                    rates[1], rates[2]);
    }
    fs::remove_all(folder);
    return 0;
}
