#pragma once
// The in-run menu: one persistent canvas that every in-run scene loads. Closed, it offers its open
// triggers (Start or the menu button, Back for the map view, West for the special cards), gated by a
// pause counter that modal flows raise and lower; open, it shows the run's status panel and a page of
// mode buttons. It also owns the deck, charm and special-card dialogs that the run's scenes and the
// battle use, and the watches on the run's charms.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/input/InputActionGroup.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/input/ActionSet.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Subject.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "run/menu/CharmWindow.h"
#include "run/menu/MenuPauseCounter.h"
#include "run/status/PlayStatus.h"
#include "ui/deck/DeckWindow.h"
#include "ui/deck/SpecialCardPanel.h"
#include "ui/faces/CharmAndSpecialCardWindows.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::DungeonMenu {

class DungeonMenu;

struct DungeonMenuNotice {
    enum class StateEnum { Default = 0, Open = 1, Close = 2 };
    StateEnum State = StateEnum::Default;
};

class DungeonMenuSelectableButton final : public UI::SelectableButton {
public:
    static constexpr bool kCloneable = false;
    enum class SelectMode {
        PossessionCardView = 0,
        PossessionCharmView = 1,
        MapView = 2,
        CommissionsView = 3,
        Config = 4,
        Retire = 5,
        BackHome = 6,
        BackTitle = 7,
        Cancel = 8,
    };
    explicit DungeonMenuSelectableButton(SelectMode mode) : m_mode(mode) {}
    SelectMode Mode() const { return m_mode; }

private:
    SelectMode m_mode;
};
using SelectMode = DungeonMenuSelectableButton::SelectMode;

// The page of mode buttons with the run's status panel.
class DungeonMenuContent final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(UI::SelectableUIGroup* group, UI::SelectableButton* goHomeButton,
                  PlayRecord::Status::PlayStatusViewBase* playStatusView);
    UI::SelectableUIGroup* SelectableUIGroup() const { return m_selectableUIGroup.Get(); }
    PlayRecord::Status::PlayStatusViewBase* PlayStatusView() const { return m_playStatusView.Get(); }
    UI::SelectableButton* GoHomeButton() const { return m_goHomeButton.Get(); }
    // Inactive: not interactable and skipped by vertical moves.
    void SetGoHomeButtonActive(bool isActive);

private:
    Engine::Handle<UI::SelectableUIGroup> m_selectableUIGroup;
    Engine::Handle<UI::SelectableButton> m_goHomeButton;
    Engine::Handle<PlayRecord::Status::PlayStatusViewBase> m_playStatusView;
};

// The menu's own input, independent of the screen's action map.
class DungeonMenuInput final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_emptyActionMapName = "Empty";

    void Setup(DungeonMenu& menu);
    void BeginInput();
    void EndInput() { m_inputDisposable.reset(); }
    void DisableCommonInput();
    void EnableCommonInput();
    void InputPause() { m_isEnabled = false; }
    void InputResume() { m_isEnabled = true; }
    bool IsEnabled() const { return m_isEnabled; }
    bool IsBattleScene() const { return m_isBattleScene; }
    void SetIsBattleScene(bool value) { m_isBattleScene = value; }
    bool TriggersSubscribed() const { return m_inputDisposable != nullptr; }
    void SetMenuButton(Engine::Ui::Button* button) { m_menuButton = button; }
    Engine::Ui::Button* MenuButton() const { return m_menuButton.Get(); }
    const InputManagement::InputActionGroup* InputActionGroup() const { return m_group ? &*m_group : nullptr; }

protected:
    void OnDestroy() override;

private:
    // Runs the trigger at the frame's post-late-update point when the gate still lets it.
    void Gated(void (*action)(DungeonMenu&));

    std::shared_ptr<Engine::ActionSet> m_actions;
    std::optional<InputManagement::InputActionGroup> m_group;
    std::unique_ptr<Engine::CompositeDisposable> m_inputDisposable;
    std::string m_prevActionMapName;
    Engine::Handle<DungeonMenu> m_menu;
    Engine::Handle<Engine::Ui::Button> m_menuButton;
    Engine::Connection m_menuButtonClick;
    bool m_isEnabled = true;
    bool m_isBattleScene = false;
};

