// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/options.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace sidereon::tools {

namespace {

// Turns one CommandLine table into parsed arguments, a usage text and a help text. parseArguments
// matches arguments against the table's rows and hands their values to the rows' take functions,
// which write straight into variables the caller owns; Parsed carries only the outcome, the
// operands and an error. finishWithoutRun then prints what ends the program early, or returns
// nothing so that the run can begin. The take functions built at the end hold raw pointers, so
// their targets must outlive the table's use.
constexpr std::size_t kUsageWidth = 80;

// Names match whole, so "--steps=5" finds no row. The result points into line.options and
// parseArguments later compares such addresses, so the table must not change while it is read.
const OptionRow* findOption(const CommandLine& line, std::string_view name) {
    for (const OptionRow& row : line.options) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

std::string synopsis(const OptionRow& row) {
    return row.valueName.empty() ? row.name : row.name + ' ' + row.valueName;
}

Parsed usageError(std::string message) {
    Parsed p;
    p.outcome = Parsed::Outcome::UsageError;
    p.error = std::move(message);
    return p;
}

}  // namespace

// Values are stored as they are met: in "--steps 5 --bogus" the 5 has reached its target before
// the unknown option is reported, so the targets count only when the outcome is Run.
Parsed parseArguments(const CommandLine& line, int argc, const char* const* argv) {
    Parsed parsed;
    std::vector<const OptionRow*> given;
    bool operandsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" is an operand, as it is for most tools.
        if (!operandsOnly && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                operandsOnly = true;
                continue;
            }
            if (arg == "--help" || arg == "-h") {
                parsed.outcome = Parsed::Outcome::Help;
                return parsed;
            }
            if (arg == "--version") {
                parsed.outcome = Parsed::Outcome::Version;
                return parsed;
            }
            const OptionRow* row = findOption(line, arg);
            if (row == nullptr) {
                return usageError("unknown option " + std::string(arg));
            }
            std::string_view text;
            if (!row->valueName.empty()) {
                if (i + 1 >= argc) {
                    return usageError(row->name + " needs a value");
                }
                // Stepping i here keeps the value from being read again as an option: "--steps
                // --help" hands "--help" to take, which refuses it, and no help is shown.
                text = argv[++i];
            }
            if (auto needs = row->take(text)) {
                return usageError(row->name + ' ' + *needs + ", not '" + std::string(text) + "'");
            }
            given.push_back(row);
            continue;
        }
        if (parsed.operands.size() >= line.maxOperands) {
            return usageError("more than one " + line.operand + " given");
        }
        if (arg.empty()) {  // no file has that name; the reading would fail less clearly
            return usageError("the " + line.operand + " given is empty");
        }
        parsed.operands.emplace_back(arg);
    }
    if (parsed.operands.size() < line.minOperands) {
        return usageError("no " + line.operand + " given");
    }
    if (!parsed.operands.empty()) {
        parsed.operand = parsed.operands.front();
    }
    for (const OptionRow& row : line.options) {
        if (row.required && std::find(given.begin(), given.end(), &row) == given.end()) {
            return usageError(row.name + " is required");
        }
    }
    return parsed;
}

std::string usageText(const CommandLine& line) {
    const std::string first = "usage: " + line.program;
    const std::string indent(first.size(), ' ');
    std::string text = first;
    std::size_t column = text.size();
    auto add = [&](const std::string& word) {
        // The second condition keeps an overlong word from leaving a blank line before it. With
        // the program "run" the indent is 10: a first word of 69 characters ends at column 80 and
        // fits, and one of 70 stays too, because the line holds nothing else yet.
        if (column + 1 + word.size() > kUsageWidth && column > indent.size()) {
            text += '\n' + indent;
            column = indent.size();
        }
        text += ' ' + word;
        column += 1 + word.size();
    };
    for (const OptionRow& row : line.options) {
        add(row.required ? synopsis(row) : '[' + synopsis(row) + ']');
    }
    add(line.operandSynopsis.empty() ? line.operand : line.operandSynopsis);
    text += "\n       " + line.program + " --help | --version";
    return text;
}

std::string helpText(const CommandLine& line) {
    const std::string helpName = "-h, --help";
    std::size_t width = helpName.size();
    for (const OptionRow& row : line.options) {
        width = std::max(width, synopsis(row).size());
    }
    std::string text = usageText(line) + "\n\n" + line.summary + '\n';
    auto add = [&](const std::string& left, const std::string& help) {
        // The subtraction is unsigned, so width must cover every left text, the fixed ones
        // included. "--version" fits because width starts at the 10 characters of "-h, --help";
        // with no longer option it gets 10 - 9 + 2 = 3 spaces.
        text += "  " + left + std::string(width - left.size() + 2, ' ') + help + '\n';
    };
    for (const OptionRow& row : line.options) {
        add(synopsis(row), row.help);
    }
    add(helpName, "show this text");
    add("--version", "show the version and the licence");
    return text + line.epilogue;
}

std::optional<int> finishWithoutRun(const CommandLine& line, const Parsed& parsed,
                                    std::ostream& out, std::ostream& err) {
    switch (parsed.outcome) {
        case Parsed::Outcome::Run:
            return std::nullopt;
        case Parsed::Outcome::Help:
        case Parsed::Outcome::Version:
            out << (parsed.outcome == Parsed::Outcome::Help ? helpText(line) : line.version + '\n');
            // Buffered text may fail only when it is flushed, so the stream is tested after this.
            out.flush();
            if (!out) {
                err << line.program << ": cannot write the standard output\n";
                return kUsageExit;
            }
            return 0;
        case Parsed::Outcome::UsageError:
            break;
    }
    err << line.program << ": " << parsed.error << '\n' << usageText(line) << '\n';
    return kUsageExit;
}

TakeValue takeText(std::string* to) {
    return [to](std::string_view text) -> std::optional<std::string> {
        *to = text;
        return std::nullopt;
    };
}

TakeValue takeCount(long long* to, long long minimum) {
    return [to, minimum](std::string_view text) -> std::optional<std::string> {
        long long value = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // from_chars stops at the first character it cannot use: "12x" leaves ptr at the x, while
        // empty text and overflow set ec. The target is written only past this test, so refused
        // text leaves its old value.
        if (ec != std::errc() || ptr != end || value < minimum) {
            return "needs a whole number of " + std::to_string(minimum) + " or more";
        }
        *to = value;
        return std::nullopt;
    };
}

}  // namespace sidereon::tools
