// SPDX-License-Identifier: GPL-3.0-or-later
// sidereon-run's many runs, as a user starts them: sweeps, several systems, --jobs, --index
// with --merge-summaries, --resume, signals, bad rows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/options.h"
#include "ensemble/sha256.h"
#include "ensemble/summary.h"
#include "files/records.h"
#include "runner/batch_run.h"
#include "tools/held_system.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;
using ensemble::RowStatus;
using ensemble::SummaryRow;

// Runs the command-line runner as a separate process against small tables and systems, and checks
// its exit codes, output bytes, summaries, run record and locking. The fixture gives a test a
// folder of its own holding copies of the example systems; run() starts the runner there through
// shell(), and what it wrote comes back through slurp(), summary() and outputs(). Many tests prove
// a sweep right by comparing its files byte for byte with those of a second run of the same work.
// The signal tests start the runner with spawnRunner() instead, since they need its process id.
// The last test calls the batch code directly, without a process.
struct Result {
    int exitCode;
    std::string out;
    std::string err;
};

// Reads the raw bytes, without newline translation, up to the end of the stream. A file that
// cannot be opened gives an empty string and no failure, so a test that cares whether a file is
// there asks fs::exists as well.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The helpers are const and keep no state beyond the folder, so within a test the order of runs
// matters only through the files they leave in it.
class SweepRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name together keep test processes running side by side out
        // of each other's folders.
        dir = fs::temp_directory_path() /
              ("sidereon-sweep-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, and a crashed test never reaches TearDown, so what an
        // earlier run left under the same name goes before the folder is filled.
        fs::remove_all(dir);
        fs::create_directories(dir / "systems");
        // The systems are copied, not used in place: tables can then name them by relative paths,
        // and a test may move the whole folder, as EachRowRunsAgainFromItsFolderAlone does,
        // without touching the examples.
        for (const char* name : {"lagrange", "figure-eight", "close-binary", "planet-with-moons",
                                 "two-around-heavy"}) {
            fs::copy_file(fs::path(SIDEREON_EXAMPLES_DIR) / (std::string(name) + ".pla"),
                          dir / "systems" / (std::string(name) + ".pla"));
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // The runner in the test's folder; `taskId` is put in the environment as TASK_ID.
    Result run(const std::string& args, const std::string& taskId = "") const {
        // The assignment in front of the command sets TASK_ID for that command alone; an empty
        // taskId adds no assignment at all. The timeout command ends a runner that hangs after 60
        // seconds, and its exit code 124 then fails the check on exitCode.
        return shell((taskId.empty() ? "" : "TASK_ID=" + taskId + " ") + "timeout 60 " +
                     std::string(SIDEREON_RUN_PATH) + " " + args);
    }

    // Standard output comes through the pipe while standard error goes to a file, so the two stay
    // apart and one pipe is enough to read. The file is written anew by each call, and it is read
    // only after pclose has waited for the command to end.
    Result shell(const std::string& line) const {
        const std::string errFile = path("stderr.txt");
        // The redirection binds to the last command of the line. Its path is absolute because a
        // line may itself change the folder first, as "cd study && ..." does.
        const std::string command = "cd " + dir.string() + " && " + line + " 2>" + errFile;
        Result r{};
        FILE* pipe = ::popen(command.c_str(), "r");
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) {
            // Appending by count rather than as a C string keeps output that holds zero bytes
            // whole.
            r.out.append(buf.data(), n);
        }
        const int status = ::pclose(pipe);
        // An exit status lies between 0 and 255, so -1 marks a shell that did not end by exiting
        // and cannot be mistaken for a code of the runner.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = slurp(errFile);
        return r;
    }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    // A summary that does not parse is recorded as a failure, but the test goes on with an empty
    // list. Callers therefore assert the number of rows before they index into it.
    std::vector<SummaryRow> summary(const std::string& folder,
                                    const std::string& name = "summary.csv") const {
        std::string error;
        auto rows = ensemble::parseSummary(slurp(dir / folder / name), &error);
        EXPECT_TRUE(rows) << folder << '/' << name << ": " << error;
        return rows.value_or(std::vector<SummaryRow>{});
    }

    // The summary with the seconds left out, which no two runs share.
    std::string summaryWithoutSeconds(const std::string& folder) const {
        // The rows are parsed, changed and written out again by the same summaryText the tests use
        // elsewhere, so two folders are compared on all that it writes except the seconds.
        std::vector<SummaryRow> rows = summary(folder);
        for (SummaryRow& r : rows) {
            r.seconds = 0;
        }
        return ensemble::summaryText(rows);
    }

    // Every file of the folder but the summaries and run.txt, by name.
    std::map<std::string, std::string> outputs(const std::string& folder) const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir / folder)) {
            const std::string name = entry.path().filename().string();
            // The lock file is skipped too. Nothing else is filtered, so a stray file, such as a
            // temporary left behind, makes a comparison of two folders fail. run.txt has to stay
            // out because it records the command and the output folder, which differ between the
            // folders compared.
            if (name != "summary.csv" && name != "run.txt" && name != ".sidereon-run.lock" &&
                !name.ends_with(".summary.csv")) {
                files[name] = slurp(entry.path());
            }
        }
        return files;
    }

    fs::path dir;
};

// The rows pair by position with kSingleArgs below, so a row added, removed or moved here needs
// the same change there. An empty cell means the option is not given: ",ias15,150,,,,7,12," has no
// system, method ias15, 150 steps, seed 7 and 12 random bodies, which is "--method ias15 --steps
// 150 --seed 7 --random 12".
const char* const kTable =
    "system,method,steps,kappa,accuracy,perturb,seed,random,settings\n"
    "systems/lagrange.pla,,200,,,,,,\n"
    "systems/figure-eight.pla,leapfrog,300,,,0.001,5,,\n"
    ",ias15,150,,,,7,12,\n"
    "systems/close-binary.pla,pefrl,250,2e7,500,,,,\n"
    "systems/planet-with-moons.pla,,400,,,0.01,9,,\n"
    ",,300,,,0.002,11,30,\n"
    "systems/two-around-heavy.pla,leapfrog,100,,200,,,,\n"
    "systems/lagrange.pla,ias15,120,5e6,,0.0001,1,,\n";

// Each row, run alone with the same options, in the row's own words.
const char* const kSingleArgs[] = {
    "--steps 200 systems/lagrange.pla",
    "--method leapfrog --steps 300 --perturb 0.001 --seed 5 systems/figure-eight.pla",
    "--method ias15 --steps 150 --seed 7 --random 12",
    "--method pefrl --steps 250 --kappa 2e7 --accuracy 500 systems/close-binary.pla",
    "--steps 400 --perturb 0.01 --seed 9 systems/planet-with-moons.pla",
    "--steps 300 --perturb 0.002 --seed 11 --random 30",
    "--method leapfrog --steps 100 --accuracy 200 systems/two-around-heavy.pla",
    "--method ias15 --steps 120 --kappa 5e6 --perturb 0.0001 --seed 1 systems/lagrange.pla",
};

