// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/settings_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "commands/model.h"
#include "commands/settings_dialog_logic.h"
#include "core/integrators/euler.h"
#include "core/number_text.h"
#include "files/other_user.h"
#include "support/fake_dialogs.h"
#include "support/temp_folder.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;

// Stands in for the tool-bar fields: records what went into them.
class FakeFields : public ToolbarFields {
  public:
    // The text is copied into a string of the fake's own, so it can be checked after the caller's
    // buffer is gone.
    void setKappaText(std::string_view t) override { kappa = t; }
    void setZoomText(std::string_view t) override { zoom = t; }
    void setAccuracyText(std::string_view t) override { accuracy = t; }
    std::string kappa, zoom, accuracy;
};

// Gives a record as the bytes a settings file holds, in a string that can be joined to others or
// compared with what TempFolder::read returns.
std::string bytesOf(const SettingsRecord& r) {
    auto b = encode(r);
    return std::string(b.begin(), b.end());
}

// Every test gets a fresh folder, model, message recorder and set of fields. A test first puts a
// file into the folder, or leaves it empty, then calls read() and checks the messages, the model,
// the field texts and the file left behind.
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override { model.dialogs = &dialogs; }
    void read() { ReadSettingsFile(model, &fields, folder.path()); }
    // The captions in the order shown are enough to tell the paths apart: none for a good file, an
    // error and a notice for a recovery, and a third one when the recovery fails.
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

// With no file to read, the user sees the error and then the notice, the NT defaults are written
// under the name "Config.cng", and they take effect. The time step is the reciprocal of the
// accuracy, so 300 gives 1/300.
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

// Zero bytes are zero whole records with nothing left over, so this is no error and starts no
// recovery. The model keeps the values it was built with, Kappa 0 and time step 0.01, and no field
// is written.
TEST_F(SettingsFileTest, EmptyFileAppliesNothingAndSaysNothing) {
    testing::TempFolder::write(folder / "config.cng", "");
    read();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(model.settings.Kappa, 0.0);
    EXPECT_EQ(model.settings.TimeStep, 0.01);
    EXPECT_TRUE(fields.kappa.empty());
}

// The file holds one record of 80 bytes and 20 bytes more. The remainder is too short for a record
// and starts the recovery. Here the defaults can be written, so they replace the first record both
// in the file and in the model, and its Kappa of 123 is gone at the end.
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

// Records may follow one another in a file, and the later one wins. Accuracy 50 from the second
// gives a time step of 1/50, and the field texts come from it too.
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

// A flag byte counts as true when it is 2, not just when it is 1. The bytes are changed by their
// offsets in the encoded record, so this test depends on the record's layout and has to follow any
// change to it.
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
        // A new folder for each name keeps a single variant in it, so the lookup cannot pick a
        // file left by the round before.
        testing::TempFolder f;
        testing::TempFolder::write(f / name, bytesOf(r));
        Model m;
        ReadSettingsFile(m, nullptr, f.path());
        EXPECT_EQ(m.settings.Kappa, 42) << name;
        EXPECT_EQ(settingsFileForWriting(f.path()), f / name);
        // The Win9x defaults differ from the record written above, so the comparison shows that
        // the file found was rewritten under its own name and no second one took its place.
        ASSERT_TRUE(WriteDefaultSettings(PlatformFamily::Win9x, f.path()));
        EXPECT_EQ(testing::TempFolder::read(f / name),
                  bytesOf(defaultSettings(PlatformFamily::Win9x)))
            << name;
    }
    // The fixture's own folder is still empty here: with no variant to find, the name for a new
    // file is "Config.cng".
    EXPECT_EQ(settingsFileForWriting(folder.path()), folder / "Config.cng");
}

