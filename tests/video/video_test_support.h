// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "video/video_recorder.h"

namespace sidereon::testing {

struct ProgramOutput {
    int exitCode = -1;
    std::string out;
};

// Runs a program with these arguments (no shell), collecting what it writes to stdout, and
// its stderr too when asked (else that goes to the test's).
inline ProgramOutput runProgram(const std::vector<std::string>& args, bool withStderr = false) {
    ProgramOutput result;
    int fds[2];
    if (::pipe(fds) != 0) {
        return result;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], 1);
        if (withStderr) {
            ::dup2(fds[1], 2);
        }
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv;
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[1 << 16];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// What ffprobe reads from a video file's first video stream, the frames counted by decoding.
struct Probe {
    bool ok = false;
    std::string codec;
    int width = 0;
    int height = 0;
    std::string frameRate;    // "60/1"
    std::string pixelFormat;  // "yuv444p"
    std::string profile;      // "High", "High 4:4:4 Predictive", "Profile 0"
    long frames = -1;
    double duration = -1;  // the container's, in seconds
};

inline Probe probeVideo(const std::string& path) {
    const auto run = runProgram(
        {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=codec_name,profile,width,height,r_frame_rate,pix_fmt,nb_read_frames:"
         "format=duration",
         "-of", "default=noprint_wrappers=1", path});
    Probe probe;
    if (run.exitCode != 0) {
        return probe;
    }
    std::map<std::string, std::string> fields;
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            fields[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    probe.ok = true;
    probe.codec = fields["codec_name"];
    probe.width = std::atoi(fields["width"].c_str());
    probe.height = std::atoi(fields["height"].c_str());
    probe.frameRate = fields["r_frame_rate"];
    probe.pixelFormat = fields["pix_fmt"];
    probe.profile = fields["profile"];
    probe.frames =
        fields.count("nb_read_frames") ? std::atol(fields["nb_read_frames"].c_str()) : -1;
    probe.duration = fields.count("duration") ? std::atof(fields["duration"].c_str()) : -1;
    return probe;
}

// Every frame of the file decoded by Debian's ffmpeg into 32-bit pixels laid out as the
// recorder's input (B, G, R, X), `width` x `height` each.
inline std::vector<std::vector<std::uint8_t>> decodeFrames(const std::string& path, int width,
                                                           int height) {
    const auto run = runProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", path, "-f", "rawvideo",
                                 "-pix_fmt", "bgr0", "-"});
    std::vector<std::vector<std::uint8_t>> frames;
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (run.exitCode != 0 || bytes == 0) {
        return frames;
    }
    for (std::size_t at = 0; at + bytes <= run.out.size(); at += bytes) {
        frames.emplace_back(run.out.begin() + static_cast<std::ptrdiff_t>(at),
                            run.out.begin() + static_cast<std::ptrdiff_t>(at + bytes));
    }
    return frames;
}

// PSNR over R, G and B of the `width` x `height` picture at the top left of both images. `a`
// may hold it enlarged `scale` times (each pixel of `b` a block of scale x scale in `a`).
inline double psnrRgb(const std::uint8_t* a, std::ptrdiff_t strideA, const std::uint8_t* b,
                      std::ptrdiff_t strideB, int width, int height, int scale = 1) {
    double sum = 0;
    for (int y = 0; y < height * scale; ++y) {
        for (int x = 0; x < width * scale; ++x) {
            for (int c = 0; c < 3; ++c) {
                const double d = double(a[y * strideA + x * 4 + c]) -
                                 double(b[(y / scale) * strideB + (x / scale) * 4 + c]);
                sum += d * d;
            }
        }
    }
    const double mse = sum / (3.0 * width * height * scale * scale);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The four-letter types of an MP4's top-level boxes in file order ("ftyp", "moov", "mdat"),
// read from their headers; empty when the file cannot be read.
inline std::vector<std::string> mp4Boxes(const std::string& path) {
    std::vector<std::string> boxes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return boxes;
    }
    long long at = 0;
    unsigned char header[16];
    while (std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
           std::fread(header, 1, 8, file) == 8) {
        unsigned long long size = (std::uint64_t(header[0]) << 24) |
                                  (std::uint64_t(header[1]) << 16) |
                                  (std::uint64_t(header[2]) << 8) | header[3];
        boxes.emplace_back(reinterpret_cast<const char*>(header + 4), 4);
        if (size == 1) {  // a 64-bit size follows the type
            if (std::fread(header + 8, 1, 8, file) != 8) {
                break;
            }
            size = 0;
            for (int i = 8; i < 16; ++i) {
                size = (size << 8) | header[i];
            }
        }
        if (size < 8) {  // 0: to the end of the file
            break;
        }
        at += static_cast<long long>(size);
    }
    std::fclose(file);
    return boxes;
}

// The PSNR ffmpeg's own filter measures between a video and the PNG frames it was made from
// (`pattern` as ffmpeg reads it, frames/%05d.png, each `width` x `height`), in RGB: each PNG
// enlarged `scale` times by nearest neighbour, the video's padding cut off. The PNGs are read
// at the video's rate, since the filter pairs frames by time. The "average" of all frames,
// -1 on failure.
inline double ffmpegPsnr(const std::string& video, const std::string& pattern, int width,
                         int height, int scale, int fps) {
    const std::string w = std::to_string(width * scale);
    const std::string h = std::to_string(height * scale);
    const std::string graph = "[1:v]scale=" + w + ":" + h +
                              ":flags=neighbor,format=rgb24[ref];[0:v]crop=" + w + ":" + h +
                              ":0:0,format=rgb24[out];[out][ref]psnr";
    const auto run =
        runProgram({"ffmpeg", "-v", "info", "-nostdin", "-i", video, "-framerate",
                    std::to_string(fps), "-i", pattern, "-lavfi", graph, "-f", "null", "-"},
                   true);
    const auto at = run.out.rfind("average:");
    if (run.exitCode != 0 || at == std::string::npos) {
        return -1;
    }
    const std::string value = run.out.substr(at + 8, run.out.find(' ', at + 8) - at - 8);
    return value == "inf" ? 99.0 : std::atof(value.c_str());
}

// A small tmpfs mounted over a folder for one test: a disk that fills up, or one that is
// read-only for root too. Needs root (CAP_SYS_ADMIN).
class ScratchMount {
  public:
    ScratchMount(const std::string& folder, const std::string& options) : folder_(folder) {
        mounted_ = ::mount("sidereon-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) {
            error_ = std::strerror(errno);
        }
    }
    ~ScratchMount() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

  private:
    std::string folder_;
    bool mounted_ = false;
    std::string error_;
};

}  // namespace sidereon::testing
