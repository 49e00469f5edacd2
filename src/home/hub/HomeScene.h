#pragma once
// The home scene: its proc and dependency scope, the menu, the run preparation, difficulty and history
// windows, the dialogs and the stage, all built in code over the UI framework.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/ZeltLifetimeScopeBase.h"
#include "core/input/InputActionGroup.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Subscription.h"
#include "engine/runtime/MathColor.h"
#include "engine/runtime/Signal.h"
#include "engine/task/AsyncLock.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/hub/model/HomeModel.h"
#include "home/hub/HomePresenter.h"
#include "home/hub/HomeViews.h"
#include "ui/faces/CharmAndSpecialCardWindows.h"
#include "ui/faces/CommentaryPanel.h"
#include "ui/faces/ICommentableUI.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"


namespace Zelt::App::Home {

// One button of a home window or of the menu: the event it stands for and its badge. It takes the focus
// when pressed; only the difficulty buttons take it on hover as well.
class HomeButton : public UI::SelectableButtonHover {
public:
    HomeButton() { SetHoverEnabled(false); }
    int Code = 0;
    Engine::Handle<Engine::SceneNode> Badge;
    Engine::Handle<Engine::Ui::Text> Label;
    // A line under the caption saying what the choice is (the preparation window's styles).
    Engine::Handle<Engine::Ui::Text> Description;
    void SetBadgeActive(bool isActive) {
        if (auto* badge = Badge.Get()) badge->SetActive(isActive);
    }
};

// A difficulty button (its Code is the difficulty): the charm that the difficulty adds to a new run in
// the button's charm window, and the charm's keywords for the commentary panel.
class ModeSelectButton : public HomeButton, public UI::ICommentableUI {
public:
    static constexpr bool kCloneable = false;
    // Pointing at a difficulty gives it the focus, so its charm's keywords explain what the pointer is on.
    ModeSelectButton() { SetHoverEnabled(true); }
    Engine::Handle<UI::CharmInformationWindow> CharmWindow;

    // Fills the charm window and the keywords from the master data; a difficulty without a charm
    // leaves both as they are.
    Engine::Task<> SetupTask();
    Engine::RectTransform* CommentableRectTransform() const override {
        // Beside the charm window, at its own commentary anchor when the window has one.
        auto* window = CharmWindow.Get();
        if (!window) return nullptr;
        if (auto* target = window->CommentaryRectTransform()) return target;
        return window->GetNode().GetRectTransform();
    }
    const UI::CommentaryEntryList* CommentableGlossaryIDs() const override { return &m_entries; }

private:
    UI::CommentaryEntryList m_entries;
};

// The maximum-HP readout of the preparation window: a full gauge of that number.
class HpGaugeView : public Engine::Component {
public:
    void SetTexts(Engine::Ui::Text* hp, Engine::Ui::Text* maxHp) {
        m_hpText = hp;
        m_maxHPText = maxHp;
    }
    void Setup(int maxHp);

private:
    Engine::Handle<Engine::Ui::Text> m_hpText;
    Engine::Handle<Engine::Ui::Text> m_maxHPText;
};

// A modal window of buttons on its own action map: shows itself, waits for the end of the incoming wipe,
// then answers with the code of the first button submitted, the cancel code for Cancel, or the code of a
// key bound with BindKey. The previous action map comes back when it closes.
class HomeWindowView : public Engine::Component {
public:
    using KeyOf = Engine::InputAction* (InputManagement::InputActionGroup::*)() const;
    static constexpr int k_cancelCode = -1;

