// SPDX-License-Identifier: GPL-3.0-or-later
// "Zobrazit"'s path preview, centre of mass, scale and trails' length on the real main window:
// the preview equals the run, an edit restarts it and the old one never shows, the pointer's
// velocity is previewed live, the cross and its follow sit on the right pixel, and the scale
// bar's pixels over Zoom are its label.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QInputDialog>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "commands/body_dialog_logic.h"
#include "commands/path_preview.h"
#include "commands/run_control.h"
#include "commands/system_commands.h"
#include "commands/view_commands.h"
#include "core/number_text.h"
#include "core/system_stats.h"
#include "files/system_file.h"
#include "render/frame_renderer.h"
#include "support/artifacts.h"
#include "support/modal_driver.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "ui/preview_driver.h"
#include "ui/program_settings.h"
#include "view/scale_bar.h"

namespace sidereon {
namespace {

using Command = TForm1::Command;

bool same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

class PreviewViewTest : public testing::WindowFixture {
  protected:
    PreviewViewTest() : WindowFixture(Options{.bodyDialog = true}) {}

    PreviewDriver& driver() { return *window->previewDriver(); }
    // Lets the window's clocks run until the preview it shows is whole.
    bool waitForPreview(int ms = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QTest::qWait(5);
            if (driver().path().complete &&
                driver().shownGeneration() == driver().worker().generation()) {
                return true;
            }
        }
        return false;
    }
    QImage shot() { return window->canvas()->grab().toImage(); }
    void quiet() {
        model.settings.ShowVelocityVectors = false;
        model.settings.ShowAccelerationVectors = false;
    }
    // Waits until the window shows the preview `m` gives now.
    bool showsThePreviewOf(const Model& m) {
        const PreviewPath expected = ComputePreview(previewInput(m));
        QElapsedTimer timer;
        timer.start();
        while (!SamePath(driver().path(), expected) && timer.elapsed() < 5000) {
            QTest::qWait(5);
        }
        return SamePath(driver().path(), expected);
    }
    // The body picked in the dialog (a left press on its disc), the dialog closed by "Zadat
    // ručně(mouse3)" and a middle press on the disc of `from`, where the line starts.
    void pickAndAim(int picked, int from) {
        sendToCanvas(QEvent::MouseButtonPress, centreOf(picked), Qt::LeftButton, Qt::LeftButton);
        sendToCanvas(QEvent::MouseButtonRelease, centreOf(picked), Qt::LeftButton, Qt::NoButton);
        ASSERT_EQ(dialog->EditedBody, picked);
        dialog->Button4->click();
        sendToCanvas(QEvent::MouseButtonPress, centreOf(from), Qt::MiddleButton, Qt::MiddleButton);
        ASSERT_EQ(model.bodies.SelectedBody, from);
    }
    // Answers the next length dialog with `value`.
    void answerTicks(int value) { answerTexts({QString::number(value)}, nullptr); }
    // Answers the length dialog with each text in turn as it comes (a null text cancels),
    // noting in `shown` the text it came with.
    void answerTexts(std::vector<QString> texts, std::vector<QString>* shown) {
        QTimer::singleShot(0, [this, texts = std::move(texts), shown]() mutable {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                answerTexts(std::move(texts), shown);  // not open (again) yet
                return;
            }
            if (shown != nullptr) {
                shown->push_back(dialog->textValue());
            }
            const QString text = texts.front();
            texts.erase(texts.begin());
            if (!texts.empty()) {
                answerTexts(std::move(texts), shown);
            }
            if (text.isNull()) {
                dialog->reject();
            } else {
                dialog->setTextValue(text);
                dialog->accept();
            }
        });
    }
};

class PreviewPerMethod : public PreviewViewTest,
                         public ::testing::WithParamInterface<IntegrationMethod> {};

// With the preview shown, Start and K ticks put every body on its preview's points, tick for
// tick, merges included.
TEST_P(PreviewPerMethod, ThePreviewShownIsWhereTheRunGoes) {
    quiet();
    model.settings.MergeOnCollision = true;
    model.settings.AnnihilateOnCollision = false;
    window->chooseMethod(GetParam());
    testing::addRandomSystem(model, 12, 77, 150);
    answerTicks(400);
    window->menuAction("choosePreviewLength")->trigger();
    EXPECT_EQ(model.extras.previewTicks, 400);
    window->menuAction("togglePreview")->trigger();
    ASSERT_TRUE(model.extras.preview);
    ASSERT_TRUE(waitForPreview());
    const PreviewPath path = driver().path();
    ASSERT_EQ(path.ticksDone, 400);
    window->grab().toImage().save(testing::artifactPath(
        QStringLiteral("preview_%1.png").arg(QLatin1String(methodName(GetParam())))));
    EXPECT_FALSE(path.rings.empty());

    window->SpeedButton1Click();  // Start; the ticks below are the clock's, one by one
    ASSERT_TRUE(model.run.Running());
    EXPECT_TRUE(driver().path().tracks.empty()) << "no preview while running";
    for (int tick = 1; tick <= path.ticksDone; ++tick) {
        Timer1Timer(model);
        for (int n = 1; n <= kMaxBodies; ++n) {
            const Body& b = model.bodies.at(n);
            if (!b.Active) {
                continue;
            }
            bool found = false;
            for (const PreviewTrack& t : path.tracks) {
                const int i = tick - t.firstTick;
                if (t.slot == n && i >= 0 && i < static_cast<int>(t.points.size())) {
                    const WorldPoint p = t.points[static_cast<std::size_t>(i)];
                    ASSERT_TRUE(same(p.x, b.X) && same(p.y, b.Y))
                        << "slot " << n << " tick " << tick;
                    found = true;
                }
            }
            ASSERT_TRUE(found) << "slot " << n << " tick " << tick;
        }
    }
    window->SpeedButton1Click();  // Stop: the preview starts anew from here
    ASSERT_TRUE(waitForPreview());
    const PreviewTrack& first = driver().path().tracks.at(0);
    EXPECT_TRUE(same(first.origin.x, model.bodies.at(first.slot).X));
}

