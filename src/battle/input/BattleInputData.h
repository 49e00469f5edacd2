#pragma once
// The battle's input: controller actions of the "Battle" map and the views' pointer messages, both
// handed to the one input layer on top of the layer stack. Nothing is queued: input that finds no
// current layer, a busy layer or (for the controller) a layer that is not waiting is dropped.

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "battle/flow/InputResultStatus.h"
#include "core/input/InputActionGroup.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/Subject.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Lifetime.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

namespace InputLayer {

// The owner side of a layer.
class IInputLayerHandler {
public:
    virtual ~IInputLayerHandler() = default;
    virtual std::type_index LayerType() const = 0;
    virtual bool IsInputAccepting() const = 0;
    virtual void OnEnter() = 0;
    virtual Engine::Task<InputResultStatus> InputWaitTask() = 0;
    // Pops the layer.
    virtual void OnExit() = 0;
    virtual void OnUpdateStatus(InputResultStatus status) = 0;
};

// One decision's hold on a layer. Copies share the handler; only Dispose leaves the layer.
class InputLayerScope {
public:
    InputLayerScope() = default;
    explicit InputLayerScope(IInputLayerHandler& handler) : m_inputLayerHandler(&handler) { handler.OnEnter(); }

    bool IsInputAccepting() const { return m_inputLayerHandler && m_inputLayerHandler->IsInputAccepting(); }
    Engine::Task<InputResultStatus> InputWaitTask() { return m_inputLayerHandler->InputWaitTask(); }
    void UpdateStatus(InputResultStatus status) {
        if (m_inputLayerHandler) m_inputLayerHandler->OnUpdateStatus(status);
    }
    void Dispose() {
        if (m_inputLayerHandler) m_inputLayerHandler->OnExit();
    }
    bool IsValid() const { return m_inputLayerHandler != nullptr; }

private:
    IInputLayerHandler* m_inputLayerHandler = nullptr;
};

}  // namespace InputLayer

class BattleInputData {
public:
    using LayerHandler = Battle::InputLayer::IInputLayerHandler;
    using LayerScope = Battle::InputLayer::InputLayerScope;
    using StatusTask = std::function<Engine::Task<InputResultStatus>()>;
    using PlainTask = std::function<Engine::Task<>()>;
    using ValueCallback = std::function<void(float)>;

    // One handler per slot; owners add theirs at construction and remove them when they go.
    template <class F>
    class Slot {
    public:
        void Add(F handler) { m_handler = std::move(handler); }
        void Remove() { m_handler = nullptr; }
        explicit operator bool() const { return static_cast<bool>(m_handler); }
        const F& Handler() const { return m_handler; }

    private:
        F m_handler;
    };

    // The dispatch side of a layer, used only by the battle input.
    class IPrivateInputLayer {
    public:
        virtual ~IPrivateInputLayer() = default;
        virtual bool IsInputSkip() const = 0;
        virtual Engine::Task<> OnSideSelectAsync(float value) = 0;
        virtual Engine::Task<InputResultStatus> OnUpDownSelectAsync(float value) = 0;
        virtual Engine::Task<InputResultStatus> OnTriggerSubmitAsync() = 0;
        virtual Engine::Task<InputResultStatus> OnTriggerCancelAsync() = 0;
        virtual Engine::Task<InputResultStatus> OnTriggerTurnEndAsync() = 0;
        virtual Engine::Task<InputResultStatus> OnTriggerSpecialCardAsync() = 0;
        virtual Engine::Task<InputResultStatus> OnTriggerLeftShoulderAsync() = 0;
        virtual Engine::Task<> OnTriggerRightShoulderAsync() = 0;
        virtual Engine::Task<> OnTriggerLeftTriggerAsync() = 0;
        virtual Engine::Task<> OnTriggerRightTriggerAsync() = 0;
        virtual Engine::Task<> OnScrollVerticalAsync(float vertical) = 0;
    };

    class StatusReply;

    // The handler slots of one owner and its busy flag.
    class InputLayer final : public IPrivateInputLayer {
    public:
        Slot<ValueCallback> OnTriggerSideSelect;
        Slot<PlainTask> OnTriggerLeftSelect;
        Slot<PlainTask> OnTriggerRightSelect;
        Slot<ValueCallback> OnTriggerUpDownSelect;
        Slot<StatusTask> OnTriggerUpSelect;
        Slot<StatusTask> OnTriggerDownSelect;
        Slot<StatusTask> OnTriggerSubmit;
        Slot<StatusTask> OnTriggerCancel;
        Slot<StatusTask> OnTriggerTurnEnd;
        Slot<StatusTask> OnTriggerSpecialCard;
        Slot<StatusTask> OnTriggerLeftShoulder;
        Slot<PlainTask> OnTriggerRightShoulder;
        Slot<PlainTask> OnTriggerLeftTrigger;
        Slot<PlainTask> OnTriggerRightTrigger;
        Slot<ValueCallback> OnTriggerScrollVertical;

