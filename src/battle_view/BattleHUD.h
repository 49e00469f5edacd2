#pragma once
// The base of every battle HUD part: an animated panel that shows and hides itself on the HUD
// requests (HUDChangeData on the message broker) that share a bit with its own kind.

#include "battle/tokens/BattleEnums.h"
#include "engine/task/CancellationToken.h"
#include "ui/panels/AnimatableUI.h"

namespace Zelt::Engine {
class SceneObject;
}

namespace Zelt::App::Battle::View {

class BattleHUD : public UI::AnimatableUI {
public:
    BattleHUD() = default;
    BattleHUD(const BattleHUD& other) : AnimatableUI(other) {}

    // Listens for requests until this object is destroyed.
    void SetupHUD(HUDType selfHUDType);
    // Listens until disposeTarget is destroyed (a panel of the in-run menu serving a battle object).
    void SetupHUD(Engine::SceneObject& disposeTarget, HUDType selfHUDType);
    // Listens until ct is cancelled.
    void SetupHUD(Engine::CancellationToken ct, HUDType selfHUDType);

    // Starts the show or hide of a matching request; neither is awaited.
    virtual void OnChange(const HUDChangeData& data, HUDType selfHUDType);

protected:
    Engine::CancellationToken m_destroyCt;
};

}  // namespace Zelt::App::Battle::View
