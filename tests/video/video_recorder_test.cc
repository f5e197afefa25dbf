// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/video_recorder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "support/temp_folder.h"
#include "video/video_test_support.h"

namespace sidereon::video {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A picture with smooth areas, hard edges and colour, moving from frame to frame, laid out
// as the window's images are (B, G, R, X). Its saturated disc's edge is what 4:2:0 keeps
// least well, so the pictures are no smaller than a small window, where it is a small part.
struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> pixels;

    Picture(int w, int h, int index) : width(w), height(h), pixels(std::size_t(w) * h * 4) {
        const int squareX = (index * 5) % std::max(1, w - 40);
        const int discX = w / 2 + int(std::lround((w / 4.0) * std::cos(index * 0.2)));
        const int discY = h / 2 + int(std::lround((h / 4.0) * std::sin(index * 0.2)));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &pixels[(std::size_t(y) * w + x) * 4];
                p[0] = std::uint8_t(40 + (x * 120) / w);  // blue
                p[1] = std::uint8_t(20 + (y * 150) / h);  // green
                p[2] = std::uint8_t(30 + index % 50);     // red
                p[3] = 0xff;
                if (x >= squareX && x < squareX + 40 && y >= 20 && y < 60) {
                    p[0] = 250, p[1] = 250, p[2] = 250;
                }
                const int dx = x - discX, dy = y - discY;
                if (dx * dx + dy * dy < 15 * 15) {
                    p[0] = 20, p[1] = 60, p[2] = 230;
                }
            }
        }
    }
    FrameView view() const { return FrameView{pixels.data(), width, height, width * 4}; }
};

// Incompressible frames, to fill a disk fast.
Picture noise(int w, int h, unsigned seed) {
    Picture p(w, h, 0);
    std::mt19937 random(seed);
    for (auto& byte : p.pixels) {
        byte = std::uint8_t(random());
    }
    return p;
}

