// SPDX-License-Identifier: GPL-3.0-or-later
// sidereon-render against the window: each frame it writes is the window's picture after as
// many ticks of the same system, at the same size and view.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <QPalette>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands/parameter_fields.h"
#include "commands/run_control.h"
#include "commands/view_commands.h"
#include "files/records.h"
#include "files/settings_apply.h"
#include "files/system_file.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;

struct RenderCase {
    const char* name;
    const char* system;  // an example's file, or "" for a random crowd that merges
    const char* flags;
    bool trails;
    bool vectors;        // the velocity vectors
    bool accelerations;  // the acceleration vectors
    // Settings of their own: the background a colour of the desktop's scheme, zoom 2, the
    // acceleration vectors on; else the standard settings.
    bool ownSettings = false;
};

class RenderedLikeTheWindow : public testing::WindowFixture,
                              public ::testing::WithParamInterface<RenderCase> {
  protected:
    RenderedLikeTheWindow() : WindowFixture(Options{.defaultSettings = false}) {}

    std::string systemFile() {
        if (*GetParam().system != '\0') {
            return std::string(SIDEREON_SOURCE_DIR) + "/data/examples/" + GetParam().system;
        }
        Model crowd;
        testing::useDefaultSettings(crowd);
        testing::addRandomSystem(crowd, 60, 11, 120);
        const std::string file = (folder / "crowd.pla").string();
        const auto bytes = encodeSystem(crowd);
        testing::TempFolder::write(file, std::string(bytes.begin(), bytes.end()));
        return file;
    }

    // The settings both take, written to a file when they are the case's own.
    SettingsRecord settings() const {
        SettingsRecord record = defaultSettings(PlatformFamily::NT);
        if (GetParam().ownSettings) {
            record.BackgroundColor = Color::system(15);  // button face
            record.Zoom = 2;
            record.ShowAccelerationVectors = true;
        }
        return record;
    }

    testing::TempFolder folder;
};

TEST_P(RenderedLikeTheWindow, EveryFrameIsTheWindowsPictureAfterAsManyTicks) {
    const RenderCase& c = GetParam();
    const QSize size = window->canvas()->size();
    const std::string file = systemFile();
    std::string settingsOption;
    if (c.ownSettings) {
        testing::writeSettingsFile(folder, "own.cng", settings());
        settingsOption = " --settings " + (folder / "own.cng").string();
    }
    constexpr int kSteps = 90;
    constexpr int kEvery = 30;
    const std::string command = "timeout 60 " + std::string(SIDEREON_RENDER_PATH) + " --steps " +
                                std::to_string(kSteps) + " --every " + std::to_string(kEvery) +
                                " --size " + std::to_string(size.width()) + "x" +
                                std::to_string(size.height()) + settingsOption + " " + c.flags +
                                " --out " + (folder / "%02d.png").string() + " " + file;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // The window as the program starts it with the standard settings, the same file loaded,
    // its view centred on the surface as the render's is, the same items chosen.
    ApplySettingsRecord(model, settings(), &window->fields());
    TakeParameterFieldsIntoForce(model, window->fields());
    window->openSystemFile(file);
    FormResize(model, size.width(), size.height());
    if (c.trails) {
        window->menuAction("toggleTrails")->trigger();
    }
    // The render's arrows are its flags' alone, whatever the settings show.
    if (model.settings.ShowVelocityVectors != c.vectors) {
        clickToolBar("SpeedButton7");
    }
    if (model.settings.ShowAccelerationVectors != c.accelerations) {
        clickToolBar("SpeedButton8");
    }
    ASSERT_EQ(model.settings.ShowVelocityVectors, c.vectors);
    ASSERT_EQ(model.settings.ShowAccelerationVectors, c.accelerations);
    // Nothing lies over the surface in the grab.
    window->ToolBar2Click();
    window->StatusBar2Click();
    window->ipky1Click();
    window->SpeedButton1Click();
    ASSERT_TRUE(model.run.Running());

    for (int step = 0, frame = 0; step <= kSteps; ++step) {
        if (step > 0) {
            Timer1Timer(model);
        }
        if (step % kEvery != 0) {
            continue;
        }
        char name[16];
        std::snprintf(name, sizeof name, "%02d.png", frame++);
        SCOPED_TRACE(std::string(c.name) + " frame " + name);
        const QImage rendered(QString::fromStdString((folder / name).string()), "png");
        ASSERT_FALSE(rendered.isNull());
        const QImage grab =
            window->canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(rendered.size(), grab.size());
        if (c.ownSettings) {
            // The scheme's colour is in effect, not the standard grey.
            EXPECT_EQ(QColor(rendered.pixel(0, 0)),
                      window->canvas()->palette().color(QPalette::Button));
            EXPECT_NE(QColor(rendered.pixel(0, 0)), QColor(0xC0, 0xC0, 0xC0));
        }
        int differing = 0;
        QPoint first;
        for (int y = 0; y < grab.height(); ++y) {
            for (int x = 0; x < grab.width(); ++x) {
                if (grab.pixel(x, y) != rendered.pixel(x, y)) {
                    first = differing++ == 0 ? QPoint(x, y) : first;
                }
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << first.x() << ", " << first.y();
        if (differing != 0) {
            grab.save(testing::artifactPath(QStringLiteral("render_tool_window.png")));
            rendered.save(testing::artifactPath(QStringLiteral("render_tool_render.png")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Systems, RenderedLikeTheWindow,
    ::testing::Values(RenderCase{"FourWithTrailsAndVectors", "four-orbiting.pla",
                                 "--trails --vectors --accelerations", true, true, true},
                      RenderCase{"FigureEightPlain", "figure-eight.pla", "", false, false, false},
                      RenderCase{"CrowdThatMerges", "", "--trails", true, false, false},
                      RenderCase{"SchemeColoursZoomed", "lagrange.pla", "--vectors", false, true,
                                 false, true},
                      RenderCase{"AccelerationsAlone", "four-orbiting.pla", "--accelerations",
                                 false, false, true}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sidereon
