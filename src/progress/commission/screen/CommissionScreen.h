#pragma once
// The commission screen: the board's commissions in progress or completed, one panel each, the
// selected one's texts, progress and rewards, and the collect buttons (only while no run is saved or
// running). Leaving returns to the scene that opened it.

#include <string>
#include <vector>

#include "app/scenes/SceneBase.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Commission {

class ICommission;

// The window's texts, built in code; Refresh fills them from the board.
class CommissionWindowView : public Engine::Component {
public:
    static constexpr int k_rewardLines = 4;

    // The panels, the detail texts, the tabs and the buttons under parent.
    void Build(Engine::SceneNode& parent, int panelCount);
    // The list of the tab (true: in progress), the selection kept when it still shows, and the buttons.
    void Refresh(bool progressingTab);
    void Move(int delta);
    // The selected commission's ID; empty when the list is empty.
    std::string CurrentCommissionID() const;
    bool IsProgressingTab() const { return m_progressingTab; }
    bool CanGetReward() const { return m_canGetReward; }
    bool CanGetAllReward() const { return m_canGetAllReward; }
    bool ShowsCannotGetReward() const { return m_cannotGetReward; }
    // Selects the shown panel at index (out of range: nothing).
    void Select(int index);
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
    Engine::Ui::Button* LeftTabButton() const { return m_leftTabButton; }
    Engine::Ui::Button* RightTabButton() const { return m_rightTabButton; }
    Engine::Ui::Button* RewardButton() const { return m_rewardButton; }
    Engine::Ui::Button* AllRewardButton() const { return m_allRewardButton; }

private:
    void ShowDetail();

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
    Engine::Ui::Text* m_leftTab = nullptr;
    Engine::Ui::Text* m_rightTab = nullptr;
    Engine::Ui::Text* m_title = nullptr;
    Engine::Ui::Text* m_client = nullptr;
    Engine::Ui::Text* m_request = nullptr;
    Engine::Ui::Text* m_detail = nullptr;
    Engine::Ui::Text* m_progress = nullptr;
    Engine::Ui::Text* m_stamp = nullptr;
    std::vector<Engine::Ui::Text*> m_rewards;
    Engine::Ui::Text* m_rewardText = nullptr;
    Engine::Ui::Text* m_allRewardText = nullptr;
    std::vector<Engine::Ui::Button*> m_panelButtons;
    Engine::Ui::Button* m_leftTabButton = nullptr;
    Engine::Ui::Button* m_rightTabButton = nullptr;
    Engine::Ui::Button* m_rewardButton = nullptr;
    Engine::Ui::Button* m_allRewardButton = nullptr;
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
    Engine::Task<> HandleTask(int event);
    void Leave();

    std::string m_preSceneName;
    bool m_callFromMenu = false;
    CommissionWindowView* m_window = nullptr;
    Engine::CompositeDisposable m_input;
    std::vector<Engine::Connection> m_clicks;
    std::vector<int> m_events;
    Engine::CancellationTokenSource m_destroy;
};

void RegisterCommissionScene();

}  // namespace Zelt::App::Commission
