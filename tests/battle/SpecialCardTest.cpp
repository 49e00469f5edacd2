// Special cards: dealing the available ones, a use from summon to finish, the turn count down to the
// familiar's leave, units formed by a second member, the card-skip summon, and the win's removal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResultTestSupport.h"
#include "battle/view/HeadlessViewSet.h"
#include "engine/rx/MessageBroker.h"
#include "engine/runtime/Time.h"

namespace Zelt::App::Battle::Testing {
namespace {

class SpecialCardTest : public ResultFlowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadSampleMaster());
        MakeContext();
        AddEnemy(0);
        Register();
        CompleteHandlesAtOnce();
    }

    void Use(const SpecialCardPtr& card) {
        auto task = specialUsing->ExecuteAsync(card);
        StepUntilDone(task);
        ASSERT_EQ(task.Status(), Engine::TaskStatus::Succeeded);
    }
    void EnemyTurnEnd() {
        auto task = turnEnd->ExecuteAsync();
        StepUntilDone(task);
        ASSERT_EQ(task.Status(), Engine::TaskStatus::Succeeded);
    }
    std::shared_ptr<TokenOperator::Familiar> FamiliarOf(const std::string& id) const {
        for (const auto& token : context->Familiars()) {
            auto familiar = std::dynamic_pointer_cast<TokenOperator::Familiar>(token);
            if (familiar && familiar->MstSpecialCard()->ID().View() == id) return familiar;
        }
        return nullptr;
    }
};

TEST_F(SpecialCardTest, OnlyCardsThatAreNotActiveAreDealtAQuarterSecondApart) {
    AddSpecialCard("sp_moth");
    AddSpecialCard("sp_owl", 2);
    AddSpecialCard("sp_fox");
    std::vector<std::string> dealt;
    std::vector<int> frames;
    views->Add(specialDraw->OnCardDrawAsObservable().Subscribe([&](const SpecialCardDrawEvent& e) {
        dealt.push_back(std::get<0>(e)->SpecialCardID());
        frames.push_back(Engine::Time::FrameCount());
    }));
    auto task = specialDraw->DrawTask(Engine::CancellationToken{});
    StepUntilDone(task);
    EXPECT_EQ(task.Result(), 2);
    EXPECT_EQ(dealt, (std::vector<std::string>{"sp_moth", "sp_fox"}));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1] - frames[0], 15);
}

TEST_F(SpecialCardTest, AnEmptyListDealsNothingAndGoesStraightOn) {
    auto task = specialDraw->DrawTask(Engine::CancellationToken{});
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 0);
}

TEST_F(SpecialCardTest, AUseSummonsTheFamiliarRunsTheAbilitiesAndStartsTheTurnCount) {
    auto moth = AddSpecialCard("sp_moth");
    std::vector<std::string> order;
    views->Add(specialUsing->OnStartSpecialCardUsingAsObservable().Subscribe([&](const SpecialCardPtr&) { order.push_back("start"); }));
    views->Add(specialUsing->OnInvitationAsObservable().Subscribe([&](const SpecialCardPtr&) { order.push_back("invitation"); }));
    views->Add(spawn->OnSpawnFamiliarAsObservable().Subscribe([&](const FamiliarEvent&) { order.push_back("spawn"); }));
    views->Add(specialUsing->OnFinishSpecialCardUsingAsObservable().Subscribe([&](const SpecialCardPtr&) {
        order.push_back("finish");
    }));
    Use(moth);

    EXPECT_EQ(order, (std::vector<std::string>{"start", "spawn", "invitation", "finish"}));
    auto familiar = FamiliarOf("sp_moth");
    ASSERT_NE(familiar, nullptr);
    EXPECT_EQ(familiar->Health().Max(), 1);
    EXPECT_EQ(familiar->Health().CurrentValue(), 1);
    EXPECT_EQ(moth->TurnsLeft().Value(), 2);
    EXPECT_EQ(Played("active"), std::vector<std::string>{"true"});
    // The partner's summon reaction (no costume: the card's own group "rg_familiar" and its camera
    // timeline), then the invitation with its marker; the end reaction names no group and plays nothing.
    EXPECT_EQ(Played("sequence"), (std::vector<std::string>{"Cam_Familiar", "Timeline_bt_invitation"}));
    EXPECT_EQ(Played("load"), std::vector<std::string>{"Timeline_bt_invitation"});
    ASSERT_FALSE(Played("marker").empty());
    EXPECT_EQ(Played("marker").back(), "invitation");
    EXPECT_EQ(app.Log().Lines(Engine::LogLevel::Error), std::vector<std::string>{});
}

