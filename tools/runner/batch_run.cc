// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/batch_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <numeric>
#include <thread>

#include "common/options.h"
#include "common/run_outputs.h"
#include "core/body_table.h"
#include "files/atomic_file.h"
#include "files/records.h"
#include "files/system_file.h"

namespace sidereon::tools {

namespace {

namespace fs = std::filesystem;
using ensemble::RowStatus;
using ensemble::SummaryRow;

// Runs a table of simulation rows into one folder and gathers their results into a summary.
// runBatch makes and locks the folder, checks inputs against outputs, settles which rows a resume
// can keep and writes run.txt; only then does runRows spread the rest over worker threads. A row's
// failure comes back as a SummaryRow like any other result, so it does not end the batch. A stop
// signal keeps further rows from starting, and those are listed as interrupted. mergeSummaries
// later joins the summaries of single-row tasks, using the cells in run.txt as the list of what
// should be there.
constexpr const char* kLockName = ".sidereon-run.lock";

// Call it only after a stop was recorded. The handler is installed for SIGINT and SIGTERM alone,
// so whatever is not SIGINT is taken as SIGTERM, and so would 0 be.
std::string signalName(int signal) {
    return signal == SIGINT ? "SIGINT" : "SIGTERM";
}

// Shared by the workers and the bar's thread. The two atomics change while rows run; the plain
// totals are set before any thread starts and only read afterwards.
struct Progress {
    std::atomic<long long> rowsDone{0};
    std::atomic<long long> ticks{0};
    long long rows = 0;
    long long totalTicks = 0;
};

// The work of a row, to start the longest first: ticks times the pairs of bodies times what a
// tick of the method costs against the standard step's (IAS15's is an average: it adapts).
double estimatedCost(const BatchRow& row) {
    // A row already known to be bad sorts towards the end; runRow hands it back without a tick.
    if (!row.error.empty()) {
        return 0.0;
    }
    double bodies = 0.0;
    if (row.plan.random) {
        bodies = *row.plan.random;
    } else {
        std::error_code ec;
        const auto bytes = fs::file_size(row.plan.system, ec);
        // A file whose size cannot be read counts as no bodies. This only affects the order of the
        // rows, so no error is raised here.
        bodies = ec ? 0.0
                    : std::min<double>(kMaxBodies, static_cast<double>(bytes) /
                                                       static_cast<double>(SystemRecord::kSize));
    }
    double weight = 1.0;
    switch (row.plan.method) {
        case IntegrationMethod::Euler:
        case IntegrationMethod::Leapfrog:
            weight = 1.0;
            break;
        case IntegrationMethod::Pefrl:
            weight = 3.0;
            break;
        case IntegrationMethod::Ias15:
            weight = 20.0;
            break;
    }
    // The added 1 keeps the steps in the estimate when there are no bodies. A Pefrl row of 1000
    // steps and 10 bodies gives 3 * 1000 * 101 = 303000, the same row with Leapfrog 101000.
    return weight * static_cast<double>(row.plan.steps) * (bodies * bodies + 1.0);
}

// The files of one row, opened before its first tick and put in place together at its end.
class RowFiles {
  public:
    // Without an output folder nothing is opened: sinks then gives null pointers and finish
    // returns at once.
    std::optional<std::string> open(const BatchRow& row, const BatchOptions& options) {
        if (options.outDir.empty()) {
            return std::nullopt;
        }
        const std::vector<std::string> names =
            ensemble::rowOutputNames(row.index, options.stats, options.trace);
        // Outputs and names are paired by position below, so these pushes must follow the order in
        // which rowOutputNames lists the names.
        outputs_.push_back(&system_);
        if (options.stats) {
            outputs_.push_back(&stats_);
        }
        if (options.trace) {
            outputs_.push_back(&trace_);
        }
        for (std::size_t i = 0; i < outputs_.size(); ++i) {
            if (auto error = outputs_[i]->open((fs::path(options.outDir) / names[i]).string())) {
                return error;
            }
        }
        return std::nullopt;
    }
    RunSinks sinks() {
        RunSinks sinks;
        sinks.stats = stats_.isOpen() ? &stats_.stream() : nullptr;
        sinks.trace = trace_.isOpen() ? &trace_.stream() : nullptr;
        return sinks;
    }
    // The final system, then every file in place, none unless all were written whole.
    std::optional<std::string> finish(const Model& model) {
        if (!system_.isOpen()) {
            return std::nullopt;
        }
        const std::vector<std::uint8_t> bytes = encodeSystem(model);
        system_.stream().write(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<std::streamsize>(bytes.size()));
        // Flushing the whole set first brings out write errors while no file is in place yet, so a
        // failure here can still give up the whole row.
        for (RunOutput* output : outputs_) {
            if (auto error = output->flush()) {
                abandon();
                return error;
            }
        }
        for (RunOutput* output : outputs_) {
            if (auto error = output->commit()) {
                return error;
            }
        }
        return std::nullopt;
    }
    void abandon() {
        for (RunOutput* output : outputs_) {
            output->abandon();
        }
    }

