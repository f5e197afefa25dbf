// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sidereon::video {

// The two kinds of file a recording can be, chosen by the name's extension.
enum class Container {
    Mp4H264,  // ".mp4": H.264 (libx264)
    WebmVp9,  // ".webm": VP9 (libvpx)
};

// The container the file's extension names (".mp4", ".webm", in any case), or nothing.
std::optional<Container> containerForPath(std::string_view path);

// H.264 needs an even width and height in 4:2:0, and players expect them in any case: an odd
// size is padded on the right and at the bottom with `padColor` (0xAARRGGBB, the alpha
// ignored). VP9 codes odd sizes as they are, so a WebM keeps the frames' own size.
struct EncoderOptions {
    int width = 0;
    int height = 0;
    int fps = 60;
    Container container = Container::Mp4H264;
    std::uint32_t padColor = 0xff000000;
    // Frames waiting for the encoder; a push onto a full queue drops its frame.
    int queueFrames = 8;
    // The encoder by its libavcodec name; empty for the container's usual one.
    std::string encoder;
    // Full colour resolution (4:4:4: H.264's High 4:4:4 profile, VP9's profile 1), the master
    // for editing; false (the default) for 4:2:0 (H.264 High, VP9 profile 0), which every
    // player takes (phones, browsers, presentation programs, hardware decoders).
    bool fullChroma = false;
    // Each frame enlarged this many times by nearest neighbour before it is coded; 0 chooses
    // (chooseScale). Doubled, 4:2:0's one colour for 2 x 2 pixels is one pixel's colour, so
    // thin coloured trails keep it.
    int scale = 0;
    // The encoder's threads below the rest of the program in priority (nice 10), for a
    // recording beside an interactive window; off for offline rendering.
    bool background = false;
};

// The scale a recording of `width` x `height` at `fps` takes by default: 2 for 4:2:0 where the
// doubled size stays within H.264's level 5.1 (36864 macroblocks a frame, 983040 a second),
// else 1; 1 for full chroma, which keeps the colours at the frames' own size.
int chooseScale(int width, int height, int fps, bool fullChroma);

// One picture in QImage::Format_RGB32's memory layout: 32 bits a pixel, B, G, R, X in
// memory on a little-endian machine. `stride` is the distance in bytes between rows.
struct FrameView {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

struct Error {
    enum Kind {
        None,
        UnknownExtension,  // neither .mp4 nor .webm
        NoEncoder,         // the system's libavcodec has no encoder for the container
        CannotCreate,      // the folder is missing or refuses the file
        NotAFile,          // the name is a folder, a device or a FIFO
        WriteFailed,       // a write, the flush to disk or the rename failed (a full disk)
        EncoderFailed,     // the encoder refused the size or a frame
    };
    Kind kind = None;
    std::string detail;  // for a terminal: what failed and the system's reason, in English
};

// Encodes frames into a video file on a thread of its own. The file grows under a temporary
// name in the target's folder and takes the chosen name only when finish() succeeds, so no
// partial file is ever left under that name; an MP4's index comes before its frames (fast
// start). Frame i is shown at i / fps seconds. Opening a recording removes the temporaries
// that killed recordings left in the folder.
class VideoRecorder {
  public:
    // Nothing on failure, with the reason in `error`.
    static std::unique_ptr<VideoRecorder> open(const std::string& path,
                                               const EncoderOptions& options, Error* error);
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // Copies the frame into the queue and returns at once. False when the queue was full:
    // the frame is dropped, and the file shows the frame before it once more in its place, so
    // that the video keeps its rate and the run's length. A frame of another size than the options'
    // is cut or padded to it.
    bool push(const FrameView& frame);
    // The same, waiting for room instead of dropping: for rendering that has no clock to keep.
    void pushWaiting(const FrameView& frame);
    // Encodes what is queued, completes the file and gives it its name. False with the reason
    // when anything failed, and then no file is left, neither the temporary nor the target.
    bool finish(Error* error);
    // Stops at once and removes the temporary file.
    void abandon();

    // Frames in the file so far (after finish(): all that it holds, repeats included).
    std::uint64_t framesWritten() const;
    // Frames dropped by push(), each shown in the file as a repeat of the one before.
    std::uint64_t framesRepeated() const;
    // True once a write or the encoder has failed; finish() then reports it.
    bool failed() const;
    // The frames' size in the file (scaled, and padded to even for H.264 at scale 1).
    int codedWidth() const;
    int codedHeight() const;
    int scale() const;

    // For tests: holds the encoder thread before its next frame, to fill the queue at will.
    void holdEncoderForTesting(bool hold);

    struct State;

  private:
    explicit VideoRecorder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace sidereon::video
