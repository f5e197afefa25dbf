// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/parameter_fields.h"

#include <cmath>
#include <string>
#include <utility>

#include "commands/history.h"
#include "commands/model.h"
#include "core/number_text.h"
#include "view/vector_overlay.h"

namespace sidereon {

// Keeps the three field texts and the model's numbers in step, in both directions. A text enters
// through setText, which stores it, tells the listener and lets change parse it into the model;
// the spin buttons change the number first and then write its text by the same way. Typing in G
// and its spin button also wrap the change in a history snapshot.
ParameterFields::ParameterFields(Model& model) : model_(model) {}

void ParameterFields::setText(Field field, std::string_view text) {
    if (texts_[field] == text) {
        return;
    }
    // Stored before the listener is told, so a listener that writes the same text back returns at
    // the test above.
    texts_[field] = std::string(text);
    if (listener_ != nullptr) {
        listener_->fieldTextChanged(field);
    }
    change(field);
}

void ParameterFields::typeText(Field field, std::string_view text) {
    if (field != G) {
        setText(field, text);
        return;
    }
    // Taken before setText, which overwrites both the old text and the old Kappa.
    EditSnapshot before = takeKappaSnapshot(model_, texts_[G]);
    setText(G, text);
    recordKappaTyping(model_, std::move(before));
}

void ParameterFields::endTyping(Field field) {
    if (field == G) {
        model_.history.closeTyping();
    }
}

void ParameterFields::stepKappa(bool up) {
    EditSnapshot before = takeKappaSnapshot(model_, texts_[G]);
    stepTenth(G, up);
    recordEdit(model_, std::move(before));
}

std::string ParameterFields::currentValueText(Field field) const {
    const char sep = model_.decimalSeparator;
    switch (field) {
        case G:
            return formatGeneral(model_.settings.Kappa, 15, sep);
        case Z:
            return formatGeneral(model_.view.Zoom, 15, sep);
        case Ac:
            // The field shows steps per unit of time: a TimeStep of 0.005 reads as 200.
            return formatGeneral(1.0 / model_.settings.TimeStep, 15, sep);
    }
    return {};
}

void ParameterFields::change(Field field) {
    std::optional<double> v = parseReal(texts_[field], model_.decimalSeparator);
    if (v && field == Ac && *v == 0.0) {
        v.reset();  // no time step from an accuracy of 0
    }
    if (!v) {
        // Snap back. The written text converts, or is the text already there (a value that
        // has overflowed): either way the handling ends.
        setText(field, currentValueText(field));
        return;
    }
    switch (field) {
        case G:
            model_.settings.Kappa = *v;
            break;
        case Z:
            model_.view.Zoom = *v;
            PlaceDiscs(model_);
            break;
        case Ac:
            model_.settings.TimeStep = 1.0 / *v;
            break;
    }
}

void ParameterFields::writeZoom() {
    setText(Z, currentValueText(Z));
}

void ParameterFields::stepTenth(Field field, bool up) {
    // The reference changes the model directly, and the text is made from the new value. A step up
    // and a step down do not cancel: 10000000 goes to 11000000 and then to 9900000.
    double& x = field == G ? model_.settings.Kappa : model_.view.Zoom;
    x = up ? x + x / 10 : x - x / 10;
    setText(field, currentValueText(field));
    if (field == Z && !model_.run.Running()) {
        ClearCanvas(model_);
        DrawVelocityVectors(model_);
        DrawAccelerationVectors(model_);
    }
}

bool ParameterFields::stepAccuracy(bool up) {
    auto refuse = [this] {
        if (model_.dialogs != nullptr) {
            model_.dialogs->showMessage(kAccuracySpinErrorText, "Chyba");
        }
        return false;
    };
    double rounded = roundHalfEven(1.0 / model_.settings.TimeStep);
    // Written as a negated range test so that NaN is refused too; the infinity from a TimeStep of
    // 0 also fails it.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        return refuse();
    }
    std::int64_t a = static_cast<std::int64_t>(rounded);
    // Steps are 10 wide, but single below 11: going down, 300 gives 290, 11 gives 1, 10 gives 9,
    // and 1 stays.
    if (up) {
        if (a < 1000000) {
            a += 10;
        }
    } else if (a > 10) {
        a -= 10;
    } else if (a > 1) {
        a -= 1;
    }
    // Zero is left when an accuracy such as 0.4 is stepped down, or -10 is stepped up; it has no
    // reciprocal to use as a time step.
    if (a == 0) {
        return refuse();
    }
    // Set here as well, because setText runs nothing when Ac already shows this number.
    model_.settings.TimeStep = 1.0 / static_cast<double>(a);
    setText(Ac, std::to_string(a));
    return true;
}

void TakeParameterFieldsIntoForce(Model& model, ParameterFields& fields) {
    fields.takeIntoForce(ParameterFields::G);
    fields.takeIntoForce(ParameterFields::Z);
    fields.takeIntoForce(ParameterFields::Ac);
    model.step.MinDistance = model.settings.StepThreshold;
    model.step.StepFactor = 1.0;
}

}  // namespace sidereon
