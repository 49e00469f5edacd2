/*
 * Brings the engine's process-wide state to a known start, then installs the frame steps and the
 * log capture a headless test needs. The same reset runs again on destruction, so nearly
 * everything here works on global state rather than on members. Two TestApp objects alive at once
 * would therefore disturb each other.
 */
#include "engine/testkit/TestApp.h"

#include "engine/anim/Animation.h"
#include "engine/assets/Stowage.h"
#include "engine/audio/SoundSystem.h"
#include "engine/di/LifetimeScope.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Rumble.h"
#include "engine/locale/LocaleService.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/CameraTrack.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/UiSystem.h"

namespace Zelt::Engine::Test {

void TestApp::ResetEngineState(int seed) {
    FrameLoop::Reset();
    Stowage::Reset();
    InputSystem::Reset();
    Ui::UiSystem::Reset();
    Animation::Reset();
    CameraSystem::Reset();
    SoundSystem::Reset();
    Rumble::Reset();
    LocaleService::Reset();
    RenderSettings::Reset();
    RenderPipeline::Reset();
    CommandBufferPool::Reset();
    // A new in-memory backend per reset keeps preferences written by one test from reaching the
    // next.
    PreferenceStore::Instance().SetBackend(std::make_unique<MemoryPreferenceBackend>());
    LifetimeScope::ResetRoot();
    MessageBroker::Default().Reset();
    Random::Reset();
    // Seeding follows Random::Reset(), so the reset cannot discard the seed.
    Random::SeedAll(seed);
    DateTime::SetClock(nullptr);
    Time::SetRealTimeSource(nullptr);
}

TestApp::TestApp(TestAppOptions options) {
    // The reset has to come before the installs, the asset root and the sink, which all build on
    // the fresh state.
    ResetEngineState(options.seed);
    // The frame steps that later modules own, as the game installs them.
    InputSystem::Install();
    Ui::UiSystem::Install();
    Animation::Install();
    CameraSystem::Install();
    SoundSystem::Install();
    Rumble::Install();
    Stowage::SetRoot(options.assetsRoot);
    Log::AddSink(&m_log);
}

TestApp::~TestApp() {
    ResetEngineState(0);
    // Log was given the address of m_log, so the sink must be removed here, before the member
    // itself is destroyed.
    Log::RemoveSink(&m_log);
}

Scene TestApp::LoadScene(const std::string& key, SceneMode mode) {
    auto task = Scenes::LoadSceneAsync(key, mode);
    if (!m_app.StepUntil([&] { return task.IsDone(); }, 10)) {
        throw InvalidOperationError("TestApp: scene '" + key + "' did not load within 10 frames.");
    }
    // Reached only once the task is done; running out of frames has already thrown above.
    return task.Result();
}

}  // namespace Zelt::Engine::Test
