#include <gtest/gtest.h>

#include "../../RunTestSupport.h"
#include "app/ShellTestSupport.h"
#include "engine/scene/Find.h"
#include "master/records/Rest.h"
#include "run/nodes/rest/RestProc.h"
#include "run/nodes/rest/stubs/CardEnhancePicker.h"
#include "run/nodes/treasure/TreasureProc.h"
#include "run/reward/panel/RewardGetPanel.h"

namespace Zelt::App::Run::Testing {
namespace {

using Status = SceneManagement::RestArgs::Status;
using AT = CharmAbility::AbilityType;

// The shell's small world with the rest and treasure scenes and a run in the save store.
class NodeScenesTest : public ShellTest::ShellTest {
protected:
    NodeScenesTest() {
        Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c1"), CardRow("c2")});
        Put<Mst::Tables::CharmAbilityTable>(slots, "CharmAbility",
                                            std::vector<CharmAbility::Fields>{AbilityRow("arr", AT::Heal, "3", CharmAbility::AbilityTiming::RestArrived)});
        Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("arrive", "arr")});
        Mst::Class::Rest::Fields rest{};
        rest.ID = "rest_a";
        rest.FreeRestCureRate = 30;
        Put<Mst::Tables::RestTable>(slots, "Rest", std::vector<Mst::Class::Rest::Fields>{rest});
        Put<Mst::Tables::RewardTable>(slots, "Reward",
                                      std::vector<Mst::Class::Reward::Fields>{RewardRow("r_card", "g", Mst::Class::Reward::RewardType::Card, "c2")});
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(slots));
        App::Rest::RegisterRestScene();
        App::Treasure::RegisterTreasureScene();
        for (int level : {1, 2}) {
            Save::Parameter::MstCardLevelRow row;
            row.cardID = "c1";
            row.level = level;
            Master().cardLevels.push_back(row);
        }
        auto& map = *User().Map().Data();
        map.SetMaxHP(75);
        map.SetHP(40);
        map.SetMoney(10);
        map.TryAddCharm(std::make_shared<Save::Parameter::CharmData>("arrive", false));
        User().Deck().Data()->CardDataList().Add(std::make_shared<Save::Parameter::CardData>("c1", 1));
        BootDone();
    }
    ~NodeScenesTest() override { Mst::MstMemoryManager::Instance().SetDatabase(nullptr); }

    App::Rest::RestProc* OpenRest(Status status) {
        auto args = std::make_shared<SceneManagement::RestArgs>();
        args->SetRestID("rest_a");
        args->SetCurrentStatus(status);
        m_manager->Args().Set("Rest", args);
        Run(m_manager->ChangeSceneTask("Rest"));
        auto* proc = Engine::FindFirst<App::Rest::RestProc>();
        EXPECT_NE(proc, nullptr);
        return proc;
    }
    std::string SavedResume() {
        const auto& data = User().Map().Data()->GetSceneTransitionData();
        return data ? data->SceneName() + " " + data->ArgsJson() : "";
    }
    int HP() { return User().Map().Data()->HP(); }

    Mst::MemoryDatabase::Slots slots = Mst::Testing::EmptyTableSlots();
};

TEST_F(NodeScenesTest, RestHealsOnceKeepsTheStatusFirstAndGoesBackToTheMap) {
    auto* proc = OpenRest(Status::Select);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 60));
    EXPECT_EQ(HP(), 43);  // the arrival heal
    EXPECT_TRUE(proc->RestButton()->Interactable());
    proc->RestButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingNext(); }, 60));
    EXPECT_EQ(HP(), 65);
    EXPECT_NE(SavedResume().find("\"m_currentStatus\":1"), std::string::npos) << SavedResume();
    proc->NextButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return m_manager->CurrentSceneName() == "Map"; }, 120));
    EXPECT_EQ(HP(), 65);
}

TEST_F(NodeScenesTest, RestResumedAfterAConfirmedRestHealsOnceWithoutTheArrivalHeal) {
    auto* proc = OpenRest(Status::Rest);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingNext(); }, 60));
    EXPECT_EQ(HP(), 62);  // 40 + 22; the arrival heal is in the saved HP already
    EXPECT_FALSE(proc->IsWaitingChoice());
    proc->NextButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return m_manager->CurrentSceneName() == "Map"; }, 120));
}

TEST_F(NodeScenesTest, EnhancementWindowClosedReturnsToTheChoiceAndAConfirmedOneRaisesTheCard) {
    auto* proc = OpenRest(Status::Select);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 60));
    proc->CardEnhanceButton()->Submit();
    App::Rest::CardEnhancePicker* picker = nullptr;
    ASSERT_TRUE(m_app.StepUntil([&] { return (picker = Engine::FindFirst<App::Rest::CardEnhancePicker>()) && picker->IsWaiting(); }, 60));
    picker->CloseButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 60));
    EXPECT_EQ(SavedResume().find("\"m_currentStatus\":2"), std::string::npos);

    proc->CardEnhanceButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return (picker = Engine::FindFirst<App::Rest::CardEnhancePicker>()) && picker->IsWaiting(); }, 60));
    picker->Card(0)->Submit();
    m_app.StepFrames(1);
    picker->ConfirmButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingNext(); }, 60));
    EXPECT_EQ(User().Deck().Data()->CardDataList()[0]->Level(), 2);
    EXPECT_EQ(User().Map().Data()->UpgradeCardData(), User().Deck().Data()->CardDataList()[0]);
    EXPECT_NE(SavedResume().find("\"m_currentStatus\":2"), std::string::npos) << SavedResume();
}

TEST_F(NodeScenesTest, TreasureWaitsForTheBoxThenHandsOutThroughThePanel) {
    auto args = std::make_shared<SceneManagement::TreasureArgs>();
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDropMoney(30);
    Save::Parameter::DrawnRewardPackData::DrawnReward drawn;
    drawn.SetDrawRewardPrimaryID("r_card");
    drawn.SetDrawRewardMasterID("c2");
    pack->SetDrawnRewards({drawn});
    args->SetDrawnRewardPack(pack);
    m_manager->Args().Set("Treasure", args);
    Run(m_manager->ChangeSceneTask("Treasure"));
    auto* proc = Engine::FindFirst<App::Treasure::TreasureProc>();
    ASSERT_NE(proc, nullptr);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingBox(); }, 60));
    EXPECT_EQ(proc->Panel(), nullptr);  // made once the box is open
    proc->OpenButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->Panel() && proc->Panel()->IsWaiting(); }, 60));
    proc->Panel()->Button(0)->Submit();
    m_app.StepFrames(2);
    proc->Panel()->Button(1)->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return m_manager->CurrentSceneName() == "Map"; }, 120));
    EXPECT_EQ(User().Map().Data()->Money(), 40);
    ASSERT_EQ(User().Deck().Data()->CardDataList().Count(), 2);
    EXPECT_EQ(User().Deck().Data()->CardDataList()[1]->CardID(), "c2");
}

}  // namespace
}  // namespace Zelt::App::Run::Testing
