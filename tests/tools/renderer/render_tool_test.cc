// SPDX-License-Identifier: GPL-3.0-or-later
// sidereon-render's pieces (the frames' names, the PNG writing, the progress line) and the
// program itself run as a user runs it: its frames, its refusals and what it leaves behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "commands/model.h"
#include "common/options.h"
#include "files/system_file.h"
#include "render/picture.h"
#include "renderer/frame_sink.h"
#include "renderer/progress_bar.h"
#include "support/systems.h"
#include "support/temp_folder.h"
#include "tools/held_system.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;
using render_tool::frameFileName;

// One row of the table below. An empty name means the pattern must be refused, whatever the index.
struct NameCase {
    const char* pattern;
    long long index;
    std::optional<std::string> name;
};

// The width in a pattern is a minimum: with %05d the index 7 is padded to 00007, while 123456
// keeps its six digits. A doubled percent sign yields a literal one and does not count as the
// number.
TEST(FrameFileName, FillsTheOneNumberOfThePattern) {
    const NameCase cases[] = {
        {"frames/%05d.png", 7, "frames/00007.png"},
        {"frames/%05d.png", 123456, "frames/123456.png"},
        {"f%d.png", 42, "f42.png"},
        {"f%3d.png", 5, "f  5.png"},
        {"run-%%-%04d.png", 3, "run-%-0003.png"},
        {"%d.png", 0, "0.png"},
        {"frames/x.png", 1, std::nullopt},  // no number: every frame one file
        {"f%d-%d.png", 1, std::nullopt},    // two numbers
        {"f%s.png", 1, std::nullopt},       // not a number
        {"f%x.png", 1, std::nullopt},       // not decimal
        {"f%123d.png", 1, std::nullopt},    // a width beyond two digits
        {"f%d/x.png", 1, std::nullopt},     // a folder per frame
        {"f%", 1, std::nullopt},            // a lone '%'
        {"f%05ld.png", 1, std::nullopt},    // a length modifier
    };
    for (const NameCase& c : cases) {
        // Both sides are optionals, so a pattern wrongly refused, one wrongly accepted and a wrong
        // name all fail here.
        EXPECT_EQ(frameFileName(c.pattern, c.index), c.name) << c.pattern;
    }
}

// An ending that is already there counts in any letter case and keeps its typed case. It must
// follow a stem in the last path component: ".png" alone gains a second ending, and the folder in
// "a/b.png/c" does not count.
TEST(PngFileName, EndsInPngWhateverWasTyped) {
    const std::pair<const char*, const char*> cases[] = {
        {"orbit", "orbit.png"},       {"orbit.png", "orbit.png"}, {"orbit.PnG", "orbit.PnG"},
        {"orbit.v2", "orbit.v2.png"}, {".png", ".png.png"},       {"a/b.png/c", "a/b.png/c.png"},
        {"obrázek", "obrázek.png"},
    };
    for (const auto& [typed, saved] : cases) {
        EXPECT_EQ(pngFileName(typed), saved) << typed;
    }
}

// The arguments are frames done, frames in all and cells in the bar: 5 of 10 over 10 cells fills
// 5. A count past the total is shown as the total, and a total of zero gives a full bar instead of
// a division by zero.
TEST(ProgressLine, FillsTheBarInProportion) {
    EXPECT_EQ(render_tool::progressLine(0, 10, 10), "[----------]   0% 0/10 frames");
    EXPECT_EQ(render_tool::progressLine(5, 10, 10), "[#####-----]  50% 5/10 frames");
    EXPECT_EQ(render_tool::progressLine(10, 10, 10), "[##########] 100% 10/10 frames");
    EXPECT_EQ(render_tool::progressLine(12, 10, 4), "[####] 100% 10/10 frames");  // held at the end
    EXPECT_EQ(render_tool::progressLine(0, 0, 4), "[####] 100% 0/0 frames");
}