// With several case variants in one folder, the exact name is read and rewritten when it is
// there; without it, the first variant in byte order is, and a folder of that name is passed
// over. The other variants are neither read nor changed.
TEST(SettingsFileVariants, TheExactNameWinsElseTheFirstVariantIsReadAndRewritten) {
    // Capitals come before small letters in byte order. "CONFIG.CNG" therefore precedes
    // "Config.cng", as 'O' is less than 'o', and "Config.Cng" precedes "config.CNG". The exact
    // name "config.cng" would come last by that order, so the third and fourth cases show that it
    // wins by being exact.
    const struct {
        std::vector<std::string> files;  // a leading '/' makes a folder of that name
        std::string chosen;
    } cases[] = {
        {{"Config.cng", "CONFIG.CNG", "conFig.cng"}, "CONFIG.CNG"},
        {{"config.CNG", "Config.Cng"}, "Config.Cng"},
        {{"CONFIG.CNG", "config.cng", "Config.cng"}, "config.cng"},
        {{"Config.cng", "config.cng"}, "config.cng"},
        {{"/CONFIG.CNG", "Config.cng"}, "Config.cng"},
    };
    for (const auto& c : cases) {
        testing::TempFolder f;
        std::vector<std::pair<std::string, std::string>> held;  // name, bytes
        // The files get Kappa 101, 102, 103 in the order they are listed, so the value in the
        // model tells which one was read.
        double kappa = 100;
        for (const std::string& file : c.files) {
            if (file.front() == '/') {
                fs::create_directory(f / file.substr(1));
                // A folder gets neither a Kappa nor an entry in held, which keeps the two in step.
                continue;
            }
            SettingsRecord r = defaultSettings(PlatformFamily::NT);
            r.Kappa = ++kappa;
            testing::TempFolder::write(f / file, bytesOf(r));
            held.emplace_back(file, bytesOf(r));
        }
        double chosenKappa = 0;
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (held[i].first == c.chosen) {
                // The entry at index i was written with Kappa 101 + i. In the case with the
                // folder, "Config.cng" is the first entry held and so has 101.
                chosenKappa = 101 + static_cast<double>(i);
            }
        }
        Model m;
        ReadSettingsFile(m, nullptr, f.path());
        EXPECT_EQ(m.settings.Kappa, chosenKappa) << c.chosen;
        EXPECT_EQ(settingsFileForWriting(f.path()), f / c.chosen);
        ASSERT_TRUE(WriteDefaultSettings(PlatformFamily::Win9x, f.path()));
        // Only the chosen file may now hold the Win9x defaults; the others have to keep the bytes
        // they were written with.
        for (const auto& [name, bytes] : held) {
            EXPECT_EQ(testing::TempFolder::read(f / name),
                      name == c.chosen ? bytesOf(defaultSettings(PlatformFamily::Win9x)) : bytes)
                << name << " beside " << c.chosen;
        }
    }
}

TEST_F(SettingsFileTest, RecoveryRunsOnceWhenTheDefaultsCannotBeWritten) {
    // A working folder that has gone: nothing can be read from it or written into it.
    ReadSettingsFile(model, &fields, folder / "gone");
    // Exactly three messages: the error, the notice and the failure to write. A recovery that read
    // again after the failed write would find no file once more and add further messages.
    EXPECT_EQ(captions(), (std::vector<std::string>{"Chyba", "Hlášení", "Osudová chyba"}));
    EXPECT_EQ(dialogs.messages[2].text, "Chyba při obnovování standartního nastavení");
    // No record was read: the defaults the recovery announced hold, not the values from
    // before any file (Kappa 0, accuracy 100, no collision rule).
    EXPECT_DOUBLE_EQ(model.settings.TimeStep, 1.0 / 300.0);
    EXPECT_EQ(model.settings.Kappa, 1e7);
    EXPECT_EQ(fields.accuracy, "300");
}

// An accuracy of 0 would make the time step 1/0, and an infinite zoom is no scale to draw by. Such
// values are passed over one by one and the model's earlier ones stay. The fields then show what
// is in effect, not what the file said: the kept time step of 0.01 is shown as accuracy 100.
TEST_F(SettingsFileTest, UnusableValuesDoNotReachTheStep) {
    SettingsRecord r = defaultSettings(PlatformFamily::NT);
    r.Accuracy = 0;
    r.Zoom = std::numeric_limits<double>::infinity();
    r.CorrectionInterval = 0;
    testing::TempFolder::write(folder / "config.cng", bytesOf(r));
    // A zoom of 2 is not the default of 1, so the check below can tell a kept value from a
    // default.
    model.view.Zoom = 2;
    read();
    EXPECT_EQ(model.settings.TimeStep, 0.01);  // kept
    EXPECT_EQ(model.view.Zoom, 2);             // kept
    EXPECT_EQ(fields.zoom, "2");
    EXPECT_EQ(fields.accuracy, "100");
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    AddBody(model, kRed, 50, 0, 0, 0, 1);
    resetStepState(model);
    // The steps run with the interval of 0 from the file and have to leave the body's position
    // finite.
    for (int i = 0; i < 5; ++i) {
        SimulationStep(model);
    }
    EXPECT_TRUE(std::isfinite(model.bodies[1].X));
}

}  // namespace
}  // namespace sidereon

