#pragma once
// Tweener: one running tween. The animation step advances it; it ends when its last loop completes,
// when it is killed, or silently when its target dies. Factories live in Tween.h.

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/task/TaskCompletionSource.h"

namespace Zelt::Engine {

enum class LoopType { Restart, Yoyo, Incremental };

class TweenRef;

class Tweener : public std::enable_shared_from_this<Tweener> {
public:
    // Reads the start value when the tween starts (after its delay).
    using StartFn = std::function<void()>;
    // Writes the value at eased progress `eased` of a pass; `increments` counts the passes that an
    // Incremental loop has already added.
    using ApplyFn = std::function<void(float eased, int increments)>;

    Tweener(SceneObject* target, float duration, StartFn start, ApplyFn apply);
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    // Invalid ease (36 and above): ArgumentOutOfRangeError.
    Tweener& SetEase(Ease ease, float overshoot = Easing::kDefaultOvershoot);
    // loops passes (0 and 1 both mean one), -1 endless; below -1: ArgumentOutOfRangeError.
    Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the start; negative: ArgumentOutOfRangeError.
    Tweener& SetDelay(float seconds);
    // Advance by the unscaled delta.
    Tweener& SetUnscaled(bool unscaled = true);
    // Replaces the completion callback; it runs on natural completion, Complete() and Kill(true).
    Tweener& OnComplete(std::function<void()> fn);

    // Ends the tween where it is; with complete, jumps to the end value and runs OnComplete first.
    void Kill(bool complete = false);
    // Kill(true). With endless loops the end value is that of one pass.
    void Complete() { Kill(true); }

    bool IsActive() const { return m_active; }
    // Active and not paused; tweens have no pause, so while active.
    bool IsPlaying() const { return m_active; }
    float Duration() const { return m_duration; }
    int CompletedLoops() const { return m_completedLoops; }
    // The target it dies with, or nullptr (a get/set tween without one, or a dead target).
    SceneObject* Target() const { return m_target.Get(); }

    // Ends when the tween ends, however it ends (a kill included). Cancelling ct kills the tween and
    // cancels the task. An ended tween gives a completed task.
    Task<> ToTask(CancellationToken ct = {});

    TweenRef Ref();

    // The animation step.
    void Advance(float unscaledDelta, float scaledDelta);

private:
    void ApplyPass(double t, int pass);
    void ApplyEnd();
    void Finish(bool completed);
    int Passes() const { return m_loops < 0 ? -1 : (m_loops == 0 ? 1 : m_loops); }

    Handle<SceneObject> m_target;
    bool m_hasTarget = false;
    float m_duration;
    StartFn m_start;
    ApplyFn m_apply;
    Ease m_ease = Easing::kDefault;
    float m_overshoot = Easing::kDefaultOvershoot;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    double m_delayLeft = 0.0;
    bool m_unscaled = false;
    std::function<void()> m_onComplete;

    bool m_active = true;
    bool m_started = false;
    double m_position = 0.0;  // inside the current pass
    int m_completedLoops = 0;
    std::vector<TaskCompletionSource<>> m_waiters;
    std::vector<CancellationRegistration> m_registrations;
};

// A weak reference to a tween that may have ended: every call on an ended one does nothing.
class TweenRef {
public:
    TweenRef() = default;
    explicit TweenRef(std::weak_ptr<Tweener> tween) : m_tween(std::move(tween)) {}

    bool IsActive() const;
    bool IsPlaying() const { return IsActive(); }
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    Task<> ToTask(CancellationToken ct = {});
    // The tween while it is active, else nullptr.
    Tweener* Get() const;

private:
    std::weak_ptr<Tweener> m_tween;
};

}  // namespace Zelt::Engine
