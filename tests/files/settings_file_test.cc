#include "files/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/simulation.h"
#include "support/fake_dialogs.h"
#include "support/temp_folder.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;

// Stands in for the tool-bar fields: records what was written into them.
class FakeFields : public ToolbarFields {
  public:
    void setKappaText(std::string_view t) override { kappa = t; }
    void setZoomText(std::string_view t) override { zoom = t; }
    void setAccuracyText(std::string_view t) override { accuracy = t; }
    std::string kappa, zoom, accuracy;
};

std::string bytesOf(const SettingsRecord& r) {
    auto b = encode(r);
    return std::string(b.begin(), b.end());
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override { model.dialogs = &dialogs; }
    void read() { ReadSettingsFile(model, &fields, folder.path()); }
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& m : dialogs.messages) {
            out.push_back(m.caption);
        }
        return out;
    }

    testing::TempFolder folder;
    Model model;
    testing::FakeDialogs dialogs;
    FakeFields fields;
};

TEST_F(SettingsFileTest, MissingFileIsRecreatedWithTheNtDefaults) {
    read();
    EXPECT_EQ(captions(), (std::vector<std::string>{"Chyba", "Hlášení"}));
    EXPECT_EQ(dialogs.messages[0].text,
              "Chyba při čtení nastaneví Sidereonu! Nejspíš nelze nalézt soubor \"config.cng\" "
              "v adresáři Sidereonu.");
    EXPECT_EQ(dialogs.messages[1].text, "Nyní bude obnoveno standartní nastavení.");
    fs::path created = folder / "Config.cng";
    ASSERT_TRUE(fs::exists(created));
    EXPECT_EQ(testing::TempFolder::read(created), bytesOf(defaultSettings(PlatformFamily::NT)));
    EXPECT_EQ(fields.kappa, "10000000");
    EXPECT_EQ(fields.zoom, "1");
    EXPECT_EQ(fields.accuracy, "300");
    EXPECT_DOUBLE_EQ(model.settings.TimeStep, 1.0 / 300.0);
}

TEST_F(SettingsFileTest, EmptyFileAppliesNothingAndSaysNothing) {
    testing::TempFolder::write(folder / "config.cng", "");
    read();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(model.settings.Kappa, 0.0);
    EXPECT_EQ(model.settings.TimeStep, 0.01);
    EXPECT_TRUE(fields.kappa.empty());
}

TEST_F(SettingsFileTest, PartialSecondRecordAppliesTheFirstThenRecovers) {
    SettingsRecord first = defaultSettings(PlatformFamily::NT);
    first.Kappa = 123;
    testing::TempFolder::write(folder / "config.cng", bytesOf(first) + std::string(20, '\1'));
    read();
    EXPECT_EQ(captions(), (std::vector<std::string>{"Chyba", "Hlášení"}));
    EXPECT_EQ(testing::TempFolder::read(folder / "config.cng"),
              bytesOf(defaultSettings(PlatformFamily::NT)));
    EXPECT_EQ(model.settings.Kappa, 1e7);             // the defaults are in effect now
    EXPECT_FALSE(fs::exists(folder / "Config.cng"));  // the file found was rewritten
}

TEST_F(SettingsFileTest, TwoRecordsLeaveTheSecondInEffect) {
    SettingsRecord a = defaultSettings(PlatformFamily::NT);
    SettingsRecord b = a;
    a.Kappa = 5;
    b.Kappa = 7;
    b.Accuracy = 50;
    testing::TempFolder::write(folder / "config.cng", bytesOf(a) + bytesOf(b));
    read();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(model.settings.Kappa, 7);
    EXPECT_DOUBLE_EQ(model.settings.TimeStep, 1.0 / 50.0);
    EXPECT_EQ(fields.kappa, "7");
    EXPECT_EQ(fields.accuracy, "50");
}

TEST_F(SettingsFileTest, FlagByteOfTwoReadsAsTrue) {
    std::string bytes = bytesOf(defaultSettings(PlatformFamily::NT));
    bytes[44] = 0;  // MomentumCorrection
    bytes[65] = 2;  // AnnihilateOnCollision
    testing::TempFolder::write(folder / "config.cng", bytes);
    read();
    EXPECT_FALSE(model.settings.MomentumCorrection);
    EXPECT_TRUE(model.settings.AnnihilateOnCollision);
}

TEST_F(SettingsFileTest, NameIsFoundWhateverItsCase) {
    SettingsRecord r = defaultSettings(PlatformFamily::NT);
    r.Kappa = 42;
    for (const char* name : {"Config.cng", "CONFIG.CNG", "config.cng"}) {
        testing::TempFolder f;
        testing::TempFolder::write(f / name, bytesOf(r));
        Model m;
        ReadSettingsFile(m, nullptr, f.path());
        EXPECT_EQ(m.settings.Kappa, 42) << name;
        EXPECT_EQ(settingsFileForWriting(f.path()), f / name);
        ASSERT_TRUE(WriteDefaultSettings(PlatformFamily::Win9x, f.path()));
        EXPECT_EQ(testing::TempFolder::read(f / name),
                  bytesOf(defaultSettings(PlatformFamily::Win9x)))
            << name;
    }
    EXPECT_EQ(settingsFileForWriting(folder.path()), folder / "Config.cng");
}

TEST_F(SettingsFileTest, RecoveryRunsOnceWhenTheDefaultsCannotBeWritten) {
    // A working folder that has gone: nothing can be read from it or written into it.
    ReadSettingsFile(model, &fields, folder / "gone");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Chyba", "Hlášení", "Osudová chyba"}));
    EXPECT_EQ(dialogs.messages[2].text, "Chyba při obnovování standartního nastavení");
    // No record was read: the defaults the recovery announced hold, not the values from
    // before any file (Kappa 0, accuracy 100, no collision rule).
    EXPECT_DOUBLE_EQ(model.settings.TimeStep, 1.0 / 300.0);
    EXPECT_EQ(model.settings.Kappa, 1e7);
    EXPECT_EQ(fields.accuracy, "300");
}

TEST_F(SettingsFileTest, UnusableValuesDoNotReachTheStep) {
    SettingsRecord r = defaultSettings(PlatformFamily::NT);
    r.Accuracy = 0;
    r.Zoom = std::numeric_limits<double>::infinity();
    r.CorrectionInterval = 0;
    testing::TempFolder::write(folder / "config.cng", bytesOf(r));
    model.view.Zoom = 2;
    read();
    EXPECT_EQ(model.settings.TimeStep, 0.01);  // kept
    EXPECT_EQ(model.view.Zoom, 2);             // kept
    EXPECT_EQ(fields.zoom, "2");
    EXPECT_EQ(fields.accuracy, "100");
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    AddBody(model, kRed, 50, 0, 0, 0, 1);
    resetStepState(model);
    for (int i = 0; i < 5; ++i) {
        SimulationStep(model);
    }
    EXPECT_TRUE(std::isfinite(model.bodies[1].X));
}

}  // namespace
}  // namespace sidereon
