/*
 * Runs the point exchange screen from its node tree to its return home. The scene builder hands
 * the views to the lifetime scope, whose container makes the model and the presenter. The
 * presenter builds the list first, then waits for the scene transition, and only then binds input.
 * From there a tab change rebuilds the list, a submit goes through the model's purchase, and
 * cancel fills the shared result before it ends the scope. StyleProc reads that result and starts
 * the scene change. The presenter's coroutines copy the cancellation token before their first
 * await and test it afterwards, since the presenter may be disposed meanwhile.
 */
#include "home/style/StyleScene.h"

#include "app/boot/BootServices.h"
#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/input/InputSystemManager.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/TemplateLayout.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/dialog/SystemDialog.h"
#include "ui/focus/SelectedUIMonitor.h"

namespace Zelt::App::Home::Exchange {

using Engine::SceneNode;
using Engine::Task;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;
namespace Input = InputManagement;
using Sound::SystemSE;

StylePresenter::StylePresenter(StyleLifetimeScopeArgs args, std::shared_ptr<StyleLifetimeScopeResult> result,
                               std::shared_ptr<StyleModel> model, StyleSceneViews views,
                               std::function<void()> endLifetimeScopeAction, StyleServices services)
    : m_styleLifetimeScopeArgs(args), m_lifetimeScopeResult(std::move(result)), m_styleModel(std::move(model)),
      m_styleTabView(views.tab), m_styleEnhanceView(views.enhance), m_endLifetimeScopeAction(std::move(endLifetimeScopeAction)),
      m_services(std::move(services)) {}

// The token is cancelled first, so a coroutine that resumes later returns before it touches a
// member. Leaving by cancel has already disposed the same subscriptions, so this must also work
// when they are empty or disposed.
void StylePresenter::Dispose() {
    m_destroy.Cancel();
    for (auto& click : m_tabClicks) click.Dispose();
    m_tabClicks.clear();
    m_compositeDisposable.Dispose();
    m_viewSetupDisposable->Dispose();
}

// Gives an empty string while no player data is loaded; the voice calls then receive that empty ID
// as it is.
std::string StylePresenter::CharacterID() const {
    auto player = Save::UserData::Instance().Player().Data();
    return player ? player->PlayableCharacterID() : std::string();
}

// The initialized flag turns true once the list stands but before any input is bound, so
// IsInitialized does not mean that the buttons respond yet.
Task<> StylePresenter::StartTask() {
    const Engine::CancellationToken ct = m_destroy.Token();
    Task<> setup = SetupViewTask();
    co_await std::move(setup);
    // From here on members are used, so a cancelled run has to stop first.
    if (ct.IsCancellationRequested()) co_return;
    m_isInitialized = true;
    if (auto* manager = SceneTransitionManager::Instance()) {
        Task<> ready = manager->WaitInputStartTask();
        co_await std::move(ready);
    }
    if (ct.IsCancellationRequested()) co_return;
    // An exception from the binding is logged and ends here: the screen stays up with whatever was
    // bound before the throw.
    try {
        StartInput();
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

void StylePresenter::StartInput() {
    // The confirmation leaves the focus on its hidden button when it closes: the selection monitor
    // gives it back to the entry that was submitted.
    UI::SelectedUIMonitor::Instance();
    // Played before the action map is looked up, so the entry voice does not depend on the map
    // being there.
    if (m_services.playVoiceForMaster) m_services.playVoiceForMaster(k_SceneInVoiceGroupID, CharacterID());
    auto* input = Input::InputSystemManager::Instance();
    std::optional<Input::InputActionGroup> actions;
    // Without the action map nothing below is bound, and that includes the pointer clicks on the
    // tabs.
    if (!input || !input->TrySwitchCurrentActionMap(k_actionMapName, actions) || !actions) {
        Engine::Log::Warning("Styleのアクションマップが定義されていません。");
        return;
    }
    // The submit and commentary handlers capture this handle and look the view up at each press,
    // so they do nothing once it is gone.
    Engine::Handle<StyleEnhanceView> view(m_styleEnhanceView);
    UI::SelectableUIGroup* group = view ? view->SelectableUIGroup() : nullptr;
    if (auto* select = actions->Select(); select && group)
        m_compositeDisposable.Add(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*select, *group));
    if (auto* submit = actions->Submit())
        m_compositeDisposable.Add(Input::InputActionExtensions::OnStarted(*submit, [view] {
            if (auto* v = view.Get(); v && v->SelectableUIGroup()) v->SelectableUIGroup()->Submit();
        }));
    // OnCancelButton does not test the flag itself, so this check is what keeps a second press
    // from ending the scope twice.
    m_compositeDisposable.Add(actions->CancelOnStarted([this] {
        if (!m_isLeaving) OnCancelButton();
    }));
    // Only the pointer clicks on the tabs use this; the shoulder buttons change the tab without
    // it. The handle is read at click time, so an empty one, as on a tab with no entries, selects
    // nothing.
    auto reselect = [this] {
        if (auto* current = m_currentButton.Get()) current->Selected(false);
    };
    // Each side asks for a fixed tab, right for the bonuses and left for the permanent abilities.
    // It is no toggle: pressing the same side twice asks for the same tab twice.
    if (auto* right = actions->RightShoulder())
        m_compositeDisposable.Add(Input::InputActionExtensions::OnStarted(*right, [this] { OnChangeTab(false); }));
    if (auto* left = actions->LeftShoulder())
        m_compositeDisposable.Add(Input::InputActionExtensions::OnStarted(*left, [this] { OnChangeTab(true); }));
    if (auto* tab = m_styleTabView.Get()) {
        if (auto* button = tab->RightButton())
            m_tabClicks.push_back(button->OnClick().Connect([this, reselect] {
                OnChangeTab(false);
                reselect();
            }));
        if (auto* button = tab->LeftButton())
            m_tabClicks.push_back(button->OnClick().Connect([this, reselect] {
                OnChangeTab(true);
                reselect();
            }));
    }
    if (auto* commentary = actions->Commentary())
        m_compositeDisposable.Add(Input::InputActionExtensions::OnStarted(*commentary, [view] {
            if (auto* v = view.Get()) v->ToggleCommentary();
        }));
    // Scroll is called on the view right now and not through the handle at each value, so the view
    // must exist at this point.
    if (auto* scroll = actions->ScrollVertical(); scroll && view)
        m_compositeDisposable.Add(view->Scroll(Input::InputActionExtensions::OnReadValueAsObservable<float>(
            *scroll, Input::InputPredicateUtility::NotZero<float>())));
}

// Each run makes a new subscription set and disposes the last one, and the set doubles as the mark
// of the run. Say run A waits for the voices when a tab change starts run B: B disposes A's set, A
// resumes, finds its own set disposed and leaves without binding, so the entries never get two
// submit handlers.
Task<> StylePresenter::SetupViewTask() {
    // Copied first: the presenter may be gone when an await here ends.
    const Engine::CancellationToken ct = m_destroy.Token();
    m_viewSetupDisposable->Dispose();
    auto subscriptions = std::make_shared<Engine::CompositeDisposable>();
    m_viewSetupDisposable = subscriptions;
    if (auto* tab = m_styleTabView.Get()) tab->Setup(m_styleModel->IsPermanent());
    // The list setup gets the same set, so its selection handler goes away together with the
    // handlers bound below.
    Task<> list = SetupEnhanceViewTask(subscriptions);
    if (m_services.setupSystemVoices) {
        std::vector<std::string> characters(1, CharacterID());
        Task<> voices = m_services.setupSystemVoices(std::move(characters));
        co_await std::move(voices);
    }
    co_await std::move(list);
    // Leaving by cancel disposes the set without cancelling the token, so the second test below
    // stops that case too.
    if (ct.IsCancellationRequested()) co_return;
    // A newer rebuild replaced this one while it waited: the newer one binds the list.
    if (subscriptions->IsDisposed()) co_return;
    auto* view = m_styleEnhanceView.Get();
    auto* group = view ? view->SelectableUIGroup() : nullptr;
    UI::SelectableUIBase* current = nullptr;
    // Takes over the entry the group holds as current in the new list. On an empty tab it becomes
    // null, so no entry of the old list can match a later submit.
    if (group && group->TryGetCurrentUI(current)) m_currentButton = current;
    else m_currentButton = nullptr;
    if (view) {
        // A pointer selection is not stored: if it were, the first click on an entry would already
        // find it current and go straight to the purchase. Moving the focus by pad or keyboard
        // does store it, so there one submit is enough.
        subscriptions->Add(view->OnSelectedAbilityUI().Subscribe([this](StyleAbilityUI* const& ui) {
            if (ui && !ui->IsSelectFromPointer()) m_currentButton = ui;
        }));
        subscriptions->Add(view->OnAnySubmitAsObservable().Subscribe([this](UI::SelectableUIBase* const& ui) {
            if (!ui) return;
            if (ui == m_currentButton.Get()) {
                OnSubmitTask(ui).Forget();
                return;
            }
            // A first click on another entry only chooses it; the second buys.
            m_currentButton = ui;
        }));
    }
}

// The set is taken by value, so this coroutine keeps it alive, and can still ask whether it was
// disposed, after the presenter has replaced it.
Task<> StylePresenter::SetupEnhanceViewTask(std::shared_ptr<Engine::CompositeDisposable> subscriptions) {
    const Engine::CancellationToken ct = m_destroy.Token();
    Engine::Handle<StyleEnhanceView> handle(m_styleEnhanceView);
    auto* view = handle.Get();
    if (!view) co_return;
    // A shared copy, so the name lookup works even if the presenter is gone.
    std::shared_ptr<StyleModel> model = m_styleModel;
    // Named, not temporaries of the await: the compiler mishandles those across a suspension.
    std::function<std::string(const std::string&)> styleName = [model](const std::string& styleID) {
        return model->GetStyleName(styleID);
    };
    Task<> list = view->SetupTask(model->GetAbilityDataList(), model->ReputationPoint(), std::move(styleName));
    co_await std::move(list);
    // The raw pointer from before the await may be stale, so the view is fetched again through the
    // handle.
    view = handle.Get();
    if (ct.IsCancellationRequested() || subscriptions->IsDisposed() || !view) co_return;
    view->SetUnlockCount(m_styleModel->GetUnlockCount(), m_styleModel->GetMaxUnlockCount());
    // The bought state is asked from the model at each selection and not taken from the list data,
    // so a level bought since the list was built counts as bought.
    subscriptions->Add(view->OnSelectedAbilityUI().Subscribe([this, handle](StyleAbilityUI* const& ui) {
        auto* v = handle.Get();
        if (!v || !ui || !ui->MstStyleLevel()) return;
        v->SelectChanged(ui, m_styleModel->IsUnlockedAbility(ui->MstStyleLevel()->ID().Str()));
    }));
}

// The model's ChangeTab comes last in the condition because it changes the model: while a purchase
// runs or the screen is leaving, the model must keep its tab. A rebuild in the middle of a
// purchase would also destroy the entry being bought.
void StylePresenter::OnChangeTab(bool isPermanent) {
    if (m_isLeaving || m_isPurchasing || !m_styleModel->ChangeTab(isPermanent)) return;
    PlaySE(SystemSE::k_switching);
    SetupViewTask().Forget();
}

// The result has to be complete before the end action runs, since StyleProc picks the next scene
// and its arguments from it. The handlers are released and the entries disabled first, so nothing
// reacts while the scope ends. The end action stays last, and no member is touched after it.
void StylePresenter::OnCancelButton() {
    m_isLeaving = true;
    PlaySE(SystemSE::k_cancel);
    m_lifetimeScopeResult->NextSceneName = SceneName::k_Home;
    auto home = std::make_shared<SceneManagement::HomeArgs>();
    // A visitor who came from the challenge preparation gets that window opened again at home;
    // others get no window.
    home->SetFirstOpenWindowType(m_styleLifetimeScopeArgs.IsFromChallengePreparation
                                     ? SceneManagement::FirstOpenWindowTypeInHomeScene::ChallengePreparation
                                     : SceneManagement::FirstOpenWindowTypeInHomeScene::None);
    home->SetPrevSceneName(SceneName::k_Style);
    m_lifetimeScopeResult->NextSceneArgs = std::move(home);
    for (auto& click : m_tabClicks) click.Dispose();
    m_tabClicks.clear();
    m_compositeDisposable.Dispose();
    m_viewSetupDisposable->Dispose();
    if (auto* view = m_styleEnhanceView.Get()) {
        if (auto* group = view->SelectableUIGroup()) group->DisableUIs();
        if (auto* panel = view->Commentary()) panel->HidePanel();
    }
    if (m_endLifetimeScopeAction) m_endLifetimeScopeAction();
}

// The purchasing flag is set before the await and so covers the whole time the confirmation is
// open: further submits and tab changes are ignored until the answer is in. A declined purchase
// clears it as well, but plays no voice and no cue here.
Task<> StylePresenter::OnSubmitTask(UI::SelectableUIBase* selectableUI) {
    auto* entry = dynamic_cast<StyleAbilityUI*>(selectableUI);
    if (!entry || m_isPurchasing || m_isLeaving) co_return;
    // The entry is held by handle because it may be destroyed while the dialog waits.
    Engine::Handle<StyleAbilityUI> handle(entry);
    const Engine::CancellationToken ct = m_destroy.Token();
    m_isPurchasing = true;
    Task<bool> purchase = m_styleModel->UnlockAbilityTask(entry->MstStyleLevel());
    const bool bought = co_await std::move(purchase);
    if (ct.IsCancellationRequested()) co_return;
    m_isPurchasing = false;
    if (!bought) co_return;
    if (m_services.playVoiceForMaster) m_services.playVoiceForMaster(k_CompleteVoiceGroupID, CharacterID());
    PlaySE(SystemSE::k_decision3);
    // Only this entry, the counter and the points are updated. The list is not rebuilt, so scroll
    // position and focus stay where they are.
    if (auto* bought = handle.Get()) bought->UnlockAbility();
    if (auto* view = m_styleEnhanceView.Get()) view->UnlockAbility(m_styleModel->GetUnlockCount(), m_styleModel->ReputationPoint());
}

// ---- the scope and the proc ---------------------------------------------------------------------

namespace {

// The purchase confirmation as the system dialog of the dialog manager.
Task<int> ShowConfirmDialogTask(std::string message) {
    auto& dialog = Dialog::DialogManager::GetSystemDialog(StyleModel::k_confirmDialogID);
    // The text is captured by value and the callback's own argument is ignored, so the dialog does
    // not refer to this coroutine's parameter.
    dialog.SetMessage([message](const std::string&) { return message; });
    dialog.EnableCancelButton(false);
    Task<int> click = dialog.WaitClickTask(true, true, 0);
    const int index = co_await std::move(click);
    co_return index;
}

}  // namespace

// The dialog, the cues, the arguments and the views are copied here, so setters called on the
// scope afterwards no longer reach the model or the presenter. Both get the same cue function, so
// a test hears the cues of both.
void StyleLifetimeScope::ConfigureImpl(Engine::ContainerBuilder& builder) {
    // The screen's own dialog and cues unless a test answers and listens.
    StyleModel::ConfirmDialog confirm = m_confirm;
    if (!confirm) confirm = [](std::string message) { return ShowConfirmDialogTask(std::move(message)); };
    StyleModel::PlaySE playSE = m_playSE;
    if (!playSE) playSE = [](const std::string& cue) { SystemSE::Play(cue); };
    builder.Register<StyleModel>(Engine::Reuse::Singleton, [confirm, playSE](const Engine::Resolver&) {
        return std::make_shared<StyleModel>(confirm, playSE);
    });
    auto args = m_lifetimeScopeArgs;
    auto views = m_views;
    builder.RegisterEntry<StylePresenter>([this, args, views, playSE](const Engine::Resolver& resolver) {
        StyleServices services;
        services.playSE = playSE;
        services.playVoiceForMaster = [](const std::string& group, const std::string& tag) {
            Sound::SystemVoice::PlayForMasterTask(group, tag, {}, false, {}).Forget();
        };
        // Passed on as a handle, since the voice setup is asynchronous and the scope's node may go
        // before it ends.
        Engine::Handle<SceneNode> owner(&GetNode());
        services.setupSystemVoices = [owner](std::vector<std::string> ids) { return AddSystemVoicesTask(owner, std::move(ids)); };
        // The scope keeps its own reference, so Presenter() gives null until the container has run
        // this factory.
        m_presenter = std::make_shared<StylePresenter>(args, resolver.Resolve<StyleLifetimeScopeResult>(),
                                                       resolver.Resolve<StyleModel>(), views, [this] { EndLifetimeScope(); },
                                                       std::move(services));
        return m_presenter;
    }).As<IZeltLifetimeScopeInitializedFlag>();
}

// With no arguments, or arguments of another type, the flag stays false and the way back opens no
// window at home.
StyleLifetimeScopeArgs StyleProc::CreateLifetimeScopeArgs() {
    StyleLifetimeScopeArgs args;
    if (auto style = std::dynamic_pointer_cast<SceneManagement::StyleArgs>(GetArgs()))
        args.IsFromChallengePreparation = style->IsFromChallengePreparation();
    return args;
}

// The arguments are stored under the next scene's name before the change starts, so that scene can
// find them when it opens.
void StyleProc::OnLifetimeScopeResult(std::shared_ptr<StyleLifetimeScopeResult> result) {
    auto* manager = SceneTransitionManager::Instance();
    if (!manager || !result) return;
    manager->Args().Set(result->NextSceneName, result->NextSceneArgs);
    manager->ChangeSceneWithWipe(result->NextSceneName, SceneTransitionManager::k_defaultWipeAddress);
}

namespace {

void BuildStyleScene() {
    auto& root = SceneNode::Create("StyleProc");
    {
        auto& camera = SceneNode::Create("Main Camera", &root);
        camera.AddComponent<Engine::Camera>();
        camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
            SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
    }
    auto& scopeNode = SceneNode::Create("StyleLifetimeScope", &root);
    auto& canvas = UI::TemplateLayout::Stretch(SceneNode::CreateUi("Canvas", &scopeNode));
    canvas.AddComponent<Engine::Ui::Canvas>();
    const StyleSceneViews views = BuildStyleViews(canvas);
    // The dialog manager hangs under the root beside the scope node, so the confirmation is not
    // part of the exchange's own canvas.
    Dialog::DialogTemplates::BuildDialogManager(SceneNode::CreateUi("DialogManager", &root));
    auto& scope = scopeNode.AddComponent<StyleLifetimeScope>();
    // The views go in before the proc gets the scope, because ConfigureImpl copies them when the
    // container is built.
    scope.SetViews(views);
    root.AddComponent<StyleProc>().SetLifetimeScope(&scope);
}

}  // namespace

// If the stowage already finds a scene under this key, nothing is registered and that scene is
// used; the tree built in code only fills the gap.
void RegisterStyleScene() {
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_Style);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneName::k_Style, [](Engine::Scene&) { BuildStyleScene(); });
}

}  // namespace Zelt::App::Home::Exchange
