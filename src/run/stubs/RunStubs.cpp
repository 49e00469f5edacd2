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
    if (auto* manager = SceneTransitionManager::TryInstance()) co_await manager->WaitInputStartTask();
}

}  // namespace

// ---- Event ----

std::shared_ptr<SceneManagement::EndingArgs> EventStubProc::EndingAfter(const SceneManagement::EventArgs& args) {
    if (args.StoryID().empty()) return nullptr;
    // Most stories have none: asked only when one names this story, the story slot warns of nothing.
    bool named = false;
    for (const auto& row : Mst::MstMemoryManager::Story()->All())
        named = named || (row->Timing() == Mst::Class::Story::TimingType::StoryAfterEnding && row->TimingValue().View() == args.StoryID());
    if (!named) return nullptr;
    auto& story = Save::UserData::Instance().Story();
    Save::Parameter::MstStoryRow after;
    if (!story.Data()->TryUnreadStoryAfterEnding(args.StoryID(), after)) return nullptr;
    // Read once it is reached: a quit during the ending does not play it again.
    story.Data()->TryAddFinishedStoryID(after.id);
    story.Save();
    auto row = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString::Borrow(after.id));
    const std::string character = row ? row->Character().Str() : std::string();
    auto ending = std::make_shared<SceneManagement::EndingArgs>();
    // The return scene's own arguments are not passed on.
    ending->NextSceneName = args.ReturnSceneName().empty() ? SceneName::k_Home : args.ReturnSceneName();
    ending->IsPlayStaffedRollScroll = character == "tirwen";
    ending->IsEndRun = true;
    ending->VoiceTag = character;
    Log::Info("<color=cyan>Event stand-in: the after-ending story " + after.id + " leads to the ending</color>");
    return ending;
}

std::string EventStubProc::GetSceneName() const { return SceneName::k_Event; }

void EventStubProc::SetUpdateTimer() {
    // The opening story plays outside a run: no run clock then.
    if (m_args && SceneName::IsInGameScene(m_args->ReturnSceneName())) InGameSceneBase::SetUpdateTimer();
}

std::string EventStubProc::Finish(const SceneManagement::EventArgs& args, SceneManagement::SceneArgumentPtr& next) {
    next = nullptr;
    using Type = SceneManagement::EventArgs::EventType;
    if (args.Type() == Type::Event) {
        Log::Info("<color=cyan>Event stand-in: " + args.AssetAddress() + " would play here; the node passes</color>");
    } else {
        auto& story = Save::UserData::Instance().Story();
        if (!args.StoryID().empty() && story.Data()->TryAddFinishedStoryID(args.StoryID())) story.Save();
        Log::Info("<color=cyan>Event stand-in: the story " + args.StoryID() + " is read</color>");
        next = args.ReturnSceneArgs();
        if (auto ending = EndingAfter(args)) {
            next = ending;
            return SceneName::k_Ending;
        }
    }
    if (args.ReturnSceneName().empty()) return args.Type() == Type::Event ? SceneName::k_Map : SceneName::k_Home;
    return args.ReturnSceneName();
}

Task<> EventStubProc::OnStartInGameScene() {
    m_args = std::dynamic_pointer_cast<SceneManagement::EventArgs>(GetArgs());
    auto args = m_args;
    auto go = [](std::shared_ptr<SceneManagement::EventArgs> eventArgs) -> Task<> {
        co_await WaitWipe();
        std::string next = SceneName::k_Map;
        SceneManagement::SceneArgumentPtr nextArgs;
        if (eventArgs) next = Finish(*eventArgs, nextArgs);
        else Log::Error("Event stand-in: the scene has no event arguments; back to the map");
        if (auto* manager = SceneTransitionManager::TryInstance()) {
            if (nextArgs) manager->Args().Set(next, nextArgs);
            manager->ChangeSceneWithWipe(next, SceneTransitionManager::k_defaultWipeAddress);
        }
    };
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
    addProc(root);
}

void RegisterStub(const std::string& name, const std::string& textKey, std::function<void(Engine::SceneNode&)> addProc) {
    const std::string key = SceneTransitionManager::GetStowageKey(name);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, name, [name, textKey, addProc](Engine::Scene&) { BuildStubScene(name, textKey, addProc); });
}

}  // namespace

void RegisterRunStubScenes() {
    RegisterStub(SceneName::k_Event, "RunStub_Event", [](Engine::SceneNode& root) { root.AddComponent<EventStubProc>(); });
}

}  // namespace Zelt::App::RunStubs
