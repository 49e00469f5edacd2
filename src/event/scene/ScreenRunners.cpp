/*
 * Turns the screen commands into wipes, camera shakes and camera priorities. The runner registers
 * one task per command type; fades and telops look up a template in the stage's holder and play it
 * through the wipe manager, while shakes and camera changes go through the camera controller. A
 * FadeOut command covers the screen by playing a wipe in, and its counterpart plays the wipe out
 * again, so the runner remembers the spawned wipe between the two commands to set its closing
 * time.
 */
#include "event/scene/ScreenRunners.h"

#include "app/wipe/WipeManager.h"
#include "engine/ui/Graphic.h"
#include "engine/anim/Tween.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Transform.h"
#include "engine/task/Waits.h"
#include "event/scenario/ScenarioRunners.h"
#include "event/scene/StageRunners.h"

namespace Zelt::App::Event {

using Engine::CancellationToken;
using Engine::Task;
using Wipe::WipeManager;

namespace {

// A wipe that cannot be made (its template is missing) is logged; the scenario goes on without it.
Task<> PlayWipe(Task<> wipe, std::string what) {
    try {
        co_await std::move(wipe);
    } catch (const Engine::OperationCanceledError&) {
        // Cancellation must pass through to stop the scenario, so it is caught ahead of the
        // general handler, which would log it and carry on.
        throw;
    } catch (const std::exception& e) {
        Engine::Log::Error(what + " cannot play: " + e.what());
    }
}

}  // namespace

// ---- VircamController ----

void VircamController::SetCameras(const std::map<std::string, Engine::VirtualCamera*>& cameras, const std::string& defaultName) {
    m_cameras.clear();
    for (const auto& [name, camera] : cameras) m_cameras.emplace(name, camera);
    m_default = defaultName;
    // Comes last because it reads both the new table and the new default name.
    ResetCamera();
}

// A name that is unknown, or whose camera has been destroyed, leaves the current shot unchanged.
void VircamController::ChangeCamera(const std::string& name) {
    auto it = m_cameras.find(name);
    if (it == m_cameras.end() || !it->second) {
        Engine::Log::Error("存在しないVirtualCamera: " + name);
        return;
    }
    // Looked up before the new priority is given, since afterwards the search could already return
    // the new camera. Naming the camera that is shown does not lower it.
    auto* previous = ActiveVirtualCamera();
    if (previous && previous != it->second.Get()) previous->SetPriority(0);
    it->second->SetPriority(k_topPriority);
}

// If the default name is not in the table, every camera ends at 0.
void VircamController::ResetCamera() {
    for (auto& [name, camera] : m_cameras)
        if (auto* live = camera.Get()) live->SetPriority(name == m_default ? k_topPriority : 0);
}

// A live brain's answer is final, even when it is nullptr. Without a brain the highest priority
// wins; on a tie the name that sorts first is kept, because the comparison is strict.
Engine::VirtualCamera* VircamController::ActiveVirtualCamera() const {
    if (auto* live = brain.Get()) return live->ActiveVirtualCamera();
    Engine::VirtualCamera* best = nullptr;
    for (const auto& [name, camera] : m_cameras)
        if (auto* live = camera.Get(); live && (!best || live->Priority() > best->Priority())) best = live;
    return best;
}

// Also nullptr without a brain, so a camera change then has no blend to wait for.
const Engine::CameraBlend* VircamController::ActiveBlend() const {
    auto* live = brain.Get();
    return live ? live->ActiveBlend() : nullptr;
}

// ---- ScreenCommandRunner ----

ScreenCommandRunner::~ScreenCommandRunner() {
    // Ends the waits of shakes still running, whose tokens are linked to this one.
    m_destroy.Cancel();
    if (auto* fade = m_currentFadeWipe.Get()) {
        fade->SetOutSpeed(0);
        // The closing task is detached, as the runner cannot wait in its destructor; the zero set
        // above leaves it no time to fade.
        fade->OutTask({}).Forget();
    }
}

// The registered functions hold a pointer to this runner, so it must outlive their use by the
// registry.
void ScreenCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    registry.Add<FadeCommand>([this](const FadeCommand& command, CancellationToken ct) { return FadeTask(command, ct); });
    registry.Add<TelopCommand>([this](const TelopCommand& command, CancellationToken ct) { return TelopTask(command, ct); });
    registry.Add<ShakeCommand>([this](const ShakeCommand& command, CancellationToken ct) { return ShakeTask(command, ct); });
    registry.Add<ChangeCameraCommand>([this](const ChangeCameraCommand& command, CancellationToken ct) { return ChangeCamera(command, ct); });
}

