/*
 * Runs the menu of a dungeon run: it waits for one choice, shows the matching window, question or
 * added scene, and then takes the next choice or leaves the run. Control passes from StartScene
 * through a gated trigger to OpenTask, MenuInputTask and ViewTask, and back to MenuInputTask until
 * CloseTask. The opened, added-scene and scene-transition flags decide which triggers count and
 * whether input comes back. The menu has its own actions beside the screen's common input, so
 * opening and closing must switch both.
 */
#include "run/menu/DungeonMenu.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "app/scenes/SceneArgs.h"
#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/input/InputSystemManager.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Lifecycle.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/ObservableSources.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "master/records/Character.h"
#include "master/records/Costume.h"
#include "master/records/DifficultyInfo.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Style.h"
#include "progress/commission/ProgressEvents.h"
#include "run/nodes/RestRules.h"
#include "save/records/PlayRecordParameter.h"
#include "save/store/UserData.h"
#include "sound_settings/settings/SettingMenu.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/UiSound.h"
#include "ui/deck/CardPreviewWindows.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/dialog/SystemDialog.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::DungeonMenu {

using namespace Engine;
namespace Ext = InputManagement::InputActionExtensions;
using InputManagement::InputSystemManager;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

namespace {

constexpr const char* k_upgradeSE = "se_add_Upgrade";

// The menu's own actions: heard whatever map the screen uses.
constexpr const char* k_menuActions = R"({"maps":[{"name":"DungeonMenu","actions":[
  {"name":"Start","kind":"Button","bindings":[{"path":"Gamepad/Start"},{"path":"Keyboard/Tab"}]},
  {"name":"Back","kind":"Button","bindings":[{"path":"Gamepad/Select"},{"path":"Keyboard/R"}]},
  {"name":"West","kind":"Button","bindings":[{"path":"Gamepad/West"},{"path":"Keyboard/X"}]},
  {"name":"Submit","kind":"Button","bindings":[{"path":"Gamepad/South"},{"path":"Keyboard/Enter"},{"path":"Keyboard/Space"}]},
  {"name":"Cancel","kind":"Button","bindings":[{"path":"Gamepad/East"},{"path":"Keyboard/Escape"},{"path":"Keyboard/Backspace"}]},
  {"name":"SelectVertical","kind":"Axis","bindings":[{"composite":"Axis1D","parts":{
    "negative":["Gamepad/LeftStick/Down","Gamepad/Dpad/Down","Keyboard/S","Keyboard/DownArrow"],
    "positive":["Gamepad/LeftStick/Up","Gamepad/Dpad/Up","Keyboard/W","Keyboard/UpArrow"]}}]},
  {"name":"SelectHorizontal","kind":"Axis","bindings":[{"composite":"Axis1D","parts":{
    "negative":["Gamepad/LeftStick/Left","Gamepad/Dpad/Left","Keyboard/A","Keyboard/LeftArrow"],
    "positive":["Gamepad/LeftStick/Right","Gamepad/Dpad/Right","Keyboard/D","Keyboard/RightArrow"]}}]}
]}]})";

std::string ActiveSceneName() {
    Scene active = Scenes::Active();
    return active.IsValid() ? active.Name() : std::string();
}

std::string TopmostSceneName() {
    const int count = Scenes::Count();
    // The last scene in the list stands for the topmost: with Commission added over Battle, the
    // result is Commission.
    return count > 0 ? Scenes::At(count - 1).Name() : std::string();
}

std::vector<UI::CardDataPtr> RunDeck() {
    std::vector<UI::CardDataPtr> cards;
    if (const auto& deck = Save::UserData::Instance().Deck().Data())
        for (const auto& card : deck->CardDataList()) cards.push_back(card);
    return cards;
}

std::vector<UI::SpecialCardDataPtr> RunSpecialCards() {
    std::vector<UI::SpecialCardDataPtr> cards;
    if (const auto& deck = Save::UserData::Instance().Deck().Data())
        for (const auto& card : deck->SpecialCardList()) cards.push_back(card);
    return cards;
}

