// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>

namespace sidereon {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string folderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// A new file ".sdr" + six letters in `folder`, short so that any target name still fits
// beside it. Created with 0666 so the umask applies as to any new file.
namespace {

int createTemporaryNamed(const std::string& folder, std::string& name, const std::string& suffix) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Atomic: the runner's worker threads make temporaries side by side.
    static std::atomic<unsigned long long> counter{0};
    unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) ^
                              (static_cast<unsigned long long>(now.tv_sec) << 20) ^
                              (static_cast<unsigned long long>(::getpid()) << 40) ^
                              (counter.fetch_add(1) + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string tail = ".sdr";
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            tail += letters[(seed >> 33) % (sizeof letters - 1)];
        }
        name.assign(folder).append("/").append(tail).append(suffix);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

int createTemporary(const std::string& folder, std::string& name) {
    return createTemporaryNamed(folder, name, {});
}

int createOwnedTemporary(const std::string& folder, std::string& name) {
    std::string owner = std::to_string(::getpid());
    owner.insert(owner.begin(), '-');
    const int fd = createTemporaryNamed(folder, name, owner);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

namespace {

// The process id an owned temporary's name carries: ".sdr", six letters or digits, "-", the
// id; 0 for any other name.
pid_t ownerOfTemporary(const std::string& name) {
    if (name.size() < 12 || name.size() > 20 || name.compare(0, 4, ".sdr") != 0 ||
        name[10] != '-') {
        return 0;
    }
    for (std::size_t i = 4; i < 10; ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return 0;
        }
    }
    long long pid = 0;
    for (std::size_t i = 11; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            return 0;
        }
        pid = pid * 10 + (name[i] - '0');
    }
    return static_cast<pid_t>(pid);
}

}  // namespace

int removeDeadTemporaries(const std::string& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        return 0;
    }
    int removed = 0;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        const pid_t owner = ownerOfTemporary(name);
        // A live owner keeps its file; so does one this process cannot see (ESRCH only).
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) {
            continue;
        }
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        // The lock is free only when no process holds the file open under it: an owner of
        // the same number in another process namespace still holds it.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(path.c_str()) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        char target[PATH_MAX];
        ssize_t n = ::readlink(current.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) {
            return {};
        }
        std::string next(target, static_cast<std::size_t>(n));
        current = next.front() == '/' ? next : folderOf(current) + "/" + next;
    }
    return {};
}

// The descriptor that a name such as /dev/stdout or /dev/fd/3 stands for, -1 for any other
// name. Writing to that descriptor keeps its position, where opening the name anew would
// start a file it points to from its first byte.
static int namedDescriptor(const std::string& path) {
    const std::string ownDescriptors = "/proc/" + std::to_string(::getpid()) + "/fd";
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const fs::path name(current);
        const std::string number = name.filename().string();
        char folder[PATH_MAX];
        if (!number.empty() && number.size() < 10 &&
            number.find_first_not_of("0123456789") == std::string::npos &&
            ::realpath(folderOf(current).c_str(), folder) != nullptr && ownDescriptors == folder) {
            return std::stoi(number);
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) {
            return -1;
        }
        std::string next(target, static_cast<std::size_t>(n));
        current = next.front() == '/' ? next : folderOf(current) + "/" + next;
    }
    return -1;
}