  private:
    RunOutput system_{"system file"}, stats_{"stats file"}, trace_{"trace file"};
    // Points at the members above, so a RowFiles must not be copied or moved: the new object's
    // list would still lead to the old one's files.
    std::vector<RunOutput*> outputs_;
};

// Starts from the planned cells, so a failed row still says what it was meant to run. The plan is
// prepared before the files are opened, and a plan that fails there therefore creates none.
SummaryRow runRow(const BatchRow& row, const BatchOptions& options, Progress& progress) {
    SummaryRow s = plannedCells(row);
    auto failed = [&s](std::string message) {
        s.status = RowStatus::Error;
        s.message = std::move(message);
        return s;
    };
    if (!row.error.empty()) {
        return failed(row.error);
    }
    SingleRun run;
    if (auto error = run.prepare(row.plan)) {
        return failed(*error);
    }
    s.bodies = run.model().bodies.BodyCount;
    RowFiles files;
    if (auto error = files.open(row, options)) {
        return failed(*error);
    }
    const RunResult result = run.advance(row.plan, files.sinks(), &progress.ticks);
    s.bodies = result.bodies;
    s.energyDrift = result.energyDrift;
    s.seconds = result.seconds;
    // Dialog lines are joined into one cell: "a" and "b" become "a; b".
    for (const std::string& line : run.dialogs().lines()) {
        s.message += (s.message.empty() ? "" : "; ") + line;
    }
    // Tested before finish, so that the state of a half-done run is not put in place under the
    // row's final names.
    if (result.interrupted) {
        files.abandon();
        s.status = RowStatus::Interrupted;
        s.message =
            "stopped by " + signalName(stopSignal()) + " after tick " + std::to_string(result.done);
        return s;
    }
    if (auto error = files.finish(run.model())) {
        return failed(*error);
    }
    // A held row has its files in place by now and differs only in status. Its message puts the
    // tick first and any dialog lines after it.
    if (result.held) {
        s.status = RowStatus::Held;
        s.message = "tick " + std::to_string(result.done) + ": " + std::string(kHeldText) +
                    (s.message.empty() ? "" : "; ") + s.message;
    }
    return s;
}

// The buffer iterators do not touch the stream's state at the end of the file, so *ok mostly tells
// whether the open worked. An empty file gives an empty text with *ok true.
std::string slurp(const fs::path& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    *ok = static_cast<bool>(in) || in.eof();
    return text;
}

// A missing, empty or unparsable file gives no rows, and the caller cannot tell these cases apart.
std::vector<SummaryRow> summaryIn(const fs::path& file) {
    bool ok = false;
    const std::string text = slurp(file, &ok);
    std::string error;
    if (ok && !text.empty()) {
        if (auto parsed = ensemble::parseSummary(text, &error)) {
            return *parsed;
        }
    }
    return {};
}

// What earlier runs into this folder recorded: summary.csv and the rows' own summaries.
std::vector<SummaryRow> earlierRows(const fs::path& folder) {
    std::vector<SummaryRow> rows = summaryIn(folder / "summary.csv");
    // If the row summaries cannot be merged they are left out and summary.csv counts alone.
    // Otherwise a row may appear twice, with the one from summary.csv first.
    ensemble::Merged merged = ensemble::mergeRowSummaries(folder);
    if (merged.error.empty()) {
        rows.insert(rows.end(), merged.rows.begin(), merged.rows.end());
    }
    return rows;
}

std::optional<std::vector<SummaryRow>> recordIn(const fs::path& folder, std::string* error) {
    bool ok = false;
    const std::string text = slurp(folder / "run.txt", &ok);
    if (!ok) {
        *error = (folder / "run.txt").string() + ": cannot be read; not a sweep's folder";
        return std::nullopt;
    }
    return ensemble::recordedRows(text, error);
}

bool writeText(const fs::path& path, const std::string& text) {
    return writeFileAtomically(path.string(), reinterpret_cast<const std::uint8_t*>(text.data()),
                               text.size());
}

void drawProgress(const Progress& p, std::chrono::steady_clock::time_point started) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Relaxed order is enough: the count is only shown, and no other data is read on the strength
    // of it.
    const long long ticks = p.ticks.load(std::memory_order_relaxed);
    const double rate = seconds > 0 ? static_cast<double>(ticks) / seconds : 0.0;
    // The cap keeps the bar within kWidth, and with no ticks planned it is full. At 250 of 1000
    // ticks, 0.25 * 30 is 7.5, which is cut to 7 '#' and followed by 23 dots.
    const double fraction =
        p.totalTicks > 0 ? std::min(1.0, static_cast<double>(ticks) / p.totalTicks) : 1.0;
    constexpr int kWidth = 30;
    std::string bar(static_cast<std::size_t>(fraction * kWidth), '#');
    bar.resize(kWidth, '.');
    char left[32] = "--:--";
    if (rate > 0 && p.totalTicks > ticks) {
        // The test above keeps a rate of zero out of the division. 7384 seconds come out as
        // 02:03:04.
        const long long s = static_cast<long long>((p.totalTicks - ticks) / rate);
        std::snprintf(left, sizeof left, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    }
    char line[160];
    // The carriage return draws over the previous line; the line break comes from ProgressBar
    // after its last drawing.
    std::snprintf(line, sizeof line, "\r[%s] %lld/%lld runs  %.0f ticks/s  left %s ", bar.c_str(),
                  p.rowsDone.load(), p.rows, rate, left);
    std::cerr << line << std::flush;
}

// The bar, redrawn a few times a second on a thread of its own while the rows run.
class ProgressBar {
  public:
    ProgressBar(const Progress& progress, bool shown) : progress_(progress) {
        if (shown) {
            thread_ = std::thread([this] { draw(); });
        }
    }
    ~ProgressBar() {
        if (thread_.joinable()) {
            {
                // The flag changes under the mutex, so draw cannot find it false and then miss the
                // notification before it starts to wait.
                std::lock_guard lock(mutex_);
                finished_ = true;
            }
            done_.notify_one();
            thread_.join();
        }
    }

