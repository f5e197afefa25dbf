// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/run_setup.h"

#include <cstring>
#include <iostream>

#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "core/collisions.h"
#include "files/atomic_file.h"
#include "files/settings_apply.h"
#include "files/settings_file.h"
#include "files/system_file.h"

namespace sidereon::tools {

// Brings a run's settings and bodies into a Model and supplies the option rows that name them.
// Failures to read a file come back as one-line messages for the caller to print, with no value
// meaning success, whereas message boxes go straight to standard error. A box is told apart by
// caption and text together, so the same text under another caption is printed again. Both loaders
// check that the file opened before they touch the model.
void StderrDialogs::showMessage(std::string_view text, std::string_view caption) {
    std::string line = std::string(caption) + ": " + std::string(text);
    if (shown_.insert(line).second) {
        std::cerr << program_ << ": " << line << '\n';
    }
}

OptionRow settingsOption(std::string* to) {
    return {"--settings", "FILE", "the settings file to apply (default: the standard settings)",
            takeText(to)};
}

OptionRow stepsOption(long long* to, std::string help, bool required) {
    OptionRow row{"--steps", "N", std::move(help), takeCount(to, 0)};
    row.required = required;
    return row;
}

// The minimum is 1 here, so an interval of 0 is refused, while stepsOption accepts 0 ticks.
OptionRow everyOption(long long* to, std::string help) {
    return {"--every", "K", std::move(help), takeCount(to, 1)};
}

// The default in the help is only text: the target is written when a known name is given, so the
// caller must start it at Euler.
OptionRow methodOption(IntegrationMethod* to) {
    auto take = [to](std::string_view text) -> std::optional<std::string> {
        if (auto method = methodFromName(text)) {
            *to = *method;
            return std::nullopt;
        }
        return "must be one of " + methodNameList();
    };
    return {"--method", "NAME", "the integration method: " + methodNameList() + " (default euler)",
            take};
}

namespace {

std::string openFailure(const std::string& path, bool notRegular, int error, const char* what) {
    if (notRegular) {
        return path + ": not a regular file";
    }
    return path + ": cannot open the " + what + " (" + std::strerror(error) + ")";
}

}  // namespace

std::optional<std::string> applySettings(Model& model, ParameterFields& fields,
                                         const std::string& path) {
    // An empty path stands for no file, whether the option was left out or given an empty value.
    if (path.empty()) {
        ApplySettingsRecord(model, defaultSettings(PlatformFamily::NT), &fields);
    } else {
        SettingsFileContents contents = readSettingsFileContents(path);
        if (!contents.opened) {
            return openFailure(path, contents.notRegular, contents.openError, "settings file");
        }
        // Tested before anything is applied, so a file that breaks off changes no setting even
        // when whole records came before the break.
        if (!contents.complete) {
            return path + ": the settings file ends inside a record or cannot be read";
        }
        // A complete file without a record applies nothing, not even the standard settings; the
        // fields are still taken into force below.
        if (contents.last) {
            ApplySettingsRecord(model, *contents.last, &fields);
        }
    }
    TakeParameterFieldsIntoForce(model, fields);
    return std::nullopt;
}

std::optional<std::string> loadSystem(Model& model, const std::string& path) {
    InputFile in(path);
    if (!in.isOpen()) {
        return openFailure(path, in.notRegular(), in.openError(), "system file");
    }
    return loadSystemRecords(model, in.stream(), path);
}

std::optional<std::string> loadSystemRecords(Model& model, std::istream& in,
                                             const std::string& path) {
    // The old bodies go before the reading starts, so after an error the model no longer holds
    // them and must not be run as if the load had not happened.
    ClearBodies(model);
    LoadOutcome outcome = readSystemRecords(model, in);
    // Counts from 1 and names the record that failed: after 4 records read, the message says
    // "(record 5)".
    const std::string where = " (record " + std::to_string(outcome.recordsRead + 1) + ")";
    switch (outcome.error) {
        case LoadError::None:
            break;
        case LoadError::Unreadable:
            return path + ": cannot read the system file" + where;
        case LoadError::PartialRecord:
            return path + ": the system file ends inside a record" + where;
        case LoadError::BadRecord:
            return path + ": a record has a negative mass or a value that is not a number" + where;
    }
    HandleCollisions(model);
    return std::nullopt;
}

}  // namespace sidereon::tools
