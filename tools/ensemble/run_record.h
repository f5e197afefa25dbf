// SPDX-License-Identifier: GPL-3.0-or-later
// What a sweep's folder records about its run, and what the run learns from its
// surroundings: the processors it may use, the row a cluster's task is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sidereon::ensemble {

// The processors this process may run on (its affinity mask, which Slurm and cgroups narrow),
// at least 1; not the machine's count.
int defaultJobs();

// The row index in the environment variable `name`: nothing, with `error` saying why, when
// it is unset, empty or not a whole number of 0 or more.
std::optional<long long> indexFromEnvironment(std::string_view name, std::string* error);

// run.txt: the program's version, the command line (each argument quoted for a POSIX shell
// where it needs it) and the table's SHA-256, one "key: value" line each. `tableChecksum` is
// empty for a run over SYSTEM files, which have no table.
std::string runRecordText(std::string_view version, const std::vector<std::string>& arguments,
                          std::string_view tablePath, std::string_view tableChecksum);

// The argument as a POSIX shell reads it back: as it is when it holds only safe characters,
// else in single quotes.
std::string shellQuoted(std::string_view argument);

}  // namespace sidereon::ensemble
