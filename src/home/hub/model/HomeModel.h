#pragma once
// The home scene's model, without views: its scope's arguments and result, the exits it names, and
// the new-run set-up that turns the player's meta progress into the start state of a run. Everything
// else it reads and writes lives in the save store and the master database; every draw comes from the
// run streams it is given, so one seed gives one start state.

#include <memory>
#include <string>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "engine/runtime/Random.h"
#include "master/records/Costume.h"
#include "master/records/Mission.h"

namespace Zelt::App::Home {

struct HomeLifetimeScopeArgs {
    SceneManagement::FirstOpenWindowTypeInHomeScene FirstOpenWindowType =
        SceneManagement::FirstOpenWindowTypeInHomeScene::None;
    std::string PrevSceneName;
};

struct HomeLifetimeScopeResult {
    std::string NextSceneName;
    SceneManagement::SceneArgumentPtr NextSceneArgs;
};

// The run-start notices of the commission board and the achievement hub; unset raises nothing.
class IRunStartEvents {
public:
    virtual ~IRunStartEvents() = default;
    virtual void OnDungeonStart() = 0;
    virtual void OnAreaStart(const std::string& missionID) = 0;
};

// Whether the commission button shows its badge: a running commission is cleared or still new.
class IHomeCommissionBadge {
public:
    virtual ~IHomeCommissionBadge() = default;
    virtual bool AnyClearedOrNew() const = 0;
};

class HomeModel {
public:
    using CostumePtr = std::shared_ptr<const Mst::Class::Costume>;
    using MissionPtr = std::shared_ptr<const Mst::Class::Mission>;

    HomeModel(HomeLifetimeScopeArgs args, std::shared_ptr<HomeLifetimeScopeResult> result,
              Engine::RandomStreams& runStreams)
        : m_lifetimeScopeArgs(std::move(args)), m_lifetimeScopeResult(std::move(result)), m_streams(runStreams) {}

    // Commission board first, then the achievement hub.
    void SetRunStartEvents(IRunStartEvents* commissions, IRunStartEvents* achievements) {
        m_commissionEvents = commissions;
        m_achievementEvents = achievements;
    }

    SceneManagement::FirstOpenWindowTypeInHomeScene GetFirstOpenWindowType() const {
        return m_lifetimeScopeArgs.FirstOpenWindowType;
    }
    const std::string& GetPrevSceneName() const { return m_lifetimeScopeArgs.PrevSceneName; }
    const HomeLifetimeScopeResult& Result() const { return *m_lifetimeScopeResult; }

    bool IsDungeonInProgression() const;
    // The UI text key that says why the saved run cannot be continued; empty when it can.
    std::string ResumeProblemTextKey() const;
    // True once after the start-up found the saved run damaged and cleared it.
    bool TakeRunDiscardedNotice();
    std::string GetCurrentMapID() const;
    bool IsStartStory() const;
    CostumePtr GetCostumeData() const;
    // The saved run's mission; with none saved, sets a new run up on mapID first.
    MissionPtr GetMission(const std::string& mapID);
    std::shared_ptr<SceneManagement::DivinationArgs> CreateDivinationArgs(bool isAnimationSkip);

    void SetDivinationSceneArguments(bool isAnimationSkip);
    void SetStartStorySceneArguments();
    void SetMapSceneArguments(bool isAnimationSkip);
    // Ends the saved run as a retirement.
    void ResetDungeonData();

    void SetCommissionSceneArguments();
    void SetStyleScreenArguments(bool isFromChallengePreparation);
    void SetCostumeScreenArguments(bool isFromChallengePreparation);
    void SetPlayRecordScreenArguments() { SetNext(SceneManagement::SceneName::k_PlayRecord); }
    void SetCardBookScreenArguments() { SetNext(SceneManagement::SceneName::k_CardBook); }
    void SetCharmBookScreenArguments() { SetNext(SceneManagement::SceneName::k_CharmBook); }
    void SetStoryGalleryArguments() { SetNext(SceneManagement::SceneName::k_StoryGallery); }
    void SetCharaBookScreenArguments() { SetNext(SceneManagement::SceneName::k_CharaBook); }
    void SetGameOverSceneArguments() { SetNext(SceneManagement::SceneName::k_MapFailed, nullptr); }

private:
    // Only the name: the argument entry stays as it is (none for a fresh result).
    void SetNext(const std::string& sceneName) { m_lifetimeScopeResult->NextSceneName = sceneName; }
    void SetNext(const std::string& sceneName, SceneManagement::SceneArgumentPtr args) {
        m_lifetimeScopeResult->NextSceneName = sceneName;
        m_lifetimeScopeResult->NextSceneArgs = std::move(args);
    }
    void SetUpNewRun(const std::string& mapID);

    HomeLifetimeScopeArgs m_lifetimeScopeArgs;
    std::shared_ptr<HomeLifetimeScopeResult> m_lifetimeScopeResult;
    Engine::RandomStreams& m_streams;
    IRunStartEvents* m_commissionEvents = nullptr;
    IRunStartEvents* m_achievementEvents = nullptr;
};

}  // namespace Zelt::App::Home
