/*
 * Registers builders that assemble the wipes, the boot scene, the title and a placeholder for each
 * other scene name in code. Wipe and scene keys that Stowage already locates are left alone, so
 * existing assets take precedence; that is checked once, at registration, so they must be known
 * before RegisterGameScenes runs. The boot scene creates the system objects that stay across loads
 * and the Context that drives start-up, while the other scenes bring their own camera and canvas.
 */
#include "app/boot/GameScenes.h"

#include "app/boot/Context.h"
#include "app/boot/EngineCameraBackend.h"
#include "app/boot/Splash.h"
#include "app/loading/SceneLoadingScreen.h"
#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/title/TitleProc.h"
#include "app/wipe/SimpleWipe.h"
#include "app/wipe/WipeManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/text/TextTable.h"
#include "core/input/InputSystemManager.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"
#include "engine/anim/Timeline.h"
#include "engine/app/Application.h"
#include "engine/assets/Stowage.h"
#include "engine/input/PlayerInput.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/common/TemplateLayout.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App {

using Engine::SceneNode;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

namespace {

// Builds states with a name and a length but no animated content: States({"Default", "in"}, 2)
// gives two states of 2 seconds each. "Default" is named as the default state, so each list passed
// in has to include it.
std::shared_ptr<const Engine::ClipSet> States(std::initializer_list<std::string> names, float seconds) {
    // Made an array explicitly, so an empty name list stays [] instead of null.
    nlohmann::json states = nlohmann::json::array();
    for (const auto& name : names) states.push_back({{"name", name}, {"length", seconds}});
    return Engine::ClipSet::FromJson(nlohmann::json{{"default", "Default"}, {"states", states}});
}

// The timeline has a duration and no tracks, so it serves as a timer: 3 seconds gives a director
// with 3 seconds to run and nothing to move. Its node is left inactive until something switches it
// on.
Engine::ClipDirector& AddDirector(SceneNode& parent, const std::string& name, float seconds) {
    auto& node = SceneNode::Create(name, &parent);
    auto& director = node.AddComponent<Engine::ClipDirector>();
    director.SetTimeline(Engine::Timeline::FromJson(nlohmann::json{{"duration", seconds}}));
    director.SetWrapMode(Engine::DirectorWrapMode::Hold);
    node.SetActive(false);
    return director;
}

void AddSceneCamera(SceneNode& root) {
    auto& node = SceneNode::Create("Main Camera", &root);
    node.AddComponent<Engine::Camera>();
    node.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
        SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
}

SceneNode& AddCanvas(SceneNode& root) {
    auto& canvasNode = UI::TemplateLayout::Stretch(SceneNode::CreateUi("Canvas", &root));
    canvasNode.AddComponent<Engine::Ui::Canvas>();
    return canvasNode;
}

// One line of centred text at height y (0 is the middle of the screen).
void AddLabel(SceneNode& canvas, const std::string& text, float fontSize = 96, float y = 0) {
    // The box is one and a half times the font size high: size 96 gives 1600 by 144. The node is
    // called SceneName whatever text it shows.
    auto& label = UI::TemplateLayout::MakeText("SceneName", canvas, {0, y}, {1600, fontSize * 1.5f}, fontSize);
    label.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    label.SetText(text);
}

void RegisterWipe(const std::string& key, float seconds) {
    if (Engine::Stowage::Locate<Engine::Asset>(key)) return;
    Engine::Stowage::RegisterTemplate(key, [seconds](SceneNode& root) {
        // The player sits on the same node as the wipe that keeps a pointer to it, so the two go
        // together. Every state, in and out alike, has the same length.
        auto& player = root.AddComponent<Engine::ClipPlayer>(
            States({"Default", "in", "out", "inComplete", "outComplete"}, seconds));
        root.AddComponent<Wipe::SimpleWipeInOutComplete>().SetClipPlayer(&player);
    });
}

void RegisterScene(const std::string& name, Engine::Scenes::Builder builder) {
    // The key comes from the transition manager's own mapping, so its scene changes find the
    // builder registered here.
    std::string key = SceneTransitionManager::GetStowageKey(name);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, name, std::move(builder));
}

}  // namespace