INSTANTIATE_TEST_SUITE_P(Methods, PreviewPerMethod, ::testing::ValuesIn(kAllMethods),
                         [](const auto& info) { return std::string(methodName(info.param)); });

// An edit while a long preview is being computed starts it anew: from then on the surface is
// given only the new preview's points, each a beginning of the new path, never the old ones.
TEST_F(PreviewViewTest, AnEditRestartsThePreviewAndTheOldOneNeverShows) {
    quiet();
    window->chooseMethod(IntegrationMethod::Ias15);
    testing::addRandomSystem(model, 60, 5, 3000);
    SetPreviewLength(model, kMaxPreviewTicks);
    window->menuAction("togglePreview")->trigger();
    QElapsedTimer timer;
    timer.start();
    while (driver().path().ticksDone == 0 && timer.elapsed() < 10000) {
        QTest::qWait(5);
    }
    ASSERT_GT(driver().path().ticksDone, 0);
    ASSERT_FALSE(driver().path().complete) << "the old preview should still be growing";
    const std::uint64_t old = driver().shownGeneration();
    const std::uint64_t requests = driver().requests();

    // An edit: "Smazat vše", then two bodies typed in.
    ClearSystem(model);
    AddBody(model, kRed, -100, 0, 0, 30, 5);
    AddBody(model, kBlue, 100, 0, 0, -30, 5);
    window->chooseMethod(IntegrationMethod::Leapfrog);
    SetPreviewLength(model, 3000);
    const PreviewPath expected = ComputePreview(previewInput(model));

    timer.restart();
    bool whole = false;
    while (!whole && timer.elapsed() < 10000) {
        QTest::qWait(2);
        const PreviewPath& shown = driver().path();
        if (driver().shownGeneration() == old) {
            continue;  // the clock has not looked yet
        }
        ASSERT_GT(driver().shownGeneration(), old);
        ASSERT_LE(shown.tracks.size(), expected.tracks.size());
        for (std::size_t t = 0; t < shown.tracks.size(); ++t) {
            const auto& got = shown.tracks[t].points;
            const auto& want = expected.tracks[t].points;
            ASSERT_LE(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                ASSERT_TRUE(same(got[i].x, want[i].x) && same(got[i].y, want[i].y));
            }
        }
        whole = shown.complete;
    }
    ASSERT_TRUE(whole);
    EXPECT_TRUE(SamePath(driver().path(), expected));
    EXPECT_GT(driver().requests(), requests);
    // Nothing changes: no new request.
    const std::uint64_t settled = driver().requests();
    QTest::qWait(60);
    EXPECT_EQ(driver().requests(), settled);
}

// Every kind of edit while the preview is shown starts it anew from the edited system: what
// is shown afterwards is the new system's path, whole.
TEST_F(PreviewViewTest, EveryKindOfEditStartsThePreviewAnew) {
    quiet();
    testing::TempFolder folder;
    const std::string saved = (folder.path() / "saved.pla").string();
    {
        Model other;
        testing::useDefaultSettings(other);
        AddBody(other, kBlue, 50, 50, -20, 0, 2);
        AddBody(other, kRed, -50, -50, 20, 0, 2);
        const std::vector<std::uint8_t> bytes = encodeSystem(other);
        std::ofstream out(saved, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    testing::addRandomSystem(model, 6, 3, 400);
    window->menuAction("togglePreview")->trigger();
    ASSERT_TRUE(waitForPreview());
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"a body added", [&] { AddBody(model, kBlue, 10, 300, 5, 0, 1); }},
        {"a body moved", [&] { SetBodyPosition(model, 2, -40, 77); }},
        {"a body deleted", [&] { DeleteBody(model, 3); }},
        {"the velocities reversed", [&] { window->SpeedButton5Click(); }},
        {"Kappa typed in",
         [&] {
             QLineEdit* g = window->fieldEdit(ParameterFields::G);
             g->selectAll();
             QTest::keyClicks(g, QStringLiteral("123456"));
             ASSERT_EQ(model.settings.Kappa, 123456);
         }},
        {"a setting", [&] { model.settings.MergeOnCollision = !model.settings.MergeOnCollision; }},
        {"another method", [&] { window->chooseMethod(IntegrationMethod::Pefrl); }},
        {"undo", [&] { window->undo(); }},
        {"a preset", [&] { window->loadPreset(Preset::Lagrange); }},
        {"a load", [&] { LoadSystemFile(model, saved); }},
        {"the length", [&] { SetPreviewLength(model, 777); }},
    };
    for (const auto& e : edits) {
        const std::uint64_t requests = driver().requests();
        e.edit();
        const PreviewPath expected = ComputePreview(previewInput(model));
        QElapsedTimer timer;
        timer.start();
        while (!SamePath(driver().path(), expected) && timer.elapsed() < 10000) {
            QTest::qWait(5);
        }
        EXPECT_TRUE(SamePath(driver().path(), expected)) << e.name;
        EXPECT_GT(driver().requests(), requests) << e.name;
    }
}

