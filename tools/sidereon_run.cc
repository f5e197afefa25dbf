// sidereon-run: advances a saved system without the window.
//
//   sidereon-run [--settings FILE] [--steps N] [--out FILE] [--trace FILE] [--stats FILE]
//                [--every K] SYSTEM

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "core/collisions.h"
#include "core/number_text.h"
#include "core/simulation.h"
#include "core/system_stats.h"
#include "files/atomic_file.h"
#include "files/settings_apply.h"
#include "files/settings_file.h"
#include "files/system_file.h"

namespace {

using namespace sidereon;

constexpr int kUsageExit = 2;

constexpr const char* kUsage =
    "usage: sidereon-run [--settings FILE] [--steps N] [--out FILE] [--trace FILE] "
    "[--stats FILE] [--every K] SYSTEM";

// Message boxes become lines on standard error, each distinct one once per run.
class StderrDialogs : public UserDialogs {
  public:
    void showMessage(std::string_view text, std::string_view caption) override {
        std::string line = std::string(caption) + ": " + std::string(text);
        if (shown_.insert(line).second) {
            std::cerr << "sidereon-run: " << line << '\n';
        }
    }

    bool askYesNo(std::string_view, std::string_view) override { return false; }

  private:
    std::set<std::string> shown_;
};

struct Options {
    std::string settings;
    std::string out;
    std::string trace;
    std::string stats;
    std::string system;
    long long steps = 1000;
    long long every = 1;
};

int fail(const std::string& message) {
    std::cerr << "sidereon-run: " << message << '\n';
    return kUsageExit;
}

std::optional<long long> parseCount(std::string_view text, long long minimum) {
    long long value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < minimum) {
        return std::nullopt;
    }
    return value;
}

// Returns an error text, or nothing when the options are complete.
std::optional<std::string> parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char* name) -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            (void)name;
            return std::string_view(argv[++i]);
        };
        if (arg == "--settings" || arg == "--out" || arg == "--trace" || arg == "--stats" ||
            arg == "--steps" || arg == "--every") {
            auto v = value(argv[i]);
            if (!v) {
                return std::string(arg) + " needs a value";
            }
            if (arg == "--settings") {
                o.settings = *v;
            } else if (arg == "--out") {
                o.out = *v;
            } else if (arg == "--trace") {
                o.trace = *v;
            } else if (arg == "--stats") {
                o.stats = *v;
            } else if (arg == "--steps") {
                auto n = parseCount(*v, 0);
                if (!n) {
                    return "--steps needs a whole number of 0 or more, not '" + std::string(*v) +
                           "'";
                }
                o.steps = *n;
            } else {
                auto n = parseCount(*v, 1);
                if (!n) {
                    return "--every needs a whole number of 1 or more, not '" + std::string(*v) +
                           "'";
                }
                o.every = *n;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + std::string(arg);
        } else if (o.system.empty()) {
            o.system = arg;
        } else {
            return "more than one SYSTEM given";
        }
    }
    if (o.system.empty()) {
        return std::string("no SYSTEM given");
    }
    return std::nullopt;
}

std::string openFailure(const std::string& path, bool notRegular, int error, const char* what) {
    if (notRegular) {
        return path + ": not a regular file";
    }
    return path + ": cannot open the " + what + " (" + std::strerror(error) + ")";
}

// Takes the settings as the window's start-up does: the last whole record stays in effect
// (each one replaces every setting), it is written into the tool-bar fields, and the fields'
// change handling brings Kappa, Zoom and TimeStep to the values their texts show.
std::optional<std::string> applySettingsFile(Model& model, ParameterFields& fields,
                                             const std::string& path) {
    SettingsFileContents contents = readSettingsFileContents(path);
    if (!contents.opened) {
        return openFailure(path, contents.notRegular, contents.openError, "settings file");
    }
    if (!contents.complete) {
        return path + ": the settings file ends inside a record or cannot be read";
    }
    if (contents.last) {
        ApplySettingsRecord(model, *contents.last, &fields);
    }
    return std::nullopt;
}

std::optional<std::string> loadSystem(Model& model, const std::string& path) {
    InputFile in(path);
    if (!in.isOpen()) {
        return openFailure(path, in.notRegular(), in.openError(), "system file");
    }
    ClearBodies(model);
    LoadOutcome outcome = readSystemRecords(model, in.stream());
    const std::string where = " (record " + std::to_string(outcome.recordsRead + 1) + ")";
    switch (outcome.error) {
        case LoadError::None:
            break;
        case LoadError::Unreadable:
            return path + ": cannot read the system file" + where;
        case LoadError::PartialRecord:
            return path + ": the system file ends inside a record" + where;
        case LoadError::BadRecord:
            return path + ": a record has a negative mass or a value that is not a number" + where;
    }
    HandleCollisions(model);
    return std::nullopt;
}

