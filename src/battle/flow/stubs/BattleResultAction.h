/*
 * Takes one reading of the partner's health, wraps it with the result status in a shared record,
 * and publishes that same record on the before and after streams. The clear and over signals carry
 * no data. ExecuteAsync awaits nothing, so the whole sequence runs without suspending between
 * streams.
 */
#pragma once
// Stand-in for the battle result until the real action lands: it raises its four streams in the order
// the battle entry relies on (before, clear or over, after) and plays nothing.

#include <memory>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/IAction.h"
#include "battle/tokens/Token.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

struct BattleResultData {
    // The type is qualified because the member has the same name and hides it inside this struct.
    Battle::BattleResultStatus BattleResultStatus = Battle::BattleResultStatus::Invalid;
    int CurrentHealthValue = 0;
    int MaxHealthValue = 0;
};

class BattleResultAction final : public IAction<BattleActionContext> {
public:
    explicit BattleResultAction(BattleActionContext& context) : m_context(&context) {}

    // Invalid and GameLooped raise neither the clear nor the over signal, but observers of the
    // before and after streams are still notified.
    Engine::Task<> ExecuteAsync(BattleResultStatus status) {
        auto data = std::make_shared<BattleResultData>();
        data->BattleResultStatus = status;
        // Without a partner both health values stay 0. They are read before the first
        // notification, so a health change made by an observer does not show in the after stream.
        if (auto* partner = m_context->Partner()) {
            data->CurrentHealthValue = partner->Health().CurrentValue();
            data->MaxHealthValue = partner->Health().Max();
        }
        m_onBeforeResult.OnNext(data);
        if (status == BattleResultStatus::GameClear) m_onGameClear.OnNext(Engine::Unit{});
        if (status == BattleResultStatus::GameOver) m_onGameOver.OnNext(Engine::Unit{});
        m_onAfterResult.OnNext(data);
        co_return;
    }

    Engine::Observable<std::shared_ptr<const BattleResultData>> OnBeforeResultAsObservable() const {
        return m_onBeforeResult.AsObservable();
    }
    Engine::Observable<std::shared_ptr<const BattleResultData>> OnAfterResultAsObservable() const {
        return m_onAfterResult.AsObservable();
    }
    Engine::Observable<Engine::Unit> OnGameClearAsObservable() const { return m_onGameClear.AsObservable(); }
    Engine::Observable<Engine::Unit> OnGameOverAsObservable() const { return m_onGameOver.AsObservable(); }

private:
    // Not owned; the context has to outlive this action.
    BattleActionContext* m_context;
    Engine::Subject<std::shared_ptr<const BattleResultData>> m_onBeforeResult;
    Engine::Subject<std::shared_ptr<const BattleResultData>> m_onAfterResult;
    Engine::Subject<Engine::Unit> m_onGameClear;
    Engine::Subject<Engine::Unit> m_onGameOver;
};

}  // namespace Zelt::App::Battle