// While the middle button points a velocity, the preview is that of the pointed velocity, the
// surface shows it in the body's colour, and the release gives the very path shown.
TEST_F(PreviewViewTest, ThePreviewFollowsThePointerWhileAiming) {
    quiet();
    const int planet = AddBody(model, kBlue, -150, 0, 0, 0, 0.001);
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    model.settings.Kappa = 1e6;
    window->menuAction("togglePreview")->trigger();
    ASSERT_TRUE(waitForPreview());
    pickAndAim(planet, planet);
    const struct { double vx, vy; } aims[] = {{0, 60}, {20, 90}, {-10, 40}};
    for (const auto& aim : aims) {
        sendToCanvas(QEvent::MouseMove, pixelOf(-150 + aim.vx, aim.vy), Qt::NoButton,
                     Qt::MiddleButton);
        // The pointed velocity is the one the dialog's fields now hold, to a pixel's width.
        ASSERT_EQ(model.aim.slot, planet);
        ASSERT_TRUE(model.aim.release.has_value());
        EXPECT_EQ(model.aim.release->replaces, planet);
        EXPECT_TRUE(
            same(model.aim.release->vx, *parseReal(dialog->edit(3)->text().toStdString(), '.')));
        EXPECT_TRUE(
            same(model.aim.release->vy, *parseReal(dialog->edit(4)->text().toStdString(), '.')));
        EXPECT_NEAR(model.aim.release->vx, aim.vx, 1.0);
        EXPECT_NEAR(model.aim.release->vy, aim.vy, 1.0);
        Model aimed = model;
        aimed.bodies.at(planet).VX = model.aim.release->vx;
        aimed.bodies.at(planet).VY = model.aim.release->vy;
        aimed.aim = PointedVelocity{};
        ASSERT_TRUE(showsThePreviewOf(aimed)) << aim.vx << " " << aim.vy;
    }
    // The last aim's path, a quarter along: the planet's blue dots lie there.
    const PreviewPath shown = driver().path();
    const PreviewTrack& track = shown.tracks.at(0);
    const WorldPoint p = track.points.at(track.points.size() / 4);
    // The picture for a person: the scale and the centre of mass shown too.
    window->menuAction("toggleScaleBar")->trigger();
    window->menuAction("toggleCentreOfMass")->trigger();
    QImage image = window->grab().toImage();
    image.save(testing::artifactPath(QStringLiteral("preview_aiming.png")));
    const QImage surface = shot();
    bool blue = false;
    const QPoint at = pixelOf(p.x, p.y);
    for (int dy = -2; dy <= 2 && !blue; ++dy) {
        for (int dx = -2; dx <= 2 && !blue; ++dx) {
            blue = surface.pixelColor(at + QPoint(dx, dy)) == QColor(0, 0, 255);
        }
    }
    EXPECT_TRUE(blue);
    sendToCanvas(QEvent::MouseButtonRelease, pixelOf(-160, 40), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(model.aim.slot, 0);
    EXPECT_NEAR(model.bodies[planet].VX, -10, 1.0);
    EXPECT_TRUE(SamePath(ComputePreview(previewInput(model)), shown));
}

// The dialog holds another body than the one the line starts from (the one last opened, or a
// body to add): the preview while aiming shows what the release applies, that body with the
// pointed velocity, and the picture does not jump when the button is let go.
TEST_F(PreviewViewTest, ThePreviewWhileAimingIsWhatTheReleaseApplies) {
    quiet();
    model.settings.MergeOnCollision = true;
    model.settings.AnnihilateOnCollision = false;
    model.settings.Kappa = 1e6;
    const int planet = AddBody(model, kBlue, -150, 0, 0, 60, 0.001);
    const int moon = AddBody(model, Color::rgb(0, 160, 0), 150, 0, 0, -60, 0.001);
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    window->menuAction("togglePreview")->trigger();
    ASSERT_TRUE(waitForPreview());
    const struct {
        const char* name;
        std::function<void()> pick;
        int changed;  // the slot the release changes; 0: a new body
    } cases[] = {
        {"the dialog edits the moon", [&] { pickAndAim(moon, planet); }, moon},
        {"the dialog adds a body",
         [&] {
             // A left press on the empty surface opens the add dialog; closing it keeps the
             // texts, and a middle press on the planet points from there.
             sendToCanvas(QEvent::MouseButtonPress, pixelOf(0, 200), Qt::LeftButton,
                          Qt::LeftButton);
             sendToCanvas(QEvent::MouseButtonRelease, pixelOf(0, 200), Qt::LeftButton,
                          Qt::NoButton);
             dialog->edit(5)->setText(QStringLiteral("0.001"));
             dialog->hide();
             sendToCanvas(QEvent::MouseButtonPress, centreOf(planet), Qt::MiddleButton,
                          Qt::MiddleButton);
         },
         0},
    };
    for (const auto& c : cases) {
        const Model before = model;
        c.pick();
        ASSERT_EQ(model.bodies.SelectedBody, planet) << c.name;
        sendToCanvas(QEvent::MouseMove, pixelOf(-150 + 30, 70), Qt::NoButton, Qt::MiddleButton);
        ASSERT_TRUE(model.aim.release.has_value()) << c.name;
        EXPECT_EQ(model.aim.release->replaces, c.changed) << c.name;
        // Not the planet with that velocity: the dialog's body with it.
        Model planetAimed = before;
        planetAimed.bodies.at(planet).VX = model.aim.release->vx;
        planetAimed.bodies.at(planet).VY = model.aim.release->vy;
        ASSERT_TRUE(showsThePreviewOf(model)) << c.name;
        const PreviewPath shown = driver().path();
        EXPECT_FALSE(SamePath(shown, ComputePreview(previewInput(planetAimed)))) << c.name;
        sendToCanvas(QEvent::MouseButtonRelease, pixelOf(-150 + 30, 70), Qt::MiddleButton,
                     Qt::NoButton);
        EXPECT_EQ(model.aim.slot, 0) << c.name;
        EXPECT_EQ(model.bodies[planet].VX, before.bodies[planet].VX) << c.name;
        const int changed = c.changed != 0 ? c.changed : 4;
        ASSERT_TRUE(model.bodies.at(changed).Active) << c.name;
        EXPECT_NEAR(model.bodies.at(changed).VX, 30, 1.0) << c.name;
        EXPECT_NEAR(model.bodies.at(changed).VY, 70, 1.0) << c.name;
        // The run from here is the path that was shown, and the window keeps showing it.
        EXPECT_TRUE(SamePath(ComputePreview(previewInput(model)), shown)) << c.name;
        ASSERT_TRUE(waitForPreview()) << c.name;
        EXPECT_TRUE(SamePath(driver().path(), shown)) << c.name;
        window->grab().toImage().save(testing::artifactPath(
            QStringLiteral("preview_release_%1.png").arg(c.changed != 0 ? "edit" : "add")));
    }
}

// A planet falling into a star merges under the star's disc: its ring is drawn above the
// discs, so it shows on the star.
TEST_F(PreviewViewTest, ACollisionsRingShowsAboveALargerDisc) {
    quiet();
    model.settings.MergeOnCollision = true;
    model.settings.AnnihilateOnCollision = false;
    model.settings.Kappa = 1e6;
    const QColor red(255, 0, 0);
    const int star = AddBody(model, kRed, 0, 0, 0, 0, 100);  // a disc 50 pixels in radius
    AddBody(model, kWhite, 200, 0, 0, 0, 4);
    window->menuAction("togglePreview")->trigger();
    ASSERT_TRUE(waitForPreview());
    ASSERT_EQ(driver().path().rings.size(), 1u);
    const QPoint ring = pixelOf(driver().path().rings[0].at.x, driver().path().rings[0].at.y);
    const QPoint centre = centreOf(star);
    const QImage surface = shot();
    surface.save(testing::artifactPath(QStringLiteral("preview_ring_on_star.png")));
    // The ring's circle lies well inside the star's disc; on it the pixels are plainly not the
    // disc's, though the merged body's colour is nearly the star's.
    int inside = 0, ringPixels = 0;
    for (int dy = -8; dy <= 8; ++dy) {
        for (int dx = -8; dx <= 8; ++dx) {
            const double r = std::sqrt(dx * dx + dy * dy);
            const QPoint at = ring + QPoint(dx, dy);
            const QPoint fromCentre = at - centre;
            if (r < 5.0 || r > 7.0 || std::hypot(fromCentre.x(), fromCentre.y()) > 40.0) {
                continue;
            }
            ++inside;
            // Plainly apart from the disc's red, not a shade of it.
            const QColor c = surface.pixelColor(at);
            ringPixels += std::abs(c.red() - red.red()) + c.green() + c.blue() > 60;
        }
    }
    ASSERT_GT(inside, 20);
    EXPECT_GT(ringPixels, inside / 2);
}

// A long preview is computed beside the window: its event loop keeps turning (a 1 ms timer
// never waits anywhere near the preview's whole time) while the surface is handed pieces.
TEST_F(PreviewViewTest, TheWindowAnswersWhileAPreviewIsComputed) {
    quiet();
    window->chooseMethod(IntegrationMethod::Ias15);
    testing::addRandomSystem(model, 100, 21, 5000);
    SetPreviewLength(model, 2000);
    QElapsedTimer since;
    qint64 longest = 0;
    int pieces = 0;
    std::uint64_t lastTicks = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, since.restart());
        if (static_cast<std::uint64_t>(driver().path().ticksDone) != lastTicks) {
            lastTicks = static_cast<std::uint64_t>(driver().path().ticksDone);
            ++pieces;
        }
    });
    QElapsedTimer whole;
    whole.start();
    window->menuAction("togglePreview")->trigger();
    since.start();
    probe.start();
    ASSERT_TRUE(waitForPreview(60000));
    probe.stop();
    const qint64 took = whole.elapsed();
    std::printf("preview of 100 bodies by ias15: %lld ms, %d pieces shown, longest wait %lld ms\n",
                static_cast<long long>(took), pieces, static_cast<long long>(longest));
    EXPECT_GT(pieces, 3);  // drawn as it grows
    EXPECT_LT(longest, std::max<qint64>(100, took / 4));
}

