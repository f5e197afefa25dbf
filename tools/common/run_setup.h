// SPDX-License-Identifier: GPL-3.0-or-later
// What every tool that runs a saved system shares with the runner: the option rows of the
// run (settings, ticks, interval, method), the settings and the system taken as the window
// takes them, and message boxes as lines on standard error.
#pragma once

#include <istream>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/options.h"
#include "core/integrators/method.h"
#include "core/user_dialogs.h"

namespace sidereon {
struct Model;
class ParameterFields;
}  // namespace sidereon

namespace sidereon::tools {

// Message boxes become lines on standard error, each distinct one once per run, after the
// tool's name.
class StderrDialogs : public UserDialogs {
  public:
    explicit StderrDialogs(std::string program) : program_(std::move(program)) {}
    void showMessage(std::string_view text, std::string_view caption) override;
    bool askYesNo(std::string_view, std::string_view) override { return false; }

  private:
    std::string program_;
    std::set<std::string> shown_;
};

OptionRow settingsOption(std::string* to);
OptionRow stepsOption(long long* to, std::string help, bool required = false);
OptionRow everyOption(long long* to, std::string help);
OptionRow methodOption(IntegrationMethod* to);

// The settings file (the standard NT-family settings without one) as the window's start-up
// takes it: the last whole record stays in effect, it is written into the tool-bar fields, and
// the fields' change handling brings Kappa, Zoom and TimeStep to the values their texts show.
// A message naming the file when it cannot be read.
std::optional<std::string> applySettings(Model& model, ParameterFields& fields,
                                         const std::string& path);
// The system file's bodies in place of the table's, then the collision pass; a message naming
// the file and the record when it cannot be read.
std::optional<std::string> loadSystem(Model& model, const std::string& path);
// The same from a stream of records, the messages naming `name`.
std::optional<std::string> loadSystemRecords(Model& model, std::istream& in,
                                             const std::string& name);

}  // namespace sidereon::tools