  private:
    void draw() {
        std::unique_lock lock(mutex_);
        // The wait gives false after 250 ms without an end, which redraws the bar, and true once
        // finished_ is set. The drawing after the loop shows the final counts.
        while (!done_.wait_for(lock, std::chrono::milliseconds(250), [&] { return finished_; })) {
            drawProgress(progress_, started_);
        }
        drawProgress(progress_, started_);
        std::cerr << '\n';
    }
    const Progress& progress_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    // Started in the constructor's body, when the members that draw uses have been made.
    std::thread thread_;
};

// The files the batch writes that exist now, by device and inode: a row that read one of them
// would read what another row is replacing, and no two runs would agree on it.
std::vector<FileIdentity> existingOutputs(const fs::path& folder, const std::vector<BatchRow>& rows,
                                          const BatchOptions& options) {
    std::vector<std::string> names{"summary.csv", "run.txt", kLockName};
    for (const BatchRow& row : rows) {
        for (const std::string& name :
             ensemble::rowOutputNames(row.index, options.stats, options.trace)) {
            names.push_back(name);
        }
        names.push_back(ensemble::rowSummaryName(row.index));
    }
    std::vector<FileIdentity> found;
    for (const std::string& name : names) {
        FileIdentity id = identifyFile((folder / name).string());
        // Names not on disk are left out. Character devices are too, so an output name that links
        // to /dev/null does not turn a row reading /dev/null into an error.
        if (id.exists && !id.characterDevice) {
            found.push_back(std::move(id));
        }
    }
    return found;
}

std::optional<std::string> readsAnOutput(const BatchRow& row,
                                         const std::vector<FileIdentity>& outputs) {
    for (const std::string* input : {&row.plan.system, &row.plan.settings}) {
        if (input->empty()) {
            continue;
        }
        const FileIdentity id = identifyFile(*input);
        for (const FileIdentity& output : outputs) {
            if (sameFile(id, output)) {
                return *input + ": a file this run writes under --out-dir";
            }
        }
    }
    return std::nullopt;
}

// A temporary of the atomic writes: ".sdr" and six letters or digits.
bool isTemporaryName(const std::string& name) {
    // ".sdrA1b2C3" has ten characters and matches, ".sdr.conf" has nine and does not. The
    // parameter is unsigned because isalnum is undefined for negative values.
    return name.size() == 10 && name.starts_with(".sdr") &&
           std::all_of(name.begin() + 4, name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Once the folder is ours alone, what a killed run left half-written goes.
void removeTemporaries(const fs::path& folder) {
    // Call this only while holding the lock alone, since the temporaries of a task still at work
    // have names of the same form.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::error_code typeError;
        // symlink_status does not follow links, so a link with such a name stays. Errors are
        // ignored, both for the folder and for a single entry.
        if (isTemporaryName(entry.path().filename().string()) &&
            entry.symlink_status(typeError).type() == fs::file_type::regular) {
            fs::remove(entry.path(), typeError);
        }
    }
}

// The folder held for one run: an exclusive lock for a sweep or a merge, a shared one for the
// tasks of an array (which write rows of their own). The kernel lets go of it when the
// process ends however it ends, so a dead run's lock file is simply taken over.
class FolderLock {
  public:
    FolderLock() = default;
    // A copy would close the same descriptor a second time, and the first close would already let
    // go of the lock.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    std::optional<std::string> take(const fs::path& folder, bool exclusive) {
        const fs::path path = folder / kLockName;
        // The file is not truncated on opening, so the holder's process number can still be read
        // below. O_NOFOLLOW refuses a link in place of the lock file, and O_CLOEXEC keeps the
        // descriptor out of programs this process might start.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) {
            return path.string() + ": cannot open the folder's lock";
        }
        // Even a task that needs only a shared lock tries for the exclusive one first. Whoever
        // gets it is alone in the folder and may write its process number and remove temporaries;
        // a task then steps down to the shared lock so that others can join.
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            const std::string owner = std::to_string(::getpid()) + '\n';
            if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, owner.data(), owner.size(), 0) !=
                                                static_cast<ssize_t>(owner.size())) {
                return path.string() + ": cannot write the folder's lock";
            }
            removeTemporaries(folder);
            if (exclusive || ::flock(fd_, LOCK_SH | LOCK_NB) == 0) {
                return std::nullopt;
            }
        } else if (!exclusive && sharedSoon()) {
            return std::nullopt;
        }
        // The number is the one left by the last process to hold the lock alone. If none can be
        // read, the message just leaves it out.
        char owner[32] = {};
        const ssize_t n = ::pread(fd_, owner, sizeof owner - 1, 0);
        std::string pid(owner, n > 0 ? static_cast<std::size_t>(n) : 0);
        pid.erase(std::remove(pid.begin(), pid.end(), '\n'), pid.end());
        return folder.string() + ": another sidereon-run" +
               (pid.empty() ? std::string() : " (process " + pid + ")") +
               " is writing into this folder; wait for it to end or choose another --out-dir";
    }

  private:
    // A task of an array that finds the lock held alone has met another task in the moment it
    // rids the folder of temporaries, or a sweep that holds it for its whole run: the first
    // lets go within moments, so a task waits a little before it says the folder is taken.
    bool sharedSoon() {
        // 200 tries 10 ms apart make about two seconds in all.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (::flock(fd_, LOCK_SH | LOCK_NB) == 0) {
                return true;
            }
            ::usleep(10000);
        }
        return false;
    }

    int fd_ = -1;
};

