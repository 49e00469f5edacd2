/*
 * Fills in for the book, gallery and record screens, so that their buttons at home lead to a
 * scene. Each registered factory builds a root node with a base camera and a component that waits
 * for input to start, sets the home arguments and wipes back. StandInExitFor alone decides where
 * it goes. A name whose key can already be located is passed over, so real scenes must be in place
 * before RegisterHomeStandIns runs.
 */
#include "home/hub/stubs/HomeStandIns.h"

#include <vector>

#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Home::Stubs {

using SceneManagement::FirstOpenWindowTypeInHomeScene;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

namespace {

const std::vector<std::string>& StandInNames() {
    static const std::vector<std::string> names = {SceneName::k_CardBook, SceneName::k_CharmBook, SceneName::k_CharaBook,
                                                   SceneName::k_StoryGallery, SceneName::k_PlayRecord};
    return names;
}

class StandInProc : public SceneManagement::SceneBase<StandInProc> {
public:
    explicit StandInProc(std::string sceneName) : m_sceneName(std::move(sceneName)) {}
    void OnAwakeScene(const SceneManagement::SceneArgumentPtr& args) override { m_args = args; }
    Engine::Task<> OnStartScene() override {
        // Started without waiting, so the scene's start completes at once instead of lasting until
        // input begins.
        GoOnTask().Forget();
        co_return;
    }

private:
    Engine::Task<> GoOnTask() {
        auto* manager = SceneTransitionManager::Instance();
        if (manager) co_await manager->WaitInputStartTask();
        // Fetched again because the manager may have gone during the wait; without one there is no
        // scene to change to.
        manager = SceneTransitionManager::Instance();
        if (!manager) co_return;
        StandInExit exit = StandInExitFor(m_sceneName, m_args);
        Engine::Log::Info("<color=cyan>Stand-in scene: " + m_sceneName + " -> " + exit.sceneName + "</color>");
        // Stored under the destination's name before the change is asked for, so they are there
        // when home opens.
        manager->Args().Set(exit.sceneName, exit.args);
        manager->ChangeSceneWithWipe(exit.sceneName, SceneTransitionManager::k_defaultWipeAddress);
    }

    std::string m_sceneName;
    SceneManagement::SceneArgumentPtr m_args;
};

}  // namespace

StandInExit StandInExitFor(const std::string& sceneName, const SceneManagement::SceneArgumentPtr& /*args*/) {
    auto home = std::make_shared<SceneManagement::HomeArgs>();
    home->SetPrevSceneName(sceneName);
    // The books and records reopen the history menu on their entry.
    home->SetFirstOpenWindowType(FirstOpenWindowTypeInHomeScene::History);
    return {SceneName::k_Home, home};
}

void RegisterHomeStandIns() {
    for (const auto& name : StandInNames()) {
        const std::string key = SceneTransitionManager::GetStowageKey(name);
        if (Engine::Stowage::Locate(key, "Scene")) continue;
        // The factory runs after this loop has moved on, so it carries its own copy of the name.
        Engine::Scenes::Register(key, name, [name](Engine::Scene&) {
            auto& root = Engine::SceneNode::Create(name + "StandIn");
            auto& camera = Engine::SceneNode::Create("Main Camera", &root);
            camera.AddComponent<Engine::Camera>();
            camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
                SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
            root.AddComponent<StandInProc>(name);
        });
    }
}

}  // namespace Zelt::App::Home::Stubs
