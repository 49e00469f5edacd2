// The board over the save: which commissions start, the five normal places, prerequisites, collecting
// and a restart that keeps what was counted.

#include <set>

#include "progress/commission/CommissionCollect.h"
#include "progress/commission/ProgressTestSupport.h"

namespace Zelt::App::Progress::Testing {
namespace {

using Commission::NodeType;
using Save::Parameter::CommissionState;

// Seven normal commissions (each cleared by entering its own node kind... here all by a shop), an
// important one, a challenge behind it and a normal one behind the challenge.
std::vector<MstCommission::Fields> Board7() {
    std::vector<MstCommission::Fields> rows;
    for (int i = 0; i < 7; ++i)
        rows.push_back(CommissionRow("n" + std::to_string(i), Kind::PerformSpecifiedNumberOfUpgrade, "", i + 1,
                                     Type::Normal, "", 10 + i));
    rows.push_back(CommissionRow("imp", Kind::EnterSpace, "Shop", 1, Type::Important, "", 1));
    rows.push_back(CommissionRow("chal", Kind::EnterSpace, "Rest", 1, Type::Challenge, "imp", 2));
    rows.push_back(CommissionRow("late", Kind::EnterSpace, "Treasure", 1, Type::Normal, "chal", 3));
    return rows;
}

std::set<std::string> RunningNormals() {
    std::set<std::string> ids;
    for (auto* c : Commission::CommissionManager::Instance().ProgressingCommissions())
        if (c->Master().Type() == Type::Normal) ids.insert(c->Master().ID().Str());
    return ids;
}

using CommissionBoardTest = ProgressTest;

TEST_F(CommissionBoardTest, AFreshSaveStartsTheUnlockedOnesAndFiveNormalOnesDrawnFromTheSeed) {
    Load(Board7());
    Board().Setup();
    EXPECT_EQ(Board().CommissionCount(), 10);
    EXPECT_EQ(Find("imp")->Data().State(), CommissionState::InProgress);
    EXPECT_EQ(Find("chal")->Data().State(), CommissionState::Pending) << "its prerequisite is not done";
    EXPECT_EQ(Find("late")->Data().State(), CommissionState::Pending);
    const auto first = RunningNormals();
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(first.count("late"), 0u);
    // Every commission is marked new once.
    for (const auto& c : Board().Commissions())
        EXPECT_TRUE(Save::UserData::Instance().FirstSeen().Data()->IsCommissionDataFirstSeen(c->Master().ID().Str()));
    // The draw comes from the seeded stream: the same seed draws the same five.
    Commission::CommissionManager::ResetInstance();
    Save::UserData::ResetInstance();
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    Engine::Random::SeedAll(11);
    Load(Board7());
    Board().Setup();
    EXPECT_EQ(RunningNormals(), first);
}

TEST_F(CommissionBoardTest, FillingTheBoardDrawsFromItsOwnStreamAndLeavesTheRunsStreamsAsTheyWere) {
    // A new player's board is filled at home before the first run: had it drawn from the rewards
    // stream, that run's rewards would hang on how many commissions were waiting.
    const Engine::RandomStreams before = Engine::Random::BuiltInStreams();
    Load(Board7());
    Board().Setup();
    ASSERT_EQ(RunningNormals().size(), 5u);
    const Engine::RandomStreams& after = Engine::Random::BuiltInStreams();
    for (std::size_t i = 0; i < Engine::kRandomStreamCount; ++i) {
        const auto stream = static_cast<Engine::RandomStream>(i);
        if (stream == Engine::RandomStream::Commissions) {
            EXPECT_NE(after[stream].GetState(), before[stream].GetState()) << "the draw's own stream";
        } else {
            EXPECT_EQ(after[stream].GetState(), before[stream].GetState()) << Engine::RandomStreamName(stream);
        }
    }
}

TEST_F(CommissionBoardTest, AClearedNormalKeepsItsPlaceAndCollectingDrawsAnotherNeverTheSameOne) {
    Load(Board7());
    Board().Setup();
    // One upgrade clears the goal-1 commission when it runs; clear whichever runs with the lowest goal.
    Board().OnCardUpgrade();
    std::vector<std::string> cleared;
    for (auto* c : Board().ProgressingCommissions())
        if (c->Data().IsClear()) cleared.push_back(c->Master().ID().Str());
    ASSERT_FALSE(cleared.empty());
    EXPECT_EQ(RunningNormals().size(), 5u) << "a clear starts nothing new";
    const std::string collected = cleared.front();
    const auto lines = Commission::CollectReward(Board(), collected);
    EXPECT_EQ(Find(collected)->Data().State(), CommissionState::Completed);
    auto now = RunningNormals();
    EXPECT_EQ(now.size(), 5u);
    EXPECT_EQ(now.count(collected), 0u);
    EXPECT_TRUE(Lines("[依頼] ID:" + collected) > 0);
    (void)lines;
}

TEST_F(CommissionBoardTest, ACompletedNormalIsDrawnAgainRevivedAndPaysAgain) {
    Load({CommissionRow("only", Kind::PerformSpecifiedNumberOfUpgrade, "", 1, Type::Normal)},
         {RewardRow("r", "rw_only", RewardType::ReputationPoint, "5")});
    Board().Setup();
    Board().OnCardUpgrade();
    ASSERT_TRUE(Find("only")->Data().IsClear());
    // Collected: it is excluded from this fill, so with no other candidate the place stays empty.
    Commission::CollectReward(Board(), "only");
    EXPECT_EQ(Find("only")->Data().State(), CommissionState::Completed);
    // The next fill (after a restart) draws it again, revived.
    Restart();
    Board().Setup();
    auto* again = Find("only");
    EXPECT_EQ(again->Data().State(), CommissionState::InProgress);
    EXPECT_TRUE(again->Data().IsRevived());
    Board().OnCardUpgrade();
    const auto& achieved = Save::UserData::Instance().Map().Data()->AchievedCommissions();
    ASSERT_FALSE(achieved.empty());
    EXPECT_TRUE(achieved.back().IsRevived());
    Commission::CollectReward(Board(), "only");
    EXPECT_EQ(Save::UserData::Instance().Player().Data()->ReputationPoint(), 10);
    EXPECT_FALSE(Find("only")->Data().IsRevived());
}

TEST_F(CommissionBoardTest, AClearReleasesWhatWaitedOnItAndTheLastClearTellsTheAchievementHub) {
    Load({CommissionRow("imp", Kind::EnterSpace, "Shop", 1, Type::Important, "", 1),
          CommissionRow("chal", Kind::EnterSpace, "Rest", 1, Type::Challenge, "imp", 2),
          CommissionRow("late", Kind::EnterSpace, "Treasure", 1, Type::Normal, "chal", 3)});
    int told = 0;
    Board().SetAllCommissionCompleted([&told] { ++told; });
    Board().Setup();
    Board().OnEnterSpace(NodeType::Shop);
    EXPECT_EQ(Find("chal")->Data().State(), CommissionState::InProgress);
    EXPECT_EQ(Find("late")->Data().State(), CommissionState::Pending) << "release starts no normal commission";
    Board().OnEnterSpace(NodeType::Rest);
    EXPECT_EQ(told, 0);
    // Collecting fills the places: the normal one behind the challenge may run now.
    Commission::CollectAllRewards(Board());
    EXPECT_EQ(Find("late")->Data().State(), CommissionState::InProgress);
    Board().OnEnterSpace(NodeType::Treasure);
    EXPECT_EQ(told, 1);
}

TEST_F(CommissionBoardTest, CollectingAllGivesTheItemLinesThenOnePointsLineAndNothingDuringARun) {
    Load({CommissionRow("a", Kind::EnterSpace, "Shop", 1, Type::Important, "", 1),
          CommissionRow("b", Kind::EnterSpace, "Shop", 1, Type::Important, "", 2),
          CommissionRow("c", Kind::EnterSpace, "Rest", 1, Type::Important, "", 3)},
         {RewardRow("ra1", "rw_a", RewardType::ReputationPoint, "10", 1), RewardRow("ra2", "rw_a", RewardType::None, "", 2),
          RewardRow("rb1", "rw_b", RewardType::ReputationPoint, "25")},
         R"({"m_playableCharacterID": "hero", "m_difficulty": 1, "m_currentMissionID": "m_a"})");
    Board().Setup();
    Board().OnEnterSpace(NodeType::Shop);
    ASSERT_TRUE(Find("a")->Data().IsClear());
    EXPECT_TRUE(Commission::CollectAllRewards(Board()).empty()) << "a run is saved";
    EXPECT_TRUE(Find("a")->Data().IsClear());
    Save::UserData::Instance().Map().Data()->SetCurrentMissionID("");
    const auto lines = Commission::CollectAllRewards(Board());
    // The None reward's line is its format itself (empty here), then the summed points.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "評判 35");
    EXPECT_EQ(Find("a")->Data().State(), CommissionState::Completed);
    EXPECT_EQ(Find("b")->Data().State(), CommissionState::Completed);
    EXPECT_EQ(Find("c")->Data().State(), CommissionState::InProgress);
    EXPECT_EQ(Save::UserData::Instance().Player().Data()->ReputationPoint(), 35);
    EXPECT_TRUE(Commission::CollectAllRewards(Board()).empty()) << "nothing left to collect";
}

TEST_F(CommissionBoardTest, ARestartKeepsTheCountedProgressAndTheRunningCommissionsGoOnCounting) {
    Load({CommissionRow("spend", Kind::SpendSpecifiedAmountInShop, "", 300, Type::Important)});
    Board().Setup();
    Board().OnPayMoney(120);
    Board().SaveCommissionData();
    Restart();
    Board().Setup();
    auto* spend = Find("spend");
    EXPECT_EQ(spend->Data().State(), CommissionState::InProgress);
    EXPECT_EQ(spend->Data().ProgressingValue().Value(), 120);
    Board().OnPayMoney(180);
    EXPECT_EQ(spend->Data().State(), CommissionState::Clear);
    // The live record is the slot's record: the next write carries the clear.
    EXPECT_EQ(Save::UserData::Instance().Commission().Data()->GetCommissionData("spend")->State(), CommissionState::Clear);
}

}  // namespace
}  // namespace Zelt::App::Progress::Testing