class DungeonMenu final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr int k_mapIdx = 2;
    static constexpr int k_commissionIdx = 3;
    static constexpr const char* k_cardEnhanceConfirm = "d_card_enhance_confirm";
    static constexpr const char* k_cardRemoveConfirm = "d_card_remove_confirm";
    static constexpr const char* k_restCardEnhanceCompleted = "d_rest_cardenhance_completed";
    static constexpr const char* k_retireConfirm = "d_home_discard_confirm";
    static constexpr const char* k_homeBackConfirm = "d_menu_homeback_confirm";
    static constexpr const char* k_titleBackConfirm = "d_menu_titleback_confirm";

    struct Parts {
        DungeonMenuInput* input = nullptr;
        Engine::Ui::Image* bg = nullptr;
        Engine::SceneNode* spCardBG = nullptr;
        Engine::RectTransform* overlayContent = nullptr;
        UI::SpecialCardPanel* specialCardPanel = nullptr;
        Engine::RectTransform* menuRoot = nullptr;
        std::string menuContentTemplateKey;
        Engine::ClipPlayer* partnerStatusViewAnimation = nullptr;
        Engine::ClipPlayer* specialCardPanelAnimation = nullptr;
        std::vector<Engine::SceneNode*> displayInBattleObjects;
        // The run status display, which the battle's own display replaces.
        std::vector<Engine::SceneNode*> hiddenInBattleObjects;
        Engine::SceneNode* inputBlocker = nullptr;
        std::string deckWindowTemplateKey;
        std::string charmWindowTemplateKey;
        std::string specialCardWindowTemplateKey;
    };
    void SetParts(const Parts& parts);

    // The live menu (on the persistent canvas), or null outside a run.
    static DungeonMenu* Find();
    // The pause counter of the live menu; without a menu they do nothing.
    static void InputStop();
    static void InputStart();
    // Completes a frame later when the menu is closed, else when it and any added scene have ended.
    static Engine::Task<> WaitInactive();

    void StartScene(const std::string& sceneName);
    void Open() { OpenTask().Forget(); }
    Engine::Task<> OpenTask();
    void Close();
    Engine::Task<> CloseTask();
    Engine::Task<> CallMapViewTask();
    void SetupSpecialCardInput();

    bool IsOpened() const { return m_isOpened; }
    bool IsAddSceneOpened() const { return m_isAddSceneOpened; }
    bool IsSpecialCardFocused() const { return m_specialCardSelectIndex >= 0; }
    int SpecialCardSelectIndex() const { return m_specialCardSelectIndex; }
    bool IsSceneTransition() const { return m_isSceneTransition; }
    bool IsMapScene() const { return m_isMapScene; }
    const MenuPauseCounter& PauseCounter() const { return m_pause; }
    DungeonMenuInput* Input() const { return m_dungeonMenuInput.Get(); }
    DungeonMenuContent* MenuContent() const { return m_menuContent.Get(); }
    Engine::SceneNode* InputBlocker() const { return m_inputBlocker.Get(); }
    Engine::Observable<DungeonMenuNotice> OnNoticeAsObservable() const { return m_notices.AsObservable(); }

    // The menu page's mode run: what the chosen button does (the loop starts again when it returns).
    Engine::Task<> ViewTask(SelectMode mode);

    // Deck dialogs.
    Engine::Task<bool> DeckWindowInitialize();
    Engine::Task<> CardViewTask(UI::DeckWindowTitleType titleType, std::vector<UI::CardDataPtr> cardDatas,
                                Engine::CancellationToken ct = {});
    // The ticked widgets in tick order; nullopt when the player closed the window; empty without a window.
    Engine::Task<std::optional<std::vector<UI::DeckCardUI*>>> CardSelectTask(
        UI::DeckWindowTitleType titleType, int selectCount, std::optional<std::vector<UI::CardDataPtr>> viewCards,
        bool closeButtonEnable, Engine::CancellationToken ct = {});
    Engine::Task<> OpenCardEnhanceWindowTask(std::optional<std::vector<UI::CardDataPtr>> viewCards, bool closeButtonEnable);
    // The enhanced cards in tick order; nullopt when closed or no window can be made.
    Engine::Task<std::optional<std::vector<UI::CardDataPtr>>> CardEnhanceTask(
        int cardEnhanceNum, bool isAutoOpen, std::optional<std::vector<UI::CardDataPtr>> viewCards,
        bool closeButtonEnable, Engine::CancellationToken ct = {});
    Engine::Task<> CardEnhancePreviewTask(std::vector<UI::CardDataPtr> cardDatas);
    Engine::Task<bool> CardRemovalTask(int removalNum);
    UI::DeckWindow* DeckWindow() const { return m_deckWindow.Get(); }

    // Charm dialogs and watches.
    Engine::Task<bool> CharmWindowInitialize();
    Engine::Task<> CharmViewTask(Engine::CancellationToken ct = {});
    Engine::Task<UI::CharmDataPtr> CharmSelectTask(bool closeButtonEnable, CharmUI::CharmPredicate displayPredicate,
                                                   Engine::CancellationToken ct = {});
    CharmUI::CharmWindow* CharmWindow() const { return m_charmWindow.Get(); }

    // The special-card window.
    Engine::Task<bool> SpecialCardWindowInitialize();
    Engine::Task<> SpecialCardWindowViewTask(Engine::CancellationToken ct = {});
    Engine::Task<> SpecialCardWindowOpenTask(std::optional<std::vector<UI::SpecialCardDataPtr>> specialCards,
                                             bool isSubmitButtonActive);
    Engine::Task<> SpecialCardWindowCloseTask();
    UI::SpecialCardWindow* SpecialCardWindow() const { return m_specialCardWindow.Get(); }

    // How the menu asks its confirmations: the dialog of the key, its message rewritten, the pressed
    // button's return index. The system dialogs unless a tool or test puts its own.
    using ConfirmDialog = std::function<Engine::Task<int>(std::string dialogKey, bool mini,
                                                          std::function<std::string(const std::string&)> message)>;
    void SetConfirmDialog(ConfirmDialog confirm) { m_confirmDialog = std::move(confirm); }

    // The focus ring of the held special cards: the index after a move of x (negative: left).
    static int NextSpecialCardIndex(int index, float x, int count);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class DungeonMenuInput;

    void SetupMenuContent();
    Engine::Task<> MenuInputTask();
    Engine::Task<> SetupPlayStatusView();
    Engine::Task<> MapViewTask(bool callExternal);
    Engine::Task<> CommissionsViewTask();
    // Adds the scene over the current one and waits until it has removed itself again; then the menu's
    // focus goes to menuIdx (when 1 or more) and the screen's input comes back.
    Engine::Task<> AddSceneTask(std::string sceneName, int menuIdx);
    Engine::Task<> ConfigTask();
    // Gives the focus back to a mode's button after a window of that mode took it (the buttons follow
    // the modes' order).
    void FocusModeButton(SelectMode mode);
    Engine::Task<> RetireTask();
    Engine::Task<> BackHomeConfirmTask();
    Engine::Task<> BackTitleConfirmTask();
    // Shows the blocker and the dialog; true when the player confirmed.
    Engine::Task<bool> ConfirmTask(const char* dialogKey);
    Engine::Task<int> DialogTask(std::string dialogKey, bool mini,
                                 std::function<std::string(const std::string&)> message = {}, int firstFocusIndex = 0,
                                 float keysAfterSec = 0.0f);
    void LeaveTo(const std::string& sceneName);
    Engine::Task<> PauseInputAtSceneChangeTask(std::string sceneName, Engine::CancellationToken ct);
    Engine::Task<std::optional<std::vector<UI::CardDataPtr>>> CardEnhanceSelectTask(UI::DeckWindow& window,
                                                                                    int cardEnhanceNum);
    Engine::Task<bool> CardRemovalSelectTask(UI::DeckWindow& window, int removalNum);
    static void ShowCardFocusAgain(UI::DeckWindow* window);
    void CharmSetup();
    // justAdded: the charm joined the display list now (its add was told to the hubs).
    void AddCharm(const UI::CharmDataPtr& charmData, bool justAdded);
    void SpecialCardFocusChange(float x);
    void SpecialCardFocusEnd();
    void SpecialCardFocus(int index);
    void ApplyTriggerGate();
    template <class T>
    Engine::Task<bool> WindowInitialize(Engine::Handle<T>& property, const std::string& key);

    MenuPauseCounter m_pause;
    Engine::Handle<DungeonMenuInput> m_dungeonMenuInput;
    Engine::Handle<Engine::Ui::Image> m_BG;
    Engine::Handle<Engine::SceneNode> m_spCardBG;
    Engine::Handle<Engine::RectTransform> m_overlayContent;
    Engine::Handle<UI::SpecialCardPanel> m_specialCardPanel;
    Engine::Handle<Engine::RectTransform> m_menuRoot;
    std::string m_menuContentTemplateKey;
    Engine::Handle<Engine::ClipPlayer> m_partnerStatusViewAnimation;
    Engine::Handle<Engine::ClipPlayer> m_SpecialCardPanelAnimation;
    std::vector<Engine::Handle<Engine::SceneNode>> m_displayInBattleObjects;
    std::vector<Engine::Handle<Engine::SceneNode>> m_hiddenInBattleObjects;
    Engine::Handle<Engine::SceneNode> m_inputBlocker;
    std::string m_deckWindowTemplateKey;
    std::string m_charmWindowTemplateKey;
    std::string m_specialCardWindowTemplateKey;

    Engine::Handle<DungeonMenuContent> m_menuContent;
    Engine::Handle<UI::DeckWindow> m_deckWindow;
    Engine::Handle<CharmUI::CharmWindow> m_charmWindow;
    Engine::Handle<UI::SpecialCardWindow> m_specialCardWindow;
    std::unique_ptr<Engine::CompositeDisposable> m_disposable;
    Engine::CompositeDisposable m_charmWatches;
    std::set<std::weak_ptr<Save::Parameter::CharmData>, std::owner_less<>> m_heldCharms;
    std::unique_ptr<Engine::CancellationTokenSource> m_pauseInputAtSceneChangeTaskCTS;
    Engine::Subject<DungeonMenuNotice> m_notices;
    ConfirmDialog m_confirmDialog;
    bool m_isOpened = false;
    bool m_isAddSceneOpened = false;
    bool m_isSceneTransition = false;
    bool m_isMapScene = false;
    int m_specialCardSelectIndex = -1;
};

}  // namespace Zelt::App::DungeonMenu