        bool IsInputSkip() const override { return m_isInputSkip; }
        // Held while a handler runs; cleared however the handler ends, so a failed handler does not
        // lock its layer for the rest of the battle.
        class BusyScope {
        public:
            explicit BusyScope(InputLayer& layer) : m_layer(&layer) { m_layer->m_isInputSkip = true; }
            ~BusyScope() {
                if (m_layer) m_layer->m_isInputSkip = false;
            }
            BusyScope(const BusyScope&) = delete;
            BusyScope& operator=(const BusyScope&) = delete;
            // The flag outlives this scope: a wait that holds its own scope took the handler over.
            void HandOver() { m_layer = nullptr; }

        private:
            InputLayer* m_layer;
        };

        Engine::Task<> OnSideSelectAsync(float value) override;
        Engine::Task<InputResultStatus> OnUpDownSelectAsync(float value) override;
        Engine::Task<InputResultStatus> OnTriggerSubmitAsync() override { return Answered(OnTriggerSubmit); }
        Engine::Task<InputResultStatus> OnTriggerCancelAsync() override { return Answered(OnTriggerCancel); }
        Engine::Task<InputResultStatus> OnTriggerTurnEndAsync() override { return Answered(OnTriggerTurnEnd); }
        Engine::Task<InputResultStatus> OnTriggerSpecialCardAsync() override { return Answered(OnTriggerSpecialCard); }
        Engine::Task<InputResultStatus> OnTriggerLeftShoulderAsync() override {
            return Answered(OnTriggerLeftShoulder);
        }
        Engine::Task<> OnTriggerRightShoulderAsync() override { return Unanswered(OnTriggerRightShoulder); }
        Engine::Task<> OnTriggerLeftTriggerAsync() override { return Unanswered(OnTriggerLeftTrigger); }
        Engine::Task<> OnTriggerRightTriggerAsync() override { return Unanswered(OnTriggerRightTrigger); }
        Engine::Task<> OnScrollVerticalAsync(float vertical) override;

    private:
        Engine::Task<InputResultStatus> Answered(const Slot<StatusTask>& slot);
        Engine::Task<> Unanswered(const Slot<PlainTask>& slot);

        friend class StatusReply;
        bool m_isInputSkip = false;
    };

    // A status handler's hold on its busy layer. A handler that goes on past its return moves it into
    // its own frame and sends its status through it at the end, so no task has to wait for that frame.
    // A hold that goes unsent clears the flag and hands nothing on (the handler failed or was cancelled).
    class StatusReply {
    public:
        StatusReply() = default;
        StatusReply(StatusReply&& other) noexcept
            : m_data(std::exchange(other.m_data, nullptr)), m_layer(std::exchange(other.m_layer, nullptr)) {}
        StatusReply& operator=(StatusReply&&) = delete;
        ~StatusReply() { Release(); }
        // Clears the busy flag, then hands the status to the layer current now.
        void Send(InputResultStatus status) {
            BattleInputData* data = m_data;
            if (!data) return;
            Release();
            data->m_latestInputLayerScope.UpdateStatus(status);
        }

    private:
        friend class BattleInputData;
        StatusReply(BattleInputData& data, InputLayer& layer) : m_data(&data), m_layer(&layer) {
            layer.m_isInputSkip = true;
        }
        void Release() {
            if (m_layer) m_layer->m_isInputSkip = false;
            m_layer = nullptr;
            m_data = nullptr;
        }

        BattleInputData* m_data = nullptr;
        InputLayer* m_layer = nullptr;
    };

    explicit BattleInputData(InputManagement::InputActionGroup input);
    // Without controller actions (a headless battle): only the views' messages and direct presses.
    BattleInputData() = default;

