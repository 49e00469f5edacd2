/*
 * Builds a placeholder scene in code and runs it: on start the scene waits for the incoming wipe,
 * works out the next scene from its arguments and changes to it behind another wipe. Registration
 * puts a builder under the scene's stowage key, and that builder makes the camera, canvas,
 * backdrop and caption before it adds the component that drives the flow. Ending an event and
 * looking for a following ending are handed on to Run::Stubs.
 */
#include "run/stubs/RunStubs.h"


#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/text/TextTable.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Story.h"
#include "run/session/stubs/EventStandIn.h"
#include "save/store/UserData.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::RunStubs {

using Engine::Log;
using Engine::Task;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

namespace {

// After the wipe that brought the scene in: a change started earlier would race the running one.
Task<> WaitWipe() {
    // With no manager there is no wipe to wait for, so the task finishes at once.
    if (auto* manager = SceneTransitionManager::TryInstance()) co_await manager->WaitInputStartTask();
}

}  // namespace

// ---- Event ----

std::string EventStubProc::Finish(const SceneManagement::EventArgs& args, SceneManagement::SceneArgumentPtr& next) {
    return Run::Stubs::FinishEvent(args, next);
}

std::shared_ptr<SceneManagement::EndingArgs> EventStubProc::EndingAfter(const SceneManagement::EventArgs& args) {
    return Run::Stubs::EndingAfter(args);
}

std::string EventStubProc::GetSceneName() const { return SceneName::k_Event; }

// Depends on m_args, which OnStartInGameScene fills in; while it is null the base class timer is
// not set up either.
void EventStubProc::SetUpdateTimer() {
    // The opening story plays outside a run: no run clock then.
    if (m_args && SceneName::IsInGameScene(m_args->ReturnSceneName())) InGameSceneBase::SetUpdateTimer();
}

Task<> EventStubProc::OnStartInGameScene() {
    // The cast gives null for missing arguments or arguments of another type; the flow below then
    // logs an error and falls back to the map.
    m_args = std::dynamic_pointer_cast<SceneManagement::EventArgs>(GetArgs());
    auto args = m_args;
    // The arguments come in as a parameter, not as a capture: a coroutine copies its parameters
    // into its frame, while captures would live in the lambda object, which is gone once this
    // method returns.
    auto go = [](std::shared_ptr<SceneManagement::EventArgs> eventArgs) -> Task<> {
        co_await WaitWipe();
        std::string next = SceneName::k_Map;
        SceneManagement::SceneArgumentPtr nextArgs;
        if (eventArgs) next = Finish(*eventArgs, nextArgs);
        else Log::Error("Event stand-in: the scene has no event arguments; back to the map");
        if (auto* manager = SceneTransitionManager::TryInstance()) {
            // Set under the next scene's name before the change is requested, so that they are in
            // place when that scene starts.
            if (nextArgs) manager->Args().Set(next, nextArgs);
            manager->ChangeSceneWithWipe(next, SceneTransitionManager::k_defaultWipeAddress);
        }
    };
    // Not awaited, so the scene's start completes while the flow is still waiting for the wipe.
    go(args).Forget();
    co_return;
}

// ---- Scenes ----

namespace {

void BuildStubScene(const std::string& name, const std::string& textKey, const std::function<void(Engine::SceneNode&)>& addProc) {
    auto& root = Engine::SceneNode::Create(name + "Proc");
    auto& camera = Engine::SceneNode::Create("Main Camera", &root);
    camera.AddComponent<Engine::Camera>();
    camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
        SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
    auto& canvas = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Canvas", &root));
    canvas.AddComponent<Engine::Ui::Canvas>();
    auto& back = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Backdrop", &canvas));
    back.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color{0.06f, 0.07f, 0.1f, 1});
    auto& text = UI::TemplateLayout::MakeText("Caption", canvas, {0, 0}, {1600, 140}, 72);
    text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    text.SetText(TextTable::GetUIText(textKey));
    // Runs last, so the added component joins a root whose camera, canvas and caption already
    // exist.
    addProc(root);
}

void RegisterStub(const std::string& name, const std::string& textKey, std::function<void(Engine::SceneNode&)> addProc) {
    const std::string key = SceneTransitionManager::GetStowageKey(name);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    // The lambda holds its own copies of the strings and of addProc, because the scene is built
    // after this function has returned.
    Engine::Scenes::Register(key, name, [name, textKey, addProc](Engine::Scene&) { BuildStubScene(name, textKey, addProc); });
}

}  // namespace

void RegisterRunStubScenes() {
    RegisterStub(SceneName::k_Event, "RunStub_Event", [](Engine::SceneNode& root) { root.AddComponent<EventStubProc>(); });
}

}  // namespace Zelt::App::RunStubs
