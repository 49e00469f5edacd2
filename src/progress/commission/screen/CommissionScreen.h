#pragma once
// The commission screen: the board's commissions in progress or completed, one panel each, the
// selected one's texts, progress and rewards, and the collect buttons (only while no run is saved or
// running). Leaving returns to the scene that opened it.

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneBase.h"
#include "core/input/KeyHints.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/common/BackButton.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Commission {

class ICommission;

enum class CommissionViewEventType : int {
    None = 0,
    LeftTab = 1,
    RightTab = 2,
    Cancel = 3,
    GetReward = 4,
    GetAllReward = 5,
    CannotGetReward = 6,
};

enum class CommissionSelectableButtonType : int { None = 0, GetReward = 1, GetAllReward = 2, CannotGetReward = 3 };

// One of the two tabs: its button, and the animation-state player whose "Selected" state lights it
// (the default state leaves it dim).
class CommissionTab : public Engine::Component {
public:
    static constexpr const char* k_animeSelected = "Selected";

    void SetParts(Engine::Ui::Button* button, Engine::ClipPlayer* player);
    Engine::Observable<Engine::Unit> OnClickAsObservable() const;
    Engine::Ui::Button* Button() const { return m_button.Get(); }
    Engine::ClipPlayer* Player() const { return m_player.Get(); }
    void Selected();
    void UnSelected();

private:
    Engine::Handle<Engine::Ui::Button> m_button;
    Engine::Handle<Engine::ClipPlayer> m_player;
};

// A list panel in the list's focus group.
class CommissionSelectPanelView : public UI::SelectableButton {};

// A button of the button group; its type says which view event its submit raises.
class CommissionSelectableButtonView : public UI::SelectableButton {
public:
    explicit CommissionSelectableButtonView(CommissionSelectableButtonType type = CommissionSelectableButtonType::None)
        : m_selectableButtonType(type) {}
    CommissionSelectableButtonType SelectableButtonType() const { return m_selectableButtonType; }
    void SetActive(bool active) { GetNode().SetActive(active); }

private:
    CommissionSelectableButtonType m_selectableButtonType;
};

// The focus group of the three buttons, and the one of the list's panels.
class CommissionStaticSelectableUIGroup : public UI::SelectableUIGroup {};
class CommissionDynamicSelectableUIGroup : public UI::SelectableUIGroup {};

// The view events of the button group's submits: only a shown, enabled button of the group passes; a
// button of another type is a setup error (ArgumentOutOfRangeError).
Engine::Observable<CommissionViewEventType> ButtonSubmitEvents(CommissionStaticSelectableUIGroup& group);

// The window's texts, built in code; Refresh fills them from the board.
class CommissionWindowView : public Engine::Component {
public:
    static constexpr int k_rewardLines = 4;

    // The panels, the detail texts, the tabs and the buttons under parent.
    void Build(Engine::SceneNode& parent, int panelCount);
    // The list of the tab (true: in progress) with its first panel selected, and the buttons.
    void Refresh(bool progressingTab);
    // The chosen side's tab plays "Selected", the other its default state.
    void SetCommissionShowChangeTab(bool isOnLeftTab);
    // The selected commission's ID; empty when the list is empty.
    std::string CurrentCommissionID() const;
    bool IsProgressingTab() const { return m_progressingTab; }
    bool CanGetReward() const { return m_canGetReward; }
    bool CanGetAllReward() const { return m_canGetAllReward; }
    bool ShowsCannotGetReward() const { return m_cannotGetReward; }
    // Selects the shown panel at index (out of range: nothing).
    void Select(int index);
    // Selects the panel of the view (one not shown: nothing).
    void SelectCommissionView(UI::SelectableUIBase* view);
    // The views of the shown panels, in list order.
    std::vector<UI::SelectableUIBase*> GetShowCommissionPanelViews() const;
    // Both focus groups' widgets stop taking submits and focus.
    void DisableUIs();
    // The key hints in the words of the device.
    void ShowKeys(InputManagement::KeyDevice device);
    InputManagement::KeyDevice ShownKeys() const { return m_keys; }
    // The list's scroll area: the wheel over it and the scroll keys move the list, not the selection.
    Engine::Ui::ScrollRect* ListScroll() const { return m_listScroll; }
    // The picture keys a shown panel asks for: its kind's icon, and the badges it shows (empty: hidden).
    struct PanelArt {
        std::string icon;
        std::string newBadge;
        std::string clearBadge;
    };
    PanelArt PanelArtAt(int index) const;

    // The pointer's targets: each panel, the two tabs, the collect (or cannot-collect) and collect-all
    // buttons.
    const std::vector<Engine::Ui::Button*>& PanelButtons() const { return m_panelButtons; }
    Engine::Ui::Button* LeftTabButton() const { return m_leftTab->Button(); }
    Engine::Ui::Button* RightTabButton() const { return m_rightTab->Button(); }
    Engine::Ui::Button* RewardButton() const;
    Engine::Ui::Button* AllRewardButton() const { return m_getAllRewardButton->CachedButton(); }
    // The mouse's way back: a click goes out as the cancel command.
    Engine::Ui::Button* BackButton() const { return m_backButton ? m_backButton->CachedButton() : nullptr; }

