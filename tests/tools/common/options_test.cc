// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sidereon::tools {
namespace {

// Runs a sample command line through the option reader and compares what comes back with what each
// argument list should give. A Values object receives what the options take, while the returned
// Parsed carries the outcome with the operand or the error message, so the tests look at both. The
// parameterised tests go through parse, which builds the sample line anew for each call. The tests
// of usage, help and finishing build the line themselves, since they compare its printed text or
// change its options first.
struct Values {
    long long steps = 1000;
    long long every = 1;
    std::string out;
    int quiet = 0;
};

// The options write straight into v, through the addresses handed to takeCount and takeText and
// through the reference the flag captures, so v must outlive the returned line. The second
// argument of takeCount is the least count accepted: 0 passes for --steps and is refused for
// --every.
CommandLine testLine(Values& v) {
    return {
        .program = "prog",
        .operand = "SYSTEM",
        .summary = "Does a thing.",
        .options =
            {
                {"--steps", "N", "ticks", takeCount(&v.steps, 0)},
                {"--every", "K", "interval", takeCount(&v.every, 1)},
                {"--out", "FILE", "output", takeText(&v.out)},
                {"--quiet", "", "say less",
                 [&v](std::string_view) -> std::optional<std::string> {
                     // Counting instead of setting a flag lets a test see every use: --quiet given
                     // twice must leave 2.
                     ++v.quiet;
                     return std::nullopt;
                 }},
            },
        .epilogue = "The end.\n",
        .version = "prog 1.0",
    };
}

// Takes the arguments without the program name, which is put in front here as a real argv has it.
Parsed parse(const std::vector<std::string>& args, Values& v) {
    std::vector<const char*> argv{"prog"};
    for (const std::string& a : args) {
        // The pointers borrow from the strings in args. The loop must therefore go by reference: a
        // copy would die at the end of its turn and leave a dangling pointer.
        argv.push_back(a.c_str());
    }
    // No null pointer ends this argv, so the reader has to stop by the count.
    return parseArguments(testLine(v), static_cast<int>(argv.size()), argv.data());
}

using Outcome = Parsed::Outcome;

// The last three defaults repeat those of Values. A case that stops after its text thus also
// asserts that nothing else was touched: {"s.pla"} expects 1000 steps, no output and a quiet count
// of 0.
struct ParseCase {
    std::vector<std::string> args;
    Outcome outcome;
    std::string text;  // the operand of a run, the message of an error
    long long steps = 1000;
    std::string out = "";
    int quiet = 0;
};

class ParseArguments : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseArguments, GivesTheOutcomeAndTakesTheValues) {
    const ParseCase& c = GetParam();
    Values v;
    const Parsed p = parse(c.args, v);
    // A wrong outcome must stop the test, because the switch below goes by the expected outcome
    // and would compare members that mean nothing for the actual one.
    ASSERT_EQ(p.outcome, c.outcome) << p.error;
    switch (c.outcome) {
        case Outcome::Run:
            EXPECT_EQ(p.operand, c.text);
            EXPECT_EQ(v.steps, c.steps);
            EXPECT_EQ(v.out, c.out);
            EXPECT_EQ(v.quiet, c.quiet);
            break;
        // Values taken before the error are not looked at, so a case's steps, out and quiet have
        // no effect here.
        case Outcome::UsageError:
            EXPECT_EQ(p.error, c.text);
            break;
        case Outcome::Help:
        case Outcome::Version:
            break;
    }
}