    void Build(std::string actionMapName, Engine::SceneNode* root, UI::SelectableUIGroup* group,
               std::vector<HomeButton*> buttons);
    // A key that answers with code while its condition holds (none: always).
    void BindKey(KeyOf key, int code, std::function<bool()> condition = {});
    // A pointer-only button outside the focus group.
    void BindClick(Engine::Ui::Button* button, int code);
    // Called whenever a button of the group gains the focus.
    void SetOnFocus(std::function<void(HomeButton&)> onFocus) { m_onFocus = std::move(onFocus); }
    // Runs until an answer that stayOpen does not keep: those are reported to onStay and the window waits on.
    Engine::Task<int> RunTask(HomeButton* focus, std::function<bool(int)> stayOpen = {}, std::function<void(int)> onStay = {});
    // Awaited once the window shows, before it takes input (the window's tutorial).
    void SetBeforeInput(std::function<Engine::Task<>()> beforeInput) { m_beforeInput = std::move(beforeInput); }
    // How long the shown window waits before it takes a key or a click (what comes meanwhile is dropped),
    // so that Enter pressed fast through the screen before cannot answer it unseen.
    void SetKeysAfter(float seconds) { m_keysAfterSec = seconds; }
    // Blocks or restores the pointer targets (a detached window on top must not leave them live).
    void SetPointerBlocked(bool blocked) { m_pointerBlocked = blocked; }
    const std::vector<Engine::Handle<HomeButton>>& Buttons() const { return m_buttons; }
    UI::SelectableUIGroup* Group() const { return m_group.Get(); }
    Engine::SceneNode* Root() const { return m_root.Get(); }

private:
    struct KeyBinding {
        KeyOf key;
        int code;
        std::function<bool()> condition;
    };
    struct ClickBinding {
        Engine::Handle<Engine::Ui::Button> button;
        int code;
    };
    std::string m_actionMapName;
    std::function<Engine::Task<>()> m_beforeInput;
    float m_keysAfterSec = 0.0f;
    Engine::Handle<Engine::SceneNode> m_root;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    std::vector<Engine::Handle<HomeButton>> m_buttons;
    std::vector<KeyBinding> m_keys;
    std::vector<ClickBinding> m_clicks;
    std::function<void(HomeButton&)> m_onFocus;
    bool m_pointerBlocked = false;
};

// The menu: a row of buttons on the "Home" map raising menu events from the end of the incoming wipe
// until the next wipe starts.
class HomeMenuView : public Engine::Component {
public:
    static constexpr const char* k_actionMapName = "Home";
    // A locked button: greyed, with a dim caption.
    static constexpr Engine::Color k_lockedColor{0.2f, 0.21f, 0.25f, 1.0f};
    static constexpr Engine::Color k_lockedTextColor{0.5f, 0.5f, 0.55f, 1.0f};

    void Build(Engine::SceneNode* buttonRoot, UI::SelectableUIGroup* group, std::vector<HomeButton*> buttons,
               Engine::Ui::Text* dungeonLabel);
    Engine::Signal<HomeSelectableUIType>& OnSelected() { return m_selected; }
    void SetActive(bool isActive);
    void SetupDungeonButtonText(bool isStartStory);
    void SetHomeButtonsLockStatus(bool isLock);
    void FirstButtonSelected(const std::string& prevSceneName);
    void DisableUIs();
    HomeButton* Find(HomeSelectableUIType type) const;
    void SetMonitorActive(bool isActive) { m_monitorActive = isActive; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Task<> ListenTask();
    void Raise(HomeSelectableUIType type);

    Engine::Handle<Engine::SceneNode> m_buttonRoot;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    std::vector<Engine::Handle<HomeButton>> m_buttons;
    Engine::Handle<Engine::Ui::Text> m_dungeonLabel;
    // The dungeon button's key follows the story state; a language change reads it again.
    bool m_isStartStory = false;
    bool m_localeHooked = false;
    Engine::Connection m_localeChanged;
    Engine::Signal<HomeSelectableUIType> m_selected;
    Engine::CompositeDisposable m_input;
    Engine::DisposablePtr m_wipeWatch;
    bool m_monitorActive = true;
};

// The menu row of the home scene under canvas: its buttons in their order, chained left to right.
HomeMenuView& BuildHomeMenuRow(Engine::SceneNode& canvas);

// The stage: the two characters' name plates and the home timelines, each played for its length.
class HomeStageView : public Engine::Component {
public:
    // The two characters' pictures, their name plates and the caption under the stage.
    void Build(Engine::Ui::Image* left, Engine::Ui::Image* right, Engine::Ui::Text* leftPlate, Engine::Ui::Text* rightPlate,
               Engine::Ui::Text* caption) {
        m_left = left;
        m_right = right;
        m_leftPlate = leftPlate;
        m_rightPlate = rightPlate;
        m_caption = caption;
    }
    Engine::Task<> StartSetupTimelineInfoTask(std::string idle, std::string transition, std::string defaultAddress,
                                               std::string memberAddress);
    Engine::Task<> PlayTimelineTask(std::string timeline);

protected:
    void OnDestroy() override { m_localeChanged.Dispose(); }

private:
    // Names the plates in the current language; a language change calls it again.
    void RefreshPlates();

