// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "commands/classroom_state.h"
#include "view/classroom_overlay.h"

namespace sidereon {

struct Model;

inline constexpr std::string_view kInvalidNameText =
    "Jméno tělesa může mít nejvýše 64 bajtů, nesmí obsahovat řídicí znaky a nesmí začínat ani "
    "končit mezerou!";
inline constexpr std::string_view kNamesLoadErrorText =
    "Soubor se jmény těles je poškozen nebo neplatný. Tělesa se načetla bez jmen.";
inline constexpr std::string_view kNamesSaveErrorText = "Chyba při zápisu jmen těles do souboru!";

// "Krok": a standing run takes exactly one tick, the same a run would take (the method's
// tick, the collision pass, the trails, the overlays); a running one stands first. False
// when a tick is in progress already (a message box inside one), and nothing happens then.
bool StepOnce(Model& model);
// The Right-arrow key: "Krok" while the run stands; nothing while it runs.
bool StepKey(Model& model);
// A held "Krok" repeats after this long, then once every clock tick.
inline constexpr int kStepRepeatDelayMs = 300;
inline constexpr int kStepRepeatIntervalMs = 1;

// "Rychlost": the pace as ticks per 1 ms clock tick (8 at 8×), or clock ticks per tick as a
// negative count below 1× (-4 at ¼×); the step is the same at every pace.
int paceRatio(int pace);
// The slider's text for a pace: "¼×", "½×", "1×", "2×", "4×", "8×".
std::string_view paceText(int pace);
void SetPace(Model& model, int pace);
// How many ticks the clock tick now arriving runs at the pace in use (0 on the clock ticks
// a slow pace skips).
int ticksForClockTick(Classroom& classroom);
// The 1 ms clock's handler at the pace in use: as many Timer1Timer calls as the pace gives,
// each one a tick while the run goes on (a tick that stops the run ends the rest).
void PacedTimer1Timer(Model& model);

// "Pravítko": on, a left drag on the view lays a tape from the press to the pointer;
// off, the tape goes and presses add and edit bodies again.
void ShowTape(Model& model, bool on);
// Within this many pixels of a disc's centre (or on the disc) an end holds the body's centre.
inline constexpr int kTapeSnapPixels = 6;
// The body whose centre a tape end at this surface point holds, or 0.
int tapeSnapSlot(const Model& model, int x, int y);
// Whether a press of these buttons (MouseButton bits) is the tape's, on a disc as well as
// on the empty surface: the left button while "Pravítko" is on.
bool tapeTakesPress(const Model& model, unsigned buttons);
// The pointer's events while the tape is on; each says whether the tape took it (the left
// button), so that the body commands do not see it.
bool TapePointerDown(Model& model, int x, int y, unsigned buttons);
bool TapePointerMove(Model& model, int x, int y);
bool TapePointerUp(Model& model, int x, int y, unsigned buttons);
// Where an end stands now: its body's centre while it holds one.
WorldPoint tapeEndPoint(const Model& model, const TapeEnd& end);
// The tape's length in the model's units (0 with no tape).
double tapeLength(const Model& model);

// "Hodnoty" and "Jen sledované těleso", "Jména".
void ShowValues(Model& model, bool on);
void ShowFollowedValuesOnly(Model& model, bool on);
void ShowNames(Model& model, bool on);
// The body's speed and its distance from the centre of mass of the active bodies, to 4
// significant digits in the readout's general format: "v=12.35 r=100.2".
std::string valuesText(const Model& model, int slot);
// Whether the values of the body in `slot` are shown beside its disc.
bool showsValuesOf(const Model& model, int slot);
// A body's name; empty to remove it. False (nothing changed) for a name that breaks the
// names file's rules (isValidBodyName).
bool SetBodyName(Model& model, int slot, std::string_view name);

// "Velké písmo": the frame's texts and the tool bar's at twice their size.
void ShowLargePrint(Model& model, bool on);
int textScale(const Model& model);

// "Krátké popisky" and "bez popisků"; the standing picture is drawn anew.
void SetVectorLabels(Model& model, VectorLabels labels);
// Its name in the program's own settings ("full", "short", "none") and back; nothing for a
// name this program does not know.
std::string_view vectorLabelsName(VectorLabels labels);
std::optional<VectorLabels> vectorLabelsFromName(std::string_view name);

// Everything the additions above put over the frame now, for a surface of this size.
ClassroomOverlay buildClassroomOverlay(const Model& model);

// The names file beside a system file just written: the active bodies' names in the order
// the file holds them. With no name, an old names file is emptied and none is made. A write
// that fails is reported.
void SaveBodyNames(Model& model, const std::string& systemFile);
// After a system file whose `bodies` records were all read into a cleared table: the names
// beside it, if any. A names file that breaks the format, or names a body the file does not
// hold, is refused whole with a message; the bodies stay.
void LoadBodyNames(Model& model, const std::string& systemFile, std::size_t bodies);

}  // namespace sidereon
