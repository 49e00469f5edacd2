// A run quit inside a node and continued from the title counts the node's commission and achievement
// progress once: the same counters as a run that was never interrupted.

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "engine/runtime/Random.h"
#include "home/hub/model/HomeModel.h"
#include "progress/commission/ProgressSlots.h"
#include "progress/commission/ProgressTestSupport.h"

namespace Zelt::App::Progress::Testing {
namespace {

using SceneManagement::BattleArgs;
using SceneManagement::SceneArgumentUtility;
using SceneManagement::SceneName;
using Save::Parameter::CommissionState;

std::vector<MstCommission::Fields> ResumeBoard() {
    return {CommissionRow("crabs", Kind::DefeatEnemyType, "Kani", 100, Type::Important, "", 1),
            CommissionRow("bird", Kind::DefeatEnemyID, "e_bird", 1, Type::Important, "", 2),
            CommissionRow("cards", Kind::UseTargetCard, "hero", 50, Type::Important, "", 3),
            CommissionRow("turn", Kind::UseSpecifiedNumberOfCardsInOneTurn, "", 9, Type::Important, "", 4),
            CommissionRow("spend", Kind::SpendSpecifiedAmountInShop, "", 300, Type::Important, "", 5)};
}

// Every counter of the board, the hub and the run's list of cleared commissions.
struct Counters {
    std::map<std::string, std::tuple<CommissionState, int, float, bool>> commissions;
    std::map<std::string, int> achievements;
    std::vector<std::string> achievedInRun;
    bool operator==(const Counters&) const = default;
};

class ResumeProgressTest : public ProgressTest {
protected:
    // A battle node as the scenes play it: the change into it writes the resume point; the battle
    // counts (its progress reaching the store at each flush); the win writes the point again; the
    // reward panel adds money and saves; the way back to the map clears the point.
    enum class Phase { Battle, Reward, Done };
    struct Step {
        Phase phase;
        std::function<void(ResumeProgressTest&)> act;
    };
    std::vector<Step> Node() {
        auto flush = [](ResumeProgressTest&) { Save::UserData::Instance().FlushNow(); };
        auto kill = [](const char* id) {
            return [id](ResumeProgressTest&) {
                BattleHubs().commission->OnEnemyDefeated(id);
                BattleHubs().achievement->OnEnemyDefeated(id);
            };
        };
        auto card = [](ResumeProgressTest&) {
            BattleHubs().commission->OnUseNormalCard("c_hero");
            BattleHubs().achievement->OnUseNormalCard();
        };
        return {
            {Phase::Battle, [](ResumeProgressTest& t) { t.EnterBattle(false); }},
            {Phase::Battle,
             [](ResumeProgressTest&) {
                 BattleHubs().commission->OnBattleStart();
                 BattleHubs().achievement->OnBattleStart();
                 BattleHubs().commission->OnTurnStart();
                 BattleHubs().achievement->OnTurnStart();
             }},
            {Phase::Battle, card}, {Phase::Battle, card}, {Phase::Battle, kill("e_crab")}, {Phase::Battle, flush},
            {Phase::Battle, kill("e_bird")}, {Phase::Battle, card}, {Phase::Battle, flush},
            {Phase::Battle, kill("e_crab")},
            {Phase::Battle,
             [](ResumeProgressTest&) {
                 BattleHubs().achievement->OnWinBattle();
                 Save::UserData::Instance().FlushNow();
             }},
            {Phase::Reward, [](ResumeProgressTest& t) { t.EnterBattle(true); }},
            {Phase::Reward, [](ResumeProgressTest&) { RaiseAddMoney(70); }},
            {Phase::Reward, flush},
            {Phase::Done, [](ResumeProgressTest&) { SceneArgumentUtility::SaveSceneTransitionData(SceneName::k_Map, nullptr); }},
        };
    }

    void EnterBattle(bool won) {
        auto args = std::make_shared<BattleArgs>();
        args->SetMissionLevelID("lv1");
        if (won) {
            args->SetIsCleared(true);
            args->SetEnemyKillCount(3);
        }
        SceneArgumentUtility::SaveSceneTransitionData(SceneName::k_Battle, args);
    }

    void StartHubs() {
        ConnectHubs();
        Board().Setup();
        Hub().SetupAchievements(Slot(Save::UserData::Instance().Commission()).Achievements());
    }

