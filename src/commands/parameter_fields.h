// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "files/settings_apply.h"

namespace sidereon {

struct Model;

inline constexpr std::string_view kAccuracySpinErrorText =
    "Přesnost nelze tímto tlačítkem změnit: hodnota je mimo rozsah.";

// The tool bar's three live fields: G (Kappa), Z (Zoom) and Ac (accuracy, 1 / TimeStep).
// Their texts are held here; every change of a text runs the field's change handling, which
// puts the value into effect or, if the text is not a number of use, writes the current
// value back. The window mirrors the texts into its edit boxes.
class ParameterFields : public ToolbarFields {
  public:
    enum Field { G = 0, Z = 1, Ac = 2 };

    // Told after a field's text has changed, so the window can show it.
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void fieldTextChanged(Field field) = 0;
    };

    explicit ParameterFields(Model& model);

    std::string_view text(Field field) const { return texts_[field]; }
    // A program write (or a keystroke of no edit). The same text as before is no change and
    // runs nothing.
    void setText(Field field, std::string_view text);
    // The user's keystroke: as setText, and a change of G it makes is a step of the history,
    // one for all the keystrokes of one typing.
    void typeText(Field field, std::string_view text);
    // The typing in a field is over (it took Return or lost the focus): the next keystroke in
    // G starts a step of its own.
    void endTyping(Field field);

    // The change handling of a field (the window's Edit1Change, Edit2Change, Edit3Change),
    // also run by start-up whatever the text.
    void takeIntoForce(Field field) { change(field); }

    // The spin buttons beside G and Z: a tenth of the value up or down; each press on G's is
    // a step of the history.
    void stepKappa(bool up);
    void stepZoom(bool up) { stepTenth(Z, up); }
    // The one beside Ac; false when the press is refused (with an error message).
    bool stepAccuracy(bool up);

    // Writes the zoom in effect into Z, as the wheel and the zoom spin button do.
    void writeZoom();

    void setKappaText(std::string_view t) override { setText(G, t); }
    void setZoomText(std::string_view t) override { setText(Z, t); }
    void setAccuracyText(std::string_view t) override { setText(Ac, t); }

    void setListener(Listener* listener) { listener_ = listener; }

  private:
    void change(Field field);
    std::string currentValueText(Field field) const;
    void stepTenth(Field field, bool up);

    Model& model_;
    std::array<std::string, 3> texts_{"10000000", "1", "300"};
    Listener* listener_ = nullptr;
};

// The last step of taking the settings into force at start-up, shared by the window and
// sidereon-run: the change handling of the three fields runs whatever their texts, so
// Kappa, Zoom and TimeStep are the values their texts show (a value read from a file thus
// passes through its 15-digit text), and the variable step starts afresh.
void TakeParameterFieldsIntoForce(Model& model, ParameterFields& fields);

}  // namespace sidereon
