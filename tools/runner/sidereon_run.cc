// SPDX-License-Identifier: GPL-3.0-or-later
// sidereon-run: advances a saved system without the window; or many, on every core.
//
//   sidereon-run [options] SYSTEM
//   sidereon-run [options] --random N [--seed S]
//   sidereon-run [options] --sweep TABLE.csv --out-dir DIR [--jobs N] [--index I] [--resume]
//   sidereon-run [options] --out-dir DIR SYSTEM...
//   sidereon-run --merge-summaries DIR

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/options.h"
#include "common/run_outputs.h"
#include "common/run_setup.h"
#include "core/number_text.h"
#include "ensemble/random_system.h"
#include "ensemble/run_record.h"
#include "ensemble/sha256.h"
#include "ensemble/summary.h"
#include "ensemble/sweep_table.h"
#include "files/atomic_file.h"
#include "files/system_file.h"
#include "runner/batch_run.h"
#include "runner/run_values.h"
#include "runner/single_run.h"
#include "runner/sweep_rows.h"

namespace {

using namespace sidereon;
namespace fs = std::filesystem;

// Reads the command line into one set of options and carries out a merge of summaries, one run, or
// many runs. The option rows hold pointers into this struct, so parsing fills it in place; an
// empty string or an empty optional means that the option was not given. A sweep table or an
// output folder sends the run to the batch side, where each row starts from the same plan that a
// single run would use. Errors go to standard error, and each path ends in an exit status that
// tells usage errors, held runs and signals apart.
struct Options {
    std::string settings;
    std::string out;
    std::string trace;
    std::string stats;
    std::string system;
    long long steps = 1000;
    long long every = 1;
    IntegrationMethod method = IntegrationMethod::Euler;
    std::optional<double> kappa;
    std::optional<std::int32_t> accuracy;
    std::optional<double> perturb;
    std::optional<std::uint64_t> seed;
    std::optional<int> random;
    std::string sweep;
    std::string outDir;
    std::optional<long long> jobs;
    std::optional<long long> index;
    std::string indexEnv;
    bool resume = false;
    bool quiet = false;
    std::string merge;
};

using Take = std::function<std::optional<std::string>(std::string_view)>;

// Each taker stores what it reads into the options, or says what the option needs; the values
// are read as the Python module reads them (runner/run_values).
template <typename T, typename Read>
Take taking(T* to, Read read) {
    // The pointer is captured by value, so the taker may outlive this call but not the options it
    // points into. An empty return means the text was taken; a returned text is what the option
    // needs.
    return [to, read](std::string_view text) -> std::optional<std::string> {
        auto taken = read(text);
        // A refused text leaves the option as it was.
        if (!taken.value) {
            return taken.needs;
        }
        *to = *taken.value;
        return std::nullopt;
    };
}

Take takeKappa(Options& o) {
    return taking(&o.kappa, tools::kappaValue);
}

Take takeAccuracy(Options& o) {
    return taking(&o.accuracy, tools::accuracyValue);
}

Take takePerturb(Options& o) {
    return taking(&o.perturb, tools::perturbValue);
}

Take takeSeed(Options& o) {
    return taking(&o.seed, tools::seedValue);
}

// The count is kept as an optional because its presence alone chooses a random system over SYSTEM
// in runOne and runMany.
Take takeRandom(Options& o) {
    return taking(&o.random, tools::randomBodiesValue);
}

// A count of at least `least` into an optional.
Take takeCountInto(std::optional<long long>* to, long long least) {
    // The number is read into a local first, so the optional is set only by a good count. The
    // callers can then tell an absent --index from --index 0, which is a real row.
    return [to, least](std::string_view text) -> std::optional<std::string> {
        long long value = 0;
        if (auto needs = tools::takeCount(&value, least)(text)) {
            return needs;
        }
        *to = value;
        return std::nullopt;
    };
}

// The text is ignored: being called at all is what sets the flag. The rows that use it have an
// empty value name.
Take flag(bool* to) {
    return [to](std::string_view) -> std::optional<std::string> {
        *to = true;
        return std::nullopt;
    };
}

// The rows of one run: what it reads, how it ticks, what it writes.
std::vector<tools::OptionRow> runOptionRows(Options& o) {
    // These options serve many runs too, as the defaults of each row. The exceptions are --out,
    // which batchOptionError refuses, and --trace and --stats, which there take only "-".
    return {
        tools::settingsOption(&o.settings),
        tools::stepsOption(&o.steps, "the number of ticks (default 1000)"),
        {"--out", "FILE", "write the final system as the program saves one",
         tools::takeText(&o.out)},
        {"--trace", "FILE", "CSV lines of the bodies every K-th tick (many runs: -)",
         tools::takeText(&o.trace)},
        {"--stats", "FILE", "CSV energies, momentum, centre of mass (many runs: -)",
         tools::takeText(&o.stats)},
        tools::everyOption(&o.every, "the interval of the trace and the stats (default 1)"),
        tools::methodOption(&o.method),
        {"--kappa", "G", "Kappa, as typed into the tool bar", takeKappa(o)},
        {"--accuracy", "AC", "the accuracy (1 / time step), as typed there", takeAccuracy(o)},
        {"--perturb", "P", "scale each coordinate by 1 + P u, u from [-1, 1)", takePerturb(o)},
        {"--seed", "S", "the seed of --perturb and --random (default 0)", takeSeed(o)},
        {"--random", "N", "a bound system of N random bodies, not SYSTEM", takeRandom(o)},
    };
}

// The rows of many runs.
std::vector<tools::OptionRow> batchOptionRows(Options& o) {
    // A count of 0 is refused for --jobs but taken for --index, since rows are numbered from 0.
    // The rest are plain texts and flags, and how they combine is checked after parsing, by
    // runOne, batchOptionError, runMany and run.
    return {
        {"--sweep", "TABLE", "one run per row of a CSV table", tools::takeText(&o.sweep)},
        {"--out-dir", "DIR", "each run's NNNN.pla, stats, trace; summary.csv, run.txt",
         tools::takeText(&o.outDir)},
        {"--jobs", "N", "worker threads (default: the processors allowed)",
         takeCountInto(&o.jobs, 1)},
        {"--index", "I", "row I alone, its summary in NNNN.summary.csv",
         takeCountInto(&o.index, 0)},
        {"--index-from-env", "VAR", "--index from an environment variable",
         tools::takeText(&o.indexEnv)},
        {"--resume", "", "keep the rows whose outputs are complete and of the same cells",
         flag(&o.resume)},
        {"--quiet", "", "no progress bar", flag(&o.quiet)},
        {"--merge-summaries", "DIR", "join DIR's NNNN.summary.csv into DIR/summary.csv",
         tools::takeText(&o.merge)},
    };
}

// The runner's options; each row stores what it takes into `o`.
tools::CommandLine runnerCommandLine(Options& o) {
    // The takers in these rows point into `o`, which must therefore outlive the command line
    // returned here and must not move.
    std::vector<tools::OptionRow> rows = runOptionRows(o);
    for (tools::OptionRow& row : batchOptionRows(o)) {
        rows.push_back(std::move(row));
    }
    return {
        .program = "sidereon-run",
        .operand = "SYSTEM",
        .summary =
            "Advances a saved system (.pla) without the window and prints a summary line;\n"
            "with --sweep or --out-dir, runs many on worker threads.",
        .options = std::move(rows),
        .epilogue =
            "Exit status: 0 on success, 1 when a row of many failed (or, of --merge-summaries,\n"
            "was not ok), 2 on a usage error or a file that cannot be read or written, 3 when\n"
            "a tick held a body at the end of the range of numbers (the run stops there, as\n"
            "the window does; the outputs hold the run up to that tick; of many runs, that row\n"
            "is marked held and the others run on), 130 or 143 when SIGINT or SIGTERM stopped\n"
            "the run after a tick (the outputs then hold the run up to it; of many runs, the\n"
            "rows then running are marked interrupted, and --resume runs them again).\n",
        .version = "sidereon-run " SIDEREON_VERSION
                   "\nCopyright (C) 2026 The Sidereon developers\nLicence GPL-3.0-or-later: GNU "
                   "GPL version 3 or later "
                   "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.",
        .minOperands = 0,
        .maxOperands = static_cast<std::size_t>(-1),
        .operandSynopsis = "[SYSTEM]...",
    };
}

// For a failure that the usage text would not help with, such as a file that cannot be opened. The
// status is the same as that of usageError.
int fail(const std::string& message) {
    std::cerr << "sidereon-run: " << message << '\n';
    return tools::kUsageExit;
}

// For a wrong combination of options: the usage text follows the message.
int usageError(const tools::CommandLine& line, const std::string& message) {
    std::cerr << "sidereon-run: " << message << '\n' << tools::usageText(line) << '\n';
    return tools::kUsageExit;
}

// Two outputs into one file would mix or replace each other, an output over the settings
// would lose the user's settings, and a trace or stats file over SYSTEM would empty it after
// it was read; each would end as a success with a file lost. The names are compared by what
// they point to, so no spelling of one file gets past. The final system over SYSTEM itself is
// a save of the system, as the window makes one. A character device (/dev/null, a terminal)
// loses nothing when two outputs share it.
std::optional<std::string> clashingFiles(const Options& o) {
    struct Named {
        const char* option;
        const std::string* path;
        bool output;
    };
    // The order matters to the loops below: with the outputs first, a pair of an output and an
    // input always has the output as its first member. That leaves SYSTEM with --settings as the
    // one pair whose first member is no output, and sharing a file there is harmless because both
    // are only read.
    const Named names[] = {{"--out", &o.out, true},
                           {"--trace", &o.trace, true},
                           {"--stats", &o.stats, true},
                           {"SYSTEM", &o.system, false},
                           {"--settings", &o.settings, false}};
    std::vector<std::pair<const Named*, tools::FileIdentity>> given;
    for (const Named& n : names) {
        // An option not given has an empty path and takes no part, so two absent outputs do not
        // count as one file. With --random, SYSTEM is empty and drops out here.
        if (!n.path->empty()) {
            given.emplace_back(&n, tools::identifyFile(*n.path));
        }
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
        // Starting at i + 1 compares each pair once and no file with itself.
        for (std::size_t j = i + 1; j < given.size(); ++j) {
            const auto& [a, idA] = given[i];
            const auto& [b, idB] = given[j];
            if (!a->output || !tools::sameFile(idA, idB)) {
                continue;  // the outputs come first, so `a` is one where a clash matters
            }
            // The exception needs two outputs: --trace and --stats may both be /dev/null, but an
            // output that names the same device as SYSTEM or --settings is still refused.
            if (b->output && idA.characterDevice) {
                continue;
            }
            // The addresses of the option fields are compared, not their texts, so this asks which
            // options the pair came from. Only --out with SYSTEM passes; --trace with SYSTEM goes
            // on to the error.
            if (a->path == &o.out && b->path == &o.system) {
                continue;
            }
            return b->output ? std::string(a->option) + " and " + b->option + " name the same file"
                             : std::string(a->option) + " names the same file as " + b->option;
        }
    }
    return std::nullopt;
}

// The plan the options give; a sweep's row starts from it.
tools::RunPlan planFromOptions(const Options& o) {
    tools::RunPlan plan;
    plan.system = o.system;
    plan.settings = o.settings;
    plan.steps = o.steps;
    plan.every = o.every;
    plan.method = o.method;
    plan.kappa = o.kappa;
    plan.accuracy = o.accuracy;
    // Without --perturb the amount is 0, which makes each scale 1 + 0 u = 1. Kappa and the
    // accuracy stay optional instead, so the plan still shows whether they were given.
    plan.perturb = o.perturb.value_or(0.0);
    plan.seed = o.seed.value_or(0);
    plan.random = o.random;
    return plan;
}

// The lines go to standard error, which keeps standard output for the summary line. runSingle
// calls this before it reports its own error, so the run's messages come first.
void printDialogs(const tools::SingleRun& run) {
    for (const std::string& line : run.dialogs().lines()) {
        std::cerr << "sidereon-run: " << line << '\n';
    }
}

// The order is what protects the user's files: clashes are looked for before anything is opened,
// the system is prepared before the outputs are opened, and the targets are replaced only after
// the run has ended and its outputs are flushed.
int runSingle(const Options& options) {
    if (auto error = clashingFiles(options)) {
        return fail(*error);
    }
    const tools::RunPlan plan = planFromOptions(options);
    tools::SingleRun run;
    if (auto error = run.prepare(plan)) {
        printDialogs(run);
        return fail(*error);
    }

    // Opened before the first tick: a target that cannot take its output ends the run now.
    tools::RunOutput trace("trace file");
    tools::RunOutput stats("stats file");
    tools::RunOutput out("system file");
    for (auto [output, path] : {std::pair{&trace, &options.trace},
                                std::pair{&stats, &options.stats}, std::pair{&out, &options.out}}) {
        // An output without a path stays closed, and the later steps take a closed output as one
        // not asked for.
        if (!path->empty()) {
            if (auto error = output->open(*path)) {
                printDialogs(run);
                return fail(*error);
            }
        }
    }
    tools::RunSinks sinks;
    // The sinks only point at streams that `trace` and `stats` own, so those two must live until
    // advance returns.
    if (trace.isOpen()) {
        sinks.trace = &trace.stream();
    }
    if (stats.isOpen()) {
        sinks.stats = &stats.stream();
    }
    const tools::RunResult result = run.advance(plan, sinks);
    printDialogs(run);
    // The signal is read once, before the outputs are written, so the status below reflects what
    // had arrived by then. A signal that comes during the writing does not change it.
    const int stoppedBy = tools::stopSignal();

    // The model is encoded as advance left it, so after a held or interrupted run the file has the
    // state reached, not the one asked for with --steps.
    if (out.isOpen()) {
        const std::vector<std::uint8_t> bytes = encodeSystem(run.model());
        out.stream().write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::streamsize>(bytes.size()));
    }
    // No target is replaced unless every output is whole.
    for (tools::RunOutput* output : {&trace, &stats, &out}) {
        if (!output->isOpen()) {
            continue;
        }
        // One failed flush gives up all three outputs, including those already flushed, so that no
        // new trace is left beside an old system file.
        if (auto error = output->flush()) {
            trace.abandon();
            stats.abandon();
            out.abandon();
            return fail(*error);
        }
    }
    // The commits need a loop of their own. With flush and commit in one pass, the trace would
    // already be in place when a failed flush of the stats was found.
    for (tools::RunOutput* output : {&trace, &stats, &out}) {
        if (output->isOpen()) {
            if (auto error = output->commit()) {
                return fail(*error);
            }
        }
    }