    void Begin() {
        Load(ResumeBoard());
        StartHubs();
        Save::UserData::Instance().Save();
        Save::UserData::Instance().FlushNow();
    }

    // The title's continue after a restart: the scene and its arguments the home hands on.
    Phase Continue() {
        Restart();
        StartHubs();
        auto result = std::make_shared<Home::HomeLifetimeScopeResult>();
        Engine::RandomStreams streams(3);
        Home::HomeModel({}, result, streams).SetMapSceneArguments(false);
        if (result->NextSceneName != SceneName::k_Battle) return Phase::Done;
        auto args = std::dynamic_pointer_cast<BattleArgs>(result->NextSceneArgs);
        return args && args->IsCleared() ? Phase::Reward : Phase::Battle;
    }

    static Counters Read() {
        Counters c;
        for (const auto& commission : Board().Commissions()) {
            const auto& d = commission->Data();
            c.commissions[d.ID()] = {d.State(), d.ProgressingValue().Value(), d.SpareValue(), d.IsSpareFlag()};
        }
        for (const auto& achievement : Hub().Achievements())
            c.achievements[achievement->Data().ID()] = achievement->Data().ProgressingValue().Value();
        for (const auto& a : Save::UserData::Instance().Map().Data()->AchievedCommissions()) c.achievedInRun.push_back(a.ID());
        return c;
    }
};

TEST_F(ResumeProgressTest, AQuitAtAnyStepOfANodeAndAContinueCountsTheNodeOnce) {
    const auto steps = Node();
    Begin();
    for (const auto& step : steps) step.act(*this);
    const Counters whole = Read();
    ASSERT_EQ(std::get<1>(whole.commissions.at("crabs")), 2);
    ASSERT_EQ(std::get<0>(whole.commissions.at("bird")), CommissionState::Clear);
    ASSERT_EQ(whole.achievements.at("Achievements_020"), 3);
    ASSERT_EQ(whole.achievements.at("Achievements_005"), 70);

    for (std::size_t cut = 1; cut < steps.size(); ++cut) {
        SCOPED_TRACE("quit after step " + std::to_string(cut));
        TearDown();
        SetUp();
        Begin();
        for (std::size_t i = 0; i < cut; ++i) steps[i].act(*this);
        const Phase from = Continue();
        // The scene the run reopens plays again from its start.
        std::size_t next = 0;
        while (next < steps.size() && steps[next].phase != from) ++next;
        for (; next < steps.size(); ++next) steps[next].act(*this);
        EXPECT_EQ(Read(), whole);
    }
}

TEST_F(ResumeProgressTest, ASaveWithoutKeptProgressContinuesAsBefore) {
    Begin();
    EnterBattle(false);
    // An older save: its resume point holds the scene and its arguments only.
    auto& map = *Save::UserData::Instance().Map().Data();
    const auto point = map.GetSceneTransitionData();
    map.SetSceneTransitionData(
        std::make_shared<Save::Parameter::SceneTransitionData>(point->SceneName(), point->ArgsJson()));
    Save::UserData::Instance().Map().Save();
    BattleHubs().commission->OnEnemyDefeated("e_crab");
    BattleHubs().achievement->OnEnemyDefeated("e_crab");
    Save::UserData::Instance().FlushNow();
    const Counters saved = Read();
    EXPECT_EQ(Continue(), Phase::Battle);
    EXPECT_EQ(Read(), saved);
    EXPECT_EQ(Read().achievements.at("Achievements_020"), 1);
}

TEST_F(ResumeProgressTest, AnAchievementCompletedInTheInterruptedPlayStaysCompleted) {
    Begin();
    EnterBattle(false);
    // An achievement completed in the interrupted play was reported: it stays completed while the
    // counts of the node go back.
    for (int i = 0; i < 7; ++i) BattleHubs().achievement->OnEnemyDefeated("e_crab");
    BattleHubs().achievement->OnWinBattle();
    ASSERT_TRUE(Hub().Find("Achievements_025")->Data().IsCompleted());
    Save::UserData::Instance().FlushNow();
    EXPECT_EQ(Continue(), Phase::Battle);
    EXPECT_TRUE(Hub().Find("Achievements_025")->Data().IsCompleted());
    EXPECT_EQ(Hub().Find("Achievements_020")->Data().ProgressingValue().Value(), 0) << "the node's kills are undone";
}

}  // namespace
}  // namespace Zelt::App::Progress::Testing
