// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

#include "video/video_recorder.h"

class QFileDialog;
class QWidget;

namespace sidereon {

// "Nahrávat video…": the frames the window paints, into a video file through the video
// adapter. Used on the interface thread: a frame is copied into the adapter's queue and never
// waits for the encoder, so a slow disk or encoder drops frames rather than ticks.
class VideoRecording {
  public:
    static constexpr int kFramesPerSecond = 60;

    VideoRecording();
    ~VideoRecording();
    VideoRecording(const VideoRecording&) = delete;
    VideoRecording& operator=(const VideoRecording&) = delete;

    // Opens the file for frames of `pixels` device pixels, an odd size padded with
    // `background`: 4:2:0 at twice the size where that fits, or full colour at the frames'
    // size when `fullChroma`. False with the reason.
    bool start(const QString& path, QSize pixels, QRgb background, bool fullChroma,
               video::Error* error);
    bool active() const { return recorder_ != nullptr; }
    const QString& path() const { return path_; }

    // One painted frame. False once the file has failed (a full disk): stop() says why.
    bool offer(const QImage& frame);
    std::uint64_t framesOffered() const { return offered_; }
    std::uint64_t framesWritten() const;
    // Frames the encoder could not take in time, each a repeat of the one before in the file.
    std::uint64_t framesRepeated() const;

    struct Result {
        bool ok = false;
        std::uint64_t written = 0;
        std::uint64_t repeated = 0;
        video::Error error;
    };
    // Completes the file; when that fails nothing is left under its name.
    Result stop();

  private:
    std::unique_ptr<video::VideoRecorder> recorder_;
    QString path_;
    std::uint64_t offered_ = 0;
};

// The message the window shows for a recording that failed, in the language in use.
QString videoErrorMessage(const video::Error& error, const QString& path);

// The file dialog of "Nahrávat video…", made once and kept so that it opens where the user
// last was. A name without a video extension gets ".mp4"; one ending in ".webm" stays WebM.
// Below the file list, the check box "Plné barvy (4:4:4)" (object name "FullChromaBox",
// off at each opening) asks for the full-colour master.
QFileDialog* makeVideoFileDialog(QWidget* parent);
struct VideoChoice {
    QString path;  // empty when the dialog was cancelled
    bool fullChroma = false;
};
VideoChoice askVideoFile(QFileDialog* dialog);

}  // namespace sidereon
