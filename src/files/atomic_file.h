// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>

namespace sidereon {

// Saves `bytes` as the file at `path` with the semantics of a save file: the content goes to
// a short-named temporary file in the target's folder, is flushed to disk and renamed over
// the target, so a failed or interrupted save leaves the previous file whole. A symbolic link
// is followed (its target gets the content, the link stays a link). A target that is not a
// regular file (a FIFO, a device) is written in place and never replaced; one that does not
// take the write (a FIFO nobody reads, a full device) is a failure. An existing file the user
// may not write is refused untouched; where only the folder refuses new files, a writable file
// is rewritten in place. The target's mode is kept; a new file gets 0666 less the umask.
// Returns false on any failure and leaves no temporary file behind.
bool writeFileAtomically(const std::string& path, const std::uint8_t* bytes, std::size_t size);

// The same save written as a stream: open() makes the temporary (or opens a FIFO or device in
// place), write() adds bytes, and commit() flushes them to disk and renames the temporary over
// the target; until then the previous file stays whole. Destroying an uncommitted save, or
// abandon(), removes the temporary. Where the folder takes no new files, open() truncates the
// writable old file and the stream goes into it. On a false return errno says why; a FIFO
// that nobody reads fails open() at once with ENXIO instead of waiting for a reader.
class SaveFile {
  public:
    SaveFile() = default;
    ~SaveFile() { abandon(); }
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    bool open(const std::string& path);
    bool write(const std::uint8_t* bytes, std::size_t size);
    bool commit();
    void abandon();

    bool isOpen() const { return fd_ >= 0; }
    // Empty unless the bytes go to a temporary beside the target.
    const std::string& temporary() const { return temporary_; }

  private:
    enum class Kind { Replace, Rewrite, InPlace };
    int fd_ = -1;
    Kind kind_ = Kind::Replace;
    std::string target_;
    std::string temporary_;
};

// The folder a file name is in, "." for a bare name.
std::string folderOf(const std::string& path);
// Creates a new temporary file ".sdr" + six letters in `folder` (0666, so the umask applies)
// and opens it for writing; its name in `name`. -1 with errno set on failure.
int createTemporary(const std::string& folder, std::string& name);
// The same for a file that grows for long (a recording): the name carries this process's id
// (".sdr" + six letters + "-" + the id), and the file is locked (flock) while its descriptor
// is open, so that a later run can tell a dead run's temporary from a live one's.
int createOwnedTemporary(const std::string& folder, std::string& name);
// Removes the owned temporaries in `folder` left by a process that is gone (killed before it
// could clean up): only those whose process does not exist and whose lock nobody holds.
// Returns how many went.
int removeDeadTemporaries(const std::string& folder);

// Follows a chain of symbolic links to the name that holds the data, which need not exist yet
// (a dangling link). Empty on a loop or an unreadable link.
std::string followLinks(const std::string& path);

// A file opened for reading only when it is a regular file: a FIFO, a device or a folder is
// refused at once, before anything could wait on it. The stream reads through a fixed buffer.
class InputFile {
  public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Why the file is not open: the errno of the failed open, or 0 when it is not a regular
    // file.
    int openError() const { return openError_; }
    bool notRegular() const { return notRegular_; }
    // The size when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads exactly `count` bytes at `offset`; false on a short read or an error.
    bool readAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const;
    std::istream& stream() { return stream_; }

  private:
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(int fd) : fd_(fd) {}
        void setFd(int fd) { fd_ = fd; }

      protected:
        int_type underflow() override;
        pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                         std::ios_base::openmode which) override;
        pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

      private:
        int fd_;
        char data_[65536];
    };

    int fd_ = -1;
    int openError_ = 0;
    bool notRegular_ = false;
    std::uint64_t size_ = 0;
    Buffer buffer_{-1};
    std::istream stream_{&buffer_};
};

}  // namespace sidereon
