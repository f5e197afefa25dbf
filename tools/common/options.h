// SPDX-License-Identifier: GPL-3.0-or-later
// The command lines of the headless tools. Each tool describes its options once, in a table;
// the arguments are read, and the usage line and --help written, from that table alone, so
// they cannot disagree.
//
// The reading is our own, not CLI11's: CLI11 2.1 reads a count with strtoll in base 0, so it
// takes " 5", "+5" and "0x10", reads "010" as 8 and a number too long as LLONG_MAX; it runs
// the values' checks before it looks at --help; its messages neither start with the tool's
// name nor always name the option, and its usage line is its own. With the values taken as
// text and its errors reworded, all it would still do is the matching of names below.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sidereon::tools {

// The exit status of a usage error.
inline constexpr int kUsageExit = 2;
// The exit status of a run stopped where the window stops: a tick held a body at the end of
// the range of numbers.
inline constexpr int kHeldExit = 3;
// The window's state panel after such a tick, in its English words (the tools speak English).
inline constexpr std::string_view kHeldText =
    "Simulation stopped: a body's values would exceed the range of numbers.";

// Takes an option's text. When it refuses the text it says what the option needs, as the
// message goes on after the option's name: "needs a whole number of 1 or more", "must be one
// of ...".
using TakeValue = std::function<std::optional<std::string>(std::string_view text)>;

struct OptionRow {
    std::string name;       // "--steps"
    std::string valueName;  // "N" in the usage; empty for a flag, which takes no text
    std::string help;       // its line in --help
    TakeValue take;         // a flag's is called with ""
    bool required = false;  // shown without brackets in the usage; a run without it is refused
};

// -h, --help and --version belong to every tool and are not in the table.
struct CommandLine {
    std::string program;  // also the first word of every message
    std::string operand;  // the operand a run takes, "SYSTEM"
    std::string summary;  // the first line of --help after the usage
    std::vector<OptionRow> options;
    std::string epilogue;  // the last lines of --help
    std::string version;   // what --version prints: the name, the version, the licence
    // How many operands a run may take; a tool that takes other counts says so in
    // `operandSynopsis`, which the usage shows in place of the operand's name.
    std::size_t minOperands = 1;
    std::size_t maxOperands = 1;
    std::string operandSynopsis = {};
};

struct Parsed {
    enum class Outcome { Run, Help, Version, UsageError };
    Outcome outcome = Outcome::Run;
    std::string operand;                // with Run: the first operand, if any
    std::vector<std::string> operands;  // with Run: all of them, in order
    std::string error;  // with UsageError: one line naming the option or the operand
};

// Reads the arguments left to right; the first error or -h/--help ends the reading. An
// option's value is the next argument whatever it looks like; after "--" every argument is
// an operand, which may not be empty. Options given twice keep the last value. A required
// option left out is an error once the arguments are read (after the operands').
Parsed parseArguments(const CommandLine& line, int argc, const char* const* argv);

// "usage: PROGRAM [--name VALUE]... OPERAND" wrapped to 80 columns, then "PROGRAM --help";
// no newline at the end.
std::string usageText(const CommandLine& line);
// The usage, the summary, one aligned line per option (-h, --help last) and the epilogue.
std::string helpText(const CommandLine& line);

// Prints --help or --version on `out`, or the error and the usage on `err`, and returns the
// exit status then; nothing when the tool is to run. A --help or --version that cannot be
// written (a full disk, a closed pipe) is a failure, not a success.
std::optional<int> finishWithoutRun(const CommandLine& line, const Parsed& parsed,
                                    std::ostream& out, std::ostream& err);

// Takes the text as it is.
TakeValue takeText(std::string* to);
// Takes a decimal whole number of `minimum` or more, digits and an optional '-' only.
TakeValue takeCount(long long* to, long long minimum);

}  // namespace sidereon::tools
