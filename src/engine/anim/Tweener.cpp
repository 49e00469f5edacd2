/*
 * Carries one tween from its delay through its passes to its end. Advance moves the clock, and
 * ApplyPass turns the position in a pass into an eased value for the apply function. Completion,
 * kills and a dead target all meet in Finish, which acts once and releases the tasks handed out by
 * ToTask. The tween must be owned by a shared_ptr, because Finish calls shared_from_this.
 */
#include "engine/anim/Tweener.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::Engine {

Tweener::Tweener(SceneObject* target, float duration, StartFn start, ApplyFn apply)
    : m_target(target), m_hasTarget(target != nullptr), m_duration(duration), m_start(std::move(start)),
      m_apply(std::move(apply)) {
    // Written as a negation so that NaN is rejected too.
    if (!(duration >= 0.0f)) throw ArgumentOutOfRangeError("A tween's duration must be 0 or more.");
    if (!m_apply) throw ArgumentError("A tween needs a function that applies its value.");
}

Tweener& Tweener::SetEase(Ease ease, float overshoot) {
    if (!Easing::IsValid(ease)) {
        throw ArgumentOutOfRangeError("Ease " + std::to_string(static_cast<int>(ease)) +
                                      " is not an easing curve.");
    }
    m_ease = ease == Ease::Unset ? Easing::kDefault : ease;
    m_overshoot = overshoot;
    return *this;
}

Tweener& Tweener::SetLoops(int loops, LoopType type) {
    if (loops < -1) throw ArgumentOutOfRangeError("Loops must be -1 (endless) or more.");
    m_loops = loops;
    m_loopType = type;
    return *this;
}

Tweener& Tweener::SetDelay(float seconds) {
    if (!(seconds >= 0.0f)) throw ArgumentOutOfRangeError("A tween's delay must be 0 or more.");
    m_delayLeft = seconds;
    return *this;
}

Tweener& Tweener::SetUnscaled(bool unscaled) {
    m_unscaled = unscaled;
    return *this;
}

Tweener& Tweener::OnComplete(std::function<void()> fn) {
    m_onComplete = std::move(fn);
    return *this;
}

void Tweener::Advance(float unscaledDelta, float scaledDelta) {
    if (!m_active) return;
    // An empty handle could also mean a tween made without a target; m_hasTarget tells the two
    // apart.
    if (m_hasTarget && (!m_target || !m_target->IsAlive())) {
        Finish(false);
        return;
    }
    double dt = m_unscaled ? unscaledDelta : scaledDelta;
    if (m_delayLeft > 0.0) {
        m_delayLeft -= dt;
        if (m_delayLeft > 0.0) return;
        // The part of the step beyond the delay goes to the first pass: 0.5 left and a step of
        // 0.75 give 0.25.
        dt = -m_delayLeft;
        m_delayLeft = 0.0;
    }
    if (!m_started) {
        m_started = true;
        if (m_start) m_start();
    }
    // Zero length has to end here, even with endless loops: the loop below would never shrink
    // m_position.
    if (m_duration <= 0.0f) {
        ApplyEnd();
        Finish(true);
        return;
    }
    m_position += dt;
    // One long step may cross several passes: an endless 1 s tween at position 2.5 counts two and
    // goes on at 0.5.
    while (m_position >= m_duration) {
        m_position -= m_duration;
        ++m_completedLoops;
        if (Passes() >= 0 && m_completedLoops >= Passes()) {
            ApplyEnd();
            Finish(true);
            return;
        }
    }
    ApplyPass(m_position / m_duration, m_completedLoops);
}

void Tweener::ApplyPass(double t, int pass) {
    // Odd Yoyo passes mirror time before easing, so the way back retraces the curve: t 0.25 is
    // evaluated at 0.75.
    const bool backward = m_loopType == LoopType::Yoyo && pass % 2 == 1;
    const float progress = static_cast<float>(backward ? 1.0 - t : t);
    const int increments = m_loopType == LoopType::Incremental ? pass : 0;
    m_apply(Easing::Evaluate(m_ease, progress, m_overshoot), increments);
}

void Tweener::ApplyEnd() {
    const int passes = Passes() < 0 ? 1 : Passes();
    // Passes count from 0. Two Yoyo passes therefore end on pass 1 at progress 0, the start value.
    ApplyPass(1.0, passes - 1);
}

void Tweener::Kill(bool complete) {
    if (!m_active) return;
    if (complete) {
        if (m_hasTarget && (!m_target || !m_target->IsAlive())) {
            Finish(false);
            return;
        }
        // A tween killed during its delay still has to read its start value before the end is
        // applied.
        if (!m_started) {
            m_started = true;
            if (m_start) m_start();
        }
        ApplyEnd();
    }
    Finish(complete);
}

void Tweener::Finish(bool completed) {
    if (!m_active) return;
    // Cleared before the callback, so that a Kill from inside it returns at once.
    m_active = false;
    // The callback or a waiter may drop the last other owner while this method still uses members.
    auto keepAlive = shared_from_this();
    if (completed && m_onComplete) {
        auto fn = std::move(m_onComplete);
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    m_registrations.clear();
    auto waiters = std::move(m_waiters);
    for (auto& waiter : waiters) waiter.TrySetResult();
}

Task<> Tweener::ToTask(CancellationToken ct) {
    if (!m_active) return Task<>::Completed();
    if (ct.IsCancellationRequested()) {
        Kill(false);
        return Task<>::FromException(std::make_exception_ptr(OperationCanceledError(ct)));
    }
    TaskCompletionSource<> source;
    m_waiters.push_back(source);
    if (ct.CanBeCanceled()) {
        std::weak_ptr<Tweener> weak = weak_from_this();
        m_registrations.push_back(ct.Register([weak, source, ct]() mutable {
            // Cancel before Kill: Finish resolves every waiter, and the first outcome set on a
            // source is the one that stays.
            source.TrySetCanceled(ct);
            if (auto self = weak.lock()) self->Kill(false);
        }));
    }
    return source.Task();
}

TweenRef Tweener::Ref() { return TweenRef(weak_from_this()); }

bool TweenRef::IsActive() const { return Get() != nullptr; }

Tweener* TweenRef::Get() const {
    auto tween = m_tween.lock();
    return tween && tween->IsActive() ? tween.get() : nullptr;
}

void TweenRef::Kill(bool complete) {
    if (auto tween = m_tween.lock()) tween->Kill(complete);
}

Task<> TweenRef::ToTask(CancellationToken ct) {
    if (auto tween = m_tween.lock()) return tween->ToTask(std::move(ct));
    return Task<>::Completed();
}

}  // namespace Zelt::Engine
