#pragma once
// Runs the home scene: sets the scene up (stage characters, unlocks, badges), waits for menu choices and
// carries each out, and owns the run-start flow (continue or discard, difficulty, run preparation, the
// dungeon-start story, the departure timeline, the new-run set-up).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/ZeltLifetimeScopeBase.h"
#include "engine/task/CancellationToken.h"
#include "home/hub/model/HomeModel.h"
#include "home/hub/HomeViews.h"

namespace Zelt::App::Home {

class HomePresenter : public IZeltLifetimeScopeInitializedFlag {
public:
    enum class HomeSceneActionType { StayInCurrentScene = 0, GoToNextScene = 1, QuitGame = 2 };
    static constexpr const char* k_DungeonTransitionVoiceGroupID = "home_voice_dungeon";

    HomePresenter(std::shared_ptr<HomeModel> homeModel, IHomeViewController& views,
                  std::function<void()> endLifetimeScopeAction, HomeServices services,
                  const IHomeCommissionBadge* commissionBadge = nullptr)
        : m_homeModel(std::move(homeModel)),
          m_views(views),
          m_endLifetimeScopeAction(std::move(endLifetimeScopeAction)),
          m_services(std::move(services)),
          m_commissionBadge(commissionBadge) {}

    // Its waits end with it.
    ~HomePresenter() override {
        m_selection.Dispose();
        m_lifetime.Cancel();
    }
    HomePresenter(const HomePresenter&) = delete;
    HomePresenter& operator=(const HomePresenter&) = delete;

    bool IsInitialized() const override { return m_isInitialized; }

    // The scope's start and post-start calls.
    void Start() { SetupTask().Forget(); }
    void PostStart() { RunTask().Forget(); }

    Engine::Task<> SetupTask();
    Engine::Task<> RunTask();
    Engine::Task<HomeSceneActionType> RunViewEventTask(HomeSelectableUIType selectableUIType);
    Engine::Task<HomeSceneActionType> SelectHistoryTask(std::string prevSceneName);
    Engine::Task<HomeSceneActionType> ChallengeDungeonTask(bool isOpenAtStart);
    Engine::Task<bool> CheckDungeonContinueOrDiscardTask();
    // True once the saves have reached storage, or the player agreed to quit without them.
    Engine::Task<bool> WaitSavedBeforeQuitTask();
    Engine::Task<> PlayDungeonTransitionAnimationTask();
    void SetDungeonArguments();

    // The home set-up's parts: the stage, the two unlocks and the badges.
    Engine::Task<std::vector<std::string>> PlayIdleTimelineTask();
    Engine::Task<> UnlockHomeButtonsTask();
    Engine::Task<> UnlockMagicianStyleTask();
    void SetButtonBadgesActive();

    // Whether the run loop has ended (left the scene or quitting).
    bool IsFinished() const { return m_isFinished; }

private:
    Engine::Task<HomeSelectableUIType> NextSelectionTask();
    void OnSelection(HomeSelectableUIType type);
    void PlaySE(const char* cue) const {
        if (m_services.playSE) m_services.playSE(cue);
    }
    void End();

    std::shared_ptr<HomeModel> m_homeModel;
    IHomeViewController& m_views;
    std::function<void()> m_endLifetimeScopeAction;
    HomeServices m_services;
    const IHomeCommissionBadge* m_commissionBadge;
    bool m_isInitialized = false;
    bool m_isFinished = false;
    // One subscription to the menu for the presenter's life: the current flow reads what it needs.
    Engine::Connection m_selection;
    Engine::CancellationTokenSource m_lifetime;
    std::optional<HomeSelectableUIType> m_choice;
    bool m_isAwaitingChoice = false;
    bool m_isInTransition = false;
    bool m_isSkipRequested = false;
};

}  // namespace Zelt::App::Home