    char rate[64];
    // A run too short to time has 0 seconds, and its rate is given as 0 in place of a division by
    // zero. As an example, 1000 ticks in 0.25 s print "seconds=0.250 steps_per_second=4000".
    std::snprintf(rate, sizeof rate, "seconds=%.3f steps_per_second=%.0f", result.seconds,
                  result.seconds > 0 ? static_cast<double>(result.done) / result.seconds : 0.0);
    // Printed only once the outputs are committed, so a script that sees this line can read the
    // files. The step count is that of the ticks done, which a hold or a signal can leave below
    // --steps. An absent energy drift prints as "nan", so the field is there in each line.
    std::cout << "steps=" << result.done << " bodies=" << result.bodies
              << " p=" << result.momentumPanel << " energy_drift="
              << (result.energyDrift ? tools::realShortest(*result.energyDrift)
                                     : std::string("nan"))
              << ' ' << rate << " method=" << methodName(run.model().method) << '\n';
    // Tested before the signal: a run that was both held and signalled exits with the held status.
    if (result.held) {
        std::cerr << "sidereon-run: tick " << result.done << ": " << tools::kHeldText
                  << " The outputs hold the run up to that tick.\n";
        return tools::kHeldExit;
    }
    if (stoppedBy != 0) {
        std::cerr << "sidereon-run: interrupted by " << (stoppedBy == SIGINT ? "SIGINT" : "SIGTERM")
                  << " after tick " << result.done << "; the outputs hold the run up to it\n";
        // The shell's convention for a death by signal: SIGINT is 2 and gives 130, SIGTERM is 15
        // and gives 143.
        return 128 + stoppedBy;
    }
    return 0;
}

