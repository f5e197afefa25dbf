// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/body_table.h"
#include "core/color.h"
#include "core/settings.h"
#include "core/status_texts.h"

namespace sidereon {

class UserDialogs;

// Per colour byte: r * A + (1 - r) * B, rounded half-even; bits 24-31 are zero.
Color MixColor(Color a, Color b, double r);

// Touching bodies (centres closer than the sum of their radii) merge at their centre of mass,
// or vanish, or both passes run (merging first), as the settings say. A merge into a full
// table shows its message through `dialogs`, and a merge whose mass sum is beyond the range
// of a double (it takes the largest one) says so in panel 3 of `status`, where there are any.
void HandleCollisions(BodyTable& table, const Settings& settings, UserDialogs* dialogs,
                      StatusTexts* status);

// The contact test itself, exactly as the ordered scans define it.
bool inContact(const BodyTable& table, int i, int j);

}  // namespace sidereon
