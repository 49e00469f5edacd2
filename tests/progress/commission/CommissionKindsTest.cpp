// Each commission kind: created from its row, counting only what its notices say, cleared at its goal
// and paid when collected.

#include <functional>

#include "master/records/Buff.h"
#include "progress/commission/ProgressSlots.h"
#include "progress/commission/ProgressTestSupport.h"

namespace Zelt::App::Progress::Testing {
namespace {

using Board_ = Commission::CommissionManager;
using Commission::BattleResult;
using Commission::DungeonResult;
using Commission::NodeType;
using Save::Parameter::CommissionState;

// The test builds one commission from kind, element2 and goal, plays before and finish in that
// order, and compares the state after each. finish is played a second time once the commission is
// cleared, so it must be possible to call it twice.
struct KindCase {
    const char* name;
    Kind kind;
    // Its meaning follows the kind: an enemy category or ID, a character, a style, a comparison
    // word, a rarity written as text, or a buff name. It is empty where the goal alone is enough.
    const char* element2;
    // A count to reach for some kinds and a limit to stay within for others: three upgrades would
    // pass a goal of 2, but three cards fail NumberOfCardsAtMost with the same goal.
    int goal;
    // Notices that must not clear it; the progress they leave.
    std::function<void(Board_&)> before;
    // Checked exactly, so a notice that wrongly counts shows up even when it is too small to
    // clear. DefeatEnemyType hears one crab and one bird and must stand at 1 of 2.
    int progressBefore;
    // Notices that clear it.
    std::function<void(Board_&)> finish;
    // Rows override this only when the kind reads something from the run's save that no notice
    // carries, such as the elapsed time or the equipped charms.
    const char* mapJson = R"({"m_playableCharacterID": "hero", "m_difficulty": 1})";
};

// The defaults let a case name only the part of the result it is about; a run given just its cards
// ends with style "s1" and no charms.
DungeonResult Run(std::vector<std::string> cards, std::string style = "s1", std::vector<std::string> charms = {}) {
    return DungeonResult{std::move(cards), std::move(style), std::move(charms)};
}

// By default an ordinary battle won on turn 1. Fields not set here keep the values BattleResult
// gives them.
BattleResult Won(int hp, int turn = 1, bool last = false) {
    BattleResult r;
    r.HP = hp;
    r.Turn = turn;
    r.IsLastBattle = last;
    return r;
}

// OnUpdateBuff takes the buff type as a number, and a scoped enum does not convert by itself.
// Adding 1 to the result gives the BuffTotal case a different type whose value of 50 must be
// ignored.
int Protection() { return static_cast<int>(Buff::BuffType::Protection); }

// Cases sit close to their limits where there is one: 10 HP leaves SingleDigitHP at 0 and 9 HP
// clears it, and BossByTurn refuses turn 4 but accepts turn 3. IDs used in the notices have to
// exist among the fixture's base rows.
const KindCase k_cases[] = {
    {"DefeatEnemyType", Kind::DefeatEnemyType, "Kani", 2, [](Board_& b) { b.OnEnemyDefeated("e_crab"); b.OnEnemyDefeated("e_bird"); }, 1,
     [](Board_& b) { b.OnEnemyDefeated("e_crab"); }},
    {"DefeatEnemyID", Kind::DefeatEnemyID, "e_bird", 1, [](Board_& b) { b.OnEnemyDefeated("e_crab"); }, 0,
     [](Board_& b) { b.OnEnemyDefeated("e_bird"); }},
    {"TargetCardsOfCharacter", Kind::ClearWithSpecifiedNumberOfTargetCards, "hero", 2,
     [](Board_& b) { b.OnDungeonStart(); b.OnDungeonEnd(Run({"c_hero", "c_other", "c_other"})); }, 1,
     [](Board_& b) { b.OnDungeonEnd(Run({"c_hero", "c_other", "c_hero"})); }},
    {"Style", Kind::ClearWithSpecifiedStyle, "s1", 1, [](Board_& b) { b.OnDungeonEnd(Run({}, "s2")); }, 0,
     [](Board_& b) { b.OnDungeonEnd(Run({}, "s1")); }},
    {"NumberOfCardsAtMost", Kind::ClearWithSpecifiedNumberOfCards, "LessThanOrEqual", 2,
     [](Board_& b) { b.OnDungeonEnd(Run({"c_hero", "c_hero", "c_hero"})); }, 0,
     [](Board_& b) { b.OnDungeonEnd(Run({"c_hero", "c_other"})); }},
    {"RarityOnly", Kind::ClearWithSpecifiedRarityOnly, "1", 1, [](Board_& b) { b.OnDungeonEnd(Run({"c_hero", "c_other"})); }, 0,
     [](Board_& b) { b.OnDungeonEnd(Run({"c_hero", "c_hero"})); }},
    // The whole run timed: 100.7 s against a goal of 120.
    {"RunWithinTime", Kind::ClearSpecifiedAreaWithInSpecifiedTime, "", 120, [](Board_& b) { b.OnAreaStart("m_b"); b.OnAreaEnd(); }, 0,
     [](Board_& b) { b.OnDungeonEnd(Run({})); }, R"({"m_playableCharacterID": "hero", "m_difficulty": 1, "m_elapsedTime": 100.7})"},
    {"OneCharm", Kind::ClearWithOneCharm, "", 1, [](Board_& b) { b.OnDungeonEnd(Run({}, "s1", {"ch_r1", "ch_r2"})); }, 0,
     [](Board_& b) { b.OnDungeonEnd(Run({}, "s1", {"ch_r1"})); }},
    {"WithoutRest", Kind::ClearWithOutRest, "", 1, [](Board_& b) { b.OnDungeonStart(); b.OnRest(); b.OnDungeonEnd(Run({})); }, 0,
     [](Board_& b) { b.OnDungeonStart(); b.OnCardUpgrade(); b.OnDungeonEnd(Run({})); }},
    {"CardsInOneTurn", Kind::UseSpecifiedNumberOfCardsInOneTurn, "", 3,
     [](Board_& b) {
         // Two cards in each of two turns must leave 2, not 4, because the count does not carry
         // over between turns. The second turn stays open so that the single card in finish makes
         // it 3.
         b.OnTurnStart(); b.OnUseNormalCard("c_hero"); b.OnUseNormalCard("c_hero"); b.OnTurnEnd();
         b.OnTurnStart(); b.OnUseNormalCard("c_other"); b.OnUseNormalCard("c_other");
     }, 2,
     [](Board_& b) { b.OnUseNormalCard("c_hero"); }},
    {"CardOfCharacter", Kind::UseTargetCard, "hero", 1, [](Board_& b) { b.OnUseNormalCard("c_other"); }, 0,
     [](Board_& b) { b.OnUseNormalCard("c_hero"); }},
    {"EnterSpace", Kind::EnterSpace, "Shop", 1, [](Board_& b) { b.OnEnterSpace(NodeType::Battle); b.OnEnterSpace(NodeType::Rest); }, 0,
     [](Board_& b) { b.OnEnterSpace(NodeType::Shop); }},
    {"SpendInShop", Kind::SpendSpecifiedAmountInShop, "", 300, [](Board_& b) { b.OnPayMoney(0); b.OnPayMoney(200); }, 200,
     [](Board_& b) { b.OnPayMoney(150); }},
    {"Upgrades", Kind::PerformSpecifiedNumberOfUpgrade, "", 2, [](Board_& b) { b.OnRest(); b.OnCardUpgrade(); }, 1,
     [](Board_& b) { b.OnCardUpgrade(); }},
    {"SummonOfCharacter", Kind::SummonSpecifiedNumberOfTime, "hero", 1, [](Board_& b) { b.OnUseSpecialCard("sp_other"); }, 0,
     [](Board_& b) { b.OnUseSpecialCard("sp_hero"); }},
    // Equipped ch_r1 and ch_r2, then ch_r3: rarity 2 and above counts one, then two.
    {"EquipRarity", Kind::EquipSpecifiedRarity, "2", 2, [](Board_& b) { b.OnUpdateCharmEquipment(); }, 1,
     [](Board_&) {
         auto charm = std::make_shared<Save::Parameter::CharmData>("ch_r3", std::make_shared<std::vector<std::string>>());
         // The charm has to be in the save before the notice is raised, since the notice says
         // nothing about which charms are worn. In the other order the count would still see ch_r2
         // alone and stay at 1.
         Save::UserData::Instance().Map().Data()->TryAddCharm(charm);
         Commission::CommissionManager::Instance().OnUpdateCharmEquipment();
     },
     R"({"m_playableCharacterID": "hero", "m_difficulty": 1, "m_charmDataList": [
         {"m_charmID": "ch_r1", "m_equipped": true}, {"m_charmID": "ch_r2", "m_equipped": true}]})"},
    {"BuffTotal", Kind::ParameterAboveSpecifiedValue, "Protection", 10,
     [](Board_& b) { b.OnUpdateBuff(Protection() + 1, 50); b.OnUpdateBuff(Protection(), 9); }, 9,
     [](Board_& b) { b.OnUpdateBuff(Protection(), 10); }},
    {"SingleDigitHP", Kind::WinBattlesWithSingleDigitHP, "", 1, [](Board_& b) { b.OnBattleStart(); b.OnBattleEnd(Won(10)); }, 0,
     [](Board_& b) { b.OnBattleEnd(Won(9)); }},
    {"BossByTurn", Kind::DefeatBossBySpecifiedTurn, "", 3,
     [](Board_& b) { b.OnBattleEnd(Won(50, 2, true)); b.OnBattleEnd(Won(50, 4, true)); b.OnBattleEnd(Won(50, 3, false)); }, 0,
     [](Board_& b) { b.OnBattleEnd(Won(50, 3, true)); }},
    {"WinWithoutCategory", Kind::WinNotUsingTargetCard, "Attack", 1,
     [](Board_& b) { b.OnBattleStart(); b.OnUseNormalCard("c_other"); b.OnUseNormalCard("c_hero"); b.OnBattleEnd(Won(50)); }, 0,
     [](Board_& b) { b.OnBattleStart(); b.OnBattleEnd(Won(50)); }},
};