// The table's bytes, read only from a regular file.
std::optional<std::string> readTable(const std::string& path, std::string* error) {
    InputFile in(path);
    if (!in.isOpen()) {
        *error = in.notRegular() ? path + ": not a regular file"
                                 : path + ": cannot open the table (" +
                                       std::string(std::strerror(in.openError())) + ")";
        return std::nullopt;
    }
    // The whole file is taken unchanged, since tableRows both parses these bytes and takes their
    // checksum. An empty file gives an empty text, which is not the same as the nullopt of a
    // failure.
    std::string text(std::istreambuf_iterator<char>(in.stream()), {});
    if (in.stream().bad()) {
        *error = path + ": cannot read the table";
        return std::nullopt;
    }
    return text;
}

// One system, read or made at random, without --sweep or --out-dir.
int runOne(const tools::CommandLine& line, Options& options,
           const std::vector<std::string>& operands) {
    // These options would have no effect on a single run, so they are refused, not ignored. An
    // index from the environment is reported under --index as well.
    for (const auto& [given, name] :
         {std::pair{options.jobs.has_value(), "--jobs"},
          std::pair{options.index.has_value() || !options.indexEnv.empty(), "--index"},
          std::pair{options.resume, "--resume"}}) {
        if (given) {
            return usageError(line, std::string(name) + " needs --sweep or --out-dir");
        }
    }
    // With --random no operand may be given; without it there must be exactly one. Several SYSTEM
    // files are welcome only with --out-dir, which leads to runMany instead.
    if (options.random ? !operands.empty() : operands.size() != 1) {
        return usageError(line, operands.size() > 1 ? "more than one SYSTEM given"
                                : options.random    ? "--random takes no SYSTEM"
                                                    : "no SYSTEM given");
    }
    if (!options.random) {
        // Stored in the options, not just passed on, because clashingFiles compares the outputs
        // with it.
        options.system = operands.front();
    }
    return runSingle(options);
}

