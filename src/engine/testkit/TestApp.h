#pragma once
// TestApp: a headless application for tests, with captured log and seeded generators. It resets the
// process-wide engine state when built and when destroyed, so tests never see each other's leftovers.

#include <functional>
#include <string>

#include "engine/app/HeadlessApplication.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scene.h"

namespace Zelt::Engine::Test {

struct TestAppOptions {
    int seed = 7;  // game generator = seed, aux = seed + 1
    std::string assetsRoot = "content/assets";  // relative to the working folder (tests run at the source root)
};

class TestApp {
public:
    explicit TestApp(TestAppOptions options = {});
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    void StepFrames(int count) { m_app.StepFrames(count); }
    bool StepUntil(const std::function<bool()>& pred, int maxFrames) { return m_app.StepUntil(pred, maxFrames); }

    // Loads a registered scene and steps until it is loaded (at most 10 frames); a failure throws.
    Scene LoadScene(const std::string& key, SceneMode mode = SceneMode::Single);

    CaptureSink& Log() { return m_log; }
    HeadlessApplication& App() { return m_app; }

    // Every process-wide engine state back to its start.
    static void ResetEngineState(int seed);

private:
    CaptureSink m_log;
    HeadlessApplication m_app;
};

}  // namespace Zelt::Engine::Test
