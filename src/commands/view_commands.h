// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace sidereon {

inline constexpr std::string_view kTrailLengthText =
    "Délka stop musí být celé číslo od 100 do 100 000.";
inline constexpr std::string_view kPreviewLengthText =
    "Délka předpovědi musí být celé číslo od 100 do 20 000.";

struct Model;
class ParameterFields;

// Zoom back to 1 through the zoom field, offsets to 0.
void ResetView(Model& model, ParameterFields& fields);
// The arrow buttons' moves: one fifteenth of the window's outer size, in world units at this zoom.
void PanViewUp(Model& model);
void PanViewDown(Model& model);
void PanViewLeft(Model& model);
void PanViewRight(Model& model);
// A drag on the page's surface (one finger): the view follows the pointer by so many pixels.
// Nothing moves at zoom 0.
void PanViewByPixels(Model& model, double dx, double dy);
// The window's outer size changed: the discs keep their place about the new centre.
void FormResize(Model& model, int outerWidth, int outerHeight);

// "Vek. rychlosti" and "Vek. Zrychlení": flip the flag and redraw.
void ToggleVelocityVectors(Model& model);
void ToggleAccelerationVectors(Model& model);
// "Stopy": trails on or off; off forgets them. The surface repaints either way.
void ShowTrails(Model& model, bool on);
// "Délka stop…": the trails' length in ticks (clamped to 100..100,000); they start afresh.
void SetTrailLength(Model& model, int ticks);
// The length as typed: a whole number from 100 to 100,000 takes effect (true); anything else
// is refused with kTrailLengthText and changes nothing.
bool SetTrailLengthText(Model& model, std::string_view text);
// "Smazat stopy": every trail starts afresh and "Stopy" stays as it was.
void ClearTrails(Model& model);

// "Těžiště", "Mřížka": flip the flag; the surface repaints.
void ShowCentreOfMass(Model& model, bool on);
void ShowGrid(Model& model, bool on);
// The scale bar with the simulated time beside it; the surface repaints.
void ShowScaleBar(Model& model, bool on);
// "Čas": the system's simulated time on the view, beside the scale bar when it is shown.
void ShowClock(Model& model, bool on);
// "Sledovat těžiště": on, it ends the follow of a body and centres the view on the
// centre of mass at once; off, the view stays where it is.
void FollowCentreOfMass(Model& model, bool on);
// "Předpověď dráhy" and its length (clamped to the preview's bounds).
void ShowPreview(Model& model, bool on);
void SetPreviewLength(Model& model, int ticks);
// As typed, from 100 to 20,000; anything else is refused with kPreviewLengthText.
bool SetPreviewLengthText(Model& model, std::string_view text);

}  // namespace sidereon