Task<> ScreenCommandRunner::FadeTask(FadeCommand command, CancellationToken ct) {
    // The delay comes before either direction and passes even when there is no wipe manager.
    if (command.DelayWaitSec() > 0) co_await Engine::Delay(command.DelayWaitSec(), Engine::TimeKind::Scaled, ct);
    auto* wipes = WipeManager::TryInstance();
    if (!wipes) co_return;
    if (command.Type() == FadeType::FadeOut) {
        std::string reference;
        // A fade with an empty or unknown name still plays, using the runner's default wipe.
        if (!m_holder.TryGetTransitionReference(command.Name(), reference)) reference = wipeAddress;
        const Engine::Color color = command.Color();
        const float sec = command.WaitSec();
        // Colour and time are copied into the callback, which sets them on the spawned wipe. A
        // wipe of another type keeps its own look and is not remembered, so the later command
        // cannot set its closing time.
        auto onSpawned = [this, color, sec](Wipe::WipeBase& wipe) {
            if (auto* fade = dynamic_cast<Wipe::EventFadeWipe*>(&wipe)) {
                fade->SetColor(color);
                fade->SetInSpeed(sec);
                m_currentFadeWipe = fade;
            }
        };
        auto in = PlayWipe(wipes->InTask(Wipe::WipeTemplateReference{reference}, onSpawned, ct), "The fade " + reference);
        co_await std::move(in);
        co_return;
    }
    if (auto* fade = m_currentFadeWipe.Get()) fade->SetOutSpeed(command.WaitSec());
    auto out = wipes->OutTask(ct);
    co_await std::move(out);
    // Once the wipe has gone out it is forgotten, so the destructor does not close it a second
    // time.
    m_currentFadeWipe = nullptr;
}

// Differs from a fade in two ways: the delay is handed to the wipe instead of being waited for
// here, and an unknown name has no default but is logged and ends the command.
Task<> ScreenCommandRunner::TelopTask(TelopCommand command, CancellationToken ct) {
    auto* wipes = WipeManager::TryInstance();
    if (command.Type() == FadeType::FadeOut) {
        std::string reference;
        if (!m_holder.TryGetTransitionReference(command.Name(), reference)) {
            Engine::Log::Error("定義されていないTelop：" + command.Name());
            co_return;
        }
        if (!wipes) co_return;
        const std::string text = GetStoryText(command.TextEntry());
        const float sec = command.WaitSec();
        const float delay = command.DelayWaitSec();
        auto onSpawned = [this, text, sec, delay](Wipe::WipeBase& wipe) {
            if (auto* telop = dynamic_cast<Wipe::StoryTelopWipe*>(&wipe)) {
                telop->SetText(text);
                telop->SetInSpeed(sec);
                telop->SetDelayWaitSec(delay);
                m_storyTelopWipe = telop;
            }
        };
        auto in = PlayWipe(wipes->InTask(Wipe::WipeTemplateReference{reference}, onSpawned, ct), "The telop " + reference);
        co_await std::move(in);
        co_return;
    }
    // The remembered telop gets its closing time and delay before the manager starts the out
    // below.
    if (auto* telop = m_storyTelopWipe.Get()) {
        telop->SetOutSpeed(command.WaitSec());
        telop->SetDelayWaitSec(command.DelayWaitSec());
    }
    if (wipes) {
        auto out = wipes->OutTask(ct);
        co_await std::move(out);
    }
    m_storyTelopWipe = nullptr;
}

Task<> ScreenCommandRunner::ShakeTask(ShakeCommand command, CancellationToken ct) {
    auto linked = Engine::CancellationTokenSource::CreateLinked({ct, m_destroy.Token()});
    auto* camera = m_cameras.ActiveVirtualCamera();
    // Must leave before the follow target is detached, since no tween would follow to give it
    // back.
    if (!camera || command.Sec() <= 0) co_return;
    Engine::Handle<Engine::Transform> follow(camera->Follow());
    // Following would keep pulling the camera to its target and work against the shake. The target
    // is kept as a handle because it may be destroyed meanwhile.
    camera->SetFollow(nullptr);
    // A single strength counts for all three axes: 0.5 becomes (0.5, 0.5, 0.5).
    const Engine::Vector3 strength =
        command.IsStrength3D() ? command.Strength3D() : Engine::Vector3{command.Strength(), command.Strength(), command.Strength()};
    // The command's ease is a plain value, so one outside the known eases falls back to Linear
    // below.
    const auto ease = static_cast<Engine::Ease>(command.Ease());
    auto& tween = Engine::Tween::Shake(camera->GetNode().GetTransform(), command.Sec(), strength, command.Vibrato(),
                                       command.Randomness(), true)
                      .SetEase(Engine::Easing::IsValid(ease) ? ease : Engine::Ease::Linear);
    Engine::Handle<Engine::VirtualCamera> handle(camera);
    // Holds only handles and nothing of the runner, so it can still run after the runner is gone;
    // a destroyed camera is skipped.
    tween.OnComplete([handle, follow] {
        if (auto* live = handle.Get()) live->SetFollow(follow.Get());
    });
    if (!command.IsWait()) co_return;
    // A cancelled wait leaves the shake to run to its end, which gives the follow target back.
    auto ref = tween.Ref();
    // Checks the tween until it is no longer active; the command's token or the runner's
    // destruction ends the wait sooner.
    Engine::FrameWait wait = Engine::WaitWhile([ref] { return ref.IsActive(); }, linked.Token());
    co_await std::move(wait);
}

Task<> ScreenCommandRunner::ChangeCamera(ChangeCameraCommand command, CancellationToken ct) {
    m_cameras.ChangeCamera(command.VirtualCameraName());
    // After the camera update of the next frame, where the brain starts the blend to the new camera.
    co_await Engine::NextFrame(Engine::FramePhase::PostLateUpdate);
    if (!command.IsWait()) co_return;
    // The blend is fetched anew each frame, as it can end and vanish between two checks. A cut
    // without a blend leaves the loop at once.
    while (auto* blend = m_cameras.ActiveBlend()) {
        if (blend->IsComplete()) break;
        co_await Engine::NextFrame(Engine::FramePhase::PostLateUpdate, ct);
    }
}

}  // namespace Zelt::App::Event