TEST_F(PreviewViewTest, OffAndWhileRunningNothingIsComputedOrShown) {
    quiet();
    AddBody(model, kBlue, -150, 0, 0, 50, 1);
    EXPECT_EQ(driver().requests(), 0u);
    QTest::qWait(40);
    EXPECT_EQ(driver().requests(), 0u);
    window->menuAction("togglePreview")->trigger();
    ASSERT_TRUE(waitForPreview());
    window->SpeedButton1Click();
    const std::uint64_t requests = driver().requests();
    QTest::qWait(40);
    EXPECT_EQ(driver().requests(), requests);
    EXPECT_TRUE(driver().path().tracks.empty());
    window->SpeedButton1Click();
    window->menuAction("togglePreview")->trigger();
    EXPECT_FALSE(model.extras.preview);
    EXPECT_TRUE(driver().path().tracks.empty());
}

// The cross lies on the centre of mass's pixel; followed, that pixel is the view's centre, and
// choosing either follow ends the other.
TEST_F(PreviewViewTest, TheCrossAndItsFollowPlaceTheRightPixel) {
    quiet();
    const int heavy = AddBody(model, kRed, -60, 20, 40, 0, 3);
    AddBody(model, kBlue, 120, -40, -120, 0, 1);
    window->menuAction("toggleCentreOfMass")->trigger();
    ASSERT_TRUE(model.extras.centreOfMass);
    const CentreOfMassPoint c = CentreOfMass(model.bodies);
    ASSERT_EQ(c.x, (-60 * 3 + 120) / 4.0);
    const QPoint cross = pixelOf(c.x, c.y);
    QImage image = shot();
    const QColor black(0, 0, 0);
    for (QPoint d : {QPoint(0, 0), QPoint(-6, 0), QPoint(6, 0), QPoint(0, -6), QPoint(0, 6)}) {
        EXPECT_EQ(image.pixelColor(cross + d), black) << d.x() << "," << d.y();
    }
    EXPECT_NE(image.pixelColor(cross + QPoint(3, 3)), black);
    window->menuAction("toggleCentreOfMass")->trigger();
    EXPECT_NE(shot().pixelColor(cross), black);
    window->menuAction("toggleCentreOfMass")->trigger();

    // The follow of a body ends when the centre is followed...
    model.bodies.FollowIndex = heavy;
    window->menuAction("toggleFollowCentre")->trigger();
    EXPECT_EQ(model.bodies.FollowIndex, 0);
    EXPECT_TRUE(model.extras.followCentre);
    window->SpeedButton1Click();
    for (int i = 0; i < 25; ++i) {
        Timer1Timer(model);
    }
    window->SpeedButton1Click();
    const CentreOfMassPoint now = CentreOfMass(model.bodies);
    EXPECT_EQ(model.view.OffsetX, -now.x);
    EXPECT_EQ(model.view.OffsetY, -now.y);
    const QPoint centre = pixelOf(now.x, now.y);
    EXPECT_EQ(centre, QPoint(model.view.Width / 2, model.view.Height / 2));
    EXPECT_EQ(shot().pixelColor(centre), black);

    // ...and the follow of a body chosen in its dialog ends the centre's.
    sendToCanvas(QEvent::MouseButtonPress, centreOf(heavy), Qt::LeftButton, Qt::LeftButton);
    sendToCanvas(QEvent::MouseButtonRelease, centreOf(heavy), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(dialog->isVisible());
    dialog->CheckBox1->setChecked(true);
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    EXPECT_NE(model.bodies.FollowIndex, 0);
    EXPECT_FALSE(model.extras.followCentre);
    window->refreshNow();
    EXPECT_FALSE(window->commandAction(Command::ToggleFollowCentre)->isChecked());
}

// The bar's run of overlay pixels, measured on the surface, over Zoom is its label; it follows
// the zoom and the size and is gone at Zoom 0.
TEST_F(PreviewViewTest, TheScaleBarsPixelsOverZoomAreItsLabel) {
    quiet();
    window->menuAction("toggleScaleBar")->trigger();
    ASSERT_TRUE(model.extras.scaleBar);
    const QColor black(0, 0, 0);
    const struct {
        double zoom;
        QSize size;
    } cases[] = {{1, {}}, {0.37, {}}, {3.3, {}}, {0.0021, {}}, {250, {}}, {1, {700, 520}}};
    for (const auto& c : cases) {
        if (c.size.isValid()) {
            window->resize(c.size);
            QTest::qWait(20);
        }
        model.view.Zoom = c.zoom;
        model.canvas.touch();
        const QImage image = shot();
        image.save(testing::artifactPath(QStringLiteral("scale_bar.png")));
        const int y = scaleBarY(image.height(), window->canvas()->bottomInset());
        int x = kScaleBarMargin;
        ASSERT_EQ(image.pixelColor(x, y), black) << c.zoom;
        while (x + 1 < image.width() && image.pixelColor(x + 1, y) == black) {
            ++x;
        }
        const int pixels = x - kScaleBarMargin;  // from the first pixel's centre to the last's
        const ScaleBar bar = frameScaleBar(model.view, model.decimalSeparator);
        const double label = *parseReal(bar.label, model.decimalSeparator);
        EXPECT_NEAR(pixels / c.zoom, label, 0.5 / c.zoom) << c.zoom;
        EXPECT_LE(pixels, kScaleBarMaxPixels);
        EXPECT_GE(pixels, kScaleBarMaxPixels * 0.4 - 1);
    }
    model.view.Zoom = 0;
    model.canvas.touch();
    const QImage none = shot();
    EXPECT_NE(none.pixelColor(kScaleBarMargin + 5,
                              scaleBarY(none.height(), window->canvas()->bottomInset())),
              black);
}

// "Čas" is an item of its own: the time is drawn with it and without the scale bar, and not
// with the bar alone. The clock runs on after a pause, "Vynulovat čas" sets it to 0, undo takes
// it back with the edit it belongs to, and a loaded system starts its own.
TEST_F(PreviewViewTest, TheClockIsAnItemOfItsOwnAndRunsOnAcrossAPause) {
    quiet();
    AddBody(model, kRed, -150, 0, 0, -3, 1);
    AddBody(model, kBlue, 150, 0, 0, 3, 1);
    QAction* clock = window->menuAction("toggleClock");
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->isCheckable());
    EXPECT_FALSE(clock->isChecked());
    EXPECT_FALSE(model.extras.clock);
    // The overlay's pixels in the lower left, where the bar and the time are.
    auto lowerLeft = [&] {
        const QImage image = shot().convertToFormat(QImage::Format_RGB32);
        const int y = scaleBarY(image.height(), window->canvas()->bottomInset());
        int n = 0;
        for (int row = y - 30; row <= y + 4; ++row) {
            for (int x = 0; x < 320; ++x) {
                n += image.pixel(x, row) == qRgb(0, 0, 0) ? 1 : 0;
            }
        }
        return n;
    };
    const int nothing = lowerLeft();
    EXPECT_EQ(nothing, 0);
    window->menuAction("toggleScaleBar")->trigger();
    const int bar = lowerLeft();
    clock->trigger();
    ASSERT_TRUE(model.extras.clock);
    const int barAndTime = lowerLeft();
    shot().save(testing::artifactPath(QStringLiteral("clock_with_scale_bar.png")));
    window->menuAction("toggleScaleBar")->trigger();
    const int time = lowerLeft();
    shot().save(testing::artifactPath(QStringLiteral("clock.png")));
    EXPECT_GT(bar, 0);
    EXPECT_GT(barAndTime, bar);
    EXPECT_GT(time, 0);
    EXPECT_LT(time, barAndTime);
    // The readout is the clock in the readout's number format, with "Čas" alone.
    const struct {
        bool scaleBar, clock;
        bool shown;
    } labels[] = {
        {false, false, false}, {true, false, false}, {false, true, true}, {true, true, true}};
    model.simulatedTime = 6.3171234;
    for (const auto& c : labels) {
        model.extras.scaleBar = c.scaleBar;
        model.extras.clock = c.clock;
        const auto frame = takeSnapshot(model, QSize(400, 300), window->palette(), window->font());
        EXPECT_EQ(
            frame->timeLabel,
            c.shown ? "t = " + formatGeneral(6.3171234, 6, model.decimalSeparator) : std::string())
            << c.scaleBar << c.clock;
    }
    EXPECT_EQ(formatGeneral(6.3171234, 6, '.'), "6.31712");
    model.extras.scaleBar = false;
    model.simulatedTime = 0.0;

    window->SpeedButton1Click();
    QTRY_VERIFY(model.simulatedTime > 0.0);
    window->SpeedButton1Click();
    const double paused = model.simulatedTime;
    window->SpeedButton1Click();
    EXPECT_EQ(model.simulatedTime, paused);  // a start runs on from where it stood
    QTRY_VERIFY(model.simulatedTime > paused);
    window->SpeedButton1Click();

    window->menuAction("resetClock")->trigger();
    EXPECT_EQ(model.simulatedTime, 0.0);
    window->SpeedButton1Click();
    QTRY_VERIFY(model.simulatedTime > 0.0);
    window->SpeedButton1Click();
    const double atEdit = model.simulatedTime;
    ApplyBodyDialog(model, BodyDialogInput{"0", "300", "0", "0", "1", kWhite, 1, 0, false});
    window->SpeedButton1Click();
    QTRY_VERIFY(model.simulatedTime > atEdit);
    window->menuAction("undo")->trigger();  // stops the run and takes the edit back
    EXPECT_FALSE(model.run.Running());
    EXPECT_EQ(model.simulatedTime, atEdit);

    const testing::TempFolder folder;
    const auto bytes = encodeSystem(model);
    testing::TempFolder::write(folder / "two.pla", std::string(bytes.begin(), bytes.end()));
    window->openSystemFile((folder / "two.pla").string());
    EXPECT_EQ(model.bodies.BodyCount, 2);
    EXPECT_EQ(model.simulatedTime, 0.0);
}