namespace sidereon {
namespace {

namespace fs = std::filesystem;

// The unnamed namespaces of one source file are the same namespace, so the helpers from here on
// need names other than those above.
std::string settingsBytes(const SettingsRecord& r) {
    auto b = encode(r);
    return std::string(b.begin(), b.end());
}

// The settings in effect and the three field texts, compared as a whole.
struct Effect {
    Settings settings;
    double zoom;
    std::string kappa, zoomText, accuracy;
    bool operator==(const Effect& o) const {
        // Doubles are compared by their bytes: a NaN equals an identical NaN, and 0.0 differs from
        // -0.0, neither of which holds for ==.
        auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        const Settings &a = settings, &b = o.settings;
        return same(a.Kappa, b.Kappa) && same(a.TimeStep, b.TimeStep) &&
               a.BackgroundColor == b.BackgroundColor &&
               a.CorrectionInterval == b.CorrectionInterval && same(a.StepDetail, b.StepDetail) &&
               same(a.StepThreshold, b.StepThreshold) &&
               a.MomentumCorrection == b.MomentumCorrection &&
               a.ShowVelocityVectors == b.ShowVelocityVectors &&
               a.ShowAccelerationVectors == b.ShowAccelerationVectors &&
               same(a.VelocityVectorScale, b.VelocityVectorScale) &&
               same(a.AccelerationVectorScale, b.AccelerationVectorScale) &&
               a.MergeOnCollision == b.MergeOnCollision &&
               a.AnnihilateOnCollision == b.AnnihilateOnCollision && same(zoom, o.zoom) &&
               kappa == o.kappa && zoomText == o.zoomText && accuracy == o.accuracy;
    }
};

// The fields start with the texts of the NT defaults and not empty. A test that has to prove that
// those defaults were written into the fields must first put something else there.
class RecordingFields : public ToolbarFields {
  public:
    void setKappaText(std::string_view t) override { kappa = t; }
    void setZoomText(std::string_view t) override { zoom = t; }
    void setAccuracyText(std::string_view t) override { accuracy = t; }
    std::string kappa = "10000000", zoom = "1", accuracy = "300";
};

// The values are copied, so the result does not follow later changes to the model. Their order
// here has to match the order of the members of Effect.
Effect effectOf(const Model& m, const RecordingFields& f) {
    return {m.settings, m.view.Zoom, f.kappa, f.zoom, f.accuracy};
}

// Makes records that can be told apart by their index. varied(5) starts from the Win9x defaults
// and has Kappa 6000.1, zoom 5.5, accuracy 45, momentum correction on, merging off and
// annihilation on. The base alternates between the two families, so fields not set here can differ
// between neighbours too. varied(0) has a correction interval of 0.
SettingsRecord varied(int i) {
    SettingsRecord r = defaultSettings(i % 2 == 0 ? PlatformFamily::NT : PlatformFamily::Win9x);
    r.Kappa = 1000.0 * (i + 1) + 0.1;
    r.Zoom = 0.5 + i;
    r.Accuracy = 40 + i;
    r.CorrectionInterval = i;
    r.StepDetail = 0.25 * i;
    r.StepThreshold = 7 * i;
    r.MomentumCorrection = i % 2 == 1;
    r.ShowVelocityVectors = i % 3 == 0;
    r.MergeOnCollision = i % 2 == 0;
    r.AnnihilateOnCollision = i % 2 == 1;
    r.VelocityVectorScale = i + 0.5;
    r.BackgroundColor = Color{static_cast<std::uint32_t>(i * 0x010203)};
    return r;
}

// Each record replaces every setting, so reading only the last whole one leaves the same
// settings and field texts as applying them all in turn.
TEST(SettingsFileLength, TheLastWholeRecordGivesWhatApplyingEachGives) {
    for (int count : {1, 2, 3, 7}) {
        std::string bytes;
        for (int i = 0; i < count; ++i) {
            bytes += settingsBytes(varied(i));
        }
        testing::TempFolder folder;
        testing::TempFolder::write(folder / "config.cng", bytes);
        // One model reads the file through ReadSettingsFile, the other applies the same bytes
        // record by record from a stream, and both have to end in the same state.
        Model read, each;
        RecordingFields readFields, eachFields;
        testing::FakeDialogs dialogs;
        read.dialogs = &dialogs;
        ReadSettingsFile(read, &readFields, folder.path());
        std::istringstream in(bytes);
        ASSERT_TRUE(applySettingsStream(each, in, &eachFields).complete);
        EXPECT_TRUE(dialogs.messages.empty()) << count;
        EXPECT_TRUE(effectOf(read, readFields) == effectOf(each, eachFields)) << count;
        // This checks the result against the record itself, in case both ways went wrong alike.
        // With three records the last is varied(2), so the field has to show 3000.1.
        EXPECT_EQ(readFields.kappa, formatGeneral(varied(count - 1).Kappa, 15, '.'));
    }
}

// A file of 2 GB is judged by its length and its last record: it starts at once.
TEST(SettingsFileLength, TwoGigabytesTakeNoTime) {
    // 2^31 bytes divided by 80 give 26843545 whole records, which take 2147483600 bytes. A file of
    // exactly 2 GB therefore ends with 48 bytes that make no record.
    const std::uint64_t whole = (std::uint64_t{2} << 30) / SettingsRecord::kSize;
    const struct {
        const char* what;
        std::uint64_t size;
        bool recovers;
    } cases[] = {{"whole records", whole * SettingsRecord::kSize, false},
                 {"a partial record at the end", std::uint64_t{2} << 30, true}};
    SettingsRecord last = varied(5);
    for (const auto& c : cases) {
        testing::TempFolder folder;
        const fs::path file = folder / "config.cng";
        { std::ofstream out(file, std::ios::binary); }
        // Growing the file fills it with zeros without writing them, and a file system with sparse
        // files needs hardly any space for it.
        fs::resize_file(file, c.size);
        {
            // Opening for both reading and writing keeps the contents, while opening for writing
            // alone would cut the file to nothing. The block closes the stream, so the record is
            // in the file before it is read.
            std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
            // The record goes into the last whole place, at byte 2147483520. In the first case it
            // ends the file; in the second the 48 spare bytes follow it.
            out.seekp(static_cast<std::streamoff>((whole - 1) * SettingsRecord::kSize));
            out << settingsBytes(last);
        }
        Model model;
        testing::FakeDialogs dialogs;
        model.dialogs = &dialogs;
        RecordingFields fields;
        auto started = std::chrono::steady_clock::now();
        ReadSettingsFile(model, &fields, folder.path());
        // The time must not grow with the length of the file. Applying some 27 million records in
        // turn would not fit into half a second.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500))
            << c.what;
        // The spare bytes lead to the usual recovery, which leaves a file of one record with the
        // defaults. Without them the last record takes effect and the file keeps its length; the
        // accuracy text is 40 + 5.
        if (c.recovers) {
            EXPECT_EQ(dialogs.messages.size(), 2u) << c.what;
            EXPECT_EQ(fs::file_size(file), SettingsRecord::kSize) << c.what;
            EXPECT_EQ(model.settings.Kappa, 1e7) << c.what;
        } else {
            EXPECT_TRUE(dialogs.messages.empty()) << c.what;
            EXPECT_EQ(model.settings.Kappa, last.Kappa) << c.what;
            EXPECT_EQ(fields.accuracy, "45") << c.what;
            EXPECT_EQ(fs::file_size(file), c.size) << c.what;
        }
    }
}

// Takes the text before every LF. Whatever follows the last LF is dropped, which loses nothing
// here because writeLine ends its lines with one. Empty output gives no lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        out.push_back(text.substr(at, end - at));
    }
    return out;
}