// Repeated options are applied in order, so --steps 5 followed by --steps 7 leaves 7, and options
// may stand after the operand. The first -- ends the options and is dropped, so in {"--", "--"}
// the second one is the operand. A lone - counts as an operand, not as an option.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseArguments,
    ::testing::Values(
        ParseCase{{"s.pla"}, Outcome::Run, "s.pla"},
        ParseCase{{"--steps", "0", "s.pla"}, Outcome::Run, "s.pla", 0},
        ParseCase{{"--steps", "010", "s.pla"}, Outcome::Run, "s.pla", 10},  // decimal, not octal
        ParseCase{{"--steps", "5", "s.pla", "--steps", "7"}, Outcome::Run, "s.pla", 7},
        // A value is the next argument, whatever it looks like.
        ParseCase{{"--out", "--steps", "s.pla"}, Outcome::Run, "s.pla", 1000, "--steps"},
        ParseCase{{"--out", "-", "s.pla"}, Outcome::Run, "s.pla", 1000, "-"},
        ParseCase{{"--quiet", "s.pla", "--quiet"}, Outcome::Run, "s.pla", 1000, "", 2},
        ParseCase{{"-"}, Outcome::Run, "-"}, ParseCase{{"--", "-x.pla"}, Outcome::Run, "-x.pla"},
        ParseCase{{"--steps", "3", "--", "--help"}, Outcome::Run, "--help", 3},
        ParseCase{{"--", "--"}, Outcome::Run, "--"},
        ParseCase{{}, Outcome::UsageError, "no SYSTEM given"},
        ParseCase{{"--steps", "3"}, Outcome::UsageError, "no SYSTEM given"},
        ParseCase{{""}, Outcome::UsageError, "the SYSTEM given is empty"},
        ParseCase{{"--", ""}, Outcome::UsageError, "the SYSTEM given is empty"},
        ParseCase{{"a.pla", "b.pla"}, Outcome::UsageError, "more than one SYSTEM given"},
        ParseCase{{"a.pla", "--", "b.pla"}, Outcome::UsageError, "more than one SYSTEM given"},
        ParseCase{{"s.pla", "--steps"}, Outcome::UsageError, "--steps needs a value"},
        ParseCase{{"--steps", "-1", "s.pla"},
                  Outcome::UsageError,
                  "--steps needs a whole number of 0 or more, not '-1'"},
        ParseCase{{"--every", "0", "s.pla"},
                  Outcome::UsageError,
                  "--every needs a whole number of 1 or more, not '0'"},
        ParseCase{{"--steps", "--help", "s.pla"},
                  Outcome::UsageError,
                  "--steps needs a whole number of 0 or more, not '--help'"},
        ParseCase{{"--steps=5", "s.pla"}, Outcome::UsageError, "unknown option --steps=5"},
        ParseCase{{"--step", "5", "s.pla"}, Outcome::UsageError, "unknown option --step"},
        ParseCase{{"-x.pla"}, Outcome::UsageError, "unknown option -x.pla"},
        ParseCase{{"--", "a.pla", "--frob"}, Outcome::UsageError, "more than one SYSTEM given"},
        // The first error or help ends the reading.
        ParseCase{{"--frob", "--help"}, Outcome::UsageError, "unknown option --frob"},
        ParseCase{{"--help", "--frob"}, Outcome::Help, ""},
        ParseCase{{"--steps", "5", "-h", "--steps", "x"}, Outcome::Help, ""},
        ParseCase{{"--version", "--frob"}, Outcome::Version, ""},
        ParseCase{{"a.pla", "--version"}, Outcome::Version, ""},
        ParseCase{{"--", "--version"}, Outcome::Run, "--version"}));

// What a count refuses, each named back in the message.
class RefusedCount : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedCount, IsAUsageErrorQuotingTheText) {
    Values v;
    const Parsed p = parse({"--steps", GetParam(), "s.pla"}, v);
    ASSERT_EQ(p.outcome, Outcome::UsageError);
    EXPECT_EQ(p.error,
              "--steps needs a whole number of 0 or more, not '" + std::string(GetParam()) + "'");
    // A refused text must leave the target at its default, not at zero or a half-read number.
    EXPECT_EQ(v.steps, 1000);
}

// Twenty nines exceed the largest long long, and the last text is one below the smallest. The
// other texts fail by their form: blanks, a sign, a prefix, an exponent, a fraction, letters or
// nothing at all.
INSTANTIATE_TEST_SUITE_P(Texts, RefusedCount,
                         ::testing::Values("", " 5", "5 ", "+5", "0x10", "1e3", "1.0", "abc",
                                           "99999999999999999999", "-9223372036854775809"));

