// SPDX-License-Identifier: GPL-3.0-or-later
#include "renderer/video_sink.h"

#include "video/video_recorder.h"

namespace sidereon::render_tool {

namespace {

// Feeds rendered frames to a video recorder and hands its failures back as optional messages,
// where an empty optional means success. openVideoSink maps the sink options to encoder options,
// opens the recorder and returns a sink that owns it, or null with the reason in *error. Frames go
// through push until finish or abandon ends the recording; finished_ lets only the first of those
// two act on the recorder.
class VideoSink : public FrameSink {
  public:
    explicit VideoSink(std::unique_ptr<video::VideoRecorder> recorder)
        : recorder_(std::move(recorder)) {}

    std::optional<std::string> push(const QImage& frame) override {
        // Both accepted formats hold 32-bit pixels and pass without conversion. The view below is
        // a raw pointer into this image, so it must stay alive through the push.
        const QImage pixels =
            frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
                ? frame
                : frame.convertToFormat(QImage::Format_RGB32);
        recorder_->pushWaiting(video::FrameView{pixels.constBits(), pixels.width(), pixels.height(),
                                                pixels.bytesPerLine()});
        if (recorder_->failed()) {
            // The reason comes with finish(), which also takes the file back.
            return finish();
        }
        return std::nullopt;
    }
    std::optional<std::string> finish() override {
        video::Error error;
        if (finished_) {
            return std::nullopt;
        }
        // Set before the recorder is asked, so a failed finish is not tried again by a later
        // finish or abandon.
        finished_ = true;
        if (!recorder_->finish(&error)) {
            return error.detail;
        }
        return std::nullopt;
    }
    // A file that finish() completed stays only when the run succeeded; a failed finish has
    // left nothing already.
    void abandon() override {
        if (!finished_) {
            recorder_->abandon();
            finished_ = true;
        }
    }

  private:
    std::unique_ptr<video::VideoRecorder> recorder_;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<FrameSink> openVideoSink(const std::string& out, const SinkOptions& options,
                                         std::string* error) {
    video::EncoderOptions encoder;
    encoder.width = options.width;
    encoder.height = options.height;
    encoder.fps = options.fps;
    encoder.padColor = options.padColor;
    encoder.fullChroma = options.fullChroma;
    // A path with no known container leaves the encoder's default in place.
    if (const auto container = video::containerForPath(out)) {
        encoder.container = *container;
    }
    video::Error failure;
    auto recorder = video::VideoRecorder::open(out, encoder, &failure);
    if (!recorder) {
        *error = failure.detail;
        return nullptr;
    }
    return std::make_unique<VideoSink>(std::move(recorder));
}

}  // namespace sidereon::render_tool
