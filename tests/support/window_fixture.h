// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "commands/model.h"
#include "core/presets.h"
#include "files/records.h"
#include "support/fake_dialogs.h"
#include "support/modal_driver.h"
#include "support/systems.h"
#include "support/temp_folder.h"
#include "ui/application.h"
#include "ui/body_dialog.h"
#include "ui/canvas_widget.h"
#include "ui/main_window.h"
#include "view/view_transform.h"

namespace sidereon::testing {

// The main window alone over a model of its own, shown and exposed: what the GUI tests of
// one window share. Message boxes go to `dialogs`; no settings file is read.
class WindowFixture : public ::testing::Test {
  protected:
    struct Options {
        bool defaultSettings = true;  // the NT defaults in effect, as after start-up
        bool bodyDialog = false;      // a body dialog the mouse handlers open
    };
    WindowFixture() = default;
    explicit WindowFixture(Options options) : options_(options) {}

    void SetUp() override {
        model.dialogs = &dialogs;
        if (options_.defaultSettings) {
            useDefaultSettings(model);
        }
        window = std::make_unique<TForm1>(model);
        if (options_.bodyDialog) {
            dialog = std::make_unique<TForm2>(model, window.get());
            window->setBodyDialog(dialog.get());
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Every window the test made is gone afterwards: none is left over for the next test.
    void TearDown() override {
        if (window != nullptr && model.run.Running()) {
            window->SpeedButton1Click();
        }
        dialog.reset();
        window.reset();
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }

    // The action of the tool-bar button of that name ("SpeedButton1"), and a click on the button.
    QAction* toolBarAction(const char* name) const { return window->menuAction(name); }
    void clickToolBar(const char* name) {
        QWidget* button = window->toolBar()->widgetForAction(toolBarAction(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // What a status panel shows now.
    QString panel(int index) const { return window->statusPanel(index)->text(); }

    // A preset's bodies added one by one, as typed in; the view is left as it is.
    void addPreset(Preset preset) {
        for (const PresetBody& b : presetBodies(preset)) {
            AddBody(model, b.color, b.X, b.Y, b.VX, b.VY, b.Mass);
        }
    }
    // The centre pixel of a slot's disc, and the pixel where a world point is drawn.
    QPoint centreOf(int slot) const {
        const Disc& d = model.bodies[slot].Shape;
        return QPoint(d.left + d.width / 2, d.top + d.height / 2);
    }
    QPoint pixelOf(double x, double y) const {
        const PixelPoint p = WorldToScreen(model.view, x, y);
        return QPoint(p.x, p.y);
    }
    // A mouse event at a point of the drawing surface, delivered to it directly.
    void sendToCanvas(QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(pos), window->canvas()->mapToGlobal(QPointF(pos)), button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(window->canvas(), &event);
    }

    Model model;
    FakeDialogs dialogs;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<TForm2> dialog;

  private:
    Options options_;
};

// The settings record's bytes written to `name` in `folder`.
inline void writeSettingsFile(const TempFolder& folder, const std::string& name,
                              const SettingsRecord& record) {
    const auto bytes = encode(record);
    TempFolder::write(folder / name, std::string(bytes.begin(), bytes.end()));
}

// The whole program started in `folder` as its working folder; the test's own working folder
// is back in place when this returns. Start-up's modal windows need a ModalDriver running.
inline std::unique_ptr<SidereonApplication> startApplicationIn(const TempFolder& folder,
                                                               int splashTickMs) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    auto app = std::make_unique<SidereonApplication>(splashTickMs);
    std::filesystem::current_path(previous);
    return app;
}

// The whole program with its ten windows in a fresh working folder, its start-up's modal
// windows answered by `driver`.
class ApplicationFixture : public ::testing::Test {
  protected:
    struct Options {
        bool settingsFile = false;  // the NT defaults as "config.cng": a quiet start-up
        bool stayInFolder = false;  // the folder stays the working folder until TearDown
        bool showMainWindow = false;
    };
    ApplicationFixture() = default;
    explicit ApplicationFixture(Options options) : options_(options) {}

    void SetUp() override {
        if (options_.settingsFile) {
            writeSettingsFile(folder, "config.cng", defaultSettings(PlatformFamily::NT));
        }
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        app = std::make_unique<SidereonApplication>(kSplashTickMs);
        if (!options_.stayInFolder) {
            std::filesystem::current_path(previous_);
        }
        app->setEndProgram([this](int code) { exitCode = code; });
        if (options_.showMainWindow) {
            driver.seen.clear();  // what start-up showed is not the test's
            w().show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
        }
    }
    void TearDown() override {
        app.reset();
        std::filesystem::current_path(previous_);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }

    TForm1& w() { return app->mainWindow(); }
    Model& m() { return app->model(); }
    template <typename T>
    T* window(const char* className) {
        return static_cast<T*>(app->window(className));
    }

    static constexpr int kSplashTickMs = 10;
    TempFolder folder;
    ModalDriver driver;
    std::unique_ptr<SidereonApplication> app;
    int exitCode = -1;  // the code "Ano" in the exit confirmation ended the program with

  private:
    Options options_;
    std::filesystem::path previous_;
};

}  // namespace sidereon::testing
