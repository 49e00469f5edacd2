/*
 * Sets up one card face with cards of different level, cost, category and use count, and checks
 * the texts, cost animation, glossary entries and picture it then shows. The fixture fills the
 * world with abilities and cards, publishes it and only then creates the face; each test that uses
 * the face awaits SetupTask before reading it. The face keeps following the card object it was
 * given, so a use counted later reaches the text after a frame step. Frame sprites are tested on a
 * separate node, and the last test reaches a face through the button that holds it.
 */
#include <gtest/gtest.h>

#include "engine/scene/Lifecycle.h"
#include "ui/faces/FaceTestSupport.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;
using Testing::AbilitySpec;
using Testing::CardSpec;
using Type = Mst::Class::CardAbility::CardAbilityType;
using Life = Mst::Class::CardAbility::CardAbilityLife;
using Category = Mst::Class::Card::CardCategory;
using Save::Parameter::CardData;

constexpr const char* k_green = "<color=#4DFFA6>";

class CardFaceTest : public Testing::FaceFixture {
protected:
    CardFaceTest() {
        world.abilities = {
            {"dmg6", Type::Damage, Life::InValid, "6", "kw_slash"},
            {"dmg9", Type::Damage, Life::InValid, "9", "kw_slash"},
            {"grow3", Type::AttackChange, Life::DuringDungeon, "3", ""},
            {"grow5", Type::AttackChange, Life::DuringDungeon, "5", ""},
            {"curse", Type::Damage, Life::InValid, "0", "Exclude_commentary,kw_curse"},
        };
        // Each inner row is one level: cost, ability IDs, name, plain description and, where
        // given, the run text whose {0} is replaced by the current power. The cost may fall with
        // the level, as card_grow goes from 2 to 1, and -1 gives an empty cost text.
        world.cards = {
            CardSpec{"card_slash", Category::Attack, 1,
                     {{1, "dmg6", "斬撃", "6ダメージ"}, {1, "dmg9", "斬撃+", "9ダメージ"}}},
            CardSpec{"card_grow", Category::Attack, 2,
                     {{2, "dmg6,grow3", "成長", "成長の説明", "{0}ダメージ 成長{0}"},
                      {1, "dmg9,grow3", "成長+", "成長+の説明", "{0}ダメージ 成長{0}"}}},
            CardSpec{"card_twin", Category::Attack, 1, {{1, "dmg6,grow5,grow3", "双", "双の説明", "{0}"}}},
            CardSpec{"card_curse", Category::Sabotage, 1, {{-1, "curse", "呪い", "使えない"}}},
            CardSpec{"card_cursed_cost", Category::Sabotage, 2, {{0, "curse", "呪い2", "使える呪い"}}},
        };
        Publish();
        face = &Instantiate<CommonCardUIImage>(FaceTemplates::k_cardFaceKey);
    }

    // Uses are counted under the AttackChange type, which is what the growing abilities read.
    // Abilities of type Damage get no count from here.
    std::shared_ptr<CardData> Card(const std::string& id, int level, int uses = 0) {
        auto card = std::make_shared<CardData>(id, level);
        for (int i = 0; i < uses; ++i)
            card->IncrementAbilityUsedCount(static_cast<int>(Type::AttackChange), 0);
        return card;
    }
    // Keeps the list's order and any duplicates, so comparing the result checks both.
    std::vector<std::string> Entries() const {
        std::vector<std::string> ids;
        for (const auto& e : face->CommentableGlossaryIDs()->Items()) ids.push_back(e.glossaryID);
        return ids;
    }

    CommonCardUIImage* face = nullptr;
};

TEST_F(CardFaceTest, NameCostAndTextFollowTheLevelAndTheRunUses) {
    struct Case {
        const char* card;
        int level;
        int uses;
        std::string name, cost, description;
    };
    // The growing power is the level's damage plus uses times the growth. card_grow at level 1
    // with 2 uses gives 6 + 2 * 3 = 12, and at level 2 with 1 use 9 + 3 = 12. card_twin gives 6 +
    // 5 = 11; adding its second growth as well would give 14.
    const std::vector<Case> cases = {
        {"card_slash", 1, 0, "斬撃", "1", "6ダメージ"},
        {"card_slash", 2, 0, "斬撃+", "1", "9ダメージ"},
        {"card_slash", 7, 0, "斬撃+", "1", "9ダメージ"},  // capped at the highest level
        // Level 1 at rest shows the plain power; uses or a higher level show it in the enhancement colour.
        {"card_grow", 1, 0, "成長", "2", "6ダメージ 成長6"},
        {"card_grow", 1, 2, "成長", "2", std::string(k_green) + "12</color>ダメージ 成長" + k_green + "12</color>"},
        {"card_grow", 2, 0, "成長+", "1", std::string(k_green) + "9</color>ダメージ 成長" + k_green + "9</color>"},
        {"card_grow", 2, 1, "成長+", "1", std::string(k_green) + "12</color>ダメージ 成長" + k_green + "12</color>"},
        // Only the first growing ability drives the text.
        {"card_twin", 1, 1, "双", "1", std::string(k_green) + "11</color>"},
        {"card_curse", 1, 0, "呪い", "", "使えない"},
    };
    // One face serves all the cases in turn, so text, colour or cost left over from the previous
    // card would fail the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.card) + " level " + std::to_string(c.level) + " uses " + std::to_string(c.uses));
        Await(face->SetupTask(Card(c.card, c.level, c.uses)));
        EXPECT_EQ(face->NameText(), c.name);
        EXPECT_EQ(face->CostText(), c.cost);
        EXPECT_EQ(face->DescriptionText(), c.description);
        EXPECT_TRUE(face->RawImage()->Enabled());
        EXPECT_EQ(face->RawImage()->Sprite(), std::string("Cards/") + c.card + ".png");
    }
}