// to_chars without a format writes the shortest text that reads back as the same double, for
// example 3e+06 for 3e6. std::to_string would keep six decimals only and could hand the runner
// another value, which would break the byte comparison.
std::string shortest(double v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

// Goes through the runner's own naming function, so the tests follow it if the names change; row 0
// gives "0000" and its output is 0000.pla.
std::string stem(int i) {
    return ensemble::rowStem(i);
}

TEST_F(SweepRunTest, EachRowEqualsTheSingleRunWithItsOptions) {
    write("table.csv", kTable);
    // The options on the command line hold for all rows. That is why each single run below repeats
    // --every 7, while the rest of its options come from the row's cells.
    const Result sweep = run("--sweep table.csv --out-dir out --stats - --trace - --every 7");
    ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
    EXPECT_EQ(sweep.out, "");
    const std::vector<SummaryRow> rows = summary("out");
    // An assertion, since the loop below indexes rows by the position in kSingleArgs.
    ASSERT_EQ(rows.size(), std::size(kSingleArgs));
    for (std::size_t i = 0; i < std::size(kSingleArgs); ++i) {
        const std::string s = stem(static_cast<int>(i));
        // The three single.* files are reused, so they have to be compared before the next turn of
        // the loop overwrites them.
        const Result single = run(std::string(kSingleArgs[i]) + " --every 7 --out single.pla" +
                                  " --stats single.stats.csv --trace single.trace.csv");
        ASSERT_EQ(single.exitCode, 0) << kSingleArgs[i] << ": " << single.err;
        EXPECT_EQ(slurp(dir / "out" / (s + ".pla")), slurp(dir / "single.pla")) << kSingleArgs[i];
        EXPECT_EQ(slurp(dir / "out" / (s + ".stats.csv")), slurp(dir / "single.stats.csv"))
            << kSingleArgs[i];
        EXPECT_EQ(slurp(dir / "out" / (s + ".trace.csv")), slurp(dir / "single.trace.csv"))
            << kSingleArgs[i];
        const SummaryRow& row = rows[i];
        EXPECT_EQ(row.index, static_cast<long long>(i));
        EXPECT_EQ(row.status, RowStatus::Ok) << row.message;
        // The single run's report on standard output is the second source for the summary's cells.
        // The space or newline after the value pins its end: without it, bodies=3 would also be
        // found in bodies=30.
        EXPECT_NE(single.out.find(" bodies=" + std::to_string(row.bodies) + " "), std::string::npos)
            << single.out;
        EXPECT_NE(single.out.find("steps=" + std::to_string(row.steps) + " "), std::string::npos)
            << single.out;
        EXPECT_NE(single.out.find(" method=" + row.method + "\n"), std::string::npos) << single.out;
        // Takes the drift out of the summary line as text, so both sides are compared as printed
        // and not as rounded numbers. A line ending in "...,X,Y,ok," is first cut before ",ok" to
        // "...,X,Y", then loses its last cell and leaves "...,X"; the text after the last comma,
        // X, is the drift.
        const std::string drift =
            ensemble::summaryLine(row).substr(0, ensemble::summaryLine(row).rfind(",ok"));
        const std::string driftCell = drift.substr(0, drift.rfind(','));
        EXPECT_NE(
            single.out.find(" energy_drift=" + driftCell.substr(driftCell.rfind(',') + 1) + " "),
            std::string::npos)
            << single.out << " vs " << ensemble::summaryLine(row);
    }
    // A perturbation moves the start: the perturbed row differs from the plain run.
    ASSERT_EQ(
        run("--steps 300 --method leapfrog --out plain.pla systems/figure-eight.pla").exitCode, 0);
    EXPECT_NE(slurp(dir / "plain.pla"), slurp(dir / "out" / "0001.pla"));
    EXPECT_EQ(rows[2].system, "random 12");
    EXPECT_EQ(rows[0].system, "systems/lagrange.pla");
}

TEST_F(SweepRunTest, OneWorkerAndEightGiveTheSameOutputsAndSummary) {
    std::string table = "system,steps,perturb,seed,random,method\n";
    for (int i = 0; i < 16; ++i) {
        // Every third row is a random system, the others the same file with growing step counts,
        // so the rows differ in length and need not end in the order they start. Row 3 becomes
        // ",300,,3,20,leapfrog" and row 4 "systems/planet-with-moons.pla,360,0.01,4,,". The
        // largest random row is 15 with 5 + 15 * 5 = 80 bodies, within the limit of 100 that the
        // runner sets.
        table += i % 3 == 0 ? ",300,," + std::to_string(i) + "," + std::to_string(5 + i * 5) +
                                  (i % 2 ? ",leapfrog\n" : ",\n")
                            : "systems/planet-with-moons.pla," + std::to_string(200 + 40 * i) +
                                  ",0.01," + std::to_string(i) + ",,\n";
    }
    write("table.csv", table);
    const Result one = run("--sweep table.csv --out-dir one --jobs 1 --stats - --every 25");
    const Result eight = run("--sweep table.csv --out-dir eight --jobs 8 --stats - --every 25");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(eight.exitCode, 0) << eight.err;
    // 16 rows with a .pla and a .stats.csv each make 32 files. The count also keeps the next
    // comparison from passing on two empty folders.
    EXPECT_EQ(outputs("one").size(), 32u);
    EXPECT_EQ(outputs("one"), outputs("eight"));
    EXPECT_EQ(summaryWithoutSeconds("one"), summaryWithoutSeconds("eight"));
    EXPECT_EQ(summary("eight").size(), 16u);
}

TEST_F(SweepRunTest, RowsRunOneByOneAndMergedEqualTheLocalRun) {
    write("table.csv", kTable);
    ASSERT_EQ(run("--sweep table.csv --out-dir local --trace -").exitCode, 0);
    for (std::size_t i = 0; i < std::size(kSingleArgs); ++i) {
        // Half by number, half from the environment, as a job array hands them out.
        const std::string index = std::to_string(i);
        // Odd rows take their number from --index, even ones from TASK_ID. All of them go into the
        // same folder, one process after the other, as the tasks of one array would share it.
        const Result task =
            i % 2 ? run("--sweep table.csv --out-dir tasks --trace - --index " + index)
                  : run("--sweep table.csv --out-dir tasks --trace - --index-from-env TASK_ID",
                        index);
        ASSERT_EQ(task.exitCode, 0) << task.err;
        // Each task leaves a summary file for its own row; the merge below builds summary.csv from
        // these.
        EXPECT_TRUE(fs::exists(dir / "tasks" / ensemble::rowSummaryName(i)));
    }
    EXPECT_FALSE(fs::exists(dir / "tasks" / "summary.csv")) << "a task writes its row alone";
    const Result merge = run("--merge-summaries tasks");
    ASSERT_EQ(merge.exitCode, 0) << merge.err;
    EXPECT_EQ(summaryWithoutSeconds("tasks"), summaryWithoutSeconds("local"));
    // The row summaries are left out by outputs(), so the folder filled by tasks can equal the
    // local one although only the former has them.
    EXPECT_EQ(outputs("tasks"), outputs("local"));
}

TEST_F(SweepRunTest, AFailingRowIsReportedAndTheOthersAreWhole) {
    // Five bytes, too few for a whole record, make the settings reader fail in row 4 only.
    write("bad.cng", "short");
    write("table.csv",
          "system,method,steps,settings\n"
          "systems/lagrange.pla,,100,\n"
          "systems/missing.pla,,100,\n"
          "systems/lagrange.pla,rk4,100,\n"
          "systems/lagrange.pla,,1.5,\n"
          "systems/lagrange.pla,,100,bad.cng\n"
          "systems/figure-eight.pla,,100,\n");
    const Result r = run("--sweep table.csv --out-dir out --stats -");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::vector<SummaryRow> rows = summary("out");
    ASSERT_EQ(rows.size(), 6u);
    const struct {
        RowStatus status;
        std::string message;
    } expected[] = {
        {RowStatus::Ok, ""},
        {RowStatus::Error, "systems/missing.pla: cannot open the system file"},
        {RowStatus::Error, "line 4: method must be one of euler, leapfrog, pefrl, ias15"},
        {RowStatus::Error, "line 5: steps needs a whole number of 0 or more, not '1.5'"},
        {RowStatus::Error, "bad.cng: the settings file ends inside a record"},
        {RowStatus::Ok, ""},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].status, expected[i].status) << i << ": " << rows[i].message;
        // An empty text is found in any message, so for the good rows this line asks nothing and
        // the status above does the work.
        EXPECT_NE(rows[i].message.find(expected[i].message), std::string::npos)
            << i << ": " << rows[i].message;
        // A failed row must leave no output at all, not even a partial one, since a file in place
        // is what marks a row as done.
        EXPECT_EQ(fs::exists(dir / "out" / (stem(i) + ".pla")), expected[i].status == RowStatus::Ok)
            << i;
        if (expected[i].status == RowStatus::Error) {
            EXPECT_NE(r.err.find("row " + std::to_string(i) + ": "), std::string::npos) << r.err;
        }
    }
    // The rows on both sides of the failures are compared with runs of their own, which shows that
    // a failing neighbour changed nothing in them.
    ASSERT_EQ(run("--steps 100 --out a.pla systems/lagrange.pla").exitCode, 0);
    EXPECT_EQ(slurp(dir / "out" / "0000.pla"), slurp(dir / "a.pla"));
    ASSERT_EQ(run("--steps 100 --out b.pla --stats b.csv systems/figure-eight.pla").exitCode, 0);
    EXPECT_EQ(slurp(dir / "out" / "0005.pla"), slurp(dir / "b.pla"));
    EXPECT_EQ(slurp(dir / "out" / "0005.stats.csv"), slurp(dir / "b.csv"));
}