// Wrapped words that still read as the table, within 80 columns, continued under the first
// option; then the help line.
TEST(UsageText, WrapsTheTableWithinEightyColumns) {
    Values v;
    CommandLine line = testLine(v);
    for (int i = 0; i < 8; ++i) {
        // Each of these adds 18 characters with its blank, 144 in all, so the usage cannot fit on
        // one line of 80. Sharing v.out does no harm, as nothing is parsed here.
        line.options.push_back({"--option" + std::to_string(i), "VALUE", "more", takeText(&v.out)});
    }
    std::istringstream text(usageText(line));
    std::vector<std::string> lines;
    for (std::string l; std::getline(text, l);) {
        lines.push_back(l);
    }
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "       prog --help | --version");
    // The help line stands apart from the wrapped words, so it is taken off before they are joined
    // again.
    lines.pop_back();

    std::string expected = "[--steps N] [--every K] [--out FILE] [--quiet]";
    for (int i = 0; i < 8; ++i) {
        expected += " [--option" + std::to_string(i) + " VALUE]";
    }
    expected += " SYSTEM";
    const std::string first = "usage: prog ";
    ASSERT_EQ(lines[0].substr(0, first.size()), first);
    std::string words = lines[0].substr(first.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 80u) << lines[i];
        if (i > 0) {
            // The prefix is 12 characters long, so a continuation must open with exactly 12
            // blanks. A shorter line fails this assertion first, which keeps the index on the next
            // line within the string.
            ASSERT_EQ(lines[i].substr(0, first.size()), std::string(first.size(), ' '));
            ASSERT_NE(lines[i][first.size()], ' ');
            // Each line break becomes one blank again, so a word lost, doubled or split by the
            // wrapping shows in the final comparison.
            words += ' ' + lines[i].substr(first.size());
        }
    }
    EXPECT_EQ(words, expected);
}

// One line per option, the help texts in one column, -h and --help last, after the usage.
TEST(HelpText, ListsEveryOptionAligned) {
    Values v;
    const CommandLine line = testLine(v);
    const std::string help = helpText(line);
    // The usage text ends without a newline, so the first one here closes its last line and the
    // second leaves a blank line before the summary.
    const std::string usage = usageText(line) + "\n\nDoes a thing.\n";
    ASSERT_EQ(help.substr(0, usage.size()), usage);
    // The longest names, --out FILE and -h, --help, take 10 characters. With two blanks before and
    // two after, every help text starts after 14 characters.
    EXPECT_EQ(help.substr(usage.size()),
              "  --steps N   ticks\n"
              "  --every K   interval\n"
              "  --out FILE  output\n"
              "  --quiet     say less\n"
              "  -h, --help  show this text\n"
              "  --version   show the version and the licence\n"
              "The end.\n");
}

TEST(FinishWithoutRun, PrintsHelpOrTheErrorWhereEachBelongs) {
    Values v;
    const CommandLine line = testLine(v);
    // No status means that the program should go on and run, with nothing printed. Help gives 0
    // and writes to the first stream, while an error gives 2 and writes its message and the usage
    // to the second.
    const struct {
        std::vector<std::string> args;
        std::optional<int> status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"s.pla"}, std::nullopt, "", ""},
        {{"--help"}, 0, helpText(line), ""},
        {{"--frob"}, 2, "", "prog: unknown option --frob\n" + usageText(line) + "\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(finishWithoutRun(line, parse(c.args, v), out, err), c.status);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
}

// A required option: unbracketed in the usage, and a run without it is refused, whether the
// other arguments are right or not; --help still answers without it.
TEST(RequiredOption, IsShownPlainAndRefusedWhenMissing) {
    Values v;
    CommandLine line = testLine(v);
    // The index relies on testLine listing --steps first.
    line.options[0].required = true;  // --steps
    // The first 37 characters reach just past the bracket that opens the third option, enough to
    // show --steps bare beside a bracketed neighbour.
    EXPECT_EQ(usageText(line).substr(0, 37), "usage: prog --steps N [--every K] [--");
    // Being given is what counts, not the value: --steps 0 satisfies the requirement. With --steps
    // present and no operand, the complaint is about the operand.
    const struct {
        std::vector<const char*> args;
        Outcome outcome;
        std::string error;
    } cases[] = {
        {{"prog", "sys.pla"}, Outcome::UsageError, "--steps is required"},
        {{"prog", "--every", "2", "sys.pla"}, Outcome::UsageError, "--steps is required"},
        {{"prog", "--steps", "5"}, Outcome::UsageError, "no SYSTEM given"},
        {{"prog", "--steps", "5", "sys.pla"}, Outcome::Run, ""},
        {{"prog", "sys.pla", "--steps", "0"}, Outcome::Run, ""},
        {{"prog", "--help"}, Outcome::Help, ""},
    };
    for (const auto& c : cases) {
        // The helper parse would build a fresh line in which --steps is optional, so the changed
        // line is passed directly and the lists carry the program name themselves.
        const Parsed p = parseArguments(line, static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(p.outcome, c.outcome) << c.args.size();
        EXPECT_EQ(p.error, c.error);
    }
}

}  // namespace
}  // namespace sidereon::tools