// What many runs refuse of the options; --index-from-env read into --index.
std::optional<std::string> batchOptionError(Options& options) {
    // run comes here when either --sweep or --out-dir is given, so an empty folder means that
    // --sweep came alone.
    if (options.outDir.empty()) {
        return "--sweep needs --out-dir";
    }
    if (!options.out.empty()) {
        return "--out names one file; with --out-dir each row writes NNNN.pla";
    }
    for (const auto& [value, name] :
         {std::pair{&options.stats, "--stats"}, std::pair{&options.trace, "--trace"}}) {
        // Here "-" only switches the output on; the file names come from the row numbers, so a
        // name of the user's would have no row to belong to.
        if (!value->empty() && *value != "-") {
            return std::string("with --out-dir, ") + name +
                   " takes - (each row's file beside its NNNN.pla)";
        }
    }
    if (!options.indexEnv.empty()) {
        std::string error;
        // The value found takes the place of --index, so the rest of runMany has a single field to
        // look at. A variable that gives no index is an error: going on without one would run all
        // the rows.
        options.index = ensemble::indexFromEnvironment(options.indexEnv, &error);
        if (!options.index) {
            return "--index-from-env: " + error;
        }
    }
    return std::nullopt;
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    // An empty path means "not given" and must stay empty. Other paths are taken from the current
    // folder, and the file need not exist.
    return path.empty() ? path : fs::absolute(path, ec).string();
}

