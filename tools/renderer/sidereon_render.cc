// SPDX-License-Identifier: GPL-3.0-or-later
// sidereon-render: draws a saved system's run frame by frame, as the window would show it,
// without a display.
//
//   sidereon-render [--settings FILE] [--method NAME] --steps N [--every K] [--size WxH]
//                   [--fps F] [--chroma 420|444] [--trails] [--vectors] [--accelerations]
//                   --out frames/%05d.png SYSTEM

#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "commands/run_control.h"
#include "commands/view_commands.h"
#include "common/options.h"
#include "common/run_outputs.h"
#include "common/run_setup.h"
#include "core/integrators/method.h"
#include "render/color_resolve.h"
#include "render/frame_renderer.h"
#include "render/picture.h"
#include "render/window_font.h"
#include "renderer/frame_sink.h"
#include "renderer/progress_bar.h"
#include "view/view_transform.h"

namespace {

using namespace sidereon;

constexpr const char* kProgram = "sidereon-render";
// Frames painted at once; more gain nothing once the model's ticks or the sink set the pace.
constexpr std::size_t kMaxPainters = 6;
constexpr std::size_t kInFlightBytes = std::size_t{256} << 20;

struct Options {
    std::string settings;
    std::string out;
    std::string system;
    long long steps = 0;
    long long every = 1;
    // The drawing surface of the main window as it opens.
    int width = 686;
    int height = 478;
    long long fps = 60;
    bool fullChroma = false;
    bool trails = false;
    bool vectors = false;
    bool accelerations = false;
    bool centreOfMass = false;
    bool followCentre = false;
    bool scale = false;
    bool grid = false;
    IntegrationMethod method = IntegrationMethod::Euler;
};

// "WxH", each a whole number from 1 to 16384.
tools::TakeValue takeSize(int* width, int* height) {
    return [width, height](std::string_view text) -> std::optional<std::string> {
        const std::string_view needs = "needs WIDTHxHEIGHT, each from 1 to 16384";
        const std::size_t x = text.find('x');
        if (x == std::string_view::npos) {
            return std::string(needs);
        }
        int values[2] = {0, 0};
        const std::string_view parts[2] = {text.substr(0, x), text.substr(x + 1)};
        for (int i = 0; i < 2; ++i) {
            const char* end = parts[i].data() + parts[i].size();
            auto [ptr, ec] = std::from_chars(parts[i].data(), end, values[i]);
            if (parts[i].empty() || ec != std::errc() || ptr != end || values[i] < 1 ||
                values[i] > 16384 || !std::isdigit(static_cast<unsigned char>(parts[i][0]))) {
                return std::string(needs);
            }
        }
        *width = values[0];
        *height = values[1];
        return std::nullopt;
    };
}

// "420" or "444".
tools::TakeValue takeChroma(bool* full) {
    return [full](std::string_view text) -> std::optional<std::string> {
        if (text != "420" && text != "444") {
            return std::string("needs 420 or 444");
        }
        *full = text == "444";
        return std::nullopt;
    };
}

tools::TakeValue setFlag(bool* to) {
    return [to](std::string_view) -> std::optional<std::string> {
        *to = true;
        return std::nullopt;
    };
}

tools::CommandLine renderCommandLine(Options& o) {
    tools::OptionRow out{"--out", "FILE",
                         "where the frames go: a PNG sequence (frames/%05d.png), "
                         "run.mp4 or run.webm",
                         tools::takeText(&o.out)};
    out.required = true;
    return {
        .program = kProgram,
        .operand = "SYSTEM",
        .summary = "Draws a saved system's run (.pla) as the window shows it, without a display.",
        .options =
            {
                tools::settingsOption(&o.settings),
                tools::methodOption(&o.method),
                tools::stepsOption(&o.steps, "the number of ticks", true),
                tools::everyOption(&o.every,
                                   "a frame after every K-th tick, the first before the first "
                                   "tick (default 1)"),
                {"--size", "WxH", "the frame's size in pixels (default 686x478, the window's)",
                 takeSize(&o.width, &o.height)},
                {"--fps", "F", "a video's frames per second (default 60)",
                 tools::takeCount(&o.fps, 1)},
                {"--chroma", "420|444",
                 "a video's colour: 420 (the default) plays everywhere, its frames doubled "
                 "where H.264 level 5.1 allows so that thin trails keep their colour; 444 is "
                 "the full-colour master at the frames' size",
                 takeChroma(&o.fullChroma)},
                {"--trails", "", "draw the trails (\"Trails\", in Czech \"Stopy\")",
                 setFlag(&o.trails)},
                {"--vectors", "",
                 "draw the velocity vectors (\"Velocity vectors\", \"Vek. rychlosti\")",
                 setFlag(&o.vectors)},
                {"--accelerations", "",
                 "draw the acceleration vectors (\"Acceleration vectors\", \"Vek. Zrychlení\")",
                 setFlag(&o.accelerations)},
                {"--centre-of-mass", "",
                 "mark the centre of mass (\"Centre of mass\", \"Těžiště\")",
                 setFlag(&o.centreOfMass)},
                {"--follow-centre", "",
                 "keep the centre of mass in the middle (\"Follow centre of mass\", \"Sledovat "
                 "těžiště\")",
                 setFlag(&o.followCentre)},
                {"--scale", "",
                 "draw the scale bar and the simulated time (\"Scale\", \"Měřítko\")",
                 setFlag(&o.scale)},
                {"--grid", "", "draw the grid at the scale's spacing (\"Grid\", \"Mřížka\")",
                 setFlag(&o.grid)},
                out,
            },
        .epilogue =
            "Frame i shows the system after i*K ticks, centred on the frame. A progress bar\n"
            "goes to the standard error when it is a terminal.\n"
            "Exit status: 0 on success, 2 on a usage error, a file that cannot be read or an\n"
            "output that cannot be written, 3 when a tick held a body at the end of the range\n"
            "of numbers (the run stops there, as the window does, and the output holds the\n"
            "frames up to that tick), 130 or 143 when SIGINT or SIGTERM stopped the run;\n"
            "nothing is then left under the output's name.\n",
        .version = "sidereon-render " SIDEREON_VERSION
                   "\nCopyright (C) 2026 The Sidereon developers\nLicence GPL-3.0-or-later: GNU "
                   "GPL version 3 or later "
                   "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.",
    };
}

int fail(const std::string& message) {
    std::cerr << kProgram << ": " << message << '\n';
    return tools::kUsageExit;
}

// The progress bar on a terminal, at most a few times a second; nothing otherwise.
class Progress {
  public:
    explicit Progress(long long total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}
    void update(long long done) {
        if (!shown_) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (done < total_ && now - last_ < std::chrono::milliseconds(100)) {
            return;
        }
        last_ = now;
        std::cerr << '\r' << render_tool::progressLine(done, total_, 40) << std::flush;
    }
    void end() {
        if (shown_) {
            std::cerr << '\n';
        }
    }

