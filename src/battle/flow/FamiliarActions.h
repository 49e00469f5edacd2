#pragma once
// Familiars onto the field and off again: the spawn adds the familiar to the battle's familiars and
// waits for the field view; the return takes it out and plays its leave.

#include <memory>
#include <tuple>

#include "battle/flow/IAction.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/tokens/Familiar.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "master/records/SpecialCard.h"

namespace Zelt::App::Battle {

class BattleActionContext;

using FamiliarEvent = std::tuple<TokenOperator::Familiar*, ITaskHandler*>;

class FamiliarSpawnAction final : public IAction<BattleActionContext> {
public:
    FamiliarSpawnAction(BattleActionContext& context, TokenOperator::TokenReactionScheduler* tokenReactionScheduler)
        : m_context(&context), m_tokenReactionScheduler(tokenReactionScheduler) {}

    // A cancelled wait for the view leaves the familiar among the battle's familiars.
    Engine::Task<TokenOperator::FamiliarPtr> SpawnTask(std::shared_ptr<const Mst::Class::SpecialCard> mstSpecialCard,
                                                       Engine::CancellationToken ct);
    Engine::Observable<FamiliarEvent> OnSpawnFamiliarAsObservable() const { return m_onSpawnSubject.AsObservable(); }

private:
    BattleActionContext* m_context;
    TokenOperator::TokenReactionScheduler* m_tokenReactionScheduler;
    Engine::Subject<FamiliarEvent> m_onSpawnSubject;
};

class FamiliarReturnAction final : public IAction<BattleActionContext> {
public:
    explicit FamiliarReturnAction(BattleActionContext& context) : m_context(&context) {}

    Engine::Task<> ReturnTask(TokenOperator::FamiliarPtr familiar);
    // The handle is always absent: nothing waits for these views.
    Engine::Observable<FamiliarEvent> OnReturnFamiliarAsObservable() const { return m_onReturnSubject.AsObservable(); }

private:
    BattleActionContext* m_context;
    Engine::Subject<FamiliarEvent> m_onReturnSubject;
};

}  // namespace Zelt::App::Battle