    // Where the views' messages arrive: the process's broker unless the battle has its own. Set before
    // the first layer subscribes.
    void SetBroker(Engine::MessageBroker& broker) { m_broker = &broker; }
    Engine::MessageBroker& Broker() const { return *m_broker; }
    // The owner made ambient while a message is handled, so that a flow the message starts is the
    // battle's (ended with it) rather than the sender's or nobody's. None: the sender's stays.
    void SetTaskOwner(Engine::Lifetime* owner) { m_taskOwner = owner; }

    // On when no view owns the layers' hand-offs (a headless battle): an answer completes its layer's
    // wait as it arrives rather than at the next frame's update. Set before the first wait.
    void SetDirectHandOff(bool on) { m_directHandOff = on; }
    bool DirectHandOff() const { return m_directHandOff; }

    // Subscribes the controller inputs until `addToTarget` ends. Once per battle.
    void UpdateStart(Engine::Lifetime& addToTarget);

    template <class T>
    InputLayer& AddLayer(T& /*owner*/) {
        return AddLayer(std::type_index(typeid(T)));
    }
    InputLayer& AddLayer(std::type_index type);
    InputLayer* GetLayer(const LayerHandler& handler) const;
    // A handle that tells whether the layer still exists, for owners that may outlive the battle input.
    std::weak_ptr<InputLayer> GetLayerHandle(const LayerHandler& handler) const;

    template <class T>
    void PushInputLayer(LayerScope& layerScope) {
        PushInputLayer(std::type_index(typeid(T)), layerScope);
    }
    void PushInputLayer(std::type_index type, LayerScope& layerScope);
    void PopInputLayer();

    // The new current owner type at every push and pop; none once the stack is empty.
    Engine::Observable<std::optional<std::type_index>> OnChangedInputLayerAsObservable() const {
        return m_onChangedLayer.AsObservable();
    }
    bool ContainsCurrentExecuteLayer(const LayerHandler& layerHandler) const;
    std::optional<std::type_index> CurrentLayerType() const { return m_executeType; }
    // The registered layer of the current owner type; none when the stack is empty or the type has none.
    InputLayer* CurrentLayer() const { return m_executeLayer; }
    std::size_t LayerDepth() const { return m_layerStack.size(); }

    // Broker messages of type T for the layer of `layerHandler`, while that layer is current and not
    // busy, until `ct` is cancelled.
    template <class T>
    void SubscribeMessageInput(LayerHandler& layerHandler, std::function<void(const T&)> func,
                               Engine::CancellationToken ct) {
        Subscribe<T>(layerHandler, ct, [func = std::move(func)](InputLayer* layer, const T& message) {
            if (!layer || layer->IsInputSkip()) return;
            InputLayer::BusyScope busy(*layer);
            func(message);
        });
    }
    template <class T>
    void SubscribeMessageInput(LayerHandler& layerHandler, std::function<Engine::Task<>(const T&)> func,
                               Engine::CancellationToken ct) {
        Subscribe<T>(layerHandler, ct, [func = std::move(func)](InputLayer* layer, const T& message) {
            if (!layer || layer->IsInputSkip()) return;
            InvokeFunc(*layer, [&func, &message] { return func(message); }).Forget();
        });
    }
    template <class T>
    void SubscribeMessageInput(LayerHandler& layerHandler, std::function<Engine::Task<>()> func,
                               Engine::CancellationToken ct) {
        Subscribe<T>(layerHandler, ct, [func = std::move(func)](InputLayer* layer, const T&) {
            if (!layer || layer->IsInputSkip()) return;
            InvokeFunc(*layer, [&func] { return func(); }).Forget();
        });
    }
    template <class T>
    void SubscribeStatusUpdateMessageInput(LayerHandler& layerHandler,
                                           std::function<Engine::Task<InputResultStatus>()> func,
                                           Engine::CancellationToken ct) {
        Subscribe<T>(layerHandler, ct, [this, func = std::move(func)](InputLayer* layer, const T&) {
            if (!layer || layer->IsInputSkip()) return;
            InvokeStatusUpdate(*layer, [&func] { return func(); }, SameStatus{});
        });
    }
    template <class T>
    void SubscribeStatusUpdateMessageInput(LayerHandler& layerHandler,
                                           std::function<Engine::Task<InputResultStatus>(const T&)> func,
                                           Engine::CancellationToken ct) {
        Subscribe<T>(layerHandler, ct, [this, func = std::move(func)](InputLayer* layer, const T& message) {
            if (!layer || layer->IsInputSkip()) return;
            InvokeStatusUpdate(*layer, [&func, &message] { return func(message); }, SameStatus{});
        });
    }