// The table's rows, its paths taken from its own folder; the record learns the table.
std::optional<std::string> tableRows(const Options& options, const tools::RunPlan& defaults,
                                     std::vector<tools::BatchRow>& rows,
                                     ensemble::RunRecord& record) {
    std::string error;
    const auto text = readTable(options.sweep, &error);
    if (!text) {
        return error;
    }
    // The absolute path is stored first because the next step takes the table's folder from it.
    // For sweeps/a.csv started in /work, the systems in the table are looked up from /work/sweeps,
    // not from /work.
    record.table = absolute(options.sweep);
    // Taken from the same bytes that are parsed below, so the recorded checksum fits the rows even
    // if the file is changed during the sweep.
    record.tableChecksum = ensemble::sha256Hex(*text);
    const ensemble::SweepTable table =
        ensemble::parseSweepTable(*text, fs::path(record.table).parent_path());
    if (!table.error.empty()) {
        return options.sweep + ": " + table.error;
    }
    // The rows start from the command line's plan, so an option given there holds for the rows of
    // the table as their default.
    rows = tools::batchRowsFromTable(table, defaults);
    return std::nullopt;
}

// Many runs: a table's rows, one random system or several SYSTEM files, under --out-dir.
int runMany(const tools::CommandLine& line, Options& options,
            const std::vector<std::string>& operands, int argc, char** argv) {
    // This must come before the index is used below, since it also fills in --index from the
    // environment.
    if (auto error = batchOptionError(options)) {
        return usageError(line, *error);
    }
    tools::RunPlan defaults = planFromOptions(options);
    // Made absolute before any row copies the plan, so each row has a path that does not depend on
    // the current folder.
    defaults.settings = absolute(defaults.settings);
    tools::BatchOptions batch;
    std::vector<tools::BatchRow> rows;
    if (!options.sweep.empty()) {
        if (!operands.empty() || options.random) {
            return usageError(line,
                              "--sweep takes its systems from the table, not SYSTEM or "
                              "--random");
        }
        if (auto error = tableRows(options, defaults, rows, batch.record)) {
            return fail(*error);
        }
        batch.table = options.sweep;
    } else if (options.random) {
        if (!operands.empty()) {
            return usageError(line, "--random takes no SYSTEM");
        }
        // A random system is a batch of one, row 0. The plan already holds the count and the seed,
        // so the row needs no path.
        rows.push_back({0, "random " + std::to_string(*options.random), defaults, ""});
    } else if (operands.empty()) {
        return usageError(line, "no SYSTEM given");
    }
    // Does nothing for a sweep, nor for --random, whose operands were refused above. The rows are
    // numbered by their place on the command line, so the same files in another order get other
    // numbers.
    for (std::size_t i = 0; options.sweep.empty() && i < operands.size(); ++i) {
        // The summary shows the name as typed, while the plan gets the absolute path.
        tools::BatchRow row{static_cast<long long>(i), operands[i], defaults, ""};
        row.plan.system = absolute(operands[i]);
        rows.push_back(std::move(row));
    }
    // Rows count from 0: with 5 rows, 4 is the last index and 5 is refused. This waits until the
    // rows are built, because a table's length is not known before.
    if (options.index && *options.index >= static_cast<long long>(rows.size())) {
        return usageError(line, "--index " + std::to_string(*options.index) +
                                    " is not a row: there are " + std::to_string(rows.size()));
    }
    batch.outDir = options.outDir;
    // By now the text is either empty or "-", as batchOptionError has checked, so not empty means
    // wanted.
    batch.stats = !options.stats.empty();
    batch.trace = !options.trace.empty();
    batch.jobs = tools::sweepJobs(options.jobs);
    batch.resume = options.resume;
    batch.onlyIndex = options.index;
    // The bar is for a person watching: with standard error sent to a file or a pipe it stays off
    // even without --quiet.
    batch.progress = !options.quiet && ::isatty(STDERR_FILENO) == 1;
    batch.record.version = SIDEREON_VERSION;
    // The whole command line is kept, the program's name included.
    batch.record.arguments.assign(argv, argv + argc);
    std::error_code ec;
    // With the error code, a current folder that cannot be found out gives an empty record entry,
    // not an exception that would stop the sweep.
    batch.record.workingFolder = fs::current_path(ec).string();
    batch.record.outDir = absolute(options.outDir);
    return tools::runBatch(rows, batch);
}

