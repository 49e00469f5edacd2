/*
 * Builds the home scene's node tree in code and runs the menu, windows and dialogs that stand on
 * it. The registered builder makes the stage, the menu row, three windows and the lifetime scope,
 * which then hands the presenter a view controller that passes its calls on to those views.
 * Buttons carry an int code: the menu raises it as an event, while a window queues it as an answer
 * and returns it from a task. Windows and dialogs note the focused widget before they open and
 * give the focus back after they close, so the order of those steps matters throughout.
 */
#include "home/hub/HomeScene.h"

#include <algorithm>
#include <climits>
#include <deque>

#include "app/boot/BootServices.h"
#include "app/boot/Context.h"
#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/PlatformModelLoader.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneShellServices.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "core/input/KeyHints.h"
#include "core/text/TextTable.h"
#include "engine/assets/Stowage.h"
#include "engine/locale/LocaleService.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/hub/HomeSounds.h"
#include "home/hub/model/HomeHubs.h"
#include "master/records/Character.h"
#include "master/records/Charm.h"
#include "master/records/Dialog.h"
#include "master/records/DialogButton.h"
#include "master/records/Glossary.h"
#include "master/records/HomeTimelines.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Style.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/BackButton.h"
#include "ui/common/DisabledLook.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/KeyGuideText.h"
#include "ui/focus/SelectedUIMonitor.h"
#include "ui/common/LocalizedUiText.h"
#include "ui/common/TemplateLayout.h"
#include "ui/dialog/DialogButtonData.h"
#include "ui/dialog/DialogKey.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/dialog/SystemDialog.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Home {

using Engine::SceneNode;
using Engine::Task;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;
using UI::TemplateLayout::Place;
using UI::TemplateLayout::Stretch;
using Difficulty = Mst::Class::DifficultyType;
namespace Input = InputManagement;

namespace {

constexpr const char* k_homeBgm = "BGM_Home01";
// The stage picture the home stands on (drawn by the art generator).
constexpr const char* k_homeStageID = "home";
// Played when the preparation or the difficulty window is left without a choice; the history menu
// plays k_seCancel in that case.
constexpr const char* k_seWindowClose = "se_sys_WindowClose";
constexpr const char* k_seCancel = "se_sys_Cancel";
// The voice group of the history menu's opening.
constexpr const char* k_historyVoiceGroupID = "home_voice_gallery";
constexpr const char* k_historyTutorialKey = "Record";
constexpr Engine::Color k_buttonColor{0.22f, 0.38f, 0.66f, 1.0f};
// Opaque: the home's texts must not read through a window.
constexpr Engine::Color k_windowColor{0.08f, 0.09f, 0.14f, 1.0f};
// The menu row along the bottom; the run's windows stand a gap above it, so that its buttons still
// read as buttons and not as the window's own.
constexpr float k_menuRowY = -360;
constexpr Engine::Vector2 k_menuButtonSize{230, 90};
// The row is centred on y -360 and its buttons are 90 high, so its top edge lies at -360 + 45 =
// -315.
constexpr float k_menuRowTop = k_menuRowY + k_menuButtonSize.y / 2;
constexpr float k_windowGapAboveMenu = 30;

// Gives the text as it stands at the call. A label that has to follow a later language change also
// needs a LocalizedUiText or a listener of its own.
std::string Text(const char* key) { return TextTable::GetUIText(key); }


Engine::Ui::Text& AddText(SceneNode& parent, const std::string& name, const std::string& text, Engine::Vector2 position,
                          Engine::Vector2 size, float fontSize) {
    return UI::TemplateLayout::MakeLabel(name, parent, text, position, size, fontSize);
}

SceneNode& AddPanel(SceneNode& parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size, Engine::Color color,
                    bool blocksPointer = false) {
    return UI::TemplateLayout::MakePanel(name, parent, position, size, color, blocksPointer);
}

// TButton lets the difficulty window make ModeSelectButton, which the code later finds again by
// dynamic_cast. The code is the int value of the enum the owner of the button works with, and it
// is what a menu or window reads when the button is submitted. The label is kept 20 narrower and
// 16 lower than the button: a 300 x 80 button gets a 280 x 64 label.
template <class TButton = HomeButton>
TButton& AddButton(SceneNode& parent, const std::string& name, const std::string& caption, int code,
                   Engine::Vector2 position, Engine::Vector2 size = {300, 80}, bool withBadge = false,
                   float fontSize = 32) {
    auto& node = Place(SceneNode::CreateUi(name, &parent), position, size);
    node.AddComponent<Engine::Ui::Image>().SetColor(k_buttonColor);
    node.AddComponent<UI::FocusHighlight>(k_buttonColor, UI::k_focusFrameColor);
    node.AddComponent<Engine::Ui::Button>();
    auto& label = AddText(node, "Text", caption, {0, 0}, {size.x - 20, size.y - 16}, fontSize);
    auto& button = node.AddComponent<TButton>();
    button.Code = code;
    button.Label = &label;
    if (withBadge) {
        // Sits in the upper right corner, just inside the edge: on a 230 x 90 button its centre is
        // at (103, 33), and with half its 22 px it reaches 114 of 115 across and 44 of 45 up.
        auto& badge = AddPanel(node, "Badge", {size.x / 2 - 12, size.y / 2 - 12}, {22, 22}, Engine::Color{0.95f, 0.3f, 0.25f, 1.0f});
        // Hidden until SetBadgeActive turns it on.
        badge.SetActive(false);
        button.Badge = &badge;
    }
    return button;
}

// A plain pointer button (not in a focus group) whose caption leads with the key of the device in use
// that presses it.
Engine::Ui::Button& AddPointerButton(SceneNode& parent, const std::string& name, InputManagement::HintKey key,
                                     std::string_view captionKey, Engine::Vector2 position) {
    auto& node = Place(SceneNode::CreateUi(name, &parent), position, {300, 64});
    node.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color{0.3f, 0.3f, 0.38f, 1.0f});
    auto& button = node.AddComponent<Engine::Ui::Button>();
    // A click must not take the selection from the style button that has the focus, since this
    // button belongs to no focus group.
    button.SetSelectsOnPress(false);
    // Left empty here because the KeyGuideText added next writes the caption, key sign included.
    auto& text = AddText(node, "Text", "", {0, 0}, {290, 56}, 26);
    text.GetNode().AddComponent<UI::KeyGuideText>().SetEntries({InputManagement::KeyGuide(key, captionKey)});
    return button;
}

// Links neighbours in list order and gives the two ends null, so the row does not wrap round. Only
// the links of the chosen axis are written. Calling it again with a shorter list routes the focus
// past the buttons left out: they keep their own links, but no button in the list leads to them
// any more.
void Chain(const std::vector<HomeButton*>& buttons, bool horizontal) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        UI::SelectableUIBase* prev = i > 0 ? buttons[i - 1] : nullptr;
        UI::SelectableUIBase* next = i + 1 < buttons.size() ? buttons[i + 1] : nullptr;
        if (horizontal) {
            buttons[i]->SetLeft(prev);
            buttons[i]->SetRight(next);
        } else {
            buttons[i]->SetUp(prev);
            buttons[i]->SetDown(next);
        }
    }
}

// The group takes pointers to the base class, and a vector of derived pointers does not convert to
// one, so the list is copied element by element.
UI::SelectableUIGroup& AddGroup(SceneNode& node, const std::vector<HomeButton*>& buttons) {
    auto& group = node.AddComponent<UI::SelectableUIGroup>();
    std::vector<UI::SelectableUIBase*> layout(buttons.begin(), buttons.end());
    group.SetLayoutList(layout);
    return group;
}

// A window that takes the focus leaves it, closing, on its own hidden widget: the widget that had it
// before gets it back at once and through its group, so the screen shows again what Enter acts on in
// the closing frame, also while the selection monitor is suspended. A screen that moved the focus
// meanwhile keeps its choice.
void GiveFocusBack(const Engine::Handle<SceneNode>& before) {
    auto& events = Engine::Ui::EventSystem::Instance();
    const SceneNode* now = events.CurrentSelected();
    SceneNode* restore = before.Get();
    // Nothing is done when the former widget is gone or hidden, nor when something visible holds
    // the focus already. A window therefore has to be hidden before this is called, or its own
    // button would count as the visible holder.
    if (!restore || !restore->ActiveInHierarchy() || (now && now->ActiveInHierarchy())) return;
    if (auto* widget = restore->GetComponent<UI::SelectableUIBase>())
        widget->Selected(false);
    else
        events.SetSelected(restore);
}

}  // namespace

// Writes the same number to both texts, so the gauge reads as full: a maximum of 80 shows as 80 on
// either side of the slash, which is a separate label.
void HpGaugeView::Setup(int maxHp) {
    const std::string text = std::to_string(maxHp);
    if (auto* hp = m_hpText.Get()) hp->SetText(text);
    if (auto* max = m_maxHPText.Get()) max->SetText(text);
}

// The view sits on the holder node and hides only the root below it, so a closed window still has
// a live component that can run the next opening. The window starts closed.
void HomeWindowView::Build(std::string actionMapName, SceneNode* root, UI::SelectableUIGroup* group,
                           std::vector<HomeButton*> buttons) {
    m_actionMapName = std::move(actionMapName);
    m_root = root;
    m_group = group;
    for (auto* b : buttons) m_buttons.emplace_back(b);
    if (root) root->SetActive(false);
}

