// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/body_table.h"
#include "core/settings.h"
#include "core/view_state.h"
#include "view/drawing_surface.h"

namespace sidereon {

// How the overlays label their arrows: as they always have, to 4 significant digits
// ("Krátké popisky"), or not at all ("bez popisků"); the arrows are the same in each.
enum class VectorLabels { Full, Short, None };

// Blue velocity and red acceleration lines from every active body, each with a value label at
// its tip and a mass label at the disc's lower-right corner. They draw over what is there;
// callers that want a clean picture clear first.
void DrawVelocityVectors(DrawingSurface& canvas, const BodyTable& table, const ViewState& view,
                         const Settings& settings, char separator,
                         VectorLabels labels = VectorLabels::Full);
void DrawAccelerationVectors(DrawingSurface& canvas, const BodyTable& table, const ViewState& view,
                             const Settings& settings, char separator,
                             VectorLabels labels = VectorLabels::Full);

}  // namespace sidereon