    // The same for a handler given as any callable (taking the message or nothing), with `after`
    // applied to its status inside the busy flag before the status is handed on: a handler that only
    // acts once another task has ended needs no frame of its own.
    template <class T, class F, class A>
    void SubscribeStatusUpdateMessageInput(LayerHandler& layerHandler, F call, A after, Engine::CancellationToken ct) {
        Subscribe<T>(layerHandler, ct,
                     [this, call = std::move(call), after = std::move(after)](InputLayer* layer, const T& message) {
                         if (!layer || layer->IsInputSkip()) return;
                         if constexpr (std::is_invocable_v<const F&, const T&>)
                             InvokeStatusUpdate(*layer, [&call, &message] { return call(message); }, after);
                         else
                             InvokeStatusUpdate(*layer, [&call] { return call(); }, after);
                     });
    }
    struct SameStatus {
        InputResultStatus operator()(InputResultStatus status) const { return status; }
    };
    // A handler `call(StatusReply&)` (taking the message first, if it likes) that returns its status when
    // it answers at once, or none once it has taken the reply into the frame that answers later.
    template <class T, class F>
    void SubscribeStatusReplyMessageInput(LayerHandler& layerHandler, F call, Engine::CancellationToken ct) {
        Subscribe<T>(layerHandler, ct, [this, call = std::move(call)](InputLayer* layer, const T& message) {
            if (!layer || layer->IsInputSkip()) return;
            StatusReply reply(*this, *layer);
            std::optional<InputResultStatus> status;
            try {
                if constexpr (std::is_invocable_v<const F&, const T&, StatusReply&>)
                    status = call(message, reply);
                else
                    status = call(reply);
            } catch (...) {
                reply.Release();
                Engine::Task<>::FromException(std::current_exception()).Forget();
                return;
            }
            if (status) reply.Send(*status);
        });
    }

    // The dispatchers of the controller inputs, past the gate; tests and tools press through them.
    void OnSideSelect(float value);
    void OnUpDownSelect(float value);
    void OnTriggerSubmitAsync() { Answer(&IPrivateInputLayer::OnTriggerSubmitAsync); }
    void OnTriggerCancelAsync() { Answer(&IPrivateInputLayer::OnTriggerCancelAsync); }
    void OnTriggerTurnEndAsync() { Answer(&IPrivateInputLayer::OnTriggerTurnEndAsync); }
    void OnTriggerSpecialCardAsync() { Answer(&IPrivateInputLayer::OnTriggerSpecialCardAsync); }
    void OnTriggerLeftShoulder() { Answer(&IPrivateInputLayer::OnTriggerLeftShoulderAsync); }
    void OnTriggerRightShoulder() { Plain(&IPrivateInputLayer::OnTriggerRightShoulderAsync); }
    void OnTriggerLeftTrigger() { Plain(&IPrivateInputLayer::OnTriggerLeftTriggerAsync); }
    void OnTriggerRightTrigger() { Plain(&IPrivateInputLayer::OnTriggerRightTriggerAsync); }
    void OnScrollVertical(float value);

    // The gate every controller event passes first: a current layer that is waiting.
    bool PassesGate() const { return m_executeType.has_value() && m_latestInputLayerScope.IsInputAccepting(); }

    static constexpr float k_selectStartSec = 0.25f;
    static constexpr float k_selectRepeatSec = 0.1f;
    static constexpr float k_scrollRepeatSec = 0.0f;

private:
    // One stage per subscriber: the gate reads the current layer and hands it to onMessage (none when
    // the handler's type has no layer), and the token's end disposes the subscription (a subscriber
    // removed during a message is skipped, as TakeUntil would stop it).
    template <class T, class F>
    void Subscribe(LayerHandler& layerHandler, const Engine::CancellationToken& ct, F onMessage) {
        if (ct.IsCancellationRequested()) return;
        // A registered layer stays registered: the gate compares it with the current one. A handler
        // that subscribes before its layer exists is gated by its type.
        InputLayer* known = GetLayer(layerHandler);
        auto subscription =
            known ? m_broker->Subscribe<T>([this, known, onMessage = std::move(onMessage)](const T& message) {
                if (m_executeLayer != known) return;
                const OwnerScope owner(m_taskOwner);
                onMessage(known, message);
            })
                  : m_broker->Subscribe<T>([this, &layerHandler, onMessage = std::move(onMessage)](const T& message) {
                        if (!ContainsCurrentExecuteLayer(layerHandler)) return;
                        const OwnerScope owner(m_taskOwner);
                        onMessage(GetLayer(layerHandler), message);
                    });
        EndWith(std::move(subscription), ct);
    }
    // Ends the subscription when ct is cancelled. Those of the first token that can be cancelled (the
    // battle's, which all its players pass) end together, on one registration, instead of one each.
    void EndWith(Engine::Subscription subscription, const Engine::CancellationToken& ct);

