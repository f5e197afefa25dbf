// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/batch_run.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <thread>

#include "common/run_outputs.h"
#include "ensemble/summary.h"
#include "files/atomic_file.h"
#include "files/system_file.h"

namespace sidereon::tools {

namespace {

namespace fs = std::filesystem;
using ensemble::RowStatus;
using ensemble::SummaryRow;

std::string signalName(int signal) {
    return signal == SIGINT ? "SIGINT" : "SIGTERM";
}

struct Progress {
    std::atomic<long long> rowsDone{0};
    std::atomic<long long> ticks{0};
    long long rows = 0;
    long long totalTicks = 0;
};

SummaryRow runRow(const BatchRow& row, const BatchOptions& options, Progress& progress) {
    SummaryRow s;
    s.index = row.index;
    s.system = row.system;
    s.method = methodName(row.plan.method);
    s.steps = row.plan.steps;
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
    const std::vector<std::string> names =
        ensemble::rowOutputNames(row.index, options.stats, options.trace);
    RunOutput system("system file"), stats("stats file"), trace("trace file");
    std::vector<RunOutput*> outputs{&system};
    if (options.stats) {
        outputs.push_back(&stats);
    }
    if (options.trace) {
        outputs.push_back(&trace);
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (auto error = outputs[i]->open((fs::path(options.outDir) / names[i]).string())) {
            return failed(*error);
        }
    }
    RunSinks sinks;
    if (options.stats) {
        sinks.stats = &stats.stream();
    }
    if (options.trace) {
        sinks.trace = &trace.stream();
    }
    const RunResult result = run.advance(row.plan, sinks, &progress.ticks);
    s.bodies = result.bodies;
    s.energyDrift = result.energyDrift;
    s.seconds = result.seconds;
    for (const std::string& line : run.dialogs().lines()) {
        s.message += (s.message.empty() ? "" : "; ") + line;
    }
    if (result.interrupted) {
        for (RunOutput* output : outputs) {
            output->abandon();
        }
        s.status = RowStatus::Interrupted;
        s.message =
            "stopped by " + signalName(stopSignal()) + " after tick " + std::to_string(result.done);
        return s;
    }
    const std::vector<std::uint8_t> bytes = encodeSystem(run.model());
    system.stream().write(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<std::streamsize>(bytes.size()));
    // No output of the row is put in place unless every one was written whole.
    for (RunOutput* output : outputs) {
        if (auto error = output->flush()) {
            for (RunOutput* o : outputs) {
                o->abandon();
            }
            return failed(*error);
        }
    }
    for (RunOutput* output : outputs) {
        if (auto error = output->commit()) {
            return failed(*error);
        }
    }
    return s;
}

std::string slurp(const fs::path& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    *ok = static_cast<bool>(in) || in.eof();
    return text;
}

// What earlier runs into this folder recorded: summary.csv and the rows' own summaries.
std::vector<SummaryRow> earlierRows(const fs::path& folder) {
    std::vector<SummaryRow> rows;
    bool ok = false;
    const std::string text = slurp(folder / "summary.csv", &ok);
    std::string error;
    if (ok && !text.empty()) {
        if (auto parsed = ensemble::parseSummary(text, &error)) {
            rows = std::move(*parsed);
        }
    }
    ensemble::Merged merged = ensemble::mergeRowSummaries(folder);
    if (merged.error.empty()) {
        rows.insert(rows.end(), merged.rows.begin(), merged.rows.end());
    }
    return rows;
}

bool writeText(const fs::path& path, const std::string& text) {
    return writeFileAtomically(path.string(), reinterpret_cast<const std::uint8_t*>(text.data()),
                               text.size());
}

void drawProgress(const Progress& p, std::chrono::steady_clock::time_point started) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long long ticks = p.ticks.load(std::memory_order_relaxed);
    const double rate = seconds > 0 ? static_cast<double>(ticks) / seconds : 0.0;
    const double fraction =
        p.totalTicks > 0 ? std::min(1.0, static_cast<double>(ticks) / p.totalTicks) : 1.0;
    constexpr int kWidth = 30;
    std::string bar(static_cast<std::size_t>(fraction * kWidth), '#');
    bar.resize(kWidth, '.');
    char left[32] = "--:--";
    if (rate > 0 && p.totalTicks > ticks) {
        const long long s = static_cast<long long>((p.totalTicks - ticks) / rate);
        std::snprintf(left, sizeof left, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    }
    char line[160];
    std::snprintf(line, sizeof line, "\r[%s] %lld/%lld runs  %.0f ticks/s  left %s ", bar.c_str(),
                  p.rowsDone.load(), p.rows, rate, left);
    std::cerr << line << std::flush;
}

// The files the batch writes that exist now, by device and inode: a row that read one of them
// would read what another row is replacing, and no two runs would agree on it.
std::vector<FileIdentity> existingOutputs(const fs::path& folder,
                                          const std::vector<const BatchRow*>& rows,
                                          const BatchOptions& options) {
    std::vector<std::string> names{"summary.csv", "run.txt"};
    for (const BatchRow* row : rows) {
        for (const std::string& name :
             ensemble::rowOutputNames(row->index, options.stats, options.trace)) {
            names.push_back(name);
        }
        names.push_back(ensemble::rowSummaryName(row->index));
    }
    std::vector<FileIdentity> found;
    for (const std::string& name : names) {
        FileIdentity id = identifyFile((folder / name).string());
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

}  // namespace

int runBatch(const std::vector<BatchRow>& rows, const BatchOptions& options) {
    const fs::path folder(options.outDir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        std::cerr << "sidereon-run: " << options.outDir << ": cannot make the folder\n";
        return 2;
    }

    std::vector<const BatchRow*> chosen;
    for (const BatchRow& row : rows) {
        if (!options.onlyIndex || row.index == *options.onlyIndex) {
            chosen.push_back(&row);
        }
    }
    std::vector<FileIdentity> written = existingOutputs(folder, chosen, options);
    if (!options.table.empty()) {
        const FileIdentity table = identifyFile(options.table);
        for (const FileIdentity& output : written) {
            if (sameFile(table, output)) {
                std::cerr << "sidereon-run: " << options.table
                          << ": the table is a file this run writes under --out-dir\n";
                return 2;
            }
        }
    }
    if (!writeText(folder / "run.txt", options.runRecord)) {
        std::cerr << "sidereon-run: " << (folder / "run.txt").string() << ": cannot write it\n";
        return 2;
    }
    written.push_back(identifyFile((folder / "run.txt").string()));
    std::vector<BatchRow> checked;
    checked.reserve(chosen.size());
    for (const BatchRow* row : chosen) {
        checked.push_back(*row);
        if (checked.back().error.empty()) {
            if (auto error = readsAnOutput(*row, written)) {
                checked.back().error = *error;
            }
        }
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        chosen[i] = &checked[i];
    }
    std::vector<std::optional<SummaryRow>> results(chosen.size());
    std::vector<std::size_t> toRun;
    const std::vector<SummaryRow> earlier =
        options.resume ? earlierRows(folder) : std::vector<SummaryRow>{};
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const long long index = chosen[i]->index;
        if (options.resume &&
            ensemble::rowComplete(folder, index, options.stats, options.trace, earlier)) {
            for (const SummaryRow& r : earlier) {
                if (r.index == index && r.status == RowStatus::Ok) {
                    results[i] = r;
                }
            }
        } else {
            toRun.push_back(i);
        }
    }

    Progress progress;
    progress.rows = static_cast<long long>(toRun.size());
    for (std::size_t i : toRun) {
        progress.totalTicks += chosen[i]->error.empty() ? chosen[i]->plan.steps : 0;
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (;;) {
            const std::size_t k = next.fetch_add(1);
            if (k >= toRun.size() || stopSignal() != 0) {
                return;
            }
            const std::size_t i = toRun[k];
            results[i] = runRow(*chosen[i], options, progress);
            progress.rowsDone.fetch_add(1);
        }
    };
    const auto started = std::chrono::steady_clock::now();
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool finished = false;
    std::thread bar;
    if (options.progress) {
        bar = std::thread([&] {
            std::unique_lock lock(doneMutex);
            while (!doneSignal.wait_for(lock, std::chrono::milliseconds(250),
                                        [&] { return finished; })) {
                drawProgress(progress, started);
            }
            drawProgress(progress, started);
            std::cerr << '\n';
        });
    }
    const int workers =
        static_cast<int>(std::min<std::size_t>(std::max(1, options.jobs), toRun.size()));
    std::vector<std::thread> threads;
    for (int t = 1; t < workers; ++t) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& t : threads) {
        t.join();
    }
    if (bar.joinable()) {
        {
            std::lock_guard lock(doneMutex);
            finished = true;
        }
        doneSignal.notify_one();
        bar.join();
    }

