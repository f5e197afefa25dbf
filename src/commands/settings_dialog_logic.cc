// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/settings_dialog_logic.h"

#include <string>
#include <utility>

#include "commands/history.h"
#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "core/number_text.h"
#include "files/settings_file.h"

namespace sidereon {

namespace {
// Takes the settings dialog's texts into the model and the settings file, or puts the defaults
// back. Both entry points first snapshot G, then change the settings, and finally hand the
// snapshot to recordEdit, whether or not the work succeeded. Saving goes field by field, with the
// model changing along the way and the file written last. Restoring goes the other way: the file
// is written first and the model is then read from it.
void show(Model& model, std::string_view text, std::string_view caption) {
    if (model.dialogs != nullptr) {
        model.dialogs->showMessage(text, caption);
    }
}

// G as the dialog found it, with the text the tool bar shows (or would show) for it.
EditSnapshot kappaBefore(const Model& model, const ParameterFields* fields) {
    if (fields != nullptr) {
        return takeKappaSnapshot(model, fields->text(ParameterFields::G));
    }
    return takeKappaSnapshot(model,
                             formatGeneral(model.settings.Kappa, 15, model.decimalSeparator));
}

bool saveFields(Model& model, ToolbarFields* fields, const OptionsFields& in,
                const std::filesystem::path& folder) {
    Settings& s = model.settings;
    const char sep = model.decimalSeparator;
    // The shared way out: it shows the message and returns false, but undoes nothing already put
    // into the model.
    auto fail = [&] {
        show(model, kOptionsSaveErrorText, kErrorCaption);
        return false;
    };
    // These values go in before any text is parsed, so they are what a failure leaves behind. A
    // bad G text ends with G at 10000000, zoom 1 and a step of 1/300; a bad zoom text ends with
    // the new G and zoom 1.
    s.Kappa = 10000000.0;
    model.view.Zoom = 1.0;
    s.TimeStep = 1.0 / 300.0;
    s.BackgroundColor = in.panel;
    model.canvas.touch();

    // The record for the file fills up alongside the model; an early return drops it and leaves
    // the file untouched.
    SettingsRecord r;
    auto kappa = parseReal(in.kappa, sep);
    if (!kappa) {
        return fail();
    }
    s.Kappa = r.Kappa = *kappa;
    auto zoom = parseReal(in.zoom, sep);
    if (!zoom) {
        return fail();
    }
    model.view.Zoom = r.Zoom = *zoom;
    // Disc places depend on the zoom, so they are redone here and stay right even if a later field
    // fails.
    PlaceDiscs(model);
    auto accuracy = parseInt32(in.accuracy);
    // Zero parses as a number but has to stop here, before it becomes the divisor of the time
    // step. An accuracy of 300 gives a step of 1/300.
    if (!accuracy || *accuracy == 0) {
        return fail();
    }
    r.Accuracy = *accuracy;
    s.TimeStep = 1.0 / *accuracy;
    auto interval = parseInt32(in.correctionInterval);
    if (!interval) {
        return fail();
    }
    s.CorrectionInterval = r.CorrectionInterval = *interval;
    auto detail = parseReal(in.stepDetail, sep);
    if (!detail) {
        return fail();
    }
    s.StepDetail = r.StepDetail = *detail;
    auto threshold = parseInt32(in.stepThreshold);
    if (!threshold) {
        return fail();
    }
    r.StepThreshold = *threshold;
    s.StepThreshold = *threshold;
    // The dialog input has no text for these flags or the two collision flags below; the record
    // takes them from the settings in effect.
    r.MomentumCorrection = s.MomentumCorrection;
    r.ShowVelocityVectors = s.ShowVelocityVectors;
    r.ShowAccelerationVectors = s.ShowAccelerationVectors;
    auto velocityScale = parseReal(in.velocityScale, sep);
    if (!velocityScale) {
        return fail();
    }
    s.VelocityVectorScale = r.VelocityVectorScale = *velocityScale;
    auto accelerationScale = parseReal(in.accelerationScale, sep);
    if (!accelerationScale) {
        return fail();
    }
    s.AccelerationVectorScale = r.AccelerationVectorScale = *accelerationScale;
    r.MergeOnCollision = s.MergeOnCollision;
    r.AnnihilateOnCollision = s.AnnihilateOnCollision;
    r.BackgroundColor = s.BackgroundColor;
    r.ReservedValue = 0.0;
    // The tool bar is rewritten only after every field has parsed, but before the file is written,
    // so it shows the new values even when the write fails.
    if (fields != nullptr) {
        fields->setKappaText(formatGeneral(r.Kappa, 15, sep));
        fields->setZoomText(formatGeneral(r.Zoom, 15, sep));
        fields->setAccuracyText(std::to_string(r.Accuracy));
    }
    if (!WriteSettingsFile(r, folder)) {
        return fail();
    }
    return true;
}

}  // namespace

bool SaveOptions(Model& model, ParameterFields* fields, const OptionsFields& in,
                 const std::filesystem::path& folder) {
    // Must come before saveFields, which overwrites G at once.
    EditSnapshot before = kappaBefore(model, fields);
    const bool saved = saveFields(model, fields, in, folder);
    recordEdit(model, std::move(before));
    return saved;
}

void RestoreDefaultOptions(Model& model, ParameterFields* fields,
                           const std::filesystem::path& folder) {
    EditSnapshot before = kappaBefore(model, fields);
    bool written = true;
    // Any other platform id shows no notice and writes nothing; the existing file is simply read
    // back below.
    if (model.os.OsPlatformId == 2) {
        show(model, kDefaultsNtText, kReportCaption);
        written = WriteDefaultSettings(PlatformFamily::NT, folder);
    } else if (model.os.OsPlatformId == 1) {
        show(model, kDefaults9xText, kReportCaption);
        written = WriteDefaultSettings(PlatformFamily::Win9x, folder);
    }
    if (!written) {
        show(model, kOptionsDefaultErrorText, kErrorCaption);
    }
    ReadSettingsFile(model, fields, folder);
    recordEdit(model, std::move(before));
}

}  // namespace sidereon
