// SPDX-License-Identifier: GPL-3.0-or-later
// Frames per second of the frame drawing alone (the snapshot of the model and its painting,
// as the window's frame clock and sidereon-render do it) at 1280×720, with 100 bodies, both
// vectors and full trails of 2000 points each: min, median and max of five runs. The bodies
// orbit a heavy one across the frame, so the trails cross the picture rather than sit on one
// pixel; the system is run until every trail is full, outside the timing.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "commands/model.h"
#include "commands/run_control.h"
#include "commands/view_commands.h"
#include "render/frame_renderer.h"
#include "render/window_font.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"
#include "view/trails.h"

namespace {

using namespace sidereon;

constexpr int kRepetitions = 5;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::unique_ptr<Model> makeScene(testing::FakeDialogs& dialogs) {
    auto m = std::make_unique<Model>();
    m->dialogs = &dialogs;
    testing::useDefaultSettings(*m);
    FormResize(*m, kWidth, kHeight);
    m->settings.ShowVelocityVectors = true;
    m->settings.ShowAccelerationVectors = true;
    testing::SplitMix rng{2026};
    const double heavy = 100.0;  // a disc 100 pixels wide
    AddBody(*m, kRed, 0, 0, 0, 0, heavy);
    for (int i = 1; i < 100; ++i) {
        const double r = 70.0 + 2.9 * i;
        const double phase = rng.range(0, 2 * std::numbers::pi);
        const double v = std::sqrt(m->settings.Kappa * heavy / r);
        AddBody(*m, Color::rgb(static_cast<std::uint8_t>(rng.range(0, 255)), 128, 255),
                r * std::cos(phase), r * std::sin(phase), -v * std::sin(phase), v * std::cos(phase),
                rng.range(0.001, 0.01));
    }
    ShowTrails(*m, true);
    m->run.setRunning(true);
    for (int i = 0; i < Trails::kLength; ++i) {
        RunTick(*m);
    }
    return m;
}

void frame(benchmark::State& state) {
    testing::FakeDialogs dialogs;
    auto m = makeScene(dialogs);
    const QPalette palette = QGuiApplication::palette();
    const QFont font = windowFont();
    TrailStorage storage;
    long points = 0;
    for (int n = 1; n <= kMaxBodies; ++n) {
        points += m->trails.length(n);
    }
    for (auto _ : state) {
        auto snapshot = takeSnapshot(*m, QSize(kWidth, kHeight), palette, font, 1.0, &storage);
        QImage image = frameImage(*snapshot);
        QPainter painter(&image);
        paintSnapshot(painter, *snapshot);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bodies"] = m->bodies.BodyCount;
    state.counters["trail_points"] = static_cast<double>(points);
}

class RateReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred) {
                rates_.push_back(static_cast<double>(r.iterations) / r.real_accumulated_time);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRates() {
        if (rates_.empty()) {
            return;
        }
        std::sort(rates_.begin(), rates_.end());
        std::printf(
            "\nframes per second at %dx%d (min / median / max of %zu runs): %.0f %.0f %.0f\n",
            kWidth, kHeight, rates_.size(), rates_.front(), rates_[rates_.size() / 2],
            rates_.back());
    }

  private:
    std::vector<double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_Frame_1280x720_100_bodies_full_trails", frame)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(false)
        ->Unit(benchmark::kMillisecond);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRates();
    benchmark::Shutdown();
    return 0;
}