// A class instead of an alias, because TEST_P needs the parameter interface. Each case is its own
// test, so it gets the fixture's fresh board and save.
class CommissionKindsTest : public ProgressTest, public testing::WithParamInterface<KindCase> {};

TEST_P(CommissionKindsTest, CountsItsNoticesClearsAtItsGoalAndPaysWhenCollected) {
    const KindCase& c = GetParam();
    // The reward row joins the commission through "rw_k", the group CommissionRow derives from the
    // ID "k". The row keeps the default Important type, so it starts at set-up without depending
    // on the draw for the normal places.
    Load({CommissionRow("k", c.kind, c.element2, c.goal)}, {RewardRow("r1", "rw_k", RewardType::ReputationPoint, "30")},
         c.mapJson);
    Board().Setup();
    auto* commission = Find("k");
    // Fatal, because the following lines dereference the pointer. The board owns the commission,
    // and it stays valid here because the board is not reset within the test.
    ASSERT_NE(commission, nullptr);
    ASSERT_EQ(commission->Data().State(), CommissionState::InProgress);

    c.before(Board());
    EXPECT_EQ(commission->Data().State(), CommissionState::InProgress);
    EXPECT_EQ(commission->Data().ProgressingValue().Value(), c.progressBefore);

    c.finish(Board());
    ASSERT_EQ(commission->Data().State(), CommissionState::Clear);
    const auto& achieved = Save::UserData::Instance().Map().Data()->AchievedCommissions();
    // Clearing already records the commission and its points in the run's save, before anything is
    // paid. The size check is fatal because the next line reads the first entry.
    ASSERT_EQ(achieved.size(), 1u);
    EXPECT_EQ(achieved[0].Points(), 30);
    // The text comes from two glossary rows: "評判 {0}" with 30 gives "評判 30", which fills {rewards}
    // in "{name} 達成！ {rewards}". The search starts after the name, so the name does not matter.
    EXPECT_EQ(Lines("達成！ 評判 30"), 1) << "one clear notice, with its rewards";
    // A cleared commission hears nothing more.
    c.finish(Board());
    // A second entry here would mean that the repeated finish had cleared the commission again.
    EXPECT_EQ(Save::UserData::Instance().Map().Data()->AchievedCommissions().size(), 1u);

    // Read after the clear, so that the difference measured below is what CompleteEvent itself
    // pays.
    const int before = Save::UserData::Instance().Player().Data()->ReputationPoint();
    // Called directly instead of through CollectReward, which keeps the board's refilling of
    // places out of this test.
    commission->CompleteEvent();
    EXPECT_EQ(commission->Data().State(), CommissionState::Completed);
    EXPECT_EQ(commission->Data().ProgressingValue().Value(), 0);
    EXPECT_EQ(Save::UserData::Instance().Player().Data()->ReputationPoint(), before + 30);
}

