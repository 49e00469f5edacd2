/*
 * Exercises how a battle card's texts and its on-screen view follow the card's live state. The
 * fixture loads the sample master and builds a battle context, and its helper makes battle cards
 * from that data for the tests. The text tests change a card's level, power or protection and
 * compare the resulting strings, including the green colour tag. The view test then drives one
 * card view through setup, opening, state changes and use, stepping frames wherever the view needs
 * time to react.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "app/boot/TextLookups.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle_view/CardView.h"
#include "battle_view/TokenViews.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "save/records/CardData.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Battle::View {
namespace {

class CardViewTest : public Battle::Testing::BattleTest {
protected:
    // The load result is kept in a field because a constructor cannot use gtest's ASSERT macros,
    // which return from the function. Tests that need master data assert it first.
    CardViewTest() {
        loaded = LoadSampleMaster();
        InstallTextLookups();
        MakeContext();
    }

    // A battle card of the sample master at a level, owned by the partner.
    BattleCardPtr Card(const std::string& id, int level = 1) {
        // The battle card gets this same record, so a test can reach it again through CardData().
        // The finders' results are not checked: an unknown id would leave mst null, so pass only
        // ids that the sample master holds. The context must already exist, since it supplies the
        // owner.
        auto data = std::make_shared<Save::Parameter::CardData>(id, level);
        std::shared_ptr<const Mst::Class::Card> mst;
        Battle::Helper::MstCardFinder::TryFindMst(id, mst);
        std::vector<Battle::Helper::MstPtr<Mst::Class::CardAbility>> abilities;
        const auto ids = data->GetAbilityIDs();
        Battle::Helper::MstCardAbilityFinder::TryFindMsts(ids, abilities);
        return std::make_shared<BattleCardData>(*context, mst, data, abilities, context->Partner());
    }

    bool loaded = false;
};

TEST_F(CardViewTest, ACardsTextsAreThoseOfTheLevelItWasMadeAt) {
    ASSERT_TRUE(loaded);
    // The two levels must differ in both name and text, or the checks below would pass whichever
    // level the card read.
    const Save::Parameter::CardData level1("card_whetted_edge", 1), level2("card_whetted_edge", 2);
    ASSERT_NE(level1.GetName(), level2.GetName());
    ASSERT_NE(level1.GetBattleText(), level2.GetBattleText());
    // The record is raised before anything reads the card's texts.
    auto made = Card("card_whetted_edge", 1);
    // Raising the shared record afterwards must not leak into the card: its name and ability text
    // stay those of level 1.
    made->CardData()->SetLevel(2);
    EXPECT_EQ(made->Name(), level1.GetName());
    EXPECT_EQ(made->BaseAbilityText(), level1.GetBattleText());
    auto raised = Card("card_whetted_edge", 2);
    EXPECT_EQ(raised->BaseAbilityText(), level2.GetBattleText());
    EXPECT_EQ(raised->Name(), level2.GetName());
}

TEST_F(CardViewTest, TextsShowTheLivePowerAndProtection) {
    ASSERT_TRUE(loaded);
    const std::string green = "<color=#4DFFA6>";
    struct Case {
        const char* what;
        const char* card;
        int level;
        int powerAdd;
        int protectionAdd;
        const char* text;
        std::string expected;
        // The default lets rows leave this out; only the row that tests the card's own bonus sets
        // it.
        int cardBonus = 0;  // the card's own protection bonus
    };
    // Colour depends on the comparison with the level 1 value, not on whether a bonus exists. The
    // strike has 6: +3 gives a green 9, -2 a plain 4. The glow has 5: at level 2 it shows a green
    // +8 with no bonus, -9 stops at +0, and the partner's 1 with the card's own 3 makes +9.
    // Without a protection ability, {1} stays as written.
    const Case cases[] = {
        {"power as at level 1", "card_lantern_strike", 1, 0, 0, "Deal {0}.", "Deal 6."},
        {"power above level 1", "card_lantern_strike", 1, 3, 0, "Deal {0}, {0}.",
         "Deal " + green + "9</color>, " + green + "9</color>."},
        {"power below level 1", "card_lantern_strike", 1, -2, 0, "Deal {0}.", "Deal 4."},
        {"protection as at level 1", "card_warding_glow", 1, 0, 0, "Gain {1}.", "Gain +5."},
        {"protection with a bonus", "card_warding_glow", 1, 0, 2, "Gain {1}.",
         "Gain " + green + "+7</color>."},
        {"protection below zero", "card_warding_glow", 1, 0, -9, "Gain {1}.", "Gain +0."},
        {"protection of a higher level", "card_warding_glow", 2, 0, 0, "Gain {1}.",
         "Gain " + green + "+8</color>."},
        {"no protection ability", "card_lantern_strike", 1, 0, 2, "Gain {1}.", "Gain {1}."},
        {"protection with the card's own bonus", "card_warding_glow", 1, 0, 1, "Gain {1}.",
         "Gain " + green + "+9</color>.", 3},
        {"no placeholder", "card_warding_glow", 1, 0, 2, "Plain words.", "Plain words."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new card for each row keeps the added power and bonus from piling up. The partner is
        // shared between rows, so its bonus is set, not added.
        auto card = Card(c.card, c.level);
        if (c.powerAdd != 0) card->AttackPower().Add(c.powerAdd);
        if (c.cardBonus != 0) card->StatusAffectAdditionalPackage()->AddEffectValue(StatusAffects::BuffType::Protection, c.cardBonus);
        context->Partner()->StatusAffect().ProtectionAddRP().SetValue(c.protectionAdd);
        EXPECT_EQ(CardText::ApplyText(c.text, *card), c.expected);
    }
    // The last row leaves a bonus of 2 on the partner, which is cleared here.
    context->Partner()->StatusAffect().ProtectionAddRP().SetValue(0);
}

// An attack card's battle face states the power it strikes with: a card made stronger in the battle
// (one that adds to its own power when made, or one another card raises) shows the raised number.
TEST_F(CardViewTest, AnAttackCardsBattleFaceStatesThePowerItStrikesWith) {
    ASSERT_TRUE(loaded);
    const std::string green = "<color=#4DFFA6>";
    struct Case {
        const char* card;
        int level;
        int powerAdd;
        std::string shown;
        std::string notShown;  // empty: nothing to miss
        std::string kept = {};  // another number of the text that stays
    };
    // The added power is applied by hand on top of the card's level: whetted edge goes from 5 to
    // 7, and toxic dart from 3 to 5 while its poison stays 3. That row therefore cannot demand
    // that the old number is gone.
    const Case cases[] = {
        {"card_lantern_strike", 1, 0, "6", "<color"},
        {"card_lantern_strike", 1, 3, green + "9</color>", "6"},
        {"card_lantern_strike", 2, 0, green + "9</color>", "6"},
        // Its own +2 when the battle makes it: it strikes for 7.
        {"card_whetted_edge", 1, 2, green + "7</color>", "5"},
        {"card_whetted_edge", 2, 4, green + "9</color>", "5"},
        // Damage and poison of the same number: only the damage follows the power.
        {"card_toxic_dart", 1, 2, green + "5</color>", "", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.card) + " level " + std::to_string(c.level) + " +" + std::to_string(c.powerAdd));
        auto card = Card(c.card, c.level);
        if (c.powerAdd != 0) card->AttackPower().Add(c.powerAdd);
        const std::string text = CardText::ApplyText(*card);
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        if (!c.notShown.empty()) {
            // The colour's own digits are no number of the text.
            std::string words = text;
            // The tag ends in A6, so a search for a leftover "6" would otherwise match the colour
            // itself. Each erase shortens the string, so the loop ends.
            for (auto at = words.find(green); at != std::string::npos; at = words.find(green)) words.erase(at, green.size());
            EXPECT_EQ(words.find(c.notShown), std::string::npos) << text;
        }
        if (!c.kept.empty()) {
            EXPECT_NE(text.find(c.kept), std::string::npos) << text;
        }
        EXPECT_EQ(text.find("{0}"), std::string::npos) << text;
    }
}

TEST_F(CardViewTest, EachPlayConditionShowsItsState) {
    // The last entry is a value outside the enumeration, which must fall back to the default
    // state.
    const std::pair<CardCondition, const char*> cases[] = {
        {CardCondition::None, "Default"},           {CardCondition::IsInvalid, "insufficiency"},
        {CardCondition::CostOver, "insufficiency"}, {CardCondition::HasProvocation, "debuff"},
        {CardCondition::HasRestraint, "debuff"},    {CardCondition::HasSealing, "debuff"},
        {CardCondition::Success, "valid"},          {static_cast<CardCondition>(99), "Default"},
    };
    for (const auto& [condition, state] : cases)
        EXPECT_STREQ(ConditionStateName(condition), state) << static_cast<int>(condition);
}

TEST_F(CardViewTest, AViewFollowsItsCardUntilItsUseAndItsCostAfter) {
    ASSERT_TRUE(loaded);
    UI::FaceTemplates::Register();
    auto& canvas = Engine::SceneNode::CreateUi("Canvas");
    canvas.AddComponent<Engine::Ui::Canvas>();
    auto& view = CardView::Build(PlaceUi("Card", canvas, {0.0f, 0.0f}, {225.0f, 315.0f}));
    auto card = Card("card_lantern_strike");
    // Setup finishes over frames, so the test steps until it is done, for 30 frames at most.
    auto setup = view.SetupTask(*card);
    ASSERT_TRUE(app.StepUntil([&] { return setup.IsDone(); }, 30));
    EXPECT_EQ(view.Guid(), card->Guid());
    EXPECT_FALSE(view.Interactable());
    // A rejected animation type must leave the view usable, as the normal opening right after it
    // shows.
    EXPECT_THROW(view.Open(card.get(), static_cast<OpenCardAnimType>(7)), Engine::ArgumentOutOfRangeError);
    view.Open(card.get(), OpenCardAnimType::Normal);
    EXPECT_TRUE(view.IsOpen());
    app.StepFrames(2);
    EXPECT_EQ(view.ConditionState(), ConditionStateName(card->CardCondition()));

    card->SetIsInvalid(true);
    app.StepFrames(3);
    EXPECT_EQ(view.ConditionState(), "insufficiency");
    // The state name alone cannot tell an invalid card from one that costs too much, since both
    // show "insufficiency".
    EXPECT_EQ(view.LatestCondition(), CardCondition::IsInvalid);

    // A card whose cost is disabled hides its cost, and shows it again when that ends.
    EXPECT_TRUE(view.Face()->IsCostShown());
    card->IsCostDisabled = true;
    app.StepFrames(1);
    EXPECT_FALSE(view.Face()->IsCostShown());
    card->IsCostDisabled = false;
    app.StepFrames(1);
    EXPECT_TRUE(view.Face()->IsCostShown());

    auto use = view.Use();
    ASSERT_TRUE(app.StepUntil([&] { return use.IsDone(); }, 30));
    card->SetIsInvalid(false);
    card->SetCost(3);
    app.StepFrames(3);
    EXPECT_EQ(view.ConditionState(), "insufficiency") << "the use ends the condition watch";
    EXPECT_EQ(view.Face()->CostText(), "3") << "the cost is still followed";
    // So is the power its text states.
    card->AttackPower().Add(4);
    // The strike's 6 plus 4 gives a green 10. No frame is stepped after the change, so the
    // description must update at once.
    EXPECT_NE(view.Face()->DescriptionText().find("<color=#4DFFA6>10</color>"), std::string::npos)
        << view.Face()->DescriptionText();
}

}  // namespace
}  // namespace Zelt::App::Battle::View
