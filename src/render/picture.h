// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <string>
#include <string_view>

namespace sidereon {

struct FrameSnapshot;

// The frame as the window shows it: the snapshot painted into an image of its device size.
QImage paintFrame(const FrameSnapshot& frame);

// Why a picture was not written; each has a message of its own where it reaches the user.
enum class PictureError {
    None,
    NoFolder,       // the folder named does not exist
    FolderRefused,  // the folder takes no new file from this user
    NotAFile,       // the name is that of a folder
    WriteFailed,    // anything else on the way to the disk: a full disk, an I/O error
};

// The name a picture is saved under: as given where it ends in ".png" (any case), else with
// ".png" added, so that what is written is always found as a PNG.
std::string pngFileName(std::string_view name);

// Writes the image as PNG through a temporary file in the target's folder renamed over the
// target: a failure leaves no file, whole or partial, under the name, and an old file there
// stays as it was.
PictureError writePng(const QImage& image, const std::string& path);

}  // namespace sidereon