// The rows --index chooses (all without it), each checked against the files the run writes.
std::optional<std::vector<BatchRow>> chosenRows(const std::vector<BatchRow>& rows,
                                                const BatchOptions& options,
                                                const fs::path& folder) {
    std::vector<BatchRow> chosen;
    for (const BatchRow& row : rows) {
        if (!options.onlyIndex || row.index == *options.onlyIndex) {
            chosen.push_back(row);
        }
    }
    std::vector<FileIdentity> written = existingOutputs(folder, chosen, options);
    // existingOutputs passes over names not on disk yet, so run.txt is added whether it exists or
    // not. If it does not, sameFile compares its resolved path with that of the input.
    written.push_back(identifyFile((folder / "run.txt").string()));
    if (!options.table.empty()) {
        const FileIdentity table = identifyFile(options.table);
        for (const FileIdentity& output : written) {
            if (sameFile(table, output)) {
                std::cerr << "sidereon-run: " << options.table
                          << ": the table is a file this run writes under --out-dir\n";
                return std::nullopt;
            }
        }
    }
    // A clash with the table ends the run, but a row that reads an output is only marked as bad
    // and the others go on. An error the row already has is kept.
    for (BatchRow& row : chosen) {
        if (row.error.empty()) {
            if (auto error = readsAnOutput(row, written)) {
                row.error = *error;
            }
        }
    }
    return chosen;
}

