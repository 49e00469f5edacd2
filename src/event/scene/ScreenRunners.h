#pragma once
// The screen commands of an event: fades and captions as wipes of the wipe manager (looked up among
// the stage's transitions and telops), shakes of the active event camera, and camera changes. The
// event cameras are virtual cameras by name; the one shown has the top priority.

#include <map>
#include <string>

// FadeWipe.h holds a handle of an image it only declares.
#include "engine/ui/Graphic.h"
#include "app/wipe/FadeWipe.h"
#include "app/wipe/SimpleWipe.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Handle.h"
#include "event/scenario/CommandEngine.h"
#include "event/scenario/StageCommands.h"
#include "event/scene/EventResourceHolder.h"

namespace Zelt::App::Event {

class VircamController {
public:
    static constexpr int k_topPriority = 100;
    Engine::Handle<Engine::CameraBrain> brain;
    // The cameras by name; the default one is shown at first and after a reset.
    void SetCameras(const std::map<std::string, Engine::VirtualCamera*>& cameras, const std::string& defaultName);
    // The named camera gets the top priority, the one shown before 0; an unknown name is logged.
    void ChangeCamera(const std::string& name);
    void ResetCamera();
    Engine::VirtualCamera* ActiveVirtualCamera() const;
    // The running blend, nullptr when none.
    const Engine::CameraBlend* ActiveBlend() const;

private:
    std::map<std::string, Engine::Handle<Engine::VirtualCamera>, std::less<>> m_cameras;
    std::string m_default;
};

class ScreenCommandRunner final : public BaseCommandRunner {
public:
    // The wipe a fade plays when the stage knows no transition of its name.
    std::string wipeAddress;

    ScreenCommandRunner(EventResourceHolder& holder, VircamController& cameras) : m_holder(holder), m_cameras(cameras) {}
    // A fade still on screen goes at once.
    ~ScreenCommandRunner() override;
    ScreenCommandRunner(const ScreenCommandRunner&) = delete;
    ScreenCommandRunner& operator=(const ScreenCommandRunner&) = delete;

    void RegisterOperations(RunnerRegistry& registry) override;
    void ResetRunner() override { m_cameras.ResetCamera(); }

    // Each task takes its command by value: it keeps its own copy across its waits.
    Engine::Task<> FadeTask(FadeCommand command, Engine::CancellationToken ct);
    Engine::Task<> TelopTask(TelopCommand command, Engine::CancellationToken ct);
    Engine::Task<> ShakeTask(ShakeCommand command, Engine::CancellationToken ct);
    Engine::Task<> ChangeCamera(ChangeCameraCommand command, Engine::CancellationToken ct);

    Wipe::EventFadeWipe* CurrentFadeWipe() const { return m_currentFadeWipe.Get(); }
    Wipe::StoryTelopWipe* CurrentTelopWipe() const { return m_storyTelopWipe.Get(); }

private:
    EventResourceHolder& m_holder;
    VircamController& m_cameras;
    Engine::Handle<Wipe::EventFadeWipe> m_currentFadeWipe;
    Engine::Handle<Wipe::StoryTelopWipe> m_storyTelopWipe;
    Engine::CancellationTokenSource m_destroy;
};

}  // namespace Zelt::App::Event