// The trace is formatted and written by threads of their own: the run only copies the
// active bodies' numbers into a ring of snapshots. Each thread takes the next batch of
// snapshots, formats it, and writes it when the batch before it has been written, so the
// rows keep their order. The rows are those of the plain formatting:
// step,slot,x,y,vx,vy,mass,color with the reals as "%.17g". The run wakes a thread only when
// one is idle and no wake is on its way, so a step seldom pays for a system call.
class TraceWriter {
  public:
    explicit TraceWriter(std::ofstream& out) : ring_(kRing), out_(out) {
        for (auto& w : workers_) {
            w = std::thread([this] { writeBatches(); });
        }
    }
    ~TraceWriter() { finish(); }
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void record(const Model& model, long long step) {
        std::size_t at = 0;
        {
            std::unique_lock lock(mutex_);
            if (head_ - written_ == kRing) {
                work_.notify_all();  // a full ring always has a batch to take
                runWaiting_ = true;
                space_.wait(lock, [this] { return head_ - written_ < kRing; });
                runWaiting_ = false;
            }
            at = head_;
        }
        // The snapshot at head_ is nobody else's until head_ moves past it.
        Snapshot& snap = ring_[at % kRing];
        snap.step = step;
        snap.count = 0;
        for (int n = 1; n <= kMaxBodies; ++n) {
            const Body& b = model.bodies.at(n);
            if (b.Active) {
                snap.rows[snap.count++] = Row{b.X, b.Y, b.VX, b.VY, b.Mass, b.Shape.color.value, n};
            }
        }
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            ++head_;
            // About the same number of rows per batch whatever the number of bodies.
            batch_ = std::clamp<std::size_t>(kBatchRows / static_cast<std::size_t>(snap.count + 1),
                                             kMinBatch, kMaxBatch);
            wake = idle_ > 0 && !wakeOnItsWay_ && head_ - claimed_ >= batch_;
            wakeOnItsWay_ = wakeOnItsWay_ || wake;
        }
        if (wake) {
            work_.notify_one();
        }
    }

    // Writes what is left and ends the threads; the stream's state tells how the writing went.
    void finish() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        work_.notify_all();
        for (auto& w : workers_) {
            if (w.joinable()) {
                w.join();
            }
        }
    }

  private:
    struct Row {
        double x, y, vx, vy, mass;
        std::uint32_t color;
        int slot;
    };
    struct Snapshot {
        long long step = 0;
        int count = 0;
        Row rows[kMaxBodies];
    };
    static constexpr std::size_t kRing = 1024;
    // Snapshots a thread takes at a time: enough rows to be worth a wake, and room in the
    // ring for every thread's batch and the run's.
    static constexpr std::size_t kBatchRows = 1600;
    static constexpr std::size_t kMinBatch = 8;
    static constexpr std::size_t kMaxBatch = 160;
    static constexpr std::size_t kWorkers = 3;  // a 10-body step is quicker than its rows
    static constexpr std::size_t kRowCapacity = 2 * 24 + 5 * kReal17Capacity + 8;

    void writeBatches() {
        std::vector<char> text(kBatchRows * 2 * kRowCapacity);
        for (;;) {
            std::size_t from = 0;
            std::size_t to = 0;
            bool wakeAnother = false;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                while (head_ - claimed_ < batch_ && !closing_) {
                    work_.wait(lock);
                    wakeOnItsWay_ = false;  // whoever woke, the next batch may wake another
                }
                --idle_;
                if (claimed_ == head_) {
                    return;  // closing, and nothing left
                }
                from = claimed_;
                to = std::min(head_, from + batch_);
                claimed_ = to;
                // More than one batch waiting: an idle thread can take the next.
                wakeAnother = idle_ > 0 && head_ - claimed_ >= batch_;
                wakeOnItsWay_ = wakeAnother;
            }
            if (wakeAnother) {
                work_.notify_one();
            }
            std::size_t used = 0;
            for (std::size_t i = from; i < to; ++i) {
                const Snapshot& snap = ring_[i % kRing];
                // A batch sized by the latest count can hold earlier, fuller snapshots.
                const std::size_t room = used + static_cast<std::size_t>(snap.count) * kRowCapacity;
                if (room > text.size()) {
                    text.resize(2 * room);
                }
                for (int r = 0; r < snap.count; ++r) {
                    used += formatRow(text.data() + used, snap.step, snap.rows[r]);
                }
            }
            {
                std::unique_lock lock(mutex_);
                turn_.wait(lock, [this, from] { return written_ == from; });
            }
            // Only the thread whose turn it is writes; the others wait above.
            out_.write(text.data(), static_cast<std::streamsize>(used));
            bool runWaits = false;
            {
                std::lock_guard lock(mutex_);
                written_ = to;
                runWaits = runWaiting_;
            }
            turn_.notify_all();
            if (runWaits) {
                space_.notify_one();
            }
        }
    }

    static std::size_t formatRow(char* out, long long step, const Row& row) {
        char* p = std::to_chars(out, out + kRowCapacity, step).ptr;
        *p++ = ',';
        p = std::to_chars(p, out + kRowCapacity, row.slot).ptr;
        for (double v : {row.x, row.y, row.vx, row.vy, row.mass}) {
            *p++ = ',';
            p += formatReal17To(p, v);
        }
        *p++ = ',';
        p = std::to_chars(p, out + kRowCapacity, row.color).ptr;
        *p++ = '\n';
        return static_cast<std::size_t>(p - out);
    }

    std::vector<Snapshot> ring_;
    std::ofstream& out_;
    std::mutex mutex_;
    std::condition_variable work_;   // a batch is waiting, or the run is over
    std::condition_variable turn_;   // a batch was written
    std::condition_variable space_;  // the ring has room again
    std::size_t head_ = 0;           // snapshots recorded
    std::size_t claimed_ = 0;        // snapshots taken by a thread
    std::size_t written_ = 0;        // snapshots written; the ring before this is free
    std::size_t batch_ = kMinBatch;
    int idle_ = 0;  // threads waiting for a batch
    bool wakeOnItsWay_ = false;
    bool runWaiting_ = false;
    bool closing_ = false;
    std::array<std::thread, kWorkers> workers_;
};

