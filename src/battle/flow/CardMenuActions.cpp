#include "battle/flow/CardMenuActions.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/helper/TaskHandler.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::Battle {

Engine::Task<> CardMenuActionBase::ShowAsync() {
    ZELT_LOG_INFO("<color=green>カード一覧を表示</color>");
    Helper::TaskHandler& handler = Helper::TaskHandlerPool::Rent();
    m_onShow.OnNext(&handler);
    co_await handler.Wait(m_context->DestroyCancelToken);
}

}  // namespace Zelt::App::Battle
