#include "files/settings_apply.h"

#include <cmath>
#include <string>

#include "core/model.h"
#include "core/number_text.h"

namespace sidereon {

void ApplySettingsRecord(Model& model, const SettingsRecord& r, ToolbarFields* fields) {
    Settings& s = model.settings;
    s.BackgroundColor = r.BackgroundColor;
    s.MomentumCorrection = r.MomentumCorrection;
    s.MergeOnCollision = r.MergeOnCollision;
    s.AnnihilateOnCollision = r.AnnihilateOnCollision;
    s.Kappa = r.Kappa;
    if (std::isfinite(r.Zoom)) {
        model.view.Zoom = r.Zoom;
    }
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
    if (fields != nullptr) {
        const char sep = model.decimalSeparator;
        fields->setKappaText(formatGeneral(r.Kappa, 15, sep));
        fields->setZoomText(formatGeneral(r.Zoom, 15, sep));
        fields->setAccuracyText(std::to_string(r.Accuracy));
    }
}

SettingsRecord recordFromSettings(const Model& model, std::int32_t accuracy) {
    const Settings& s = model.settings;
    SettingsRecord r;
    r.Accuracy = accuracy;
    r.Kappa = s.Kappa;
    r.Zoom = model.view.Zoom;
    r.BackgroundColor = s.BackgroundColor;
    r.CorrectionInterval = s.CorrectionInterval;
    r.StepDetail = s.StepDetail;
    r.StepThreshold = static_cast<std::int32_t>(s.StepThreshold);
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