// Only records the binding; RunTask subscribes it afresh at each opening. The key is a pointer to
// a member function of the action group, and an empty condition means the key works at any time.
void HomeWindowView::BindKey(KeyOf key, int code, std::function<bool()> condition) {
    m_keys.push_back({key, code, std::move(condition)});
}

// Give a click the same code as a key and the two become the same answer, which is how the
// preparation window's pointer buttons work.
void HomeWindowView::BindClick(Engine::Ui::Button* button, int code) { m_clicks.push_back({button, code}); }

// Opens the window, waits for an answer and closes it again. Submits, clicks, Cancel and the bound
// keys push their codes into one queue, and the loop at the end takes them in order. An answer
// that stayOpen accepts goes to onStay and the wait goes on; any other closes the window and is
// returned. Cancel comes back as k_cancelCode, so no button may use that value as its code. A null
// focus leaves the selection where it is.
Task<int> HomeWindowView::RunTask(HomeButton* focus, std::function<bool(int)> stayOpen, std::function<void(int)> onStay) {
    // Read before the window selects its own button, as afterwards the former widget could not be
    // told any more.
    const Engine::Handle<SceneNode> before(Engine::Ui::EventSystem::Instance().CurrentSelected());
    // The window's action map holds until the scope is disposed below. The menu's Submit handler
    // compares the current map's name with its own, so it stays quiet while a window is open.
    Input::InputSystemManager::SwitchActionMapScope scope(m_actionMapName);
    const Input::InputActionGroup& actions = scope.ActionGroup();
    if (auto* root = m_root.Get()) root->SetActive(true);
    if (focus) focus->Selected(false);
    // Shared with the handlers, so the queue lasts as long as any of them does. A queue rather
    // than a single value keeps two answers that arrive in the same frame, in their order.
    auto answers = std::make_shared<std::deque<int>>();
    Engine::CompositeDisposable subscriptions;
    if (auto* group = m_group.Get()) {
        subscriptions.Add(group->OnAnySelectedAsObservable().Subscribe([this](UI::SelectableUIBase* const& ui) {
            if (auto* button = dynamic_cast<HomeButton*>(ui); button && m_onFocus) m_onFocus(*button);
        }));
        // The pointer block covers these submits as well as the clicks below: while the difficulty
        // window lies on top, a click on a style button underneath must not start the run.
        subscriptions.Add(group->OnAnySubmitAsObservable().Subscribe([this, answers](UI::SelectableUIBase* const& ui) {
            if (auto* button = dynamic_cast<HomeButton*>(ui); button && !m_pointerBlocked) answers->push_back(button->Code);
        }));
    }
    std::vector<Engine::Connection> clicks;
    for (auto& binding : m_clicks) {
        if (auto* button = binding.button.Get()) {
            // Copied out because the handler outlives this turn of the loop; the handler must not
            // hold a reference to the binding.
            const int code = binding.code;
            clicks.push_back(button->OnClick().Connect([this, answers, code] {
                if (!m_pointerBlocked) answers->push_back(code);
            }));
        }
    }
    // Runs with the window already visible but before the keys are subscribed. The history menu
    // shows its tutorial here, so the keys that page through it do not act on the menu behind it.
    if (m_beforeInput) {
        auto before = m_beforeInput();
        co_await before;
    }
    // Without this wait a press made while the scene is still changing could answer the window.
    if (auto* manager = SceneTransitionManager::Instance()) co_await manager->WaitInputStartTask();
    if (m_keysAfterSec > 0.0f) {
        auto hold = Engine::Delay(m_keysAfterSec, DestroyToken());
        co_await std::move(hold);
        // Submits and clicks were already being queued during the hold. Without this an early one
        // would answer as soon as the loop starts.
        answers->clear();
    }
    // Captured by the key handler below instead of a bare pointer, so a press that comes after the
    // group is destroyed finds null and does nothing.
    Engine::Handle<UI::SelectableUIGroup> group(m_group);
    if (auto* select = actions.Select(); select && group)
        subscriptions.Add(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*select, *group.Get()));
    // The key queues no code itself. It submits the focused widget, and the group's submit handler
    // above then queues that widget's code, so key and pointer take the same path.
    if (auto* submit = actions.Submit())
        subscriptions.Add(Input::InputActionExtensions::OnStarted(*submit, [group] {
            if (auto* g = group.Get()) g->Submit();
        }));
    subscriptions.Add(actions.CancelOnStarted([answers] { answers->push_back(k_cancelCode); }));
    for (const auto& binding : m_keys) {
        // A null action means the current map does not define this key; the binding is then left
        // out and the window works without it.
        if (auto* action = (actions.*binding.key)()) {
            auto condition = binding.condition;
            const int code = binding.code;
            subscriptions.Add(Input::InputActionExtensions::OnStarted(*action, [answers, condition, code] {
                // The condition is tested at the press, not when the key is bound. The point
                // exchange key thus follows whether its button is shown at that moment.
                if (!condition || condition()) answers->push_back(code);
            }));
        }
    }
    int answer = k_cancelCode;
    while (true) {
        // A bare pointer is enough for the predicate, as this coroutine holds its share of the
        // queue for the whole wait.
        std::deque<int>* queue = answers.get();
        // Ties the wait to the life of the view: a destroyed window ends it instead of leaving it
        // waiting for an answer that cannot come.
        auto token = DestroyToken();
        auto wait = Engine::WaitUntil([queue] { return !queue->empty(); }, std::move(token));
        co_await std::move(wait);
        answer = answers->front();
        answers->pop_front();
        // In the preparation window the DifficultyChange code lands here: onStay starts the
        // difficulty window and the loop waits again. A style's code is not accepted by stayOpen
        // and falls through to the break.
        if (stayOpen && stayOpen(answer)) {
            if (onStay) onStay(answer);
            continue;
        }
        break;
    }
    // The handlers go first, so nothing can be queued or change the focus while the window is
    // taken down.
    for (auto& click : clicks) click.Dispose();
    subscriptions.Dispose();
    // Hidden before the focus is given back, because GiveFocusBack does nothing while the selected
    // widget is visible, and that widget is normally one of this window's own buttons.
    if (auto* root = m_root.Get()) root->SetActive(false);
    scope.Dispose();
    GiveFocusBack(before);
    co_return answer;
}

// The dungeon button's label is kept apart from the list because its text depends on the story
// state and is rewritten by SetupDungeonButtonText.
void HomeMenuView::Build(SceneNode* buttonRoot, UI::SelectableUIGroup* group, std::vector<HomeButton*> buttons,
                         Engine::Ui::Text* dungeonLabel) {
    m_buttonRoot = buttonRoot;
    m_group = group;
    for (auto* b : buttons) m_buttons.emplace_back(b);
    m_dungeonLabel = dungeonLabel;
}

void HomeMenuView::Start() {
    // A click on nothing, or a window that leaves the focus on its hidden button, takes the engine's
    // selection (and the look of the focus) away: the selection monitor gives it back.
    UI::SelectedUIMonitor::Instance();
    // Detached, as the task first waits until the scene change lets input through, and Start
    // cannot wait with it.
    ListenTask().Forget();
}

void HomeMenuView::OnDestroy() {
    m_localeChanged.Dispose();
    m_input.Dispose();
    // The member is emptied before the watch is disposed, so nothing that runs during the disposal
    // can reach it a second time.
    if (m_wipeWatch) std::exchange(m_wipeWatch, nullptr)->Dispose();
    m_selected.DisconnectAll();
}

// Subscribes the menu's inputs once the scene is ready for them and then ends; the subscriptions
// live on in m_input until a wipe starts or the view is destroyed. All of them report through
// Raise.
Task<> HomeMenuView::ListenTask() {
    auto* input = Input::InputSystemManager::Instance();
    std::optional<Input::InputActionGroup> actions;
    // Without an input system or the home's action map nothing is subscribed: the menu is shown
    // but answers to no button or key.
    if (!input || !input->TrySwitchCurrentActionMap(k_actionMapName, actions) || !actions) {
        Engine::Log::Warning("Homeのアクションマップが定義されていません");
        co_return;
    }
    auto* manager = SceneTransitionManager::Instance();
    if (manager) {
        // Every menu input stops once a wipe starts.
        m_wipeWatch = std::make_shared<Engine::CompositeDisposable>();
        // The watch is kept outside m_input because its handler disposes m_input, and a
        // subscription should not be taken down by its own call. It is set before the wait below,
        // so a wipe that starts early is noticed too.
        std::static_pointer_cast<Engine::CompositeDisposable>(m_wipeWatch)
            ->Add(manager->OnWipeStartAsObservable().Subscribe([this](const Engine::Unit&) { m_input.Dispose(); }));
        // The inputs are added only after this, so a press held over from the previous scene is
        // not taken as a choice.
        co_await manager->WaitInputStartTask();
    }
    Engine::Handle<UI::SelectableUIGroup> group(m_group);
    if (auto* g = group.Get()) {
        // The cast turns the code given in BuildHomeMenuRow back into its enum value; widgets that
        // are not a HomeButton are ignored.
        m_input.Add(g->OnAnySubmitAsObservable().Subscribe([this](UI::SelectableUIBase* const& ui) {
            if (auto* button = dynamic_cast<HomeButton*>(ui)) Raise(static_cast<HomeSelectableUIType>(button->Code));
        }));
        if (auto* select = actions->Select())
            m_input.Add(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*select, *g));
    }
    if (auto* submit = actions->Submit())
        m_input.Add(Input::InputActionExtensions::OnStarted(*submit, [this, group] {
            // Two conditions guard the key. The monitor flag is off while the presenter has
            // suspended the menu, and the map name differs while a window runs its own map.
            // Without the second, one press of Submit could both answer a window and choose the
            // menu button behind it.
            if (auto* g = group.Get(); g && m_monitorActive && Input::InputSystemManager::Instance()->CurrentActionMapName() == k_actionMapName)
                g->Submit();
        }));
    // Cancel and Start have no button in the row; they are raised as the choices Skip and
    // QuitGame, so whoever listens handles them like any other choice.
    m_input.Add(actions->CancelOnStarted([this] { Raise(HomeSelectableUIType::Skip); }));
    if (auto* start = actions->Start())
        m_input.Add(Input::InputActionExtensions::OnStarted(*start, [this] { Raise(HomeSelectableUIType::QuitGame); }));
}