// --resume: the rows whose outputs are those of the same cells, as run.txt and a summary both
// record them; the rest (changed, failed, interrupted, never run) run again.
std::vector<std::optional<SummaryRow>> keptRows(const std::vector<BatchRow>& chosen,
                                                const BatchOptions& options,
                                                const fs::path& folder) {
    // Slot i belongs to chosen[i], and an empty slot means that the row has to run.
    std::vector<std::optional<SummaryRow>> kept(chosen.size());
    if (!options.resume) {
        return kept;
    }
    std::string error;
    const auto recorded = recordIn(folder, &error);
    const std::vector<SummaryRow> earlier = earlierRows(folder);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const SummaryRow planned = plannedCells(chosen[i]);
        const auto index = static_cast<std::size_t>(planned.index);
        // The row's index is used as its position in run.txt, so it is checked against the size
        // before the access. A negative index turns into a huge number in the cast and fails the
        // same check.
        const bool same = recorded && index < recorded->size() &&
                          ensemble::sameCells((*recorded)[index], planned);
        if (same) {
            kept[i] = ensemble::keptRow(folder, planned, options.stats, options.trace, earlier);
        } else if (recorded && index < recorded->size()) {
            // Said only of rows that run.txt covers; when it cannot be read, the rows run again
            // without this message.
            std::cerr << "sidereon-run: row " << planned.index
                      << ": run again, its cells or the command line are not those run.txt "
                         "records\n";
        }
    }
    return kept;
}

// The summary's rows: each row's result, or "interrupted" for one the stop kept from starting.
std::vector<SummaryRow> finishedRows(const std::vector<BatchRow>& chosen,
                                     std::vector<std::optional<SummaryRow>>& results) {
    std::vector<SummaryRow> summary;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // A slot can be empty only after a stop, because the workers otherwise go on until each
        // index has been handed out.
        if (!results[i]) {
            SummaryRow s = plannedCells(chosen[i]);
            s.status = RowStatus::Interrupted;
            s.message = "not started: stopped by " + signalName(stopSignal());
            results[i] = s;
        }
        summary.push_back(*results[i]);
    }
    return summary;
}

int exitStatus(const std::vector<SummaryRow>& summary) {
    // A stop outranks the rows' own results, which are then not listed. The status follows the
    // shell's custom: 130 for SIGINT (2), 143 for SIGTERM (15).
    if (const int stoppedBy = stopSignal(); stoppedBy != 0) {
        std::cerr << "sidereon-run: interrupted by " << signalName(stoppedBy)
                  << "; --resume runs the interrupted rows again\n";
        return 128 + stoppedBy;
    }
    bool anyFailed = false, anyHeld = false;
    for (const SummaryRow& row : summary) {
        if (row.status == RowStatus::Error) {
            anyFailed = true;
            std::cerr << "sidereon-run: row " << row.index << ": " << row.message << '\n';
        } else if (row.status == RowStatus::Held) {
            anyHeld = true;
            std::cerr << "sidereon-run: row " << row.index << " held: " << row.message << '\n';
        }
    }
    // A failed row outweighs a held one: with one of each the status is 1.
    return anyFailed ? 1 : anyHeld ? kHeldExit : 0;
}

std::optional<std::string> prepareFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        return folder.string() + ": cannot make the folder";
    }
    return std::nullopt;
}

int failed(const std::string& message) {
    std::cerr << "sidereon-run: " << message << '\n';
    return kUsageExit;
}

