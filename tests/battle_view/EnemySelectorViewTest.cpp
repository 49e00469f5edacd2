/*
 * Checks one row of the enemy list: what it shows for its enemy, how it previews a planned hit,
 * and that it lets go of an enemy when cleared or filled again. Each test creates enemies against
 * a shared battle context, fills the row through its asynchronous task and then reads texts,
 * colours and bar fills back from the view. Status effects have to be given before the preview is
 * requested, since protection and invincibility change the figures. Health changes are followed by
 * at least one frame before the row is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "battle/input/UIInputMessage.h"
#include "battle/tokens/Token.h"
#include "battle_view/EnemySelectorView.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneNode.h"
#include "engine/text/EnumNames.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View {
namespace {

using Mst::Class::Buff;
using StatusAffects::BuffType;

// The figure a previewed hit would leave.
const Engine::Color k_damaged = k_hpPreviewDamagedTextColor;

// Compares all four channels exactly, so a colour still on its way to the target, or one differing
// in alpha alone, does not match.
bool SameColor(Engine::Color a, Engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class EnemySelectorViewTest : public Battle::Testing::BattleTest {
protected:
    EnemySelectorViewTest() {
        // The master tables are empty here; the buffs the tests need are built by hand in Give.
        Mst::MstMemoryManager::Instance().SetDatabase(
            std::make_shared<const Mst::MemoryDatabase>(Mst::Testing::EmptyTableSlots()));
        MakeContext();
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        element = &EnemySelectorViewElement::Build(PlaceUi("Element", canvas, {0.0f, 0.0f}, {250.0f, 120.0f}));
        app.StepFrames(1);
    }

    std::shared_ptr<Battle::Testing::TestEnemy> Enemy(int maxHp, int hp) {
        auto enemy = std::make_shared<Battle::Testing::TestEnemy>("enemy_a", context.get(), maxHp, hp);
        // The vector keeps each enemy alive until the fixture ends, even after a test's own
        // pointer has gone out of scope.
        enemies.push_back(enemy);
        return enemy;
    }
    // Builds a buff record on the spot and steps until the enemy has taken it. The record carries
    // its value as text, so 5 is stored as "5".
    void Give(TokenOperator::Enemy& enemy, BuffType type, int value) {
        Buff::Fields f{};
        f.ID = "b_" + std::string(Engine::EnumName(type));
        f.Type = type;
        f.EffectValue = std::to_string(value);
        f.Option = Buff::BuffDebuffOption::InValid;
        auto add = enemy.AddStatusAffectTask(std::make_shared<const Buff>(std::move(f)), nullptr, nullptr,
                                             StatusAffectedOption::None);
        app.StepUntil([&] { return add.IsDone(); }, 10);
    }
    // Filling is a task that may need several frames; the row is read only after it has finished,
    // within 20 frames.
    void Fill(const std::shared_ptr<Battle::Testing::TestEnemy>& enemy) {
        auto fill = element->SetEnemyDataTask(enemy);
        ASSERT_TRUE(app.StepUntil([&] { return fill.IsDone(); }, 20));
    }
    std::string HpText() const { return element->GetDamagePreviewGauge()->HpText()->GetText(); }

    EnemySelectorViewElement* element = nullptr;
    std::vector<std::shared_ptr<Battle::Testing::TestEnemy>> enemies;
};

// Protection is used up first and only the rest reaches health. A hit of 12 on 30 health with 5
// protection lets 7 through: the text reads 23 with (-7), the base bar stands at 23/30 and
// protection shows 0.
TEST_F(EnemySelectorViewTest, APlannedHitPreviewsTheHealthAndProtectionItWouldLeave) {
    struct Case {
        const char* name;
        int maxHp, hp, protection, damage;
        // A penetrating hit passes protection by, so 12 on 30 leaves 18 and the protection preview
        // stays off. An invincible enemy keeps all 30 against a hit of 50.
        bool penetration, invincible;
        std::string hpText;
        // True only when health itself would drop; a hit fully absorbed by protection leaves the
        // figure white.
        bool damagedColor;
        float base;                 // the base bar's fill
        bool protectionShown;
        std::string protectionText;  // when shown
        // Follows the protection count alone: 5 falling to 1 is coloured although health stays at
        // 30, and a hit of 0 leaves it white.
        bool protectionDamaged;
    };
    // The fifth row guards the subtraction: 3 damage against 9 protection must leave health at 20,
    // not raise it to 26. The last row has a maximum of 0, where the bars must read 0 instead of
    // dividing by it.
    const std::vector<Case> cases = {
        {"12 on 30 with 5 protection", 30, 30, 5, 12, false, false, "23<size=25>(-7)</size>", true, 23.0f / 30.0f,
         true, "0", true},
        {"the same hit ignoring protection", 30, 30, 5, 12, true, false, "18<size=25>(-12)</size>", true,
         18.0f / 30.0f, false, "", false},
        {"absorbed by protection", 30, 30, 5, 4, false, false, "30", false, 1.0f, true, "1", true},
        {"a hit of 0", 30, 30, 5, 0, false, false, "30", false, 1.0f, true, "5", false},
        {"more protection than damage never shows a gain", 30, 20, 9, 3, false, false, "20", false, 20.0f / 30.0f,
         true, "6", true},
        {"an invincible enemy", 30, 30, 0, 50, false, true, "30", false, 1.0f, false, "", false},
        {"no maximum", 0, 0, 0, 5, false, false, "0", false, 0.0f, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto enemy = Enemy(c.maxHp, c.hp);
        if (c.protection > 0) Give(*enemy, BuffType::Protection, c.protection);
        if (c.invincible) Give(*enemy, BuffType::Invincible, 1);
        Fill(enemy);
        element->SetDamagePreview(c.damage, c.penetration);
        EXPECT_EQ(HpText(), c.hpText);
        EXPECT_TRUE(SameColor(element->GetDamagePreviewGauge()->HpText()->GetColor(),
                              c.damagedColor ? k_damaged : Engine::Color::White()));
        EXPECT_FLOAT_EQ(element->GetDamagePreviewGauge()->BaseGauge()->FillAmount(), c.base);
        // The preview bar stays at the current health while the base bar drops to the result, so
        // the gap between them is the loss: 1.0 against 23/30 in the first case.
        const float rate = c.maxHp > 0 ? static_cast<float>(c.hp) / static_cast<float>(c.maxHp) : 0.0f;
        EXPECT_FLOAT_EQ(element->GetDamagePreviewGauge()->PreviewGauge()->FillAmount(), rate);
        auto* protection = element->GetProtectionPreview();
        EXPECT_EQ(protection->GetNode().ActiveSelf(), c.protectionShown);
        if (c.protectionShown) {
            EXPECT_EQ(protection->CountText()->GetText(), c.protectionText);
            EXPECT_TRUE(SameColor(protection->CountText()->GetColor(),
                                  c.protectionDamaged ? k_damaged : Engine::Color::White()));
        }
        element->ClearEnemyData();
        // The row is shared by all cases, so the protection node is switched off by hand; one left
        // on by the first case would fail the second, which expects it off.
        protection->GetNode().SetActive(false);
    }
}

TEST_F(EnemySelectorViewTest, ARowShowsItsEnemyUntilClearedAndThenIsEmpty) {
    auto enemy = Enemy(18, 18);
    EXPECT_EQ(element->Guid(), "");
    Fill(enemy);
    EXPECT_TRUE(element->Root()->ActiveSelf());
    EXPECT_EQ(element->Guid(), enemy->Guid());
    EXPECT_FALSE(element->BossTextMark()->ActiveSelf());
    enemy->Health().ForceSetHealth(9, nullptr);
    app.StepFrames(1);
    EXPECT_EQ(HpText(), "9");
    // Health 9 of 18 gives a fill of exactly one half.
    EXPECT_FLOAT_EQ(element->GetDamagePreviewGauge()->PreviewGauge()->FillAmount(), 0.5f);
    element->ClearEnemyData();
    EXPECT_FALSE(element->Root()->ActiveSelf());
    EXPECT_EQ(element->Guid(), "");
    EXPECT_EQ(element->NameText()->GetText(), "");
    // Nothing to preview without an enemy.
    element->SetDamagePreview(5, false);
    // Clearing empties the name and the Guid but leaves the last health text. A preview that still
    // ran would have changed it to 4 with a loss of 5.
    EXPECT_EQ(HpText(), "9");
}

TEST_F(EnemySelectorViewTest, ARowFilledAgainFollowsOnlyItsNewEnemyAndReportsEachPointOnce) {
    auto first = Enemy(20, 20);
    auto second = Enemy(40, 40);
    Fill(first);
    // The second fill follows directly, with no clear between, so the row itself has to drop its
    // first enemy.
    Fill(second);
    EXPECT_EQ(HpText(), "40");
    // The enemy the row showed before is no longer followed.
    first->Health().ForceSetHealth(3, nullptr);
    app.StepFrames(2);
    EXPECT_EQ(HpText(), "40");
    // 40 of 40 is a full bar; following the first enemy would have given 3 of 20.
    EXPECT_FLOAT_EQ(element->GetDamagePreviewGauge()->PreviewGauge()->FillAmount(), 1.0f);

    int selects = 0;
    // Starts at -1 because 0 is the index expected, so an unset value cannot pass for a received
    // one.
    int index = -1;
    auto subscription = Engine::MessageBroker::Default()
                            .Receive<UIInputMessage::EnemySelectorElement::Select>()
                            .Subscribe([&](const UIInputMessage::EnemySelectorElement::Select& m) {
                                ++selects;
                                index = m.Index;
                            });
    Engine::Ui::PointerEvent enter;
    element->OnPointerEnter(enter);
    // Two fills came before this single pointer entry; a handler added by each fill would report
    // it twice.
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(index, 0);
}

}  // namespace
}  // namespace Zelt::App::Battle::View
