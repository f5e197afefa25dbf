// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sidereon {

struct Model;
class ParameterFields;

// Zoom back to 1 through the zoom field, offsets to 0.
void ResetView(Model& model, ParameterFields& fields);
// The arrow buttons: one fifteenth of the window's outer size, in world units at this zoom.
void UpClick(Model& model);
void DownClick(Model& model);
void LeftClick(Model& model);
void RightClick(Model& model);
// The window's outer size changed: the discs keep their place about the new centre.
void FormResize(Model& model, int outerWidth, int outerHeight);

// The tool-bar buttons "Vek. rychlosti" and "Vek. Zrychlení": flip the flag and redraw.
void SpeedButton7Click(Model& model);
void SpeedButton8Click(Model& model);

}  // namespace sidereon