// Reads the settings as the second user in `folder` and reports the messages and the
// settings in effect.
std::optional<testing::ChildOutcome> readAsOtherUser(const fs::path& folder) {
    // The body runs in a forked copy of the process, so its model and fields vanish with it, and a
    // failed expectation in there would not reach the test's result. Everything to be checked is
    // therefore sent through the pipe as text: one line for a message and then, last of all, the
    // line with the settings and field texts.
    return testing::runAsOtherUser([&](int out) {
        Model model;
        testing::FakeDialogs dialogs;
        model.dialogs = &dialogs;
        RecordingFields fields;
        ReadSettingsFile(model, &fields, folder);
        for (const auto& m : dialogs.messages) {
            testing::writeLine(out, m.caption + "|" + m.text);
        }
        testing::writeLine(out, "Kappa=" + formatGeneral(model.settings.Kappa, 17, '.') +
                                    " accuracy=" + std::to_string(currentAccuracy(model)) +
                                    " fields=" + fields.kappa + "," + fields.zoom + "," +
                                    fields.accuracy);
        return 0;
    });
}

// A settings file that is there but may not be read is left as it is; the user is told and
// the defaults hold.
TEST(SettingsFileRights, AnUnreadableFileIsNeitherReplacedNorLost) {
    // Root is needed to give the file away and to change user. The reader itself must not be root,
    // who can read a file whatever its mode.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a second user (uid 65534)";
    }
    SettingsRecord mine = varied(3);
    // The owner can read neither file, but 0200 still lets him write. Overwriting it with the
    // defaults would succeed, so its survival shows that the recovery does not try.
    for (mode_t mode : {mode_t{0000}, mode_t{0200}}) {
        testing::TempFolder folder;
        // Anyone may create or replace files in this folder, so nothing but the program's own
        // restraint keeps the file as it is.
        fs::permissions(folder.path(), fs::perms::all);
        const fs::path file = folder / "Config.cng";
        testing::TempFolder::write(file, settingsBytes(mine));
        // The child has to own the file for the owner's bits of the mode to apply to it.
        EXPECT_EQ(::chown(file.c_str(), testing::kOtherUser, testing::kOtherUser), 0);
        ::chmod(file.c_str(), mode);
        auto child = readAsOtherUser(folder.path());
        ASSERT_TRUE(child.has_value()) << "cannot switch to uid 65534";
        // The second message says that the file was kept, not that the defaults are being
        // restored, and no third one follows because no write is tried.
        EXPECT_EQ(
            lines(child->output),
            (std::vector<std::string>{std::string("Chyba|") + std::string(kSettingsReadErrorText),
                                      std::string("Hlášení|") + std::string(kSettingsKeptText),
                                      "Kappa=10000000 accuracy=300 fields=10000000,1,300"}))
            << std::oct << mode;
        EXPECT_EQ(testing::TempFolder::read(file), settingsBytes(mine)) << std::oct << mode;
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        // A single entry in the folder shows that no second variant of the name and no temporary
        // file was left beside the original.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                  1);
    }
}

