// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "core/settings.h"
#include "core/view_state.h"
#include "files/records.h"

namespace sidereon {

// The three tool-bar fields that a settings record writes into (Kappa, zoom, accuracy).
// Writing a different text runs that field's change handling.
class ToolbarFields {
  public:
    virtual ~ToolbarFields() = default;
    virtual void setKappaText(std::string_view text) = 0;
    virtual void setZoomText(std::string_view text) = 0;
    virtual void setAccuracyText(std::string_view text) = 0;
};

// Puts one settings record into effect, in the record's order, then writes the tool-bar
// fields (with the values now in effect) if there are any. Values that cannot be used keep
// what is in effect: an accuracy of 0 (no time step) and a zoom that is not a finite number.
// A zoom of 0 is taken: every disc is then drawn at the centre and the pointer maps to it. An
// interval of 0 or less is taken as it is; the step treats 0 as "no correction" and a
// negative one as its absolute value.
// The fields' reals are written with `separator`.
void ApplySettingsRecord(Settings& settings, ViewState& view, const SettingsRecord& record,
                         ToolbarFields* fields, char separator);

// The accuracy in effect, 1 / TimeStep as a whole number.
std::int32_t currentAccuracy(const Settings& settings);

// The record that holds the settings in effect, with the accuracy given.
SettingsRecord recordFromSettings(const Settings& settings, const ViewState& view,
                                  std::int32_t accuracy);

}  // namespace sidereon