double luma(double r, double g, double b) {
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

EncoderOptions optionsFor(Container container, int w, int h, int fps = 60) {
    EncoderOptions options;
    options.width = w;
    options.height = h;
    options.fps = fps;
    options.container = container;
    options.padColor = 0xff102030;
    return options;
}

TEST(ContainerForPath, TheExtensionNamesTheContainerInAnyCase) {
    struct Case {
        const char* path;
        std::optional<Container> expected;
    };
    const Case cases[] = {
        {"run.mp4", Container::Mp4H264},
        {"/tmp/Run.MP4", Container::Mp4H264},
        {"a.b/run.Mp4", Container::Mp4H264},
        {"run.webm", Container::WebmVp9},
        {"RUN.WEBM", Container::WebmVp9},
        {"run.mkv", std::nullopt},
        {"run", std::nullopt},
        {"mp4", std::nullopt},
        {".mp4", std::nullopt},           // a hidden file without an extension
        {"clips.mp4/run", std::nullopt},  // the folder's extension is not the file's
        {"run.mp4.part", std::nullopt},
        {"run.", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(containerForPath(c.path), c.expected) << c.path;
    }
}

struct EncodeCase {
    const char* name;
    Container container;
    const char* file;
    const char* codec;
    int width, height, fps, frames;
    int codedWidth, codedHeight;
    bool fullChroma = true;
    int scale = 0;                  // 0: the recorder's choice
    const char* profile = nullptr;  // ffprobe's name, where the case pins it
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

// What was pushed is what a decoder finds: every frame, at its rate, in the coded size, and
// close to the source in every frame's pixels.
TEST_P(EncodeTest, TheFileHoldsEveryFrameAtItsRateAndLooksLikeTheSource) {
    const EncodeCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder / c.file;
    Error error;
    auto options = optionsFor(c.container, c.width, c.height, c.fps);
    options.fullChroma = c.fullChroma;
    options.scale = c.scale;
    auto recorder = VideoRecorder::open(path, options, &error);
    ASSERT_TRUE(recorder) << error.detail;
    const int scale = recorder->scale();
    EXPECT_EQ(recorder->codedWidth(), c.codedWidth);
    EXPECT_EQ(recorder->codedHeight(), c.codedHeight);
    std::vector<Picture> pictures;
    for (int i = 0; i < c.frames; ++i) {
        pictures.emplace_back(c.width, c.height, i);
        recorder->pushWaiting(pictures.back().view());
    }
    // Nothing under the chosen name before the file is complete.
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(recorder->finish(&error)) << error.detail;
    EXPECT_EQ(error.kind, Error::None);
    EXPECT_EQ(recorder->framesWritten(), std::uint64_t(c.frames));
    EXPECT_EQ(recorder->framesRepeated(), 0u);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{c.file});

    const auto probe = testing::probeVideo(path);
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.codec, c.codec);
    EXPECT_EQ(probe.width, c.codedWidth);
    EXPECT_EQ(probe.height, c.codedHeight);
    EXPECT_EQ(probe.frameRate, std::to_string(c.fps) + "/1");
    EXPECT_EQ(probe.pixelFormat, c.fullChroma ? "yuv444p" : "yuv420p");
    if (c.profile != nullptr) {
        EXPECT_EQ(probe.profile, c.profile);
    }
    if (c.container == Container::Mp4H264) {
        // Fast start: the index before the frames.
        const auto boxes = testing::mp4Boxes(path);
        const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
        const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
        ASSERT_NE(moov, boxes.end());
        ASSERT_NE(mdat, boxes.end());
        EXPECT_LT(moov - boxes.begin(), mdat - boxes.begin());
    }
    EXPECT_EQ(probe.frames, c.frames);
    EXPECT_NEAR(probe.duration, double(c.frames) / c.fps, 0.0015);

    const auto decoded = testing::decodeFrames(path, c.codedWidth, c.codedHeight);
    ASSERT_EQ(decoded.size(), std::size_t(c.frames));
    for (int i = 0; i < c.frames; ++i) {
        const double psnr = testing::psnrRgb(decoded[std::size_t(i)].data(), c.codedWidth * 4,
                                             pictures[std::size_t(i)].pixels.data(), c.width * 4,
                                             c.width, c.height, scale);
        EXPECT_GE(psnr, 35.0) << "frame " << i;
    }
    // The padding has the pad colour's brightness; its hue mixes with the picture's edge,
    // since 4:2:0 keeps one colour for each 2 x 2 pixels.
    const auto& last = decoded.back();
    const double padLuma = luma(0x10, 0x20, 0x30);
    for (int y = 0; y < c.codedHeight; ++y) {
        for (int x = 0; x < c.codedWidth; ++x) {
            if (x < c.width * scale && y < c.height * scale) {
                continue;
            }
            const std::uint8_t* p = &last[(std::size_t(y) * c.codedWidth + x) * 4];
            EXPECT_NEAR(luma(p[2], p[1], p[0]), padLuma, 12.0) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, EncodeTest,
    ::testing::Values(EncodeCase{"Mp4OddSize", Container::Mp4H264, "run.mp4", "h264", 321, 179, 60,
                                 37, 322, 180},
                      EncodeCase{"WebmOddSize", Container::WebmVp9, "run.webm", "vp9", 321, 179, 60,
                                 37, 321, 179},
                      EncodeCase{"Mp4EvenSize30", Container::Mp4H264, "Run.MP4", "h264", 320, 180,
                                 30, 20, 320, 180},
                      EncodeCase{"WebmOneFrame", Container::WebmVp9, "one.webm", "vp9", 240, 135,
                                 25, 1, 240, 135},
                      EncodeCase{"Mp4OddWidthOnly", Container::Mp4H264, "w.mp4", "h264", 299, 160,
                                 60, 5, 300, 160},
                      // 4:2:0 at the frames' own size.
                      EncodeCase{"Mp4Subsampled", Container::Mp4H264, "sub.mp4", "h264", 321, 179,
                                 60, 12, 322, 180, false, 1, "High"},
                      EncodeCase{"WebmSubsampled", Container::WebmVp9, "sub.webm", "vp9", 321, 179,
                                 60, 12, 321, 179, false, 1, "Profile 0"},
                      // The defaults: 4:2:0 doubled, which every player takes.
                      EncodeCase{"Mp4Default", Container::Mp4H264, "def.mp4", "h264", 321, 179, 60,
                                 12, 642, 358, false, 0, "High"},
                      EncodeCase{"WebmDefault", Container::WebmVp9, "def.webm", "vp9", 321, 179, 30,
                                 12, 642, 358, false, 0, "Profile 0"},
                      // The full-colour master.
                      EncodeCase{"Mp4FullChroma", Container::Mp4H264, "full.mp4", "h264", 320, 180,
                                 60, 12, 320, 180, true, 0, "High 4:4:4 Predictive"},
                      EncodeCase{"WebmFullChroma", Container::WebmVp9, "full.webm", "vp9", 320, 180,
                                 60, 12, 320, 180, true, 0, "Profile 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The default scale: doubled where level 5.1 takes the doubled size at the rate, else the
// frames' own size; full chroma never doubles.
TEST(ChooseScale, DoublesWithinLevel51Only) {
    struct Case {
        int width, height, fps;
        bool fullChroma;
        int scale;
    };
    const Case cases[] = {
        {686, 478, 60, false, 2},    // the window as it opens
        {1280, 720, 60, false, 2},   // 2560x1440: 14400 macroblocks, 864000 a second
        {1920, 1080, 60, false, 1},  // 3840x2160 at 60 is past 983040 a second
        {1920, 1080, 30, false, 2},  // ... and at 30 within it
        {2048, 1152, 25, false, 2},  // 4096x2304: exactly 36864 macroblocks, 921600 a second
        {2049, 1152, 24, false, 1},  // one column of macroblocks more
        {4400, 200, 10, false, 1},   // wider than 543 macroblocks when doubled
        {686, 478, 60, true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseScale(c.width, c.height, c.fps, c.fullChroma), c.scale)
            << c.width << "x" << c.height << "@" << c.fps;
    }
    EXPECT_FALSE(EncoderOptions{}.fullChroma);
    EXPECT_EQ(EncoderOptions{}.scale, 0);
}

// Thin coloured trails on black, as the view draws them: 4:2:0 at the frames' size shares one
// colour among 2 x 2 pixels and loses them; doubled first, each pixel keeps its own colour, as
// well as in full chroma.
TEST(VideoRecorder, DoubledSubsampledFramesKeepThinTrailsColour) {
    Picture trails(256, 144, 0);
    for (int y = 0; y < trails.height; ++y) {
        for (int x = 0; x < trails.width; ++x) {
            std::uint8_t* p = &trails.pixels[(std::size_t(y) * trails.width + x) * 4];
            const bool line = (x + y) % 9 == 0 || (x * 3 + y) % 13 == 0;
            const int hue = (x / 16 + y / 16) % 3;
            p[0] = line && hue == 0 ? 255 : 0;
            p[1] = line && hue == 1 ? 220 : 0;
            p[2] = line && hue != 1 ? 255 : 0;
        }
    }
    auto psnrOf = [&](bool fullChroma, int scale) {
        TempFolder folder;
        const std::string path = folder / "trails.mp4";
        auto options = optionsFor(Container::Mp4H264, trails.width, trails.height);
        options.fullChroma = fullChroma;
        options.scale = scale;
        Error error;
        auto recorder = VideoRecorder::open(path, options, &error);
        EXPECT_TRUE(recorder) << error.detail;
        if (!recorder) {
            return 0.0;
        }
        for (int i = 0; i < 3; ++i) {
            recorder->pushWaiting(trails.view());
        }
        EXPECT_TRUE(recorder->finish(&error)) << error.detail;
        const auto decoded =
            testing::decodeFrames(path, recorder->codedWidth(), recorder->codedHeight());
        EXPECT_EQ(decoded.size(), 3u);
        return decoded.empty() ? 0.0
                               : testing::psnrRgb(decoded.back().data(), recorder->codedWidth() * 4,
                                                  trails.pixels.data(), trails.width * 4,
                                                  trails.width, trails.height, recorder->scale());
    };
    const double single = psnrOf(false, 1);
    const double doubled = psnrOf(false, 0);
    const double full = psnrOf(true, 0);
    RecordProperty("psnr_420_single", std::to_string(single));
    RecordProperty("psnr_420_doubled", std::to_string(doubled));
    RecordProperty("psnr_444", std::to_string(full));
    EXPECT_GT(doubled, single + 6.0);
    EXPECT_GT(doubled, full - 3.0);
}

// A frame of another size than the recording's is cut to it or padded.
TEST(VideoRecorder, AFrameOfAnotherSizeIsCutOrPadded) {
    TempFolder folder;
    const std::string path = folder / "sizes.mp4";
    Error error;
    auto options = optionsFor(Container::Mp4H264, 320, 240);
    options.fullChroma = true;
    auto recorder = VideoRecorder::open(path, options, &error);
    ASSERT_TRUE(recorder) << error.detail;
    const Picture big(400, 300, 3);
    const Picture small(200, 150, 3);
    recorder->pushWaiting(big.view());
    recorder->pushWaiting(small.view());
    ASSERT_TRUE(recorder->finish(&error)) << error.detail;
    const auto decoded = testing::decodeFrames(path, 320, 240);
    ASSERT_EQ(decoded.size(), 2u);
    // Beside the padding's edge the codec rings, so the bar is lower than for whole frames;
    // a skewed or misplaced copy still falls far below it.
    EXPECT_GE(testing::psnrRgb(decoded[0].data(), 320 * 4, big.pixels.data(), 400 * 4, 320, 240),
              30.0);
    EXPECT_GE(testing::psnrRgb(decoded[1].data(), 320 * 4, small.pixels.data(), 200 * 4, 200, 150),
              30.0);
    // Away from the picture's edge the padding is the pad colour itself.
    for (const auto& [x, y] : {std::pair{210, 10}, std::pair{300, 230}, std::pair{10, 160}}) {
        const std::uint8_t* p = &decoded[1][(std::size_t(y) * 320 + x) * 4];
        EXPECT_NEAR(p[2], 0x10, 4) << x << "," << y;
        EXPECT_NEAR(p[1], 0x20, 4) << x << "," << y;
        EXPECT_NEAR(p[0], 0x30, 4) << x << "," << y;
    }
}

// A full queue drops the frame at once and counts it; in the file the frame before stands in
// its place, so the video has one frame for every frame offered, at its rate: as long as the
// run. Frames dropped after the last one taken are repeats at the end.
TEST(VideoRecorder, AFullQueueDropsAndTheFileRepeatsTheFrameBefore) {
    struct Case {
        const char* file;
        int taken, droppedBetween, after, droppedAtEnd;
    };
    for (const Case& c : {Case{"drops.mp4", 4, 6, 3, 0}, Case{"drops.webm", 4, 6, 3, 0},
                          Case{"end.mp4", 4, 0, 0, 3}}) {
        TempFolder folder;
        const std::string path = folder / c.file;
        auto options = optionsFor(*containerForPath(c.file), 128, 96);
        options.queueFrames = c.taken;
        options.fullChroma = true;
        Error error;
        auto recorder = VideoRecorder::open(path, options, &error);
        ASSERT_TRUE(recorder) << error.detail;
        recorder->holdEncoderForTesting(true);
        std::vector<Picture> offered;
        std::vector<bool> taken;
        for (int i = 0; i < c.taken + c.droppedBetween + c.droppedAtEnd; ++i) {
            offered.emplace_back(128, 96, i);
            const auto start = std::chrono::steady_clock::now();
            taken.push_back(recorder->push(offered.back().view()));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        }
        std::vector<bool> expected(taken.size(), false);
        std::fill(expected.begin(), expected.begin() + c.taken, true);
        EXPECT_EQ(taken, expected) << c.file;
        const int dropped = c.droppedBetween + c.droppedAtEnd;
        EXPECT_EQ(recorder->framesRepeated(), std::uint64_t(dropped));
        recorder->holdEncoderForTesting(false);
        for (int i = 0; i < c.after; ++i) {
            offered.emplace_back(128, 96, 30 + i);
            recorder->pushWaiting(offered.back().view());
        }
        ASSERT_TRUE(recorder->finish(&error)) << error.detail;
        const int frames = int(offered.size());
        EXPECT_EQ(recorder->framesWritten(), std::uint64_t(frames)) << c.file;
        EXPECT_EQ(recorder->framesRepeated(), std::uint64_t(dropped)) << c.file;
        const auto probe = testing::probeVideo(path);
        EXPECT_EQ(probe.frames, frames) << c.file;
        EXPECT_NEAR(probe.duration, frames / 60.0, 0.0015) << c.file;
        const auto decoded = testing::decodeFrames(path, 128, 96);
        ASSERT_EQ(decoded.size(), std::size_t(frames)) << c.file;
        // Each dropped frame's place shows the last frame taken before it, far closer to it
        // than to the frame dropped; a frame taken shows itself.
        auto psnr = [&](int index, const Picture& picture) {
            return testing::psnrRgb(decoded[std::size_t(index)].data(), 128 * 4,
                                    picture.pixels.data(), 128 * 4, 128, 96);
        };
        for (int i = 0; i < frames; ++i) {
            const bool repeat = !(i < c.taken || i >= c.taken + dropped);
            const Picture& shown = offered[std::size_t(repeat ? c.taken - 1 : i)];
            EXPECT_GE(psnr(i, shown), 33.0) << c.file << " frame " << i;
            if (repeat) {
                EXPECT_GT(psnr(i, shown), psnr(i, offered[std::size_t(i)]) + 6.0)
                    << c.file << " frame " << i;
            }
        }
    }
}

// Offline rendering waits for room instead: nothing is dropped however slow the encoder.
TEST(VideoRecorder, AWaitingPushWaitsForRoomAndDropsNothing) {
    TempFolder folder;
    const std::string path = folder / "waits.webm";
    auto options = optionsFor(Container::WebmVp9, 96, 64);
    options.queueFrames = 2;
    Error error;
    auto recorder = VideoRecorder::open(path, options, &error);
    ASSERT_TRUE(recorder) << error.detail;
    recorder->holdEncoderForTesting(true);
    std::atomic<int> pushed{0};
    std::thread producer([&] {
        for (int i = 0; i < 6; ++i) {
            recorder->pushWaiting(Picture(96, 64, i).view());
            ++pushed;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(pushed.load(), 2);  // the third waits for the held encoder
    recorder->holdEncoderForTesting(false);
    producer.join();
    ASSERT_TRUE(recorder->finish(&error)) << error.detail;
    EXPECT_EQ(recorder->framesRepeated(), 0u);
    EXPECT_EQ(recorder->framesWritten(), 6u);
    EXPECT_EQ(testing::probeVideo(path).frames, 6);
}

TEST(VideoRecorder, AnAbandonedRecordingLeavesNoFile) {
    TempFolder folder;
    Error error;
    auto recorder =
        VideoRecorder::open(folder / "gone.mp4", optionsFor(Container::Mp4H264, 64, 64), &error);
    ASSERT_TRUE(recorder) << error.detail;
    recorder->pushWaiting(Picture(64, 64, 0).view());
    recorder->abandon();
    EXPECT_TRUE(namesIn(folder.path()).empty());
    // Pushes after the end are refused, not queued for ever.
    EXPECT_FALSE(recorder->push(Picture(64, 64, 1).view()));
    EXPECT_FALSE(recorder->finish(&error));
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

// A recording's temporary carries its process's id; the next recording into the folder removes
// those of processes that are gone (killed before they could), and no other file: not a live
// process's, not one whose lock is held (an owner in another process namespace), not a plain
// save's temporary.
TEST(VideoRecorder, OpeningRemovesOnlyTheTemporariesOfDeadRecordings) {
    TempFolder folder;
    const pid_t dead = ::fork();
    if (dead == 0) {
        ::_exit(0);
    }
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const pid_t live = ::fork();
    if (live == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(live, 0);
    // Gone at the end whatever fails, so that nothing holds the test's output open.
    const std::unique_ptr<void, std::function<void(void*)>> reaper(reinterpret_cast<void*>(1),
                                                                   [live](void*) {
                                                                       ::kill(live, SIGKILL);
                                                                       ::waitpid(live, nullptr, 0);
                                                                   });
    const std::string deadId = std::to_string(dead), liveId = std::to_string(live);
    const std::vector<std::string> kept = {".sdrLiveAA-" + liveId,
                                           ".sdrLockBB-" + deadId,
                                           ".sdrPlain",
                                           ".sdrOwnCC1-" + std::to_string(::getpid()),
                                           ".sdrshort-" + deadId,
                                           "keep-" + deadId};
    const std::vector<std::string> gone = {".sdrDeadAA-" + deadId, ".sdrDead42-" + deadId};
    for (const auto& name : kept) {
        TempFolder::write(folder / name, "x");
    }
    for (const auto& name : gone) {
        TempFolder::write(folder / name, "partial video");
    }
    const int locked = ::open((folder / kept[1]).c_str(), O_RDONLY);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);

    Error error;
    auto recorder =
        VideoRecorder::open(folder / "run.mp4", optionsFor(Container::Mp4H264, 64, 48), &error);
    ASSERT_TRUE(recorder) << error.detail;
    // Its own temporary: the process's id in the name, and locked while it grows.
    std::vector<std::string> mine;
    for (const auto& name : namesIn(folder.path())) {
        if (name != kept[3] && name.size() == 11 + std::to_string(::getpid()).size() &&
            name.rfind(".sdr", 0) == 0 && name.substr(10) == "-" + std::to_string(::getpid())) {
            mine.push_back(name);
        }
    }
    ASSERT_EQ(mine.size(), 1u);
    const int probe = ::open((folder / mine[0]).c_str(), O_RDONLY);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);
    recorder->pushWaiting(Picture(64, 48, 0).view());
    ASSERT_TRUE(recorder->finish(&error)) << error.detail;
    ::close(locked);

    auto names = namesIn(folder.path());
    std::sort(names.begin(), names.end());
    auto expected = kept;
    expected.push_back("run.mp4");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST(VideoRecorder, AnExistingFileIsReplacedOnlyWhenTheNewOneIsComplete) {
    TempFolder folder;
    const fs::path path = folder / "old.webm";
    TempFolder::write(path, "old bytes");
    ::chmod(path.c_str(), 0640);
    Error error;
    auto recorder = VideoRecorder::open(path, optionsFor(Container::WebmVp9, 64, 48), &error);
    ASSERT_TRUE(recorder) << error.detail;
    recorder->pushWaiting(Picture(64, 48, 0).view());
    EXPECT_EQ(TempFolder::read(path), "old bytes");
    ASSERT_TRUE(recorder->finish(&error)) << error.detail;
    EXPECT_EQ(testing::probeVideo(path).frames, 1);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesIn(folder.path()).size(), 1u);
}

// Targets that cannot be opened: the reason's kind, a detail naming it, no file.
TEST(VideoRecorder, ATargetThatCannotBeOpenedIsRefusedWithItsReason) {
    TempFolder folder;
    fs::create_directory(folder / "a folder.mp4");
    ::mkfifo((folder / "pipe.mp4").c_str(), 0600);
    struct Case {
        std::string path;
        EncoderOptions options;
        Error::Kind kind;
        const char* detailHas;
    };
    auto mp4 = optionsFor(Container::Mp4H264, 64, 48);
    auto missingEncoder = mp4;
    missingEncoder.encoder = "no-such-encoder";
    auto zeroSize = optionsFor(Container::WebmVp9, 0, 48);
    const Case cases[] = {
        {folder / "run.avi", mp4, Error::UnknownExtension, ".mp4 or .webm"},
        {folder / "run", mp4, Error::UnknownExtension, ".mp4 or .webm"},
        {folder / "missing" / "run.mp4", mp4, Error::CannotCreate, "No such file"},
        {folder / "a folder.mp4", mp4, Error::NotAFile, "not a regular file"},
        {folder / "pipe.mp4", mp4, Error::NotAFile, "not a regular file"},
        {folder / "run.mp4", missingEncoder, Error::NoEncoder, "no-such-encoder"},
        {folder / "run.webm", zeroSize, Error::EncoderFailed, "size"},
    };
    for (const auto& c : cases) {
        Error error;
        EXPECT_FALSE(VideoRecorder::open(c.path, c.options, &error)) << c.path;
        EXPECT_EQ(error.kind, c.kind) << c.path;
        EXPECT_NE(error.detail.find(c.detailHas), std::string::npos)
            << c.path << ": " << error.detail;
    }
    auto names = namesIn(folder.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a folder.mp4", "pipe.mp4"}));
}

// The file systems below need a mount of their own, which needs root; the README's test
// command runs as root, and there a refused mount is a failure, not a skip.
class MountedTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        }
    }
};

TEST_F(MountedTargetTest, AReadOnlyFolderIsRefusedAtOpen) {
    TempFolder folder;
    testing::ScratchMount mount(folder.path().string(), "ro,size=64k");
    ASSERT_TRUE(mount.mounted()) << "cannot mount a tmpfs: " << mount.error();
    for (const char* name : {"run.mp4", "run.webm"}) {
        Error error;
        EXPECT_FALSE(VideoRecorder::open(folder / name, optionsFor(*containerForPath(name), 64, 48),
                                         &error));
        EXPECT_EQ(error.kind, Error::CannotCreate) << name;
        EXPECT_NE(error.detail.find("Read-only"), std::string::npos) << error.detail;
    }
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

// A disk that fills up while recording: finish() says so and nothing is left, neither the
// temporary file nor a partial video; an older file under the name stays as it was.
TEST_F(MountedTargetTest, AFullDiskFailsTheRecordingAndLeavesNothingPartial) {
    for (const char* name : {"full.mp4", "full.webm"}) {
        TempFolder folder;
        testing::ScratchMount mount(folder.path().string(), "size=256k");
        ASSERT_TRUE(mount.mounted()) << "cannot mount a tmpfs: " << mount.error();
        const fs::path path = folder / name;
        TempFolder::write(path, "the previous take");
        Error error;
        auto recorder =
            VideoRecorder::open(path, optionsFor(*containerForPath(name), 256, 256), &error);
        ASSERT_TRUE(recorder) << error.detail;
        for (unsigned i = 0; i < 40 && !recorder->failed(); ++i) {
            recorder->pushWaiting(noise(256, 256, i).view());
        }
        EXPECT_FALSE(recorder->finish(&error)) << name;
        EXPECT_TRUE(recorder->failed());
        EXPECT_EQ(error.kind, Error::WriteFailed) << name;
        EXPECT_NE(error.detail.find("No space left"), std::string::npos) << error.detail;
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{name});
        EXPECT_EQ(TempFolder::read(path), "the previous take");
    }
}

}  // namespace
}  // namespace sidereon::video
