// SPDX-License-Identifier: GPL-3.0-or-later
// Where sidereon-render's frames go: a sequence of PNG files or a video file (MP4, WebM),
// behind one interface. The kind is chosen by the name's extension.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sidereon::render_tool {

struct SinkOptions {
    int width = 0;
    int height = 0;
    int fps = 60;
    // The background, for a video whose size must be padded to what its codec takes.
    std::uint32_t padColor = 0;
    // A video in full colour (4:4:4) at the frames' size instead of 4:2:0 doubled.
    bool fullChroma = false;
};

class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // Takes the next frame (pixels as QImage::Format_RGB32); a message when it cannot.
    virtual std::optional<std::string> push(const QImage& frame) = 0;
    // Ends the output after the last frame; a message when it cannot be completed.
    virtual std::optional<std::string> finish() = 0;
    // After a failure: whatever this run put under the chosen name goes.
    virtual void abandon() = 0;
};

// The sink for `out`, checked before any frame is rendered: a missing folder, one that takes
// no files, an unknown extension or a bad pattern is a message naming `out`.
std::unique_ptr<FrameSink> openFrameSink(const std::string& out, const SinkOptions& options,
                                         std::string* error);

// A PNG sequence's name for frame `index`: the pattern's one %d (%05d, %3d...) filled in.
// Nothing when the pattern does not hold exactly one such conversion in its file name (a
// "%%" stands for a '%').
std::optional<std::string> frameFileName(const std::string& pattern, long long index);

}  // namespace sidereon::render_tool