// Logical size is 30x20 whatever the ratio; at ratio 2 the image holds 60x40 pixels.
QImage testImage(qreal ratio) {
    QImage image(QSize(30, 20) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The colour depends on the position, so shifted, swapped or scaled pixels show up in
            // a comparison. At ratio 2 the products pass 255 and qRgb keeps their low eight bits:
            // x = 59 gives 413, stored as 157.
            image.setPixel(x, y, qRgb(x * 7, y * 11, (x + y) * 3));
        }
    }
    return image;
}

TEST(WritePng, WritesThePixelsAtTheImagesResolution) {
    testing::TempFolder folder;
    for (qreal ratio : {1.0, 2.0}) {
        const QImage image = testImage(ratio);
        // Both ratios use one name, so the second pass also writes over an existing picture.
        const std::string file = (folder / "p.png").string();
        ASSERT_EQ(writePng(image, file), PictureError::None);
        const QImage back(QString::fromStdString(file), "png");
        EXPECT_EQ(back.size(), image.size());
        // The PNG reader chooses its own pixel format, so the picture is brought back to the
        // format of testImage before the two are compared.
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
    }
}

// A folder that takes no new file: as root, whom permissions do not stop, one of the kernel's.
fs::path unwritableFolder(const testing::TempFolder& folder) {
    // The effective user decides what the kernel permits, so that is the one asked for.
    if (::geteuid() == 0) {
        return "/sys";
    }
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    // Without the write bit no entry can be created. The read and execute bits stay so that the
    // folder can still be listed and names in it looked up; a lookup refused for lack of
    // permission would make is_regular_file throw instead of returning false.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    return locked;
}

TEST(WritePng, SaysWhyAndLeavesNothingUnderTheName) {
    testing::TempFolder folder;
    fs::create_directory(folder / "taken.png");
    // Opening the device through this link succeeds, but writing to it fails with a full disk,
    // which reaches the error that comes after the checks on the folder and the target.
    fs::create_symlink("/dev/full", folder / "full.png");
    // This picture is no target of the cases; it shows that failed writes leave their neighbours
    // alone.
    const std::string old = folder / "old.png";
    testing::TempFolder::write(old, "an older picture");
    const struct {
        fs::path target;
        PictureError error;
    } cases[] = {
        {folder / "missing" / "p.png", PictureError::NoFolder},
        {unwritableFolder(folder) / "p.png", PictureError::FolderRefused},
        {folder / "taken.png", PictureError::NotAFile},
        {folder / "full.png", PictureError::WriteFailed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writePng(testImage(1), c.target.string()), c.error) << c.target;
        // The check follows links, so it is false for a missing name, for the folder taken.png and
        // for full.png, which leads to a device. A partly written picture would make it true.
        EXPECT_FALSE(fs::is_regular_file(c.target)) << c.target;
    }
    // The failed write must not have removed or replaced the link itself.
    EXPECT_TRUE(fs::is_symlink(folder / "full.png"));
    EXPECT_EQ(testing::TempFolder::read(old), "an older picture");
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "taken.png" || name == "full.png" || name == "old.png" ||
                    name == "locked")
            << name;  // no temporary left
    }
}

// The program, run as a user runs it.
class SidereonRenderTest : public ::testing::Test {
  protected:
    // The exit code is -1 when the shell did not end normally. In a terminal run, err holds what
    // the program wrote to either stream.
    struct Result {
        int exitCode;
        std::string err;
    };

    // With `terminal`, standard error is a terminal (script's pseudo-terminal).
    Result run(const std::string& args, bool terminal = false,
               const std::string& outFile = "/dev/null") const {
        // The capture lies in the fixture's own folder, so a listing of that folder contains
        // stderr.txt after the first run.
        const std::string errFile = (folder / "stderr.txt").string();
        // A run that hangs is ended after 60 seconds and reported by timeout as exit code 124,
        // which no test here expects.
        const std::string command = "timeout 60 " + std::string(SIDEREON_RENDER_PATH) + " " + args;
        std::string shell;
        if (terminal) {
            // With -e, script passes on the exit status of the command, and its own transcript
            // goes to /dev/null. The command stands in single quotes, so the arguments must not
            // contain one; outFile plays no part in this branch.
            shell = "script -qec '" + command + "' /dev/null >" + errFile + " 2>&1";
        } else {
            shell = command + " 2>" + errFile + " >" + outFile;
        }
        const int status = std::system(shell.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::TempFolder::read(errFile)};
    }

