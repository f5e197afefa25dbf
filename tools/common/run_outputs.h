// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's output files and its stop on a signal.
//
// Every output is opened before the first tick, so a target that cannot take it (a FIFO that
// nobody reads, a missing folder) ends the run at once instead of after it. A regular file is
// written under a temporary name beside it and replaces the target only when the run ends
// (files/atomic_file's save rules: a link followed and kept, the old mode kept), so a run
// killed on the way leaves the older file whole; FIFOs and devices are written in place.
#pragma once

#include <sys/types.h>

#include <array>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "files/atomic_file.h"

namespace sidereon::tools {

// What a file name points to: the device and inode of a file that exists, else the absolute
// name it would be created under (its links followed, its folder resolved), so that every
// spelling of one file compares equal.
struct FileIdentity {
    bool exists = false;
    bool characterDevice = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string resolved;
};

FileIdentity identifyFile(const std::string& path);
bool sameFile(const FileIdentity& a, const FileIdentity& b);

// One output of a run, written as a stream. `what` names it in messages ("trace file").
class RunOutput {
  public:
    explicit RunOutput(std::string what) : what_(std::move(what)) {}
    ~RunOutput();
    RunOutput(const RunOutput&) = delete;
    RunOutput& operator=(const RunOutput&) = delete;

    // A message naming the file when it cannot be opened.
    std::optional<std::string> open(const std::string& path);
    bool isOpen() const { return file_.isOpen(); }
    std::ostream& stream() { return stream_; }
    // Writes out what the stream holds; a message when any write of the run failed.
    std::optional<std::string> flush();
    // Flushes, then puts the output in place of its target; a message when that fails.
    std::optional<std::string> commit();
    // The target stays as it was; the temporary goes.
    void abandon();

  private:
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(RunOutput& owner) : owner_(owner) {
            setp(data_.data(), data_.data() + data_.size());
        }
        bool drain();

      protected:
        int_type overflow(int_type c) override;
        int sync() override { return drain() ? 0 : -1; }
        std::streamsize xsputn(const char* s, std::streamsize n) override;

      private:
        RunOutput& owner_;
        std::array<char, 65536> data_{};
    };

    std::string failure(const char* verb, int error) const;

    std::string what_;
    std::string path_;
    SaveFile file_;
    int writeError_ = 0;   // the first failed write's errno
    int signalSlot_ = -1;  // where the stop handler finds the temporary's name
    Buffer buffer_{*this};
    std::ostream stream_{&buffer_};
};

// SIGINT and SIGTERM ask the run to stop at the end of its tick; a second one ends it at once
// (exit status 128 + the signal), after removing the open outputs' temporaries and saying so
// on standard error under `program`'s name. SIGPIPE is ignored, so a reader that goes away is
// a failed write.
void installStopHandlers(const char* program);
// The signal that asked for the stop, 0 while none did.
int stopSignal();

}  // namespace sidereon::tools
