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

    void Remove(std::uint64_t id) {
        for (auto it = hooks.begin(); it != hooks.end(); ++it) {
            if (it->id != id) continue;
            if (running) {
                it->removed = anyRemoved = true;
            } else {
                hooks.erase(it);
            }
            return;
        }
        std::erase_if(added, [id](const Hook& h) { return h.id == id; });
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
    bool inFrame = false;
    unsigned resets = 0;

    LoopState() {
        for (auto& list : steps) list = std::make_shared<HookList>();
    }
};

LoopState& L() {
    static LoopState* state = new LoopState();
    return *state;
}

void RunHooks(FrameStep step) {
    const std::shared_ptr<HookList>& held = L().steps[static_cast<std::size_t>(step)];
    // Most steps have no hook headless: they cost no reference count.
    if (held->hooks.empty() && held->added.empty()) return;
    // Held: FrameLoop::Reset cannot run in a frame, but the list must outlive its run whatever happens.
    std::shared_ptr<HookList> list = held;
    list->Run();
}

void RunPosted() {
    auto& posted = L().posted;
    for (std::size_t count = posted.size(); count > 0 && !posted.empty(); --count) {
        std::function<void()> operation = std::move(posted.front());
        posted.pop_front();
        RunLogged(operation);
    }
}

void RunPhase(FramePhase phase) {
    RunLogged([phase] { FrameScheduler::Instance().RunPhase(phase); });
}

struct InFrameGuard {
    InFrameGuard() { L().inFrame = true; }
    ~InFrameGuard() { L().inFrame = false; }
};

}  // namespace

void FrameLoop::RunFrame(float unscaledDelta) {
    if (L().inFrame) throw InvalidOperationError("FrameLoop::RunFrame was called inside a frame.");
    InFrameGuard guard;

    Time::BeginFrame(unscaledDelta);
    RunHooks(FrameStep::Begin);
    RunHooks(FrameStep::Input);
    RunHooks(FrameStep::UiEvents);

    RunLogged([] { Scenes::ProcessRequests(); });
    RunPosted();
    RunHooks(FrameStep::Operations);

    Lifecycle::RunStartStep();
    RunHooks(FrameStep::Start);

    RunPhase(FramePhase::Update);
    Lifecycle::RunUpdateStep();
    RunHooks(FrameStep::Update);

    RunHooks(FrameStep::Animation);

    RunPhase(FramePhase::LateUpdate);
    Lifecycle::RunLateUpdateStep();
    RunHooks(FrameStep::LateUpdate);

    RunPhase(FramePhase::PostLateUpdate);
    RunHooks(FrameStep::PostLateUpdate);

    RunHooks(FrameStep::Layout);
    RectTransform::DispatchDimensionChanges();

    Lifecycle::RunDestructionStep();
    RunHooks(FrameStep::Destruction);

    RunHooks(FrameStep::Render);

    RunPhase(FramePhase::EndOfFrame);
    RunHooks(FrameStep::EndOfFrame);
}

bool FrameLoop::InFrame() { return L().inFrame; }

int FrameLoop::IdleFrames(int maxFrames, float unscaledDelta) {
    if (maxFrames <= 0 || L().inFrame) return 0;
    if (!L().posted.empty() || Scenes::HasPendingRequests() || Lifecycle::HasFrameWork() ||
        RectTransform::HasPendingDimensionChanges()) {
        return 0;
    }
    int idle = maxFrames;
    for (const auto& list : L().steps) {
        idle = list->IdleFrames(idle);
        if (idle == 0) return 0;
    }
    return FrameScheduler::Instance().IdleFrames(idle, unscaledDelta);
}

void FrameLoop::SkipIdleFrames(int frames, float unscaledDelta) {
    if (L().inFrame) throw InvalidOperationError("FrameLoop::SkipIdleFrames was called inside a frame.");
    for (int i = 0; i < frames; ++i) Time::BeginFrame(unscaledDelta);
}

Connection FrameLoop::AddHook(FrameStep step, std::function<void()> fn) {
    return AddHook(step, std::move(fn), nullptr);
}

Connection FrameLoop::AddHook(FrameStep step, std::function<void()> fn, IdleProbe idle) {
    if (!fn) throw ArgumentError("A frame hook needs a function.");
    const std::uint64_t id = L().nextHookId++;
    std::shared_ptr<HookList> list = L().steps[static_cast<std::size_t>(step)];
    list->Add(id, std::move(fn), std::move(idle));
    std::weak_ptr<HookList> weak = list;
    return Connection([weak, id] {
        if (auto l = weak.lock()) l->Remove(id);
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
    l.posted.clear();
    ++l.resets;
}

unsigned FrameLoop::ResetCount() { return L().resets; }

}  // namespace Zelt::Engine
