/*
 * Checks what the status panels of the enemies and the partner show while health, effects, orders
 * and planned hits change. A test with enemies fills patterns, calls Build to install the tables
 * and the real views, and then lets the enemies enter, in that order. From there it acts on the
 * model or on the enemy layout and reads the outcome from the panel's health text or its
 * selector's entries. Comparisons of the form rfind(expected, 0) == 0 accept a prefix, so whatever
 * follows the expected part is not compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewSetTestSupport.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/tokens/StatusAffect.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Find.h"
#include "master/records/CardAbility.h"
#include "save/records/CardData.h"

namespace Zelt::App::Battle::View {
namespace {

using MstAbility = Mst::Class::CardAbility;
using AbilityTarget = MstAbility::CardAbilityTarget;

class StatusViewsTest : public Testing::ViewSetEnemyTest {
protected:
    // Hands the effect over as a finished record, so nothing has to be added to the buff table for
    // it. The value stays text, as in the table rows.
    void Apply(TokenOperator::Token& to, BuffType type, std::string value) {
        to.AddStatusAffectTask(std::make_shared<const Mst::Class::Buff>(BuffRow("b", type, std::move(value))), nullptr,
                               nullptr, StatusAffectedOption::None)
            .Forget();
        // The task above is not awaited; these two frames are its time to land before the caller
        // reads a panel.
        app.StepFrames(2);
    }
    // Gives an empty string when the panel, its gauge or the text is missing. No expected text
    // here is empty, so a missing part fails the comparison instead of crashing the test.
    static std::string HealthText(StatusViewBase* panel) {
        auto* gauge = panel ? panel->GetHealthGaugeView() : nullptr;
        auto* text = gauge ? gauge->Text() : nullptr;
        return text ? text->GetText() : std::string();
    }
    // A card of the attack category whose abilities aim as given, with the attack power given.
    BattleCardPtr Card(std::vector<std::pair<MstAbility::CardAbilityType, AbilityTarget>> abilities, int power) {
        // The list of abilities may be empty: the partner's test builds its assignment cards that
        // way and uses their power alone.
        std::vector<BattleCardData::CardAbilityPtr> records;
        int n = 0;
        for (const auto& [type, target] : abilities) {
            MstAbility::Fields f{};
            f.ID = "ab" + std::to_string(n++);
            f.AbilityType = type;
            f.Target = target;
            f.Condition = MstAbility::CardAbilityCondition::CardUsing;
            f.Reference = MstAbility::CardAbilityReference::InValid;
            records.push_back(std::make_shared<const MstAbility>(std::move(f)));
        }
        Mst::Class::Card::Fields f{};
        f.ID = "atk";
        f.Category = Mst::Class::Card::CardCategory::Attack;
        auto card = std::make_shared<BattleCardData>(*context, std::make_shared<const Mst::Class::Card>(f),
                                                     std::make_shared<Save::Parameter::CardData>("atk"),
                                                     std::move(records), context->Partner());
        card->AttackPower().Add(power);
        return card;
    }
    // Reads through set, which Build creates, so it must not be called before Build.
    EnemyStatusLayoutView& Layout() { return *set->Status()->Layout(); }
};

// Slots 0 and 2 are used and slot 1 stays empty. Enter derives the pattern name from the slot, so
// slot 2 needs the row for pat2.
TEST_F(StatusViewsTest, PanelsFollowSpawnsHudRequestsAndTheirEnemysEnd) {
    patterns = {Row("p_1", "pat0", "mend", 1, Always()), Row("p_2", "pat2", "mend", 1, Always())};
    Build();
    auto first = Enter(0, 0, 20);
    ASSERT_NE(Panel(first), nullptr);
    EXPECT_FALSE(Panel(first)->IsShow()) << "no request has shown the enemy panels yet";
    TokenViewBase* view = nullptr;
    ASSERT_TRUE(Layout().TryGetView(first->Guid(), view));
    EXPECT_EQ(StatusViewOf(*view), Panel(first));
    EXPECT_EQ(HealthText(Panel(first)).rfind("20", 0), 0u);

    // From here on the panels are wanted on screen. The frames after it give the first panel time
    // to appear.
    Engine::MessageBroker::Default().Publish(HUDChangeData(HUDType::Default, true));
    app.StepFrames(20);
    EXPECT_TRUE(Panel(first)->IsShow());
    // One spawned after the show starts shown, at the anchor of its slot.
    auto second = Enter(2, 0, 30);
    ASSERT_NE(Panel(second), nullptr);
    EXPECT_TRUE(Panel(second)->IsShow());
    // Panels are found by slot, not by order of arrival: the second enemy stands in slot 2, so
    // index 1 has none.
    EXPECT_EQ(Layout().PanelAt(1), nullptr);

    // The text is read with no frame in between, so the gauge has to follow the health at once.
    first->Health().ForceSetHealth(15, nullptr);
    EXPECT_EQ(HealthText(Panel(first)).rfind("15", 0), 0u);
    // Taken while the panel still exists. The handle can be asked later whether its object is
    // gone, which a plain pointer cannot tell.
    Engine::Handle<EnemyStatusView> gone(Panel(first));
    auto defeat = first->DefeatTask(scene.Token(), true);
    app.StepFrames(60);
    EXPECT_FALSE(gone) << "the defeated enemy's panel hid and went";
    EXPECT_NE(Panel(second), nullptr);
    EXPECT_EQ(Engine::FindAll<EnemyStatusView>().size(), 1u);
}

// Every enemy enters with 20 health. Against protection 5, a hit of 8 lets 3 through, giving 17
// and (-3), while a penetrating 8 counts in full, giving 12. A hit of 2 is swallowed whole: 2 - 5
// is below zero and must not appear as a gain.
TEST_F(StatusViewsTest, ThePreviewLeavesTheHealthAPlannedHitWouldLeave) {
    struct Case {
        const char* what;
        BuffType buff;
        const char* value;
        int damage;
        bool penetration;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"plain hit", BuffType::InValid, "", 8, false, "12<size=25>(-8)</size>"},
        {"protection takes its share", BuffType::Protection, "5", 8, false, "17<size=25>(-3)</size>"},
        {"a penetrating hit ignores protection", BuffType::Protection, "5", 8, true, "12<size=25>(-8)</size>"},
        {"a preview never shows a gain", BuffType::Protection, "5", 2, false, "20"},
        {"an invincible enemy keeps its health", BuffType::Invincible, "1", 8, false, "20"},
        {"no hit shows the plain health", BuffType::InValid, "", 0, false, "20"},
    };
    // One row for each of the four slots that the loop below goes round.
    patterns = {Row("p_1", "pat0", "mend", 1, Always()), Row("p_2", "pat1", "mend", 1, Always()),
                Row("p_3", "pat2", "mend", 1, Always()), Row("p_4", "pat3", "mend", 1, Always())};
    Build();
    int slot = 0;
    // A replaced enemy's orders still stand in the sequence: the enemies are kept to the end.
    std::vector<EnemyPtr> entered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fifth and sixth cases wrap round to slots 0 and 1 and replace the enemies there.
        // Panel searches by enemy, not by slot, so an old panel that is still leaving is not
        // picked up by mistake.
        auto enemy = entered.emplace_back(Enter(slot++ % 4, 0, 20));
        if (c.buff != BuffType::InValid) Apply(*enemy, c.buff, c.value);
        Panel(enemy)->SetDamagePreview(c.damage, c.penetration);
        EXPECT_EQ(HealthText(Panel(enemy)).rfind(c.text, 0), 0u) << HealthText(Panel(enemy));
        // A preview of zero damage brings back the plain number, which also shows that previewing
        // did not touch the health itself.
        Panel(enemy)->SetDamagePreview(0, false);
        EXPECT_EQ(HealthText(Panel(enemy)).rfind("20", 0), 0u);
    }
}

// Both enemies have 50 health and the card has 6 power, so one execution previews 44 (-6). With
// two extra executions the card hits three times: 3 * 6 = 18, which previews 32 (-18).
TEST_F(StatusViewsTest, TheTargetChoicePreviewsByTheCardsAim) {
    using Type = MstAbility::CardAbilityType;
    struct Case {
        const char* what;
        std::vector<std::pair<Type, AbilityTarget>> abilities;
        // Executions added on top of the card's own one.
        int extra;
        // Whether the focus camera is active as soon as the choice begins, before any cursor move.
        bool camera;
        const char* entered;  // both panels once the choice begins
        const char* focused;  // the focused panel (slot 0) after a cursor move
        const char* other;    // the other panel (slot 1) then
    };
    const std::vector<Case> cases = {
        {"one enemy", {{Type::Damage, AbilityTarget::SelectedEnemy}}, 0, true, "50", "44<size=25>(-6)</size>", "50"},
        // Every panel previews at once; a cursor move keeps the preview on the focused one only.
        {"all enemies", {{Type::Damage, AbilityTarget::AllEnemy}}, 0, false, "44<size=25>(-6)</size>",
         "44<size=25>(-6)</size>", "50"},
        {"a random enemy: no camera, no calculable damage", {{Type::Damage, AbilityTarget::RandomEnemy}}, 0, false,
         "50", "50", "50"},
        {"two extra executions", {{Type::Damage, AbilityTarget::SelectedEnemy}}, 2, true, "50",
         "32<size=25>(-18)</size>", "50"},
    };
    patterns = {Row("p_1", "pat0", "mend", 1, Always()), Row("p_2", "pat1", "mend", 1, Always())};
    Build();
    auto first = Enter(0, 0);
    auto second = Enter(1, 0);
    // The cases share two enemies and one cardUsing, so each round has to undo what it set up, or
    // the next one would start from a leftover preview or count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto card = Card(c.abilities, 6);
        // Added before the choice begins, so that the count is in place for a preview made on
        // entry as well as for one made on focus.
        cardUsing->AddAdditionalExecuteCount(Mst::Class::Card::CardCategory::Attack, c.extra);
        Layout().OnThinkingEntry(context->Partner(), card);
        EXPECT_EQ(Layout().FocusCamera().IsActive(), c.camera);
        for (const auto& enemy : {first, second})
            EXPECT_EQ(HealthText(Panel(enemy)).rfind(c.entered, 0), 0u) << HealthText(Panel(enemy));
        Layout().OnFocus(context->Partner(), 0, first.get(), false);
        EXPECT_EQ(HealthText(Panel(first)).rfind(c.focused, 0), 0u) << HealthText(Panel(first));
        EXPECT_EQ(HealthText(Panel(second)).rfind(c.other, 0), 0u) << HealthText(Panel(second));
        // The marker is there for every aim in the table, even for the random one that previews no
        // damage.
        ASSERT_NE(Layout().CurrentEffect(), nullptr);
        Layout().OnThinkingExit();
        Layout().UnFocusAll();
        EXPECT_FALSE(Layout().FocusCamera().IsActive());
        EXPECT_EQ(Layout().CurrentEffect(), nullptr);
        // Takes the extra executions back by adding the negative count.
        cardUsing->AddAdditionalExecuteCount(Mst::Class::Card::CardCategory::Attack, -c.extra);
    }
    // A card that selects no target leaves the layout idle; a cursor move then only warns.
    Layout().OnThinkingEntry(context->Partner(), Card({{Type::Damage, AbilityTarget::Player}}, 6));
    EXPECT_EQ(Layout().SelectedCard(), nullptr);
    Layout().OnFocus(context->Partner(), 0, first.get(), false);
    // The warning says that the selected card is null. The check depends on this exact wording in
    // the log.
    EXPECT_TRUE(sink.Contains("選択されているカードがnull"));
    EXPECT_EQ(Layout().CurrentEffect(), nullptr);
    EXPECT_EQ(HealthText(Panel(first)).rfind("50", 0), 0u);
}

// A card aimed at every enemy previews its hit on all panels; once it goes into use the panels are
// plain again, so the hit lands on white numbers.
TEST_F(StatusViewsTest, ACardGoingIntoUseEndsThePreviewOnEveryPanel) {
    patterns = {Row("p_1", "pat0", "mend", 1, Always()), Row("p_2", "pat1", "mend", 1, Always())};
    Build();
    auto first = Enter(0, 0);
    auto second = Enter(1, 0);
    auto card = Card({{MstAbility::CardAbilityType::Damage, AbilityTarget::AllEnemy}}, 6);
    Layout().OnThinkingEntry(context->Partner(), card);
    for (const auto& enemy : {first, second}) {
        ASSERT_EQ(HealthText(Panel(enemy)).rfind("44<size=25>(-6)</size>", 0), 0u) << HealthText(Panel(enemy));
        // During a preview the number also has a colour other than white, so both text and colour
        // have to be restored later.
        EXPECT_NE(Panel(enemy)->GetHealthGaugeView()->Text()->GetColor(), Engine::Color::White());
    }
    // No frame is stepped between this call and the checks, so the preview must end within the
    // call itself and not on a later update.
    cardUsing->ExecuteAsync(card, false).Forget();
    for (const auto& enemy : {first, second}) {
        auto* text = Panel(enemy)->GetHealthGaugeView()->Text();
        EXPECT_EQ(text->GetColor(), Engine::Color::White());
        // Looks for the size tag of the preview anywhere in the text. The health number is left
        // out of the comparison.
        EXPECT_EQ(text->GetText().find("size"), std::string::npos) << text->GetText();
    }
}

// The marker is compared by identity: focusing the same enemy again must give the same object, and
// focusing another enemy must give a new one and destroy the old node.
TEST_F(StatusViewsTest, MovingTheMarkerReplacesItAndStayingKeepsIt) {
    patterns = {Row("p_1", "pat0", "mend", 1, Always()), Row("p_2", "pat1", "mend", 1, Always())};
    Build();
    auto first = Enter(0, 0);
    auto second = Enter(1, 0);
    Layout().OnThinkingEntry(context->Partner(),
                             Card({{MstAbility::CardAbilityType::Damage, AbilityTarget::SelectedEnemy}}, 6));
    Layout().OnFocus(context->Partner(), 0, first.get(), false);
    const auto marker = Layout().CurrentEffect();
    ASSERT_NE(marker, nullptr);
    Layout().OnFocus(context->Partner(), 0, first.get(), false);
    EXPECT_EQ(Layout().CurrentEffect(), marker) << "the same enemy keeps its marker";
    // Watches the first marker's scene node, so that its removal can be checked after the move.
    Engine::Handle<Engine::SceneNode> firstMarker(marker->Marker());
    Layout().OnFocus(context->Partner(), 1, second.get(), false);
    app.StepFrames(2);
    EXPECT_NE(Layout().CurrentEffect(), marker);
    EXPECT_FALSE(firstMarker);
    TokenViewBase* view = nullptr;
    ASSERT_TRUE(Layout().TryGetView(second->Guid(), view));
    EXPECT_EQ(Layout().CurrentTokenView(), view);
    // The camera follows the transform of the token's view, compared here by address.
    EXPECT_EQ(Layout().FocusCamera().Target(), &view->GetTransform());
}

// The entries carry functions that fill in a text when called. With 12 attack and an action of 100
// percent, every {0} in the description becomes 12.
TEST_F(StatusViewsTest, TheSelectorKeepsTheEnemysActionAndEffectsAsCommentary) {
    patterns = {Row("p_1", "pat0", "hit", 1, Always())};
    Build();
    auto enemy = Enter(0, 12);
    auto* selector = Panel(enemy)->GetStatusSelectorView();
    ASSERT_FALSE(selector->Entries().empty());
    // A reference into the selector's list. It is read only before the next effect is applied,
    // since a growing list may move its entries; the effect further down is copied instead.
    const auto& action = selector->Entries().front();
    EXPECT_EQ(action.id, "p_1");
    ASSERT_TRUE(action.descriptionReplaceEvent);
    EXPECT_EQ(action.descriptionReplaceEvent("Deals {0}, then {0}."), "Deals 12, then 12.");
    enemy->AttackPower().Add(3);
    // The number is worked out at the time of the call: 12 + 3 gives 15 with the same entry.
    EXPECT_EQ(action.descriptionReplaceEvent("Deals {0}."), "Deals 15.");
    EXPECT_EQ(action.descriptionReplaceEvent("Deals some."), "Deals some.");

    Apply(*enemy, BuffType::Protection, "3");
    ASSERT_EQ(selector->Entries().size(), 2u);
    const auto effect = selector->Entries().back();
    EXPECT_EQ(effect.id, "Protection");
    ASSERT_TRUE(effect.nameReplaceEvent);
    EXPECT_EQ(effect.nameReplaceEvent("Ward"), "Ward x3");
    EXPECT_EQ(selector->CommentableGlossaryIDs()->Count(), 2);

    // The defeat empties the list at once; the panel then leaves.
    Engine::Handle<StatusSelectorView> alive(selector);
    auto defeat = enemy->DefeatTask(scene.Token(), true);
    // The selector is a plain pointer, so this has to hold before the lines below may use it.
    ASSERT_TRUE(alive);
    EXPECT_TRUE(selector->Entries().empty());
    EXPECT_EQ(selector->CommentableGlossaryIDs()->Count(), 0);
    app.StepFrames(20);
    EXPECT_FALSE(alive);
}

// No enemy enters, so patterns stays empty. The assignment cards share one entry, while status
// effects keep their own.
TEST_F(StatusViewsTest, ThePartnersPanelGroupsTheAssignmentCardsAndRebuildsThemWithThePile) {
    Build();
    EnterPartner();
    auto* panel = set->Status()->Partner();
    TokenViewBase* view = nullptr;
    ASSERT_TRUE(Layout().TryGetView(context->Partner()->Guid(), view));
    EXPECT_EQ(StatusViewOf(*view), panel);
    EXPECT_EQ(HealthText(panel).rfind("50", 0), 0u);
    auto* selector = panel->GetStatusSelectorView();
    EXPECT_TRUE(selector->Entries().empty());

    // Returns the card so that its power can be changed after it has joined the pile.
    auto assign = [&](int power) {
        auto card = Card({}, power);
        context->Assignment().Add(card);
        return card;
    };
    const auto card = assign(4);
    ASSERT_EQ(selector->Entries().size(), 1u);
    EXPECT_EQ(selector->Entries()[0].nameReplaceEvent("Lamp"), "Lamp") << "one card: the plain title";
    EXPECT_EQ(selector->Entries()[0].descriptionReplaceEvent("Adds {0}."), "Adds 4.");
    Apply(*context->Partner(), BuffType::Protection, "2");
    ASSERT_EQ(selector->Entries().size(), 2u);
    assign(4);
    assign(4);
    // The status entry stays; the assignment entry is rebuilt at the end with the count.
    ASSERT_EQ(selector->Entries().size(), 2u);
    EXPECT_EQ(selector->Entries()[0].id, "Protection");
    EXPECT_EQ(selector->Entries()[1].nameReplaceEvent("Lamp"), "Lamp x3");
    card->AttackPower().Add(2);
    // The entry shows 6, the raised power of the first card (4 + 2), and not the total of the
    // three cards, which would be 14.
    EXPECT_EQ(selector->Entries()[1].descriptionReplaceEvent("Adds {0}."), "Adds 6.");
    // Emptying the pile removes the assignment entry alone; the protection entry must survive it.
    context->Assignment().Clear();
    ASSERT_EQ(selector->Entries().size(), 1u);
    EXPECT_EQ(selector->Entries()[0].id, "Protection");
}

}  // namespace
}  // namespace Zelt::App::Battle::View