  private:
    long long total_;
    bool shown_;
    std::chrono::steady_clock::time_point last_{};
};

// Qt's notes about its own set-up (no XDG_RUNTIME_DIR, fonts) are not the user's concern and
// would break the progress line; its errors still show. No display is needed; a platform the
// user names is taken as named.
void quietOffscreenQt() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            std::cerr << kProgram << ": " << text.toStdString() << '\n';
        }
    });
}

// The window's load of the system under the options' settings, sized as the frame, with the
// extras the flags ask for.
std::optional<std::string> prepareModel(Model& model, ParameterFields& fields,
                                        const Options& options) {
    if (auto error = tools::applySettings(model, fields, options.settings)) {
        return error;
    }
    if (auto error = tools::loadSystem(model, options.system)) {
        return error;
    }
    // As the window's load leaves it: the discs placed after the collision pass.
    PlaceDiscs(model);
    model.method = options.method;  // after the settings, which must not choose it for us
    resetStepState(model);
    // A frame is a window without frame or bars: the view centre is the frame's middle.
    FormResize(model, options.width, options.height);
    // The flags alone choose the arrows: the standard settings show both, which would leave
    // a frame without them out of reach.
    model.settings.ShowVelocityVectors = options.vectors;
    model.settings.ShowAccelerationVectors = options.accelerations;
    if (options.trails) {
        ShowTrails(model, true);
    }
    ShowCentreOfMass(model, options.centreOfMass);
    if (options.followCentre) {
        FollowCentreOfMass(model, true);
    }
    model.extras.scaleBar = options.scale;
    model.extras.clock = options.scale;  // the bar with the time beside it, as it always drew
    ShowGrid(model, options.grid);
    return std::nullopt;
}

