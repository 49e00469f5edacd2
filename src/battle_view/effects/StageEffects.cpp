/*
 * Turns the dissolve's progress into a mask height and looks up its named parameters.
 */
#include "battle_view/effects/StageEffects.h"

#include <algorithm>

namespace Zelt::App::Battle::Effects {

float DisintegrateEffectForProgressControl::MaskHeight(float modelHeight) const {
    // Progress 1.5 on a model 2 high gives 2, not 3.
    return std::clamp(Progress, 0.0f, 1.0f) * modelHeight;
}

const DisintegrateEffectForProgressControl::Value* DisintegrateEffectForProgressControl::Parameter(
    const std::string& name) const {
    auto it = m_parameters.find(name);
    return it == m_parameters.end() ? nullptr : &it->second;
}

}  // namespace Zelt::App::Battle::Effects