// The one gate for submits, Cancel and Start: while the monitor is off a choice is dropped, not
// kept for later.
void HomeMenuView::Raise(HomeSelectableUIType type) {
    if (!m_monitorActive) return;
    m_selected.Invoke(type);
}

// Returns the first live button with that code, or null. FirstButtonSelected relies on the null:
// it asks for None when it knows no target, and no button of the row has that code.
HomeButton* HomeMenuView::Find(HomeSelectableUIType type) const {
    for (const auto& b : m_buttons)
        if (auto* button = b.Get(); button && button->Code == static_cast<int>(type)) return button;
    return nullptr;
}

void HomeMenuView::SetActive(bool isActive) {
    if (auto* root = m_buttonRoot.Get()) root->SetActive(isActive);
}

// The state is kept so that the language handler can call this again with the same value and get
// the caption in the new language.
void HomeMenuView::SetupDungeonButtonText(bool isStartStory) {
    m_isStartStory = isStartStory;
    // This method runs again at each language change and may be called again by the presenter.
    // Hooking once keeps those calls from stacking up connections.
    if (!m_localeHooked) {
        m_localeHooked = true;
        m_localeChanged = Engine::LocaleService::LocaleChanged().Connect(
            [this](const std::string&) { SetupDungeonButtonText(m_isStartStory); });
    }
    if (auto* label = m_dungeonLabel.Get()) label->SetText(Text(isStartStory ? "Home_DungeonStory" : "Home_Dungeon"));
}

// Works in one direction: true locks, while false returns at once and does not unlock what was
// locked before. Four buttons are locked here, and the remaining ones stay usable.
void HomeMenuView::SetHomeButtonsLockStatus(bool isLock) {
    if (!isLock) return;
    std::vector<HomeButton*> open;
    for (const auto& b : m_buttons) {
        auto* button = b.Get();
        if (!button) continue;
        const auto type = static_cast<HomeSelectableUIType>(button->Code);
        if (type == HomeSelectableUIType::Commission || type == HomeSelectableUIType::StyleEnhance ||
            type == HomeSelectableUIType::CostumeChange || type == HomeSelectableUIType::History) {
            button->SetIntaractable(false);
            if (auto* label = button->Label.Get()) label->SetColor(k_lockedTextColor);
            continue;
        }
        open.push_back(button);
    }
    // The open buttons are linked past the locked ones. Of the seven in the row Dungeon, Setting
    // and BGMSetting are left, so one step to the right of Dungeon is Setting.
    Chain(open, true);
    // Puts the focus on an open button in case a locked one held it.
    if (!open.empty()) open.front()->Selected(false);
}

// Returning from a scene puts the focus on the menu button that leads there. The five scenes
// reached through the history menu share one button: coming from the play record focuses History.
// For any other name the focus is left as it is.
void HomeMenuView::FirstButtonSelected(const std::string& prevSceneName) {
    HomeSelectableUIType target = HomeSelectableUIType::None;
    if (prevSceneName == SceneName::k_Commission) target = HomeSelectableUIType::Commission;
    else if (prevSceneName == SceneName::k_Style) target = HomeSelectableUIType::StyleEnhance;
    else if (prevSceneName == SceneName::k_Closet) target = HomeSelectableUIType::CostumeChange;
    else if (prevSceneName == SceneName::k_CardBook || prevSceneName == SceneName::k_CharaBook ||
             prevSceneName == SceneName::k_CharmBook || prevSceneName == SceneName::k_PlayRecord ||
             prevSceneName == SceneName::k_StoryGallery)
        target = HomeSelectableUIType::History;
    if (auto* button = Find(target)) button->Selected(false);
}

void HomeMenuView::DisableUIs() {
    if (auto* group = m_group.Get()) group->DisableUIs();
}

namespace {

// A member who comes to the player as a special card is named once one of its cards is known, as the
// card book shows it; before that its plate gives no name away. A member of no special card is met in
// the stories and always named.
bool IsMemberMet(const std::string& id) {
    using UnlockType = Mst::Class::SpecialCard::SpecialCardUnlockType;
    const auto cards = Mst::MstMemoryManager::SpecialCard();
    // Without the card table nothing can be said about the member, so the name is shown instead of
    // being withheld.
    if (!cards) return true;
    const auto player = Save::UserData::Instance().Player().Data();
    bool comesAsCard = false;
    for (const auto& card : cards->Records()) {
        if (!card || card->Character().View() != id) continue;
        comesAsCard = true;
        // A single card with an unlock type other than Invalid settles it, whether or not the
        // player holds that card; otherwise the player's list of acquired cards decides.
        if (card->UnlockType() != UnlockType::Invalid) return true;
        if (player && std::ranges::find(player->AcquiredSpecialCardList(), card->ID().View()) !=
                          player->AcquiredSpecialCardList().end())
            return true;
    }
    // Reached when no card was known. A member with two cards, neither acquired nor unlocked by
    // type, gives false; a member that no card names gives true.
    return !comesAsCard;
}

}  // namespace

// Looks both names up again at each call, which is what makes it fit as the language handler. An
// id without a master record leaves its plate empty.
void HomeStageView::RefreshPlates() {
    auto nameOf = [](const std::string& id) {
        if (!IsMemberMet(id)) return std::string(k_unmetMemberName);
        auto row = Mst::MstMemoryManager::Character()->FindByID(Mst::MstString(id));
        return row ? row->Name().Str() : std::string();
    };
    if (auto* left = m_leftPlate.Get()) left->SetText(nameOf(std::string(k_defaultCharacterID)));
    if (auto* right = m_rightPlate.Get()) right->SetText(nameOf(m_memberID));
}

Task<> HomeStageView::StartSetupTimelineInfoTask(std::string idle, std::string transition, std::string defaultAddress,
                                                 std::string memberAddress) {
    // The plates name the characters; the models stand on the stage as their pictures.
    std::string_view member = idle;
    // The member's id is the idle timeline's name without its suffix; a name that lacks the suffix
    // is taken whole. The view points into the idle parameter, so the id is copied into
    // m_memberID, which has to outlast this call.
    if (member.ends_with(k_idleSuffix)) member.remove_suffix(std::string_view(k_idleSuffix).size());
    m_memberID = std::string(member);
    // Connected at the first set-up only. The handler reads m_memberID when it runs, so a later
    // set-up with another member needs no new connection.
    if (!m_localeChanged.IsConnected())
        m_localeChanged = Engine::LocaleService::LocaleChanged().Connect([this](const std::string&) { RefreshPlates(); });
    RefreshPlates();
    // An empty address, or one that leads to no sprite, clears the picture and makes the image
    // fully transparent, so a figure from an earlier set-up does not stay on the stage.
    auto show = [](Engine::Ui::Image* image, const std::string& address) {
        if (!image) return;
        const bool known = !address.empty() && Engine::Stowage::Locate<Engine::Sprite>(address);
        image->SetSprite(known ? address : std::string());
        image->SetColor(known ? Engine::Color::White() : Engine::Color{1, 1, 1, 0});
    };
    show(m_left.Get(), defaultAddress);
    show(m_right.Get(), memberAddress);
    ZELT_LOG_INFO("Home stage: " + idle + " / " + transition + " [" + defaultAddress + "] [" + memberAddress + "]");
    co_return;
}

// Waits for as long as the timeline's record says and drives nothing on the stage itself. Three
// cases: an unknown name returns at once, a length of zero or less waits until the view is
// destroyed, and a positive length returns after that many seconds.
Task<> HomeStageView::PlayTimelineTask(std::string timeline) {
    const Mst::HomeTimeline* known = Mst::FindHomeTimeline(timeline);
    if (!known) {
        // Nothing to play: the flow waiting on it goes on.
        Engine::Log::Error("<color=red>Home stage: no timeline '" + timeline + "'</color>");
        co_return;
    }
    if (known->seconds <= 0.0f) {
        // An idle scene loops for as long as the stage stands.
        auto token = DestroyToken();
        // The condition is never met, so this wait ends only through the token. A caller that has
        // to go on must not await an idle timeline.
        auto forever = Engine::WaitUntil([] { return false; }, std::move(token));
        co_await std::move(forever);
        co_return;
    }
    auto token = DestroyToken();
    auto delay = Engine::Delay(known->seconds, std::move(token));
    co_await std::move(delay);
}