// The frames the rendering thread delivers, the ones the window shows while it runs, keep the
// bar above the status bar, and at the bottom edge once the status bar is hidden.
TEST_F(PreviewViewTest, TheShownFramesKeepTheScaleBarAboveTheStatusBar) {
    quiet();
    addPreset(Preset::TwoOrbiting);
    CanvasWidget* canvas = window->canvas();
    QStatusBar* status = window->statusBar1();
    ASSERT_FALSE(status->isHidden());
    const qreal ratio = canvas->devicePixelRatioF();
    // The lowest row of the bar's and the time's black pixels in the last delivered frame.
    const auto nextFrameBottom = [&](const std::function<void()>& change) {
        // Frames asked for earlier come first; the last one is after the change.
        QTest::qWait(50);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas->rendering(); }));
        const qint64 before = canvas->lastFrame().cacheKey();
        change();
        EXPECT_TRUE(QTest::qWaitFor([&] { return canvas->lastFrame().cacheKey() != before; }));
        QTest::qWait(50);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas->rendering(); }));
        const QImage frame = canvas->lastFrame().convertToFormat(QImage::Format_RGB32);
        const QRgb black = qRgb(0, 0, 0);
        int lowest = -1;
        // The lower left quarter: the discs stay about the centre.
        for (int y = frame.height() / 2; y < frame.height(); ++y) {
            for (int x = 0; x < std::min(frame.width() / 2, int(300 * ratio)); ++x) {
                if (frame.pixel(x, y) == black) {
                    lowest = y;
                }
            }
        }
        return lowest;
    };
    const int statusTop = int(status->geometry().top() * ratio);
    const int switchedOn =
        nextFrameBottom([&] { window->menuAction("toggleScaleBar")->trigger(); });
    EXPECT_GE(switchedOn, 0);
    EXPECT_LT(switchedOn, statusTop);

    window->SpeedButton1Click();
    ASSERT_TRUE(model.run.Running());
    const int running = nextFrameBottom([&] { QTest::qWait(50); });
    window->SpeedButton1Click();
    EXPECT_GE(running, 0);
    EXPECT_LT(running, statusTop);

    const int hidden = nextFrameBottom([&] { window->menuAction("StatusBar2")->trigger(); });
    ASSERT_TRUE(status->isHidden());
    EXPECT_GT(hidden, statusTop);
    EXPECT_LT(hidden, canvas->height() * ratio);
}