// Snapshots painted on threads of their own, a few at a time, and handed to the sink in their
// order; within a budget of memory, so that frames of 16384x16384 do not take gigabytes each.
class FramePipeline {
  public:
    FramePipeline(render_tool::FrameSink& sink, const Options& options, long long frames)
        : sink_(sink),
          size_(options.width, options.height),
          palette_(QGuiApplication::palette()),
          font_(windowFont()),
          progress_(frames) {
        const std::size_t frameBytes = static_cast<std::size_t>(options.width) * options.height * 4;
        painters_ = std::clamp<std::size_t>(
            std::min<std::size_t>(std::thread::hardware_concurrency(), kInFlightBytes / frameBytes),
            1, kMaxPainters);
    }
    void add(const Model& model) {
        std::shared_ptr<const FrameSnapshot> snapshot =
            takeSnapshot(model, size_, palette_, font_, 1.0, &storage_);
        inFlight_.push_back(std::async(std::launch::async, [snapshot = std::move(snapshot)] {
            return paintFrame(*snapshot);
        }));
        if (inFlight_.size() >= painters_) {
            deliverOldest();
        }
    }
    void drain() {
        while (!inFlight_.empty()) {
            deliverOldest();
        }
    }
    const std::optional<std::string>& failure() const { return failure_; }
    void fail(std::string message) {
        if (!failure_) {
            failure_ = std::move(message);
        }
    }
    Progress& progress() { return progress_; }

  private:
    void deliverOldest() {
        QImage image = inFlight_.front().get();
        inFlight_.pop_front();
        if (!failure_) {
            failure_ = sink_.push(image);
            progress_.update(++delivered_);
        }
    }
    render_tool::FrameSink& sink_;
    const QSize size_;
    const QPalette palette_;
    const QFont font_;
    Progress progress_;
    TrailStorage storage_;
    std::size_t painters_ = 1;
    std::deque<std::future<QImage>> inFlight_;
    std::optional<std::string> failure_;
    long long delivered_ = 0;
};

// "Start", then the window's ticks, a frame after every K-th: the frames are what its frame
// clock would paint. The tick where the window stops (a body held at the end of the range)
// is the last; its number is returned, or nothing when none was held.
std::optional<long long> renderTicks(Model& model, const Options& options, FramePipeline& frames) {
    ToggleRun(model);
    frames.add(model);
    for (long long step = 1; !frames.failure() && tools::stopSignal() == 0 && step <= options.steps;
         ++step) {
        Timer1Timer(model);
        if (step % options.every == 0) {
            frames.add(model);
        }
        if (!model.run.Running()) {
            return step;
        }
    }
    return std::nullopt;
}

int run(int argc, char** argv) {
    Options options;
    const tools::CommandLine line = renderCommandLine(options);
    const tools::Parsed parsed = tools::parseArguments(line, argc, argv);
    if (auto status = tools::finishWithoutRun(line, parsed, std::cout, std::cerr)) {
        return *status;
    }
    options.system = parsed.operand;
    quietOffscreenQt();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    Model model;
    tools::StderrDialogs dialogs(kProgram);
    model.dialogs = &dialogs;
    ParameterFields fields(model);
    if (auto error = prepareModel(model, fields, options)) {
        return fail(*error);
    }
    render_tool::SinkOptions sinkOptions{
        .width = options.width,
        .height = options.height,
        .fps = static_cast<int>(std::min<long long>(options.fps, 1000000)),
        .padColor = toQColor(model.settings.BackgroundColor, QGuiApplication::palette()).rgb(),
        .fullChroma = options.fullChroma,
    };
    std::string error;
    std::unique_ptr<render_tool::FrameSink> sink =
        render_tool::openFrameSink(options.out, sinkOptions, &error);
    if (!sink) {
        return fail(error);
    }
    const long long frames = options.steps / options.every + 1;
    FramePipeline pipeline(*sink, options, frames);
    tools::installStopHandlers(kProgram);
    const std::optional<long long> heldAt = renderTicks(model, options, pipeline);
    pipeline.drain();
    // Stopped by the user: a sequence cut short is no result, and goes like a failed one.
    const int stoppedBy = tools::stopSignal();
    if (stoppedBy != 0 && !heldAt) {
        pipeline.fail(std::string("stopped by ") + (stoppedBy == SIGINT ? "SIGINT" : "SIGTERM") +
                      "; the frames written are removed");
    }
    if (!pipeline.failure()) {
        if (auto finished = sink->finish()) {
            pipeline.fail(*finished);
        }
    }
    if (!pipeline.failure() && !heldAt) {
        pipeline.progress().update(frames);
    }
    pipeline.progress().end();
    if (pipeline.failure()) {
        sink->abandon();
        fail(*pipeline.failure());
        return stoppedBy != 0 && !heldAt ? 128 + stoppedBy : tools::kUsageExit;
    }
    if (heldAt) {
        std::cerr << kProgram << ": tick " << *heldAt << ": " << tools::kHeldText
                  << " The frames show the run up to that tick.\n";
        return tools::kHeldExit;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << kProgram << ": " << e.what() << '\n';
        return 1;
    }
}