int HomeDialogViewController::SafeFocusPosition(const std::string& key) { return Dialog::DialogManager::SafeFocusPosition(key); }

// The function that shows a dialog can be handed in. An empty one is replaced by the system
// dialog, which is what the lifetime scope relies on when it passes nothing.
HomeDialogViewController::HomeDialogViewController(Show show) : m_show(std::move(show)) {
    if (!m_show) m_show = [](Request request) { return ShowSystemDialogTask(std::move(request)); };
}

// Fills a request from its arguments and leaves the showing to OpenTask, so that keyed dialogs and
// the unimplemented notice wait in the same queue.
Task<int> HomeDialogViewController::OpenKeyedTask(std::string key, bool cancellable, std::string messageArgument,
                                                  float keysAfterSec) {
    Request request;
    request.messageArgument = std::move(messageArgument);
    request.keysAfterSec = keysAfterSec;
    // The focus starts on the answer 0 (continue, keep): a plain confirm never discards a run.
    request.focus = SafeFocusPosition(key);
    // The key is moved only now because SafeFocusPosition above still reads it.
    request.key = std::move(key);
    request.cancellable = cancellable;
    const int answer = co_await OpenTask(std::move(request));
    co_return answer;
}

// The request keeps its empty key, and that is the sign by which ShowSystemDialogTask picks the
// fixed notice over a dialog from the master data.
Task<int> HomeDialogViewController::OpenUnimplementedTask() {
    Request request;
    const int answer = co_await OpenTask(std::move(request));
    co_return answer;
}

Task<int> HomeDialogViewController::OpenTask(Request request) {
    // The system dialog is shared: a second request waits until the first is answered.
    auto turn = co_await m_queue.LockAsync();
    // Read after the turn has come, not before: while waiting, the selection may still be a button
    // of the dialog that is ahead in the queue. The turn is held to the end of this task, so the
    // focus is back in place before the next dialog notes it.
    const Engine::Handle<SceneNode> before(Engine::Ui::EventSystem::Instance().CurrentSelected());
    const int answer = co_await m_show(std::move(request));
    GiveFocusBack(before);
    co_return answer;
}

Task<int> HomeDialogViewController::ShowSystemDialogTask(Request request) {
    if (request.key.empty()) {
        auto& dialog = Dialog::DialogManager::GetSystemDialog();
        dialog.Setup("", "現在未実装の機能です。", {Dialog::DialogButtonData::DecideButton("閉じる")});
        // The notice has a single button and cannot be cancelled, so it closes only by being
        // acknowledged.
        dialog.EnableCancelButton(false);
        const int answer = co_await dialog.WaitClickTask(true, true, 0);
        co_return answer;
    }
    auto& dialog = Dialog::DialogManager::GetSystemDialog(request.key);
    if (!request.messageArgument.empty()) {
        // Capturing the request by reference is sound here because it is a parameter of this
        // coroutine and lives in its frame until the dialog is answered.
        dialog.SetMessage([&request](const std::string& message) {
            std::string text = message;
            // Replaces the first "{0}", three characters long: with the argument "disk full" a
            // message "Reason: {0}" becomes "Reason: disk full". A message without the mark is
            // shown unchanged.
            if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, request.messageArgument);
            return text;
        });
    }
    dialog.EnableCancelButton(request.cancellable);
    const int answer = co_await dialog.WaitClickTask(true, true, request.focus, request.keysAfterSec);
    co_return answer;
}

void HomeViewController::FirstButtonSelected(const std::string& prevSceneName) { m_menu->FirstButtonSelected(prevSceneName); }
void HomeViewController::SetSelectableUIActive(bool isActive) { m_menu->SetActive(isActive); }
void HomeViewController::SetupDungeonButtonText(bool isStartStory) { m_menu->SetupDungeonButtonText(isStartStory); }
void HomeViewController::SetHomeButtonsLockStatus(bool isLock) { m_menu->SetHomeButtonsLockStatus(isLock); }
// A type that has no button in the row is ignored.
void HomeViewController::SetBadgeActive(HomeSelectableUIType button, bool isActive) {
    if (auto* b = m_menu->Find(button)) b->SetBadgeActive(isActive);
}
void HomeViewController::DisableUIs() { m_menu->DisableUIs(); }
// Both go on and off together. The menu's flag stops choices from being raised, and the shared
// monitor stops putting a lost focus back; were only one suspended, the menu would still react
// behind a flow that has taken over.
void HomeViewController::SetSelectionMonitorActive(bool isActive) {
    m_menu->SetMonitorActive(isActive);
    if (auto* monitor = UI::SelectedUIMonitor::Instance()) monitor->SetIsUpdate(isActive);
}

// Prepares the history window for the state of the save, opens it and turns its code into an
// answer. The entry for the scene the player has come back from gets the focus; without one the
// window opens with a null focus.
Task<HomeHistoryType> HomeViewController::SelectHistoryTask(std::string prevSceneName) {
    HomeHistoryType target = HomeHistoryType::None;
    if (prevSceneName == SceneName::k_PlayRecord) target = HomeHistoryType::PlayRecord;
    else if (prevSceneName == SceneName::k_StoryGallery) target = HomeHistoryType::Story;
    else if (prevSceneName == SceneName::k_CardBook) target = HomeHistoryType::CardBook;
    else if (prevSceneName == SceneName::k_CharmBook) target = HomeHistoryType::CharmBook;
    else if (prevSceneName == SceneName::k_CharaBook) target = HomeHistoryType::CharaBook;
    HomeButton* focus = nullptr;
    HomeButton* playRecord = nullptr;
    for (const auto& b : m_history->Buttons()) {
        auto* button = b.Get();
        if (!button) continue;
        // None has to be excluded, since the Close button carries that very code and would
        // otherwise take the focus whenever the player comes from some other scene.
        if (target != HomeHistoryType::None && button->Code == static_cast<int>(target) && !focus) focus = button;
        if (button->Code == static_cast<int>(HomeHistoryType::PlayRecord)) playRecord = button;
    }
    // Without a play record the entry is skipped by the focus and cannot be chosen.
    if (playRecord) {
        const bool any = !Save::UserData::Instance().PlayRecord().Data()->Records().empty();
        playRecord->SetIntaractable(any);
        UI::DisabledLook::Apply(playRecord->GetNode(), any);
        // Only the neighbours are relinked; the entry keeps its own links, from which a later
        // opening can put everything back. Without records Story leads right to CardBook and
        // CardBook left to Story; with records both lead to PlayRecord again.
        auto* left = playRecord->Left();
        auto* right = playRecord->Right();
        if (left) left->SetRight(any ? playRecord : right);
        if (right) right->SetLeft(any ? playRecord : left);
        // The previous scene may have been the play record itself; the focus must not start on an
        // entry that cannot be chosen.
        if (!any && focus == playRecord) focus = nullptr;
    }
    Sound::SystemVoice::PlayForMaster(k_historyVoiceGroupID, Save::UserData::Instance().Player().Data()->PlayableCharacterID(),
                                      Mst::Tables::VoiceFormulaValue{});
    // Both functions stay empty, so the first answer of any kind closes the window.
    std::function<bool(int)> stayOpen;
    std::function<void(int)> onStay;
    Engine::Handle<HomeWindowView> history(m_history);
    m_history->SetBeforeInput([history]() -> Task<> {
        // A tutorial ended early leaves the menu as it is: it still waits for the player.
        try {
            // The tutorial is bound to the window's life, so leaving the scene ends it as well.
            const Engine::CancellationToken ct = history ? history->DestroyToken() : Engine::CancellationToken{};
            auto tutorial = SceneManagement::SceneShellServices::RunTutorialTask(k_historyTutorialKey, ct);
            co_await tutorial;
        } catch (const Engine::OperationCanceledError&) {
        }
    });
    const int code = co_await m_history->RunTask(focus, std::move(stayOpen), std::move(onStay));
    // The Close button's code is None too, so closing by button and by Cancel give the same answer
    // and the same sound.
    const auto answer = code == HomeWindowView::k_cancelCode ? HomeHistoryType::None : static_cast<HomeHistoryType>(code);
    Sound::SystemSE::Play(answer == HomeHistoryType::None ? k_seCancel : k_seDecision);
    co_return answer;
}

void HomeViewController::SetDifficultyText() {
    const auto difficulty = Save::UserData::Instance().Player().Data()->Difficulty();
    if (auto* text = m_difficultyText.Get())
        // The line's "{0}" is the value: each language writes its own colon and spacing around it.
        text->SetText(Engine::Format(Text("Home_Prep_Difficulty"), Mst::Class::DifficultyInfo::GetName(difficulty)));
}

