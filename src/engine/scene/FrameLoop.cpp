#include "engine/scene/FrameLoop.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>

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

struct HookList {
    std::map<std::uint64_t, std::function<void()>> hooks;  // addition order
};

struct LoopState {
    std::array<std::shared_ptr<HookList>, kStepCount> steps;
    std::deque<std::function<void()>> posted;
    std::uint64_t nextHookId = 1;
    bool inFrame = false;

    LoopState() {
        for (auto& list : steps) list = std::make_shared<HookList>();
    }
};

LoopState& L() {
    static LoopState* state = new LoopState();
    return *state;
}

template <class F>
void RunLogged(F&& fn) {
    try {
        fn();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

void RunHooks(FrameStep step) {
    // Over a snapshot of ids: a hook removed meanwhile is skipped, one added waits for the next frame.
    std::shared_ptr<HookList> list = L().steps[static_cast<std::size_t>(step)];
    std::vector<std::uint64_t> ids;
    for (const auto& [id, fn] : list->hooks) ids.push_back(id);
    for (std::uint64_t id : ids) {
        auto it = list->hooks.find(id);
        if (it == list->hooks.end()) continue;
        std::function<void()> fn = it->second;  // the hook may remove itself
        RunLogged(fn);
    }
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

Connection FrameLoop::AddHook(FrameStep step, std::function<void()> fn) {
    if (!fn) throw ArgumentError("A frame hook needs a function.");
    const std::uint64_t id = L().nextHookId++;
    std::shared_ptr<HookList> list = L().steps[static_cast<std::size_t>(step)];
    list->hooks.emplace(id, std::move(fn));
    std::weak_ptr<HookList> weak = list;
    return Connection([weak, id] {
        if (auto l = weak.lock()) l->hooks.erase(id);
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
}

}  // namespace Zelt::Engine
