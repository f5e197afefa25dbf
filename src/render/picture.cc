// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/picture.h"

#include <stdlib.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "files/atomic_file.h"
#include "render/frame_renderer.h"

namespace sidereon {

namespace fs = std::filesystem;

QImage paintFrame(const FrameSnapshot& frame) {
    QImage image = frameImage(frame);
    QPainter painter(&image);
    paintSnapshot(painter, frame);
    return image;
}

std::string pngFileName(std::string_view name) {
    constexpr std::string_view suffix = ".png";
    bool ends = name.size() > suffix.size();
    for (std::size_t i = 0; ends && i < suffix.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[name.size() - suffix.size() + i]);
        ends = std::tolower(c) == suffix[i];
    }
    return ends ? std::string(name) : std::string(name) + std::string(suffix);
}

namespace {

// What went wrong, read from the file system after the write failed: the write itself says
// only that it did.
PictureError diagnose(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return PictureError::NotAFile;
    }
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!fs::is_directory(folder, ec)) {
        return PictureError::NoFolder;
    }
    if (::access(path.c_str(), W_OK) == 0) {
        return PictureError::WriteFailed;  // the file was there to be written
    }
    // A file of our own in the folder is the test that it takes new ones: access() would
    // say yes to root also where the file system refuses.
    std::string probe = (folder / ".sdrXXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return errno == ENOSPC || errno == EIO ? PictureError::WriteFailed
                                               : PictureError::FolderRefused;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return PictureError::WriteFailed;
}

}  // namespace

PictureError writePng(const QImage& image, const std::string& path) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) {
            return PictureError::WriteFailed;
        }
    }
    if (!writeFileAtomically(path, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()))) {
        return diagnose(path);
    }
    return PictureError::None;
}

}  // namespace sidereon