// Run at each opening, because a style, a character or the lock state may have changed since the
// last one. It brings texts, visible parts and focus links in line with the save before the window
// is shown.
void HomeViewController::InitializeChallengePreparation() {
    auto& user = Save::UserData::Instance();
    auto player = user.Player().Data();
    const bool owned = player->HasStyle(k_magicianStyleID);
    HomeButton* diviner = nullptr;
    HomeButton* magician = nullptr;
    for (const auto& b : m_preparation->Buttons()) {
        if (auto* button = b.Get()) {
            if (button->Code == static_cast<int>(ChallengePreparationResultType::DivinerStyle)) diviner = button;
            if (button->Code == static_cast<int>(ChallengePreparationResultType::MagicianStyle)) magician = button;
        }
    }
    // Each style button says what its style does.
    auto styles = Mst::MstMemoryManager::Style();
    for (auto [button, id] : {std::pair{diviner, k_divinerStyleID}, std::pair{magician, k_magicianStyleID}}) {
        auto* description = button ? button->Description.Get() : nullptr;
        if (!description) continue;
        auto row = styles ? styles->FindByID(Mst::MstString::Borrow(id)) : nullptr;
        description->SetText(row ? row->Text().Str() : std::string());
    }
    // The magician button and the unknown panel share one place and size; exactly one of them is
    // switched on here.
    if (magician) magician->GetNode().SetActive(owned);
    if (auto* unknown = m_unknownPanel.Get()) unknown->SetActive(!owned);
    // Hiding the button also turns its key off, as the key's condition in the scene builder reads
    // this node's active flag. The same holds for the character button below.
    if (auto* exchange = m_pointExchangeButton.Get()) exchange->SetActive(!user.Lock().Data()->IsHomeButtonLockStatus());
    if (auto* chara = m_charaChangeButton.Get()) {
        std::vector<std::string> ids = player->PlayableCharacterIDList();
        // Sorting comes first because std::unique drops only equal neighbours. The list a, b, a
        // becomes a, a, b and then a, b: two characters, so the change is offered. The list a, a
        // shrinks to one and the button stays hidden.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        chara->SetActive(ids.size() > 1);
    }
    // The scene builder links the two styles from the start. Without the magician style the link
    // has to be cut, or a step to the right would move the focus onto a hidden button.
    if (diviner && magician && owned) {
        diviner->SetRight(magician);
        magician->SetLeft(diviner);
    } else if (diviner) {
        diviner->SetRight(nullptr);
    }
}

// Refreshes the window, runs it and returns the chosen action, or None for Cancel. Changing the
// difficulty is not a result: it is handled on top of the open window.
Task<ChallengePreparationResultType> HomeViewController::OpenChallengePreparationWindowTask() {
    using R = ChallengePreparationResultType;
    InitializeChallengePreparation();
    SetDifficultyText();
    HomeButton* diviner = nullptr;
    for (const auto& b : m_preparation->Buttons())
        if (auto* button = b.Get(); button && button->Code == static_cast<int>(R::DivinerStyle)) diviner = button;
    auto showHp = [this](HomeButton& button) {
        const char* style = button.Code == static_cast<int>(R::MagicianStyle) ? k_magicianStyleID : k_divinerStyleID;
        // Only the two style buttons have a maximum HP to show; any other focused button leaves
        // the gauge as it is.
        if (button.Code != static_cast<int>(R::MagicianStyle) && button.Code != static_cast<int>(R::DivinerStyle)) return;
        m_hpGauge->Setup(Save::Parameter::StyleData(style).CalcMaxHp());
    };
    m_preparation->SetOnFocus(showHp);
    // The gauge is filled by hand for the button that gets the first focus, as RunTask selects it
    // before it subscribes to the group's focus events.
    if (diviner) showHp(*diviner);
    std::function<bool(int)> stayOpen = [](int answer) { return answer == static_cast<int>(R::DifficultyChange); };
    // The difficulty window is started without waiting for it, since onStay is a plain function.
    // The preparation window's loop therefore keeps running underneath, which is why
    // DifficultySelectTask blocks its pointer targets.
    std::function<void(int)> onStay = [this](int) {
        Sound::SystemSE::Play(k_seDecision);
        DifficultySelectTask().Forget();
    };
    const int code = co_await m_preparation->RunTask(diviner, std::move(stayOpen), std::move(onStay));
    const R result = code == HomeWindowView::k_cancelCode ? R::None : static_cast<R>(code);
    Sound::SystemSE::Play(result == R::None ? k_seWindowClose : k_seDecision);
    co_return result;
}