// The end of every view: the player's close, then the window hidden (unless it went meanwhile).
template <class W>
Task<> CloseAfter(Handle<W> window, Task<> waitClose) {
    co_await waitClose;
    if (!window) co_return;
    auto close = window->CloseTask();
    co_await close;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a card name that contains the placeholder is
    // not replaced again. With "{0}?" and the name "A", the result is "A?". The search text must
    // not be empty, as an empty one matches at every position and the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// ---- DungeonMenuContent ----

void DungeonMenuContent::SetParts(UI::SelectableUIGroup* group, UI::SelectableButton* goHomeButton,
                                  PlayRecord::Status::PlayStatusViewBase* playStatusView) {
    m_selectableUIGroup = group;
    m_goHomeButton = goHomeButton;
    m_playStatusView = playStatusView;
}

void DungeonMenuContent::SetGoHomeButtonActive(bool isActive) {
    UI::SelectableButton* button = m_goHomeButton.Get();
    if (!button) return;
    button->SetInteractable(isActive);
    // The button keeps its own links, so its neighbours are found again at every call.
    UI::SelectableUIBase* up = button->Up();
    UI::SelectableUIBase* down = button->Down();
    // With U above and D below, false links U and D to each other, and true puts the button
    // between them again. Repeating a call with the same value leaves the same links.
    if (up) up->SetDown(isActive ? button : down);
    if (down) down->SetUp(isActive ? button : up);
}

// ---- DungeonMenuInput ----

void DungeonMenuInput::Setup(DungeonMenu& menu) {
    m_menu = &menu;
    // The action set is parsed and enabled once; a later call changes just the menu it serves.
    // Without the map m_group stays empty, and BeginInput then binds nothing.
    if (!m_actions) {
        m_actions = ActionSet::FromJson(k_menuActions);
        if (ActionMap* map = m_actions->FindMap("DungeonMenu")) {
            map->Enable();
            m_group.emplace(*map);
        }
    }
}

void DungeonMenuInput::OnDestroy() {
    EndInput();
    m_menuButtonClick.Dispose();
    if (m_actions)
        if (ActionMap* map = m_actions->FindMap("DungeonMenu")) map->Disable();
}

void DungeonMenuInput::Gated(void (*action)(DungeonMenu&)) {
    // The handle and the action are passed as parameters, so they live in the coroutine's frame.
    // This function has long returned when the coroutine goes on.
    Handle<DungeonMenuInput> self(this);
    [](Handle<DungeonMenuInput> self, void (*action)(DungeonMenu&)) -> Task<> {
        // A pause or an opening asked in the same frame wins over the trigger.
        auto wait = Yield(FramePhase::PostLateUpdate);
        co_await wait;
        DungeonMenuInput* input = self.Get();
        DungeonMenu* menu = input ? input->m_menu.Get() : nullptr;
        // The state is read after the wait, not at the moment of the press. A trigger overtaken by
        // an opening, an added scene or a pause is dropped and not kept for later.
        if (!menu || menu->IsOpened() || menu->IsAddSceneOpened() || !input->m_isEnabled) co_return;
        action(*menu);
    }(self, action).Forget();
}

void DungeonMenuInput::BeginInput() {
    // The container is made before the test for m_group and also marks that input has begun, which
    // the menu button's handler below checks.
    m_inputDisposable = std::make_unique<CompositeDisposable>();
    if (!m_group) return;
    auto* self = this;
    if (InputAction* start = m_group->Start())
        m_inputDisposable->Add(Ext::OnStarted(*start, [self] { self->Gated([](DungeonMenu& m) { m.Open(); }); }));
    m_menuButtonClick.Dispose();
    if (Ui::Button* button = m_menuButton.Get())
        m_menuButtonClick = button->OnClick().Connect([self] {
            // The click connection is kept outside the container, so the handler itself has to
            // test that input has begun.
            if (self->m_inputDisposable) self->Gated([](DungeonMenu& m) { m.Open(); });
        });
    if (InputAction* back = m_group->Back())
        m_inputDisposable->Add(Ext::OnStarted(*back, [self] {
            // On the map scene there is no map to add on top, so the trigger does nothing there.
            if (ActiveSceneName() == SceneName::k_Map) return;
            self->Gated([](DungeonMenu& m) { m.CallMapViewTask().Forget(); });
        }));
    // The battle flag must be set before this method runs, because it is read once, when the
    // binding is made; StartScene does so.
    if (!m_isBattleScene)
        if (InputAction* west = m_group->West())
            m_inputDisposable->Add(
                Ext::OnStarted(*west, [self] { self->Gated([](DungeonMenu& m) { m.SetupSpecialCardInput(); }); }));
}

void DungeonMenuInput::DisableCommonInput() {
    // The saved name doubles as the mark that common input is off. A second call stops here, as it
    // would otherwise save the empty map over the real one. The calls do not nest: one
    // EnableCommonInput undoes several of them.
    if (!m_prevActionMapName.empty()) return;
    auto* manager = InputSystemManager::TryInstance();
    if (!manager) return;
    m_prevActionMapName = manager->CurrentActionMapName();
    // An empty saved name would read as "not disabled", so the empty map's name is stored in its
    // place.
    if (m_prevActionMapName.empty()) m_prevActionMapName = k_emptyActionMapName;
    manager->SwitchCurrentActionMap(k_emptyActionMapName);
}

void DungeonMenuInput::EnableCommonInput() {
    if (m_prevActionMapName.empty()) return;
    if (auto* manager = InputSystemManager::TryInstance()) manager->SwitchCurrentActionMap(m_prevActionMapName);
    // Cleared even if the manager has gone, so that the next DisableCommonInput saves a name
    // again.
    m_prevActionMapName.clear();
}

// ---- DungeonMenu: shell ----

void DungeonMenu::SetParts(const Parts& parts) {
    m_dungeonMenuInput = parts.input;
    m_BG = parts.bg;
    m_spCardBG = parts.spCardBG;
    m_overlayContent = parts.overlayContent;
    m_specialCardPanel = parts.specialCardPanel;
    m_menuRoot = parts.menuRoot;
    m_menuContentTemplateKey = parts.menuContentTemplateKey;
    m_partnerStatusViewAnimation = parts.partnerStatusViewAnimation;
    m_SpecialCardPanelAnimation = parts.specialCardPanelAnimation;
    m_displayInBattleObjects.clear();
    // Both object lists are rebuilt, so a further call replaces the nodes instead of adding to
    // them.
    for (SceneNode* node : parts.displayInBattleObjects) m_displayInBattleObjects.emplace_back(node);
    m_hiddenInBattleObjects.clear();
    for (SceneNode* node : parts.hiddenInBattleObjects) m_hiddenInBattleObjects.emplace_back(node);
    m_inputBlocker = parts.inputBlocker;
    m_deckWindowTemplateKey = parts.deckWindowTemplateKey;
    m_charmWindowTemplateKey = parts.charmWindowTemplateKey;
    m_specialCardWindowTemplateKey = parts.specialCardWindowTemplateKey;
}

// Searches anew on each call, inactive objects included. The static calls therefore need no
// registered instance, and they do nothing when no menu exists.
DungeonMenu* DungeonMenu::Find() { return FindFirst<DungeonMenu>(IncludeInactive::Yes); }

void DungeonMenu::Awake() {
    // The input must be set up before a scene start reaches BeginInput, which has no actions to
    // bind until then.
    if (DungeonMenuInput* input = m_dungeonMenuInput.Get()) input->Setup(*this);
    CharmSetup();
    m_isSceneTransition = false;
}

void DungeonMenu::OnDestroy() {
    // Ends the loop in PauseInputAtSceneChangeTask, which would otherwise go on listening to scene
    // changes after the menu has gone.
    if (m_pauseInputAtSceneChangeTaskCTS) m_pauseInputAtSceneChangeTaskCTS->Cancel();
    m_disposable.reset();
    m_charmWatches.Dispose();
}

void DungeonMenu::ApplyTriggerGate() {
    if (DungeonMenuInput* input = m_dungeonMenuInput.Get()) {
        // m_pause holds the truth and the input just mirrors it, so this has to follow a change of
        // the pause.
        if (m_pause.Enabled()) input->InputResume();
        else input->InputPause();
    }
}

void DungeonMenu::InputStop() {
    DungeonMenu* menu = Find();
    if (!menu) return;
    if (menu->m_pause.Stop()) menu->ApplyTriggerGate();
}

void DungeonMenu::InputStart() {
    DungeonMenu* menu = Find();
    if (!menu) return;
    if (menu->m_pause.Start()) menu->ApplyTriggerGate();
}

Task<> DungeonMenu::WaitInactive() {
    DungeonMenu* menu = Find();
    if (!menu) co_return;
    Handle<DungeonMenu> handle(menu);
    // A trigger acts at the end of its frame (see Gated), so the flags are read one frame later.
    // Read at once, a menu about to open would look idle.
    auto frame = NextFrame(FramePhase::Update, menu->DestroyToken());
    co_await frame;
    // A menu destroyed during the wait counts as inactive, so the waiting caller is released.
    FrameWait idle = WaitUntil([handle] { return !handle || (!handle->IsOpened() && !handle->IsAddSceneOpened()); });
    co_await std::move(idle);
}

void DungeonMenu::StartScene(const std::string& sceneName) {
    // A scene the menu added on top is an in-run scene too; it must not reset the menu.
    if (m_isAddSceneOpened) return;
    // The last scene's pause loop is cancelled before the pause is reset; left running, it could
    // call InputStart and lift the pause taken for the new scene.
    if (m_pauseInputAtSceneChangeTaskCTS) m_pauseInputAtSceneChangeTaskCTS->Cancel();
    m_pause.Reset();
    // The scene starts with its triggers paused, after Reset has dropped what the last scene left
    // in the pause.
    if (m_pause.Stop()) ApplyTriggerGate();
    m_isMapScene = sceneName == SceneName::k_Map;
    const bool battle = sceneName == SceneName::k_Battle;
    if (DungeonMenuInput* input = m_dungeonMenuInput.Get()) {
        input->SetIsBattleScene(battle);
        input->EndInput();
    }
    // The two lists are opposites: a battle shows the first and hides the second, and another
    // scene does the reverse.
    for (auto& node : m_displayInBattleObjects)
        if (SceneNode* n = node.Get()) n->SetActive(battle);
    for (auto& node : m_hiddenInBattleObjects)
        if (SceneNode* n = node.Get()) n->SetActive(!battle);
    const char* idle = battle ? "HideIdle" : "ShowIdle";
    ClipPlayerExtensions::SafePlay(m_partnerStatusViewAnimation.Get(), idle);
    ClipPlayerExtensions::SafePlay(m_SpecialCardPanelAnimation.Get(), idle);
    if (SceneNode* panel = m_specialCardPanel ? &m_specialCardPanel->GetNode() : nullptr) panel->SetActive(!battle);
    Handle<DungeonMenuInput> input = m_dungeonMenuInput;
    // Input begins when the transition manager lets it, or at once without a manager. Nobody
    // awaits this task, so errors are logged here, while a cancellation just ends it quietly.
    [](Handle<DungeonMenuInput> input) -> Task<> {
        try {
            if (auto* manager = SceneTransitionManager::Instance()) {
                auto wait = manager->WaitInputStartTask();
                co_await wait;
            }
            // The input is looked up again, as it may have been destroyed while the transition
            // ran.
            if (DungeonMenuInput* live = input.Get()) live->BeginInput();
        } catch (const OperationCanceledError&) {
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }(input).Forget();
    // Each scene gets a new source, because the one cancelled above stays cancelled and would end
    // the new loop at once.
    m_pauseInputAtSceneChangeTaskCTS = std::make_unique<CancellationTokenSource>();
    PauseInputAtSceneChangeTask(ActiveSceneName(), m_pauseInputAtSceneChangeTaskCTS->Token()).Forget();
}

Task<> DungeonMenu::PauseInputAtSceneChangeTask(std::string sceneName, CancellationToken ct) {
    auto* manager = SceneTransitionManager::Instance();
    if (!manager) co_return;
    Handle<SceneTransitionManager> managerHandle(manager);
    try {
        // One round covers one wipe: its start pauses the triggers and its end resumes them. The
        // resume also needs this scene on top. When Commission is added over Battle, the wipe that
        // ends with Commission on top is passed over; the later one that ends with Battle on top
        // lifts the pause.
        while (!ct.IsCancellationRequested() && managerHandle) {
            auto began = managerHandle->OnUpdateSceneChangingWithWipe().Where([](const bool& v) { return v; }).FirstAsync(ct);
            co_await began;
            InputStop();
            if (!managerHandle) co_return;
            auto ended = managerHandle->OnUpdateSceneChangingWithWipe()
                             .Where([sceneName](const bool& v) { return !v && TopmostSceneName() == sceneName; })
                             .FirstAsync(ct);
            co_await ended;
            InputStart();
        }
    } catch (const OperationCanceledError&) {
        // The next scene start or the menu's end; a pause taken here is reset by the next start.
    }
}

Task<> DungeonMenu::OpenTask() {
    // Raised before the first wait, so the triggers and WaitInactive see the menu as open while
    // its content still loads.
    m_isOpened = true;
    if (DungeonMenuInput* input = m_dungeonMenuInput.Get()) {
        input->EndInput();
        input->DisableCommonInput();
    }
    // The content is made at the first opening and reused. If it has been destroyed, the handle is
    // empty and it is made again.
    if (!m_menuContent && m_menuRoot && !m_menuContentTemplateKey.empty()) {
        auto make = Stowage::InstantiateAsync(m_menuContentTemplateKey, &m_menuRoot->GetNode());
        Handle<SceneNode> node = co_await make;
        if (node) m_menuContent = node->GetComponent<DungeonMenuContent>();
    }
    auto status = SetupPlayStatusView();
    co_await status;
    // The content is reused, so the button from an earlier scene may be in the wrong state; it is
    // set again at each opening and is on just in the map scene.
    if (DungeonMenuContent* content = m_menuContent.Get()) content->SetGoHomeButtonActive(m_isMapScene);
    if (Ui::Image* bg = m_BG.Get()) {
        bg->GetNode().SetActive(true);
        bg->SetRaycastTarget(true);
    }
    if (RectTransform* root = m_menuRoot.Get()) root->GetNode().SetActive(true);
    if (DungeonMenuContent* content = m_menuContent.Get())
        if (UI::SelectableUIGroup* group = content->SelectableUIGroup()) group->Selected(0);
    const DungeonMenuNotice notice{DungeonMenuNotice::StateEnum::Open};
    // The same notice goes to the shared broker and to the menu's own stream, and CloseTask sends
    // its notice in the same way, so listeners on either see both ends.
    MessageBroker::Default().Publish(notice);
    m_notices.OnNext(notice);
    // Not awaited: OpenTask completes once the menu is up, while the wait for a choice goes on by
    // itself.
    MenuInputTask().Forget();
    Sound::SystemSE::Play(UI::UiSound::k_windowOpen);
}

void DungeonMenu::Close() {
    // A call on a closed menu does nothing, so input is not begun twice and no second close notice
    // goes out.
    if (m_isOpened) CloseTask().Forget();
}

Task<> DungeonMenu::CloseTask() {
    if (RectTransform* root = m_menuRoot.Get()) root->GetNode().SetActive(false);
    m_disposable.reset();
    if (Ui::Image* bg = m_BG.Get()) bg->GetNode().SetActive(false);
    m_isOpened = false;
    // While the run is being left, input stays off; restored here, the triggers or the old scene's
    // actions could still act during the change.
    if (!m_isSceneTransition) {
        if (DungeonMenuInput* input = m_dungeonMenuInput.Get()) {
            input->BeginInput();
            input->EnableCommonInput();
        }
    }
    Sound::SystemSE::Play(UI::UiSound::k_windowClose);
    const DungeonMenuNotice notice{DungeonMenuNotice::StateEnum::Close};
    MessageBroker::Default().Publish(notice);
    m_notices.OnNext(notice);
    co_return;
}

Task<> DungeonMenu::SetupPlayStatusView() {
    DungeonMenuContent* content = m_menuContent.Get();
    PlayRecord::Status::PlayStatusViewBase* view = content ? content->PlayStatusView() : nullptr;
    const auto map = Save::UserData::Instance().Map().Data();
    // Without a view or a run there is nothing to fill in, and the menu opens all the same.
    if (!view || !map) co_return;
    PlayRecord::Status::PlayStatusViewBase::SetupArgs args;
    if (const auto& characters = Mst::MstMemoryManager::Character())
        if (const auto character = characters->GetData(Mst::MstString::Borrow(map->PlayableCharacterID()))) {
            // The texts are copied into strings owned by args, which is moved into the view's
            // set-up. If a table or the run's ID finds no record, the field keeps its default.
            args.m_charaName = std::string(character->Name().View());
            args.m_charaIcon = std::string(character->Icon().View());
        }
    if (const auto& styles = Mst::MstMemoryManager::Style())
        if (const auto& style = styles->FindByID(Mst::MstString::Borrow(map->StyleID())))
            args.m_styleName = std::string(style->Name().View());
    if (const auto& costumes = Mst::MstMemoryManager::Costume())
        if (const auto& costume = costumes->FindByID(Mst::MstString::Borrow(map->CostumeID())))
            args.m_costumeName = std::string(costume->Name().View());
    // A run set up without a difficulty (a battle played on its own) shows none.
    if (map->Difficulty() != Mst::Class::DifficultyType::Default) args.m_difficulty = Mst::Class::DifficultyInfo::GetName(map->Difficulty());
    args.m_hp = map->HP();
    args.m_maxHp = map->MaxHP();
    args.m_money = map->Money();
    const auto area = Save::Parameter::PlayRecordData::GetAreaInfo(*map);
    args.m_progressText = PlayRecord::Status::PlayStatusModel::CreateProgressText(
        Save::Parameter::PlayRecordData::ReasonID::Default, map->DungeonProgress(), area.areaNameID, area.nodeCount, "");
    args.m_time = map->ElapsedTime();
    args.m_addTimeOrigin = static_cast<float>(map->AdditionalTimeOrigin());
    args.m_isTimeUpdate = map->IsUpdateTime();
    auto setup = view->SetupTask(std::move(args));
    co_await setup;
}

// Takes one choice, drops its bindings and ends. ViewTask starts it again when a view comes back
// to the menu, so the bindings exist just while the menu itself waits.
Task<> DungeonMenu::MenuInputTask() {
    if (!m_isOpened) co_return;
    DungeonMenuContent* content = m_menuContent.Get();
    UI::SelectableUIGroup* group = content ? content->SelectableUIGroup() : nullptr;
    DungeonMenuInput* input = m_dungeonMenuInput.Get();
    const InputManagement::InputActionGroup* actions = input ? input->InputActionGroup() : nullptr;
    if (!group || !actions) co_return;
    Handle<UI::SelectableUIGroup> groupHandle(group);
    CompositeDisposable bindings;
    if (InputAction* vertical = actions->SelectVertical())
        bindings.Add(Ext::OnRepeatReadValueAsObservable<float>(*vertical, InputManagement::InputPredicateUtility::NotZero<float>())
                         .Subscribe([groupHandle](const float& y) {
                             if (UI::SelectableUIGroup* g = groupHandle.Get()) g->OnInputSelectedVertical(y);
                         }));
    if (InputAction* submit = actions->Submit())
        bindings.Add(Ext::OnStarted(*submit, [groupHandle] {
            if (UI::SelectableUIGroup* g = groupHandle.Get()) g->Submit();
        }));
    // The choice and its completion are shared, because the callbacks need them as well as this
    // coroutine.
    auto chosen = std::make_shared<std::optional<SelectMode>>();
    auto done = std::make_shared<TaskCompletionSource<>>();
    auto choose = [chosen, done](SelectMode mode) {
        // The first choice wins: a submit and a cancel close together would otherwise change the
        // mode after the wait was released.
        if (chosen->has_value()) return;
        *chosen = mode;
        done->TrySetResult();
    };
    bindings.Add(group->OnAnySubmitAsObservable().Subscribe([choose](UI::SelectableUIBase* const& ui) {
        // Only buttons that carry a mode count; a submit from another control leaves the menu
        // waiting.
        if (auto* button = dynamic_cast<DungeonMenuSelectableButton*>(ui)) choose(button->Mode());
    }));
    if (actions->Cancel()) bindings.Add(actions->CancelOnStarted([choose] { choose(SelectMode::Cancel); }));
    if (InputAction* start = actions->Start()) bindings.Add(Ext::OnStarted(*start, [choose] { choose(SelectMode::Cancel); }));
    // The ≡ button that opened the menu closes it again.
    Connection menuButton;
    if (Ui::Button* button = input->MenuButton())
        menuButton = button->OnClick().Connect([choose] { choose(SelectMode::Cancel); });
    auto wait = done->Task();
    co_await wait;
    // The bindings end before a view opens, so a key pressed in a window cannot also choose in the
    // menu behind it.
    bindings.Dispose();
    menuButton.Dispose();
    // Both dereferences hold a value: the task completes only in choose, which stores the mode
    // first.
    const SelectMode mode = **chosen;
    if (mode == SelectMode::Cancel) {
        Close();
        co_return;
    }
    // Not awaited, because ViewTask itself starts the next MenuInputTask; awaiting it would nest
    // one more pair of coroutines for each view the player opens.
    ViewTask(mode).Forget();
}

Task<> DungeonMenu::ViewTask(SelectMode mode) {
    Sound::SystemSE::Play(UI::UiSound::k_decision);
    m_disposable.reset();
    co_await Yield();
    // Tells whether the menu takes input again afterwards. It turns false when the menu was closed
    // for the map already on screen, or when a confirmed question raised m_isSceneTransition.
    bool stayOpen = true;
    switch (mode) {
        case SelectMode::PossessionCardView: {
            auto view = CardViewTask(UI::DeckWindowTitleType::MenuDeck, RunDeck());
            co_await view;
            break;
        }
        case SelectMode::PossessionCharmView: {
            auto view = CharmViewTask();
            co_await view;
            break;
        }
        case SelectMode::MapView: {
            if (m_isAddSceneOpened) break;
            if (ActiveSceneName() == SceneName::k_Map) {
                // The map is already on screen.
                Close();
                stayOpen = false;
                break;
            }
            auto view = MapViewTask(false);
            co_await view;
            break;
        }
        case SelectMode::CommissionsView: {
            auto view = CommissionsViewTask();
            co_await view;
            break;
        }
        case SelectMode::Config: {
            auto view = ConfigTask();
            co_await view;
            break;
        }
        case SelectMode::Retire: {
            auto view = RetireTask();
            co_await view;
            // A declined question leaves the flag down and the menu goes on; a confirmed one has
            // raised it, so no new input round begins while the scene changes.
            stayOpen = !m_isSceneTransition;
            break;
        }
        case SelectMode::BackHome: {
            auto view = BackHomeConfirmTask();
            co_await view;
            stayOpen = !m_isSceneTransition;
            break;
        }
        case SelectMode::BackTitle: {
            auto view = BackTitleConfirmTask();
            co_await view;
            stayOpen = !m_isSceneTransition;
            break;
        }
        case SelectMode::Cancel: break;
    }
    // m_isOpened is read again because the menu may have been closed while the view was up.
    if (!stayOpen || !m_isOpened) co_return;
    // A window or a confirmation took the focus; the button that opened it has it again.
    FocusModeButton(mode);
    MenuInputTask().Forget();
}

Task<> DungeonMenu::MapViewTask(bool callExternal) {
    if (m_isAddSceneOpened) co_return;
    auto* manager = SceneTransitionManager::TryInstance();
    if (!manager) co_return;
    auto args = std::make_shared<SceneManagement::MapArgs>();
    args->CallFromMenu = true;
    // The arguments are stored before the scene is added, so they are in place when the map
    // starts.
    manager->Args().Set(SceneName::k_Map, args);
    // An index below 1 makes AddSceneTask leave the focus alone: a call from outside the menu has
    // no menu button to go back to.
    auto view = AddSceneTask(SceneName::k_Map, callExternal ? -1 : k_mapIdx);
    co_await view;
}

Task<> DungeonMenu::CallMapViewTask() {
    DungeonMenuInput* input = m_dungeonMenuInput.Get();
    if (input) {
        input->EndInput();
        input->DisableCommonInput();
    }
    auto view = MapViewTask(true);
    co_await view;
    // The input is looked up again after the long wait. These two calls undo the two above, also
    // when MapViewTask returned early without showing a map.
    if (DungeonMenuInput* live = m_dungeonMenuInput.Get()) {
        live->BeginInput();
        live->EnableCommonInput();
    }
}

Task<> DungeonMenu::CommissionsViewTask() {
    if (m_isAddSceneOpened) co_return;
    auto* manager = SceneTransitionManager::TryInstance();
    if (!manager) co_return;
    auto args = std::make_shared<SceneManagement::CommissionArgs>();
    args->CallFromMenu = true;
    manager->Args().Set(SceneName::k_Commission, args);
    auto view = AddSceneTask(SceneName::k_Commission, k_commissionIdx);
    co_await view;
}

Task<> DungeonMenu::AddSceneTask(std::string sceneName, int menuIdx) {
    if (!SceneTransitionManager::TryInstance()) co_return;
    // The scene underneath hears nothing while the added one is up.
    InputSystemManager::EmptyActionMapScope empty;
    // Raised before loading begins. From here the triggers are refused, StartScene ignores the
    // start of the added scene, and another map or commission view returns at once.
    m_isAddSceneOpened = true;
    // Lowered on every way out, a failed load or a cancellation included.
    struct Opened {
        Handle<DungeonMenu> menu;
        ~Opened() {
            // Runs when the coroutine's locals are destroyed, so an exception needs no handler of
            // its own. The handle covers a menu that went first.
            if (DungeonMenu* m = menu.Get()) m->m_isAddSceneOpened = false;
        }
    } opened{Handle<DungeonMenu>(this)};
    auto add = SceneTransitionManager::Instance()->AddSceneWithWipeTask(sceneName, "", SceneTransitionManager::k_defaultWipeAddress);
    co_await add;
    FrameWait initialized = WaitUntil([] {
        auto* manager = SceneTransitionManager::TryInstance();
        return !manager || manager->SceneInitialized();
    });
    co_await initialized;
    // The added scene removes itself when the player leaves it.
    FrameWait removed = WaitUntil([name = sceneName] { return !Scenes::FindLoaded(name).IsValid(); });
    // The check cannot tell a scene not loaded yet from one already removed, so it has to come
    // after the load and the initialisation.
    co_await removed;
    if (menuIdx >= 1)
        if (DungeonMenuContent* content = m_menuContent.Get())
            if (UI::SelectableUIGroup* group = content->SelectableUIGroup()) group->Selected(menuIdx);
    if (auto* manager = SceneTransitionManager::TryInstance()) {
        // The locals, and with them the empty action map, last until the manager lets input start.
        // Returning earlier would give the keys back during the transition.
        auto ready = manager->WaitInputStartTask();
        co_await ready;
    }
}

Task<> DungeonMenu::ConfigTask() {
    // The run hides the language row: the language changes only outside a run.
    auto view = Settings::SettingMenu::WaitCloseOpenTask(false);
    co_await view;
    // The settings took the focus; it comes back to their button.
    FocusModeButton(SelectMode::Config);
}

// The mode's numeric value is used as the button's index in the group, so the group's order has to
// match SelectMode. Reordering one without the other would send the focus to the wrong button.
void DungeonMenu::FocusModeButton(SelectMode mode) {
    if (DungeonMenuContent* content = m_menuContent.Get())
        if (UI::SelectableUIGroup* group = content->SelectableUIGroup()) group->Selected(static_cast<int>(mode));
}

Task<int> DungeonMenu::DialogTask(std::string dialogKey, bool mini,
                                  std::function<std::string(const std::string&)> message, int firstFocusIndex,
                                  float keysAfterSec) {
    // When set, m_confirmDialog answers in place of the dialog manager. It receives the key, the
    // size and the message, but not the first focus or the key delay.
    if (m_confirmDialog) {
        auto asked = m_confirmDialog(std::move(dialogKey), mini, std::move(message));
        co_return co_await asked;
    }
    // Map, battle, rest, treasure and event scenes bring no dialogs of their own: the persistent canvas
    // carries a set for them (kept until it goes), unless a scene's own set is live.
    Dialog::DialogTemplates::EnsureDialogManager(GetNode());
    auto& dialog = mini ? Dialog::DialogManager::GetMiniSystemDialog(dialogKey)
                        : Dialog::DialogManager::GetSystemDialog(dialogKey);
    // Without a message function the dialog keeps the message it already has.
    if (message) dialog.SetMessage(message);
    auto click = dialog.WaitClickTask(true, true, firstFocusIndex, keysAfterSec);
    // The result is the index of the clicked button; the questions in this class take 1 as yes and
    // other values as no.
    co_return co_await click;
}

Task<bool> DungeonMenu::ConfirmTask(const char* dialogKey) {
    if (SceneNode* blocker = m_inputBlocker.Get()) blocker->SetActive(true);
    // Leaving the run cannot be undone: the focus starts on the button that keeps it.
    auto ask = DialogTask(dialogKey, false, {}, Dialog::DialogManager::SafeFocusPosition(dialogKey),
                          Dialog::DialogWindowBase::k_questionKeysAfterSec);
    const int index = co_await ask;
    const bool confirmed = index == 1;
    // The blocker comes down just for a no. After a yes it stays up, as the scene is about to
    // change.
    if (!confirmed)
        if (SceneNode* blocker = m_inputBlocker.Get()) blocker->SetActive(false);
    co_return confirmed;
}

void DungeonMenu::LeaveTo(const std::string& sceneName) {
    // Raised before the change is asked for, so a CloseTask that runs meanwhile leaves the input
    // off.
    m_isSceneTransition = true;
    if (auto* manager = SceneTransitionManager::Instance()) manager->ChangeSceneWithWipe(sceneName);
}

Task<> DungeonMenu::RetireTask() {
    auto confirm = ConfirmTask(k_retireConfirm);
    if (!co_await confirm) co_return;
    m_isSceneTransition = true;
    // The transition data is cleared under the Retire reason before the change to the failed scene
    // is requested.
    SceneManagement::SceneArgumentUtility::ClearSceneTransitionData(Save::Parameter::PlayRecordData::ReasonID::Retire, "");
    LeaveTo(SceneName::k_MapFailed);
}

Task<> DungeonMenu::BackHomeConfirmTask() {
    auto confirm = ConfirmTask(k_homeBackConfirm);
    if (!co_await confirm) co_return;
    auto& store = Save::UserData::Instance();
    if (const auto& map = store.Map().Data()) {
        // The timer stops before the save, so the stored time is no longer moving and the way home
        // adds nothing to it.
        map->StopUpdateTimer();
        store.Map().Save();
    }
    m_isSceneTransition = true;
    if (auto* manager = SceneTransitionManager::Instance()) {
        auto args = std::make_shared<SceneManagement::HomeArgs>();
        args->SetFirstOpenWindowType(SceneManagement::FirstOpenWindowTypeInHomeScene::None);
        // The arguments must be stored before LeaveTo starts the change, so that they are ready
        // when the home scene starts.
        manager->Args().Set(SceneName::k_Home, args);
    }
    LeaveTo(SceneName::k_Home);
}

Task<> DungeonMenu::BackTitleConfirmTask() {
    auto confirm = ConfirmTask(k_titleBackConfirm);
    if (!co_await confirm) co_return;
    // Nothing is saved: the run stays as it was last stored.
    LeaveTo(SceneName::k_Title);
}

// ---- windows ----

template <class T>
Task<bool> DungeonMenu::WindowInitialize(Handle<T>& property, const std::string& key) {
    // A window is made on first use and reused while its handle is live; a destroyed one leaves
    // the handle empty and is made again. The result is false without a template key, after a
    // failed load or when the component is missing.
    if (property) co_return true;
    if (key.empty()) co_return false;
    SceneNode* parent = m_overlayContent ? &m_overlayContent->GetNode() : &GetNode();
    auto make = Stowage::InstantiateAsync(key, parent);
    Handle<SceneNode> node = co_await make;
    if (!node) co_return false;
    T* component = node->GetComponent<T>();
    if (!component) {
        // Nothing would refer to an instance without the component, so it is destroyed instead of
        // being left in the overlay.
        Destroy(*node);
        co_return false;
    }
    // Written after a wait, so the reference must be to something that outlives the coroutine; the
    // callers pass members of the menu.
    property = component;
    co_return true;
}

Task<bool> DungeonMenu::DeckWindowInitialize() { return WindowInitialize(m_deckWindow, m_deckWindowTemplateKey); }
Task<bool> DungeonMenu::CharmWindowInitialize() { return WindowInitialize(m_charmWindow, m_charmWindowTemplateKey); }
Task<bool> DungeonMenu::SpecialCardWindowInitialize() {
    return WindowInitialize(m_specialCardWindow, m_specialCardWindowTemplateKey);
}

Task<> DungeonMenu::CardViewTask(UI::DeckWindowTitleType titleType, std::vector<UI::CardDataPtr> cardDatas,
                                 CancellationToken ct) {
    auto init = DeckWindowInitialize();
    if (!co_await init) co_return;
    // The local handle follows the window through the waits; if it is destroyed meanwhile,
    // CloseAfter skips the close.
    Handle<UI::DeckWindow> window = m_deckWindow;
    auto open = window->OpenTask(titleType, std::move(cardDatas), true);
    co_await open;
    auto closed = CloseAfter(window, window->WaitCloseTask(ct));
    co_await closed;
}

Task<std::optional<std::vector<UI::DeckCardUI*>>> DungeonMenu::CardSelectTask(
    UI::DeckWindowTitleType titleType, int selectCount, std::optional<std::vector<UI::CardDataPtr>> viewCards,
    bool closeButtonEnable, CancellationToken ct) {
    auto init = DeckWindowInitialize();
    // A window that cannot be made gives an empty list, not an empty optional, so a result with a
    // value does not prove that a card was picked.
    if (!co_await init) co_return std::vector<UI::DeckCardUI*>{};
    Handle<UI::DeckWindow> window = m_deckWindow;
    // No list means the whole run deck, while an empty list is passed on as it is.
    auto open = window->OpenTask(titleType, viewCards ? std::move(*viewCards) : RunDeck(), closeButtonEnable);
    co_await open;
    auto pick = window->WaitSelectCardUITask(selectCount, {}, ct);
    auto picked = co_await pick;
    if (window) {
        auto close = window->CloseTask();
        co_await close;
    }
    co_return picked;
}

Task<> DungeonMenu::OpenCardEnhanceWindowTask(std::optional<std::vector<UI::CardDataPtr>> viewCards,
                                              bool closeButtonEnable) {
    auto init = DeckWindowInitialize();
    if (!co_await init) co_return;
    std::vector<UI::CardDataPtr> cards;
    if (viewCards) {
        cards = std::move(*viewCards);
    } else {
        // Just the default list is filtered. Cards handed in are shown as given, and
        // CardEnhanceSelectTask refuses the ones that cannot rise when they are picked.
        for (auto& card : RunDeck())
            if (Run::IsEnhanceable(card)) cards.push_back(card);
    }
    auto open = m_deckWindow->OpenTask(UI::DeckWindowTitleType::CardLevelUp, std::move(cards), closeButtonEnable);
    co_await open;
}

Task<std::optional<std::vector<UI::CardDataPtr>>> DungeonMenu::CardEnhanceTask(
    int cardEnhanceNum, bool isAutoOpen, std::optional<std::vector<UI::CardDataPtr>> viewCards, bool closeButtonEnable,
    CancellationToken) {
    auto init = DeckWindowInitialize();
    if (!co_await init) co_return std::nullopt;
    // With isAutoOpen false, the deck window must already be open with its cards, because the
    // selection counts the card widgets it shows.
    if (isAutoOpen) {
        auto open = OpenCardEnhanceWindowTask(std::move(viewCards), closeButtonEnable);
        co_await open;
    }
    Handle<UI::DeckWindow> window = m_deckWindow;
    auto select = CardEnhanceSelectTask(*window, cardEnhanceNum);
    auto result = co_await select;
    if (window) {
        auto close = window->CloseTask();
        co_await close;
    }
    co_return result;
}

Task<std::optional<std::vector<UI::CardDataPtr>>> DungeonMenu::CardEnhanceSelectTask(UI::DeckWindow& window,
                                                                                     int cardEnhanceNum) {
    Handle<UI::DeckWindow> handle(&window);
    // A count beyond the cards that can still rise would leave the pick unfinishable: it is capped.
    int eligible = 0;
    for (UI::DeckCardUI* card : window.CardUIList())
        if (card && Run::IsEnhanceable(card->CardData())) ++eligible;
    // A request for 3 with 2 eligible cards asks for 2. With none eligible, or a request of 0 or
    // less, the result is nullopt without a pick.
    const int count = std::min(cardEnhanceNum, eligible);
    if (count <= 0) co_return std::nullopt;
    // One pass is a pick, a preview and a question. A no starts the next pass with the deck window
    // still open.
    while (handle) {
        auto pick = handle->WaitSelectCardUITask(
            count, [](UI::DeckCardUI* c) { return c && Run::IsEnhanceable(c->CardData()); });
        auto picked = co_await pick;
        // No pick, or a window destroyed during the wait, ends the task before a card has been
        // raised.
        if (!picked || !handle) co_return std::nullopt;
        std::vector<UI::CardDataPtr> cards;
        // The card records are taken out of the widgets now, so the waits below do not depend on
        // the widgets staying alive.
        for (UI::DeckCardUI* ui : *picked)
            if (ui && ui->CardData()) cards.push_back(ui->CardData());
        if (UI::DeckCardEnhanceWindow* preview = handle->CardEnhanceWindow()) {
            auto open = preview->OpenTask(cards);
            co_await open;
        }
        std::string names;
        // One per line, with nothing after the last: the message goes on right after it ("...?").
        for (const auto& card : cards) names += (names.empty() ? "" : "\n") + card->GetName();
        auto ask = DialogTask(k_cardEnhanceConfirm, true,
                              [names](const std::string& format) { return ReplaceAll(format, "{0}", names); });
        const int index = co_await ask;
        // The preview is looked up again after the question and closed for either answer, before
        // the cards are raised or the pick starts over.
        if (handle)
            if (UI::DeckCardEnhanceWindow* preview = handle->CardEnhanceWindow()) {
                auto close = preview->CloseTask();
                co_await close;
            }
        // The cards reach RaiseCards on this answer alone, so a cancelled or declined question
        // leaves them as they were.
        if (index == 1) co_return Run::RaiseCards(cards, count);
        ShowCardFocusAgain(handle.Get());
    }
    co_return std::nullopt;
}

void DungeonMenu::ShowCardFocusAgain(UI::DeckWindow* window) {
    // The question took the focus while it asked: a declined one gives it back to the card it was on.
    UI::SelectableUIGroup* group = window ? window->Group() : nullptr;
    UI::SelectableUIBase* current = nullptr;
    if (group && group->TryGetCurrentUI(current) && current) current->Selected();
}

Task<> DungeonMenu::CardEnhancePreviewTask(std::vector<UI::CardDataPtr> cardDatas) {
    auto init = DeckWindowInitialize();
    if (!co_await init) co_return;
    Handle<UI::DeckWindow> window = m_deckWindow;
    // The window's node is switched on with its root off, so the preview can appear without the
    // deck list around it.
    window->SetRootActive(false);
    window->GetNode().SetActive(true);
    if (UI::DeckCardEnhanceWindow* preview = window->CardEnhanceWindow()) {
        auto open = preview->OpenTask(cardDatas);
        co_await open;
    }
    Sound::SystemSE::Play(k_upgradeSE);
    // This dialog just reports the result: its answer is awaited but not looked at.
    auto completed = DialogTask(k_restCardEnhanceCompleted, true);
    co_await completed;
    if (!window) co_return;
    if (UI::DeckCardEnhanceWindow* preview = window->CardEnhanceWindow()) {
        auto close = preview->CloseTask();
        co_await close;
    }
    // The node goes off before the root comes back, so the deck list does not flash up. Left off,
    // the root would still be hidden when the shared window opens next.
    window->GetNode().SetActive(false);
    window->SetRootActive(true);
}

Task<bool> DungeonMenu::CardRemovalTask(int removalNum) {
    DungeonMenuInput* input = m_dungeonMenuInput.Get();
    // Common input is off for the whole removal and is given back at the end, also when the window
    // could not be made or no card was picked.
    if (input) input->DisableCommonInput();
    bool result = false;
    auto init = DeckWindowInitialize();
    if (co_await init) {
        Handle<UI::DeckWindow> window = m_deckWindow;
        auto open = window->OpenTask(UI::DeckWindowTitleType::CardRemove, true);
        co_await open;
        auto select = CardRemovalSelectTask(*window, removalNum);
        result = co_await select;
        if (window) {
            auto close = window->CloseTask();
            co_await close;
        }
    }
    if (DungeonMenuInput* live = m_dungeonMenuInput.Get()) live->EnableCommonInput();
    co_return result;
}

Task<bool> DungeonMenu::CardRemovalSelectTask(UI::DeckWindow& window, int removalNum) {
    Handle<UI::DeckWindow> handle(&window);
    while (handle) {
        auto pick = handle->WaitSelectCardUITask(removalNum, {});
        auto picked = co_await pick;
        if (!picked || !handle) co_return false;
        std::vector<UI::CardDataPtr> cards;
        // The records are read from the widgets before the question, as the widgets may be gone by
        // the time it is answered.
        for (UI::DeckCardUI* ui : *picked)
            if (ui && ui->CardData()) cards.push_back(ui->CardData());
        if (UI::DeckCardRemoveWindow* preview = handle->CardRemoveWindow()) {
            // This preview takes the picked widgets themselves, whereas the enhance preview takes
            // the card records.
            auto open = preview->OpenTask(*picked);
            co_await open;
        }
        auto ask = DialogTask(k_cardRemoveConfirm, true);
        const int index = co_await ask;
        if (handle)
            if (UI::DeckCardRemoveWindow* preview = handle->CardRemoveWindow()) {
                auto close = preview->CloseTask();
                co_await close;
            }
        if (index != 1) {
            // Nothing has been changed up to here, so a no can simply return the focus and let the
            // player pick again.
            ShowCardFocusAgain(handle.Get());
            continue;
        }
        auto& store = Save::UserData::Instance();
        // The very records the widgets show leave the deck, not the first cards that look the same.
        if (const auto& deck = store.Deck().Data())
            for (const auto& card : cards) {
                deck->CardDataList().Remove(card);
                if (card) Log::Info("<color=red>[Deck]removed:</color> [" + card->CardID() + "]");
            }
        // The counter rises by one per confirmed removal, not per card: removing 2 cards together
        // turns 3 into 4.
        if (const auto& map = store.Map().Data()) map->SetCardRemovalCount(map->CardRemovalCount() + 1);
        co_return true;
    }
    co_return false;
}

Task<> DungeonMenu::CharmViewTask(CancellationToken ct) {
    auto init = CharmWindowInitialize();
    if (!co_await init) co_return;
    Handle<CharmUI::CharmWindow> window = m_charmWindow;
    // The empty predicate lists the displayed charms without a filter, and true shows the close
    // button that the wait below listens to.
    auto open = window->OpenTask(true, {});
    co_await open;
    auto closed = CloseAfter(window, window->WaitClostTask(ct));
    co_await closed;
}

Task<UI::CharmDataPtr> DungeonMenu::CharmSelectTask(bool closeButtonEnable, CharmUI::CharmPredicate displayPredicate,
                                                    CancellationToken ct) {
    auto init = CharmWindowInitialize();
    // Null here means that the window could not be made, so a caller has to test the result before
    // using it.
    if (!co_await init) co_return nullptr;
    Handle<CharmUI::CharmWindow> window = m_charmWindow;
    auto open = window->OpenTask(closeButtonEnable, std::move(displayPredicate));
    co_await open;
    auto wait = window->WaitSelectTask(ct);
    UI::CharmDataPtr charm = co_await wait;
    // The window may have been destroyed while the player chose; the charm is still returned, as
    // the local pointer shares its ownership.
    if (window) {
        auto close = window->CloseTask();
        co_await close;
    }
    co_return charm;
}

Task<> DungeonMenu::SpecialCardWindowViewTask(CancellationToken ct) {
    auto init = SpecialCardWindowInitialize();
    if (!co_await init) co_return;
    Handle<UI::SpecialCardWindow> window = m_specialCardWindow;
    auto open = window->OpenTask(RunSpecialCards(), false);
    co_await open;
    // The pressed button does not matter here.
    auto wait = [](Task<int> pressed) -> Task<> { co_await pressed; }(window->WaitCloseTask(ct));
    // CloseAfter takes a task without a result, so the wrapper above awaits the number and drops
    // it. The inner task is a parameter and so stays alive in the wrapper's frame.
    auto closed = CloseAfter(window, std::move(wait));
    co_await closed;
}

Task<> DungeonMenu::SpecialCardWindowOpenTask(std::optional<std::vector<UI::SpecialCardDataPtr>> specialCards,
                                              bool isSubmitButtonActive) {
    auto init = SpecialCardWindowInitialize();
    if (!co_await init) co_return;
    // Returns with the window still open; SpecialCardWindowCloseTask closes it. Without a list,
    // the run's own special cards are shown.
    auto open = m_specialCardWindow->OpenTask(specialCards ? std::move(*specialCards) : RunSpecialCards(),
                                              isSubmitButtonActive);
    co_await open;
}

Task<> DungeonMenu::SpecialCardWindowCloseTask() {
    auto init = SpecialCardWindowInitialize();
    if (!co_await init) co_return;
    auto close = m_specialCardWindow->CloseTask();
    co_await close;
}

// ---- charm watches ----

void DungeonMenu::CharmSetup() {
    const auto map = Save::UserData::Instance().Map().Data();
    if (!map) return;
    // What the run held when the menu woke is not newly gained when it is equipped again.
    for (const auto& charm : map->CharmList()) m_heldCharms.insert(charm);
    // Every charm of the display list is watched, also one already lost when the menu woke: obtained
    // again, its always-on abilities must apply.
    for (const auto& charm : map->ReadonlyDisplayCharmListRx()) AddCharm(charm, false);
    Handle<DungeonMenu> self(this);
    // Subscribed after both loops, so the charms already there get their watchers without raising
    // an equipment event.
    m_charmWatches.Add(map->ReadonlyDisplayCharmListRx().ObserveAdd().Subscribe(
        [self](const CollectionAddEvent<std::shared_ptr<Save::Parameter::CharmData>>& e) {
            DungeonMenu* menu = self.Get();
            if (!menu || !e.value) return;
            // The insertion succeeds only when the record is not in the set yet. A charm that was
            // lost and is added again is still in it, so it does not count as newly gained.
            const bool newlyGained = menu->m_heldCharms.insert(e.value).second;
            menu->AddCharm(e.value, true);
            Progress::RaiseCharmEquipmentChanged(newlyGained);
        }));
}

void DungeonMenu::AddCharm(const UI::CharmDataPtr& charmData, bool justAdded) {
    if (!charmData) return;
    std::weak_ptr<Save::Parameter::CharmData> weak = charmData;
    // A charm added before it is marked equipped was told of by its add already.
    auto toldOfAdd = std::make_shared<bool>(justAdded && !charmData->Equipped());
    m_charmWatches.Add(Rx::ObserveEveryValueChanged([weak] {
                           auto charm = weak.lock();
                           return charm && charm->Equipped();
                       }, *this)
                           .Skip(1)
                           .Subscribe([weak, toldOfAdd](const bool& equipped) {
                               auto charm = weak.lock();
                               const auto map = Save::UserData::Instance().Map().Data();
                               // A gain brought its passive with it (the map's GainCharm); a loss
                               // (a theft in battle) takes it away here.
                               if (charm && map && !equipped) map->SetEquippedPassive(*charm);
                               // A loss ends here: its passive has been dealt with above, and no
                               // equipment event is raised for it.
                               if (!equipped || !charm) return;
                               // Swallows one event. A charm added unequipped starts with true,
                               // and its first equip just lowers the flag, because the add has
                               // already raised the event. After a loss, the next equip finds
                               // false and raises it.
                               if (*toldOfAdd) *toldOfAdd = false;
                               else Progress::RaiseCharmEquipmentChanged(false);
                           }));
}

// ---- special-card focus ----

int DungeonMenu::NextSpecialCardIndex(int index, float x, int count) {
    if (count <= 0) return -1;
    if (x < 0) --index;
    else if (x > 0) ++index;
    // The remainder keeps the sign in C++, so the count is added before a second one. With 3
    // cards, left from 0 gives -1, then 2, and right from 2 gives 3, then 0. Only the sign of x
    // matters, so a strong push still moves one card.
    return ((index % count) + count) % count;
}

static int HeldSpecialCards() {
    const auto& deck = Save::UserData::Instance().Deck().Data();
    // Without deck data the answer is 0, which keeps the focus from starting.
    return deck ? deck->SpecialCardList().Count() : 0;
}

void DungeonMenu::SetupSpecialCardInput() {
    UI::SpecialCardPanel* panel = m_specialCardPanel.Get();
    // The index is -1 while no card has the focus, so 0 or more means that the focus is already
    // running and this call is ignored.
    if (!panel || !panel->IsActiveAndEnabled() || m_specialCardSelectIndex >= 0 || HeldSpecialCards() < 1) return;
    // The opened flag is borrowed for the focus: it holds back the other triggers and keeps
    // WaitInactive waiting, although the menu itself is not shown.
    m_isOpened = true;
    DungeonMenuInput* input = m_dungeonMenuInput.Get();
    if (input) input->EndInput();
    panel->Initialize();
    // The bindings of the focus are kept together here, so that SpecialCardFocusEnd can end them
    // in one go.
    m_disposable = std::make_unique<CompositeDisposable>();
    Handle<DungeonMenu> self(this);
    if (const InputManagement::InputActionGroup* actions = input ? input->InputActionGroup() : nullptr) {
        if (InputAction* horizontal = actions->SelectHorizontal())
            m_disposable->Add(Ext::OnRepeatReadValueAsObservable<float>(
                                  *horizontal, InputManagement::InputPredicateUtility::NotZero<float>())
                                  .Subscribe([self](const float& x) {
                                      if (DungeonMenu* m = self.Get()) m->SpecialCardFocusChange(x);
                                  }));
        if (actions->Cancel())
            m_disposable->Add(actions->CancelOnStarted([self] {
                if (DungeonMenu* m = self.Get()) m->SpecialCardFocusEnd();
            }));
    }
    m_disposable->Add(panel->OnCancelButtonClickAsObservable().Subscribe([self](const Unit&) {
        if (DungeonMenu* m = self.Get()) m->SpecialCardFocusEnd();
    }));
    // This empties the screen's action map. The bindings above use the menu's own action set,
    // which stays enabled.
    if (input) input->DisableCommonInput();
    if (m_specialCardSelectIndex < 0) m_specialCardSelectIndex = 0;
    SpecialCardFocus(m_specialCardSelectIndex);
    Sound::SystemSE::Play(UI::UiSound::k_windowOpen);
    if (SceneNode* bg = m_spCardBG.Get()) bg->SetActive(true);
}

void DungeonMenu::SpecialCardFocusChange(float x) {
    // The number of cards is read again at each step, so the wrap follows what the run holds now;
    // with none left the index becomes -1.
    m_specialCardSelectIndex = NextSpecialCardIndex(m_specialCardSelectIndex, x, HeldSpecialCards());
    SpecialCardFocus(m_specialCardSelectIndex);
    Sound::SystemSE::Play(UI::UiSound::k_select);
}

void DungeonMenu::SpecialCardFocusEnd() {
    // -1 marks the focus as ended, so SetupSpecialCardInput can start it again, and the same value
    // tells the panel that no card is focused.
    m_specialCardSelectIndex = -1;
    SpecialCardFocus(-1);
    // The subscriptions end after this call returns: the cancel that runs it may still be emitting.
    auto ending = std::move(m_disposable);
    // The move has emptied the member already, so a second end arriving during the disposal finds
    // nothing left to dispose.
    if (ending) ending->Dispose();
    if (SceneNode* bg = m_spCardBG.Get()) bg->SetActive(false);
    // The borrowed flag is lowered before the input begins again, as Gated refuses triggers while
    // it is up.
    m_isOpened = false;
    if (DungeonMenuInput* input = m_dungeonMenuInput.Get()) {
        input->BeginInput();
        input->EnableCommonInput();
    }
    Sound::SystemSE::Play(UI::UiSound::k_windowClose);
}

void DungeonMenu::SpecialCardFocus(int index) {
    if (UI::SpecialCardPanel* panel = m_specialCardPanel.Get()) panel->OnFocus(index, false, false);
}

}  // namespace Zelt::App::DungeonMenu