TEST_F(PreviewViewTest, TheGridLiesAtTheBarsSpacing) {
    quiet();
    model.view.Zoom = 0.8;
    window->menuAction("toggleGrid")->trigger();
    const QImage image = shot();
    const ScaleBar bar = frameScaleBar(model.view, '.');
    const GridLines lines = ComputeGridLines(model.view, bar.length, image.width(), image.height());
    ASSERT_GE(lines.x.size(), 3u);
    const QColor background(0xC0, 0xC0, 0xC0);
    const int row = image.height() / 2 + 7;
    const int x = static_cast<int>(std::lround(lines.x[1]));
    bool line = false;
    for (int dx = -1; dx <= 1; ++dx) {
        const QColor p = image.pixelColor(x + dx, row);
        line = line || (p != background && p.red() == p.green() && p.red() < 0xC0);
    }
    EXPECT_TRUE(line);
    const int between = static_cast<int>(std::lround((lines.x[1] + lines.x[2]) / 2));
    EXPECT_EQ(image.pixelColor(between, row), background);
    window->menuAction("toggleGrid")->trigger();
    EXPECT_EQ(shot().pixelColor(x, row), background);
}

// "Délka předpovědi…" is remembered as the trails' length is: a later desktop start takes it,
// clamped to the preview's bounds, and a file without it gives the standard length.
TEST_F(PreviewViewTest, PreviewLengthIsRemembered) {
    quiet();
    testing::TempFolder folder;
    {
        ProgramSettings settings(folder.path());
        window->useProgramSettings(&settings);
        EXPECT_EQ(model.extras.previewTicks, ViewExtras{}.previewTicks);
        answerTicks(5000);
        window->menuAction("choosePreviewLength")->trigger();
        EXPECT_EQ(model.extras.previewTicks, 5000);
        EXPECT_EQ(ProgramSettings(folder.path()).previewLength(), 5000);
        window->useProgramSettings(nullptr);
    }
    SetPreviewLength(model, 2000);
    ProgramSettings again(folder.path());
    window->useProgramSettings(&again);
    EXPECT_EQ(model.extras.previewTicks, 5000);
    window->useProgramSettings(nullptr);
    const struct {
        const char* stored;
        int taken;
    } cases[] = {{"7", kMinPreviewTicks}, {"999999", kMaxPreviewTicks}, {"many", 2000}};
    for (const auto& c : cases) {
        std::ofstream(folder.path() / ProgramSettings::kFileName)
            << "[view]\npreview_length=" << c.stored << "\n";
        EXPECT_EQ(ProgramSettings(folder.path()).previewLength(), c.taken) << c.stored;
    }
}

