#pragma once
// Awaitable waits on an animator: until a layer's current state has played up to a normalized time
// (or was left), and until a layer has entered a named state. Every wait also ends when the animator
// is destroyed: normally, after a warning. Only the caller's own token makes it end cancelled.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"

namespace ZeltKit::AnimatorExtensions {

inline constexpr int k_DefaultLayerNo = 0;
inline constexpr float k_DefaultEndNormalizedTime = 1.0f;

// Waits delayFrame update phases (0: the next update phase), keeps the layer's current state and
// waits while the node is active in the hierarchy, that state stays current and its normalized time
// is below endNormalizedTime.
Zelt::Engine::Task<> WaitForAnimationTaskEx(Zelt::Engine::Animator& animator, int delayFrame,
                                            int layerNo = k_DefaultLayerNo,
                                            float endNormalizedTime = k_DefaultEndNormalizedTime,
                                            Zelt::Engine::CancellationToken cancelToken = {});

// WaitForAnimationTaskEx with one frame of delay.
Zelt::Engine::Task<> WaitForAnimationTask(Zelt::Engine::Animator& animator, int layerNo = k_DefaultLayerNo,
                                          float endNormalizedTime = k_DefaultEndNormalizedTime,
                                          Zelt::Engine::CancellationToken cancelToken = {});

// Waits until the layer's current state is "<layer name>.<targetState>", testing at once and then
// every update phase.
Zelt::Engine::Task<> WaitForStateTask(Zelt::Engine::Animator& animator, const std::string& targetState,
                                      int layerNo = k_DefaultLayerNo, Zelt::Engine::CancellationToken cancelToken = {});

// The single-step form for frame-stepped routines: the one step starts WaitForAnimationTask (no token)
// and yields its task. Reset is not supported.
class WaitForAnimationEnumerator {
public:
    WaitForAnimationEnumerator(Zelt::Engine::Animator& animator, int layerNo, float endNormalizedTime);

    bool MoveNext();
    // The task of the step; an empty handle before the first MoveNext.
    const Zelt::Engine::Task<>& Current() const { return m_current; }
    // NotSupportedError.
    [[noreturn]] void Reset();

private:
    Zelt::Engine::Handle<Zelt::Engine::Animator> m_animator;
    int m_layerNo;
    float m_endNormalizedTime;
    bool m_stepped = false;
    Zelt::Engine::Task<> m_current;
};

WaitForAnimationEnumerator WaitForAnimation(Zelt::Engine::Animator& animator, int layerNo = k_DefaultLayerNo,
                                            float endNormalizedTime = k_DefaultEndNormalizedTime);

}  // namespace ZeltKit::AnimatorExtensions