bool SaveFile::open(const std::string& path) {
    abandon();
    if (const int named = namedDescriptor(path); named >= 0) {
        fd_ = ::fcntl(named, F_DUPFD_CLOEXEC, 0);
        kind_ = Kind::InPlace;
        return fd_ >= 0;
    }
    target_ = followLinks(path);
    if (target_.empty()) {
        errno = ELOOP;
        return false;
    }
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        return false;
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a FIFO takes the bytes where it is. Opening without blocking makes a
        // FIFO that nobody reads a failure instead of a wait.
        int fd = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return false;
        }
        int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        fd_ = fd;
        kind_ = Kind::InPlace;
        return true;
    }
    // Opening the old file for writing (without truncating) is the test that the user may
    // write it; a rename would replace a protected file all the same.
    int oldFd = -1;
    if (exists) {
        oldFd = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (oldFd < 0) {
            return false;
        }
    }
    std::string temporary;
    int fd = createTemporary(folderOf(target_), temporary);
    if (fd < 0) {
        const int error = errno;
        if (oldFd >= 0 && (error == EACCES || error == EPERM)) {
            // The folder takes no new files but the file may be written: rewrite it.
            if (::ftruncate(oldFd, 0) == 0 && ::lseek(oldFd, 0, SEEK_SET) == 0) {
                fd_ = oldFd;
                kind_ = Kind::Rewrite;
                return true;
            }
            const int truncateError = errno;
            ::close(oldFd);
            errno = truncateError;
            return false;
        }
        if (oldFd >= 0) {
            ::close(oldFd);
        }
        errno = error;
        return false;
    }
    if (oldFd >= 0) {
        ::close(oldFd);
    }
    if (exists) {
        // The owner first: a change of owner clears the set-id bits that the mode then sets.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            (void)!::fchown(fd, existing.st_uid, existing.st_gid);
        }
        (void)!::fchmod(fd, existing.st_mode & 07777);
    }
    fd_ = fd;
    kind_ = Kind::Replace;
    temporary_ = std::move(temporary);
    return true;
}

bool SaveFile::write(const std::uint8_t* bytes, std::size_t size) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    return writeAll(fd_, bytes, size);
}

bool SaveFile::commit() {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    bool ok = ::fsync(fd_) == 0;
    // Devices and FIFOs have nothing to flush to a disk.
    if (!ok && kind_ == Kind::InPlace && (errno == EINVAL || errno == EROFS || errno == ENOTSUP)) {
        ok = true;
    }
    int error = errno;
    if (::close(fd_) != 0 && ok) {
        ok = false;
        error = errno;
    }
    fd_ = -1;
    if (ok && kind_ == Kind::Replace) {
        ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
        error = errno;
    }
    if (!ok && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
    temporary_.clear();
    errno = error;
    return ok;
}

void SaveFile::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool writeFileAtomically(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    SaveFile file;
    return file.open(path) && file.write(bytes, size) && file.commit();
}

InputFile::InputFile(const std::string& path) {
    // Without blocking, so a FIFO nobody writes opens at once and is then refused.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        openError_ = errno;
        stream_.setstate(std::ios::failbit);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        notRegular_ = true;
        ::close(fd);
        stream_.setstate(std::ios::failbit);
        return;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    buffer_.setFd(fd);
}

InputFile::~InputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool InputFile::readAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const {
    while (count > 0) {
        ssize_t n = ::pread(fd_, out, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        out += n;
        count -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

InputFile::Buffer::int_type InputFile::Buffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    if (fd_ < 0) {
        return traits_type::eof();
    }
    ssize_t n;
    do {
        n = ::read(fd_, data_, sizeof data_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        // A read error: the stream turns bad rather than seeming to end.
        throw std::ios_base::failure("read error");
    }
    if (n == 0) {
        return traits_type::eof();
    }
    setg(data_, data_, data_ + n);
    return traits_type::to_int_type(*gptr());
}

InputFile::Buffer::pos_type InputFile::Buffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                       std::ios_base::openmode) {
    if (fd_ < 0) {
        return pos_type(off_type(-1));
    }
    int whence = SEEK_SET;
    if (dir == std::ios_base::cur) {
        whence = SEEK_CUR;
        off -= egptr() - gptr();  // the kernel's position is past the buffered bytes
    } else if (dir == std::ios_base::end) {
        whence = SEEK_END;
    }
    off_t at = ::lseek(fd_, static_cast<off_t>(off), whence);
    setg(data_, data_, data_);
    return at < 0 ? pos_type(off_type(-1)) : pos_type(static_cast<off_type>(at));
}

InputFile::Buffer::pos_type InputFile::Buffer::seekpos(pos_type pos,
                                                       std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

}  // namespace sidereon
