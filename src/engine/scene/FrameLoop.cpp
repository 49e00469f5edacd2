#include "engine/scene/FrameLoop.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scenes.h"
#include "engine/task/FrameScheduler.h"

namespace Zelt::Engine {

using SceneDetail::Lifecycle;

namespace {

constexpr std::size_t kStepCount = static_cast<std::size_t>(FrameStep::EndOfFrame) + 1;

template <class F>
void RunLogged(F&& fn) {
    try {
        fn();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

// Hooks in addition order. While the list runs, nothing in it moves: a hook removed meanwhile is only
// flagged (and skipped), one added waits in `added` for the next frame. So a run needs no copy.
struct Hook {
    std::uint64_t id;
    std::function<void()> fn;
    IdleProbe idle;
    bool removed = false;
};

struct HookList {
    std::vector<Hook> hooks;
    std::vector<Hook> added;
    bool running = false;
    bool anyRemoved = false;

    void Add(std::uint64_t id, std::function<void()> fn, IdleProbe idle) {
        (running ? added : hooks).push_back({id, std::move(fn), std::move(idle)});
    }

    int IdleFrames(int maxFrames) const {
        if (!added.empty()) return 0;
        int idle = maxFrames;
        for (const Hook& h : hooks) {
            if (h.removed) continue;
            if (!h.idle) return 0;
            int frames = 0;
            try {
                frames = h.idle();
            } catch (...) {
                frames = 0;
            }
            if (frames < idle) idle = frames < 0 ? 0 : frames;
            if (idle == 0) return 0;
        }
        return idle;
    }

    // True when it took a live hook away.
    bool Remove(std::uint64_t id) {
        for (auto it = hooks.begin(); it != hooks.end(); ++it) {
            if (it->id != id) continue;
            if (it->removed) return false;
            if (running) {
                it->removed = anyRemoved = true;
            } else {
                hooks.erase(it);
            }
            return true;
        }
        return std::erase_if(added, [id](const Hook& h) { return h.id == id; }) > 0;
    }

    void Run() {
        running = true;
        const std::size_t count = hooks.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!hooks[i].removed) RunLogged(hooks[i].fn);
        }
        running = false;
        if (anyRemoved) {
            std::erase_if(hooks, [](const Hook& h) { return h.removed; });
            anyRemoved = false;
        }
        if (!added.empty()) {
            for (Hook& h : added) hooks.push_back(std::move(h));
            added.clear();
        }
    }
};

struct LoopState {
    std::array<std::shared_ptr<HookList>, kStepCount> steps;
    std::deque<std::function<void()>> posted;
    std::uint64_t nextHookId = 1;
    // Hooks added and not yet removed, over every step: none lets a frame pass the steps' lists by.
    std::size_t liveHooks = 0;
    bool inFrame = false;
    unsigned resets = 0;