// Recovery ends on what its path describes: the defaults once they are written and read, the
// whole records read when the defaults cannot be written, or the defaults themselves when no
// record was read: never the values from before any settings file.
TEST(SettingsFileRights, RecoveryEndsOnTheValuesOfItsPath) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a second user (uid 65534)";
    }
    SettingsRecord first = defaultSettings(PlatformFamily::NT);
    // Kappa 123 and accuracy 50 differ from the defaults, so the last line of the output tells
    // whether the record or the defaults hold in the end.
    first.Kappa = 123;
    first.Accuracy = 50;
    const std::string fatal = "Osudová chyba|" + std::string(kSettingsRestoreFailedText);
    // The content is a mark and not the bytes written: when it is not null, the file gets the
    // record above and 30 bytes more. In the closed folder that record is applied, the remainder
    // starts the recovery, the defaults cannot be written, and 123 and 50 stay. In the open folder
    // the defaults are written and replace them.
    const struct {
        const char* what;
        bool folderWritable;
        const char* content;  // nullptr: no file
        const char* effect;
        bool fatal;
    } cases[] = {
        {"missing file, closed folder", false, nullptr,
         "Kappa=10000000 accuracy=300 fields=10000000,1,300", true},
        {"partial record, closed folder", false, "partial", "Kappa=123 accuracy=50 fields=123,1,50",
         true},
        {"partial record, open folder", true, "partial",
         "Kappa=10000000 accuracy=300 fields=10000000,1,300", false},
        {"missing file, open folder", true, nullptr,
         "Kappa=10000000 accuracy=300 fields=10000000,1,300", false},
    };
    for (const auto& c : cases) {
        testing::TempFolder folder;
        // The closed folder has mode 0755 and belongs to root, so the child can list it and read
        // from it but cannot create a file there. The settings file in it stays root's too, which
        // keeps the child from rewriting it.
        fs::permissions(folder.path(), c.folderWritable
                                           ? fs::perms::all
                                           : fs::perms::owner_all | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
        if (c.content != nullptr) {
            testing::TempFolder::write(folder / "config.cng",
                                       settingsBytes(first) + std::string(30, '\7'));
            if (c.folderWritable) {  // the user's own file
                EXPECT_EQ(::chown((folder / "config.cng").c_str(), testing::kOtherUser,
                                  testing::kOtherUser),
                          0);
            }
        }
        // The child inherits the umask at the fork, so it is set before the call and put back
        // after it for the tests that follow. With 022, a file created with 0666 ends up as 0644.
        const mode_t previous = ::umask(022);
        auto child = readAsOtherUser(folder.path());
        ::umask(previous);
        ASSERT_TRUE(child.has_value()) << "cannot switch to uid 65534";
        auto seen = lines(child->output);
        // Two messages and the line of settings make three lines, and the fatal message adds a
        // fourth. The test stops here on any other count, because the lines are then taken by
        // index.
        ASSERT_EQ(seen.size(), c.fatal ? 4u : 3u) << c.what << "\n" << child->output;
        EXPECT_EQ(seen[0].substr(0, 6), "Chyba|") << c.what;
        EXPECT_EQ(seen[1], "Hlášení|" + std::string(kSettingsRestoreText)) << c.what;
        if (c.fatal) {
            EXPECT_EQ(seen[2], fatal) << c.what;
        }
        EXPECT_EQ(seen.back(), c.effect) << c.what;
        // The file may have been created as "Config.cng" or rewritten as "config.cng", depending
        // on the case, so it is looked up and not named.
        if (!c.fatal) {
            // The file the recovery made is an ordinary 0644 file (umask 022).
            fs::path made = findSettingsFile(folder.path());
            struct stat st {};
            ASSERT_EQ(::stat(made.c_str(), &st), 0) << c.what;
            EXPECT_EQ(st.st_mode & 07777, 0644u) << c.what;
            EXPECT_EQ(st.st_size, 80) << c.what;
        }
    }
}