Task<> HomeViewController::DifficultySelectTask() {
    // A second request while the window is open is dropped. Two runs at once would share one
    // window and one set of flags.
    if (m_isDifficultyOpen) co_return;
    m_isDifficultyOpen = true;
    // The preparation window's pointer targets stay dead while the difficulty window is on top of it.
    m_preparation->SetPointerBlocked(true);
    // The style focused before keeps the focus afterwards: the difficulty window moved it to its own.
    UI::SelectableUIBase* focused = nullptr;
    if (auto* group = m_preparation->Group()) group->TryGetCurrentUI(focused);
    const Engine::Handle<UI::SelectableUIBase> restore(focused);
    // A failure is logged and not passed on, so the lines below still run. Otherwise the
    // preparation window would stay blocked and the difficulty window could not be opened again.
    try {
        co_await ModeSelectWindowExecuteTask();
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
    m_preparation->SetPointerBlocked(false);
    m_isDifficultyOpen = false;
    SetDifficultyText();
    // The preparation window may have closed in the meantime, so the style gets the focus back
    // only while it is still visible.
    if (auto* style = restore.Get(); style && style->GetNode().ActiveInHierarchy()) style->Selected(false);
}

// Loads the charm that belongs to this button's difficulty into its keyword entries and its
// information window. A difficulty without a record or without a charm ends here early, and the
// window's holder stays hidden.
Task<> ModeSelectButton::SetupTask() {
    auto table = Mst::MstMemoryManager::DifficultyInfo();
    auto info = table ? table->FindByDifficulty(static_cast<Difficulty>(Code)) : nullptr;
    if (!info || info->CharmID().View().empty()) co_return;
    auto charm = std::make_shared<Save::Parameter::CharmData>(info->CharmID().Str(), false);
    // Emptied before being filled, as the window calls this at each opening and the keywords would
    // otherwise pile up. The entries are written before the check for a window, so the commentary
    // has them even without one.
    m_entries.Clear();
    for (const auto& id : charm->GetCommentaryGlossaryIDs()) m_entries.Add(UI::CommentaryEntry{id, Engine::Guid(), {}, {}});
    UI::CharmInformationWindow* window = CharmWindow.Get();
    if (!window) co_return;
    // The holder the template's window sits in shows once there is a charm to show.
    if (auto* holder = window->GetNode().Parent()) holder->SetActive(true);
    co_await window->SetupTask(charm);
}

// Runs the difficulty window and saves a changed choice. Difficulty::Default stands for no choice:
// it is returned on Cancel, and the saved difficulty is then left alone.
Task<Difficulty> HomeViewController::ModeSelectWindowExecuteTask() {
    auto& user = Save::UserData::Instance();
    const Difficulty current = user.Player().Data()->Difficulty();
    HomeButton* focus = nullptr;
    ModeSelectButton* matched = nullptr;
    for (const auto& b : m_difficulty->Buttons()) {
        auto* button = b.Get();
        if (!button) continue;
        // The first live button is the fallback focus. With a saved Easy the loop ends on Easy
        // with both focus and matched set; with Default no button matches, so the focus is on
        // Normal and matched stays null.
        if (!focus) focus = button;
        if (button->Code == static_cast<int>(current)) {
            focus = button;
            matched = dynamic_cast<ModeSelectButton*>(button);
            break;
        }
    }
    // Each opening reads the charms again.
    for (const auto& b : m_difficulty->Buttons())
        if (auto* button = dynamic_cast<ModeSelectButton*>(b.Get())) {
            // The charms are set up one after another and before RunTask shows the window, so it
            // does not open with half its contents.
            auto setup = button->SetupTask();
            co_await setup;
        }
    // The keywords of the focused difficulty's charm: none before the player has chosen.
    UI::CommentaryPanel* commentary = m_difficultyCommentary.Get();
    if (commentary) commentary->SetupGlossaryObserver(matched);
    Engine::Handle<UI::CommentaryPanel> commentaryHandle(commentary);
    // The callback is stored in the window, so it holds a handle and looks the panel up at each
    // focus change.
    m_difficulty->SetOnFocus([commentaryHandle](HomeButton& button) {
        if (auto* panel = commentaryHandle.Get()) panel->SetupGlossaryObserver(dynamic_cast<ModeSelectButton*>(&button));
    });
    std::function<bool(int)> stayOpen;
    std::function<void(int)> onStay;
    const int code = co_await m_difficulty->RunTask(focus, std::move(stayOpen), std::move(onStay));
    // Once the window has closed, the stored callback and the panel's observed button are both let
    // go, so the panel does not follow a button of a closed window.
    m_difficulty->SetOnFocus({});
    if (auto* panel = commentaryHandle.Get()) panel->SetupGlossaryObserver(nullptr);
    const Difficulty chosen = code == HomeWindowView::k_cancelCode ? Difficulty::Default : static_cast<Difficulty>(code);
    if (chosen == Difficulty::Default) {
        Sound::SystemSE::Play(k_seWindowClose);
        co_return chosen;
    }
    Sound::SystemSE::Play(k_seDecision);
    // Choosing the difficulty already in force writes nothing to storage. The choice is returned
    // in either case.
    if (chosen != user.Player().Data()->Difficulty()) {
        user.Player().Data()->SetDifficulty(chosen);
        user.Save();
    }
    co_return chosen;
}

Task<> HomeViewController::StartSetupTimelineInfoTask(std::string idle, std::string transition, std::string defaultAddress,
                                                      std::string memberAddress) {
    co_await m_stage->StartSetupTimelineInfoTask(std::move(idle), std::move(transition), std::move(defaultAddress),
                                                 std::move(memberAddress));
}

Task<> HomeViewController::PlayTimelineTask(std::string timeline) { co_await m_stage->PlayTimelineTask(std::move(timeline)); }

// One of the two questions about a run under way, this and the discard reconfirmation. Both can be
// cancelled, and both hold the keys back for a moment so that a press meant for the screen before
// does not decide about the run.
Task<int> HomeViewController::OpenDungeonContinueOrDiscardDialogTask() {
    std::string key = Dialog::DialogKey::k_homeContinueConfirm;
    const int answer = co_await m_dialogs->OpenKeyedTask(std::move(key), true, {}, Dialog::DialogWindowBase::k_questionKeysAfterSec);
    co_return answer;
}
Task<int> HomeViewController::OpenDungeonDiscardReconfirmationDialogTask() {
    std::string key = Dialog::DialogKey::k_homeDiscardConfirm;
    const int answer = co_await m_dialogs->OpenKeyedTask(std::move(key), true, {}, Dialog::DialogWindowBase::k_questionKeysAfterSec);
    co_return answer;
}
// A notice, not a question: it cannot be cancelled and its answer is dropped.
Task<> HomeViewController::OpenDungeonDiscardDialogTask() {
    std::string key = Dialog::DialogKey::k_homeDiscardCompleted;
    co_await m_dialogs->OpenKeyedTask(std::move(key), false);
}
// Takes the key of a text and looks it up here; the text found then fills the message's "{0}".
Task<int> HomeViewController::OpenDungeonResumeUnusableDialogTask(std::string reasonTextKey) {
    std::string key = Dialog::DialogKey::k_homeResumeUnusable;
    const int answer = co_await m_dialogs->OpenKeyedTask(std::move(key), true, TextTable::GetUIText(reasonTextKey));
    co_return answer;
}
Task<> HomeViewController::OpenRunDiscardedDialogTask() {
    std::string key = Dialog::DialogKey::k_homeRunDiscarded;
    co_await m_dialogs->OpenKeyedTask(std::move(key), false);
}
Task<> HomeViewController::OpenReleaseHomeButtonConfirmationDialogTask() {
    std::string key = Dialog::DialogKey::k_homeReleaseButtonConfirm;
    co_await m_dialogs->OpenKeyedTask(std::move(key), false);
}
Task<> HomeViewController::OpenReleaseMagicianStyleConfirmationDialogTask() {
    std::string key = Dialog::DialogKey::k_homeReleaseMagicianStyleConfirm;
    co_await m_dialogs->OpenKeyedTask(std::move(key), false);
}
// Takes the reason as finished text, unlike the resume dialog above, which takes a text key. The
// presenter gets it from the save system's failure value.
Task<int> HomeViewController::OpenQuitWithUnsavedChangesDialogTask(std::string reason) {
    std::string key = Dialog::DialogKey::k_homeQuitUnsaved;
    const int answer = co_await m_dialogs->OpenKeyedTask(std::move(key), false, std::move(reason));
    co_return answer;
}
Task<int> HomeViewController::OpenQuitGameConfirmationDialogTask() {
    std::string key = Dialog::DialogKey::k_homeQuitGameConfirm;
    const int answer = co_await m_dialogs->OpenKeyedTask(std::move(key), false);
    co_return answer;
}
Task<> HomeViewController::OpenUnimplementedConfirmationDialog() { co_await m_dialogs->OpenUnimplementedTask(); }

void HomeLifetimeScope::ConfigureImpl(Engine::ContainerBuilder& builder) {
    // One number drawn from the Map stream seeds the streams of the run. The scope owns them and
    // the model gets only a reference, so they must stay alive as long as the model does.
    m_runStreams = std::make_unique<Engine::RandomStreams>(
        Engine::Random::Stream(Engine::RandomStream::Map).Range(0, INT_MAX));
    m_viewController = std::make_shared<HomeViewController>(m_views, std::make_shared<HomeDialogViewController>());
    auto args = m_lifetimeScopeArgs;
    Engine::RandomStreams* streams = m_runStreams.get();
    // A singleton, so the presenter resolved below works on the same model as anything else that
    // asks the container for it. The factory may run after this method has returned, which is why
    // args is captured by value.
    builder.Register<HomeModel>(Engine::Reuse::Singleton, [args, streams](const Engine::Resolver& resolver) {
        auto model = std::make_shared<HomeModel>(args, resolver.Resolve<HomeLifetimeScopeResult>(), *streams);
        model->SetRunStartEvents(&HomeHubs::CommissionEvents(), &HomeHubs::AchievementEvents());
        return model;
    });
    auto views = m_viewController;
    // A badge source set on the scope takes precedence; without one the shared hub supplies it.
    const IHomeCommissionBadge* badge = m_commissionBadge ? m_commissionBadge : &HomeHubs::CommissionBadge();
    builder.RegisterEntry<HomePresenterEntry>([this, views, badge](const Engine::Resolver& resolver) {
        HomeServices services;
        services.playSE = [](const std::string& cue) { Sound::SystemSE::Play(cue); };
        services.playVoiceForMaster = [](std::string group, std::string tag) {
            return Sound::SystemVoice::PlayForMasterTask(std::move(group), std::move(tag), {}, false, {});
        };
        // The voices are set up for this scope's node. The service holds a handle, so a call after
        // the node is destroyed passes on an empty handle and not a dangling pointer.
        Engine::Handle<SceneNode> owner(&GetNode());
        services.setupSystemVoices = [owner](std::vector<std::string> ids) { return AddSystemVoicesTask(owner, std::move(ids)); };
        services.cleanMemory = [] { return Context::CleanMemoryTask(); };
        services.settingMenu = []() -> Task<> {
            // Noted before the menu opens and used after it has closed, as the settings bring
            // their own widgets. With no settings function installed the task just ends, and the
            // focus has not moved.
            const Engine::Handle<SceneNode> before(Engine::Ui::EventSystem::Instance().CurrentSelected());
            auto& boot = BootServices::Current();
            if (boot.settingMenuWaitCloseOpen) co_await boot.settingMenuWaitCloseOpen(true);
            GiveFocusBack(before);
        };
        services.bgmSettingWindow = []() -> Task<> {
            const Engine::Handle<SceneNode> before(Engine::Ui::EventSystem::Instance().CurrentSelected());
            auto& boot = BootServices::Current();
            if (boot.bgmSettingWindowOpenAndClose) co_await boot.bgmSettingWindowOpenAndClose();
            GiveFocusBack(before);
        };
        // The save state is read at each call and not captured as a value, because the quit flow
        // asks repeatedly while a save is running.
        services.isSaving = [] { return Save::UserData::Instance().IsSavingRp().Value(); };
        services.isSaveFailing = [] { return !Save::UserData::Instance().SaveFailureRp().Value().empty(); };
        services.saveFailure = [] { return Save::UserData::Instance().SaveFailureRp().Value(); };
        services.quitApplication = [] {
            if (auto& quit = BootServices::Current().quitApplication) quit();
        };
        // Drawn from the Cosmetics stream, so picking a companion takes no number from the Map
        // stream that seeds the run.
        services.drawCompanion = [](int count) { return Engine::Random::Stream(Engine::RandomStream::Cosmetics).Range(0, count + 1); };
        // The presenter ends the scene through this callback and does not hold the scope itself.
        auto presenter = std::make_shared<HomePresenter>(resolver.Resolve<HomeModel>(), *views,
                                                         [this] { EndLifetimeScope(); }, std::move(services), badge);
        return std::make_shared<HomePresenterEntry>(std::move(presenter));
    }).As<IZeltLifetimeScopeInitializedFlag>();
}

// Arguments of another type, or none at all, leave the defaults: the cast then gives null and the
// home opens without a first window or a previous scene.
HomeLifetimeScopeArgs HomeProc::CreateLifetimeScopeArgs() {
    HomeLifetimeScopeArgs args;
    if (auto home = std::dynamic_pointer_cast<SceneManagement::HomeArgs>(GetArgs())) {
        args.FirstOpenWindowType = home->FirstOpenWindowType();
        args.PrevSceneName = home->PrevSceneName();
    }
    return args;
}

// Hands the finished home over to the next scene. Without a manager or a result nothing happens.
void HomeProc::OnLifetimeScopeResult(std::shared_ptr<HomeLifetimeScopeResult> result) {
    auto* manager = SceneTransitionManager::Instance();
    if (!manager || !result) return;
    // Stored before the change starts, so that the next scene finds its arguments when it comes
    // up.
    manager->Args().Set(result->NextSceneName, result->NextSceneArgs);
    manager->ChangeSceneWithWipe(result->NextSceneName, SceneTransitionManager::k_defaultWipeAddress);
}

// Builds the row on a given canvas and returns its view, so it does not depend on the rest of the
// home's tree.
HomeMenuView& BuildHomeMenuRow(SceneNode& canvas) {
    using UIType = HomeSelectableUIType;
    // The menu row.
    auto& menuRoot = Stretch(SceneNode::CreateUi("Menu", &canvas));
    struct Entry {
        UIType type;
        const char* key;
    };
    // The order is the order on screen and of the focus. Dungeon has to stay first, because the
    // front button's label is what Build receives as the dungeon label.
    const std::vector<Entry> entries = {{UIType::Dungeon, "Home_Dungeon"},       {UIType::Commission, "Home_Commission"},
                                        {UIType::StyleEnhance, "Home_StyleEnhance"}, {UIType::CostumeChange, "Home_CostumeChange"},
                                        {UIType::History, "Home_History"},       {UIType::Setting, "Home_Setting"},
                                        {UIType::BGMSetting, "Home_BGMSetting"}};
    std::vector<HomeButton*> menuButtons;
    const float step = 250.0f;
    // Centres the row: seven buttons 250 apart start at -250 * 6 / 2 = -750 and end at 750. At 230
    // wide they leave gaps of 20, and the outer edges lie at 865 from the middle.
    float x = -step * static_cast<float>(entries.size() - 1) / 2.0f;
    // 28 px keeps a long single word ("Commissions") on one line of the narrow button.
    for (const auto& e : entries) {
        auto& button = AddButton(menuRoot, std::string("Button_") + e.key, Text(e.key), static_cast<int>(e.type), {x, k_menuRowY},
                                 k_menuButtonSize, true, 28);
        button.GetNode().GetComponent<UI::FocusHighlight>()->SetLockedColor(HomeMenuView::k_lockedColor);
        // A language applied in the settings relabels the menu at once (the dungeon button picks its
        // own key by the story state).
        if (e.type != UIType::Dungeon)
            if (auto* label = button.Label.Get()) label->GetNode().AddComponent<UI::LocalizedUiText>(e.key);
        menuButtons.push_back(&button);
        x += step;
    }
    Chain(menuButtons, true);
    auto& menuGroup = AddGroup(menuRoot, menuButtons);
    auto& menu = menuRoot.AddComponent<HomeMenuView>();
    menu.Build(&menuRoot, &menuGroup, menuButtons, menuButtons.front()->Label.Get());
    return menu;
}

namespace {

void BuildHomeScene() {
    using R = ChallengePreparationResultType;
    auto& root = SceneNode::Create("HomeProc");
    {
        auto& camera = SceneNode::Create("Main Camera", &root);
        camera.AddComponent<Engine::Camera>();
        camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
            SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
    }
    using Music = Sound::BgmProcessor;
    root.AddComponent<Music>(k_homeBgm, false, Music::Mode::OverrideHome, Music::PlayMode::Default, Music::BGMType::Home);
    auto& scopeNode = SceneNode::Create("HomeLifetimeScope", &root);
    auto& canvas = Stretch(SceneNode::CreateUi("Canvas", &scopeNode));
    canvas.AddComponent<Engine::Ui::Canvas>();

    // The home's own stage picture behind everything, then the two characters and the scene they play.
    DungeonPlatform::PlatformModelLoader::AddStage(canvas).TryLoadPlatform(k_homeStageID).Forget();
    auto& stageNode = SceneNode::CreateUi("Stage", &canvas);
    Stretch(stageNode);
    auto figure = [&](const char* name, Engine::Vector2 at) -> Engine::Ui::Image& {
        auto& image = Place(SceneNode::CreateUi(name, &stageNode), at, {420, 420}).AddComponent<Engine::Ui::Image>();
        // The figures only show a picture; a pointer over them has to reach what lies there
        // otherwise.
        image.SetRaycastTarget(false);
        return image;
    };
    auto& leftFigure = figure("Tirwen", {-260, 110});
    auto& rightFigure = figure("Member", {260, 110});
    auto& left = AddText(stageNode, "TirwenPlate", "", {-260, -120}, {420, 50}, 24);
    auto& right = AddText(stageNode, "MemberPlate", "", {260, -120}, {420, 50}, 24);
    auto& caption = AddText(stageNode, "Timeline", "", {0, 420}, {900, 60}, 30);
    auto& stage = stageNode.AddComponent<HomeStageView>();
    stage.Build(&leftFigure, &rightFigure, &left, &right, &caption);

    HomeSceneViews views;
    views.menu = &BuildHomeMenuRow(canvas);

    // A window's contents are placed on its body, from the window's centre, so that they move with it;
    // the shade and the corner's Back button stay on the root.
    struct Window {
        // The holder stays active and carries the HomeWindowView, the root is what gets shown and
        // hidden, and the body is the window itself with its contents.
        SceneNode* holder;
        SceneNode* root;
        SceneNode* body;
    };
    auto makeWindow = [&](const char* name, const char* titleKey, Engine::Vector2 size, float centreY) -> Window {
        auto& holder = Stretch(SceneNode::CreateUi(name, &canvas));
        auto& windowRoot = Stretch(SceneNode::CreateUi("Root", &holder));
        // Covers the whole 1920 x 1080 screen and takes the pointer, so a click beside the window
        // does not reach the menu.
        AddPanel(windowRoot, "Shade", {0, 0}, {1920, 1080}, Engine::Color{0, 0, 0, 0.5f}, true);
        auto& body = Place(SceneNode::CreateUi("Body", &windowRoot), {0, centreY}, size);
        AddPanel(body, "Frame", {0, 0}, size, k_windowColor, true);
        // The home stays up while the settings change the language: its windows relabel themselves.
        AddText(body, "Title", Text(titleKey), {0, size.y / 2 - 50}, {size.x - 40, 60}, 40).GetNode().AddComponent<UI::LocalizedUiText>(titleKey);
        return {&holder, &windowRoot, &body};
    };
    // Gives the centre height for a window whose lower edge stands just above the menu. For the
    // 640 high preparation window that is -315 + 30 + 320 = 35, so it reaches from -285 to 355.
    auto aboveMenu = [](float height) { return k_menuRowTop + k_windowGapAboveMenu + height / 2; };

    // The run preparation window.
    {
        constexpr Engine::Vector2 k_size{1100, 640};
        auto [holder, windowRoot, body] = makeWindow("PreparationWindow", "Home_Prep_Title", k_size, aboveMenu(k_size.y));
        // Falls back to the id itself when the style has no record, so the button is not left
        // blank. It looks the record up at each call, which the language refresh below depends on.
        auto styleName = [](const char* id) {
            auto styles = Mst::MstMemoryManager::Style();
            auto row = styles ? styles->FindByID(Mst::MstString::Borrow(id)) : nullptr;
            return row ? row->Name().Str() : std::string(id);
        };
        auto& diviner = AddButton(*body, "DivinerButton", styleName(k_divinerStyleID), static_cast<int>(R::DivinerStyle), {-250, 100}, {460, 170});
        auto& magician = AddButton(*body, "MagicianButton", styleName(k_magicianStyleID), static_cast<int>(R::MagicianStyle), {250, 100}, {460, 170});
        // The styles' names come from the master data, in the language of the moment; the refresh
        // stands on the canvas, which is awake while the window is still hidden.
        canvas.AddComponent<UI::LanguageRefresh>([diviner = diviner.Label, magician = magician.Label, styleName] {
            for (auto [label, id] : {std::pair{diviner, k_divinerStyleID}, std::pair{magician, k_magicianStyleID}})
                if (auto* text = label.Get()) text->SetText(styleName(id));
        });
        // The name at the top of the button, what the style does under it.
        for (HomeButton* style : {&diviner, &magician}) {
            if (auto* label = style->Label.Get()) {
                label->GetNode().GetRectTransform()->SetAnchoredPosition({0, 50});
                label->GetNode().GetRectTransform()->SetSizeDelta({440, 50});
            }
            // The button reaches 85 up and down from its centre. The name moved to 50 takes 25 to
            // 75, and the description at -22 takes -70 to 26, so the two meet without either
            // leaving the button.
            auto& description = AddText(style->GetNode(), "Description", "", {0, -22}, {430, 96}, 22);
            description.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
            style->Description = &description;
        }
        // Same place and size as the magician button, since it stands in for that button until the
        // style is owned.
        auto& unknown = AddPanel(*body, "UnknownPanel", {250, 100}, {460, 170}, Engine::Color{0.2f, 0.2f, 0.24f, 1.0f});
        AddText(unknown, "Text", Text("Home_Prep_Unknown"), {0, 0}, {340, 90}, 32).GetNode().AddComponent<UI::LocalizedUiText>("Home_Prep_Unknown");
        AddText(*body, "HpLabel", Text("Home_Prep_MaxHP"), {-160, -40}, {240, 50}, 30).GetNode().AddComponent<UI::LocalizedUiText>("Home_Prep_MaxHP");
        auto& hp = AddText(*body, "Hp", "", {0, -40}, {120, 50}, 34);
        AddText(*body, "Slash", "/", {60, -40}, {40, 50}, 34);
        auto& maxHp = AddText(*body, "MaxHp", "", {120, -40}, {120, 50}, 34);
        auto& gauge = windowRoot->AddComponent<HpGaugeView>();
        gauge.SetTexts(&hp, &maxHp);
        views.hpGauge = &gauge;
        views.difficultyText = &AddText(*body, "DifficultyText", "", {0, -110}, {900, 50}, 30);
        views.unknownPanel = &unknown;
        // The key named here is only the sign in the caption. It has to match the BindKey call
        // with the same result further down, or the button would advertise a key that does
        // something else; the next two buttons follow the same rule.
        auto& exchange = AddPointerButton(*body, "PointExchangeButton", InputManagement::HintKey::North, "Home_Prep_PointExchange", {-340, -230});
        auto& chara = AddPointerButton(*body, "CharaChangeButton", InputManagement::HintKey::Start, "Home_Prep_CharaChange", {0, -230});
        auto& difficultyButton = AddPointerButton(*body, "DifficultyButton", InputManagement::HintKey::West, "Home_Prep_DifficultyChange", {340, -230});
        // As on the difficulty window: the mouse's way out is the window's Cancel.
        UI::MakeBackButton(*windowRoot);
        diviner.SetRight(&magician);
        magician.SetLeft(&diviner);
        auto& group = AddGroup(*windowRoot, {&diviner, &magician});
        auto& window = holder->AddComponent<HomeWindowView>();
        window.Build("ChallengePreparation", windowRoot, &group, {&diviner, &magician});
        window.SetKeysAfter(Dialog::DialogWindowBase::k_questionKeysAfterSec);
        views.preparation = &window;
        views.pointExchangeButton = &exchange.GetNode();
        views.charaChangeButton = &chara.GetNode();
        Engine::Handle<SceneNode> exchangeNode(&exchange.GetNode());
        Engine::Handle<SceneNode> charaNode(&chara.GetNode());
        // Reads the node's own active flag, the one InitializeChallengePreparation sets, so a
        // hidden button's key does nothing.
        window.BindKey(&Input::InputActionGroup::North, static_cast<int>(R::PointExchange),
                       [exchangeNode] { return exchangeNode && exchangeNode->ActiveSelf(); });
        window.BindKey(&Input::InputActionGroup::Start, static_cast<int>(R::CharacterChange),
                       [charaNode] { return charaNode && charaNode->ActiveSelf(); });
        // No condition, as the difficulty can be changed whenever this window takes keys.
        window.BindKey(&Input::InputActionGroup::West, static_cast<int>(R::DifficultyChange));
        // The clicks give the same codes as the keys above and need no condition: a hidden button
        // cannot be clicked.
        window.BindClick(&exchange, static_cast<int>(R::PointExchange));
        window.BindClick(&chara, static_cast<int>(R::CharacterChange));
        window.BindClick(&difficultyButton, static_cast<int>(R::DifficultyChange));
    }

    // The difficulty window: one button per difficulty with the charm it adds.
    {
        // Wide enough for each column's charm to show near its own size: its lines are the smallest
        // text on the window.
        constexpr float k_column = 500;
        constexpr float k_charmScale = 0.86f;
        // Tall enough for a charm of several lines of effect under each difficulty's own line.
        constexpr Engine::Vector2 k_size{3 * k_column + 80, 700};
        constexpr float k_top = k_size.y / 2;
        auto [holder, windowRoot, body] = makeWindow("DifficultyWindow", "Home_Difficulty_Title", k_size, aboveMenu(k_size.y));
        std::vector<HomeButton*> buttons;
        // The three columns are centred on -500, 0 and 500, and the window is 3 * 500 + 80 = 1580
        // wide, which leaves 40 at either side.
        float bx = -k_column;
        for (Difficulty d : {Difficulty::Normal, Difficulty::Easy, Difficulty::VeryEasy}) {
            // The button names the difficulty; its line below says what it means, and the charm it adds
            // shows in full under that.
            const std::string glossaryID = "Difficulty_" + std::string(Engine::EnumName(d));
            // Builds the glossary id from the enum's name, so Easy reads the entry
            // "Difficulty_Easy". If there is no such entry, the id itself is shown.
            auto name = [glossaryID] {
                std::shared_ptr<const Mst::Class::Glossary> entry;
                return Mst::MstMemoryManager::Glossary()->TryFindByMasterID(glossaryID, entry) ? entry->Name().Str() : glossaryID;
            };
            // Has to be a ModeSelectButton: the charm set-up and the keyword panel find these
            // buttons by dynamic_cast and would pass over a plain one.
            auto& button = AddButton<ModeSelectButton>(*body, glossaryID, name(), static_cast<int>(d), {bx, k_top - 170}, {300, 100});
            auto& line = AddText(*body, "Text", Mst::Class::DifficultyInfo::GetText(d), {bx, k_top - 260}, {k_column - 40, 70}, 24);
            // The names and lines come from the master data, in the language of the moment.
            canvas.AddComponent<UI::LanguageRefresh>([label = button.Label, line = Engine::Handle<Engine::Ui::Text>(&line), name, d] {
                if (auto* text = label.Get()) text->SetText(name());
                if (auto* text = line.Get()) text->SetText(Mst::Class::DifficultyInfo::GetText(d));
            });
            // The charm's window hangs from its top edge and keeps only the height its texts need.
            auto& charmHolder = Place(SceneNode::CreateUi("CharmHolder", body), {bx, k_top - 560}, {560, 640});
            // Scaled to 0.86, the 560 wide holder takes about 482 and fits its column of 500.
            charmHolder.GetTransform().SetLocalScale({k_charmScale, k_charmScale, 1.0f});
            button.CharmWindow = &UI::FaceTemplates::BuildCharmInformationWindow(SceneNode::CreateUi("Charm", &charmHolder));
            // Stays hidden until ModeSelectButton::SetupTask has found a charm to put in it.
            charmHolder.SetActive(false);
            buttons.push_back(&button);
            bx += k_column;
        }
        views.difficultyCommentary = &UI::FaceTemplates::BuildCommentaryPanel(SceneNode::CreateUi("CommentaryPanel", windowRoot));
        // The mouse's way out, where the home's other screens keep theirs: a click is the window's Cancel,
        // and the keys and the pad never land on it.
        UI::MakeBackButton(*windowRoot);
        Chain(buttons, true);
        auto& group = AddGroup(*windowRoot, buttons);
        views.difficulty = &holder->AddComponent<HomeWindowView>();
        views.difficulty->Build("DifficultySelectWindow", windowRoot, &group, buttons);
        // Its focus starts on Normal: Enter pressed fast through the opening story must not choose it unseen.
        views.difficulty->SetKeysAfter(Dialog::DialogWindowBase::k_questionKeysAfterSec);
    }

    // The history menu.
    {
        auto [holder, windowRoot, body] = makeWindow("HistoryWindow", "Home_History", {1500, 420}, 0);
        struct HEntry {
            HomeHistoryType type;
            const char* key;
        };
        std::vector<HomeButton*> buttons;
        // Six buttons 240 apart run from -600 to 600. At 220 wide the row reaches 710 to either
        // side, within the 750 of the window's half width.
        float hx = -600;
        for (const HEntry& e : {HEntry{HomeHistoryType::Story, "Home_History_Story"}, HEntry{HomeHistoryType::PlayRecord, "Home_History_PlayRecord"},
                                HEntry{HomeHistoryType::CardBook, "Home_History_CardBook"}, HEntry{HomeHistoryType::CharmBook, "Home_History_CharmBook"},
                                HEntry{HomeHistoryType::CharaBook, "Home_History_CharaBook"}, HEntry{HomeHistoryType::None, "Home_History_Close"}}) {
            auto& button = AddButton(*body, e.key, Text(e.key), static_cast<int>(e.type), {hx, 0}, {220, 100});
            if (auto* label = button.Label.Get()) label->GetNode().AddComponent<UI::LocalizedUiText>(e.key);
            buttons.push_back(&button);
            hx += 240;
        }
        Chain(buttons, true);
        auto& group = AddGroup(*windowRoot, buttons);
        views.history = &holder->AddComponent<HomeWindowView>();
        // No key hold is set here, unlike the other two windows; the tutorial step that
        // SelectHistoryTask installs runs before the keys instead.
        views.history->Build("HomeHistory", windowRoot, &group, buttons);
    }

    Dialog::DialogTemplates::BuildDialogManager(SceneNode::CreateUi("DialogManager", &root));
    views.stage = &stage;
    // Added after all views have been collected, because SetViews hands the finished set over.
    // HomeProc comes last, as it needs the scope.
    auto& scope = scopeNode.AddComponent<HomeLifetimeScope>();
    scope.SetViews(views);
    root.AddComponent<HomeProc>().SetLifetimeScope(&scope);
}

}  // namespace

// Makes the home loadable under its scene key. The tree is built when the scene is loaded, not at
// registration.
void RegisterHomeScene() {
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_Home);
    // A scene already found under the key is kept, and the code-built one is registered only when
    // there is none.
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneName::k_Home, [](Engine::Scene&) { BuildHomeScene(); });
}

}  // namespace Zelt::App::Home
