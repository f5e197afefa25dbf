// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>

#include "files/other_user.h"
#include "support/temp_folder.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Checks on a real file system that a save either replaces a regular file completely or leaves it
// as it was, and that pipes, devices and open descriptors are written where they are. Each test
// saves into the fixture's folder and then looks at content, permission bits and the set of names
// left there; an extra name means a temporary was left behind. The ownership cases run the save in
// a forked child with a second user's rights. The streamed case drives SaveFile directly through
// open, write, and commit, abandon or destruction.
bool save(const fs::path& target, const std::string& bytes) {
    return writeFileAtomically(target.string(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               bytes.size());
}

// Directory iteration has no defined order, so the names go into a set and compare the same on any
// file system. Links count under their own names, dangling ones too.
std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        out.insert(entry.path().filename().string());
    }
    return out;
}

mode_t modeOf(const fs::path& file) {
    // Zeroed first because a failed stat only records a failure here and the function still
    // returns, then with mode 0. stat follows links, so the result for a link is its target's
    // mode.
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    return st.st_mode & 07777;
}

class AtomicFileTest : public ::testing::Test {
  protected:
    TempFolder folder;
};

TEST_F(AtomicFileTest, SymbolicLinksAreFollowedAndStayLinks) {
    TempFolder::write(folder / "real.pla", "old");
    // Relative link texts resolve against the folder that holds the link, not the working
    // directory. chain.pla takes two hops to real.pla, and dangling.pla names a file that only the
    // save itself will create.
    fs::create_symlink("real.pla", folder / "link.pla");
    fs::create_symlink("link.pla", folder / "chain.pla");
    fs::create_symlink("made.pla", folder / "dangling.pla");
    const struct {
        const char* written;
        const char* holder;
    } cases[] = {{"link.pla", "real.pla"}, {"chain.pla", "real.pla"}, {"dangling.pla", "made.pla"}};
    for (const auto& c : cases) {
        // The content differs per case because link.pla and chain.pla end at the same file: with
        // equal bytes, a second save that did nothing would still pass.
        const std::string content = std::string("new through ") + c.written;
        ASSERT_TRUE(save(folder / c.written, content)) << c.written;
        EXPECT_TRUE(fs::is_symlink(folder / c.written)) << c.written;
        EXPECT_EQ(TempFolder::read(folder / c.holder), content) << c.written;
    }
    EXPECT_EQ(names(folder.path()), (std::set<std::string>{"real.pla", "link.pla", "chain.pla",
                                                           "dangling.pla", "made.pla"}));
}

