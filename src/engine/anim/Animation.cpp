/*
 * Drives all animation from one frame-loop hook: Step advances the tweens first and then the three
 * registries of enabled components, while IdleFrames tells the loop whether there is anything to
 * advance.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipDirector.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/Tween.h"
#include "engine/runtime/Signal.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"

namespace Zelt::Engine::Animation {
namespace {

Connection& Hook() {
    static Connection hook;
    return hook;
}

}  // namespace

// Registered players may advance even when nothing plays, so only an empty animation step is idle.
static int IdleFrames() {
    const bool idle = Tween::ActiveCount() == 0 && AnimDetail::Registry<ClipDirector>::Empty() &&
                      AnimDetail::Registry<Animator>::Empty() && AnimDetail::Registry<ClipPlayer>::Empty();
    return idle ? kIdleForever : 0;
}

void Install() { Hook() = FrameLoop::AddHook(FrameStep::Animation, [] { Step(); }, [] { return IdleFrames(); }); }

bool IsInstalled() { return Hook().IsConnected(); }

void Step() {
    Tween::Step();
    // Read once, so that directors, animators and players all move by the same delta.
    const float delta = Time::DeltaTime();
    AnimDetail::Registry<ClipDirector>::ForEach([delta](ClipDirector& d) { d.Advance(delta); });
    AnimDetail::Registry<Animator>::ForEach([delta](Animator& a) { a.Advance(delta); });
    AnimDetail::Registry<ClipPlayer>::ForEach([delta](ClipPlayer& p) { p.Advance(delta); });
}

// The registries are left alone: enabled components stay registered and advance again after the
// next Install().
void Reset() {
    Hook().Dispose();
    Tween::Reset();
}

}  // namespace Zelt::Engine::Animation
