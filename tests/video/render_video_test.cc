// SPDX-License-Identifier: GPL-3.0-or-later
// sidereon-render's video output, decoded by Debian's ffprobe and ffmpeg and held against the
// PNG frames the same run draws.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/temp_folder.h"
#include "video/video_test_support.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

const std::string kSystem = std::string(SIDEREON_EXAMPLES_DIR) + "/planet-with-moons.pla";

testing::ProgramOutput render(const std::vector<std::string>& args) {
    std::vector<std::string> all{SIDEREON_RENDER_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return testing::runProgram(all, true);
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct VideoCase {
    const char* name;
    const char* file;
    const char* codec;
    int width, height, fps, steps, every;
    int codedWidth, codedHeight;
    const char* chroma;  // --chroma's value, nullptr for the default
    const char* pixelFormat;
    const char* profile;
};

class RenderVideoTest : public ::testing::TestWithParam<VideoCase> {};

// The file holds one frame per drawn tick at the asked rate, and each decoded frame is the PNG
// of the same tick within what the codec loses.
TEST_P(RenderVideoTest, TheVideoHoldsThePngFramesOfTheSameRun) {
    const VideoCase& c = GetParam();
    TempFolder folder;
    fs::create_directory(folder / "frames");
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::vector<std::string> common{
        "--steps", std::to_string(c.steps), "--every", std::to_string(c.every), "--size", size,
        "--fps",   std::to_string(c.fps),   "--trails"};
    auto args = common;
    if (c.chroma != nullptr) {
        args.insert(args.end(), {"--chroma", c.chroma});
    }
    args.insert(args.end(), {"--out", (folder / c.file).string(), kSystem});
    const auto video = render(args);
    ASSERT_EQ(video.exitCode, 0) << video.out;
    args = common;
    args.insert(args.end(), {"--out", (folder / "frames" / "%05d.png").string(), kSystem});
    const auto pngs = render(args);
    ASSERT_EQ(pngs.exitCode, 0) << pngs.out;

    const int frames = c.steps / c.every + 1;
    const auto probe = testing::probeVideo((folder / c.file).string());
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.codec, c.codec);
    EXPECT_EQ(probe.pixelFormat, c.pixelFormat);
    EXPECT_EQ(probe.profile, c.profile);
    EXPECT_EQ(probe.width, c.codedWidth);
    EXPECT_EQ(probe.height, c.codedHeight);
    EXPECT_EQ(probe.frameRate, std::to_string(c.fps) + "/1");
    EXPECT_EQ(probe.frames, frames);
    EXPECT_NEAR(probe.duration, double(frames) / c.fps, 0.0015);
    const int scale = c.codedWidth >= 2 * c.width ? 2 : 1;
    if (std::string(c.codec) == "h264") {
        // Fast start: the index (moov) before the frames (mdat), read from the boxes.
        const auto boxes = testing::mp4Boxes((folder / c.file).string());
        const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
        const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
        ASSERT_NE(moov, boxes.end());
        ASSERT_NE(mdat, boxes.end());
        EXPECT_LT(moov - boxes.begin(), mdat - boxes.begin());
    }
    // FFmpeg's own measure over every frame, against the PNGs enlarged as the video is.
    const double average =
        testing::ffmpegPsnr((folder / c.file).string(), (folder / "frames" / "%05d.png").string(),
                            c.width, c.height, scale, c.fps);
    EXPECT_GE(average, 45.0);
    RecordProperty("ffmpeg_psnr_average", std::to_string(average));

    const auto decoded =
        testing::decodeFrames((folder / c.file).string(), c.codedWidth, c.codedHeight);
    ASSERT_EQ(decoded.size(), std::size_t(frames));
    for (int k : {0, frames / 2, frames - 1}) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d.png", k);
        const QImage png =
            QImage(QString::fromStdString((folder / "frames" / name).string()), "png")
                .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(png.size(), QSize(c.width, c.height)) << name;
        const double psnr =
            testing::psnrRgb(decoded[std::size_t(k)].data(), c.codedWidth * 4, png.constBits(),
                             png.bytesPerLine(), c.width, c.height, scale);
        EXPECT_GE(psnr, 35.0) << "frame " << k;
        RecordProperty(std::string("psnr_frame_") + std::to_string(k), std::to_string(psnr));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, RenderVideoTest,
    ::testing::Values(
        // The defaults: 4:2:0 that every player takes, doubled so that trails keep colour.
        VideoCase{"Mp4OddSize", "run.mp4", "h264", 321, 179, 60, 120, 2, 642, 358, nullptr,
                  "yuv420p", "High"},
        VideoCase{"WebmOddSize", "run.webm", "vp9", 321, 179, 60, 120, 2, 642, 358, nullptr,
                  "yuv420p", "Profile 0"},
        VideoCase{"Mp4Window", "Run.MP4", "h264", 686, 478, 30, 90, 3, 1372, 956, nullptr,
                  "yuv420p", "High"},
        VideoCase{"Webm720p", "run.webm", "vp9", 1280, 720, 60, 40, 1, 2560, 1440, nullptr,
                  "yuv420p", "Profile 0"},
        // 3840x2160 at 60 frames a second is past level 5.1: the frames' own size.
        VideoCase{"Mp4Large", "large.mp4", "h264", 1920, 1080, 60, 10, 1, 1920, 1080, "420",
                  "yuv420p", "High"},
        // The full-colour master at the frames' size, an odd one padded for H.264.
        VideoCase{"Mp4FullChroma", "full.mp4", "h264", 321, 179, 60, 120, 2, 322, 180, "444",
                  "yuv444p", "High 4:4:4 Predictive"},
        VideoCase{"WebmFullChroma", "full.webm", "vp9", 321, 179, 60, 120, 2, 321, 179, "444",
                  "yuv444p", "Profile 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Targets that cannot be written: a message naming them, exit status 2, and no file under the
// name or beside it.
TEST(RenderVideoTargets, ABadTargetIsAMessageAndExitStatusTwo) {
    TempFolder folder;
    fs::create_directory(folder / "taken.mp4");
    struct Case {
        std::string out;
        const char* says;
    };
    const Case cases[] = {
        {(folder / "missing" / "run.mp4").string(), "No such file"},
        {(folder / "run.avi").string(), "unknown kind of output"},
        {(folder / "taken.mp4").string(), "not a regular file"},
    };
    for (const Case& c : cases) {
        const auto run = render({"--steps", "5", "--out", c.out, kSystem});
        EXPECT_EQ(run.exitCode, 2) << c.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.out << ": " << run.out;
    }
    // --chroma takes 420 or 444, and only for a video.
    for (const auto& [chroma, out, says] :
         {std::tuple{"422", (folder / "run.mp4").string(), "needs 420 or 444"},
          std::tuple{"444", (folder / "%05d.png").string(), "--chroma 444 is for a video"}}) {
        const auto run = render({"--steps", "5", "--chroma", chroma, "--out", out, kSystem});
        EXPECT_EQ(run.exitCode, 2) << chroma;
        EXPECT_NE(run.out.find(says), std::string::npos) << run.out;
    }
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"taken.mp4"});
}

// Read-only and full file systems, each a tmpfs of its own, which needs root; the README's
// test command runs as root, and there a refused mount fails the test.
TEST(RenderVideoTargets, AReadOnlyOrFullDiskIsAMessageAndLeavesNothing) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    struct Case {
        const char* options;
        const char* file;
        const char* says;
    };
    for (const Case& c : {Case{"ro,size=64k", "run.mp4", "Read-only"},
                          Case{"size=128k", "run.mp4", "No space left"},
                          Case{"size=128k", "run.webm", "No space left"}}) {
        TempFolder folder;
        testing::ScratchMount mount(folder.path().string(), c.options);
        ASSERT_TRUE(mount.mounted()) << "cannot mount a tmpfs: " << mount.error();
        // Both kinds of vector with their labels: frames that do not shrink to nothing.
        const auto run = render({"--steps", "400", "--size", "640x480", "--trails", "--vectors",
                                 "--accelerations", "--out", (folder / c.file).string(), kSystem});
        EXPECT_EQ(run.exitCode, 2) << c.options << " " << c.file;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_TRUE(namesIn(folder.path()).empty()) << c.options << " " << c.file;
    }
}

}  // namespace
}  // namespace sidereon