TEST_F(SweepRunTest, SeveralSystemsWithAnOutputFolderAreRowsInTheirOrder) {
    const Result r =
        run("--steps 150 --method pefrl --out-dir out systems/lagrange.pla "
            "systems/close-binary.pla systems/figure-eight.pla");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Deliberately not in alphabetical order, so rows sorted by name would fail the comparison
    // below.
    const char* names[] = {"lagrange", "close-binary", "figure-eight"};
    const std::vector<SummaryRow> rows = summary("out");
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].system, "systems/" + std::string(names[i]) + ".pla");
        ASSERT_EQ(
            run("--steps 150 --method pefrl --out s.pla systems/" + std::string(names[i]) + ".pla")
                .exitCode,
            0);
        EXPECT_EQ(slurp(dir / "out" / (stem(i) + ".pla")), slurp(dir / "s.pla")) << names[i];
    }
    const std::string record = slurp(dir / "out" / "run.txt");
    EXPECT_NE(record.find("version: "), std::string::npos);
    // There is no sweep table here, so the record must have no table line. The search covers the
    // whole text, including the paths in it, and the test's folder carries the test's name: the
    // word must not appear in lower case in that name.
    EXPECT_EQ(record.find("table"), std::string::npos) << record;
}

TEST_F(SweepRunTest, RunRecordNamesVersionCommandAndTheTablesChecksum) {
    write("table.csv", "system,steps\nsystems/lagrange.pla,10\n");
    // The folder's name has a space so that quoting is put to the test: both the command and
    // out_dir must come back in the record in a form a shell reads as one word.
    ASSERT_EQ(run("--sweep table.csv --out-dir 'out dir' --quiet").exitCode, 0);
    const std::string record = slurp(dir / "out dir" / "run.txt");
    // The first 13 characters, the length of "sidereon-run ", are cut from the version line, and
    // with the newline at position p the next p - 13 are kept.
    const std::string version = run("--version").out;
    // Paths absolute and the working folder named, so that the record reads alike anywhere.
    EXPECT_EQ(record, "version: " + version.substr(13, version.find('\n') - 13) +
                          "\ncommand: " + std::string(SIDEREON_RUN_PATH) +
                          " --sweep table.csv --out-dir 'out dir' --quiet\nworking_folder: " +
                          dir.string() + "\ntable: " + (dir / "table.csv").string() +
                          "\ntable_sha256: " + ensemble::sha256Hex(slurp(dir / "table.csv")) +
                          "\nout_dir: '" + (dir / "out dir").string() + "'\nrows: 1\n" +
                          std::string(ensemble::kCellsHeader) + "\n0,systems/lagrange.pla," +
                          (dir / "systems/lagrange.pla").string() + ",,,euler,10,1,,,0,0\n");
}

TEST_F(SweepRunTest, ResumeRunsOnlyTheRowsThatAreNotComplete) {
    write("table.csv", kTable);
    ASSERT_EQ(run("--sweep table.csv --out-dir out --stats -").exitCode, 0);
    // Kept from before the damage, as the state the resumed run has to restore.
    const auto whole = outputs("out");
    const std::string wholeSummary = summaryWithoutSeconds("out");
    // A kept row is not run again: a mark in its output stays. A row without an output, one
    // without its stats and one whose summary says it failed are run.
    std::ofstream(dir / "out" / "0000.pla", std::ios::app) << "mark";
    fs::remove(dir / "out" / "0003.pla");
    fs::remove(dir / "out" / "0005.stats.csv");
    std::vector<SummaryRow> rows = summary("out");
    // Row 6 still has all its output files; only its status says that it is not done. The text
    // added to its .pla below must vanish, which proves that the row was run anew and its file
    // replaced, not merely accepted.
    rows[6].status = RowStatus::Interrupted;
    std::ofstream(dir / "out" / "summary.csv", std::ios::binary) << ensemble::summaryText(rows);
    std::ofstream(dir / "out" / "0006.pla", std::ios::app) << "partial";
    const Result resumed = run("--sweep table.csv --out-dir out --stats - --resume");
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    auto after = outputs("out");
    // The mark is still there, so row 0 was not run again. It is then taken out of the map, which
    // lets one comparison cover the rest of the folder.
    EXPECT_EQ(after["0000.pla"], whole.at("0000.pla") + "mark");
    after["0000.pla"] = whole.at("0000.pla");
    EXPECT_EQ(after, whole);
    EXPECT_EQ(summaryWithoutSeconds("out"), wholeSummary);
}

