#pragma once
// The base of every player-turn action that waits for the player: it owns the action's side of an
// input layer (enter, wait, leave), so that each action only attaches handlers and runs its decision.

#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"
#include "battle/input/BattleInputData.h"
#include "core/util/TypeName.h"
#include "engine/runtime/Log.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/Task.h"
#include "engine/task/TaskCompletion.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle {

template <class T>
class PlayerThinkingActionBase : public InputLayer::IInputLayerHandler, public IAction<BattleActionContext> {
public:
    PlayerThinkingActionBase(BattleActionContext& context, Battle::BattleInputData& battleInputData)
        : m_context(&context), m_battleInputData(&battleInputData) {}

    std::type_index LayerType() const override { return std::type_index(typeid(T)); }
    bool IsInputAccepting() const override { return m_inputResultStatus == InputResultStatus::Wait; }
    void OnEnter() override {
        m_inputResultStatus = InputResultStatus::Invalid;
        m_onEntry.OnNext(Engine::Unit{});
        ZELT_LOG_INFO("<color=yellow>選択入力レイヤー : " + ShortName() + " > 開始</color>");
    }
    Engine::Task<InputResultStatus> InputWaitTask() override {
        m_inputResultStatus = InputResultStatus::Wait;
        if (m_battleInputData->DirectHandOff()) return HandOffTask();
        return PolledWaitTask();
    }
    void OnExit() override {
        ZELT_LOG_INFO("<color=yellow>選択入力レイヤー : " + ShortName() + " > 終了</color>");
        m_battleInputData->PopInputLayer();
        m_onExit.OnNext(Engine::Unit{});
    }
    void OnUpdateStatus(InputResultStatus status) override {
        if (status == InputResultStatus::Invalid) return;
        m_inputResultStatus = status;
        if (status == InputResultStatus::Wait || !m_handOff) return;
        // Taken out first: the decision resumes inline and may wait again.
        auto handOff = std::move(*m_handOff);
        m_handOff.reset();
        handOff.TrySetResult(status);
    }

    Battle::BattleInputData& BattleInputData() const { return *m_battleInputData; }
    bool IsCurrentInputLayer() const { return m_battleInputData->ContainsCurrentExecuteLayer(*this); }
    Engine::Observable<std::optional<std::type_index>> OnChangedInputLayerAsObservable() const {
        return m_battleInputData->OnChangedInputLayerAsObservable();
    }
    Engine::Observable<Engine::Unit> OnEntryAsObservable() const { return m_onEntry.AsObservable(); }
    Engine::Observable<Engine::Unit> OnExitAsObservable() const { return m_onExit.AsObservable(); }
    InputResultStatus CurrentInputResultStatus() const { return m_inputResultStatus; }

protected:
    // Leaves the layer when the decision ends, however it ends.
    class ScopeGuard {
    public:
        explicit ScopeGuard(InputLayer::InputLayerScope scope) : m_scope(scope) {}
        ~ScopeGuard() { m_scope.Dispose(); }
        ScopeGuard(const ScopeGuard&) = delete;
        ScopeGuard& operator=(const ScopeGuard&) = delete;
        InputLayer::InputLayerScope& Scope() { return m_scope; }

    private:
        InputLayer::InputLayerScope m_scope;
    };

    // Registers this action's layer; the handle lets the destructor detach its handlers only while the
    // battle input still stands.
    Battle::BattleInputData::InputLayer& RegisterLayer() {
        auto& layer = m_battleInputData->AddLayer(std::type_index(typeid(T)));
        m_layerHandle = m_battleInputData->GetLayerHandle(*this);
        return layer;
    }

    InputLayer::InputLayerScope CreateInputLayerScope(InputResultStatus& status) {
        status = InputResultStatus::Invalid;
        InputLayer::InputLayerScope scope(*this);
        m_battleInputData->template PushInputLayer<T>(scope);
        return scope;
    }

    // Where a view may read the wait in its frame, the answer is picked up at the next update.
    Engine::Task<InputResultStatus> PolledWaitTask() {
        auto wait = Engine::WaitWhile([this] { return m_inputResultStatus == InputResultStatus::Wait; },
                                      Engine::FramePhase::Update, m_context->DestroyCancelToken);
        co_await wait;
        co_return m_inputResultStatus;
    }
    // No view owns the hand-off: the answer completes the wait as it arrives, and no frame is spent.
    // The wait is a bare task completion, so a hand-off allocates nothing.
    Engine::Task<InputResultStatus> HandOffTask() {
        const auto& token = m_context->DestroyCancelToken;
        Engine::TaskCompletion<InputResultStatus> completion;
        if (token.IsCancellationRequested()) {
            completion.TrySetCanceled(token);
            return completion.Task();
        }
        if (!m_handOffListening) {
            m_handOffListening = true;
            m_handOffCanceled = token.Register([this, token] {
                if (!m_handOff) return;
                auto pending = std::move(*m_handOff);
                m_handOff.reset();
                pending.TrySetCanceled(token);
            });
        }
        // The battle's end cancels an open hand-off before its actions go (nothing is resumed from a
        // destructor, where the decision's own object would be half gone).
        auto task = completion.Task();
        m_handOff = std::move(completion);
        return task;
    }

    static const std::string& ShortName() {
        static const std::string name = [] {
            const std::string& full = ZeltKit::TypeFullName<T>();
            const auto dot = full.rfind('.');
            return dot == std::string::npos ? full : full.substr(dot + 1);
        }();
        return name;
    }

    BattleActionContext* m_context;
    Battle::BattleInputData* m_battleInputData;
    std::weak_ptr<Battle::BattleInputData::InputLayer> m_layerHandle;
    InputResultStatus m_inputResultStatus = InputResultStatus::Invalid;
    std::optional<Engine::TaskCompletion<InputResultStatus>> m_handOff;
    Engine::CancellationRegistration m_handOffCanceled;
    bool m_handOffListening = false;
    Engine::Subject<Engine::Unit> m_onEntry;
    Engine::Subject<Engine::Unit> m_onExit;
};

}  // namespace Zelt::App::Battle
