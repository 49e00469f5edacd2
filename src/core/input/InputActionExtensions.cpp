#include "core/input/InputActionExtensions.h"

#include "core/input/InputSystemManager.h"
#include "engine/runtime/Errors.h"
#include "engine/rx/ObservableSources.h"

namespace Zelt::App::InputManagement::InputActionExtensions {

using namespace Engine;

namespace {

DisposablePtr Handle(Signal<const ActionContext&>& signal, std::function<void()> callback) {
    if (!callback) throw ArgumentError("InputActionExtensions: a callback is needed.");
    auto connection =
        std::make_shared<Connection>(signal.Connect([callback](const ActionContext&) { callback(); }));
    return Disposable::Create([connection] { connection->Dispose(); });
}

// One cycle: waits for the next start, emits on the ticks that `ticks` gives, completes at the
// cancellation.
template <class T>
class Cycle : public std::enable_shared_from_this<Cycle<T>> {
public:
    using Ticks = std::function<void(Cycle&)>;

    Cycle(InputAction& action, Observer<T> downstream, std::function<bool(const T&)> predicate, Ticks ticks)
        : m_action(&action),
          m_downstream(std::move(downstream)),
          m_predicate(std::move(predicate)),
          m_ticks(std::move(ticks)) {}

    void Arm() {
        std::weak_ptr<Cycle> weak = this->shared_from_this();
        m_started = m_action->Started().Connect([weak](const ActionContext& context) {
            if (auto self = weak.lock()) self->Begin(context);
        });
    }

    void Stop() {
        m_stopped = true;
        m_started.Dispose();
        m_canceled.Dispose();
        m_first.Dispose();
        m_second.Dispose();
    }

    // Reads the action now and passes the value on when the predicate accepts it.
    void Emit() {
        if (m_stopped) return;
        Pass(m_action->ReadValue<T>());
    }

    Subscription& First() { return m_first; }
    Subscription& Second() { return m_second; }
    bool Stopped() const { return m_stopped; }

private:
    void Pass(const T& value) {
        if (m_predicate && !m_predicate(value)) return;
        m_passed = true;
        // The subscriber may end the stream from its handler, which releases this cycle.
        auto keep = this->shared_from_this();
        m_downstream.OnNext(value);
    }

    void Begin(const ActionContext& context) {
        if (m_stopped) return;
        m_started.Dispose();
        m_startValue = context.ReadValue<T>();
        std::weak_ptr<Cycle> weak = this->shared_from_this();
        m_canceled = m_action->Canceled().Connect([weak](const ActionContext&) {
            if (auto self = weak.lock()) self->End();
        });
        m_ticks(*this);
    }

    void End() {
        if (m_stopped) return;
        auto keep = this->shared_from_this();
        // A press released before the first tick read it (a tap within one slow frame) still counts
        // once, with the value it started with.
        if (!m_passed) Pass(m_startValue);
        if (m_stopped) return;
        Stop();
        m_downstream.OnCompleted();
    }

    InputAction* m_action;
    Observer<T> m_downstream;
    std::function<bool(const T&)> m_predicate;
    Ticks m_ticks;
    Connection m_started;
    Connection m_canceled;
    Subscription m_first;
    Subscription m_second;
    T m_startValue{};
    bool m_passed = false;
    bool m_stopped = false;
};

template <class T>
Observable<T> CycleStream(InputAction& action, std::function<bool(const T&)> predicate,
                          typename Cycle<T>::Ticks ticks) {
    InputAction* target = &action;
    return Observable<T>::Create([target, predicate, ticks](Observer<T> downstream) -> DisposablePtr {
        auto cycle = std::make_shared<Cycle<T>>(*target, std::move(downstream), predicate, ticks);
        cycle->Arm();
        // The action's signal holds the cycle only weakly; the subscription keeps it.
        return Disposable::Create([cycle] { cycle->Stop(); });
    });
}

}  // namespace

DisposablePtr OnStarted(InputAction& action, std::function<void()> callback) {
    return Handle(action.Started(), std::move(callback));
}
DisposablePtr OnPerformed(InputAction& action, std::function<void()> callback) {
    return Handle(action.Performed(), std::move(callback));
}
DisposablePtr OnCanceled(InputAction& action, std::function<void()> callback) {
    return Handle(action.Canceled(), std::move(callback));
}

Observable<ActionContext> OnStartedAsObservable(InputAction& action) {
    return Rx::FromSignal(action.Started());
}
Observable<ActionContext> OnPerformedAsObservable(InputAction& action) {
    return Rx::FromSignal(action.Performed());
}
Observable<ActionContext> OnCanceledAsObservable(InputAction& action) {
    return Rx::FromSignal(action.Canceled());
}

SceneNode& ValueStreamOwner(const InputAction& action) {
    if (InputSystemManager* manager = InputSystemManager::Instance()) return manager->GetNode();
    return SceneNode::Create("InputActionExtensions.Observer[" + action.Name() + "]");
}

template <class T>
Observable<T> OnReadValueAsObservable(InputAction& action, std::function<bool(const T&)> predicate) {
    SceneNode& owner = ValueStreamOwner(action);
    auto ticks = [](Cycle<T>& cycle) {
        Cycle<T>* target = &cycle;
        cycle.First() =
            Rx::EveryFrame(FramePhase::Update).Subscribe([target](const int&) { target->Emit(); });
    };
    return CycleStream<T>(action, std::move(predicate), ticks).RepeatAtFrameEnd(owner);
}

template <class T>
Observable<T> OnRepeatReadValueAsObservable(InputAction& action, std::function<bool(const T&)> predicate,
                                            float throttleSec, float startSec) {
    if (!(throttleSec >= 0.0f) || !(startSec >= 0.0f)) {
        throw ArgumentOutOfRangeError("OnRepeatReadValueAsObservable: the seconds must not be negative.");
    }
    SceneNode& owner = ValueStreamOwner(action);
    auto ticks = [throttleSec, startSec](Cycle<T>& cycle) {
        Cycle<T>* target = &cycle;
        // Value 1 at the first tick, value 2 once startSec has passed; then the repeat ticker, whose own
        // first tick (the next frame) only opens the first interval.
        cycle.First() = Rx::EveryFrame(FramePhase::Update)
                            .ThrottleFirst(startSec)
                            .Take(2)
                            .Subscribe([target](const int&) { target->Emit(); }, {},
                                       [target, throttleSec] {
                                           if (target->Stopped()) return;
                                           target->Second() =
                                               Rx::EveryFrame(FramePhase::Update)
                                                   .ThrottleFirst(throttleSec)
                                                   .Skip(1)
                                                   .Subscribe([target](const int&) { target->Emit(); });
                                       });
    };
    return CycleStream<T>(action, std::move(predicate), ticks).RepeatAtFrameEnd(owner);
}

template Observable<float> OnReadValueAsObservable<float>(InputAction&, std::function<bool(const float&)>);
template Observable<Vector2> OnReadValueAsObservable<Vector2>(InputAction&,
                                                              std::function<bool(const Vector2&)>);
template Observable<float> OnRepeatReadValueAsObservable<float>(InputAction&,
                                                                std::function<bool(const float&)>, float,
                                                                float);
template Observable<Vector2> OnRepeatReadValueAsObservable<Vector2>(InputAction&,
                                                                    std::function<bool(const Vector2&)>,
                                                                    float, float);

}  // namespace Zelt::App::InputManagement::InputActionExtensions