// Starts the runner without a shell or the timeout command in between, so the returned id is the
// runner's own: a signal sent to it reaches the runner and waitpid reports the runner's status.
// The caller has to wait for the child.
pid_t spawnRunner(const fs::path& folder, const std::vector<std::string>& args) {
    std::vector<std::string> all{SIDEREON_RUN_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, so that vector must be complete before the
    // first is taken and must not change until execv.
    for (auto& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const std::string err = (folder / "spawned.err").string();
    const pid_t pid = ::fork();
    // The child makes only system calls here and leaves by _exit, which does not flush buffers or
    // run exit handlers copied from the test process. The strings it needs were built before the
    // fork. Codes 126 and 127 tell a failed set-up from a runner that could not be started.
    if (pid == 0) {
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (e < 0 || ::dup2(e, 2) < 0 || ::chdir(folder.c_str()) != 0) {
            ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Rows long enough that a signal finds some done, some running and some not started.
std::string longTable() {
    std::ostringstream table;
    table << "system,steps,random,seed\n";
    for (int i = 0; i < 10; ++i) {
        // Steps rise from 4000 in row 0 to 8500 in row 9, with 100 bodies in each, so the order by
        // length is known: row 9 is the longest and row 0 the shortest. The seed is the row
        // number, which makes the systems differ.
        table << ',' << 4000 + 500 * i << ",100," << i << '\n';
    }
    return table.str();
}

TEST_F(SweepRunTest, ASignalMarksRunningRowsInterruptedAndResumeCompletesTheRun) {
    write("table.csv", longTable());
    // The uninterrupted run of the same table is the reference for both signals.
    ASSERT_EQ(run("--sweep table.csv --out-dir whole --stats - --jobs 3").exitCode, 0);
    // The expected status is 128 plus the signal's number, as a shell reports it: 128 + 15 = 143
    // for SIGTERM and 128 + 2 = 130 for SIGINT.
    for (const auto& [signal, status] : {std::pair{SIGTERM, 143}, std::pair{SIGINT, 130}}) {
        const std::string folder = "cut" + std::to_string(signal);
        const pid_t pid = spawnRunner(
            dir, {"--sweep", "table.csv", "--out-dir", folder, "--stats", "-", "--jobs", "3"});
        // The longest rows start first: once the first of them is in place, others are
        // running and the shortest, row 0, is not started.
        auto anyInPlace = [&] {
            // The runner may not have made the folder yet. With an error code the iterator is then
            // simply at its end, where the other form would throw.
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(dir / folder, ec)) {
                if (entry.path().extension() == ".pla") {
                    return true;
                }
            }
            return false;
        };
        // If no output shows within 30 seconds the signal is sent all the same, and the checks
        // below decide.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!anyInPlace() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::kill(pid, signal);
        // A run that does not stop ends as a failure instead of hanging the suite.
        int wait = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::waitpid(pid, &wait, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limit) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &wait, 0);
                // FAIL leaves the test at once, so the child is killed and waited for first and
                // does not outlive the folder.
                FAIL() << "the run did not stop after the signal";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The runner has to catch the signal, write its summary and exit by itself. Death by the
        // signal's default action would not count as an exit and stops the test here.
        ASSERT_TRUE(WIFEXITED(wait));
        EXPECT_EQ(WEXITSTATUS(wait), status) << slurp(dir / "spawned.err");
        const std::vector<SummaryRow> cut = summary(folder);
        ASSERT_EQ(cut.size(), 10u);
        int interrupted = 0;
        for (const SummaryRow& row : cut) {
            // The rule checked for each row: the .pla is in place exactly when the status is ok.
            // An interrupted row with an output, or a finished one without, would mislead a later
            // --resume.
            const bool complete = fs::exists(dir / folder / (stem(row.index) + ".pla"));
            if (row.status == RowStatus::Interrupted) {
                ++interrupted;
                EXPECT_FALSE(complete) << row.index;
                EXPECT_NE(row.message.find(signal == SIGTERM ? "SIGTERM" : "SIGINT"),
                          std::string::npos);
            } else {
                EXPECT_EQ(row.status, RowStatus::Ok) << row.message;
                EXPECT_TRUE(complete) << row.index;
            }
        }
        EXPECT_GT(interrupted, 0);
        EXPECT_EQ(cut.front().status, RowStatus::Interrupted);
        for (const SummaryRow& row : cut) {
            // With three workers and the longest rows first, rows 9, 8 and 7 start together and
            // the first worker to be free takes row 6. Only these can have ended by the time the
            // signal comes, soon after the first output.
            EXPECT_TRUE(row.status != RowStatus::Ok || row.index >= 6)
                << "row " << row.index << " ended before the longest rows";
        }
        for (const auto& entry : fs::directory_iterator(dir / folder)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".sdr"))
                << "a temporary left: " << entry.path();
        }
        const Result resumed =
            run("--sweep table.csv --out-dir " + folder + " --stats - --jobs 3 --resume");
        ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
        // The resumed folder must be the same as the uninterrupted one, so a cut leaves no trace
        // in the results.
        EXPECT_EQ(outputs(folder), outputs("whole"));
        EXPECT_EQ(summaryWithoutSeconds(folder), summaryWithoutSeconds("whole"));
    }
}

TEST_F(SweepRunTest, RandomSystemsAreTheSameForASeedAndSavedByOut) {
    ASSERT_EQ(run("--random 40 --seed 3 --steps 0 --out a.pla").exitCode, 0);
    ASSERT_EQ(run("--random 40 --seed 3 --steps 0 --out b.pla").exitCode, 0);
    ASSERT_EQ(run("--random 40 --seed 4 --steps 0 --out c.pla").exitCode, 0);
    // With no steps the file holds the starting system, 88 bytes for each body and nothing
    // besides: 40 * 88 = 3520.
    EXPECT_EQ(slurp(dir / "a.pla").size(), 40u * 88u);
    EXPECT_EQ(slurp(dir / "a.pla"), slurp(dir / "b.pla"));
    EXPECT_NE(slurp(dir / "a.pla"), slurp(dir / "c.pla"));
    // The saved system runs on as the random one does.
    ASSERT_EQ(run("--random 40 --seed 3 --steps 50 --out d.pla").exitCode, 0);
    // a.pla was saved before any step, so running it for 50 steps has to give what the random
    // system gives when run 50 steps directly. This fails if saving loses any part of the state.
    ASSERT_EQ(run("--steps 50 --out e.pla a.pla").exitCode, 0);
    EXPECT_EQ(slurp(dir / "d.pla"), slurp(dir / "e.pla"));
    // With an output folder it is row 0.
    ASSERT_EQ(run("--random 40 --seed 3 --steps 50 --out-dir r").exitCode, 0);
    EXPECT_EQ(slurp(dir / "r" / "0000.pla"), slurp(dir / "d.pla"));
    EXPECT_EQ(summary("r").at(0).system, "random 40");
}

TEST_F(SweepRunTest, KappaAndAccuracyAreTheToolBarsValues) {
    // The standard settings hold Kappa 10000000 and accuracy 300: typing them changes nothing.
    ASSERT_EQ(run("--steps 100 --out a.pla systems/lagrange.pla").exitCode, 0);
    ASSERT_EQ(
        run("--steps 100 --kappa 1e7 --accuracy 300 --out b.pla systems/lagrange.pla").exitCode, 0);
    // The two changed values guard the equality above: if the options were read and then ignored,
    // b.pla would equal a.pla just the same.
    ASSERT_EQ(run("--steps 100 --kappa 2e7 --out c.pla systems/lagrange.pla").exitCode, 0);
    ASSERT_EQ(run("--steps 100 --accuracy 301 --out d.pla systems/lagrange.pla").exitCode, 0);
    EXPECT_EQ(slurp(dir / "a.pla"), slurp(dir / "b.pla"));
    EXPECT_NE(slurp(dir / "a.pla"), slurp(dir / "c.pla"));
    EXPECT_NE(slurp(dir / "a.pla"), slurp(dir / "d.pla"));
}

TEST_F(SweepRunTest, UsageErrorsExitWithTwoAndSayWhy) {
    write("table.csv", "system\nsystems/lagrange.pla\n");
    write("nosystem.csv", "steps\n5\n");
    // Each case is refused as a whole, with exit code 2, where a sweep with a failed row ends with
    // 1. The message holds just the part that names the reason. The table has one row, numbered 0,
    // so --index 1 is already past the end.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"systems/lagrange.pla systems/figure-eight.pla", "more than one SYSTEM given"},
        {"", "no SYSTEM given"},
        {"--jobs 2 systems/lagrange.pla", "--jobs needs --sweep or --out-dir"},
        {"--jobs 0 --sweep table.csv --out-dir o", "--jobs needs a whole number of 1 or more"},
        {"--index 0 systems/lagrange.pla", "--index needs --sweep or --out-dir"},
        {"--resume systems/lagrange.pla", "--resume needs --sweep or --out-dir"},
        {"--sweep table.csv", "--sweep needs --out-dir"},
        {"--sweep table.csv --out-dir o systems/lagrange.pla", "--sweep takes its systems"},
        {"--sweep table.csv --out-dir o --out x.pla", "--out names one file"},
        {"--sweep table.csv --out-dir o --stats s.csv", "with --out-dir, --stats takes -"},
        {"--sweep table.csv --out-dir o --index 1", "--index 1 is not a row: there are 1"},
        {"--sweep table.csv --out-dir o --index-from-env SIDEREON_UNSET_VARIABLE",
         "--index-from-env: the environment variable SIDEREON_UNSET_VARIABLE is not set"},
        {"--sweep missing.csv --out-dir o", "missing.csv: cannot open the table"},
        {"--sweep nosystem.csv --out-dir o", "nosystem.csv: the header has no column 'system'"},
        {"--random 0", "--random needs a number of bodies from 1 to 100"},
        {"--random 101", "--random needs a number of bodies from 1 to 100"},
        {"--random 5 systems/lagrange.pla", "--random takes no SYSTEM"},
        {"--perturb 1.5 systems/lagrange.pla", "--perturb needs a number from 0 to 1"},
        {"--kappa 1,5 systems/lagrange.pla", "--kappa needs a number"},
        {"--accuracy 0 systems/lagrange.pla", "--accuracy needs a whole number of 1 or more"},
        {"--seed -1 systems/lagrange.pla", "--seed needs a whole number from 0"},
        {"--merge-summaries o systems/lagrange.pla", "--merge-summaries takes no run"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        // The program's name is part of the text searched for, so the reason must come directly
        // after it.
        EXPECT_NE(r.err.find("sidereon-run: " + c.message), std::string::npos)
            << c.args << " said: " << r.err;
        // A refused command must not leave a summary in the folder, or a later merge or resume
        // could take it for a result.
        EXPECT_FALSE(fs::exists(dir / "o" / "summary.csv")) << c.args;
    }
}

TEST_F(SweepRunTest, MergeRefusesAForeignRowFileAndReportsFailedRows) {
    write("table.csv", "system,steps\nsystems/lagrange.pla,10\nsystems/missing.pla,10\n");
    EXPECT_EQ(run("--sweep table.csv --out-dir t --index 0").exitCode, 0);
    EXPECT_EQ(run("--sweep table.csv --out-dir t --index 1").exitCode, 1);
    EXPECT_EQ(run("--merge-summaries t").exitCode, 1) << "a failed row fails the merge";
    EXPECT_EQ(summary("t").size(), 2u);
    // Its number is past the table's last row, 1, yet the file still stops the merge. The exit
    // code is then 2, for a folder that cannot be merged, and not the 1 of a merge that holds a
    // failed row.
    write("t/0002.summary.csv", "not a summary\n");
    const Result r = run("--merge-summaries t");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("0002.summary.csv: not a summary"), std::string::npos) << r.err;
}

