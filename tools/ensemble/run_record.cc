// SPDX-License-Identifier: GPL-3.0-or-later
#include "ensemble/run_record.h"

#include <sched.h>

#include <cstdlib>

#include "ensemble/sweep_table.h"

namespace sidereon::ensemble {

// Gathers what a run takes from its surroundings and writes down how it was started. defaultJobs
// counts the processors in the affinity mask and falls back to 1 when the mask cannot be read.
// indexFromEnvironment reads one variable, and runRecordText joins the arguments through
// shellQuoted into a command line that can be pasted into a shell.
int defaultJobs() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

std::optional<long long> indexFromEnvironment(std::string_view name, std::string* error) {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || *value == '\0') {
        *error = "the environment variable " + std::string(name) + " is not set";
        return std::nullopt;
    }
    auto index = parseCount(value);
    if (!index) {
        *error = "the environment variable " + std::string(name) +
                 " needs a whole number of 0 or more, not '" + value + "'";
    }
    return index;
}

std::string shellQuoted(std::string_view argument) {
    const bool safe =
        !argument.empty() && argument.find_first_not_of(
                                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                 "0123456789-_./=:,+@%") == std::string_view::npos;
    if (safe) {
        return std::string(argument);
    }
    std::string out(1, '\'');
    for (char c : argument) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped
            // quote added and the quoting opened again: it's becomes 'it'\''s'.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

std::string runRecordText(std::string_view version, const std::vector<std::string>& arguments,
                          std::string_view tablePath, std::string_view tableChecksum) {
    std::string command;
    for (const std::string& argument : arguments) {
        // shellQuoted turns an empty argument into two quotes, so the command is empty before the
        // first argument alone.
        if (!command.empty()) {
            command += ' ';
        }
        command += shellQuoted(argument);
    }
    std::string text = "version: " + std::string(version) + "\ncommand: " + command + '\n';
    // An empty checksum leaves out both table lines, the path as well.
    if (!tableChecksum.empty()) {
        text += "table: " + shellQuoted(tablePath) +
                "\ntable_sha256: " + std::string(tableChecksum) + '\n';
    }
    return text;
}

}  // namespace sidereon::ensemble