    CommissionTab* LeftTab() const { return m_leftTab; }
    CommissionTab* RightTab() const { return m_rightTab; }
    CommissionSelectableButtonView* GetRewardButton() const { return m_getRewardButton; }
    CommissionSelectableButtonView* GetAllRewardButton() const { return m_getAllRewardButton; }
    CommissionSelectableButtonView* CannotGetRewardButton() const { return m_cannotGetRewardButton; }
    CommissionStaticSelectableUIGroup* StaticGroup() const { return m_staticGroup; }
    CommissionDynamicSelectableUIGroup* DynamicGroup() const { return m_dynamicGroup; }
    // The stamp on the detail panel, shown for a cleared or completed commission.
    Engine::SceneNode* ClearStamp() const { return m_clearStamp; }
    // The texts that name a key: the tabs' captions and the buttons'.
    std::vector<const Engine::Ui::Text*> KeyHintTexts() const;

    static constexpr const char* k_clearStampKey = "CommissionIcon/Stamp_Clear.png";

private:
    // False when the index is out of range or already selected.
    bool SelectIndex(int index);
    void ShowDetail();
    void ShowKeyTexts();

    struct PanelView {
        Engine::Ui::Image* face = nullptr;
        Engine::Ui::Image* icon = nullptr;
        Engine::Ui::Image* newBadge = nullptr;
        Engine::Ui::Image* clearBadge = nullptr;
        std::string iconKey;
    };
    void KeepInView(int index);

    std::vector<Engine::Ui::Text*> m_panels;
    Engine::Ui::Text* m_emptyText = nullptr;
    std::vector<PanelView> m_panelViews;
    Engine::Ui::ScrollRect* m_listScroll = nullptr;
    CommissionTab* m_leftTab = nullptr;
    CommissionTab* m_rightTab = nullptr;
    // Each tab's caption, dim and lit.
    std::vector<Engine::Ui::Text*> m_leftTabTexts;
    std::vector<Engine::Ui::Text*> m_rightTabTexts;
    Engine::Ui::Text* m_title = nullptr;
    Engine::Ui::Text* m_client = nullptr;
    Engine::Ui::Text* m_request = nullptr;
    Engine::Ui::Text* m_detail = nullptr;
    Engine::Ui::Text* m_progress = nullptr;
    Engine::SceneNode* m_clearStamp = nullptr;
    std::vector<Engine::Ui::Text*> m_rewards;
    Engine::Ui::Text* m_rewardText = nullptr;
    Engine::Ui::Text* m_cannotRewardText = nullptr;
    Engine::Ui::Text* m_allRewardText = nullptr;
    Engine::Ui::Text* m_guideText = nullptr;
    std::vector<Engine::Ui::Button*> m_panelButtons;
    std::vector<CommissionSelectPanelView*> m_panelSelectViews;
    CommissionSelectableButtonView* m_getRewardButton = nullptr;
    CommissionSelectableButtonView* m_getAllRewardButton = nullptr;
    UI::BackButton* m_backButton = nullptr;
    CommissionSelectableButtonView* m_cannotGetRewardButton = nullptr;
    CommissionStaticSelectableUIGroup* m_staticGroup = nullptr;
    CommissionDynamicSelectableUIGroup* m_dynamicGroup = nullptr;
    InputManagement::KeyDevice m_keys = InputManagement::KeyDevice::Keyboard;
    std::vector<ICommission*> m_list;
    int m_selected = 0;
    bool m_progressingTab = true;
    bool m_canGetReward = false;
    bool m_canGetAllReward = false;
    bool m_cannotGetReward = false;
};

// The scene "Commission".
class CommissionProc : public SceneManagement::SceneBase<CommissionProc> {
public:
    void OnAwakeScene(const SceneManagement::SceneArgumentPtr& args) override;
    Engine::Task<> OnStartScene() override;
    void OnDestroyScene() override;

private:
    Engine::Task<> RunTask();
    Engine::Task<> HandleTask(CommissionViewEventType event);
    // Rebuilds the list of the tab; the list group and its subscriptions follow a frame later.
    Engine::Task<> SetCommissionPanelsTask(bool progressingTab);
    void SetupRepeatEvent();
    void Leave();

    std::string m_preSceneName;
    bool m_callFromMenu = false;
    CommissionWindowView* m_window = nullptr;
    Engine::CompositeDisposable m_input;
    // The list's subscriptions, remade with every list.
    std::unique_ptr<Engine::CompositeDisposable> m_repeat;
    Engine::DisposablePtr m_followDevice;
    std::vector<CommissionViewEventType> m_events;
    Engine::CancellationTokenSource m_destroy;
};

void RegisterCommissionScene();

}  // namespace Zelt::App::Commission