// A row that read what another row replaces would make the result depend on the order, and a
// table the summary replaced would be lost.
TEST_F(SweepRunTest, NoInputMayBeAnOutputOfTheSameRun) {
    write("table.csv", "system,steps\nsystems/lagrange.pla,10\nsystems/lagrange.pla,10\n");
    // This run has to come first: it puts 0000.pla and run.txt in the folder. Rows 1 and 2 of the
    // next table then name files that exist, and fail for being outputs rather than for being
    // missing.
    ASSERT_EQ(run("--sweep table.csv --out-dir out").exitCode, 0);
    write("again.csv", "system,steps\nsystems/lagrange.pla,10\nout/0000.pla,10\nout/run.txt,5\n");
    const Result r = run("--sweep again.csv --out-dir out");
    // Only the rows that read an output fail, so the code is 1 and row 0 is still run. The table
    // further down is refused before any row, with code 2.
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<SummaryRow> rows = summary("out");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].status, RowStatus::Ok);
    for (int i : {1, 2}) {
        EXPECT_EQ(rows[i].status, RowStatus::Error);
        EXPECT_NE(rows[i].message.find(": a file this run writes under --out-dir"),
                  std::string::npos)
            << rows[i].message;
    }
    // Several systems alike, and the settings.
    const Result systems = run("--out-dir out --settings out/0000.pla systems/lagrange.pla");
    EXPECT_EQ(systems.exitCode, 1);
    EXPECT_NE(summary("out")[0].message.find("out/0000.pla: a file this run writes"),
              std::string::npos);

    // The table is put where the summary would go, so a sweep that went ahead would overwrite its
    // own input. The bytes are kept to show that the refusal came before anything was written.
    fs::copy_file(dir / "table.csv", dir / "out" / "summary.csv",
                  fs::copy_options::overwrite_existing);
    const std::string table = slurp(dir / "out" / "summary.csv");
    const Result over = run("--sweep out/summary.csv --out-dir out");
    EXPECT_EQ(over.exitCode, 2);
    EXPECT_NE(over.err.find("out/summary.csv: the table is a file this run writes"),
              std::string::npos)
        << over.err;
    EXPECT_EQ(slurp(dir / "out" / "summary.csv"), table);
}

// A terminal gets a progress bar on standard error; a pipe and --quiet get none.
TEST_F(SweepRunTest, AProgressBarOnlyOnATerminal) {
    write("table.csv", "system,steps\nsystems/lagrange.pla,20000\nsystems/lagrange.pla,20000\n");
    const std::string runner = std::string(SIDEREON_RUN_PATH) + " --sweep table.csv";
    // The script command runs the runner on a pseudo-terminal, and what the runner writes to
    // either stream comes out on script's standard output. The bar is therefore looked for in
    // `out`, not in `err`. The runner's command stands in single quotes, so it can hold none
    // itself.
    const Result onTerminal = shell("script -qec '" + runner + " --out-dir a' /dev/null");
    EXPECT_NE(onTerminal.out.find("2/2 runs"), std::string::npos) << onTerminal.out;
    EXPECT_NE(onTerminal.out.find("ticks/s"), std::string::npos) << onTerminal.out;
    const Result quiet = shell("script -qec '" + runner + " --out-dir b --quiet' /dev/null");
    EXPECT_EQ(quiet.out.find("runs"), std::string::npos) << quiet.out;
    const Result piped = run("--sweep table.csv --out-dir c");
    // Standard error is a file here and not a terminal. The text must be empty altogether, not
    // just free of the bar.
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.exitCode, 0);
}