// "Délka stop…" sets the length the trails keep (a desktop start remembers it); "Smazat stopy"
// empties them and leaves them on.
TEST_F(PreviewViewTest, TrailLengthAndClearing) {
    quiet();
    testing::TempFolder folder;
    ProgramSettings settings(folder.path());
    window->useProgramSettings(&settings);
    const int body = AddBody(model, kBlue, 0, 0, 10, 0, 1);
    window->menuAction("toggleTrails")->trigger();
    const struct {
        int asked, kept;
    } cases[] = {{300, 300}, {100, 100}, {100000, 100000}, {2000, 2000}};
    for (const auto& c : cases) {
        answerTicks(c.asked);
        window->menuAction("chooseTrailLength")->trigger();
        EXPECT_EQ(model.trails.capacity(), c.kept);
        EXPECT_EQ(ProgramSettings(folder.path()).trailLength(), c.kept);
    }
    answerTicks(300);
    window->menuAction("chooseTrailLength")->trigger();
    for (int i = 0; i < 450; ++i) {
        RunTick(model);
    }
    EXPECT_EQ(model.trails.length(body), 300);
    window->menuAction("clearTrails")->trigger();
    EXPECT_TRUE(model.trails.enabled());
    EXPECT_TRUE(window->commandAction(Command::ToggleTrails)->isChecked());
    EXPECT_EQ(model.trails.length(body), 0);
    RunTick(model);
    EXPECT_EQ(model.trails.length(body), 1);
    window->useProgramSettings(nullptr);
}

