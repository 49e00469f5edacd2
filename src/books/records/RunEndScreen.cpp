/*
 * Plays out the end of a run as one coroutine and builds the objects it plays on. SetupAndStart
 * switches the action map, waits out the scene wipe, plays the telop, opens the result window and,
 * once that window ends, raises the view's own end stream. StartFlow launches that coroutine and
 * WhenEnded waits on the stream, neither blocking its caller, so the two meet only through the
 * view's subject.
 */
#include "books/records/RunEndScreen.h"

#include <optional>

#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "core/text/TextTable.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "ui/common/ClipStateFade.h"
#include "ui/common/TemplateLayout.h"
#include "ui/panels/NotificationUI.h"

namespace Zelt::App::PlayRecord::Window {

using Engine::SceneNode;
using Engine::Task;
namespace Ui = Engine::Ui;
using namespace UI::TemplateLayout;

Task<> RunEndView::SetupAndStart(SetupArg arg) {
    m_setupArg = arg;
    m_isInitialized = true;
    std::optional<InputManagement::InputActionGroup> group;
    auto* input = InputManagement::InputSystemManager::TryInstance();
    if (!input || !input->TrySwitchCurrentActionMap(k_actionMapName, group) || !group) {
        Engine::Log::Warning("Mapのアクションマップが定義されていません");
        co_return;
    }
    // A wait can outlast this component, so members are touched again only after this handle has
    // been tested.
    Engine::Handle<RunEndView> self(this);
    if (auto* manager = SceneManagement::SceneTransitionManager::TryInstance()) co_await manager->WaitInputStartTask();
    if (!self) co_return;
    {
        // The first Submit or click skips the telop; presses during the wipe came before this.
        auto skip = std::make_shared<Engine::CancellationTokenSource>();
        Engine::CompositeDisposable subscriptions;
        namespace Ext = InputManagement::InputActionExtensions;
        // Either action may be missing from the map: a null one is passed over, and with both
        // missing the telop plays to its end. Each callback holds its own share of the
        // cancellation source.
        for (Engine::InputAction* action : {group->Submit(), group->MouseLeftButton()})
            if (action) subscriptions.Add(Ext::OnStarted(*action, [skip] { skip->Cancel(); }));
        // Cancelling is the normal way to skip, so it is swallowed and the flow goes on to the
        // result. Any other exception leaves the coroutine and is logged by StartFlow.
        try {
            co_await PlayDemo(skip->Token());
        } catch (const Engine::OperationCanceledError&) {
        }
        // The subscriptions go first, so that a late press cannot cancel a source already
        // disposed.
        subscriptions.Dispose();
        skip->Dispose();
    }
    if (!self || !m_playRecord) co_return;
    // The window fades in over the scene: the telop's caption would read through it while it does.
    if (UI::ClipPlayerShowHideControl* telop = m_telop.Get()) telop->HideIdle();
    m_isShowingResult = true;
    // The window may end at once when no record is stored. Waiting after the call still works
    // because the end is raised a frame late; another co_await between these two lines could lose
    // it.
    m_playRecord->OpenForResult();
    co_await m_playRecord->OnEnd().FirstAsync(DestroyToken());
    if (!self) co_return;
    m_isShowingResult = false;
    // Both flags change before the stream fires, so a subscriber that asks finds the flow ended
    // and the result no longer showing.
    m_isEnded = true;
    m_subject.OnNext(Engine::Unit{});
}

void RunEndView::StartFlow(Engine::Handle<RunEndView> view) {
    // The lambda is a temporary and captures nothing: its argument lives in the coroutine's frame,
    // whereas a capture would be gone after the first suspension.
    [](Engine::Handle<RunEndView> v) -> Task<> {
        try {
            if (RunEndView* live = v.Get()) co_await live->SetupAndStart({});
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            Engine::Log::Exception(e);
        }
    }(view).Forget();
}

// Call this before the flow ends, as a subject does not replay a past signal to a late subscriber.
// onEnd runs inside the try, so what it throws is logged as well.
void RunEndView::WhenEnded(Engine::Handle<RunEndView> view, std::function<void()> onEnd) {
    [](Engine::Handle<RunEndView> v, std::function<void()> end) -> Task<> {
        try {
            RunEndView* live = v.Get();
            if (!live) co_return;
            co_await live->OnEnd().FirstAsync(live->DestroyToken());
            if (end) end();
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            Engine::Log::Exception(e);
        }
    }(view, std::move(onEnd)).Forget();
}

void RunEndView::ChangeToHome() {
    auto* manager = SceneManagement::SceneTransitionManager::TryInstance();
    if (!manager) return;
    auto home = std::make_shared<SceneManagement::HomeArgs>();
    home->SetFirstOpenWindowType(SceneManagement::FirstOpenWindowTypeInHomeScene::None);
    // The arguments are stored under the scene's name before the change is requested, so that they
    // are in place when home starts.
    manager->Args().Set(SceneManagement::SceneName::k_Home, home);
    manager->ChangeSceneWithWipe(SceneManagement::SceneName::k_Home, SceneManagement::SceneTransitionManager::k_defaultWipeAddress);
}

Task<> RunEndView::PlayDemo(Engine::CancellationToken ct) {
    // Without a telop the task completes at once and the flow moves straight on to the result
    // window.
    if (UI::ClipPlayerShowHideControl* telop = m_telop.Get()) co_await telop->ShowTask(ct);
}

namespace {

// The notices raised as the run ends (commissions cleared) come while the telop plays and may still be
// out when the result window opens: while the scene is up they stand clear of the window's title and tabs.
class RunEndNoticePlacement final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    // The placement belongs to NotificationUI and not to this scene, so the component's lifetime
    // brackets it: adding it sets the place, destroying it clears the place again.
    RunEndNoticePlacement() { UI::NotificationUI::SetPlacement(PlayRecordWindowView::k_noticePlacement); }

protected:
    void OnDestroy() override { UI::NotificationUI::SetPlacement(std::nullopt); }
};

}  // namespace

