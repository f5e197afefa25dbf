// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/settings_apply.h"

#include <cmath>
#include <string>

#include "core/number_text.h"

namespace sidereon {

// Moves settings between a file record and the live Settings and ViewState, in both directions.
// The record holds an accuracy where Settings holds a time step, so applying inverts it and
// currentAccuracy inverts it back for display. The zoom lives in the view, not in Settings.
// ReservedValue has no live counterpart and is dropped on the way in.
void ApplySettingsRecord(Settings& s, ViewState& view, const SettingsRecord& r,
                         ToolbarFields* fields, char sep) {
    s.BackgroundColor = r.BackgroundColor;
    s.MomentumCorrection = r.MomentumCorrection;
    s.MergeOnCollision = r.MergeOnCollision;
    s.AnnihilateOnCollision = r.AnnihilateOnCollision;
    s.Kappa = r.Kappa;
    if (std::isfinite(r.Zoom)) {
        view.Zoom = r.Zoom;
    }
    // Zero would give an infinite step, so the old one stays; 100 gives 0.01.
    if (r.Accuracy != 0) {
        s.TimeStep = 1.0 / r.Accuracy;
    }
    s.CorrectionInterval = r.CorrectionInterval;
    s.StepDetail = r.StepDetail;
    s.StepThreshold = r.StepThreshold;
    s.ShowVelocityVectors = r.ShowVelocityVectors;
    s.ShowAccelerationVectors = r.ShowAccelerationVectors;
    s.VelocityVectorScale = r.VelocityVectorScale;
    s.AccelerationVectorScale = r.AccelerationVectorScale;
    // Done last, so change handling started by a field finds the whole record already in effect.
    if (fields != nullptr) {
        // The fields show what is in effect, so a value that was kept shows as kept.
        fields->setKappaText(formatGeneral(s.Kappa, 15, sep));
        fields->setZoomText(formatGeneral(view.Zoom, 15, sep));
        fields->setAccuracyText(std::to_string(currentAccuracy(s)));
    }
}

std::int32_t currentAccuracy(const Settings& settings) {
    // Inverting a stored 1/300 need not give exactly 300, so the quotient is rounded before it
    // becomes an integer.
    double accuracy = roundHalfEven(1.0 / settings.TimeStep);
    // Falls back to 0 when there is no int32 result.
    return roundToInt32(accuracy).value_or(0);
}

SettingsRecord recordFromSettings(const Settings& s, const ViewState& view, std::int32_t accuracy) {
    SettingsRecord r;
    r.Accuracy = accuracy;
    r.Kappa = s.Kappa;
    r.Zoom = view.Zoom;
    r.BackgroundColor = s.BackgroundColor;
    r.CorrectionInterval = s.CorrectionInterval;
    r.StepDetail = s.StepDetail;
    r.StepThreshold = roundToInt32(s.StepThreshold).value_or(0);
    r.MomentumCorrection = s.MomentumCorrection;
    r.ShowVelocityVectors = s.ShowVelocityVectors;
    r.ShowAccelerationVectors = s.ShowAccelerationVectors;
    r.VelocityVectorScale = s.VelocityVectorScale;
    r.AccelerationVectorScale = s.AccelerationVectorScale;
    r.MergeOnCollision = s.MergeOnCollision;
    r.AnnihilateOnCollision = s.AnnihilateOnCollision;
    r.ReservedValue = 0.0;
    return r;
}

}  // namespace sidereon
