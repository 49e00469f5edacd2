#include "battle_view/BattleHUD.h"

#include "battle/view/ViewContract.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace Zelt::App::Battle::View {

namespace {

// The subscription may outlive the HUD (it belongs to another object or to a token): the HUD is
// reached through a handle, so a request after the HUD is gone finds nothing.
auto OnRequest(BattleHUD& hud, HUDType selfHUDType) {
    return [self = Engine::Handle<BattleHUD>(&hud), selfHUDType](const HUDChangeData& data) {
        if (BattleHUD* live = self.Get()) live->OnChange(data, selfHUDType);
    };
}

}  // namespace

void BattleHUD::SetupHUD(HUDType selfHUDType) { SetupHUD(*this, selfHUDType); }

void BattleHUD::SetupHUD(Engine::SceneObject& disposeTarget, HUDType selfHUDType) {
    m_destroyCt = disposeTarget.DestroyToken();
    Engine::MessageBroker::Default()
        .Receive<HUDChangeData>()
        .Subscribe(OnRequest(*this, selfHUDType))
        .AddTo(disposeTarget);
}

void BattleHUD::SetupHUD(Engine::CancellationToken ct, HUDType selfHUDType) {
    m_destroyCt = ct;
    Engine::MessageBroker::Default().Receive<HUDChangeData>().Subscribe(OnRequest(*this, selfHUDType)).AddTo(ct);
}

void BattleHUD::OnChange(const HUDChangeData& data, HUDType selfHUDType) {
    if (!IsAlive() || !Helper::ShouldHUDChange(data, selfHUDType, IsActiveAndEnabled())) return;
    if (data.IsShow())
        Show(false, m_destroyCt).Forget();
    else
        Hide(false, m_destroyCt).Forget();
}

}  // namespace Zelt::App::Battle::View