    Engine::Handle<Engine::Ui::Image> m_left;
    Engine::Handle<Engine::Ui::Image> m_right;
    Engine::Handle<Engine::Ui::Text> m_leftPlate;
    Engine::Handle<Engine::Ui::Text> m_rightPlate;
    Engine::Handle<Engine::Ui::Text> m_caption;
    std::string m_memberID;
    Engine::Connection m_localeChanged;
};

// The home dialogs over the shared system dialog: one at a time, in the order they were asked for.
class HomeDialogViewController {
public:
    struct Request {
        std::string key;  // empty: the notice that a function is not available yet
        bool cancellable = false;
        int focus = 0;
        std::string messageArgument;  // put in place of "{0}" in the message
        float keysAfterSec = 0.0f;    // how long it shows before it takes a key
    };
    // Shows one dialog and answers with the pressed button's index (-1 for cancel).
    using Show = std::function<Engine::Task<int>(Request)>;

    // Without a show function the system dialog of the dialog manager is used.
    explicit HomeDialogViewController(Show show = {});
    Engine::Task<int> OpenKeyedTask(std::string key, bool cancellable, std::string messageArgument = {},
                                    float keysAfterSec = 0.0f);
    Engine::Task<int> OpenUnimplementedTask();
    // The slot of the button that answers 0 in the key's master order (0 when none does).
    static int SafeFocusPosition(const std::string& key);

private:
    Engine::Task<int> OpenTask(Request request);
    static Engine::Task<int> ShowSystemDialogTask(Request request);

    Show m_show;
    Engine::AsyncLock m_queue;
};

// The scene's views as the builder made them.
struct HomeSceneViews {
    HomeMenuView* menu = nullptr;
    HomeWindowView* preparation = nullptr;
    HomeWindowView* difficulty = nullptr;
    UI::CommentaryPanel* difficultyCommentary = nullptr;
    HomeWindowView* history = nullptr;
    HpGaugeView* hpGauge = nullptr;
    Engine::Ui::Text* difficultyText = nullptr;
    Engine::SceneNode* unknownPanel = nullptr;
    Engine::SceneNode* pointExchangeButton = nullptr;
    Engine::SceneNode* charaChangeButton = nullptr;
    HomeStageView* stage = nullptr;
};

// The one object through which the presenter reaches the home views.
class HomeViewController : public IHomeViewController {
public:
    HomeViewController(const HomeSceneViews& views, std::shared_ptr<HomeDialogViewController> dialogs)
        : m_menu(views.menu), m_preparation(views.preparation), m_difficulty(views.difficulty),
          m_difficultyCommentary(views.difficultyCommentary), m_history(views.history),
          m_hpGauge(views.hpGauge), m_difficultyText(views.difficultyText), m_unknownPanel(views.unknownPanel),
          m_pointExchangeButton(views.pointExchangeButton), m_charaChangeButton(views.charaChangeButton),
          m_stage(views.stage), m_dialogs(std::move(dialogs)) {}

    Engine::Signal<HomeSelectableUIType>& OnSelected() override { return m_menu->OnSelected(); }
    void FirstButtonSelected(const std::string& prevSceneName) override;
    void SetSelectableUIActive(bool isActive) override;
    void SetupDungeonButtonText(bool isStartStory) override;
    void SetHomeButtonsLockStatus(bool isLock) override;
    void SetBadgeActive(HomeSelectableUIType button, bool isActive) override;
    void DisableUIs() override;
    void SetSelectionMonitorActive(bool isActive) override;

