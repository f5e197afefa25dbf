// SPDX-License-Identifier: GPL-3.0-or-later
// Frames a second the video adapter encodes at 1280 x 720, 60 fps, for each container, from
// pictures like the window's: a black sky, a hundred small coloured discs moving, and a trail
// behind each, so that the encoder sees motion every frame. Frames are handed over as an
// offline render does (waiting for room), so the figure is the encoder's own pace.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "video/video_recorder.h"

namespace {

using namespace sidereon::video;

// Measures encoding by pushing the same prepared pictures through a new recorder in each benchmark
// iteration. encode has Scene draw them into memory first, then opens a recorder, feeds it 240
// frames in a cycle, finishes the file and reads its size. Opening and finishing are therefore
// part of the measured time, while drawing is not.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 240;

struct Scene {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight * 4);

    // The low byte of colour becomes the first byte of the pixel, and points outside the picture
    // are dropped. Pixel (1, 1) starts at byte (1280 + 1) * 4 = 5124.
    void plot(int x, int y, std::uint32_t colour) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) {
            std::uint8_t* p = &pixels[(std::size_t(y) * kWidth + x) * 4];
            p[0] = std::uint8_t(colour), p[1] = std::uint8_t(colour >> 8);
            p[2] = std::uint8_t(colour >> 16), p[3] = 0xff;
        }
    }

    void draw(int frame) {
        std::fill(pixels.begin(), pixels.end(), std::uint8_t(0));
        for (int body = 0; body < 100; ++body) {
            // For higher bodies the sum carries from one byte into the next, which only gives
            // another shade; plot ignores what lies above the low 24 bits.
            const std::uint32_t colour = 0x404040u + std::uint32_t(body * 0x020305);
            const double radius = 60.0 + 3.0 * body;
            const double speed = 0.002 + 0.0001 * body;
            auto at = [&](int f) {
                const double a = body * 0.7 + f * speed * 3;
                return std::pair{kWidth / 2 + int(radius * std::cos(a)),
                                 kHeight / 2 + int(0.6 * radius * std::sin(a))};
            };
            // frame - back may be negative, which is fine because the angle is linear in f, so
            // even picture 0 has its full trail of 200 points.
            for (int back = 0; back < 400; back += 2) {
                const auto [x, y] = at(frame - back);
                plot(x, y, colour);
            }
            // Drawn after the body's own trail so that the disc lies on top of it.
            const auto [cx, cy] = at(frame);
            for (int dy = -4; dy <= 4; ++dy) {
                for (int dx = -4; dx <= 4; ++dx) {
                    if (dx * dx + dy * dy <= 16) {
                        plot(cx + dx, cy + dy, colour | 0x808080u);
                    }
                }
            }
        }
    }
};

void encode(benchmark::State& state, const char* name) {
    // The pictures drawn once, outside the timing.
    std::vector<Scene> scenes(30);
    // Thirty pictures of 1280 * 720 * 4 bytes hold about 110 MB. They show frames 0, 8 and so on
    // to 232, and the 240 pushes go through them eight times.
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        scenes[i].draw(int(i) * 8);
    }
    const auto path = std::filesystem::temp_directory_path() /
                      ("sidereon-bench-" + std::to_string(::getpid()) + "-" + name);
    std::uint64_t frames = 0;
    for (auto _ : state) {
        EncoderOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.fps = 60;
        options.container = *containerForPath(name);
        Error error;
        auto recorder = VideoRecorder::open(path.string(), options, &error);
        if (!recorder) {
            state.SkipWithError(error.detail.c_str());
            return;
        }
        for (int i = 0; i < kFrames; ++i) {
            const Scene& scene = scenes[std::size_t(i) % scenes.size()];
            recorder->pushWaiting(FrameView{scene.pixels.data(), kWidth, kHeight, kWidth * 4});
        }
        // The frame count and the file size are read only after this call, when the recording has
        // been ended.
        if (!recorder->finish(&error)) {
            state.SkipWithError(error.detail.c_str());
            return;
        }
        frames += recorder->framesWritten();
        state.counters["bytes_per_frame"] =
            double(std::filesystem::file_size(path)) / double(recorder->framesWritten());
    }
    std::filesystem::remove(path);
    state.counters["frames_per_s"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

// With real time the rate is divided by elapsed time, not by the calling thread's CPU time, which
// would leave out work done on other threads and time spent waiting.
BENCHMARK_CAPTURE(encode, mp4, "run.mp4")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode, webm, "run.webm")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
