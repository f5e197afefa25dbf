// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/system_commands.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include <sys/stat.h>

#include <chrono>
#include <deque>

#include "commands/model.h"
#include "files/other_user.h"
#include "files/records.h"
#include "files/system_file.h"
#include "support/fake_dialogs.h"
#include "support/temp_folder.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;

// Answers the file dialogs from a script; an empty answer is a cancel.
class FakeFileDialogs : public FileDialogs {
  public:
    std::optional<std::string> SaveDialog1Execute() override { return next(saves); }
    std::optional<std::string> OpenDialog1Execute() override { return next(opens); }

    std::deque<std::optional<std::string>> saves, opens;
    // Counts the requests for a dialog, cancelled ones included, so a test can tell that no
    // dialog, or no second one, was opened.
    int shown = 0;

  private:
    // The count goes up before the queue is looked at, so a request nobody scripted is counted too
    // and answered as a cancel. Tests that push no answer rely on this to take the cancel path.
    // Answers are used up in the order they were pushed.
    std::optional<std::string> next(std::deque<std::optional<std::string>>& q) {
        ++shown;
        if (q.empty()) {
            return std::nullopt;
        }
        auto v = q.front();
        q.pop_front();
        return v;
    }
};

// Builds the bytes of one record as they stand in a file. Records have no separator, so joining
// two results with + gives a valid file of two bodies. Fields other than these three keep what
// SystemRecord starts with.
std::string record(double x, double mass) {
    SystemRecord r;
    r.X = x;
    r.Mass = mass;
    r.color = kBlue;
    auto b = encode(r);
    return std::string(b.begin(), b.end());
}

class SystemCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.dialogs = &dialogs;
        // The overlap tests need merging switched on. Tests that want their bodies to survive a
        // load therefore place them far apart.
        model.settings.MergeOnCollision = true;
    }
    std::string file(const std::string& name) const { return (folder / name).string(); }

    testing::TempFolder folder;
    Model model;
    testing::FakeDialogs dialogs;
    FakeFileDialogs files;
};

TEST_F(SystemCommandsTest, SaveWritesActiveSlotsAndLoadPacksThem) {
    for (int i = 0; i < 7; ++i) {
        // Body i lands in slot i + 1 with X = i * 100 and colour value i, so each body can be
        // recognised after it has changed slots.
        AddBody(model, Color{static_cast<std::uint32_t>(i)}, i * 100.0, 0, 0, 0, 1);
    }
    // Slots 3 and 7 stay active, that is i = 2 and i = 6, with gaps before and between them.
    for (int s : {1, 2, 4, 5, 6}) {
        RemoveBody(model, s);
    }
    files.saves.push_back(file("two.pla"));
    SaveSystem(model, files);
    // The file is nothing but records: no header, no count, and nothing for the free slots.
    EXPECT_EQ(fs::file_size(file("two.pla")), 2 * SystemRecord::kSize);

    Model other;
    other.dialogs = &dialogs;
    // The receiving model starts with a followed body, to show that a load replaces the old bodies
    // and resets the following instead of adding to them.
    AddBody(other, kRed, 5000, 5000, 0, 0, 1);
    other.bodies.FollowIndex = 1;
    files.opens.push_back(file("two.pla"));
    LoadSystem(other, files);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(other.bodies.BodyCount, 2);
    // The old slots 3 and 7 become 1 and 2 in the same order, with X = 2 * 100 and 6 * 100. The
    // colour value 6 makes the trip as well.
    EXPECT_EQ(other.bodies[1].X, 200);
    EXPECT_EQ(other.bodies[2].X, 600);
    EXPECT_EQ(other.bodies[2].Shape.color.value, 6u);
    EXPECT_EQ(other.bodies.FollowIndex, 0);
}

TEST_F(SystemCommandsTest, SavingAndLoadingStopTheSimulationForGood) {
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    ToggleRun(model);
    SaveSystem(model, files);  // cancelled
    EXPECT_FALSE(model.run.Running());
    // This toggle starts the run again only because the cancelled save left it stopped. Had the
    // save let it run on, the toggle would stop it here.
    ToggleRun(model);
    LoadSystem(model, files);  // cancelled
    EXPECT_FALSE(model.run.Running());
    EXPECT_EQ(model.bodies.BodyCount, 1);  // a cancel clears nothing
}