    InputLayer* LayerOf(std::type_index type) const;
    bool TryGetPrivateInputLayer(IPrivateInputLayer*& value) const;
    void Answer(Engine::Task<InputResultStatus> (IPrivateInputLayer::*dispatch)());
    void Plain(Engine::Task<> (IPrivateInputLayer::*dispatch)());
    Engine::Task<> AnswerAsync(Engine::Task<InputResultStatus> answer);
    // The handler starts inside the busy flag; `call` is used only before the first suspension.
    template <class F>
    static Engine::Task<> InvokeFunc(InputLayer& layer, F call) {
        InputLayer::BusyScope busy(layer);
        auto handler = call();
        co_await handler;
    }
    // A handler that has answered by the time it returns (most do) is handed on here and now; only a
    // pending one gets a task that waits for it. Either way the handler runs and ends inside the busy
    // flag, and a failure is reported as a forgotten task's.
    template <class F, class A>
    void InvokeStatusUpdate(InputLayer& layer, F call, const A& after) {
        InputResultStatus status = InputResultStatus::Invalid;
        try {
            InputLayer::BusyScope busy(layer);
            auto handler = call();
            if (handler.Status() != Engine::TaskStatus::Succeeded) {
                AwaitStatusUpdate(layer, std::move(handler), after).Forget();
                busy.HandOver();
                return;
            }
            status = after(handler.Result());
        } catch (...) {
            Engine::Task<>::FromException(std::current_exception()).Forget();
            return;
        }
        m_latestInputLayerScope.UpdateStatus(status);
    }
    template <class A>
    Engine::Task<> AwaitStatusUpdate(InputLayer& layer, Engine::Task<InputResultStatus> handler, A after) {
        InputResultStatus status = InputResultStatus::Invalid;
        {
            InputLayer::BusyScope busy(layer);
            status = after(co_await handler);
        }
        m_latestInputLayerScope.UpdateStatus(status);
    }

    // The task owner, ambient for the scope's duration when there is one.
    struct OwnerScope {
        explicit OwnerScope(Engine::Lifetime* owner) {
            if (owner) ambient.emplace(*owner);
        }
        std::optional<Engine::Lifetime::AmbientScope> ambient;
    };

    Engine::MessageBroker* m_broker = &Engine::MessageBroker::Default();
    Engine::Lifetime* m_taskOwner = nullptr;
    std::optional<InputManagement::InputActionGroup> m_inputActionGroup;
    Engine::InputAction* m_select = nullptr;
    Engine::InputAction* m_submit = nullptr;
    Engine::InputAction* m_turnEnd = nullptr;
    Engine::InputAction* m_specialCard = nullptr;
    Engine::InputAction* m_leftShoulder = nullptr;
    Engine::InputAction* m_rightShoulder = nullptr;
    Engine::InputAction* m_leftTrigger = nullptr;
    Engine::InputAction* m_rightTrigger = nullptr;
    Engine::InputAction* m_scroll = nullptr;
    // A battle registers about ten layers: a scan comparing the types' name pointers finds one
    // without hashing its name (equal types compared in full only when the pointers differ).
    struct LayerEntry {
        std::type_index type;
        std::shared_ptr<InputLayer> layer;
    };
    const LayerEntry* FindLayer(std::type_index type) const;
    std::vector<LayerEntry> m_inputLayers;
    mutable std::type_index m_lastLayerType{typeid(void)};
    mutable InputLayer* m_lastLayer = nullptr;
    std::vector<std::pair<std::type_index, LayerScope>> m_layerStack;
    Engine::Subject<std::optional<std::type_index>> m_onChangedLayer;
    std::optional<std::type_index> m_executeType;
    InputLayer* m_executeLayer = nullptr;
    LayerScope m_latestInputLayerScope;
    bool m_directHandOff = false;
    Engine::CompositeDisposable m_tokenSubscriptions;
    Engine::CancellationToken m_subscriptionsToken;
    // Declared last: it goes first, before what it would dispose.
    Engine::CancellationRegistration m_subscriptionsEnd;
};

}  // namespace Zelt::App::Battle