TEST_F(SpecialCardTest, TheTurnCountRemovesTheCardAndReturnsItsFamiliarAtTheLastEnemyTurnEnd) {
    auto moth = AddSpecialCard("sp_moth");  // two turns
    auto fox = AddSpecialCard("sp_fox");
    Use(moth);
    auto familiar = FamiliarOf("sp_moth");
    ASSERT_NE(familiar, nullptr);
    std::vector<ITaskHandler*> handles;
    views->Add(familiarReturn->OnReturnFamiliarAsObservable().Subscribe(
        [&](const FamiliarEvent& e) { handles.push_back(std::get<1>(e)); }));

    EnemyTurnEnd();
    EXPECT_EQ(moth->TurnsLeft().Value(), 1);
    EXPECT_EQ(SpecialCardIDs(), (std::vector<std::string>{"sp_moth", "sp_fox"}));
    EXPECT_TRUE(handles.empty());

    EnemyTurnEnd();
    EXPECT_EQ(moth->TurnsLeft().Value(), 0);
    EXPECT_EQ(SpecialCardIDs(), std::vector<std::string>{"sp_fox"});
    EXPECT_EQ(returned, std::vector<const TokenOperator::Familiar*>{familiar.get()});
    EXPECT_EQ(handles, std::vector<ITaskHandler*>{nullptr});
    EXPECT_EQ(FamiliarOf("sp_moth"), nullptr);

    EnemyTurnEnd();  // nothing more to count
    EXPECT_EQ(handles.size(), 1u);
    EXPECT_EQ(returned.size(), 1u);
    EXPECT_EQ(fox->TurnsLeft().Value(), 0);
}

TEST_F(SpecialCardTest, TheSecondMemberOfAGroupFormsTheUnitAndBothFamiliarsReact) {
    auto owl = AddSpecialCard("sp_owl");
    auto moth = AddSpecialCard("sp_moth");
    std::vector<std::string> formed;
    views->Add(specialUsing->OnUnitFormedAsObservable().Subscribe(
        [&](const MstSpecialCardGroupPtr& group) { formed.push_back(group->ID().Str()); }));
    Use(owl);
    EXPECT_TRUE(formed.empty());
    Use(moth);
    EXPECT_EQ(formed, std::vector<std::string>{"spg_night"});
    EXPECT_EQ(Played("reaction"), (std::vector<std::string>{"attack1_inv", "attack1_inv"}));
    // In the group's member order, each by its own familiar.
    std::vector<const TokenOperator::Token*> reacting;
    for (const auto& entry : played)
        if (entry.kind == "reaction") reacting.push_back(entry.token);
    EXPECT_EQ(reacting, (std::vector<const TokenOperator::Token*>{FamiliarOf("sp_moth").get(), FamiliarOf("sp_owl").get()}));
}

TEST_F(SpecialCardTest, UnitsFormedAfterTheLastEnemyFellNeitherReactNorRunTheirAbilities) {
    auto owl = AddSpecialCard("sp_owl");
    auto moth = AddSpecialCard("sp_moth");
    Use(owl);
    context->FieldEnemies().Set(0, std::make_shared<TestEnemy>("fallen", context.get(), 10, 0));
    condition->SetGameClearCondition({});
    condition->SetGameOverCondition({});
    condition->SetForceCondition(BattleResultStatus::GameClear);
    int formed = 0;
    views->Add(specialUsing->OnUnitFormedAsObservable().Subscribe([&](const MstSpecialCardGroupPtr&) { ++formed; }));
    std::vector<bool> hudShows;
    views->Add(Engine::MessageBroker::Default().Receive<HUDChangeData>().Subscribe(
        [&](const HUDChangeData& data) { hudShows.push_back(data.IsShow()); }));
    Use(moth);
    EXPECT_EQ(formed, 0);
    EXPECT_TRUE(Played("reaction").empty());
    // Still formed in the save.
    const auto& active = Save::UserData::Instance().Deck().Data()->ActiveSpecialCardGroupIDs();
    ASSERT_EQ(active.Count(), 1);
    EXPECT_EQ(active[0], "spg_night");
    // The battle has ended: the HUD stays hidden.
    EXPECT_EQ(hudShows, std::vector<bool>{false});
}

