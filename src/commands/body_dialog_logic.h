// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/color.h"

namespace sidereon {

struct Model;
class BodyTable;
class UserDialogs;

inline constexpr std::string_view kInvalidBodyText = "Některý z parametrů je neplatný!";

// What the body dialog holds when it is applied.
struct BodyDialogInput {
    std::string_view x, y, vx, vy, mass;
    Color color;
    int mode = 1;  // 1 add, 2 edit
    int editedBody = 0;
    bool follow = false;
};

// What the dialog holds, as its apply reads it.
struct BodyDialogContents {
    std::string x, y, vx, vy, mass;
    Color color;
    int mode = 1;
    int editedBody = 0;
    bool follow = false;

    BodyDialogInput input() const { return {x, y, vx, vy, mass, color, mode, editedBody, follow}; }
};

// The body an apply puts in: its parsed fields, its colour and the slot it replaces.
struct DialogBody {
    double x = 0.0, y = 0.0, vx = 0.0, vy = 0.0, mass = 0.0;
    Color color;
    int replaces = 0;  // the edited body in edit mode; 0: the body is added
};

// The fields parsed as the apply parses them; none where it refuses them (a text that is not
// a number, a mass of 0 or below).
std::optional<DialogBody> readDialogBody(const BodyDialogInput& input, char separator);
// The apply's change to the table: the replaced body goes and the new one takes the lowest
// free slot, which is returned (0 when it could not be added).
int putDialogBody(BodyTable& table, UserDialogs* dialogs, const DialogBody& body);

// The dialog's apply: parse the five fields, refuse a mass of 0 or below (message, nothing
// changed), replace or add the body, follow it if asked, resolve collisions. SelectedBody is
// 0 afterwards in every case. True when the dialog should close.
// `name` is the name field while "Jména" is on (empty: no name; a name that breaks the names
// file's rules is refused with a message, nothing changed); without one, an edited body keeps
// its name.
bool ApplyBodyDialog(Model& model, const BodyDialogInput& input,
                     std::optional<std::string_view> name = std::nullopt);
// The dialog's "Odstranit": the body in that slot goes. A slot outside 1..100 is ignored.
void DeleteBody(Model& model, int slot);

// What the mouse handlers need from the body dialog (TForm2).
class BodyDialog {
  public:
    virtual ~BodyDialog() = default;
    virtual void setField(int index, std::string_view text) = 0;  // Edit1..Edit5
    virtual void setPanelColor(Color color) = 0;
    virtual void setDialogMode(int mode) = 0;
    virtual void setEditedBody(int slot) = 0;
    virtual void showModeless() = 0;
    // Waits until it closes. A dialog already open modelessly is brought forward as a modal
    // one with its new contents.
    virtual void showModal() = 0;
    virtual void apply() = 0;  // "Přidat" or "Použít" with whatever it holds
    virtual BodyDialogContents contents() const = 0;  // what apply would read
};

}  // namespace sidereon
