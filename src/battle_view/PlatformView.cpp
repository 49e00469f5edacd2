/*
 * Reads the background name from the battle record of the given context and passes it to the stage
 * as a load that nobody awaits.
 */
#include "battle_view/PlatformView.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IBattleStage.h"
#include "engine/runtime/Log.h"
#include "master/records/Battle.h"

namespace Zelt::App::Battle::View {

void PlatformView::Setup(IManageableBattleAction& manageable) {
    auto* context = dynamic_cast<BattleActionContext*>(&manageable);
    if (!context) {
        Engine::Log::Error("PlatformView:Setup: not a battle's context");
        return;
    }
    const auto& battle = context->MstBattle();
    // A context without a battle record is not an error: the name stays empty and the stage is
    // still asked.
    const std::string background = battle ? battle->Background().Str() : std::string();
    ZELT_LOG_INFO("PlatformView:Setup:id=[" + (battle ? battle->ID().Str() : std::string()) + "] BG=[" + background + "]");
    if (auto* stage = manageable.Stage()) stage->LoadPlatform(background, {}).Forget();
}

}  // namespace Zelt::App::Battle::View
