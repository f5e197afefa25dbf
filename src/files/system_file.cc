// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/system_file.h"

#include <cmath>
#include <string>

#include "core/user_dialogs.h"

namespace sidereon {

namespace {

// Passes each distinct message on once; a long file must not show one box per extra body.
class OnceDialogs : public UserDialogs {
  public:
    // `inner` is not owned and may be null; it must outlive this wrapper, which readSystemRecords
    // keeps only for one load.
    explicit OnceDialogs(UserDialogs* inner) : inner_(inner) {}
    void showMessage(std::string_view text, std::string_view caption) override {
        // The text is compared by content. Only the full-table message is held back after its
        // first showing; other messages go through each time.
        if (text == kFullTableMessage) {
            if (shownFullTable_) {
                return;
            }
            shownFullTable_ = true;
        }
        if (inner_ != nullptr) {
            inner_->showMessage(text, caption);
        }
    }

    bool askYesNo(std::string_view text, std::string_view caption) override {
        // With nobody to ask, the answer is no.
        return inner_ != nullptr && inner_->askYesNo(text, caption);
    }

  private:
    UserDialogs* inner_;
    bool shownFullTable_ = false;
};

bool usable(const SystemRecord& r) {
    // NaN fails the comparison, infinity needs the separate test, and a mass of 0 is accepted. The
    // Prev, DV and Size values are not tested, as the loader does not hand them to AddBody.
    return r.Mass >= 0.0 && std::isfinite(r.Mass) && std::isfinite(r.X) && std::isfinite(r.Y) &&
           std::isfinite(r.VX) && std::isfinite(r.VY);
}

void skipRefusedRecords(std::istream& in, LoadOutcome& outcome) {
    const std::istream::pos_type here = in.tellg();
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    // A stream that cannot seek, such as a pipe, reports -1. The rest then stays uncounted and no
    // error is set.
    if (here == std::istream::pos_type(-1) || end == std::istream::pos_type(-1) || end < here) {
        return;
    }
    const auto rest = static_cast<std::uint64_t>(end - here);
    // With 200 bytes left, 200 / 88 adds 2 records, and the 24 bytes over make it a PartialRecord.
    outcome.recordsRead += static_cast<std::size_t>(rest / SystemRecord::kSize);
    if (rest % SystemRecord::kSize != 0) {
        outcome.error = LoadError::PartialRecord;
    }
}

}  // namespace

LoadOutcome readSystemRecords(BodyTable& table, UserDialogs* dialogs, std::istream& in) {
    LoadOutcome outcome;
    OnceDialogs once(dialogs);
    std::uint8_t buffer[SystemRecord::kSize];
    while (true) {
        in.read(reinterpret_cast<char*>(buffer), SystemRecord::kSize);
        std::streamsize got = in.gcount();
        if (got == 0 && in.eof() && !in.bad()) {
            break;
        }
        if (got != static_cast<std::streamsize>(SystemRecord::kSize)) {
            outcome.error = in.bad() ? LoadError::Unreadable : LoadError::PartialRecord;
            break;
        }
        SystemRecord record = decodeSystemRecord(buffer);
        // Tested before the count goes up, so recordsRead does not include the bad record.
        if (!usable(record)) {
            outcome.error = LoadError::BadRecord;
            break;
        }
        // Counted before AddBody, so the refused record is included. With three free slots and
        // five whole records, bodiesAdded ends at 3 while recordsRead reaches 4 here and 5 after
        // the skip.
        ++outcome.recordsRead;
        if (AddBody(table, &once, record.color, record.X, record.Y, record.VX, record.VY,
                    record.Mass) == 0) {
            // The table is full: every later record would be refused the same way, so they
            // are counted from the length instead of read, and a file of any size ends at
            // once. Only a record cut short at the end is still noticed.
            outcome.tableFull = true;
            skipRefusedRecords(in, outcome);
            break;
        }
        ++outcome.bodiesAdded;
    }
    return outcome;
}

SystemRecord recordFromBody(const BodyTable& table, int slot) {
    // The slot is not checked; encodeSystem passes only slots from active().
    const Body& b = table[slot];
    SystemRecord r;
    r.X = b.X;
    r.Y = b.Y;
    r.VX = b.VX;
    r.VY = b.VY;
    r.PrevVX = b.PrevVX;
    r.PrevVY = b.PrevVY;
    r.DVX = b.DVX;
    r.DVY = b.DVY;
    r.Mass = b.Mass;
    r.Size = b.Size;
    r.color = b.Shape.color;
    return r;
}

std::vector<std::uint8_t> encodeSystem(const BodyTable& table) {
    std::vector<std::uint8_t> bytes;
    // BodyCount only sizes the reservation; the loop over active() decides what is written.
    bytes.reserve(static_cast<std::size_t>(table.BodyCount) * SystemRecord::kSize);
    // The file is the bare records with no header or count, so three bodies make 264 bytes and the
    // loader finds the end by length alone.
    for (int n : table.active()) {
        auto record = encode(recordFromBody(table, n));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

}  // namespace sidereon