TEST_F(SystemCommandsTest, EmptySystemSavesAnEmptyFile) {
    files.saves.push_back(file("empty.pla"));
    SaveSystem(model, files);
    // No bodies give a file of zero bytes, which is a valid system: loading it below clears the
    // table and shows no message.
    EXPECT_EQ(fs::file_size(file("empty.pla")), 0u);
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    files.opens.push_back(file("empty.pla"));
    LoadSystem(model, files);
    EXPECT_EQ(model.bodies.BodyCount, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SystemCommandsTest, DamagedFilesKeepWhatLoadedAndSayWhy) {
    const struct {
        const char* name;
        std::string bytes;
        int bodies;
    } cases[] = {
        {"hundred.pla", record(1, 1) + std::string(12, '\0'), 1},
        {"negative.pla", record(1, 1) + record(500, -2) + record(900, 1), 1},
    };
    // The model is carried from case to case, so a count of 1 in the second case also shows that
    // the body of the first was replaced.
    for (const auto& c : cases) {
        dialogs.messages.clear();
        testing::TempFolder::write(file(c.name), c.bytes);
        files.opens.push_back(file(c.name));
        int shownBefore = files.shown;
        LoadSystem(model, files);
        EXPECT_EQ(model.bodies.BodyCount, c.bodies) << c.name;
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.messages[0].caption, "Chyba!");
        EXPECT_EQ(dialogs.messages[0].text,
                  "Soubor, který jste zvolili, je buť poškozen, nebo neplatný. Sidereon ho "
                  "proto nemůže otevřít. ");
        EXPECT_EQ(files.shown, shownBefore + 1);  // no second dialog after the message
    }
}

// The old bodies may be cleared only after the file has been opened. Clearing them earlier would
// lose the system to a mistyped name.
TEST_F(SystemCommandsTest, FileThatCannotBeOpenedLeavesTheBodies) {
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    files.opens.push_back(file("missing.pla"));
    LoadSystem(model, files);
    EXPECT_EQ(model.bodies.BodyCount, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Chyba!");
}

TEST_F(SystemCommandsTest, CancelledOpenStillResolvesCollisions) {
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    // Mass 1 gives a size of 10, so centres 3 apart overlap. AddBody does not merge by itself; the
    // count drops from 2 to 1 only in LoadSystem.
    AddBody(model, kBlue, 3, 0, 0, 0, 1);  // overlapping, e.g. typed in with merging off
    LoadSystem(model, files);
    EXPECT_EQ(model.bodies.BodyCount, 1);
}

TEST_F(SystemCommandsTest, OverlappingBodiesInAFileMergeOnLoad) {
    testing::TempFolder::write(file("pair.pla"), record(0, 1) + record(4, 1));
    files.opens.push_back(file("pair.pla"));
    LoadSystem(model, files);
    EXPECT_EQ(model.bodies.BodyCount, 1);
    // The loaded bodies take slots 1 and 2, and the merged one sits in 3, the lowest slot free
    // while both are still there. Its mass is the sum 1 + 1.
    EXPECT_DOUBLE_EQ(model.bodies[3].Mass, 2);
}

TEST_F(SystemCommandsTest, MoreThanAHundredRecordsWarnOnce) {
    std::string bytes;
    for (int i = 0; i < 130; ++i) {
        // A spacing of 100 against a size of 10 keeps the bodies from merging, so the count below
        // shows the table's limit alone.
        bytes += record(i * 100.0, 1);
    }
    testing::TempFolder::write(file("big.pla"), bytes);
    files.opens.push_back(file("big.pla"));
    LoadSystem(model, files);
    EXPECT_EQ(model.bodies.BodyCount, 100);
    // The 30 records that find no slot share one message, and as the file ends on a whole record
    // there is no damage message either.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Hlášení");
}

TEST_F(SystemCommandsTest, SaveQuestionOnlyWithBodies) {
    AskToSaveChanges(model, files);
    EXPECT_TRUE(dialogs.messages.empty());
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    // The scripted reply is a no: the question is shown, but the save dialog must not follow,
    // which the count of 0 below confirms.
    dialogs.answers = {false};
    AskToSaveChanges(model, files);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].question);
    EXPECT_EQ(dialogs.messages[0].text, "Chcete uložit změny ve stávajícím systému?");
    EXPECT_EQ(dialogs.messages[0].caption, "Dotaz...");
    EXPECT_EQ(files.shown, 0);
    // A yes leads on to the save dialog, so that needs its own scripted answer. The one body then
    // makes a file of one record.
    dialogs.answers = {true};
    files.saves.push_back(file("asked.pla"));
    AskToSaveChanges(model, files);
    EXPECT_EQ(fs::file_size(file("asked.pla")), SystemRecord::kSize);
}

