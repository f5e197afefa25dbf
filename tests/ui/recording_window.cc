// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the program runs it, recording: four bodies orbiting, "Nahrávat video…"
// into the file named by the one argument, the run started. It prints "recording" once the
// file has frames and then runs until a signal ends it; video_recording_test sends it
// SIGTERM, SIGHUP or SIGKILL.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "commands/model.h"
#include "core/presets.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"
#include "ui/canvas_widget.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s VIDEO\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    sidereon::Model model;
    sidereon::testing::FakeDialogs dialogs;
    model.dialogs = &dialogs;
    sidereon::testing::useDefaultSettings(model);
    sidereon::TForm1 window(model);
    window.show();
    for (const sidereon::PresetBody& b : sidereon::presetBodies(sidereon::Preset::FourOrbiting)) {
        AddBody(model, b.color, b.X, b.Y, b.VX, b.VY, b.Mass);
    }
    if (!window.startVideoRecording(QString::fromLocal8Bit(argv[1]))) {
        return 1;
    }
    window.SpeedButton1Click();
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (window.videoRecording().framesWritten() >= 20) {
            std::printf("recording\n");
            std::fflush(stdout);
            ready.stop();
        }
    });
    ready.start(10);
    return app.exec();
}