    // A small system, saved as the window saves one.
    std::string system() const {
        // Within this class the name of this method hides the C library's function, which is why
        // run spells out std::system. The file name is fixed, so a second call in one test would
        // overwrite the first file.
        Model model;
        testing::useDefaultSettings(model);
        testing::addRandomSystem(model, 12, 7, 150);
        const std::string file = (folder / "system.pla").string();
        const auto bytes = encodeSystem(model);
        testing::TempFolder::write(file, std::string(bytes.begin(), bytes.end()));
        return file;
    }

    std::vector<std::string> filesIn(const fs::path& where) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no set order; sorting lets the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // GoogleTest builds a new fixture object for each test, so no test sees another's files.
    testing::TempFolder folder;
};

TEST_F(SidereonRenderTest, WritesOneFrameBeforeTheFirstTickAndOneAfterEveryKth) {
    // With 10 steps and a frame every 4, ticks 0, 4 and 8 are drawn and tick 10 is not. The number
    // in a file name counts frames, not ticks: 001.png shows tick 4.
    const std::string sys = system();
    fs::create_directory(folder / "frames");
    const std::string out = (folder / "frames" / "%03d.png").string();
    const Result r =
        run("--steps 10 --every 4 --size 64x48 --trails --vectors --accelerations --out " + out +
            " " + sys);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");  // no progress bar off a terminal, and no notes of Qt's
    EXPECT_EQ(filesIn(folder / "frames"),
              (std::vector<std::string>{"000.png", "001.png", "002.png"}));  // ticks 0, 4, 8
    // Starts as a null image, which differs from the first frame; from then on each frame is
    // compared with the one before it.
    QImage previous;
    for (const char* name : {"000.png", "001.png", "002.png"}) {
        const QImage frame(QString::fromStdString((folder / "frames" / name).string()), "png");
        ASSERT_EQ(frame.size(), QSize(64, 48)) << name;
        EXPECT_NE(frame, previous) << name << " shows no tick";
        previous = frame;
    }
}