TEST_F(SpecialCardTest, WithCardSkipTheFastSignalGoesOutAndOnlyTheInvitationPlays) {
    Save::UserData::Instance().Setting().SetData(std::make_shared<Save::Parameter::SettingParameter>());
    Save::UserData::Instance().Setting().Data()->SetCardSkip(Save::Parameter::SettingParameter::CardSkipType::On);
    auto moth = AddSpecialCard("sp_moth");
    int fast = 0;
    views->Add(specialUsing->OnLoadFamiliarStartAsObservable().Subscribe([&](const Engine::Unit&) { ++fast; }));
    Use(moth);
    EXPECT_EQ(fast, 1);
    EXPECT_TRUE(Played("prepare").empty());
    // No summon reaction shot; the end reaction names no group and plays nothing.
    EXPECT_EQ(Played("sequence"), std::vector<std::string>{"Timeline_bt_invitation"});
    ASSERT_FALSE(Played("marker").empty());
    EXPECT_EQ(Played("marker").back(), "invitation");
}

TEST_F(SpecialCardTest, AWinRemovesTheStillActiveCardAtTheTimelinesEndAndItsFamiliarCheers) {
    auto owl = AddSpecialCard("sp_owl");  // three turns
    Use(owl);
    EnemyTurnEnd();
    ASSERT_EQ(owl->TurnsLeft().Value(), 2);
    std::vector<std::string> atTimelineEnd;
    // Subscribed after the use: sees the list once the use's own removal has run.
    views->Add(result->OnTimelineEndAsObservable().Subscribe([&](const BattleResultStatus&) { atTimelineEnd = SpecialCardIDs(); }));
    auto task = result->ExecuteAsync(BattleResultStatus::GameClear);
    StepUntilDone(task);
    EXPECT_TRUE(atTimelineEnd.empty());
    EXPECT_TRUE(SpecialCardIDs().empty());
    EXPECT_EQ(Played("reaction"), std::vector<std::string>{"win_inv"});
    EXPECT_TRUE(returned.empty());  // it stays until the scene closes
}

TEST_F(SpecialCardTest, ALossPlaysTheLoseAnimationOnlyForFamiliarsStillOnTheField) {
    auto moth = AddSpecialCard("sp_moth");
    auto owl = AddSpecialCard("sp_owl");
    Use(moth);
    Use(owl);
    EnemyTurnEnd();
    EnemyTurnEnd();  // the moth's familiar has left
    played.clear();  // the unit's reactions of the owl's use
    auto task = result->ExecuteAsync(BattleResultStatus::GameOver);
    StepUntilDone(task);
    EXPECT_EQ(Played("reaction"), std::vector<std::string>{"lose_inv"});
    EXPECT_TRUE(SpecialCardIDs().empty());  // the owl was still active at the timeline's end
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing

namespace Zelt::App::Battle::Testing {
namespace {

// No test views: the headless view set completes the dealing, the spawn, the ending's timeline and
// the reward panel.
TEST_F(ResultFlowTest, TheHeadlessViewsCompleteEveryHandleFromDealingToReward) {
    ASSERT_TRUE(LoadSampleMaster());
    MakeContext();
    AddKilledEnemy(0);
    Register(std::make_shared<Save::Parameter::DrawnRewardPackData>());
    completeReactions = false;
    View::HeadlessViewSet headless;
    headless.Setup(*context);
    auto moth = AddSpecialCard("sp_moth");
    auto deal = specialDraw->DrawTask(Engine::CancellationToken{});
    StepUntilDone(deal);
    ASSERT_EQ(deal.Result(), 1);
    auto use = specialUsing->ExecuteAsync(moth);
    StepUntilDone(use);
    ASSERT_EQ(use.Status(), Engine::TaskStatus::Succeeded);
    auto ending = result->ExecuteAsync(BattleResultStatus::GameClear);
    StepUntilDone(ending);
    ASSERT_EQ(ending.Status(), Engine::TaskStatus::Succeeded);
    // The dealing, the spawn, the ending's shot and the reward, and the shots, loads and reactions the
    // summon and the ending ask for.
    EXPECT_GE(headless.ReceivedCount(), 4);
    EXPECT_EQ(headless.PendingCount(), 0);
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