// Runs `save` where the folder cannot be written: as an unprivileged user when the tests run
// as root (root writes anywhere), otherwise directly. Returns the messages shown.
std::vector<std::string> saveWithoutWriteRights(const fs::path& folder, const std::string& target) {
    // Nobody keeps the right to write, the owner included, so no new file can be created in the
    // folder. Reading and entering it stay allowed.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    // Giving up root cannot be undone by the process that did it, so the save runs in a child and
    // the test itself keeps its rights.
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            // The group has to change first: once the user is no longer root, the process may not
            // switch its group. Exit code 3 makes the status check in the parent fail.
            if (nobody == nullptr || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0) {
                ::_exit(3);
            }
        }
        // What the child changes in memory is not seen by the parent, so the model is built here
        // and the messages travel back through the pipe.
        Model model;
        testing::FakeDialogs dialogs;
        model.dialogs = &dialogs;
        AddBody(model, kRed, 1, 2, 3, 4, 5);
        FakeFileDialogs files;
        files.saves.push_back(target);
        SaveSystem(model, files);
        for (const auto& m : dialogs.messages) {
            // One message is one line, caption and text parted by a bar. A message with a line
            // break in it would arrive as two.
            std::string line = m.caption + "|" + m.text + "\n";
            (void)!::write(pipeFds[1], line.data(), line.size());
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    // The read returns 0 only when every write end is closed, which is why the parent closes its
    // own first. Reading to the end before waiting also keeps a child with much output from
    // blocking on a full pipe.
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) {
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<std::string> lines;
    // Each newline ends one message; at then moves past it. For "a|b\nc|d\n" this gives "a|b" and
    // "c|d", and a tail without a newline is dropped.
    for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(out.substr(at, end - at));
    }
    return lines;
}

TEST_F(SystemCommandsTest, FailedSaveLeavesTheOldFileWholeAndSaysSo) {
    const std::string old = record(7, 7) + record(8, 8);
    testing::TempFolder::write(file("keep.pla"), old);
    auto messages = saveWithoutWriteRights(folder.path(), file("keep.pla"));
    // The caption of a failed save is "Chyba", without the exclamation mark that failed loads
    // have.
    EXPECT_EQ(messages, (std::vector<std::string>{"Chyba|Chyba při zápisu do souboru!"}));
    // The old file holds two records and the new system only one body, so even a partly written
    // save would show in this comparison.
    EXPECT_EQ(testing::TempFolder::read(file("keep.pla")), old);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename(), "keep.pla");  // no temporary left behind
    }
}

}  // namespace
}  // namespace sidereon