// Shortest text that reads back as the same double.
std::string realShortest(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void statsRow(std::ostream& out, const SystemStats& s, long long step) {
    out << step;
    for (double v : {s.kinetic, s.potential, s.total, s.px, s.py, s.cx, s.cy, s.cvx, s.cvy}) {
        out << ',' << realShortest(v);
    }
    out << '\n';
}

int run(int argc, char** argv) {
    Options options;
    if (auto error = parseOptions(argc, argv, options)) {
        std::cerr << "sidereon-run: " << *error << '\n' << kUsage << '\n';
        return kUsageExit;
    }

    Model model;
    StderrDialogs dialogs;
    model.dialogs = &dialogs;
    ParameterFields fields(model);
    if (options.settings.empty()) {
        ApplySettingsRecord(model, defaultSettings(PlatformFamily::NT), &fields);
    } else if (auto error = applySettingsFile(model, fields, options.settings)) {
        return fail(*error);
    }
    TakeParameterFieldsIntoForce(model, fields);
    if (auto error = loadSystem(model, options.system)) {
        return fail(*error);
    }

    std::ofstream trace;
    if (!options.trace.empty()) {
        trace.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!trace) {
            return fail(options.trace + ": cannot create the trace file");
        }
        trace << "step,slot,x,y,vx,vy,mass,color\n";
    }

    std::ofstream stats;
    if (!options.stats.empty()) {
        stats.open(options.stats, std::ios::binary | std::ios::trunc);
        if (!stats) {
            return fail(options.stats + ": cannot create the stats file");
        }
        stats << "step,kinetic,potential,total,px,py,cx,cy,cvx,cvy\n";
    }
    const double startEnergy = ComputeSystemStats(model.bodies, model.settings.Kappa).total;
    if (stats.is_open()) {
        statsRow(stats, ComputeSystemStats(model.bodies, model.settings.Kappa), 0);
    }

    std::optional<TraceWriter> tracer;
    if (trace.is_open()) {
        tracer.emplace(trace);
    }
    resetStepState(model);
    auto started = std::chrono::steady_clock::now();
    for (long long step = 1; step <= options.steps; ++step) {
        AdvanceOneStep(model);
        if (tracer && step % options.every == 0) {
            tracer->record(model, step);
        }
        if (stats.is_open() && (step % options.every == 0 || step == options.steps)) {
            statsRow(stats, ComputeSystemStats(model.bodies, model.settings.Kappa), step);
        }
    }
    if (tracer) {
        tracer->finish();  // the trace is part of the run's time
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (trace.is_open()) {
        trace.close();
        if (!trace) {
            return fail(options.trace + ": cannot write the trace file");
        }
    }
    if (stats.is_open()) {
        stats.close();
        if (!stats) {
            return fail(options.stats + ": cannot write the stats file");
        }
    }
    if (!options.out.empty()) {
        std::vector<std::uint8_t> bytes = encodeSystem(model);
        if (!writeFileAtomically(options.out, bytes.data(), bytes.size())) {
            return fail(options.out + ": cannot write the system file");
        }
    }

    std::string_view panel = model.status.panel(1);
    if (panel.empty()) {  // no step was taken
        panel = "p= 0.00";
    }
    panel.remove_prefix(std::min<std::size_t>(3, panel.size()));
    char rate[64];
    std::snprintf(rate, sizeof rate, "seconds=%.3f steps_per_second=%.0f", seconds,
                  seconds > 0 ? static_cast<double>(options.steps) / seconds : 0.0);
    const std::optional<double> drift =
        RelativeDrift(startEnergy, ComputeSystemStats(model.bodies, model.settings.Kappa).total);
    std::cout << "steps=" << options.steps << " bodies=" << model.bodies.BodyCount << " p=" << panel
              << " energy_drift=" << (drift ? realShortest(*drift) : std::string("nan")) << ' '
              << rate << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "sidereon-run: " << e.what() << '\n';
        return 1;
    }
}
