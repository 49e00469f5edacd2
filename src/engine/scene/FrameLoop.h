#pragma once
// FrameLoop: one frame, step by step. Steps that later modules own (input, UI events, animation, layout,
// rendering, captures) are hooks; every step runs its own work first, then its hooks in addition order.

#include <climits>
#include <functional>

#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

enum class FrameStep {
    Begin,  // Time::BeginFrame
    Input,
    UiEvents,
    Operations,  // scene requests, then posted operations
    Start,
    Update,  // Update waits, then Component::Update
    Animation,
    LateUpdate,      // LateUpdate waits, then Component::LateUpdate
    PostLateUpdate,  // PostLateUpdate waits
    Layout,          // hooks, then OnRectTransformDimensionsChange
    Destruction,
    Render,
    EndOfFrame,  // EndOfFrame waits, then the hooks (captures)
};

// How many coming frames a hook's run would change nothing in: 0 when it has work in the next frame,
// kIdleForever when only other code can give it work.
using IdleProbe = std::function<int()>;
inline constexpr int kIdleForever = INT_MAX;

class FrameLoop {
public:
    // Runs one frame. Inside a frame: InvalidOperationError.
    static void RunFrame(float unscaledDelta);
    static bool InFrame();
    // One frame of a world with no scene (a run session's): the clock, then the bound frame scheduler's
    // phases in the frame's order. None of the loop's hooks, posted operations, scene requests or
    // components run in it. Inside a frame: InvalidOperationError.
    static void RunWaitsFrame(float unscaledDelta) { RunWaitsFrame(unscaledDelta, 0); }
    // The same after letting `idle` frames pass first (SkipIdleFrames): the clock takes them and the
    // frame that runs in one step.
    static void RunWaitsFrame(float unscaledDelta, int idle);

    // Runs fn in every frame's step until the connection is disposed. An exception is logged.
    [[nodiscard]] static Connection AddHook(FrameStep step, std::function<void()> fn);
    // The same, with a probe that tells when the hook can be left out (fast-forward). A hook without
    // one keeps every frame busy.
    [[nodiscard]] static Connection AddHook(FrameStep step, std::function<void()> fn, IdleProbe idle);
    // Runs fn in the operations step, after the scene requests, first in first out. Operations posted
    // while that step drains wait for the next frame. An exception is logged.
    static void Post(std::function<void()> operation);

    // Fast-forward, between frames: the number of coming frames (at most maxFrames) in which nothing
    // would run, given frames of unscaledDelta: no request, posted operation, start, update or
    // destruction, no wait that resumes, no hook with work.
    static int IdleFrames(int maxFrames, float unscaledDelta);
    // Lets `frames` such frames pass: only the clock and the frame count advance, exactly as running
    // them would have advanced them.
    static void SkipIdleFrames(int frames, float unscaledDelta);

    // For tests: destroys every node, resets Scenes, the frame scheduler and time, drops hooks and
    // posted operations.
    static void Reset();
    // Counts the resets, so a holder of hooks can tell that they were dropped.
    static unsigned ResetCount();
};

}  // namespace Zelt::Engine