namespace sidereon {
namespace {

namespace fs = std::filesystem;

// "Nahrát" on what is not a regular file ends at once with "Chyba!", and the next load works.
TEST_F(SystemCommandsTest, ThingsThatAreNotFilesAreRefusedAtOnce) {
    const fs::path fifo = folder / "pipe.pla";
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does so here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(folder / "folder.pla");
    // The link shows that what counts is the thing it points to, not the entry in the folder.
    fs::create_symlink("/dev/zero", folder / "zero.pla");
    testing::TempFolder::write(file("good.pla"), record(1, 1) + record(900, 2));
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    ::alarm(20);  // a load that blocks fails the test instead of hanging it
    // The two devices never reach an end of file, so a loader that reads until the end would not
    // come back from them.
    for (const std::string& name : std::vector<std::string>{
             "/dev/zero", "/dev/urandom", fifo.string(), file("folder.pla"), file("zero.pla")}) {
        dialogs.messages.clear();
        files.opens.push_back(name);
        auto started = std::chrono::steady_clock::now();
        LoadSystem(model, files);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << name;
        ASSERT_EQ(dialogs.messages.size(), 1u) << name;
        EXPECT_EQ(dialogs.messages[0].caption, "Chyba!") << name;
        EXPECT_EQ(model.bodies.BodyCount, 1) << name;  // what could not be opened clears nothing
    }
    ::alarm(0);
    dialogs.messages.clear();
    files.opens.push_back(file("good.pla"));
    LoadSystem(model, files);
    EXPECT_TRUE(dialogs.messages.empty());
    // The good file replaces the one old body with its two, which shows that the refusals left
    // nothing behind that disturbs a later load.
    EXPECT_EQ(model.bodies.BodyCount, 2);
}

// A 2 GB file loads its first hundred records and is done at once; the records past a full
// table are not read, but a cut-off end is still noticed.
TEST_F(SystemCommandsTest, TwoGigabytesEndAtOnce) {
    const std::uint64_t size = std::uint64_t{2} << 30;
    const struct {
        std::uint64_t size;
        std::size_t messages;
    } cases[] = {{size - size % SystemRecord::kSize, 1}, {size, 2}};
    // The first size is rounded down to whole records, so only the full table is reported. The
    // second is the plain 2 GB, which leaves part of a record at the end and adds the damage
    // message.
    for (const auto& c : cases) {
        const fs::path big = folder / "big.pla";
        testing::TempFolder::write(big, record(5, 1));
        // Growing the file fills it with zero bytes. The resulting records are accepted as bodies,
        // as the count of 100 shows.
        fs::resize_file(big, c.size);
        dialogs.messages.clear();
        files.opens.push_back(big.string());
        auto started = std::chrono::steady_clock::now();
        LoadSystem(model, files);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
        EXPECT_EQ(model.bodies.BodyCount, 100);
        ASSERT_EQ(dialogs.messages.size(), c.messages);
        // The order is fixed: the full table is reported first, the cut-off end second.
        EXPECT_EQ(dialogs.messages[0].caption, "Hlášení");
        if (c.messages == 2) {
            EXPECT_EQ(dialogs.messages[1].caption, "Chyba!");
        }
    }
}

// A file the user may not write is refused with the message, left as it was, and the next
// save elsewhere works.
TEST_F(SystemCommandsTest, ProtectedFilesAreRefusedAndTheNextSaveWorks) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a second user (uid 65534)";
    }
    // With the folder open to all, the second user could replace either file by renaming another
    // over it. The refusal must therefore come from the rights of the file itself.
    fs::permissions(folder.path(), fs::perms::all);
    const std::string old = record(7, 7);
    const struct {
        const char* name;
        mode_t mode;
        // Two ways to lack the right: the user's own file with mode 0444, and a file of root's
        // with 0644, which only its owner may write.
        bool ownedByUser;
    } cases[] = {{"readonly.pla", 0444, true}, {"theirs.pla", 0644, false}};
    for (const auto& c : cases) {
        testing::TempFolder::write(file(c.name), old);
        if (c.ownedByUser) {
            EXPECT_EQ(::chown(file(c.name).c_str(), testing::kOtherUser, testing::kOtherUser), 0);
        }
        ::chmod(file(c.name).c_str(), c.mode);
        const std::string target = file(c.name), next = file(std::string("next-") + c.name);
        auto child = testing::runAsOtherUser([&](int out) {
            Model m;
            testing::FakeDialogs d;
            m.dialogs = &d;
            AddBody(m, kRed, 1, 2, 3, 4, 5);
            FakeFileDialogs f;
            // Both saves run in the same process and on the same model, so the second shows that
            // the refused one left it usable.
            f.saves = {target, next};
            SaveSystem(m, f);
            SaveSystem(m, f);
            for (const auto& msg : d.messages) {
                testing::writeLine(out, msg.caption + "|" + msg.text);
            }
            return 0;
        });
        ASSERT_TRUE(child.has_value()) << "cannot switch to uid 65534";
        // Exactly one line for two saves: the refused one speaks, the second stays silent.
        EXPECT_EQ(child->output, "Chyba|Chyba při zápisu do souboru!\n") << c.name;
        EXPECT_EQ(testing::TempFolder::read(file(c.name)), old) << c.name;
        EXPECT_EQ(fs::file_size(next), SystemRecord::kSize) << c.name;
    }
}

}  // namespace
}  // namespace sidereon

namespace sidereon {
namespace {

// A save that fails keeps its message and gives the system's reason beside it.
TEST_F(SystemCommandsTest, AFailedSaveGivesItsReason) {
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    // The parent folder does not exist, so the system answers ENOENT. The text stays the general
    // one and the code is carried in a field of its own.
    files.saves.push_back((folder / "no-such-folder" / "a.pla").string());
    SaveSystem(model, files);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Chyba při zápisu do souboru!");
    EXPECT_EQ(dialogs.messages[0].error, ENOENT);
}

}  // namespace
}  // namespace sidereon