TEST(SettingsFileRights, AFolderThatIsGoneEndsInTheFatalPathWithTheDefaults) {
    testing::TempFolder folder;
    Model model;
    testing::FakeDialogs dialogs;
    model.dialogs = &dialogs;
    RecordingFields fields;
    // These marks replace the starting texts, which equal those of the defaults and would hide a
    // field that was not written.
    fields.kappa = fields.zoom = fields.accuracy = "?";
    ReadSettingsFile(model, &fields, folder / "gone");
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[2].caption, "Osudová chyba");
    // The expected state comes from applying the default record directly to a second model, so the
    // comparison covers all the settings in Effect and not just a few chosen ones.
    Model defaults;
    RecordingFields defaultFields;
    ApplySettingsRecord(defaults, defaultSettings(PlatformFamily::NT), &defaultFields);
    EXPECT_TRUE(effectOf(model, fields) == effectOf(defaults, defaultFields));
}

// "Uložit" over a settings file the user may not write reports its failure and leaves the
// file as it was.
TEST(SettingsFileRights, SavingOverAProtectedFileIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a second user (uid 65534)";
    }
    testing::TempFolder folder;
    // The folder is open to all, which on its own would allow a new file to be renamed over the
    // old one. The file's mode of 0444 has to be respected all the same.
    fs::permissions(folder.path(), fs::perms::all);
    const fs::path file = folder / "Config.cng";
    const std::string old = settingsBytes(varied(2));
    testing::TempFolder::write(file, old);
    EXPECT_EQ(::chown(file.c_str(), testing::kOtherUser, testing::kOtherUser), 0);
    ::chmod(file.c_str(), 0444);
    auto child = testing::runAsOtherUser([&](int out) {
        Model model;
        testing::FakeDialogs dialogs;
        model.dialogs = &dialogs;
        OptionsFields in{"5", "1", "300", "10", "1", "100", "1", "50", kSilver};
        const bool saved = SaveOptions(model, nullptr, in, folder.path());
        for (const auto& m : dialogs.messages) {
            testing::writeLine(out, m.caption + "|" + m.text);
        }
        // Success is reported as 1, so the 0 expected below means that the save was refused. A
        // child killed by a signal gives 128 or more and cannot pass for a refusal.
        return saved ? 1 : 0;
    });
    ASSERT_TRUE(child.has_value()) << "cannot switch to uid 65534";
    EXPECT_EQ(child->exitCode, 0);
    // The whole output is compared, so the error has to be the one message shown.
    EXPECT_EQ(child->output, "Chyba|" + std::string(kOptionsSaveErrorText) + "\n");
    EXPECT_EQ(testing::TempFolder::read(file), old);
}

}  // namespace
}  // namespace sidereon
