// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_outputs.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace sidereon::tools {

namespace fs = std::filesystem;

// Tells whether two paths name one file, writes a run's outputs through a buffered stream, and
// records a request to stop. Text written to a RunOutput collects in its Buffer, which passes it
// to file_ when it fills up. The first write error stays in writeError_, later bytes are dropped,
// and flush or commit turns it into a message. identifyFile and sameFile work as a pair: files
// that exist are compared by device and inode, files not yet there by resolved path.
FileIdentity identifyFile(const std::string& path) {
    FileIdentity id;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        id.exists = true;
        id.characterDevice = S_ISCHR(st.st_mode);
        id.device = st.st_dev;
        id.inode = st.st_ino;
        return id;
    }
    // Not there yet: the name it will be created under. The folder is resolved by the system,
    // so "dir/../x" means what the open will mean even where dir is a link.
    std::string target = followLinks(path);
    if (target.empty()) {
        target = path;
    }
    const fs::path name = fs::absolute(fs::path(target));
    char folder[PATH_MAX];
    // realpath needs the folder to exist; without it the name is only tidied as text, with no
    // links followed.
    if (::realpath(name.parent_path().c_str(), folder) != nullptr) {
        id.resolved = (fs::path(folder) / name.filename()).string();
    } else {
        id.resolved = name.lexically_normal().string();
    }
    return id;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists != b.exists) {
        return false;
    }
    return a.exists ? a.device == b.device && a.inode == b.inode : a.resolved == b.resolved;
}

std::string RunOutput::failure(const char* verb, int error) const {
    if (error == ENXIO) {
        return path_ + ": cannot write the " + what_ + ": nobody reads this FIFO";
    }
    return path_ + ": cannot " + verb + " the " + what_ + " (" + std::strerror(error) + ")";
}

std::optional<std::string> RunOutput::open(const std::string& path) {
    path_ = path;
    writeError_ = 0;
    stream_.clear();
    if (!file_.open(path)) {
        return failure("create", errno);
    }
    return std::nullopt;
}

bool RunOutput::Buffer::drain() {
    // The count must be taken before setp, which moves pptr back to the start. The bytes
    // themselves stay in data_ until the write below.
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    setp(data_.data(), data_.data() + data_.size());
    if (size == 0 || owner_.writeError_ != 0) {
        return owner_.writeError_ == 0;
    }
    if (!owner_.file_.write(reinterpret_cast<const std::uint8_t*>(data_.data()), size)) {
        // Zero stands for "no error" in writeError_, so a failure that left errno at zero is
        // stored as EIO.
        owner_.writeError_ = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

RunOutput::Buffer::int_type RunOutput::Buffer::overflow(int_type c) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

// Copies in pieces as room allows: with 3 bytes free and 5 to write, it copies 3, drains, then
// copies 2. A count short of n tells the stream that the write failed.
std::streamsize RunOutput::Buffer::xsputn(const char* s, std::streamsize n) {
    std::streamsize done = 0;
    while (done < n) {
        if (pptr() == epptr() && !drain()) {
            return done;
        }
        const std::streamsize room = epptr() - pptr();
        const std::streamsize part = std::min(room, n - done);
        std::memcpy(pptr(), s + done, static_cast<std::size_t>(part));
        pbump(static_cast<int>(part));
        done += part;
    }
    return done;
}

std::optional<std::string> RunOutput::flush() {
    stream_.flush();
    // Checked before the stream's own state, because only writeError_ knows the cause.
    if (writeError_ != 0) {
        return failure("write", writeError_);
    }
    if (!stream_) {
        return failure("write", EIO);
    }
    return std::nullopt;
}

std::optional<std::string> RunOutput::commit() {
    if (auto error = flush()) {
        file_.abandon();
        return error;
    }
    if (!file_.commit()) {
        return failure("write", errno);
    }
    return std::nullopt;
}

namespace {

// A signal handler can only reach a global; it is written there and nowhere else.
std::atomic<int> requestedStop{0};
// A signal handler may touch an atomic only if it is lock-free.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void requestStop(int signal) {
    requestedStop.store(signal);
}

}  // namespace

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // A write to a slow FIFO goes on after the handler; a second signal takes the default.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // With SIGPIPE ignored, writing to a pipe whose reader has gone fails with EPIPE and can be
    // reported, where the default would end the process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

int stopSignal() {
    return requestedStop.load();
}

}  // namespace sidereon::tools
