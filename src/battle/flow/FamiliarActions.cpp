/*
 * Keeps the battle's familiar list and the events for the views in step. The spawn lists the
 * familiar before its event goes out, then waits on the handler that the event carries. The return
 * works the other way round: event first, then removal from the list, then the wait for the leave.
 */
#include "battle/flow/FamiliarActions.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/helper/TaskHandler.h"
#include "engine/task/FramePool.h"

namespace Zelt::App::Battle {

Engine::Task<TokenOperator::FamiliarPtr> FamiliarSpawnAction::SpawnTask(
    std::shared_ptr<const Mst::Class::SpecialCard> mstSpecialCard, Engine::CancellationToken ct) {
    // A familiar lives on one hit point.
    auto familiar = Engine::MakePooled<TokenOperator::Familiar>(m_context, 1, 1, std::move(mstSpecialCard),
                                                                m_tokenReactionScheduler);
    m_context->Familiars().Add(familiar);
    auto& handler = Helper::TaskHandlerPool::Rent();
    m_onSpawnSubject.OnNext(FamiliarEvent{familiar.get(), &handler});
    co_await handler.Wait(ct);
    co_return familiar;
}

Engine::Task<> FamiliarReturnAction::ReturnTask(TokenOperator::FamiliarPtr familiar) {
    if (!familiar) co_return;
    m_onReturnSubject.OnNext(FamiliarEvent{familiar.get(), nullptr});
    auto& familiars = m_context->Familiars();
    // Matched by pointer: a familiar not in the list removes nothing, yet its leave still runs.
    for (int i = 0; i < familiars.Count(); ++i) {
        if (familiars[i].get() == familiar.get()) {
            familiars.RemoveAt(i);
            break;
        }
    }
    auto leave = familiar->ReturnTask(m_context->DestroyCancelToken);
    co_await leave;
}

}  // namespace Zelt::App::Battle
