// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/video_recording.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QStringList>

#include "ui/file_dialog_types.h"

namespace sidereon {

// Records frames into a video file and asks the user where to put it. start opens recorder_ for a
// path, offer hands it one image at a time, and stop finishes the file and returns the outcome;
// outside a recording recorder_ is null. Errors from start and stop are video::Error values, which
// videoErrorMessage turns into a sentence. makeVideoFileDialog builds the file dialog and
// askVideoFile runs it, giving the path and the colour choice that start takes.
VideoRecording::VideoRecording() = default;
VideoRecording::~VideoRecording() = default;

bool VideoRecording::start(const QString& path, QSize pixels, QRgb background, bool fullChroma,
                           video::Error* error) {
    video::EncoderOptions options;
    options.width = pixels.width();
    options.height = pixels.height();
    options.fps = kFramesPerSecond;
    options.padColor = background;
    options.background = true;  // the window's ticks come first
    options.fullChroma = fullChroma;
    // encodeName gives the name in the bytes the file system uses, which the recorder takes as a
    // std::string.
    const QByteArray name = QFile::encodeName(path);
    const std::string target(name.constData(), static_cast<std::size_t>(name.size()));
    // An ending that names no container leaves this option at its default; open is called all the
    // same and reports through error.
    if (const auto container = video::containerForPath(target)) {
        options.container = *container;
    }
    offered_ = 0;
    recorder_ = video::VideoRecorder::open(target, options, error);
    // A failed open leaves path_ empty, as stop does, so a path is held only while there is a
    // recorder.
    path_ = recorder_ ? path : QString();
    return recorder_ != nullptr;
}

bool VideoRecording::offer(const QImage& frame) {
    // False means the frame was not taken: nothing is being recorded, or the recorder has failed.
    // A failed recorder stays in place until stop finishes and drops it.
    if (!recorder_ || recorder_->failed()) {
        return false;
    }
    // The renderer's images are 32-bit RGB already; anything else is converted first.
    if (frame.format() != QImage::Format_RGB32 && frame.format() != QImage::Format_ARGB32) {
        return offer(frame.convertToFormat(QImage::Format_RGB32));
    }
    // Counted past the conversion, so a frame that had to be converted counts once.
    ++offered_;
    // The row length is taken from the image, since a row may be longer than width times 4 bytes.
    recorder_->push(
        video::FrameView{frame.constBits(), frame.width(), frame.height(), frame.bytesPerLine()});
    return true;
}

std::uint64_t VideoRecording::framesWritten() const {
    return recorder_ ? recorder_->framesWritten() : 0;
}

std::uint64_t VideoRecording::framesRepeated() const {
    return recorder_ ? recorder_->framesRepeated() : 0;
}

VideoRecording::Result VideoRecording::stop() {
    Result result;
    if (!recorder_) {
        return result;
    }
    // The counts are read after finish, so that they are final, and before reset destroys the
    // recorder that holds them.
    result.ok = recorder_->finish(&result.error);
    result.written = recorder_->framesWritten();
    result.repeated = recorder_->framesRepeated();
    recorder_.reset();
    // A caller that needs the path for a message must take it before calling stop.
    path_.clear();
    return result;
}

QString videoErrorMessage(const video::Error& error, const QString& path) {
    // Only the CannotCreate message names the folder: for /data/let.mp4 it is /data.
    const QString folder = QFileInfo(path).absolutePath();
    switch (error.kind) {
        case video::Error::UnknownExtension:
            return QCoreApplication::translate(
                       "sidereon::VideoRecording",
                       "Video nelze uložit do souboru „%1“: název musí končit na .mp4 nebo .webm.")
                .arg(path);
        case video::Error::NoEncoder:
            return QCoreApplication::translate(
                       "sidereon::VideoRecording",
                       "Video „%1“ nelze nahrát: v systému chybí kodér pro tento typ videa.")
                .arg(path);
        case video::Error::CannotCreate:
            return QCoreApplication::translate(
                       "sidereon::VideoRecording",
                       "Video nelze uložit: složka „%1“ neexistuje nebo do ní nelze zapisovat.")
                .arg(folder);
        case video::Error::NotAFile:
            return QCoreApplication::translate("sidereon::VideoRecording",
                                               "Video nelze uložit: „%1“ není soubor.")
                .arg(path);
        case video::Error::WriteFailed:
            return QCoreApplication::translate(
                       "sidereon::VideoRecording",
                       "Video se nepodařilo zapsat do souboru „%1“. Disk může být plný; soubor "
                       "nebyl uložen.")
                .arg(path);
        // Both get the general encoder message below, so the function returns a sentence even for
        // None.
        case video::Error::EncoderFailed:
        case video::Error::None:
            break;
    }
    return QCoreApplication::translate("sidereon::VideoRecording",
                                       "Kodér videa selhal; video „%1“ nebylo uloženo.")
        .arg(path);
}

namespace {

// Translated at each call, so a change of language reaches the next opening. Callers rely on the
// order: MP4 is front() and WebM is back().
QStringList videoFilters() {
    return {QCoreApplication::translate("sidereon::VideoRecording", "Video MP4  (*.mp4)"),
            QCoreApplication::translate("sidereon::VideoRecording", "Video WebM  (*.webm)")};
}

}  // namespace

QFileDialog* makeVideoFileDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("VideoDialog1"));
    // Qt's own dialog, as the program's other file dialogs: the same on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    tellTypesByName(dialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);  // asks before overwriting
    dialog->setSizeGripEnabled(true);
    // The suffix follows the type chosen in the list: MP4 unless WebM is chosen.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& f) {
        dialog->setDefaultSuffix(f == videoFilters().back() ? QStringLiteral("webm")
                                                            : QStringLiteral("mp4"));
    });
    // Qt's own dialog lays itself out in a grid: the check box goes in a row of its own
    // below the file types.
    auto* fullChroma = new QCheckBox(dialog);
    fullChroma->setObjectName(QStringLiteral("FullChromaBox"));
    // Relies on Qt's own dialog being chosen above. rowCount() is one past the last row, so with
    // rows 0 to 3 the box lands in row 4, across all columns. If the layout is no grid, the box
    // stays a child of the dialog without a place in the layout.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        grid->addWidget(fullChroma, grid->rowCount(), 0, 1, grid->columnCount());
    }
    return dialog;
}

// Expects a dialog from makeVideoFileDialog; a cancelled one gives an empty VideoChoice. Nothing
// here resets the check box, so a dialog used again opens with it as last left.
VideoChoice askVideoFile(QFileDialog* dialog) {
    // The texts at each opening, in the language in use now.
    dialog->setWindowTitle(
        QCoreApplication::translate("sidereon::VideoRecording", "Nahrávat video"));
    dialog->setNameFilters(videoFilters());
    dialog->selectNameFilter(videoFilters().front());
    dialog->setDefaultSuffix(QStringLiteral("mp4"));
    // The name must match the one set in makeVideoFileDialog; if no box is found, the choice is
    // made without full chroma.
    auto* fullChroma = dialog->findChild<QCheckBox*>(QStringLiteral("FullChromaBox"));
    if (fullChroma != nullptr) {
        fullChroma->setText(QCoreApplication::translate(
            "sidereon::VideoRecording",
            "Plné barvy 4:4:4 (pro střih; nepřehraje je každý přehrávač)"));
    }
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return {};
    }
    return VideoChoice{dialog->selectedFiles().front(),
                       fullChroma != nullptr && fullChroma->isChecked()};
}

}  // namespace sidereon