TEST_F(SidereonRenderTest, DrawsAProgressBarOnATerminalOnly) {
    const std::string sys = system();
    const std::string out = (folder / "%d.png").string();
    const Result r = run("--steps 5 --size 32x32 --out " + out + " " + sys, true);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Five steps without --every give six frames, the starting state included. The pattern is
    // searched for, not matched whole, because the terminal text can hold more than the finished
    // bar, and it accepts no unfilled cell.
    EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(\[#+\] 100% 6/6 frames)"))) << r.err;
}

TEST_F(SidereonRenderTest, RefusesBadUseAndBadOutputsWithExitTwoAndLeavesNothing) {
    const std::string sys = system();
    // In the last case frame 0 goes to full0.png, an ordinary file, and frame 1 follows this link
    // to the full device. The listing below contains full1.png but not full0.png, so a first frame
    // left behind fails the comparison.
    fs::create_symlink("/dev/full", folder / "full1.png");
    testing::TempFolder::write(folder / "afile", "not a folder\n");
    const fs::path locked = unwritableFolder(folder);
    // Taken after all the fixed files and the locked folder are in place but before any run;
    // stderr.txt is added by hand because the first run creates it.
    std::vector<std::string> before = filesIn(folder.path());
    before.push_back("stderr.txt");
    std::sort(before.begin(), before.end());
    const std::string f = folder.path().string();
    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {"--out " + f + "/%d.png " + sys, "--steps is required"},
        {"--steps 3 " + sys, "--out is required"},
        {"--steps 3 --out " + f + "/x.gif " + sys, "unknown kind of output"},
        {"--steps 3 --out " + f + "/frames " + sys, "unknown kind of output"},
        {"--steps 3 --out " + f + "/same.png " + sys, "needs one %d"},
        {"--steps 3 --out " + f + "/missing/%d.png " + sys, "missing: no such folder"},
        {"--steps 3 --out " + f + "/afile/f%05d.png " + sys, "afile: not a folder"},
        {"--steps 3 --out " + locked.string() + "/%d.png " + sys, "cannot create files there"},
        {"--steps 3 --out " + f + "/missing/run.mp4 " + sys, "cannot create a file in"},
        {"--steps 3 --out " + locked.string() + "/run.webm " + sys, "cannot create a file in"},
        {"--steps 3 --size 0x10 --out " + f + "/%d.png " + sys, "--size needs WIDTHxHEIGHT"},
        {"--steps 3 --size 10 --out " + f + "/%d.png " + sys, "--size needs WIDTHxHEIGHT"},
        {"--steps 3 --size +10x10 --out " + f + "/%d.png " + sys, "--size needs WIDTHxHEIGHT"},
        {"--steps 3 --fps 0 --out " + f + "/%d.png " + sys, "--fps needs a whole number"},
        {"--steps 3 --method rk4 --out " + f + "/%d.png " + sys, "--method must be one of"},
        {"--steps 3 --out " + f + "/%d.png " + f + "/none.pla", "cannot open the system file"},
        // The second frame meets a full device: the first one written goes too.
        {"--steps 3 --size 8x8 --out " + f + "/full%d.png " + sys, "is the disk full"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the program's name.
        EXPECT_EQ(r.err.rfind("sidereon-render: ", 0), 0u) << r.err;
        EXPECT_EQ(filesIn(folder.path()), before) << c.args;
    }
    // Taking back the frames must not remove a link that was there before the run.
    EXPECT_TRUE(fs::is_symlink(folder / "full1.png"));
}

// Stopped by the user, a run takes back its frames: a sequence cut short is no result.
TEST_F(SidereonRenderTest, AStoppedRunLeavesNoFrames) {
    // The step count is far more than one second allows, so the signal arrives mid-run. With
    // --preserve-status, timeout returns the program's own status instead of 124: 130 is 128 plus
    // 2, the number of SIGINT.
    const std::string sys = system();
    fs::create_directory(folder / "frames");
    const std::string command =
        "timeout --preserve-status -s INT 1 " + std::string(SIDEREON_RENDER_PATH) +
        " --steps 100000000 --size 32x32 --out " + (folder / "frames" / "%09d.png").string() + " " +
        sys + " 2>" + (folder / "stderr.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_NE(testing::TempFolder::read(folder / "stderr.txt").find("stopped by SIGINT"),
              std::string::npos);
    EXPECT_TRUE(filesIn(folder / "frames").empty());
}

// The standard settings show both kinds of arrow; the render draws only those its flags ask
// for: velocities blue, accelerations red, over the frame without them.
// Where the window stops, the renderer stops: the frames up to the held tick, a whole video,
// its own exit status and the window's words.
TEST_F(SidereonRenderTest, AHeldTickEndsTheFramesThereWithItsOwnStatus) {
    testing::writeHeldSystem(folder / "held.pla", folder / "held.cng");
    const std::string said = "sidereon-render: tick " + std::to_string(testing::kFirstHeldTick) +
                             ": " + std::string(tools::kHeldText);
    // Unstopped, 400 steps with a frame every 50 would give nine frames, ticks 0 to 400. The stop
    // at tick 211 leaves five, and unlike a run stopped by the user, this one keeps them.
    const std::string common = "--settings " + (folder / "held.cng").string() +
                               " --method ias15 --steps 400 --every 50 --size 32x24 --out ";
    fs::create_directory(folder / "frames");
    const Result frames = run(common + (folder / "frames" / "%03d.png").string() + " " +
                              (folder / "held.pla").string());
    EXPECT_EQ(frames.exitCode, tools::kHeldExit) << frames.err;
    EXPECT_NE(frames.err.find(said), std::string::npos) << frames.err;
    // Ticks 0, 50, ..., 200; none after the held tick 211.
    EXPECT_EQ(filesIn(folder / "frames"),
              (std::vector<std::string>{"000.png", "001.png", "002.png", "003.png", "004.png"}));

    // A folder of its own lets the listing below show that the video is the one file left, with no
    // temporary beside it.
    fs::create_directory(folder / "video");
    const fs::path video = folder / "video" / "held.mp4";
    const Result recorded = run(common + video.string() + " " + (folder / "held.pla").string());
    EXPECT_EQ(recorded.exitCode, tools::kHeldExit) << recorded.err;
    EXPECT_NE(recorded.err.find(said), std::string::npos) << recorded.err;
    EXPECT_EQ(filesIn(folder / "video"), (std::vector<std::string>{"held.mp4"}));
    EXPECT_GT(fs::file_size(video), 0u);
}

TEST_F(SidereonRenderTest, DrawsTheVectorsItsFlagsAskForAndNoOthers) {
    const std::string sys = system();
    // One step gives two frames, such as plain0.png and plain1.png, and the second is returned.
    // The exit code is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value; a failed run yields a null image, which the size assertions below catch.
    const auto frame = [&](const std::string& flags, const char* name) {
        const std::string out = (folder / name).string() + "%d.png";
        const Result r = run("--steps 1 --size 320x240 " + flags + " --out " + out + " " + sys);
        EXPECT_EQ(r.exitCode, 0) << flags << "\n" << r.err;
        // After the tick: the arrows are drawn with the step.
        return QImage(QString::fromStdString((folder / name).string() + "1.png"), "png")
            .convertToFormat(QImage::Format_RGB32);
    };
    // The baseline has the same system, size and tick but no arrows.
    const QImage plain = frame("", "plain");
    ASSERT_EQ(plain.size(), QSize(320, 240));
    const struct {
        const char* flags;
        bool blue;
        bool red;
    } cases[] = {
        {"--vectors", true, false},
        {"--accelerations", false, true},
        {"--vectors --accelerations", true, true},
    };
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb red = qRgb(255, 0, 0);
    for (const auto& c : cases) {
        const QImage image = frame(c.flags, "with");
        // Equal sizes also keep the pixel lookups below within both images.
        ASSERT_EQ(image.size(), plain.size()) << c.flags;
        int blues = 0;
        int reds = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Counting just the pixels that differ from the baseline keeps bodies drawn in
                // pure blue or red from passing as arrows. Pixels blended with the background do
                // not match the exact colours and are not counted.
                if (image.pixel(x, y) != plain.pixel(x, y)) {
                    blues += image.pixel(x, y) == blue ? 1 : 0;
                    reds += image.pixel(x, y) == red ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(blues > 0, c.blue) << c.flags << ": " << blues << " new blue pixels";
        EXPECT_EQ(reds > 0, c.red) << c.flags << ": " << reds << " new red pixels";
    }
}

TEST_F(SidereonRenderTest, TheOptionsAreOnesTheRunnerTakesAlike) {
    // Help goes to standard output, which run normally discards, so it is sent to a file here. It
    // must succeed without a system file, --steps or --out.
    const Result help = run("--help", false, (folder / "help.txt").string());
    ASSERT_EQ(help.exitCode, 0);
    const std::string text = testing::TempFolder::read(folder / "help.txt");
    for (const char* option :
         {"--settings FILE", "--method NAME", "--steps N", "--every K", "--size WxH", "--fps F",
          "--trails", "--vectors", "--accelerations", "--out FILE"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
    // The settings and method rows are the runner's own.
    EXPECT_NE(text.find("the settings file to apply (default: the standard settings)"),
              std::string::npos);
    EXPECT_NE(text.find("euler, leapfrog, pefrl, ias15 (default euler)"), std::string::npos);
}

}  // namespace
}  // namespace sidereon

// Painting needs a QGuiApplication; listing the tests (CTest's discovery) needs none, and may
// run where no platform is set.
int main(int argc, char** argv) {
    bool listing = false;
    // Done before InitGoogleTest, which takes the flags it recognises out of argv.
    for (int i = 1; i < argc; ++i) {
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    // Declared here so that the application outlives all the tests; it keeps a reference to argc
    // and the argv pointer, which stay valid until main returns.
    std::unique_ptr<QGuiApplication> app;
    if (!listing) {
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
