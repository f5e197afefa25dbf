// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/run_outputs.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace sidereon::tools {

namespace fs = std::filesystem;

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

namespace {

// The open outputs' temporaries, where the stop handler can read them: it may neither allocate
// nor take a lock. A name is written before its slot is marked in use and read only after.
// Room for the three outputs of every row that a many-core sweep runs at once; the pages of
// unused slots are never touched.
constexpr int kSignalSlots = 1024;
char temporaryNames[kSignalSlots][PATH_MAX];
std::atomic<bool> temporaryInUse[kSignalSlots];
static_assert(std::atomic<bool>::is_always_lock_free);
// Guards the claims; touched only outside the handler.
std::atomic<bool> slotClaimed[kSignalSlots];

int rememberTemporary(const std::string& name) {
    if (name.empty() || name.size() >= PATH_MAX) {
        return -1;
    }
    for (int i = 0; i < kSignalSlots; ++i) {
        if (!slotClaimed[i].exchange(true)) {
            std::memcpy(temporaryNames[i], name.c_str(), name.size() + 1);
            temporaryInUse[i].store(true);
            return i;
        }
    }
    return -1;  // more outputs than slots: that one is left to the first signal's commit
}

void forgetTemporary(int* slot) {
    if (*slot >= 0) {
        temporaryInUse[*slot].store(false);
        slotClaimed[*slot].store(false);
        *slot = -1;
    }
}

}  // namespace

RunOutput::~RunOutput() {
    forgetTemporary(&signalSlot_);
}

std::optional<std::string> RunOutput::open(const std::string& path) {
    path_ = path;
    writeError_ = 0;
    stream_.clear();
    forgetTemporary(&signalSlot_);
    if (!file_.open(path)) {
        return failure("create", errno);
    }
    signalSlot_ = rememberTemporary(file_.temporary());
    return std::nullopt;
}

void RunOutput::abandon() {
    file_.abandon();
    forgetTemporary(&signalSlot_);
}

bool RunOutput::Buffer::drain() {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    setp(data_.data(), data_.data() + data_.size());
    if (size == 0 || owner_.writeError_ != 0) {
        return owner_.writeError_ == 0;
    }
    if (!owner_.file_.write(reinterpret_cast<const std::uint8_t*>(data_.data()), size)) {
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
        abandon();
        return error;
    }
    // Forgotten only afterwards: a second signal in between finds the name gone or unlinks a
    // temporary that no longer matters.
    const bool committed = file_.commit();
    const int error = errno;
    forgetTemporary(&signalSlot_);
    if (!committed) {
        return failure("write", error);
    }
    return std::nullopt;
}

namespace {

// A signal handler can only reach a global; it is written there and nowhere else.
std::atomic<int> requestedStop{0};
static_assert(std::atomic<int>::is_always_lock_free);
const char* stopProgram = "";

// write(2) only: the handler may not use the streams.
void writeText(const char* text) {
    std::size_t size = 0;
    while (text[size] != '\0') {
        ++size;
    }
    while (size > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, size);
        if (n <= 0) {
            return;
        }
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

// When the first signal came (CLOCK_MONOTONIC, ns), 0 before it.
std::atomic<long long> firstStopAt{0};
static_assert(std::atomic<long long>::is_always_lock_free);
// timeout(1) sends its signal to the child and then to the child's group: one request, not two.
constexpr long long kOneBurst = 100'000'000;

extern "C" void requestStop(int signal) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long at = std::max(1LL, now.tv_sec * 1'000'000'000LL + now.tv_nsec);
    long long first = 0;
    if (firstStopAt.compare_exchange_strong(first, at)) {
        requestedStop.store(signal);
        return;  // the first: the run stops at the end of its tick
    }
    if (at - first < kOneBurst) {
        return;
    }
    // The second ends it at once, and what it had written goes with it.
    for (int i = 0; i < kSignalSlots; ++i) {
        if (temporaryInUse[i].load()) {
            ::unlink(temporaryNames[i]);
        }
    }
    writeText(stopProgram);
    writeText(signal == SIGINT ? ": interrupted again by SIGINT"
                               : ": interrupted again by SIGTERM");
    writeText("; ended at once, its unfinished outputs removed\n");
    ::_exit(128 + signal);
}

}  // namespace

void installStopHandlers(const char* program) {
    stopProgram = program;
    struct sigaction action {};
    action.sa_handler = requestStop;
    // The handler is not cut short by the other stop signal.
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    // A write to a slow FIFO goes on after the handler.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

int stopSignal() {
    return requestedStop.load();
}

}  // namespace sidereon::tools