// Starts the listening as a separate task, so that the start of the scene is not held until input
// begins.
Engine::Task<> PlaceholderSceneProc::OnStartScene() {
    Engine::Log::Info("<color=cyan>Placeholder scene: " + m_sceneName + "</color>");
    ListenTask().Forget();
    co_return;
}

Engine::Task<> PlaceholderSceneProc::ListenTask() {
    if (auto* manager = SceneTransitionManager::Instance()) co_await manager->WaitInputStartTask();
    auto* input = InputManagement::InputSystemManager::Instance();
    if (!input) co_return;
    std::optional<InputManagement::InputActionGroup> group;
    // A scene without an action map of its own falls back to the one named Home. With no group or
    // no Cancel action, the scene listens to nothing.
    if (!input->TrySwitchCurrentActionMap(m_sceneName, group)) input->TrySwitchCurrentActionMap("Home", group);
    if (!group || !group->Cancel()) co_return;
    m_cancel = InputManagement::InputActionExtensions::OnStarted(*group->Cancel(), [this] {
        // The first press ends the subscription, so the title is requested once. The member is
        // emptied before Dispose runs, so nothing sees a subscription that is already being
        // disposed of.
        if (m_cancel) std::exchange(m_cancel, nullptr)->Dispose();
        if (auto* manager = SceneTransitionManager::Instance())
            manager->ChangeSceneWithWipe(SceneName::k_Title, SceneTransitionManager::k_defaultWipeAddress);
    });
}