// A held row is a result of its own: marked held with its outputs whole up to that tick, the
// other rows run on, and the sweep ends with the held status.
TEST_F(SweepRunTest, AHeldRowIsMarkedHeldAndTheOthersRunOn) {
    // Writes both the system and the settings; row 1 needs the two together, and the run alone
    // further down uses the same pair.
    testing::writeHeldSystem(dir / "held.pla", dir / "held.cng");
    write("table.csv",
          "system,method,steps,settings\n"
          "systems/lagrange.pla,,100,\n"
          "held.pla,ias15,400,held.cng\n"
          "systems/figure-eight.pla,leapfrog,100,\n");
    const Result r = run("--sweep table.csv --out-dir out --stats - --every 50 --jobs 2");
    EXPECT_EQ(r.exitCode, tools::kHeldExit) << r.err;
    const std::vector<SummaryRow> rows = summary("out");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].status, RowStatus::Ok);
    EXPECT_EQ(rows[2].status, RowStatus::Ok);
    EXPECT_EQ(rows[1].status, RowStatus::Held);
    const std::string tick = "tick " + std::to_string(testing::kFirstHeldTick) + ": ";
    // rfind with start 0 can only match at the beginning, so this asks that the message starts
    // with the tick and the held text; more may follow.
    EXPECT_EQ(rows[1].message.rfind(tick + std::string(tools::kHeldText), 0), 0u)
        << rows[1].message;
    EXPECT_NE(r.err.find("row 1 held: " + tick), std::string::npos) << r.err;
    // The row's outputs are those of the run alone, which stops at the same tick.
    ASSERT_EQ(run("--settings held.cng --method ias15 --steps 400 --every 50 --out a.pla "
                  "--stats a.csv held.pla")
                  .exitCode,
              tools::kHeldExit);
    EXPECT_EQ(slurp(dir / "out" / "0001.pla"), slurp(dir / "a.pla"));
    EXPECT_EQ(slurp(dir / "out" / "0001.stats.csv"), slurp(dir / "a.csv"));
    // Held is a finished result: --resume keeps it and runs nothing again.
    std::ofstream(dir / "out" / "0001.pla", std::ios::app) << "mark";
    // No row is run, yet the code is still the held one: the exit status comes from the rows'
    // recorded states and not from the work done in this call.
    const Result resumed = run("--sweep table.csv --out-dir out --stats - --every 50 --resume");
    EXPECT_EQ(resumed.exitCode, tools::kHeldExit) << resumed.err;
    EXPECT_EQ(slurp(dir / "out" / "0001.pla"), slurp(dir / "a.pla") + "mark");
}

// --resume keeps a row only when run.txt and its summary say it was run with the cells it has
// now; a changed row (its seed, its ticks, or the command line's method) is run again, and
// the folder ends as a fresh run of the new table would leave it.
TEST_F(SweepRunTest, ResumeRunsAgainTheRowsWhoseCellsOrCommandLineChanged) {
    const std::string before =
        "system,method,steps,perturb,seed\n"
        "systems/lagrange.pla,,200,0.001,1\n"
        "systems/figure-eight.pla,,200,0.001,2\n"
        "systems/close-binary.pla,pefrl,200,,\n";
    // Each case names the table and options of the second run and the rows that must then run
    // again. A changed cell touches its own row. --method leapfrog changes rows 0 and 1, whose
    // method cells are empty, while --every 7 changes all three. In the last case nothing has
    // changed and all rows are kept.
    const struct {
        std::string table;
        std::string options;
        std::vector<int> rerun;
    } cases[] = {
        {"system,method,steps,perturb,seed\n"
         "systems/lagrange.pla,,200,0.001,1\n"
         "systems/figure-eight.pla,,200,0.001,777\n"
         "systems/close-binary.pla,pefrl,200,,\n",
         "",
         {1}},
        {"system,method,steps,perturb,seed\n"
         "systems/lagrange.pla,,200,0.001,1\n"
         "systems/figure-eight.pla,,200,0.001,2\n"
         "systems/close-binary.pla,pefrl,250,,\n",
         "",
         {2}},
        {before, " --method leapfrog", {0, 1}},  // row 2 names its own method
        {before, " --every 7", {0, 1, 2}},
        {before, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table + c.options);
        // Both folders go before each case, or marks and records of the case before would be taken
        // for this one's.
        fs::remove_all(dir / "out");
        fs::remove_all(dir / "fresh");
        write("table.csv", before);
        ASSERT_EQ(run("--sweep table.csv --out-dir out --stats -").exitCode, 0);
        for (int i = 0; i < 3; ++i) {
            // The mark tells a kept file from one written again with the same content, which a
            // comparison of results alone could not do.
            std::ofstream(dir / "out" / (stem(i) + ".pla"), std::ios::app) << "mark";
        }
        write("table.csv", c.table);
        const Result resumed =
            run("--sweep table.csv --out-dir out --stats - --resume" + c.options);
        ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
        ASSERT_EQ(run("--sweep table.csv --out-dir fresh --stats -" + c.options).exitCode, 0);
        auto after = outputs("out");
        const auto fresh = outputs("fresh");
        for (int i = 0; i < 3; ++i) {
            const std::string name = stem(i) + ".pla";
            const bool rerun = std::find(c.rerun.begin(), c.rerun.end(), i) != c.rerun.end();
            // Holds in both directions: a kept row must still have its mark, and a row run again
            // must have lost it. The mark is then taken off, so that the whole folder can be
            // compared with the fresh one.
            EXPECT_EQ(after[name] == fresh.at(name) + "mark", !rerun) << name;
            EXPECT_EQ(
                resumed.err.find("row " + std::to_string(i) + ": run again") != std::string::npos,
                rerun)
                << resumed.err;
            after[name] = fresh.at(name);
        }
        EXPECT_EQ(after, fresh);
        EXPECT_EQ(summaryWithoutSeconds("out"), summaryWithoutSeconds("fresh"));
        // run.txt records the cells each row holds now.
        const std::string record = slurp(dir / "out" / "run.txt");
        const std::string freshRecord = slurp(dir / "fresh" / "run.txt");
        // The lines above "rows:" name the command and the folder, which differ between the two
        // runs, so the comparison starts there. If the line were absent, substr would throw and
        // the test would fail.
        EXPECT_EQ(record.substr(record.find("\nrows: ")),
                  freshRecord.substr(freshRecord.find("\nrows: ")));
    }
}

// The merge reads the number of rows from run.txt: every row has a line, a row without its
// summary is "missing", anything but all rows "ok" fails, and a summary with more finished
// rows is never replaced by one with fewer.
TEST_F(SweepRunTest, MergeWritesEveryRowAndFailsUnlessAllAreOk) {
    std::string table = "system,steps,seed,perturb\n";
    for (int i = 0; i < 6; ++i) {
        table += "systems/lagrange.pla,50," + std::to_string(i) + ",0.001\n";
    }
    write("table.csv", table);
    // Rows 1, 4 and 5 are left out, so there are gaps both in the middle and at the end; counting
    // the row files alone would not show the last one.
    for (int i : {0, 2, 3}) {
        ASSERT_EQ(run("--sweep table.csv --out-dir t --index " + std::to_string(i)).exitCode, 0);
    }
    const Result partial = run("--merge-summaries t");
    EXPECT_EQ(partial.exitCode, 1);
    std::vector<SummaryRow> rows = summary("t");
    ASSERT_EQ(rows.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const bool ran = i == 0 || i == 2 || i == 3;
        EXPECT_EQ(rows[i].status, ran ? RowStatus::Ok : RowStatus::Missing) << i;
        // The seed is known even for a row that never ran, so the cells of a missing row come from
        // the run record and not from a summary file.
        EXPECT_EQ(rows[i].seed, static_cast<std::uint64_t>(i));
        EXPECT_EQ(partial.err.find("row " + std::to_string(i) + " missing") != std::string::npos,
                  !ran)
            << partial.err;
    }
    // A whole local run into the folder: its rows complete the merge.
    ASSERT_EQ(run("--sweep table.csv --out-dir t --resume").exitCode, 0);
    const std::string whole = summaryWithoutSeconds("t");
    const Result complete = run("--merge-summaries t");
    EXPECT_EQ(complete.exitCode, 0) << complete.err;
    // Rows 1, 4 and 5 have no row file of their own; the merge must take them from the summary
    // already in the folder and leave it unchanged but for the seconds.
    EXPECT_EQ(summaryWithoutSeconds("t"), whole);

    // The table changed and one row run anew: the other row files and the summary's rows are
    // of other cells than run.txt now records, so the merge has one finished row against the
    // summary's six, and leaves the summary as it is.
    std::string changed = table;
    // The old and the new text are both four characters long, so moving on by 4 goes past what was
    // just replaced. Each line changes from "systems/lagrange.pla,50,0,0.001" to
    // "systems/lagrange.pla,60,0,0.001" with its own seed.
    for (std::size_t at = 0; (at = changed.find(",50,", at)) != std::string::npos; at += 4) {
        changed.replace(at, 4, ",60,");
    }
    write("table.csv", changed);
    ASSERT_EQ(run("--sweep table.csv --out-dir t --index 4").exitCode, 0);
    const std::string kept = slurp(dir / "t" / "summary.csv");
    const Result stale = run("--merge-summaries t");
    EXPECT_EQ(stale.exitCode, 1);
    EXPECT_EQ(slurp(dir / "t" / "summary.csv"), kept) << "replaced by fewer finished rows";
    EXPECT_NE(stale.err.find("holds 6 finished rows, the merge 1"), std::string::npos) << stale.err;
    // With no summary left to protect, the same merge now writes its one finished row and five
    // missing ones.
    fs::remove(dir / "t" / "summary.csv");
    EXPECT_EQ(run("--merge-summaries t").exitCode, 1);
    rows = summary("t");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4].status, RowStatus::Ok);
    EXPECT_EQ(rows[0].status, RowStatus::Missing);
    // The missing row shows the 60 steps of the new table, although its row file is from the run
    // with 50.
    EXPECT_EQ(rows[0].steps, 60);
    // Two reasons for "missing" are kept apart: row 0 has a file, but of other cells, while row 1
    // was only ever run as part of the local sweep and has no file.
    EXPECT_NE(rows[0].message.find("0000.summary.csv was run with other cells"), std::string::npos)
        << rows[0].message;
    EXPECT_NE(rows[1].message.find("0001.summary.csv is missing"), std::string::npos)
        << rows[1].message;

    // Not a sweep's folder: no run.txt to say how many rows it has.
    fs::create_directory(dir / "empty");
    const Result empty = run("--merge-summaries empty");
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.err.find("run.txt: cannot be read; not a sweep's folder"), std::string::npos)
        << empty.err;
    EXPECT_FALSE(fs::exists(dir / "empty" / "summary.csv"));
}