RunEndSceneParts BuildRunEndScene(SceneNode& root, const std::string& telopTextKey, Engine::Color telopColor) {
    RunEndSceneParts parts;
    root.AddComponent<RunEndNoticePlacement>();
    auto& camera = SceneNode::Create("Main Camera", &root);
    camera.AddComponent<Engine::Camera>();
    camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
        SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
    auto& scopeNode = SceneNode::Create(root.Name() + "LifetimeScope", &root);
    parts.scopeNode = &scopeNode;
    auto& canvas = Stretch(SceneNode::CreateUi("Canvas", &scopeNode));
    canvas.AddComponent<Ui::Canvas>();
    Stretch(SceneNode::CreateUi("Backdrop", &canvas)).AddComponent<Ui::Image>().SetColor(Engine::Color{0.05f, 0.06f, 0.09f, 1});

    // The telop: its caption grows in, then holds.
    auto& telopNode = Place(SceneNode::CreateUi("Telop", &canvas), {0, 60}, {1600, 260});
    auto& player = telopNode.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(
        R"({"default": "Hide_Idle", "states": [{"name": "Show", "length": 2.5}, {"name": "Show_Idle", "length": 0.1, "loop": true},
            {"name": "Hide", "length": 0.3}, {"name": "Hide_Idle", "length": 0.1, "loop": true}]})"));
    auto& fade = UI::ClipStateFade::AddTo(telopNode, player, 0.0f);
    // The names must match the states in the JSON above. The default state, Hide_Idle, maps to 0,
    // which keeps the telop invisible until it is shown.
    fade.Map("Show", {{0.0f, 0.0f}, {0.3f, 1.0f}, {1.0f, 1.0f}}).Map("Show_Idle", 1.0f, 1.0f).Map("Hide", 1.0f, 0.0f).Map("Hide_Idle", 0.0f, 0.0f);
    auto& band = Place(SceneNode::CreateUi("Band", &telopNode), {0, 0}, {1920, 220});
    // The band takes the caption's colour at 35% strength, so a channel of 1.0 becomes 0.35 and
    // the caption stands out on it.
    band.AddComponent<Ui::Image>().SetColor(Engine::Color{telopColor.r * 0.35f, telopColor.g * 0.35f, telopColor.b * 0.35f, 0.9f});
    auto& caption = MakeText("Caption", telopNode, {0, 0}, {1600, 200}, 110);
    caption.SetAlignment(Ui::TextAnchor::MiddleCenter);
    caption.SetColor(telopColor);
    caption.SetText(TextTable::GetUIText(telopTextKey));
    auto& telop = telopNode.AddComponent<UI::ClipPlayerShowHideControl>();
    telop.SetClipPlayer(&player);
    parts.telop = &telop;

    // Created after the backdrop and the telop, so that it lies over both.
    parts.window = &BuildPlayRecordWindow(SceneNode::CreateUi("PlayRecordWindow", &canvas));
    return parts;
}

}  // namespace Zelt::App::PlayRecord::Window