    const int stoppedBy = stopSignal();
    bool anyFailed = false;
    std::vector<SummaryRow> summary;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (!results[i]) {  // never started: the stop came first
            SummaryRow s;
            s.index = chosen[i]->index;
            s.system = chosen[i]->system;
            s.method = methodName(chosen[i]->plan.method);
            s.steps = chosen[i]->plan.steps;
            s.status = RowStatus::Interrupted;
            s.message = "not started: stopped by " + signalName(stoppedBy);
            results[i] = s;
        }
        if (results[i]->status == RowStatus::Error) {
            anyFailed = true;
            std::cerr << "sidereon-run: row " << results[i]->index << ": " << results[i]->message
                      << '\n';
        }
        summary.push_back(*results[i]);
    }
    const fs::path summaryPath = options.onlyIndex
                                     ? folder / ensemble::rowSummaryName(*options.onlyIndex)
                                     : folder / "summary.csv";
    if (!writeText(summaryPath, ensemble::summaryText(summary))) {
        std::cerr << "sidereon-run: " << summaryPath.string() << ": cannot write the summary\n";
        return 2;
    }
    if (stoppedBy != 0) {
        std::cerr << "sidereon-run: interrupted by " << signalName(stoppedBy)
                  << "; --resume runs the interrupted rows again\n";
        return 128 + stoppedBy;
    }
    return anyFailed ? 1 : 0;
}

}  // namespace sidereon::tools