// A length typed out of range or not as a whole number is refused with a message, and the
// dialog comes back with what was typed; nothing changes until a length in range is given, or
// the dialog is cancelled.
TEST_F(PreviewViewTest, ALengthOutOfRangeIsRefusedWithAMessage) {
    const struct {
        const char* item;
        std::string_view message;
        std::function<int()> length;
        std::vector<QString> typed;  // the last one is taken, or a null text cancels
        int kept;
    } cases[] = {
        {"chooseTrailLength",
         kTrailLengthText,
         [&] { return model.trails.capacity(); },
         {"100001", "99", "1e3", "100 000", "", "  500 "},
         500},
        {"chooseTrailLength",
         kTrailLengthText,
         [&] { return model.trails.capacity(); },
         {"100001", QString()},
         500},
        {"choosePreviewLength",
         kPreviewLengthText,
         [&] { return model.extras.previewTicks; },
         {"20001", "-300", "20000"},
         20000},
    };
    for (const auto& c : cases) {
        const QString before = QString::number(c.length());
        dialogs.messages.clear();
        std::vector<QString> shown;
        answerTexts(c.typed, &shown);
        window->menuAction(c.item)->trigger();
        EXPECT_EQ(c.length(), c.kept) << c.item;
        const std::size_t refused = c.typed.size() - 1;
        ASSERT_EQ(dialogs.messages.size(), refused) << c.item;
        for (const auto& m : dialogs.messages) {
            EXPECT_EQ(m.text, c.message);
            EXPECT_EQ(m.caption, "Chyba");
        }
        ASSERT_EQ(shown.size(), c.typed.size()) << c.item;
        EXPECT_EQ(shown[0], before) << c.item;
        for (std::size_t i = 1; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i], c.typed[i - 1]) << c.item;
        }
    }
}

}  // namespace
}  // namespace sidereon

namespace sidereon {
namespace {

// sidereon-render draws the same extras into its frames: the followed centre of mass's cross
// in the frame's middle and the scale bar in its lower left corner.
TEST(RenderExtras, TheFramesShowTheCrossAndTheScaleBar) {
    testing::TempFolder folder;
    Model m;
    testing::useDefaultSettings(m);
    AddBody(m, kRed, -80, 10, 0, 60, 3);
    AddBody(m, kBlue, 120, -30, 0, -180, 1);
    const std::vector<std::uint8_t> bytes = encodeSystem(m);
    const std::filesystem::path system = folder.path() / "two.pla";
    {
        std::ofstream out(system, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const QString frames = QString::fromStdString((folder.path() / "f%05d.png").string());
    QProcess render;
    render.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    render.start(QStringLiteral(SIDEREON_RENDER_PATH),
                 {QStringLiteral("--steps"), QStringLiteral("40"), QStringLiteral("--every"),
                  QStringLiteral("40"), QStringLiteral("--centre-of-mass"),
                  QStringLiteral("--follow-centre"), QStringLiteral("--scale"),
                  QStringLiteral("--out"), frames, QString::fromStdString(system.string())});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage last(QString::fromStdString((folder.path() / "f00001.png").string()));
    ASSERT_FALSE(last.isNull());
    const QColor black(0, 0, 0);
    const QPoint middle(last.width() / 2, last.height() / 2);
    for (QPoint d : {QPoint(-6, 0), QPoint(6, 0), QPoint(0, -6), QPoint(0, 6)}) {
        EXPECT_EQ(last.pixelColor(middle + d), black) << d.x() << "," << d.y();
    }
    // Zoom 1: a bar of 100 units is 100 pixels.
    const int y = scaleBarY(last.height());
    int x = kScaleBarMargin;
    while (x + 1 < last.width() && last.pixelColor(x + 1, y) == black) {
        ++x;
    }
    EXPECT_EQ(x - kScaleBarMargin, 100);
}

}  // namespace
}  // namespace sidereon