TEST_F(CardFaceTest, TheGrowingTextFollowsLaterUsesAndABareFaceIgnoresThem) {
    auto card = Card("card_grow", 1, 2);
    Await(face->SetupTask(card));
    // The face shares this card object, so the third use raises the text to 6 + 3 * 3 = 15 without
    // another setup, once a frame has run.
    card->IncrementAbilityUsedCount(static_cast<int>(Type::AttackChange), 0);
    app.StepFrames(1);
    EXPECT_EQ(face->DescriptionText(), std::string(k_green) + "15</color>ダメージ 成長" + k_green + "15</color>");

    // From an ID, at level 0 meaning 1: the level's ordinary text.
    Await(face->SetupTask("card_grow", 0));
    EXPECT_EQ(face->Level(), 1);
    // The run text with {0} is used only when run data applies; a face set up from an ID alone
    // shows the plain description, although card_grow has a run text.
    EXPECT_EQ(face->DescriptionText(), "成長の説明");
}

TEST_F(CardFaceTest, CostStatesAndTheSabotageCommentaryFilter) {
    ClipPlayer* cost = face->GetNode().GetComponentInChildren<ClipPlayer>(IncludeInactive::Yes);
    ASSERT_NE(cost, nullptr);
    Await(face->SetupTask(Card("card_curse", 1)));
    EXPECT_TRUE(cost->IsPlaying(CardCostAnimationNames::k_sabotage));
    // The marker Exclude_commentary is dropped from the entries and the keyword after it stays.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"kw_curse"}));

    Await(face->SetupTask(Card("card_cursed_cost", 1)));
    EXPECT_TRUE(cost->IsPlaying(CardCostAnimationNames::k_default));
    EXPECT_EQ(face->CostText(), "0");
    // The ability is the same as before, but this card costs 0 instead of -1. It gets the default
    // animation and keeps the marker in its entries.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Exclude_commentary", "kw_curse"}));

    // An argument of 0 leaves the default animation playing, while 1 switches to the upgrade one.
    face->PlayCostAnimation(0);
    EXPECT_TRUE(cost->IsPlaying(CardCostAnimationNames::k_default));
    face->PlayCostAnimation(1);
    EXPECT_TRUE(cost->IsPlaying(CardCostAnimationNames::k_upgrade));
    EXPECT_TRUE(CardCostAnimationNames::Contains("debuff"));
    // Names are matched with their case, so a capital letter is enough to miss.
    EXPECT_FALSE(CardCostAnimationNames::Contains("Debuff"));
}

TEST_F(CardFaceTest, FramesByCategoryAndRarity) {
    SceneNode& node = SceneNode::CreateUi("Frame");
    auto& image = node.AddComponent<Ui::Image>();
    auto& changer = node.AddComponent<CardCategoryChanger>();
    // Entries are category, rarity and sprite. Category 0 has rarity 2 twice, and the first one,
    // A2, must win over A2bis.
    changer.SetCategorySprites({{0, 1, "A1"}, {0, 2, "A2"}, {3, 1, "S"}, {0, 2, "A2bis"}});
    struct Case {
        int category, rarity;
        std::string sprite;
        bool shown;
    };
    // Category 3 has a single entry, for rarity 1, and still gives S for rarity 3. Category 0 has
    // entries for rarities 1 and 2 and gives nothing for rarity 3, just as category 1 with no
    // entry at all.
    const std::vector<Case> cases = {{0, 1, "A1", true}, {0, 2, "A2", true}, {3, 3, "S", true},
                                     {0, 3, "", false},  {1, 1, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.rarity));
        changer.ChangeCategorySprite(c.category, c.rarity);
        // The case 0/3 comes right after one that showed S, so a miss must clear the old sprite
        // and hide the image, not merely leave them alone.
        EXPECT_EQ(image.Sprite(), c.sprite);
        EXPECT_EQ(image.Enabled(), c.shown);
    }
}

TEST_F(CardFaceTest, AnUnknownCardShowsNameAndCostAndNoPicture) {
    // A known card goes first to turn the picture on; otherwise the check that it is off could
    // pass without the unknown card having done anything.
    Await(face->SetupTask(Card("card_slash", 1)));
    Await(face->SetupTask(Card("card_none", 1)));
    EXPECT_EQ(face->MstCard(), nullptr);
    EXPECT_FALSE(face->RawImage()->Enabled());
    EXPECT_EQ(face->CostText(), "0");
}

TEST_F(CardFaceTest, TheButtonForwardsToItsFace) {
    auto& button = Instantiate<CommonCardUISelectableButton>(FaceTemplates::k_cardButtonKey);
    Await(button.SetupTask("card_grow", 2, false));
    EXPECT_FALSE(button.HoverEnabled());
    EXPECT_EQ(button.Level(), 2);
    EXPECT_EQ(button.Cost(), 1);
    // The abilities are those of level 2, "dmg9,grow3", in the order of that list, and the cost of
    // 1 comes from the same row.
    ASSERT_EQ(button.MstCardAbilities().size(), 2u);
    EXPECT_EQ(button.MstCardAbilities()[1]->ID(), "grow3");
    // The button applies the run text, unlike a bare face set up from an ID.
    EXPECT_EQ(button.CachedImage()->DescriptionText(),
              std::string(k_green) + "9</color>ダメージ 成長" + k_green + "9</color>");
}

}  // namespace
}  // namespace Zelt::App::UI
