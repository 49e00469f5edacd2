/*
 * Drives ClosetModel over the fixture's records and player save, checking what the closet lists,
 * which changes it accepts and when a choice is stored. Each test publishes the owned IDs first
 * and then calls Setup, and a test that needs an odd save edits Player() between the two. An
 * accepted change shows in Player() at once, while the stored copy moves only with SaveCostume.
 * The last test follows a saved costume into a new run.
 */
#include "home/closet/ClosetTestSupport.h"

namespace Zelt::App::Home::Testing {
namespace {

using Zelt::App::Costume::ClosetModel;

class ClosetModelTest : public ClosetWorldTest {};

// Keeps the model's own order, so comparing the result with a vector checks the sorting as well as
// the membership.
std::vector<std::string> CostumeRowIDs(const ClosetModel& model) {
    std::vector<std::string> ids;
    for (const auto& row : model.CostumeList()) ids.push_back(row.CostumeId);
    return ids;
}

TEST_F(ClosetModelTest, ListsOnlyOwnedCostumesOfTheDefaultCharacterByOrderThenID) {
    PublishOwned();
    ClosetModel model;
    model.Setup();
    // Trial and other characters' costumes never list; t_moss and t_star share an order.
    EXPECT_EQ(CostumeRowIDs(model), (std::vector<std::string>{"t_plain", "t_moss", "t_star"}));
    for (const auto& row : model.CostumeList()) EXPECT_TRUE(row.IsUnlocked) << row.CostumeId;
    ASSERT_EQ(model.CharacterList().size(), 2u);
    EXPECT_EQ(model.CharacterList()[0].CharacterId, "tirwen");
    EXPECT_EQ(model.CharacterList()[1].CharacterId, "broch");
    ASSERT_TRUE(model.CurrentChara());
    EXPECT_EQ(model.CurrentChara()->ID().Str(), "tirwen");
}

TEST_F(ClosetModelTest, OwnedIDsWithoutRecordsOrOfOtherCharactersLeaveTheListEmpty) {
    // None of the three costumes may list: b_plain is broch's, no_such_costume has no record and
    // the last is a trial. Of the two characters, ghost drops out and tirwen stays.
    PublishOwned({"b_plain", "no_such_costume", "costume_tirwen_trial"}, {"tirwen", "ghost"});
    ClosetModel model;
    model.Setup();
    EXPECT_TRUE(model.CostumeList().empty());
    ASSERT_EQ(model.CharacterList().size(), 1u);
    EXPECT_EQ(model.CharacterList()[0].CharacterId, "tirwen");
}

TEST_F(ClosetModelTest, ChangeCostumeRefusesTheWornOneAndRaisesOncePerChange) {
    PublishOwned();
    ClosetModel model;
    int raised = 0;
    // Hooked up before Setup, so the zero count further down also shows that Setup itself raises
    // nothing.
    model.SetOnCostumeChanged([&] { ++raised; });
    model.Setup();
    // Moves off index 0 first; otherwise a refused change that keeps the index and an accepted one
    // that resets it to 0 would look the same.
    model.ChangeCostumeSetCharacter(1);
    EXPECT_FALSE(model.ChangeCostume("t_plain"));
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(model.CurrentCharaIndex(), 1);
    EXPECT_TRUE(model.ChangeCostume("t_star"));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(model.CurrentCharaIndex(), 0);
    EXPECT_EQ(Player().CostumeID(), "t_star");
    EXPECT_TRUE(model.IsChangeSetting());
    // Changed back counts as no change.
    EXPECT_TRUE(model.ChangeCostume("t_plain"));
    EXPECT_FALSE(model.IsChangeSetting());
    EXPECT_TRUE(model.ChangeChara("broch"));
    EXPECT_FALSE(model.ChangeChara("broch"));
    // The costume is back to t_plain by now, so the flag can only come from the change to broch.
    EXPECT_TRUE(model.IsChangeSetting());
}

TEST_F(ClosetModelTest, AnEmptyCharacterChoiceComparesAgainstTheFirstDefaultCharacter) {
    PublishOwned();
    Player().SetPlayableCharacterID("");
    ClosetModel model;
    model.Setup();
    EXPECT_FALSE(model.ChangeChara("tirwen"));
    EXPECT_FALSE(model.IsChangeSetting());
}

TEST_F(ClosetModelTest, TheRingWrapsBothWaysAndTheSetDressesOnlyCharactersWithARow) {
    PublishOwned();
    ClosetModel model;
    model.Setup();
    ASSERT_TRUE(model.ChangeCostume("t_star"));
    EXPECT_TRUE(model.IsCostumeSet());
    struct Step {
        int offset;
        const char* chara;
        const char* setRow;  // nullptr: the set has no row for the character
    };
    // Each step starts where the last one ended. The ring runs tirwen, broch, fox: one back from
    // tirwen wraps to fox, and one forward from fox wraps to tirwen.
    for (const Step& s : {Step{-1, "fox", nullptr}, Step{-1, "broch", "set_star_broch"}, Step{-1, "tirwen", "set_star_tirwen"},
                          Step{-1, "fox", nullptr}, Step{1, "tirwen", "set_star_tirwen"}}) {
        SCOPED_TRACE(s.chara);
        model.ChangeCostumeSetCharacter(s.offset);
        EXPECT_EQ(model.CurrentChara()->ID().Str(), s.chara);
        auto row = model.GetCurrentCharaCostumeSetData();
        if (s.setRow) {
            ASSERT_TRUE(row);
            EXPECT_EQ(row->ID().Str(), s.setRow);
        } else {
            EXPECT_FALSE(row);
        }
    }
    ASSERT_TRUE(model.ChangeCostume("t_moss"));
    // The ring still stands on tirwen, who had a row under t_star, so the missing row comes from
    // the costume and not from the character.
    EXPECT_FALSE(model.IsCostumeSet());
    EXPECT_FALSE(model.GetCurrentCharaCostumeSetData());
}

TEST_F(ClosetModelTest, CharacterCostumes) {
    PublishOwned();
    ClosetModel model;
    model.Setup();
    ASSERT_TRUE(model.ChangeCostume("t_star"));
    // The default character wears the equipped costume, whatever its unlock type.
    EXPECT_EQ(model.GetCharacterCostume("tirwen")->ID().Str(), "t_star");
    EXPECT_EQ(model.GetCharacterCostume("broch")->ID().Str(), "b_plain");
    EXPECT_FALSE(model.GetCharacterCostume("fox"));
}

TEST_F(ClosetModelTest, AWornCostumeWithoutARecordShowsTheFirstDefaultCostumeAndSaysSo) {
    PublishOwned();
    Player().SetCostumeID("gone_costume");
    ClosetModel model;
    model.Setup();
    auto shown = model.GetEquipmentCostume();
    ASSERT_TRUE(shown);
    // The trial costume comes first by ID among tirwen's default costumes.
    EXPECT_EQ(shown->ID().Str(), "costume_tirwen_trial");
    // Asked a second time so that the single expected line proves the warning is not repeated on
    // every call.
    model.GetEquipmentCostume();
    EXPECT_EQ(sink.Lines(Engine::LogLevel::Warning),
              std::vector<std::string>{"Closet: costume [gone_costume] has no record; showing [costume_tirwen_trial]"});
    // The save keeps what it had until the player chooses.
    EXPECT_EQ(Player().CostumeID(), "gone_costume");
    EXPECT_TRUE(model.ChangeCostume("t_plain"));
}

TEST_F(ClosetModelTest, ChoicesReachTheStoreOnlyThroughSaveCostume) {
    PublishOwned();
    ClosetModel model;
    model.Setup();
    ASSERT_TRUE(model.ChangeCostume("t_star"));
    ASSERT_TRUE(model.ChangeChara("broch"));
    // A reload before the save (the game was killed) finds the stored choice, intact.
    auto& slot = Save::UserData::Instance().Player();
    // Load replaces the player data in memory with the stored copy, dropping both unsaved choices.
    slot.Load();
    EXPECT_EQ(Player().CostumeID(), "t_plain");
    EXPECT_EQ(Player().PlayableCharacterID(), "tirwen");
    // Accepted again by the same model, because the refusal compares with the reloaded player
    // data, where t_plain is worn, and not with the model's earlier choice.
    ASSERT_TRUE(model.ChangeCostume("t_star"));
    ASSERT_TRUE(model.ChangeChara("broch"));
    model.SaveCostume();
    slot.Load();
    EXPECT_EQ(Player().CostumeID(), "t_star");
    EXPECT_EQ(Player().PlayableCharacterID(), "broch");
}

TEST_F(ClosetModelTest, ACostumeWornInTheClosetStartsTheNextRunWithItsCardAndCharm) {
    PublishOwned();
    Player().SetStyleID("s0001");
    Player().SetDifficulty(DifficultyType::Normal);
    {
        // The model is gone before the run starts, so the costume can reach GetMission only
        // through the player data.
        ClosetModel model;
        model.Setup();
        ASSERT_TRUE(model.ChangeCostume("t_star"));
        model.SaveCostume();
    }
    auto home = MakeModel(11);
    ASSERT_TRUE(home.GetMission("map1"));
    EXPECT_EQ(MapSlot().PlayableCharacterID(), "tirwen");
    EXPECT_EQ(MapSlot().CostumeID(), "t_star");
    EXPECT_EQ(DeckIDs(), (std::vector<std::string>{"a1", "a2", "a3", "costume_card"}));
    EXPECT_EQ(CharmIDs(), (std::vector<std::string>{"charm_costume"}));
}

}  // namespace
}  // namespace Zelt::App::Home::Testing
