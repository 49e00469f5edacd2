#pragma once
// A small world for the scene shell: the system objects on a persistent root, recording wipes, a
// recording tutorial service and camera backend, and test scenes whose components log what happens.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneBase.h"
#include "app/scenes/SceneShellServices.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "engine/assets/Stowage.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "save/SaveTestSupport.h"

namespace Zelt::App::ShellTest {

using SceneManagement::SceneTransitionManager;

// One list for the whole program, which is why the ShellTest constructor empties it.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}
inline void Record(std::string e) { Events().push_back(std::move(e)); }

class RecordingWipe : public Wipe::WipeBase {
public:
    explicit RecordingWipe(std::string name) : m_name(std::move(name)) {}
    // The line marks the start of the wipe, not its end. The two frames after it make the wipe
    // last, so a caller that fails to wait for it shows up in the order of the events.
    Engine::Task<> InTask(Engine::CancellationToken ct) override {
        Record("wipe in " + m_name);
        co_await Engine::DelayFrame(2, ct);
    }
    Engine::Task<> OutTask(Engine::CancellationToken ct) override {
        Record("wipe out " + m_name);
        co_await Engine::DelayFrame(2, ct);
    }

private:
    std::string m_name;
};

class FakeTutorial : public SceneManagement::ITutorialService {
public:
    void Cancel() override { Record("tutorial cancel"); }
    // Records at its start and then takes one more frame, so it is not finished at the moment its
    // line appears.
    Engine::Task<> RunSceneStartTutorialTask(std::string sceneName) override {
        Record("start tutorial " + sceneName);
        co_await Engine::NextFrame();
    }
    Engine::Task<> RunTutorialTask(std::string key, Engine::CancellationToken) override {
        Record("tutorial " + key);
        // No coroutine here: the task handed back is already complete, so awaiting it costs no
        // frame.
        return Engine::Task<>::Completed();
    }
    void AddCommandTasks(const std::vector<SceneManagement::TutorialCommandTask>&) override {}
    void RemoveCommandTasks(const std::vector<SceneManagement::TutorialCommandTask>&) override {}
};

// A camera stand-in and a backend that records what stacking does to it.
class FakeCamera : public Engine::Component {
public:
    SceneManagement::StackRenderType type = SceneManagement::StackRenderType::Base;
    // Handles rather than pointers, so an overlay destroyed with its scene can be told apart from
    // a living one when the stack is read.
    std::vector<Engine::Handle<Engine::Component>> stack;
    Engine::Rect viewport{0, 0, 1, 1};
};

// Holds no camera state itself. Type, stack and viewport live on each FakeCamera, where a test can
// read them, and only the screen size is kept here for a test to change.
class FakeCameraBackend : public SceneManagement::ICameraStackBackend {
public:
    int width = 1920;
    int height = 1080;
    Engine::Component* FindCamera(Engine::SceneNode& node) override { return node.GetComponent<FakeCamera>(); }
    bool IsActive(Engine::Component& camera) override { return camera.IsActiveAndEnabled(); }
    SceneManagement::StackRenderType GetRenderType(Engine::Component& camera) override { return Cam(camera).type; }
    void SetRenderType(Engine::Component& camera, SceneManagement::StackRenderType type) override {
        // Compared before the new type is stored, so only a real change back to Base is recorded.
        // Setting Base on a camera that is Base already leaves no line.
        if (type == SceneManagement::StackRenderType::Base && Cam(camera).type != type) Record("camera undo");
        Cam(camera).type = type;
    }
    std::vector<Engine::Component*> GetStack(Engine::Component& camera) override {
        std::vector<Engine::Component*> out;
        for (auto& h : Cam(camera).stack)
            if (h) out.push_back(h.Get());
        return out;
    }
    void AddToStack(Engine::Component& base, Engine::Component& overlay) override {
        Cam(base).stack.emplace_back(&overlay);
    }
    void ClearStack(Engine::Component& camera) override { Cam(camera).stack.clear(); }
    void SetViewport(Engine::Component& camera, Engine::Rect rect) override { Cam(camera).viewport = rect; }
    int ScreenWidth() override { return width; }
    int ScreenHeight() override { return height; }

private:
    // The cast is unchecked, so the backend may only be given components that came from
    // FindCamera, which looks for FakeCamera alone.
    static FakeCamera& Cam(Engine::Component& c) { return static_cast<FakeCamera&>(c); }
};

// Logs its hook; it may fail.
class BeforeDestroyRecorder : public Engine::Component, public SceneManagement::IBeforeDestroyEventHandler {
public:
    BeforeDestroyRecorder(std::string name, bool fails = false) : m_name(std::move(name)), m_fails(fails) {}
    void OnBeforeDestroy() override {
        // Written before the throw, so a failing handler still shows that it was called. The
        // "(active)" suffix tells whether the node was still active in the hierarchy at that
        // moment.
        Record("before destroy " + m_name + (GetNode().ActiveInHierarchy() ? " (active)" : ""));
        if (m_fails) throw Engine::InvalidOperationError("handler " + m_name + " failed");
    }

private:
    std::string m_name;
    bool m_fails;
};

class ReturnRecorder : public Engine::Component, public SceneManagement::IReturnFromEventHandler {
public:
    explicit ReturnRecorder(std::string name) : m_name(std::move(name)) {}
    void OnReturnFrom(const std::string& from, const SceneManagement::SceneArgumentPtr& args) override {
        Record("return to " + m_name + " from " + from + (args ? " with args" : ""));
    }

private:
    std::string m_name;
};

// A scene proc whose start-up lasts some frames and may fail.
class TestProc : public SceneManagement::SceneBase<TestProc> {
public:
    TestProc(std::string name, int startFrames, bool fails) : m_name(std::move(name)), m_frames(startFrames), m_fails(fails) {}
    void OnAwakeScene(const SceneManagement::SceneArgumentPtr& args) override {
        Record("load " + m_name + (args ? " with args" : ""));
    }
    // A start that fails leaves "load X" in the list with no "started X" after it. The failure
    // comes after the delay, so the shell meets it some frames into the change and not at once.
    Engine::Task<> OnStartScene() override {
        co_await Engine::DelayFrame(m_frames);
        if (m_fails) throw Engine::InvalidOperationError("start of " + m_name + " failed");
        Record("started " + m_name);
    }

private:
    std::string m_name;
    int m_frames;
    bool m_fails;
};

class ShellTest : public Save::Test::SaveTest {
protected:
    ShellTest() {
        Events().clear();
        Save::UserData::SetSavingMarkStarter([] {});
        User().Initialize();
        m_tutorial = std::make_shared<FakeTutorial>();
        SceneManagement::SceneShellServices::SetTutorial(m_tutorial);
        m_cameras = std::make_shared<FakeCameraBackend>();
        SceneManagement::OsseryAdditionalCameraStackData::SetBackend(m_cameras);
        for (const char* wipe : {"WipeAsset/Wipe_SceneLoading", "WipeAsset/Other"}) {
            std::string name = wipe;
            // The name is captured by value because the builder is kept beyond this loop pass. The
            // part after the slash names the wipe, so "WipeAsset/Other" is recorded as "wipe in
            // Other".
            Engine::Stowage::RegisterTemplate(name, [name](Engine::SceneNode& root) {
                root.AddComponent<RecordingWipe>(name.substr(name.find('/') + 1));
            });
        }
        // The default broker is shared by the whole program, so the subscription is kept in a
        // member for the destructor to end.
        m_notices = Engine::MessageBroker::Default()
                        .Receive<SceneTransitionManager::StartSceneChangeNotice>()
                        .Subscribe([](const SceneTransitionManager::StartSceneChangeNotice& n) {
                            Record("notice " + n.From + "->" + n.To);
                        });
        // These take AddScene's defaults: a start-up of three frames that succeeds.
        for (const char* name : {"Title", "Home", "Map", "Battle", "Event", "StoryGallery", "Commission", "Menu"})
            AddScene(name);
        // The system root with the manager, the wipe manager and a system camera.
        auto& system = Engine::SceneNode::Create("!System");
        system.AddComponent<FakeCamera>();
        system.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
            SceneManagement::OsseryAdditionalCameraStackData::CameraType::System, 0, false);
        m_manager = &Engine::SceneNode::Create("SceneTransitionManager", &system).AddComponent<SceneTransitionManager>();
        Engine::SceneNode::Create("WipeManager", &system).AddComponent<Wipe::WipeManager>();
        // One frame for the new components to start up before the test body runs.
        m_app.StepFrames(1);
    }
    ~ShellTest() override {
        // Ended first, so nothing published during the resets below is recorded any more.
        m_notices.Dispose();
        SceneManagement::SceneShellServices::Reset();
        SceneManagement::OsseryAdditionalCameraStackData::Reset();
        Engine::Scenes::Reset();
    }