void RegisterGameScenes(const GameSceneOptions& options) {
    // A backend installed earlier is kept, which lets a program supply its own before calling
    // this.
    if (!SceneManagement::OsseryAdditionalCameraStackData::Backend())
        SceneManagement::OsseryAdditionalCameraStackData::SetBackend(std::make_shared<EngineCameraBackend>());
    RegisterWipe(Context::k_wipeAddress, options.wipeSeconds);
    if (!Engine::Stowage::Locate<Engine::Asset>(SceneTransitionManager::k_defaultWipeAddress)) {
        Engine::Stowage::RegisterTemplate(SceneTransitionManager::k_defaultWipeAddress,
                                          [](SceneNode& root) { root.AddComponent<SceneManagement::UI::SceneLoadingWipe>(); });
    }
    Dialog::DialogTemplates::Register();

    if (!Engine::Stowage::Locate(k_bootSceneKey, "Scene")) {
        // The options are captured by value, because the builder runs later, when the caller's
        // object may be gone.
        Engine::Scenes::Register(k_bootSceneKey, "Boot", [options](Engine::Scene&) {
            // The system objects survive every load: the wipe manager takes their root along.
            auto& system = SceneNode::Create(SceneTransitionManager::k_SystemScene);
            // Without input actions no InputSystemManager is created here; the placeholder scenes
            // allow for that by returning from ListenTask.
            if (options.actions) {
                auto& inputNode = SceneNode::Create("InputSystemManager", &system);
                inputNode.AddComponent<Engine::PlayerInput>(options.actions, "Title");
                inputNode.AddComponent<InputManagement::InputSystemManager>();
            }
            SceneNode::Create("SceneTransitionManager", &system).AddComponent<SceneTransitionManager>();
            auto& wipeNode = SceneNode::Create("WipeManager", &system);
            auto& wipeRoot = SceneNode::Create("WipeRoot", &wipeNode);
            wipeNode.AddComponent<Wipe::WipeManager>().SetWipeRoot(&wipeRoot);
            auto& uiCamera = SceneNode::Create("UI Camera", &system);
            uiCamera.AddComponent<Engine::Camera>();
            uiCamera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
                    SceneManagement::OsseryAdditionalCameraStackData::CameraType::System, 0, false);

            // The loading screen with its card, and the loading mark.
            auto& loadingNode = SceneNode::Create("SceneLoadingScreen", &system);
            auto& loadingPlayer = loadingNode.AddComponent<Engine::ClipPlayer>(
                States({"Default", "in", "out", "showCard", "showIdle", "hideCard"}, options.wipeSeconds));
            auto& cardNode = SceneNode::Create("LoadingCardView", &loadingNode);
            auto& cardPlayer = cardNode.AddComponent<Engine::ClipPlayer>(States({"Default", "Loading"}, 1.0f));
            auto& cardView = cardNode.AddComponent<SceneManagement::UI::LoadingCardView>();
            cardView.SetPlayer(&cardPlayer);
            cardView.SetCardFace(UI::FaceTemplates::MakeLoadingCardFace(cardNode));
            // The card view has its player and face by now, so the loading screen receives it
            // complete.
            loadingNode.AddComponent<SceneManagement::UI::SceneLoadingScreen>().Setup(&loadingPlayer, &cardView,
                                                                                      options.loadingDelaySeconds);
            auto& markNode = SceneNode::Create("LoadingMark", &system);
            // The visible part is a child node, so it can be switched without deactivating the
            // component on its parent.
            auto& markUI = SceneNode::Create("LoadingUI", &markNode);
            markNode.AddComponent<SceneManagement::UI::LoadingMark>().Setup(&markUI, options.loadingDelaySeconds);

            // A root of its own beside the system objects, with the splash below it, so destroying
            // the splash node leaves the Context in place.
            auto& contextNode = SceneNode::Create("Context");
            auto& splashNode = SceneNode::Create("Splash", &contextNode);
            auto& animator = splashNode.AddComponent<Engine::ClipPlayer>(States({"Default", "in"}, options.splashSeconds));
            splashNode.AddComponent<Splash>();
            auto& splash = splashNode.AddComponent<SplashController>();
            splash.SetAnimator(&animator);
            // The splash is handed over after AddComponent has returned. That is early enough
            // because AwakeChild does not use it; the start routine does.
            contextNode.AddComponent<Context>().SetSplash(&splash);
        });
    }

    RegisterScene(SceneName::k_Title, [options](Engine::Scene&) {
        auto& root = SceneNode::Create("TitleProc");
        AddSceneCamera(root);
        auto& title = root.AddComponent<Title::TitleProc>();
        auto& intro = AddDirector(root, "Introduction", options.introSeconds);
        auto& loop = AddDirector(root, "TitleLoop", options.titleLoopSeconds);
        title.SetDirectors(&intro, &loop);
        auto& canvas = AddCanvas(root);
        // At size 160 the name's box is 240 high and spans -40 to 200 around its centre of 80. The
        // prompt below, 60 high around -160, spans -190 to -130, so the two do not overlap.
        AddLabel(canvas, Engine::Application::ProductName(), 160, 80);
        // Looked up when the scene is built, so the prompt follows the text table as it stands at
        // that moment.
        AddLabel(canvas, TextTable::GetUIText("Title_PressAnyButton"), 40, -160);
        SceneNode::Create("VersionInfo", &root).AddComponent<Title::VersionInfoText>();
        Dialog::DialogTemplates::BuildDialogManager(SceneNode::CreateUi("DialogManager", &root));
        auto& permission = Dialog::DialogTemplates::BuildPermissionDialog(SceneNode::CreateUi("PermissionDialog", &root));
        // The title keeps pointers to the directors and the dialog, all of them built under its
        // own root node.
        title.SetPermissionDialog(&permission);
    });

    for (const auto& name : SceneName::All()) {
        // The title has its own builder above, so it gets no placeholder.
        if (name == SceneName::k_Title) continue;
        // The name is copied into the builder, which runs long after this loop. It labels the
        // screen, names the root node and picks the action map in ListenTask.
        RegisterScene(name, [name](Engine::Scene&) {
            auto& root = SceneNode::Create(name + "Proc");
            AddSceneCamera(root);
            root.AddComponent<PlaceholderSceneProc>(name);
            AddLabel(AddCanvas(root), name);
        });
    }
}

}  // namespace Zelt::App