// The name function makes each case show up by its kind. GoogleTest requires these names to be
// unique and made of letters, digits and underscores, which holds for a new row's name too.
INSTANTIATE_TEST_SUITE_P(Kinds, CommissionKindsTest, testing::ValuesIn(k_cases),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

using CommissionKindEdgesTest = ProgressTest;

TEST_F(CommissionKindEdgesTest, ANamedAreaIsTimedFromItsStartAndUnderOneSecondNeverClears) {
    // The row names an area while OnAreaStart receives a mission ID, so the mission table has to
    // link them: m_b belongs to area_b, m_a to area_a. The saved 50.0 seconds never advance, so
    // the measured time is 50 - 50 = 0.
    Load({CommissionRow("area", Kind::ClearSpecifiedAreaWithInSpecifiedTime, "area_b", 60)}, {},
         R"({"m_playableCharacterID": "hero", "m_difficulty": 1, "m_elapsedTime": 50.0})");
    Board().Setup();
    auto* area = Find("area");
    Board().OnAreaStart("m_a");  // another area: not timed
    EXPECT_FALSE(area->Data().IsSpareFlag());
    Board().OnAreaEnd();
    EXPECT_EQ(area->Data().ProgressingValue().Value(), 0);
    Board().OnAreaStart("m_b");
    // The spare flag marks that timing is under way and the spare value holds the elapsed time at
    // the start, to be subtracted when the area ends.
    EXPECT_TRUE(area->Data().IsSpareFlag());
    EXPECT_FLOAT_EQ(area->Data().SpareValue(), 50.0f);
    Board().OnAreaEnd();  // no time passed: 0, and 0 never clears
    EXPECT_EQ(area->Data().State(), CommissionState::InProgress);
}

TEST_F(CommissionKindEdgesTest, NormalOnlyCountsNothingInAnEasierRun) {
    auto row = CommissionRow("easy", Kind::EnterSpace, "Shop", 1);
    row.IsNormalOnly = true;
    Load({row}, {}, R"({"m_playableCharacterID": "hero", "m_difficulty": 2})");
    Board().Setup();
    Board().OnEnterSpace(NodeType::Shop);
    EXPECT_EQ(Find("easy")->Data().State(), CommissionState::InProgress);
    // Changed on the live save without another Setup, so the same commission must look at the
    // difficulty when the notice arrives.
    Save::UserData::Instance().Map().Data()->SetDifficulty(DifficultyType::Normal);
    Board().OnEnterSpace(NodeType::Shop);
    EXPECT_EQ(Find("easy")->Data().State(), CommissionState::Clear);
}

TEST_F(CommissionKindEdgesTest, ARowWhoseParameterDoesNotReadFailsNamingTheRow) {
    struct Bad {
        Kind kind;
        const char* element2;
    };
    // The first three give an unreadable second element to kinds that work in the table above with
    // "LessThanOrEqual", "1" and "2". The last two use kinds that have no case in that table.
    for (const Bad& bad : {Bad{Kind::ClearWithSpecifiedNumberOfCards, "Most"}, Bad{Kind::ClearWithSpecifiedRarityOnly, "two"},
                           Bad{Kind::EquipSpecifiedRarity, ""}, Bad{Kind::None, ""},
                           Bad{Kind::ClearWithOutEnteringSpecifiedSpaceSpecifiedNumberOfTime, "Rest"}}) {
        // SetUp runs once for the whole test, not per row, so each pass must drop the board and
        // save left by the failed Setup before it.
        Commission::CommissionManager::ResetInstance();
        Save::UserData::ResetInstance();
        Load({CommissionRow("comm_bad", bad.kind, bad.element2, 1)});
        try {
            Board().Setup();
            // Reached only when Setup returns normally. It records the failure without leaving the
            // loop, so the remaining rows are still tried.
            ADD_FAILURE() << "no error for kind " << static_cast<int>(bad.kind);
        } catch (const std::exception& e) {
            // Any exception would satisfy the catch; the search for the row's ID is what proves
            // that the message points to the faulty row.
            EXPECT_NE(std::string(e.what()).find("依頼:comm_bad"), std::string::npos) << e.what();
        }
    }
}

TEST_F(CommissionKindEdgesTest, APointsRewardThatIsNoNumberFailsTheLoad) {
    Load({CommissionRow("comm_pay", Kind::EnterSpace, "Shop", 1)},
         {RewardRow("r1", "rw_comm_pay", RewardType::ReputationPoint, "ten")});
    // Load stands outside the check and has to succeed: "ten" is valid as the table's text and
    // fails only when the board is set up, long before the reward would be paid.
    EXPECT_THROW(Board().Setup(), std::exception);
}

}  // namespace
}  // namespace Zelt::App::Progress::Testing