    Engine::Task<HomeHistoryType> SelectHistoryTask(std::string prevSceneName) override;
    Engine::Task<ChallengePreparationResultType> OpenChallengePreparationWindowTask() override;
    Engine::Task<Mst::Class::DifficultyType> ModeSelectWindowExecuteTask() override;
    Engine::Task<> StartSetupTimelineInfoTask(std::string idle, std::string transition, std::string defaultAddress,
                                               std::string memberAddress) override;
    Engine::Task<> PlayTimelineTask(std::string timeline) override;

    Engine::Task<int> OpenDungeonContinueOrDiscardDialogTask() override;
    Engine::Task<int> OpenDungeonDiscardReconfirmationDialogTask() override;
    Engine::Task<> OpenDungeonDiscardDialogTask() override;
    Engine::Task<int> OpenDungeonResumeUnusableDialogTask(std::string reasonTextKey) override;
    Engine::Task<> OpenRunDiscardedDialogTask() override;
    Engine::Task<> OpenReleaseHomeButtonConfirmationDialogTask() override;
    Engine::Task<> OpenReleaseMagicianStyleConfirmationDialogTask() override;
    Engine::Task<int> OpenQuitGameConfirmationDialogTask() override;
    Engine::Task<int> OpenQuitWithUnsavedChangesDialogTask(std::string reason) override;
    Engine::Task<> OpenUnimplementedConfirmationDialog() override;

private:
    void InitializeChallengePreparation();
    void SetDifficultyText();
    Engine::Task<> DifficultySelectTask();

    Engine::Handle<HomeMenuView> m_menu;
    Engine::Handle<HomeWindowView> m_preparation;
    Engine::Handle<HomeWindowView> m_difficulty;
    Engine::Handle<UI::CommentaryPanel> m_difficultyCommentary;
    Engine::Handle<HomeWindowView> m_history;
    Engine::Handle<HpGaugeView> m_hpGauge;
    Engine::Handle<Engine::Ui::Text> m_difficultyText;
    Engine::Handle<Engine::SceneNode> m_unknownPanel;
    Engine::Handle<Engine::SceneNode> m_pointExchangeButton;
    Engine::Handle<Engine::SceneNode> m_charaChangeButton;
    Engine::Handle<HomeStageView> m_stage;
    std::shared_ptr<HomeDialogViewController> m_dialogs;
    bool m_isDifficultyOpen = false;
};

// Runs the presenter as the scope's entry: its set-up when the scope starts, its loop after.
class HomePresenterEntry : public Engine::IEntryPoint, public IZeltLifetimeScopeInitializedFlag {
public:
    explicit HomePresenterEntry(std::shared_ptr<HomePresenter> presenter) : m_presenter(std::move(presenter)) {}
    void Initialize() override { m_presenter->Start(); }
    void PostStart() override { m_presenter->PostStart(); }
    bool IsInitialized() const override { return m_presenter->IsInitialized(); }

private:
    std::shared_ptr<HomePresenter> m_presenter;
};

class HomeLifetimeScope : public ZeltLifetimeScopeBase<HomeLifetimeScopeArgs, HomeLifetimeScopeResult> {
public:
    using ZeltLifetimeScopeBase::EndLifetimeScope;
    void SetCommissionBadge(const IHomeCommissionBadge* badge) { m_commissionBadge = badge; }
    void SetViews(const HomeSceneViews& views) { m_views = views; }

protected:
    void ConfigureImpl(Engine::ContainerBuilder& builder) override;

private:
    // The run's streams for the new-run set-up, seeded from the process's map stream.
    std::unique_ptr<Engine::RandomStreams> m_runStreams;
    HomeSceneViews m_views;
    std::shared_ptr<HomeViewController> m_viewController;
    const IHomeCommissionBadge* m_commissionBadge = nullptr;
};

class HomeProc : public ZeltSceneLifetimeScopeBase<HomeLifetimeScope, HomeLifetimeScopeArgs, HomeLifetimeScopeResult> {
protected:
    HomeLifetimeScopeArgs CreateLifetimeScopeArgs() override;
    void OnLifetimeScopeResult(std::shared_ptr<HomeLifetimeScopeResult> result) override;
};

// Registers the home scene (before the placeholders fill the other names).
void RegisterHomeScene();

}  // namespace Zelt::App::Home