// The row a merge writes for `index`: a summary of the cells run.txt records that ended "ok"
// (the row's own file first, then the earlier summary.csv), else one that did not, else
// "missing".
SummaryRow mergedRow(const SummaryRow& recorded, const std::vector<SummaryRow>& own,
                     const std::vector<SummaryRow>& earlier) {
    const SummaryRow* found = nullptr;
    for (const std::vector<SummaryRow>* source : {&own, &earlier}) {
        for (const SummaryRow& r : *source) {
            // The first match stays unless it is not ok and a later one is. A held row in the
            // task's own file therefore gives way to an ok one in the earlier summary.csv, but a
            // failed row does not give way to a held one.
            if (ensemble::sameCells(r, recorded) &&
                (found == nullptr ||
                 (found->status != RowStatus::Ok && r.status == RowStatus::Ok))) {
                found = &r;
            }
        }
    }
    if (found != nullptr) {
        return *found;
    }
    SummaryRow missing = recorded;
    missing.status = RowStatus::Missing;
    // Tells a row that was run with other cells from one that has no summary, so that the message
    // can say which.
    const bool stale = std::any_of(own.begin(), own.end(),
                                   [&](const SummaryRow& r) { return r.index == recorded.index; });
    missing.message = ensemble::rowSummaryName(recorded.index) +
                      (stale ? " was run with other cells than run.txt records" : " is missing");
    return missing;
}

// Held rows count as finished, since runRow has put their files in place.
long long finishedCount(const std::vector<SummaryRow>& rows) {
    return std::count_if(rows.begin(), rows.end(), [](const SummaryRow& r) {
        return r.status == RowStatus::Ok || r.status == RowStatus::Held;
    });
}

}  // namespace

// The one place that turns a plan into cells. Both run.txt and the rows that --resume checks
// against it are made here, so a plan field not copied would go unnoticed when it changed.
SummaryRow plannedCells(const BatchRow& row) {
    SummaryRow s;
    s.index = row.index;
    s.system = row.system;
    // A random row reads no system file, so its path is left blank and cannot make two such rows
    // differ.
    s.file = row.plan.random ? std::string() : row.plan.system;
    s.random = row.plan.random;
    s.settings = row.plan.settings;
    s.method = methodName(row.plan.method);
    s.steps = row.plan.steps;
    s.every = row.plan.every;
    s.kappa = row.plan.kappa;
    s.accuracy = row.plan.accuracy;
    s.perturb = row.plan.perturb;
    s.seed = row.plan.seed;
    return s;
}

std::vector<SummaryRow> runRows(const std::vector<BatchRow>& rows, const BatchOptions& options) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Costs are worked out once, since each may ask for a file's size. Only the indexes are
    // sorted: rows and results stay in table order, and rows of equal cost start in that order
    // too.
    std::vector<double> cost(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        cost[i] = estimatedCost(rows[i]);
    }
    // The longest first, so that no worker starts a long row when the others are nearly done.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cost[a] > cost[b]; });
    Progress progress;
    progress.rows = static_cast<long long>(rows.size());
    for (const BatchRow& row : rows) {
        // Bad rows never tick, so counting their steps would keep the bar from filling up.
        progress.totalTicks += row.error.empty() ? row.plan.steps : 0;
    }
    // Sized before the threads start. Each worker writes only the slots of the indexes it drew, so
    // no lock is needed.
    std::vector<std::optional<SummaryRow>> results(rows.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (;;) {
            // Each k goes to one worker. One drawn after a stop is not run, and its empty slot is
            // filled in by finishedRows.
            const std::size_t k = next.fetch_add(1);
            if (k >= order.size() || stopSignal() != 0) {
                return;
            }
            results[order[k]] = runRow(rows[order[k]], options, progress);
            progress.rowsDone.fetch_add(1);
        }
    };
    {
        // Declared before the threads, so it is destroyed after them: they are joined first, and
        // the bar's last drawing sees the final counts.
        ProgressBar bar(progress, options.progress);
        // The calling thread works too, which is why the loop starts at 1. With 4 jobs and 3 rows
        // there are 3 workers, two of them new threads; with no rows none is started and work
        // returns at once.
        const int workers =
            static_cast<int>(std::min<std::size_t>(std::max(1, options.jobs), rows.size()));
        std::vector<std::jthread> threads;
        for (int t = 1; t < workers; ++t) {
            threads.emplace_back(work);
        }
        work();
    }
    return finishedRows(rows, results);
}