int run(int argc, char** argv) {
    // Declared before the command line, whose takers write into it, and alive until the run ends.
    Options options;
    const tools::CommandLine line = runnerCommandLine(options);
    const tools::Parsed parsed = tools::parseArguments(line, argc, argv);
    // A status here means that there is nothing to run, and it is returned before any handler is
    // installed or file opened.
    if (auto status = tools::finishWithoutRun(line, parsed, std::cout, std::cerr)) {
        return *status;
    }
    // Installed before the work starts, so that SIGINT and SIGTERM are noted for stopSignal and a
    // run can end after a tick with its outputs written.
    tools::installStopHandlers("sidereon-run");
    const std::vector<std::string>& operands = parsed.operands;
    // Merging only joins summaries already written, so a SYSTEM, a table, an output folder or
    // --random beside it is refused, not silently dropped.
    if (!options.merge.empty()) {
        if (!operands.empty() || !options.sweep.empty() || !options.outDir.empty() ||
            options.random) {
            return usageError(line, "--merge-summaries takes no run");
        }
        return tools::mergeSummaries(options.merge);
    }
    // The choice rests on these two options, not on the number of systems: one SYSTEM with
    // --out-dir is a batch of one row, while two without it reach runOne and are refused.
    if (options.sweep.empty() && options.outDir.empty()) {
        return runOne(line, options, operands);
    }
    return runMany(line, options, operands, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    // Turns an exception, such as one for memory running out, into a message and status 1.
    // Catching it here also makes sure that the stack is unwound and the destructors of the open
    // outputs run, which an uncaught exception does not promise.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "sidereon-run: " << e.what() << '\n';
        return 1;
    }
}
