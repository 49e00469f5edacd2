#include "battle_view/BattleHUD.h"

#include "battle/view/ViewContract.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneObject.h"

namespace Zelt::App::Battle::View {

void BattleHUD::SetupHUD(HUDType selfHUDType) { SetupHUD(*this, selfHUDType); }

void BattleHUD::SetupHUD(Engine::SceneObject& disposeTarget, HUDType selfHUDType) {
    m_destroyCt = disposeTarget.DestroyToken();
    Engine::MessageBroker::Default()
        .Receive<HUDChangeData>()
        .Subscribe([this, selfHUDType](const HUDChangeData& data) { OnChange(data, selfHUDType); })
        .AddTo(disposeTarget);
}

void BattleHUD::SetupHUD(Engine::CancellationToken ct, HUDType selfHUDType) {
    m_destroyCt = ct;
    Engine::MessageBroker::Default()
        .Receive<HUDChangeData>()
        .Subscribe([this, selfHUDType](const HUDChangeData& data) { OnChange(data, selfHUDType); })
        .AddTo(ct);
}

void BattleHUD::OnChange(const HUDChangeData& data, HUDType selfHUDType) {
    if (!IsAlive() || !Helper::ShouldHUDChange(data, selfHUDType, IsActiveAndEnabled())) return;
    if (data.IsShow())
        Show(false, m_destroyCt).Forget();
    else
        Hide(false, m_destroyCt).Forget();
}

}  // namespace Zelt::App::Battle::View
