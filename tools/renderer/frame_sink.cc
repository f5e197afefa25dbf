// SPDX-License-Identifier: GPL-3.0-or-later
#include "renderer/frame_sink.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <vector>

#include "files/atomic_file.h"
#include "render/picture.h"
#include "renderer/video_sink.h"

namespace sidereon::render_tool {

namespace fs = std::filesystem;

namespace {

// Turns an output name into a sink and implements the one for PNG sequences. openFrameSink chooses
// by extension, ignoring case; for PNG it tries the pattern and the folder before building the
// sink, and video names go on to openVideoSink. The PNG sink starts an asynchronous write per
// pushed frame and queues the results, so a failed write may surface in a later push() or in
// finish(). abandon() then deletes the files that were written.
bool endsWithNoCase(const std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// Whether the folder takes a new file, tried with one: access() says yes to root also where
// the file system refuses. A message when it does not.
std::optional<std::string> checkFolder(const std::string& folder) {
    // With an error_code the file system queries answer false on failure instead of throwing, so
    // the trouble comes back as a message.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return folder + (fs::exists(folder, ec) ? ": not a folder" : ": no such folder");
    }
    // mkstemp() replaces the six X in place, so afterwards probe holds the real name that unlink()
    // needs.
    std::string probe = (fs::path(folder) / ".sdrXXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return folder + ": cannot create files there (" + std::strerror(errno) + ")";
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

std::string pictureFailure(PictureError error, const std::string& file) {
    switch (error) {
        case PictureError::None:
            break;
        case PictureError::NoFolder:
            return file + ": the folder does not exist any more";
        case PictureError::FolderRefused:
            return file + ": the folder takes no new files";
        case PictureError::NotAFile:
            return file + ": is a folder";
        case PictureError::WriteFailed:
            break;
    }
    return file + ": cannot write the frame (is the disk full?)";
}

// Frame n as pattern(n), each file written whole or not at all. The files are independent,
// so a few are encoded and written at once: PNG's compression costs more than painting.
class PngSequenceSink : public FrameSink {
  public:
    explicit PngSequenceSink(std::string pattern) : pattern_(std::move(pattern)) {}
    // Waits for writes still running but deletes nothing; removing files is left to abandon().
    ~PngSequenceSink() override { collect(0); }

    std::optional<std::string> push(const QImage& frame) override {
        // Dereferenced unchecked: openFrameSink has already tried the pattern with index 0, and
        // whether a pattern is accepted does not depend on the index.
        std::string file = *frameFileName(pattern_, next_++);
        // The task holds its own copies of the image and the name, so it does not depend on the
        // caller's frame outliving this call.
        pending_.push_back({file, std::async(std::launch::async,
                                             [frame, file] { return writePng(frame, file); })});
        // As many at once as fit a budget of memory, at least one.
        const std::size_t writers = std::clamp<std::size_t>(
            kInFlightBytes / std::max<std::size_t>(frame.sizeInBytes(), 1), 1, kWriters);
        // Leaves room for the next write. A 1920x1080 frame takes about 8 MB, so 32 would fit and
        // the cap of 6 holds: up to 5 stay pending. At 16384x16384 a frame takes 1 GiB, the
        // quotient is 0, and each push waits for its own file.
        return collect(writers - 1);
    }
    std::optional<std::string> finish() override { return collect(0); }
    // The frames of a failed run go, so that none is taken for a whole sequence.
    void abandon() override {
        // Must come before the deletion: a write still running could otherwise put its file there
        // afterwards. It also completes written_.
        collect(0);
        for (const std::string& file : written_) {
            ::unlink(file.c_str());
        }
        written_.clear();
    }

  private:
    static constexpr std::size_t kWriters = 6;
    static constexpr std::size_t kInFlightBytes = std::size_t{256} << 20;

    struct Pending {
        std::string file;
        std::future<PictureError> result;
    };

    // Waits until at most `left` writes are pending; the first failure among them.
    std::optional<std::string> collect(std::size_t left) {
        std::optional<std::string> failure;
        while (pending_.size() > left) {
            Pending p = std::move(pending_.front());
            pending_.pop_front();
            // Blocks until the oldest write ends. The loop goes on after a failure, so later files
            // that succeeded still enter written_ and abandon() can find them.
            const PictureError error = p.result.get();
            if (error == PictureError::None) {
                written_.push_back(p.file);
            } else if (!failure) {
                failure = pictureFailure(error, p.file);
            }
        }
        return failure;
    }

    std::string pattern_;
    long long next_ = 0;
    std::deque<Pending> pending_;
    std::vector<std::string> written_;
};

}  // namespace

std::optional<std::string> frameFileName(const std::string& pattern, long long index) {
    std::string name;
    int conversions = 0;
    // Index just past the last slash; a number conversion before it is refused, so the frames all
    // land in one folder.
    const std::size_t fileStart =
        pattern.rfind('/') == std::string::npos ? 0 : pattern.rfind('/') + 1;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            name += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            name += '%';
            ++i;
            continue;
        }
        // %[0][width]d, the width at most 2 digits.
        std::size_t j = i + 1;
        const bool zeros = j < pattern.size() && pattern[j] == '0';
        j += zeros ? 1 : 0;
        int width = 0;
        int digits = 0;
        // A third width digit is left unread and then fails the test for 'd', so "%123d" is
        // refused.
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) &&
               digits < 2) {
            width = width * 10 + (pattern[j] - '0');
            ++j;
            ++digits;
        }
        if (j >= pattern.size() || pattern[j] != 'd' || i < fileStart) {
            return std::nullopt;
        }
        std::string number = std::to_string(index);
        // Index 42 gives "00042" for %05d and " 42" for %3d. A number longer than the width is
        // kept whole, so names stay distinct.
        if (static_cast<int>(number.size()) < width) {
            number.insert(0, static_cast<std::size_t>(width) - number.size(), zeros ? '0' : ' ');
        }
        name += number;
        ++conversions;
        i = j;
    }
    // Without a conversion all frames would share one name and overwrite each other.
    if (conversions != 1) {
        return std::nullopt;
    }
    return name;
}

std::unique_ptr<FrameSink> openFrameSink(const std::string& out, const SinkOptions& options,
                                         std::string* error) {
    if (endsWithNoCase(out, ".png")) {
        if (options.fullChroma) {
            *error = out +
                     ": --chroma 444 is for a video (.mp4 or .webm); PNG frames keep every "
                     "colour";
            return nullptr;
        }
        if (!frameFileName(out, 0)) {
            *error = out + ": a PNG sequence needs one %d in its file name (frames/%05d.png)";
            return nullptr;
        }
        if (auto refused = checkFolder(folderOf(out))) {
            *error = *refused;
            return nullptr;
        }
        return std::make_unique<PngSequenceSink>(out);
    }
    if (endsWithNoCase(out, ".mp4") || endsWithNoCase(out, ".webm")) {
        return openVideoSink(out, options, error);
    }
    *error = out + ": unknown kind of output; name a PNG sequence (frames/%05d.png), .mp4 or .webm";
    return nullptr;
}

}  // namespace sidereon::render_tool
