// SPDX-License-Identifier: GPL-3.0-or-later
// How many of the 1 ms clock's ticks the running main window keeps, with 100 bodies and both
// overlays on, against the same clock with an empty handler; and how many frames it paints.
// The window is measured twice, without trails and with full trails ("Stopy"), and the second
// against the first. Run offscreen (QT_QPA_PLATFORM=offscreen) or under Xvfb. Optional
// arguments: seconds per measurement (default 3), a factor on the bodies' speeds (default 1;
// 10 draws trails a few hundred pixels long instead of a few dozen). Last, the window with full
// trails while it records a video ("Nahrávat video…", MP4) against the same window without.
// With `energy` first, the window beside "Energie a hybnost" with its per-tick series against
// the same two windows without it.
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/model.h"
#include "commands/run_control.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"
#include "ui/canvas_widget.h"
#include "ui/energy_window.h"
#include "ui/main_window.h"
#include "ui/tick_source.h"

namespace {

using namespace sidereon;

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double emptyRate(int ms) {
    TickSource source(1);
    long ticks = 0;
    QObject::connect(&source, &TickSource::tick, [&] { ++ticks; });
    QElapsedTimer clock;
    source.start();
    clock.start();
    spin(ms);
    source.stop();
    return ticks * 1000.0 / static_cast<double>(clock.elapsed());
}

struct WindowRates {
    double ticks;
    double frames;
    double written = 0;
    double dropped = 0;
};

// The energy window beside it: shown with its per-tick series, or shown without it.
enum class Energy { None, WithSeries, WithoutSeries };

WindowRates windowRate(int ms, bool trails, double speed, const std::string& video = {},
                       Energy energy = Energy::None) {
    Model model;
    testing::FakeDialogs dialogs;
    model.dialogs = &dialogs;
    testing::useDefaultSettings(model);
    model.settings.Kappa = 1000;  // weakly bound: all 100 stay apart while measured
    model.settings.ShowVelocityVectors = true;
    model.settings.ShowAccelerationVectors = true;
    // A 10 x 10 grid over the visible surface, every body with its labels on screen.
    for (int i = 0; i < 100; ++i) {
        AddBody(model, Color::rgb(static_cast<std::uint8_t>(i * 2), 80, 200), -300 + (i % 10) * 62,
                -200 + (i / 10) * 44, speed * ((i % 7) - 3), speed * ((i % 5) - 2), 1);
    }
    model.trails.setEnabled(trails);
    // Long enough for every trail to be full; both modes start from the same system.
    for (int i = 0; i < Trails::kLength; ++i) {
        RunTick(model);
    }
    TForm1 window(model);
    window.show();
    std::unique_ptr<EnergyWindow> energyWindow;
    if (energy != Energy::None) {
        energyWindow = std::make_unique<EnergyWindow>(model);
        energyWindow->show();
        if (energy == Energy::WithoutSeries) {
            model.tickListener = nullptr;  // the readout at the frame rate, no tick's values
        }
    }
    spin(200);
    if (!video.empty() && !window.startVideoRecording(QString::fromStdString(video))) {
        std::fprintf(stderr, "warning: cannot record into %s\n", video.c_str());
    }
    const long framesBefore = window.canvas()->framesPainted();
    QElapsedTimer clock;
    window.SpeedButton1Click();
    clock.start();
    spin(ms);
    const int steps = model.step.StepCounter;
    const double elapsed = static_cast<double>(clock.elapsed());
    window.SpeedButton1Click();  // also ends a recording, and the file is complete
    const double written = static_cast<double>(window.lastVideoResult().written);
    const double dropped = static_cast<double>(window.lastVideoResult().repeated);
    if (trails && model.trails.length(1) != Trails::kLength) {
        std::fprintf(stderr, "warning: the trails are not full\n");
    }
    if (model.bodies.BodyCount != 100) {
        std::fprintf(stderr, "warning: %d bodies left\n", model.bodies.BodyCount);
    }
    return {steps * 1000.0 / elapsed,
            (window.canvas()->framesPainted() - framesBefore) * 1000.0 / elapsed, written, dropped};
}

}  // namespace

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// `window_rate energy [SECONDS] [ROUNDS]`: the tick rate with the energy window's per-tick
// series against the same window without it, alternating, min/median/max of each.
int energyRates(int ms, int rounds) {
    std::vector<double> with, without;
    for (int round = 0; round < rounds; ++round) {
        with.push_back(windowRate(ms, false, 1.0, {}, Energy::WithSeries).ticks);
        without.push_back(windowRate(ms, false, 1.0, {}, Energy::WithoutSeries).ticks);
    }
    for (const auto& [name, v] :
         {std::pair("with_series", &with), std::pair("without", &without)}) {
        std::printf("%s_ticks_per_second min=%.0f median=%.0f max=%.0f\n", name,
                    *std::min_element(v->begin(), v->end()), median(*v),
                    *std::max_element(v->begin(), v->end()));
    }
    std::printf("median_ratio=%.3f\n", median(with) / median(without));
    // What the clock's rate hides: the tick's own time, 100 bodies, with and without.
    for (const bool series : {false, true}) {
        std::vector<double> us;
        for (int round = 0; round < rounds; ++round) {
            Model model;
            testing::useDefaultSettings(model);
            model.settings.Kappa = 1000;
            for (int i = 0; i < 100; ++i) {
                AddBody(model, Color::rgb(80, 80, 200), -300 + (i % 10) * 62, -200 + (i / 10) * 44,
                        (i % 7) - 3, (i % 5) - 2, 1);
            }
            EnergyRecorder recorder;
            recorder.setWatching(true);
            model.tickListener = series ? &recorder : nullptr;
            ToggleRun(model);
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < 2000; ++i) {
                RunTick(model);
            }
            us.push_back(static_cast<double>(clock.nsecsElapsed()) / 2000 / 1000.0);
        }
        std::printf("%s_tick_microseconds min=%.1f median=%.1f max=%.1f\n",
                    series ? "with_series" : "without", *std::min_element(us.begin(), us.end()),
                    median(us), *std::max_element(us.begin(), us.end()));
    }
    return 0;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "energy") {
        return energyRates((argc > 2 ? std::atoi(argv[2]) : 2) * 1000,
                           argc > 3 ? std::atoi(argv[3]) : 5);
    }
    const int ms = (argc > 1 ? std::atoi(argv[1]) : 3) * 1000;
    const double speed = argc > 2 ? std::atof(argv[2]) : 1.0;
    // Alternate the two, so that a change in the machine's load hits both alike.
    double empty = 0, ticks = 0, frames = 0, trailTicks = 0, trailFrames = 0;
    double recordTicks = 0, recordFrames = 0, written = 0, dropped = 0;
    const std::string video = (std::filesystem::temp_directory_path() /
                               ("sidereon-window-rate-" + std::to_string(::getpid()) + ".mp4"))
                                  .string();
    for (int round = 0; round < 2; ++round) {
        empty += emptyRate(ms / 2);
        WindowRates w = windowRate(ms / 2, false, speed);
        ticks += w.ticks;
        frames += w.frames;
        WindowRates t = windowRate(ms / 2, true, speed);
        trailTicks += t.ticks;
        trailFrames += t.frames;
        WindowRates r = windowRate(ms / 2, true, speed, video);
        recordTicks += r.ticks;
        recordFrames += r.frames;
        written += r.written;
        dropped += r.dropped;
    }
    std::filesystem::remove(video);
    recordTicks /= 2;
    recordFrames /= 2;
    empty /= 2;
    ticks /= 2;
    frames /= 2;
    trailTicks /= 2;
    trailFrames /= 2;
    std::printf("empty_handler_ticks_per_second=%.0f\n", empty);
    std::printf("window_ticks_per_second=%.0f\n", ticks);
    std::printf("ratio=%.3f\n", ticks / empty);
    std::printf("frames_per_second=%.1f\n", frames);
    std::printf("trails_window_ticks_per_second=%.0f\n", trailTicks);
    std::printf("trails_frames_per_second=%.1f\n", trailFrames);
    std::printf("trails_ratio=%.3f\n", trailTicks / ticks);
    std::printf("recording_window_ticks_per_second=%.0f\n", recordTicks);
    std::printf("recording_frames_per_second=%.1f\n", recordFrames);
    std::printf("recording_frames_written=%.0f\n", written);
    std::printf("recording_frames_repeated=%.0f\n", dropped);
    std::printf("recording_ratio=%.3f\n", recordTicks / trailTicks);
    return 0;
}