    LoopState() {
        for (auto& list : steps) list = std::make_shared<HookList>();
    }
};

// Never destroyed: hooks may be removed while the process exits.
LoopState* g_frameLoopState = nullptr;

// Out of line: built inline, the constructor made every call save and restore registers.
[[gnu::noinline, gnu::cold]] LoopState& CreateLoopState() {
    g_frameLoopState = new LoopState();
    return *g_frameLoopState;
}

inline LoopState& L() {
    if (auto* state = g_frameLoopState) [[likely]]
        return *state;
    return CreateLoopState();
}

void RunHooks(LoopState& l, FrameStep step) {
    if (l.liveHooks == 0) return;
    const std::shared_ptr<HookList>& held = l.steps[static_cast<std::size_t>(step)];
    // Most steps have no hook headless: they cost no reference count.
    if (held->hooks.empty() && held->added.empty()) return;
    // Held: FrameLoop::Reset cannot run in a frame, but the list must outlive its run whatever happens.
    std::shared_ptr<HookList> list = held;
    list->Run();
}

void RunPosted(LoopState& l) {
    auto& posted = l.posted;
    if (posted.empty()) return;
    for (std::size_t count = posted.size(); count > 0 && !posted.empty(); --count) {
        std::function<void()> operation = std::move(posted.front());
        posted.pop_front();
        RunLogged(operation);
    }
}

// Inline, with its own handler: most phases have nothing to run and pass by without a call, and a
// busy one goes to the scheduler's run without one more.
[[gnu::always_inline]] inline void RunPhase(FrameScheduler& scheduler, FramePhase phase) {
    if (!scheduler.PhaseBusy(phase)) return;
    try {
        scheduler.RunPhase(phase);
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

struct InFrameGuard {
    LoopState& l;
    explicit InFrameGuard(LoopState& state) : l(state) { l.inFrame = true; }
    ~InFrameGuard() { l.inFrame = false; }
};

}  // namespace

void FrameLoop::RunFrame(float unscaledDelta) {
    LoopState& l = L();
    if (l.inFrame) throw InvalidOperationError("FrameLoop::RunFrame was called inside a frame.");
    InFrameGuard guard(l);
    FrameScheduler& scheduler = FrameScheduler::Instance();

    Time::BeginFrame(unscaledDelta);
    RunHooks(l, FrameStep::Begin);
    RunHooks(l, FrameStep::Input);
    RunHooks(l, FrameStep::UiEvents);

    RunLogged([] { Scenes::ProcessRequests(); });
    RunPosted(l);
    RunHooks(l, FrameStep::Operations);

    Lifecycle::RunStartStep();
    RunHooks(l, FrameStep::Start);

    RunPhase(scheduler, FramePhase::Update);
    Lifecycle::RunUpdateStep();
    RunHooks(l, FrameStep::Update);

    RunHooks(l, FrameStep::Animation);

    RunPhase(scheduler, FramePhase::LateUpdate);
    Lifecycle::RunLateUpdateStep();
    RunHooks(l, FrameStep::LateUpdate);

    RunPhase(scheduler, FramePhase::PostLateUpdate);
    RunHooks(l, FrameStep::PostLateUpdate);

    RunHooks(l, FrameStep::Layout);
    RectTransform::DispatchDimensionChanges();

    Lifecycle::RunDestructionStep();
    RunHooks(l, FrameStep::Destruction);

    RunHooks(l, FrameStep::Render);

    RunPhase(scheduler, FramePhase::EndOfFrame);
    RunHooks(l, FrameStep::EndOfFrame);
}

void FrameLoop::RunWaitsFrame(float unscaledDelta, int idle) {
    LoopState& l = L();
    if (l.inFrame) throw InvalidOperationError("FrameLoop::RunWaitsFrame was called inside a frame.");
    InFrameGuard guard(l);
    FrameScheduler& scheduler = FrameScheduler::Instance();
    // The same sums as one BeginFrame a frame (Time::BeginFrames).
    if (idle > 0)
        Time::BeginFrames(idle + 1, unscaledDelta);
    else
        Time::BeginFrame(unscaledDelta);
    RunPhase(scheduler, FramePhase::Update);
    RunPhase(scheduler, FramePhase::LateUpdate);
    RunPhase(scheduler, FramePhase::PostLateUpdate);
    RunPhase(scheduler, FramePhase::EndOfFrame);
}

bool FrameLoop::InFrame() { return L().inFrame; }

int FrameLoop::IdleFrames(int maxFrames, float unscaledDelta) {
    LoopState& l = L();
    if (maxFrames <= 0 || l.inFrame) return 0;
    if (!l.posted.empty() || Scenes::HasPendingRequests() || Lifecycle::HasFrameWork() ||
        RectTransform::HasPendingDimensionChanges()) {
        return 0;
    }
    int idle = maxFrames;
    if (l.liveHooks != 0) {
        for (const auto& list : l.steps) {
            idle = list->IdleFrames(idle);
            if (idle == 0) return 0;
        }
    }
    return FrameScheduler::Instance().IdleFrames(idle, unscaledDelta);
}

void FrameLoop::SkipIdleFrames(int frames, float unscaledDelta) {
    if (L().inFrame) throw InvalidOperationError("FrameLoop::SkipIdleFrames was called inside a frame.");
    Time::BeginFrames(frames, unscaledDelta);
}

Connection FrameLoop::AddHook(FrameStep step, std::function<void()> fn) {
    return AddHook(step, std::move(fn), nullptr);
}

Connection FrameLoop::AddHook(FrameStep step, std::function<void()> fn, IdleProbe idle) {
    if (!fn) throw ArgumentError("A frame hook needs a function.");
    LoopState& l = L();
    const std::uint64_t id = l.nextHookId++;
    std::shared_ptr<HookList> list = l.steps[static_cast<std::size_t>(step)];
    list->Add(id, std::move(fn), std::move(idle));
    ++l.liveHooks;
    std::weak_ptr<HookList> weak = list;
    return Connection([weak, id] {
        // A list dropped by Reset is gone, and its hooks were no longer counted.
        if (auto hooks = weak.lock()) {
            if (hooks->Remove(id)) --L().liveHooks;
        }
    });
}

void FrameLoop::Post(std::function<void()> operation) {
    if (!operation) throw ArgumentError("A posted operation needs a function.");
    L().posted.push_back(std::move(operation));
}

void FrameLoop::Reset() {
    if (L().inFrame) throw InvalidOperationError("FrameLoop::Reset was called inside a frame.");
    Scenes::Reset();
    Lifecycle::Reset();
    RectTransform::ResetForTests();
    FrameScheduler::Instance().Reset();
    Time::Reset();
    LoopState& l = L();
    for (auto& list : l.steps) list = std::make_shared<HookList>();
    l.liveHooks = 0;
    l.posted.clear();
    ++l.resets;
}

unsigned FrameLoop::ResetCount() { return L().resets; }

}  // namespace Zelt::Engine
