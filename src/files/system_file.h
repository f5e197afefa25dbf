// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

#include "core/body_table.h"
#include "files/records.h"

namespace sidereon {

class UserDialogs;

enum class LoadError {
    None,
    Unreadable,     // the stream failed other than at a record boundary's end
    PartialRecord,  // the data ends inside a record
    BadRecord,      // a negative mass, or a value that is not a finite number
};

struct LoadOutcome {
    LoadError error = LoadError::None;
    std::size_t recordsRead = 0;  // whole records taken (or, past a full table, skipped)
    std::size_t bodiesAdded = 0;
    bool tableFull = false;  // a record found the table full; the rest was skipped
};

// Adds the bodies of a system file to the table in file order, one AddBody per record, until
// the end or the first bad record; the bodies added before a failure stay. The records are
// read one at a time, so a file of any length takes constant memory. Once a record finds the
// table full (the full-table message, shown once), the records after it are not read: each
// would be refused alike, so they are only counted from the stream's length, and a partial
// record at the end is still a failure.
LoadOutcome readSystemRecords(BodyTable& table, UserDialogs* dialogs, std::istream& in);

// The record of one active slot, as a save writes it.
SystemRecord recordFromBody(const BodyTable& table, int slot);
// The whole file for the active slots, in ascending slot order.
std::vector<std::uint8_t> encodeSystem(const BodyTable& table);

}  // namespace sidereon