// One folder, one sweep at a time: a second is refused while the first holds the folder's
// lock, the lock of a process that has ended is taken over, and what a killed run left
// half-written is removed when the folder is taken again.
TEST_F(SweepRunTest, ASecondSweepIntoTheFolderIsRefusedAndADeadOnesLeftoversGo) {
    write("table.csv", "system,steps\nsystems/lagrange.pla,20\nsystems/figure-eight.pla,20\n");
    // Besides the outputs, this leaves the lock file in the folder. The opens below do not create
    // it and rely on that.
    ASSERT_EQ(run("--sweep table.csv --out-dir out").exitCode, 0);
    const std::string whole = slurp(dir / "out" / "0000.pla");
    {
        const int held = ::open((dir / "out" / ".sidereon-run.lock").c_str(), O_RDWR);
        ASSERT_GE(held, 0);
        // The test itself plays the other sweep: flock conflicts between separate opens of a file,
        // so the runner's own attempt meets this lock. An exclusive lock has to shut out a whole
        // sweep, a single row and a merge alike.
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        for (const std::string& args : {std::string("--sweep table.csv --out-dir out"),
                                        std::string("--sweep table.csv --out-dir out --index 1"),
                                        std::string("--merge-summaries out")}) {
            const Result second = run(args);
            EXPECT_EQ(second.exitCode, 2) << args;
            EXPECT_NE(second.err.find("another sidereon-run"), std::string::npos) << second.err;
        }
        ::close(held);
    }
    // A task that meets another task in the moment that one holds the folder alone (ridding
    // it of temporaries) waits for it instead of giving up.
    {
        // Close-on-exec is needed here. A descriptor inherited by the runner shares the same lock,
        // so closing it in the thread would not release the lock while the runner still had its
        // copy, and the runner would wait for itself.
        const int brief = ::open((dir / "out" / ".sidereon-run.lock").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(brief, 0);
        ASSERT_EQ(::flock(brief, LOCK_EX | LOCK_NB), 0);
        std::thread letGo([brief] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::close(brief);
        });
        // Starts while the lock is held, about 300 milliseconds before the thread lets go. Success
        // shows that a task tries again, where the exclusive holder above, who never let go, led
        // to a refusal.
        const Result task = run("--sweep table.csv --out-dir out --index 1");
        // The thread has to be joined before the block ends, since destroying one that is still
        // joinable ends the whole process.
        letGo.join();
        EXPECT_EQ(task.exitCode, 0) << task.err;
    }
    // The tasks of one array share the folder.
    {
        // A shared lock stands for another task at work. A further task gets in beside it, while a
        // whole sweep needs the folder to itself and is refused.
        const int task = ::open((dir / "out" / ".sidereon-run.lock").c_str(), O_RDWR);
        ASSERT_EQ(::flock(task, LOCK_SH | LOCK_NB), 0);
        EXPECT_EQ(run("--sweep table.csv --out-dir out --index 1").exitCode, 0);
        EXPECT_EQ(run("--sweep table.csv --out-dir out").exitCode, 2);
        ::close(task);
    }
    // A lock file left by a process long gone, and a temporary of a killed run.
    write("out/.sidereon-run.lock", "999999999\n");
    // Both names start with .sdr, but one goes on with six letters and digits and the other with
    // seven characters, an underscore among them. Only the first may be removed, so cleaning up by
    // the prefix alone would fail the check below.
    write("out/.sdrAbC123", "half a file");
    write("out/.sdrnot_one", "not a temporary's name");
    const Result again = run("--sweep table.csv --out-dir out --resume");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_FALSE(fs::exists(dir / "out" / ".sdrAbC123"));
    EXPECT_TRUE(fs::exists(dir / "out" / ".sdrnot_one"));
    EXPECT_EQ(slurp(dir / "out" / "0000.pla"), whole);
}

TEST_F(SweepRunTest, AKilledSweepsTemporariesGoWhenTheFolderIsTakenAgain) {
    write("table.csv", longTable());
    const pid_t pid = spawnRunner(
        dir, {"--sweep", "table.csv", "--out-dir", "out", "--stats", "-", "--jobs", "2"});
    auto temporaries = [&] {
        int n = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir / "out", ec)) {
            // The comparison adds 1 for a match and 0 otherwise. As in the signal test, a folder
            // that does not exist yet counts as holding nothing.
            n += entry.path().filename().string().starts_with(".sdr");
        }
        return n;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (temporaries() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGKILL);
    // Waiting for the end matters: only when the process is gone are its lock released and its
    // files final. SIGKILL cannot be caught, so the runner had no chance to clean up.
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    // Without a temporary in the folder the last check would pass and prove nothing, so the test
    // stops here in that case.
    ASSERT_GT(temporaries(), 0);
    write("small.csv", "system,steps\nsystems/lagrange.pla,10\n");
    const Result next = run("--sweep small.csv --out-dir out --quiet");
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(temporaries(), 0);
}