int runBatch(const std::vector<BatchRow>& rows, const BatchOptions& options) {
    const fs::path folder(options.outDir);
    if (auto error = prepareFolder(folder)) {
        return failed(*error);
    }
    // Kept until the function returns, so the folder stays held until the summary is written.
    FolderLock lock;
    if (auto error = lock.take(folder, !options.onlyIndex)) {
        return failed(*error);
    }
    const auto chosen = chosenRows(rows, options, folder);
    if (!chosen) {
        return kUsageExit;
    }
    // Must come before run.txt is written below, because it compares the rows with what the
    // previous run recorded there.
    std::vector<std::optional<SummaryRow>> results = keptRows(*chosen, options, folder);

    ensemble::RunRecord record = options.record;
    record.rows.clear();
    // Records the whole table, not just the chosen rows, so a single-row task also leaves the full
    // list that mergeSummaries needs.
    for (const BatchRow& row : rows) {
        record.rows.push_back(plannedCells(row));
    }
    // Written before the first row starts, so a run that is cut short can still be resumed against
    // its cells.
    if (!writeText(folder / "run.txt", ensemble::runRecordText(record))) {
        return failed((folder / "run.txt").string() + ": cannot write it");
    }

    // where leads back from toRun to the chosen rows: if only rows 1 and 3 of four are to run, it
    // holds {1, 3}, and ran[1] goes to results[3].
    std::vector<BatchRow> toRun;
    std::vector<std::size_t> where;
    for (std::size_t i = 0; i < chosen->size(); ++i) {
        if (!results[i]) {
            toRun.push_back((*chosen)[i]);
            where.push_back(i);
        }
    }
    const std::vector<SummaryRow> ran = runRows(toRun, options);
    std::vector<SummaryRow> summary;
    for (std::size_t k = 0; k < ran.size(); ++k) {
        results[where[k]] = ran[k];
    }
    // No slot is empty here: each was either kept or run, and runRows returns a row for each one
    // it was given, even after a stop.
    for (const std::optional<SummaryRow>& r : results) {
        summary.push_back(*r);
    }
    // A single-row task writes a summary of its own, so tasks running side by side do not replace
    // each other's.
    const fs::path summaryPath = options.onlyIndex
                                     ? folder / ensemble::rowSummaryName(*options.onlyIndex)
                                     : folder / "summary.csv";
    if (!writeText(summaryPath, ensemble::summaryText(summary))) {
        return failed(summaryPath.string() + ": cannot write the summary");
    }
    return exitStatus(summary);
}

int mergeSummaries(const std::string& folderName) {
    const fs::path folder(folderName);
    FolderLock lock;
    // Taken alone, so the merge is refused while tasks still hold the folder.
    if (auto error = lock.take(folder, true)) {
        return failed(*error);
    }
    std::string error;
    const auto recorded = recordIn(folder, &error);
    if (!recorded) {
        return failed(error);
    }
    const ensemble::Merged own = ensemble::mergeRowSummaries(folder);
    // Ends the merge, whereas earlierRows carries on without the row summaries.
    if (!own.error.empty()) {
        return failed(own.error);
    }
    const std::vector<SummaryRow> earlier = summaryIn(folder / "summary.csv");
    std::vector<SummaryRow> merged;
    // One merged row for each recorded one, in the same order; summaries that match no recorded
    // cells do not get in.
    for (const SummaryRow& row : *recorded) {
        merged.push_back(mergedRow(row, own.rows, earlier));
    }
    const fs::path target = folder / "summary.csv";
    // Guards against losing results: if summary.csv has 10 finished rows and the merge only 8, the
    // file is kept and the status is 1. An equal count goes ahead.
    if (finishedCount(merged) < finishedCount(earlier)) {
        std::cerr << "sidereon-run: " << target.string() << " holds " << finishedCount(earlier)
                  << " finished rows, the merge " << finishedCount(merged)
                  << "; it is left as it is\n";
        return 1;
    }
    if (!writeText(target, ensemble::summaryText(merged))) {
        return failed(target.string() + ": cannot write the summary");
    }
    long long notOk = 0;
    for (const SummaryRow& row : merged) {
        if (row.status != RowStatus::Ok) {
            ++notOk;
            std::cerr << "sidereon-run: row " << row.index << " " << statusName(row.status) << ": "
                      << row.message << '\n';
        }
    }
    // A held row counts as not ok here and gives 1, while runBatch has a status of its own for it.
    return notOk == 0 ? 0 : 1;
}

}  // namespace sidereon::tools