TEST_F(AtomicFileTest, FilesThatAreNotRegularAreWrittenInPlaceOrRefused) {
    const fs::path fifo = folder / "pipe.pla";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // On Linux, writes to /dev/full fail with "no space left", which gives a write error after a
    // successful open without filling a disk.
    fs::create_symlink("/dev/full", folder / "full.pla");
    fs::create_directory(folder / "folder.pla");

    // A FIFO nobody reads refuses at once instead of waiting for a reader.
    auto started = std::chrono::steady_clock::now();
    // A plain blocking open of a FIFO for writing waits until somebody opens the read end, so a
    // save that opened it that way would hang here.
    EXPECT_FALSE(save(fifo, "nobody listens"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // A full device refuses the write; the link to it stays.
    EXPECT_FALSE(save(folder / "full.pla", "no room"));
    EXPECT_TRUE(fs::is_symlink(folder / "full.pla"));
    EXPECT_EQ(fs::read_symlink(folder / "full.pla"), "/dev/full");
    EXPECT_FALSE(save(folder / "folder.pla", "not a file"));
    EXPECT_TRUE(fs::is_directory(folder / "folder.pla"));

    // A FIFO with a reader gets the bytes and stays a FIFO.
    int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    // Opening the FIFO for both reading and writing does not wait for a peer on Linux, and it
    // supplies the reader that the save needs. O_NONBLOCK makes the read below fail instead of
    // hanging if no bytes arrived.
    ASSERT_GE(reader, 0);
    // Small enough for the pipe's buffer, so the save can finish before anyone reads and a single
    // read gets it all back.
    const std::string content(176, 'x');
    EXPECT_TRUE(save(fifo, content));
    std::string got(content.size(), '\0');
    EXPECT_EQ(::read(reader, got.data(), got.size()), static_cast<ssize_t>(got.size()));
    ::close(reader);
    EXPECT_EQ(got, content);
    EXPECT_TRUE(fs::is_fifo(fifo));

    EXPECT_EQ(names(folder.path()),
              (std::set<std::string>{"pipe.pla", "full.pla", "folder.pla"}));  // no temporary
}

TEST_F(AtomicFileTest, ModesAreKeptOrTakenFromTheUmask) {
    TempFolder::write(folder / "kept.pla", "old");
    ::chmod((folder / "kept.pla").c_str(), 0640);
    ASSERT_TRUE(save(folder / "kept.pla", "new"));
    EXPECT_EQ(modeOf(folder / "kept.pla"), 0640u);
    EXPECT_EQ(TempFolder::read(folder / "kept.pla"), "new");

    const struct {
        mode_t umask;
        // Expected as 0666 with the umask bits cleared: 0666 without 022 is 0644, without 077 is
        // 0600, without 002 is 0664.
        mode_t mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
    for (const auto& c : cases) {
        const mode_t previous = ::umask(c.umask);
        // to_string prints decimal, so the names are new18.pla, new63.pla and new2.pla. They
        // differ, so every round creates a file and never inherits the mode of an existing one.
        const fs::path file = folder / ("new" + std::to_string(c.umask) + ".pla");
        // The umask belongs to the whole process. The result is kept and asserted only after the
        // umask is restored, since a failing ASSERT returns at once and would leave it changed for
        // later tests.
        const bool saved = save(file, "fresh");
        ::umask(previous);
        ASSERT_TRUE(saved);
        EXPECT_EQ(modeOf(file), c.mode) << std::oct << c.umask;
    }
}

TEST_F(AtomicFileTest, TheLongestNamesStillSave) {
    // 255 bytes is the usual Linux limit for one name. A temporary named by adding a suffix to the
    // target's name would be too long to create, so these lengths show that the save copes.
    for (std::size_t length : {254u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".pla";
        ASSERT_TRUE(save(folder / name, "long")) << length;
        EXPECT_EQ(TempFolder::read(folder / name), "long");
        ASSERT_TRUE(save(folder / name, "longer")) << length;  // over an existing file too
        EXPECT_EQ(TempFolder::read(folder / name), "longer");
    }
    EXPECT_EQ(names(folder.path()).size(), 2u);
}

// Where the user may write, and where not: as a second user, since root writes anywhere.
TEST_F(AtomicFileTest, WriteRightsOfFileAndFolderAreRespected) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a second user (uid 65534)";
    }
    // The second user must be able to pass through this folder to reach the two below it.
    fs::permissions(folder.path(), fs::perms::all);
    const fs::path open = folder / "open";    // a folder the second user may write into
    const fs::path closed = folder / "shut";  // one it may not
    fs::create_directory(open);
    fs::create_directory(closed);
    EXPECT_EQ(::chown(open.c_str(), testing::kOtherUser, testing::kOtherUser), 0);
    ::chmod(closed.c_str(), 0755);
    // The mode is set explicitly after writing because the creation mode depends on the umask.
    // Files not handed over stay with root, who runs the test.
    auto own = [](const fs::path& file, const std::string& bytes, mode_t mode, bool other) {
        TempFolder::write(file, bytes);
        if (other) {
            EXPECT_EQ(::chown(file.c_str(), testing::kOtherUser, testing::kOtherUser), 0);
        }
        ::chmod(file.c_str(), mode);
    };
    const struct {
        const char* what;
        fs::path file;
        // Zero marks a file that is not created beforehand and must not exist afterwards.
        mode_t mode;
        bool ownedByUser;
        // Renaming over a file needs write rights on the folder only, so in the open folder a bare
        // rename would replace ro.pla and theirs.pla; the refusals show that the file's own rights
        // count. In the closed folder no temporary can be created, so shared.pla can only be saved
        // by writing it in place.
        bool saves;
    } cases[] = {
        {"read-only file of the user", open / "ro.pla", 0444, true, false},
        {"another user's file", open / "theirs.pla", 0644, false, false},
        {"writable file in a closed folder", closed / "shared.pla", 0666, false, true},
        {"protected file in a closed folder", closed / "locked.pla", 0644, false, false},
        {"new file in a closed folder", closed / "new.pla", 0, false, false},
    };
    for (const auto& c : cases) {
        const std::string old = std::string("old ") + c.what;
        if (c.mode != 0) {
            own(c.file, old, c.mode, c.ownedByUser);
        }
        const fs::path file = c.file;
        // The child reports through its exit code, because a gtest failure recorded in a forked
        // process never reaches the parent.
        auto child = testing::runAsOtherUser([&](int) { return save(file, "new") ? 0 : 1; });
        ASSERT_TRUE(child.has_value()) << "cannot switch to uid 65534";
        EXPECT_EQ(child->exitCode, c.saves ? 0 : 1) << c.what;
        if (c.mode == 0) {
            EXPECT_FALSE(fs::exists(c.file)) << c.what;
            continue;
        }
        EXPECT_EQ(TempFolder::read(c.file), c.saves ? "new" : old) << c.what;
        EXPECT_EQ(modeOf(c.file), c.mode) << c.what;
    }
    EXPECT_EQ(names(open), (std::set<std::string>{"ro.pla", "theirs.pla"}));
    EXPECT_EQ(names(closed), (std::set<std::string>{"shared.pla", "locked.pla"}));
}

// A save written as a stream leaves the older file whole until it is committed: its bytes
// sit in one temporary beside the target (through a link, beside the link's target), which a
// commit renames over the target and an abandoned or destroyed save removes.
TEST_F(AtomicFileTest, AStreamedSaveReplacesTheTargetOnlyWhenCommitted) {
    const struct {
        const char* name;
        bool commit;     // else abandon()
        bool destroyed;  // neither: the save goes out of scope
    } cases[] = {{"committed", true, false}, {"abandoned", false, false}, {"dropped", false, true}};
    for (const auto& c : cases) {
        // Every round starts from the same state. Mode 0604 is not what a common umask yields, so
        // a replacement that took its mode from the umask would show. The link is removed before
        // it is made again, since create_symlink throws on an existing name.
        TempFolder::write(folder / "real.csv", "older");
        ::chmod((folder / "real.csv").c_str(), 0604);
        fs::remove(folder / "link.csv");
        fs::create_symlink("real.csv", folder / "link.csv");
        {
            // The inner block ends the object's life before the checks below; in the "dropped"
            // case its destructor is the only thing that cleans up.
            SaveFile file;
            ASSERT_TRUE(file.open((folder / "link.csv").string())) << c.name;
            ASSERT_FALSE(file.temporary().empty());
            EXPECT_EQ(fs::path(file.temporary()).parent_path(), folder.path()) << c.name;
            const std::string part = "first part,";
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(
                    file.write(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()));
                EXPECT_EQ(TempFolder::read(folder / "real.csv"), "older") << c.name;
            }
            // Read through a separate open while the save is still open, so all 33 bytes (three
            // times 11) must already have left the process's own buffers.
            EXPECT_EQ(TempFolder::read(file.temporary()), part + part + part) << c.name;
            if (c.commit) {
                EXPECT_TRUE(file.commit()) << c.name;
            } else if (!c.destroyed) {
                file.abandon();
            }
        }
        EXPECT_EQ(TempFolder::read(folder / "real.csv"),
                  c.commit ? "first part,first part,first part," : "older")
            << c.name;
        EXPECT_EQ(modeOf(folder / "real.csv"), 0604u) << c.name;
        EXPECT_TRUE(fs::is_symlink(folder / "link.csv")) << c.name;
        EXPECT_EQ(names(folder.path()), (std::set<std::string>{"real.csv", "link.csv"})) << c.name;
    }
}

// A name of an open descriptor (/dev/fd/N, /proc/self/fd/N, a link to one such as
// /dev/stdout) writes to that descriptor from where it stands, so output that went before it
// is kept; opening the name anew would start the file behind it from its first byte.
TEST_F(AtomicFileTest, ANamedDescriptorIsWrittenWhereItStands) {
    fs::create_symlink("/proc/self/fd", folder / "fds");
    // The third prefix reaches the descriptors through a link to the directory, so recognising the
    // two fixed spellings alone would not pass.
    const std::string prefixes[] = {"/dev/fd/", "/proc/self/fd/", (folder / "fds/").string()};
    for (const std::string& prefix : prefixes) {
        const fs::path file = folder / "out.txt";
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "before,", 7), 7);
        // The seven bytes of "before," leave the descriptor at offset 7; the save must write there
        // and move the shared offset to 13, where "after" continues. With an offset of its own,
        // the save would start at 0 and "after" would land at 7.
        ASSERT_TRUE(save(prefix + std::to_string(fd), "saved,")) << prefix;
        ASSERT_EQ(::write(fd, "after", 5), 5);
        ::close(fd);
        EXPECT_EQ(TempFolder::read(file), "before,saved,after") << prefix;
        EXPECT_EQ(names(folder.path()), (std::set<std::string>{"out.txt", "fds"})) << prefix;
    }
}

}  // namespace
}  // namespace sidereon