// A spreadsheet's "CSV UTF-8" table runs; a cell is read as strictly as its option.
TEST_F(SweepRunTest, ATableWithAByteOrderMarkRunsAndCellsAreStrict) {
    // The first three bytes are the UTF-8 byte order mark, and the lines end in CR LF. Left in
    // place, the mark would become part of the first column's name and "system" would not be
    // found. The last row's quoted cell is wrong in its capitals and its trailing space, and must
    // not be trimmed or folded into ias15.
    write("table.csv",
          "\xEF\xBB\xBFsystem,method,steps\r\n"
          "systems/lagrange.pla,ias15,20\r\n"
          "systems/lagrange.pla,\"IAS15 \",20\r\n");
    const Result r = run("--sweep table.csv --out-dir out");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::vector<SummaryRow> rows = summary("out");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].status, RowStatus::Ok) << rows[0].message;
    EXPECT_EQ(rows[1].status, RowStatus::Error);
    // The message quotes the cell with its space, as it stands in the table.
    EXPECT_NE(rows[1].message.find("not 'IAS15 '"), std::string::npos) << rows[1].message;
    const Result option = run("--method 'IAS15 ' --steps 20 systems/lagrange.pla");
    EXPECT_EQ(option.exitCode, 2) << "the option refuses the same text";
}

// Everything a row was run with is in its folder: each row of the summary, run again from
// another folder with its cells as options, gives the very same bytes.
TEST_F(SweepRunTest, EachRowRunsAgainFromItsFolderAlone) {
    fs::create_directories(dir / "study");
    auto settings = encode(defaultSettings(PlatformFamily::NT));
    std::ofstream(dir / "study" / "my settings.cng", std::ios::binary)
        .write(reinterpret_cast<const char*>(settings.data()),
               static_cast<std::streamsize>(settings.size()));
    std::string table = kTable;
    const std::string first = "systems/lagrange.pla,,200,,,,,,\n";
    // Gives the first row a settings file, named relative to the table's folder and with a space,
    // so both the path and the quoting must survive into the summary. The search text includes the
    // empty cells, so the other lagrange row is not hit.
    table.replace(table.find(first), first.size(),
                  "systems/lagrange.pla,,200,,,,,,\"my settings.cng\"\n");
    std::ofstream(dir / "study" / "table.csv") << table;
    // From here on "systems/..." is found only from inside the study folder, so a path read
    // against any other folder fails.
    fs::rename(dir / "systems", dir / "study" / "systems");
    // --kappa 3e6 is the value for rows without one of their own; the two checks at the end follow
    // it into row 1 and see row 3 keep its 2e7.
    const Result sweep =
        shell("cd study && " + std::string(SIDEREON_RUN_PATH) +
              " --sweep table.csv --out-dir ../out --stats - --every 40 --kappa 3e6");
    ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
    const std::vector<SummaryRow> rows = summary("out");
    ASSERT_EQ(rows.size(), std::size(kSingleArgs));
    EXPECT_NE(slurp(dir / "out" / "run.txt").find("working_folder: " + (dir / "study").string()),
              std::string::npos);
    for (const SummaryRow& row : rows) {
        SCOPED_TRACE(row.index);
        // The command is built from the summary row alone. Method, steps, every, perturb and seed
        // are there for each row; settings, kappa and accuracy are passed only where the row has
        // them, and the system is either a random count or a file.
        std::string args = " --method " + row.method + " --steps " + std::to_string(row.steps) +
                           " --every " + std::to_string(row.every) + " --perturb " +
                           shortest(row.perturb) + " --seed " + std::to_string(row.seed);
        if (!row.settings.empty()) {
            args += " --settings '" + row.settings + "'";
        }
        if (row.kappa) {
            args += " --kappa " + shortest(*row.kappa);
        }
        if (row.accuracy) {
            args += " --accuracy " + std::to_string(*row.accuracy);
        }
        args += row.random ? " --random " + std::to_string(*row.random) : " '" + row.file + "'";
        // Run from the root folder, so a relative path for the system or the settings would not be
        // found. The outputs need full paths for the same reason.
        const Result again = shell("cd / && " + std::string(SIDEREON_RUN_PATH) + args + " --out " +
                                   path("again.pla") + " --stats " + path("again.csv"));
        ASSERT_EQ(again.exitCode, 0) << args << ": " << again.err;
        EXPECT_EQ(slurp(dir / "out" / (stem(row.index) + ".pla")), slurp(dir / "again.pla"));
        EXPECT_EQ(slurp(dir / "out" / (stem(row.index) + ".stats.csv")), slurp(dir / "again.csv"));
    }
    EXPECT_EQ(rows[0].settings, (dir / "study" / "my settings.cng").string());
    EXPECT_EQ(rows[2].random, 12);
    EXPECT_EQ(rows[2].seed, 7u);
    EXPECT_EQ(rows[3].kappa, 2e7) << "the row's own over the command line's";
    EXPECT_EQ(rows[1].kappa, 3e6);
}

// The entry point for a program with rows of its own: no folder, no files, the summary rows in
// the rows' order, each what the sweep's summary says of the same row.
TEST_F(SweepRunTest, RunRowsWithoutAFolderGivesTheSweepsSummaryRows) {
    testing::writeHeldSystem(dir / "held.pla", dir / "held.cng");
    write("table.csv",
          "system,method,steps,seed,random,settings\n"
          ",ias15,150,7,12,\n"
          "systems/lagrange.pla,,200,,,\n"
          "held.pla,ias15,400,,,held.cng\n"
          "systems/missing.pla,,10,,,\n");
    const Result sweep = run("--sweep table.csv --out-dir out --jobs 3");
    // The sweep has a held row and a failed one, and the failure decides the exit code.
    ASSERT_EQ(sweep.exitCode, 1) << sweep.err;
    const std::vector<SummaryRow> expected = summary("out");

    std::vector<tools::BatchRow> rows(4);
    // The index is set by hand, since no table reader numbers these rows.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].index = static_cast<long long>(i);
    }
    rows[0].system = "random 12";
    rows[0].plan.method = IntegrationMethod::Ias15;
    rows[0].plan.steps = 150;
    rows[0].plan.seed = 7;
    rows[0].plan.random = 12;
    rows[1].system = "systems/lagrange.pla";
    rows[1].plan.steps = 200;
    // `system` is the name shown in the summary, and plan.system the file to open. The path is
    // absolute because runRows works in the test process, whose working folder is not the test's
    // folder.
    rows[1].plan.system = (dir / "systems" / "lagrange.pla").string();
    rows[2].system = "held.pla";
    rows[2].plan.method = IntegrationMethod::Ias15;
    rows[2].plan.steps = 400;
    rows[2].plan.system = (dir / "held.pla").string();
    rows[2].plan.settings = (dir / "held.cng").string();
    rows[3].system = "systems/missing.pla";
    rows[3].plan.steps = 10;
    rows[3].plan.system = (dir / "systems" / "missing.pla").string();
    tools::BatchOptions options;
    options.jobs = 3;
    // The entries are counted before and after the call, so a file or folder made directly in the
    // test's folder would be noticed.
    const auto before = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    const std::vector<SummaryRow> got = tools::runRows(rows, options);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), before);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The seconds are not compared, as they differ from run to run. Drift is compared for
        // exact equality: the same cells must give the same number whether the row ran in a sweep
        // or through this call.
        EXPECT_TRUE(ensemble::sameCells(got[i], expected[i])) << i;
        EXPECT_EQ(got[i].status, expected[i].status) << i << ": " << got[i].message;
        EXPECT_EQ(got[i].bodies, expected[i].bodies) << i;
        EXPECT_EQ(got[i].energyDrift, expected[i].energyDrift) << i;
        EXPECT_EQ(got[i].message, expected[i].message) << i;
    }
    EXPECT_EQ(got[2].status, RowStatus::Held);
    EXPECT_EQ(got[3].status, RowStatus::Error);
}

}  // namespace
}  // namespace sidereon