    // A scene with a proc, two handlers under one root, and a return hook.
    void AddScene(const std::string& name, int startFrames = 3, bool fails = false) {
        // Registered under the key "Scenes/Home" with the name "Home", for example. The builder
        // runs when the scene is loaded, long after this call may have returned, so it captures
        // its arguments by value.
        Engine::Scenes::Register("Scenes/" + name, name, [name, startFrames, fails](Engine::Scene&) {
            auto& root = Engine::SceneNode::Create(name + "Root");
            root.AddComponent<FakeCamera>();
            root.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>();
            root.AddComponent<TestProc>(name, startFrames, fails);
            root.AddComponent<ReturnRecorder>(name);
            // The two children tell their lines apart by suffix, as in "Home/first" and
            // "Home/second", so a test can check the order of the hooks and whether the second
            // still runs when another handler fails.
            Engine::SceneNode::Create("first", &root).AddComponent<BeforeDestroyRecorder>(name + "/first");
            Engine::SceneNode::Create("second", &root).AddComponent<BeforeDestroyRecorder>(name + "/second");
        });
    }

    // Runs a task to its end (at most maxFrames).
    void Run(Engine::Task<> task, int maxFrames = 120) {
        // On a timeout the assertion leaves only this method, and the calling test runs on unless
        // it checks for a fatal failure. Result is therefore read only from a finished task.
        ASSERT_TRUE(m_app.StepUntil([&] { return task.IsDone(); }, maxFrames));
        task.Result();
    }
    // Kept out of the constructor so that a test can also look at the manager before it is
    // initialised. The two frames let the change take effect.
    void BootDone() {
        m_manager->SetSystemSceneInitialized(true);
        m_app.StepFrames(2);
    }

    SceneTransitionManager* m_manager = nullptr;
    std::shared_ptr<FakeTutorial> m_tutorial;
    std::shared_ptr<FakeCameraBackend> m_cameras;
    Engine::Subscription m_notices;
};

}  // namespace Zelt::App::ShellTest
