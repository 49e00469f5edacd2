#pragma once
// Stand-in until the battle's sound view lands: plays the battle's music and the sound effect of every
// SendSEData request the battle's buttons and card moves publish, while the battle's views live.

#include "engine/scene/Component.h"

namespace Zelt::App::Battle::View {

class SoundView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;

protected:
    void Awake() override;
};

}  // namespace Zelt::App::Battle::View
