#include <gtest/gtest.h>

#include "ScreenRectTestSupport.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "ScenePlayTestSupport.h"
#include "core/text/TextTable.h"
#include "engine/scene/Find.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/input/PlayerMenuStates.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle_view/BattleButtonViews.h"
#include "battle_view/BattleMenuViews.h"
#include "battle_view/CardPileViews.h"
#include "battle_view/SpecialCardViews.h"
#include "battle_view/EnemySelectorView.h"
#include "battle_view/StatusViews.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/tokens/Token.h"
#include "ui/deck/SpecialCardPanel.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/dialog/DialogManager.h"
#include "ui/faces/CommentaryBanners.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View {
namespace {

// A hand of strikes against two crabs: which card is played, and where, shows which presses arrived.
constexpr const char* k_deck[] = {"card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                                  "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                                  "card_lantern_strike", "card_lantern_strike"};

// Steps with the pointer: one card under it, then clicks; what was played shows which pointer
// events reached the battle input.
struct PointerCase {
    const char* name;
    int hoveredCard;
    int clicksOnHovered;  // clicks on the hovered card
    int thenClickCard;    // -1: none; else a click on that card in the target choice
    bool played;
};

// The battle scene with its real views and the pointer: no scripted player, no key and no UI message
// from a test.
class PointerPlayTest : public Testing::ScenePlayTest {
protected:
    void OpenBattleToFirstTurn(const std::string& battle = "battle_v1_a") {
        ScenePlayTest::OpenBattleToFirstTurn({std::begin(k_deck), std::end(k_deck)}, 10, battle);
        if (HasFatalFailure()) return;
        // The drawn cards are released to the turn at once and still fly in: wait until the fan is laid.
        auto* hand = Engine::FindFirst<CardHandView>();
        ASSERT_TRUE(hand);
        std::vector<Engine::Vector3> last;
        int still = 0;
        const bool laid = app->StepUntil(
            [&] {
                std::vector<Engine::Vector3> now;
                for (int i = 0; i < hand->Root()->ChildCount(); ++i) now.push_back(hand->Root()->GetChild(i).Position());
                still = now == last ? still + 1 : 0;
                last = std::move(now);
                return still >= 10;
            },
            600);
        ASSERT_TRUE(laid) << "the hand's cards come to rest";
    }

    // The pointer over the middle of a hand card's rectangle as it stands now.
    void PointAt(int childIndex) {
        auto* hand = Engine::FindFirst<CardHandView>();
        ASSERT_TRUE(hand);
        ASSERT_LT(childIndex, hand->Root()->ChildCount());
        auto& card = hand->Root()->GetChild(childIndex);
        Engine::Ui::PointerInput::Instance().MoveTo(
            Engine::Ui::RectMath::ScreenRect(*card.GetNode().GetRectTransform()).Center());
        app->StepFrames(40);
    }
    // The pointer onto the enemy's panel, then 40 frames, each followed by `eachFrame` when given.
    void PointAtPanelOf(const TokenOperator::Enemy* enemy, const std::function<void()>& eachFrame = {}) {
        for (auto* panel : Engine::FindAll<EnemyStatusView>()) {
            if (panel->Enemy() != enemy || !panel->GetStatusSelectorView()) continue;
            Engine::Ui::PointerInput::Instance().MoveTo(
                Engine::Ui::RectMath::ScreenRect(*panel->GetStatusSelectorView()->GetNode().GetRectTransform()).Center());
            if (!eachFrame) {
                app->StepFrames(40);
                return;
            }
            for (int frame = 0; frame < 40; ++frame) {
                app->StepFrames(1);
                eachFrame();
            }
            return;
        }
        ADD_FAILURE() << "no panel for the enemy";
    }
    // The commentary shown for a focused combatant stands on the screen and covers no other combatant's
    // panel, no hand card, not the top-left buttons, not the partner's figure and not the focused
    // enemy's own figure, framed by the camera.
    // The banners of the explanation shown now, where they stand on the screen.
    static std::vector<Engine::Rect> ShownBanners() {
        std::vector<Engine::Rect> banners;
        for (auto* banner : Engine::FindAll<UI::CommentaryBannerBase>())
            if (Engine::Ui::CanvasGroup::EffectiveAlpha(banner->GetNode()) > 0.0f)
                banners.push_back(Engine::Ui::RectMath::ScreenRect(*banner->GetNode().GetRectTransform()));
        return banners;
    }
    // The rows of a card's target choice on show: none outside the choice.
    static std::vector<EnemySelectorViewElement*> ShownTargetRows() {
        std::vector<EnemySelectorViewElement*> rows;
        for (auto* row : Engine::FindAll<EnemySelectorViewElement>())
            if (row->GetNode().ActiveInHierarchy()) rows.push_back(row);
        return rows;
    }
    // How large each shown banner is drawn against its own size: the panel shrinks to find room.
    static std::vector<float> ShownBannerScales() {
        std::vector<float> scales;
        for (auto* banner : Engine::FindAll<UI::CommentaryBannerBase>())
            if (Engine::Ui::CanvasGroup::EffectiveAlpha(banner->GetNode()) > 0.0f) {
                auto& rect = *banner->GetNode().GetRectTransform();
                auto* canvas = banner->GetNode().GetComponentInParent<Engine::Ui::Canvas>();
                const float canvasScale = canvas ? canvas->GetTransform().LossyScale().y : 1.0f;
                scales.push_back(Engine::Ui::RectMath::ScreenRect(rect).height / (rect.Rect().height * canvasScale));
            }
        return scales;
    }
    void ExpectCommentaryClearOf(const TokenOperator::Enemy* focused) {
        const std::vector<Engine::Rect> banners = ShownBanners();
        ASSERT_FALSE(banners.empty()) << "the focused enemy explains itself";
        // The rows of a card's target choice fill the top: there the size gives way, to half at the least.
        const bool choosing = !ShownTargetRows().empty();
        for (const float scale : ShownBannerScales())
            EXPECT_GE(scale, (choosing ? 0.5f : 0.75f) - 0.001f) << "every banner readable";
        // Banners side by side abut: a rounding's overlap is none.
        for (std::size_t i = 0; i < banners.size(); ++i)
            for (std::size_t j = i + 1; j < banners.size(); ++j) {
                const Engine::Rect& a = banners[i];
                const Engine::Rect inner{a.x + 0.5f, a.y + 0.5f, a.width - 1.0f, a.height - 1.0f};
                EXPECT_FALSE(Testing::Overlaps(inner, banners[j])) << "banners " << i << " and " << j << " apart";
            }
        // Wholly on the screen, a margin inside its edges.
        const Engine::Rect screen = Engine::RectTransform::ScreenRect();
        constexpr float margin = 15.0f;
        for (const auto& banner : banners)
            EXPECT_TRUE(banner.x >= screen.x + margin && banner.y >= screen.y + margin &&
                        banner.x + banner.width <= screen.x + screen.width - margin &&
                        banner.y + banner.height <= screen.y + screen.height - margin)
                << "on the screen with a margin: " << banner.x << ", " << banner.y << ", " << banner.width << " x "
                << banner.height;
        auto* figure = FigureOf(focused->Guid());
        ASSERT_NE(figure, nullptr);
        const auto figureRect = Testing::ScreenRectOf(figure->GetNode());
        for (const auto& banner : banners) EXPECT_FALSE(Testing::Overlaps(banner, figureRect)) << "the focused figure";
        // What the explanation explains stays in sight: the focused enemy's intent icons and their numbers.
        for (auto* view : Engine::FindAll<TokenViewBase>()) {
            if (view->Guid() != focused->Guid()) continue;
            for (const auto& icon : IntentIconsOf(*view))
                for (const auto& banner : banners) EXPECT_FALSE(Testing::Overlaps(banner, icon)) << "its own intents";
        }
        auto* partner = FigureOf(context->Partner()->Guid());
        ASSERT_NE(partner, nullptr);
        const auto partnerRect = Testing::ScreenRectOf(partner->GetNode());
        for (const auto& banner : banners) EXPECT_FALSE(Testing::Overlaps(banner, partnerRect)) << "the partner's figure";
        auto* effects = views ? views->CardEffects() : nullptr;
        ASSERT_NE(effects, nullptr);
        for (auto* button : {static_cast<Engine::Component*>(effects->CharmTree()),
                             static_cast<Engine::Component*>(effects->SpecialCardPanelButton())}) {
            ASSERT_NE(button, nullptr);
            const auto rect = Testing::ScreenRectOf(button->GetNode());
            for (const auto& banner : banners) EXPECT_FALSE(Testing::Overlaps(banner, rect)) << button->GetNode().Name();
        }
        // Over another enemy's figure or under its intents an explanation would read as that enemy's.
        for (auto* view : Engine::FindAll<TokenViewBase>()) {
            if (view->Guid() == focused->Guid() || !dynamic_cast<EnemyView*>(view) || !view->ShowPosition()) continue;
            const auto other = Testing::ScreenRectOf(view->ShowPosition()->GetNode());
            for (const auto& banner : banners) EXPECT_FALSE(Testing::Overlaps(banner, other)) << "another enemy's figure";
            for (const auto& icon : IntentIconsOf(*view))
                for (const auto& banner : banners) EXPECT_FALSE(Testing::Overlaps(banner, icon)) << "another enemy's intents";
        }
        for (auto* panel : Engine::FindAll<StatusViewBase>()) {
            auto* enemyPanel = dynamic_cast<EnemyStatusView*>(panel);
            if (enemyPanel && enemyPanel->Enemy() == focused) continue;
            const auto rect = Engine::Ui::RectMath::ScreenRect(*panel->GetNode().GetRectTransform());
            for (const auto& banner : banners) EXPECT_FALSE(Testing::Overlaps(banner, rect)) << panel->GetNode().Name();
        }
        // While a card's target is chosen, the focused enemy's own row of the choice, the one being
        // read, stays in sight (the others' give way where nothing else would).
        for (auto* row : ShownTargetRows()) {
            if (row->Guid() != focused->Guid()) continue;
            const auto rect = Engine::Ui::RectMath::ScreenRect(*row->GetNode().GetRectTransform());
            for (const auto& banner : banners) EXPECT_FALSE(Testing::Overlaps(banner, rect)) << "its own target row";
        }
        auto* hand = Engine::FindFirst<CardHandView>();
        for (int i = 0; hand && i < hand->Root()->ChildCount(); ++i) {
            const auto rect = Engine::Ui::RectMath::ScreenRect(*hand->Root()->GetChild(i).GetNode().GetRectTransform());
            for (const auto& banner : banners) EXPECT_FALSE(Testing::Overlaps(banner, rect)) << "hand card " << i;
        }
    }
    // An enemy's intent slot, and each intent's icon and number as far as its text reaches.
    static std::vector<Engine::Rect> IntentIconsOf(TokenViewBase& view) {
        std::vector<Engine::Rect> rects;
        auto* panel = StatusViewOf(view);
        auto* deco = panel ? panel->GetStatusDecoratorRootView() : nullptr;
        auto* slot = deco ? deco->NextEventIconRoot() : nullptr;
        EXPECT_NE(slot, nullptr);
        if (!slot) return rects;
        rects.push_back(Testing::ScreenRectOf(slot->GetNode()));
        for (auto* image : slot->GetNode().GetComponentsInChildren<Engine::Ui::Image>())
            if (image->Enabled() && image->GetNode().ActiveInHierarchy()) rects.push_back(Testing::ScreenRectOf(image->GetNode()));
        for (auto* text : slot->GetNode().GetComponentsInChildren<Engine::Ui::Text>()) {
            if (!text->GetNode().ActiveInHierarchy() || text->GetLayout().lines.empty()) continue;
            Engine::Rect rect = Testing::ScreenRectOf(text->GetNode());
            float width = 0.0f;
            for (const auto& line : text->GetLayout().lines) width = std::max(width, line.width);
            rect.width *= width / text->GetNode().GetRectTransform()->Rect().width;
            rects.push_back(rect);
        }
        return rects;
    }
    // Each shown banner as tall as what it shows: the lowest of its parts a margin above its lower edge.
    static void ExpectBannersFitTheirContent() {
        for (auto* banner : Engine::FindAll<UI::CommentaryBannerBase>()) {
            if (Engine::Ui::CanvasGroup::EffectiveAlpha(banner->GetNode()) <= 0.0f) continue;
            const Engine::Rect box = Testing::ScreenRectOf(banner->GetNode());
            const float scale = box.height / banner->GetNode().GetRectTransform()->Rect().height;
            float lowest = box.y + box.height;
            for (auto* part : banner->GetTransform().Children())
                if (part->GetNode().ActiveSelf()) lowest = std::min(lowest, Testing::ScreenRectOf(part->GetNode()).y);
            EXPECT_GE(lowest, box.y) << banner->NameText() << ": its content inside it";
            EXPECT_LE(lowest - box.y, 24.0f * scale) << banner->NameText() << ": no empty box under its text";
        }
    }
    // The drawn figure of the combatant with this GUID, or null.
    static Engine::Transform* FigureOf(const std::string& guid) {
        for (auto* view : Engine::FindAll<TokenViewBase>())
            if (view->Guid() == guid) return view->ShowPosition();
        return nullptr;
    }
    // Opens the battle and clicks End Turn while a card is still playable, so its question opens;
    // turnEnds counts the hand's turn ends from here on.
    void ClickTurnEndWithCardsLeft(int& turnEnds) {
        OpenBattleToFirstTurn();
        ASSERT_NE(context, nullptr);
        auto* element = Engine::FindFirst<TurnEndButtonView>()->GetNode().GetComponentInChildren<MenuElementSelectorView>();
        ASSERT_NE(element, nullptr);
        subscriptions->Add(context->GetAction<PlayerThinkingHandAction>()->OnTurnEndAsObservable().Subscribe(
            [&turnEnds](const bool&) { ++turnEnds; }));
        Engine::Ui::PointerInput::Instance().MoveTo(
            Engine::Ui::RectMath::ScreenRect(*element->GetNode().GetRectTransform()).Center());
        app->StepFrames(5);
        Click(1);
    }
    int FocusedEnemySlot() {
        auto* focus = context->GetAction<PlayerFocusFieldEnemyAction>();
        EnemyFocusItem item;
        if (!focus || !focus->TryGetFocusData(item) || !item) return -1;
        auto& enemies = context->FieldEnemies();
        for (int i = 0; i < enemies.Count(); ++i)
            if (enemies[i].get() == item.get()) return i;
        return -1;
    }
};

TEST_F(PointerPlayTest, ThePointerFocusesAndPlaysACardAtTheFocusedEnemy) {
    const std::vector<PointerCase> cases = {
        {"hovering focuses; a click plays it, a click on it chooses the focused enemy", 2, 1, 2, true},
        {"hovering and one click wait for the target", 1, 1, -1, false},
        {"a click on another card in the target choice leaves it", 2, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenBattleToFirstTurn();
        ASSERT_NE(context, nullptr);
        auto* hand = Engine::FindFirst<CardHandView>();
        ASSERT_TRUE(hand);
        std::vector<std::string> guids;
        for (int i = 0; i < context->Hand().Count(); ++i) guids.push_back(context->Hand()[i]->Guid());
        ASSERT_GE(guids.size(), 3u);
        PointAt(c.hoveredCard);
        EXPECT_EQ(hand->FocusIndex(), c.hoveredCard) << "the pointer's entry focuses the card";
        for (int i = 0; i < c.clicksOnHovered; ++i) Click();
        if (c.thenClickCard >= 0) {
            PointAt(c.thenClickCard);
            Click();
        }
        app->StepFrames(120);
        auto& enemies = context->FieldEnemies();
        ASSERT_GE(enemies.Count(), 2);
        if (!c.played) {
            EXPECT_TRUE(played.empty());
            EXPECT_EQ(enemies[0]->Health().CurrentValue(), enemies[0]->Health().Max());
            continue;
        }
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0], guids[static_cast<std::size_t>(c.hoveredCard)]);
        EXPECT_EQ(enemies[0]->Health().CurrentValue(), enemies[0]->Health().Max() - 6);
        EXPECT_EQ(enemies[1]->Health().CurrentValue(), enemies[1]->Health().Max());
    }
}

// A button acts on the first click after the pointer arrives on it.
TEST_F(PointerPlayTest, OneClickOnEndTurnRightAfterThePointerArrivesAsksForTheTurnEnd) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* button = Engine::FindFirst<TurnEndButtonView>();
    ASSERT_NE(button, nullptr);
    auto* element = button->GetNode().GetComponentInChildren<MenuElementSelectorView>();
    ASSERT_NE(element, nullptr);
    Engine::Ui::PointerInput::Instance().MoveTo(
        Engine::Ui::RectMath::ScreenRect(*element->GetNode().GetRectTransform()).Center());
    app->StepFrames(5);
    Click();
    EXPECT_TRUE(Dialog::DialogManager::GetSystemDialog().IsWaiting())
        << "the turn-end confirmation opened on the first click";
}

// The turn ends without the turn-end question's answer (here by the hand's own turn-end input while
// the question is up): the question leaves the screen with the turn, and no late answer ends another.
TEST_F(PointerPlayTest, TheTurnEndQuestionClosesWhenTheTurnEndsWithoutItsAnswer) {
    int turnEnds = 0;
    ClickTurnEndWithCardsLeft(turnEnds);
    if (HasFatalFailure()) return;
    auto& dialog = Dialog::DialogManager::GetSystemDialog();
    ASSERT_TRUE(dialog.IsWaiting());
    UIInputMessage::TurnEnd::Submit::Publish();
    app->StepFrames(60);
    EXPECT_EQ(turnEnds, 1);
    EXPECT_FALSE(dialog.IsWaiting());
    EXPECT_FALSE(dialog.Root()->ActiveInHierarchy()) << "the question left with the turn";
    app->StepFrames(600);
    EXPECT_EQ(turnEnds, 1);
}

// The key-hint box is drawn only while it has a line: in the enemy's turn it has none and is not
// left as an empty plate; the player's next turn brings it back with its lines.
TEST_F(PointerPlayTest, TheKeyHintBoxShowsOnlyWhileItHasLines) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* guide = Engine::FindFirst<OperationGuideRootView>();
    ASSERT_NE(guide, nullptr);
    auto* back = guide->GetNode().GetComponent<Engine::Ui::Image>();
    ASSERT_NE(back, nullptr);
    using Layer = OperationGuideRootView::Layer;
    EXPECT_EQ(guide->CurrentLayer(), Layer::Hand);
    EXPECT_TRUE(back->Enabled());
    const int turnsBefore = turns;
    UIInputMessage::TurnEnd::Submit::Publish();
    bool sawEmpty = false;
    ASSERT_TRUE(app->StepUntil(
        [&] {
            if (guide->CurrentLayer() == Layer::None) {
                sawEmpty = true;
                EXPECT_FALSE(back->Enabled()) << "an empty plate in the enemy's turn";
            }
            return turns > turnsBefore;
        },
        20000));
    EXPECT_TRUE(sawEmpty);
    app->StepFrames(10);
    EXPECT_EQ(guide->CurrentLayer(), Layer::Hand);
    EXPECT_TRUE(back->Enabled());
}

// The turn-end question takes no key before it has been on the screen a moment: an Enter pressed with
// the click neither answers it nor reaches the battle, and an Enter after that answers with the first
// button, the one that ends the turn.
TEST_F(PointerPlayTest, TheTurnEndQuestionTakesNoEnterPressedBeforeItWasSeen) {
    int turnEnds = 0;
    ClickTurnEndWithCardsLeft(turnEnds);
    if (HasFatalFailure()) return;
    auto& dialog = Dialog::DialogManager::GetSystemDialog();
    ASSERT_TRUE(dialog.Root() && dialog.Root()->ActiveInHierarchy()) << "the question is shown at once";
    script->Tap("Keyboard/Enter", 2);
    app->StepFrames(6);
    EXPECT_TRUE(dialog.Root()->ActiveInHierarchy()) << "an Enter pressed with the click left the question open";
    EXPECT_EQ(turnEnds, 0);
    app->StepFrames(30);
    ASSERT_TRUE(dialog.IsWaiting());
    script->Tap("Keyboard/Enter", 2);
    app->StepFrames(40);
    EXPECT_FALSE(dialog.IsWaiting());
    EXPECT_EQ(turnEnds, 1) << "the first button ends the turn";
}

// A click on another hand card while the card just played still resolves is not lost: the hand
// takes it as soon as it takes input again, and the next click on an enemy's panel strikes with it.
TEST_F(PointerPlayTest, AClickOnACardWhileThePlayResolvesCarriesOverToTheEnemy) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* hand = Engine::FindFirst<CardHandView>();
    ASSERT_TRUE(hand);
    auto& enemies = context->FieldEnemies();
    ASSERT_GE(enemies.Count(), 2);
    const std::string next = context->Hand()[3]->Guid();
    PointAt(0);
    Click();
    PointAtPanelOf(enemies[0].get());
    Click(20);
    ASSERT_EQ(played.size(), 1u) << "the first card was played";
    ICardView* view = nullptr;
    ASSERT_TRUE(hand->TryGetCard(next, view));
    Engine::Ui::PointerInput::Instance().MoveTo(
        Engine::Ui::RectMath::ScreenRect(*view->transform().GetNode().GetRectTransform()).Center());
    app->StepFrames(2);
    Click(120);
    ASSERT_EQ(hand->CardCount(), 4);
    ASSERT_TRUE(hand->TryGetCard(next, view));
    EXPECT_EQ(hand->FocusIndex(), view->transform().GetSiblingIndex()) << "the clicked card is raised";
    PointAtPanelOf(enemies[1].get());
    Click(120);
    ASSERT_EQ(played.size(), 2u) << "the click on the panel strikes with the clicked card";
    EXPECT_EQ(played[1], next);
    EXPECT_EQ(enemies[1]->Health().CurrentValue(), enemies[1]->Health().Max() - 6);
}

// Pointed at, a combatant's panel has the camera frame its figure: the partner's figure, like an
// enemy's, comes down over its panel no further than its top edge, where the shadows stand.
TEST_F(PointerPlayTest, ThePartnersFramedFigureStaysOverHerPanelAsTheEnemiesDo) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* partner = views->Status()->Partner();
    ASSERT_NE(partner, nullptr);
    std::vector<std::pair<StatusViewBase*, std::string>> cases = {{partner, context->Partner()->Guid()}};
    for (auto* panel : Engine::FindAll<EnemyStatusView>()) cases.emplace_back(panel, panel->Enemy()->Guid());
    std::vector<float> reach;  // how far each figure's box reaches down over its panel's top
    for (const auto& [panel, guid] : cases) {
        SCOPED_TRACE(panel->GetNode().Name());
        Engine::Ui::PointerInput::Instance().MoveTo(Testing::ScreenRectOf(panel->GetStatusSelectorView()->GetNode()).Center());
        app->StepFrames(60);  // the camera's blend has ended
        auto* figure = FigureOf(guid);
        ASSERT_NE(figure, nullptr);
        const auto figureRect = Testing::ScreenRectOf(figure->GetNode());
        const auto panelRect = Testing::ScreenRectOf(panel->GetNode());
        reach.push_back(panelRect.y + panelRect.height - figureRect.y);
    }
    ASSERT_GE(reach.size(), 3u) << "the partner and two enemies";
    // The enemies' shots push in less where a full push would slide the partner under the top-left
    // buttons, so their figures stand higher still; each box, hers too, reaches at most a tenth of
    // its panel's height over it.
    for (std::size_t i = 0; i < reach.size(); ++i)
        EXPECT_LT(reach[i], Testing::ScreenRectOf(cases[i].first->GetNode()).height * 0.1f) << "figure " << i;
}

// With several enemies the pointer chooses the target on their panels: its arrival focuses an enemy,
// a click plays the card at it.
TEST_F(PointerPlayTest, ThePointerChoosesTheTargetAmongSeveralEnemiesOnTheirPanels) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto& enemies = context->FieldEnemies();
    ASSERT_GE(enemies.Count(), 2);
    // Looked at in the hand phase, the closer status camera frames each.
    for (int i : {1, 0}) {
        SCOPED_TRACE(i);
        PointAtPanelOf(enemies[i].get());
        ExpectCommentaryClearOf(enemies[i].get());
    }
    PointAt(0);
    Click();
    ASSERT_TRUE(played.empty()) << "the card waits for its target";
    PointAtPanelOf(enemies[1].get());
    EXPECT_EQ(FocusedEnemySlot(), 1) << "the pointer's arrival on the second enemy's panel focuses it";
    ExpectCommentaryClearOf(enemies[1].get());
    PointAtPanelOf(enemies[0].get());
    EXPECT_EQ(FocusedEnemySlot(), 0);
    ExpectCommentaryClearOf(enemies[0].get());
    PointAtPanelOf(enemies[1].get());
    Click();
    app->StepFrames(120);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(enemies[1]->Health().CurrentValue(), enemies[1]->Health().Max() - 6);
    EXPECT_EQ(enemies[0]->Health().CurrentValue(), enemies[0]->Health().Max());
}

// Each enemy's explanation, pointed at from left to right and back, finds room for itself with one to
// four enemies on the field, the partner's figure and the top-left buttons in their places: its intent
// alone, or with statuses under it, each a banner, which make it taller than the band over the heads,
// and with three or four taller than the room over the enemy's panel, so that they go side by side;
// in the hand phase, and again while a card's target is chosen, with the choice's rows along the top.
struct CommentaryLayoutCase {
    const char* battle;
    std::vector<std::string> buffs;  // given to every enemy before the pointer comes
};

void PrintTo(const CommentaryLayoutCase& c, std::ostream* os) { *os << c.battle << " with " << c.buffs.size() << " statuses"; }

class PointerCommentaryLayoutTest : public PointerPlayTest, public ::testing::WithParamInterface<CommentaryLayoutCase> {};

TEST_P(PointerCommentaryLayoutTest, EachEnemysExplanationLeavesTheOthersAndThePartnerInSight) {
    OpenBattleToFirstTurn(GetParam().battle);
    ASSERT_NE(context, nullptr);
    std::vector<const TokenOperator::Enemy*> enemies;
    for (int i = 0; i < context->FieldEnemies().Count(); ++i)
        if (auto& enemy = context->FieldEnemies()[i]) {
            enemies.push_back(enemy.get());
            for (const auto& buff : GetParam().buffs) {
                auto add = enemy->AddStatusAffectTask(buff, &TokenOperator::EmptyToken::Instance(), nullptr,
                                                      StatusAffectedOption::None);
                ASSERT_TRUE(app->StepUntil([&] { return add.IsDone(); }, 600)) << buff;
            }
        }
    ASSERT_FALSE(enemies.empty());
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < enemies.size(); ++i) order.push_back(i);
    for (std::size_t i = enemies.size() - 1; i-- > 0;) order.push_back(i);
    // Looked at in the hand phase, then with a card's target choice open, its rows along the top.
    for (const bool choosing : {false, true}) {
        SCOPED_TRACE(choosing ? "choosing a target" : "in the hand phase");
        if (choosing) {
            PointAt(0);
            Click();
            ASSERT_TRUE(played.empty()) << "the card waits for its target";
            ASSERT_EQ(ShownTargetRows().size(), enemies.size()) << "a row for each enemy";
        }
        // Where each explanation stood, and how large, the first time: the way back finds it the same,
        // whatever the one before had to give up.
        std::vector<std::vector<Engine::Rect>> first(enemies.size());
        for (std::size_t i : order) {
            SCOPED_TRACE(i);
            // From the first frame it shows in, every banner stands at the height it keeps.
            std::vector<std::vector<float>> heights;
            PointAtPanelOf(enemies[i], [&] {
                std::vector<float> now;
                for (auto* banner : Engine::FindAll<UI::CommentaryBannerBase>())
                    if (Engine::Ui::CanvasGroup::EffectiveAlpha(banner->GetNode()) > 0.0f)
                        now.push_back(banner->GetNode().GetRectTransform()->Rect().height);
                if (!now.empty()) heights.push_back(std::move(now));
            });
            ASSERT_FALSE(heights.empty());
            for (const auto& frame : heights) EXPECT_EQ(frame, heights.back()) << "a banner drawn at another height first";
            ExpectCommentaryClearOf(enemies[i]);
            ExpectBannersFitTheirContent();
            const auto banners = ShownBanners();
            EXPECT_EQ(banners.size(), 1 + GetParam().buffs.size()) << "the intent and each status, every banner shown";
            if (first[i].empty()) {
                first[i] = banners;
                continue;
            }
            ASSERT_EQ(banners.size(), first[i].size());
            for (std::size_t b = 0; b < banners.size(); ++b) {
                EXPECT_NEAR(banners[b].x, first[i][b].x, 1.0f);
                EXPECT_NEAR(banners[b].y, first[i][b].y, 1.0f);
                EXPECT_NEAR(banners[b].width, first[i][b].width, 1.0f);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    OneToFourEnemies, PointerCommentaryLayoutTest,
    ::testing::Values(CommentaryLayoutCase{"battle_v1_elite", {}}, CommentaryLayoutCase{"battle_v1_a", {}},
                      CommentaryLayoutCase{"battle_s1_a", {}}, CommentaryLayoutCase{"battle_lab_quartet", {}},
                      CommentaryLayoutCase{"battle_v1_elite", {"buff_attackup_2"}},
                      CommentaryLayoutCase{"battle_v1_a", {"buff_attackup_2"}},
                      CommentaryLayoutCase{"battle_s1_a", {"buff_attackup_2"}},
                      CommentaryLayoutCase{"battle_lab_quartet", {"buff_attackup_2"}},
                      CommentaryLayoutCase{"battle_v1_elite", {"buff_attackup_2", "buff_poison_3"}},
                      CommentaryLayoutCase{"battle_v1_a", {"buff_attackup_2", "buff_poison_3"}},
                      CommentaryLayoutCase{"battle_s1_a", {"buff_attackup_2", "buff_poison_3"}},
                      CommentaryLayoutCase{"battle_lab_quartet", {"buff_attackup_2", "buff_poison_3"}},
                      CommentaryLayoutCase{"battle_v1_elite", {"buff_attackup_2", "buff_poison_3", "buff_softening_2"}},
                      CommentaryLayoutCase{"battle_v1_a", {"buff_attackup_2", "buff_poison_3", "buff_softening_2"}},
                      CommentaryLayoutCase{"battle_s1_a", {"buff_attackup_2", "buff_poison_3", "buff_softening_2"}},
                      CommentaryLayoutCase{"battle_lab_quartet", {"buff_attackup_2", "buff_poison_3", "buff_softening_2"}}));

// The familiars' tiles, one to three, and the lines that would join them, against every enemy layout.
struct TileLayoutCase {
    const char* battle;
    std::vector<std::string> specialCards;
};

void PrintTo(const TileLayoutCase& c, std::ostream* os) { *os << c.battle << " with " << c.specialCards.size() << " special cards"; }

class PointerTileLayoutTest : public PointerPlayTest, public ::testing::WithParamInterface<TileLayoutCase> {};

// Every tile stands on the screen, clear of the other tiles, of the status panels and their frames, of
// the partner's portrait and of the top-left buttons. The card under the pointer rises, frame and all,
// no higher than the status panels' lower edge and covers no tile: the panels' badges and selection
// frames and the familiars' counts stay in sight, and a pointer going up from the card onto a panel
// finds the panel, not the card.
TEST_P(PointerTileLayoutTest, TheTilesAndARaisedCardStayClearOfThePanelsAndOfEachOther) {
    heldSpecialCards = GetParam().specialCards;
    OpenBattleToFirstTurn(GetParam().battle);
    ASSERT_NE(context, nullptr);
    auto* hand = Engine::FindFirst<CardHandView>();
    ASSERT_TRUE(hand);
    std::vector<std::pair<std::string, Engine::Rect>> panels;
    int enemyPanels = 0;
    for (auto* panel : Engine::FindAll<StatusViewBase>()) {
        panels.emplace_back(panel->GetNode().Name(), Testing::ScreenRectOf(panel->GetNode()));
        if (auto* border = panel->GetNode().GetComponentInChildren<SelectBorderView>(Engine::IncludeInactive::Yes))
            panels.emplace_back(panel->GetNode().Name() + " frame", Testing::ScreenRectOf(border->GetNode()));
        if (dynamic_cast<EnemyStatusView*>(panel)) ++enemyPanels;
        if (auto* portrait = panel->GetTransform().Find("Content/IconFrame"))
            panels.emplace_back("the partner's portrait", Testing::ScreenRectOf(portrait->GetNode()));
    }
    int enemies = 0;
    for (int i = 0; i < context->FieldEnemies().Count(); ++i)
        if (context->FieldEnemies()[i]) ++enemies;
    EXPECT_EQ(enemyPanels, enemies);
    auto* effects = views ? views->CardEffects() : nullptr;
    ASSERT_NE(effects, nullptr);
    for (auto* button : {static_cast<Engine::Component*>(effects->CharmTree()),
                         static_cast<Engine::Component*>(effects->SpecialCardPanelButton())}) {
        ASSERT_NE(button, nullptr);
        panels.emplace_back(button->GetNode().Name(), Testing::ScreenRectOf(button->GetNode()));
        if (auto* border = button->GetNode().GetComponentInChildren<SelectBorderView>(Engine::IncludeInactive::Yes))
            panels.emplace_back(button->GetNode().Name() + " frame", Testing::ScreenRectOf(border->GetNode()));
    }

    std::vector<std::pair<std::string, Engine::Rect>> tiles;
    std::vector<std::pair<std::string, Engine::Rect>> lines;
    for (auto* tile : Engine::FindAll<UI::SpecialCardIconView>())
        if (tile->GetNode().ActiveInHierarchy() && Engine::Ui::CanvasGroup::EffectiveAlpha(tile->GetNode()) > 0.0f)
            tiles.emplace_back("tile " + tile->GetNode().GetTransform().Parent()->GetNode().Name(),
                               Testing::ScreenRectOf(tile->GetNode()));
    ASSERT_EQ(tiles.size(), GetParam().specialCards.size()) << "each held special card's tile shows";
    auto* panelView = Engine::FindFirst<BattleSpecialCardPanelView>();
    ASSERT_NE(panelView, nullptr);
    // Shown or not, a combination's line has its place beside the tiles it joins (touching them).
    for (const char* line : {"Group011", "Group110", "Group101", "Group111"}) {
        auto* node = panelView->GetTransform().Find(line);
        ASSERT_NE(node, nullptr) << line;
        lines.emplace_back(line, Testing::ScreenRectOf(node->GetNode()));
    }
    const Engine::Rect screen = Engine::RectTransform::ScreenRect();
    for (const auto* set : {&tiles, &lines})
        for (const auto& [name, rect] : *set) {
            EXPECT_TRUE(rect.x >= screen.x && rect.y >= screen.y && rect.x + rect.width <= screen.x + screen.width &&
                        rect.y + rect.height <= screen.y + screen.height)
                << name << " on the screen";
            for (const auto& [other, otherRect] : panels)
                EXPECT_FALSE(Testing::Overlaps(rect, otherRect)) << name << " / " << other;
        }
    for (std::size_t i = 0; i < tiles.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Testing::Overlaps(tiles[i].second, tiles[j].second)) << tiles[i].first << " / " << tiles[j].first;

    const int count = hand->Root()->ChildCount();
    ASSERT_GE(count, 3);
    for (int i : {0, count / 2, count - 1}) {
        SCOPED_TRACE(i);
        PointAt(i);
        app->StepFrames(40);  // the fan settles round the raised card
        auto* raised = hand->GetFocusedCardView();
        ASSERT_NE(raised, nullptr);
        auto* frame = raised->transform().Find("Select");
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->GetNode().ActiveSelf()) << "the raised card shows its frame";
        const auto frameRect = Testing::ScreenRectOf(frame->GetNode());
        for (const auto& [name, rect] : panels) EXPECT_FALSE(Testing::Overlaps(frameRect, rect)) << name;
        for (const auto* set : {&tiles, &lines})
            for (const auto& [name, rect] : *set) EXPECT_FALSE(Testing::Overlaps(frameRect, rect)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    TilesAndEnemies, PointerTileLayoutTest,
    ::testing::Values(TileLayoutCase{"battle_v1_boss", {"sp_moth"}},
                      TileLayoutCase{"battle_v1_a", {"sp_moth"}},
                      TileLayoutCase{"battle_v1_a", {"sp_moth", "sp_owl"}},
                      TileLayoutCase{"battle_v1_b", {"sp_moth", "sp_owl", "sp_fox"}},
                      TileLayoutCase{"battle_s1_a", {"sp_owl", "sp_fox"}},
                      TileLayoutCase{"battle_s1_a", {"sp_moth", "sp_owl", "sp_fox"}},
                      TileLayoutCase{"battle_lab_quartet", {"sp_moth"}},
                      TileLayoutCase{"battle_lab_quartet", {"sp_moth", "sp_owl", "sp_fox"}},
                      TileLayoutCase{"battle_v2_boss", {"sp_moth", "sp_owl"}},
                      TileLayoutCase{"battle_lab_boss", {"sp_moth", "sp_owl", "sp_fox"}}),
    [](const ::testing::TestParamInfo<TileLayoutCase>& info) {
        return std::string(info.param.battle) + "_" + std::to_string(info.param.specialCards.size()) + "tiles";
    });

// A card clicked with the mouse waits for its target: the guide then says that a click on an enemy
// plays it there, not only the keys that move the cursor; with a pad it names the buttons alone.
TEST_F(PointerPlayTest, TheTargetChoicesGuideTellsAMousePlayerToClickAnEnemy) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* guide = Engine::FindFirst<OperationGuideRootView>();
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(guide->Text(), nullptr);
    PointAt(0);
    Click();
    ASSERT_TRUE(played.empty()) << "the card waits for its target";
    const std::string click = TextTable::GetUIText("BATTLE_GUIDE_TARGET_OR_CLICK");
    ASSERT_FALSE(click.empty());
    EXPECT_NE(guide->Text()->GetText().find(click), std::string::npos) << guide->Text()->GetText();
    using Layer = OperationGuideRootView::Layer;
    EXPECT_EQ(OperationGuideRootView::GuideText(Layer::Target, InputManagement::KeyDevice::Xbox).find(click),
              std::string::npos);
}

// A pointer resting anywhere over the hand while the fan moves under it does not take the focus back
// from the arrow keys; a pointer that moves focuses what it comes onto.
TEST_F(PointerPlayTest, APointerRestingOverTheHandLeavesTheArrowKeysTheFocus) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* hand = Engine::FindFirst<CardHandView>();
    ASSERT_NE(hand, nullptr);
    PointAt(4);
    EXPECT_EQ(hand->FocusIndex(), 4);
    const auto area = Engine::Ui::RectMath::ScreenRect(*hand->Root()->GetNode().GetRectTransform());
    int tried = 0;
    for (float fx = 0.1f; fx < 0.95f; fx += 0.05f) {
        for (float fy : {0.2f, 0.5f, 0.8f}) {
            const Engine::Vector2 rest{area.x + area.width * fx, area.y + area.height * fy};
            SCOPED_TRACE(testing::Message() << "resting at " << rest.x << "," << rest.y);
            Engine::Ui::PointerInput::Instance().MoveTo(rest);
            app->StepFrames(40);
            const int start = hand->FocusIndex();
            if (start < 1 || start > 3) continue;
            ++tried;
            Press("RightArrow");
            app->StepFrames(30);
            EXPECT_EQ(hand->FocusIndex(), start + 1);
            Press("LeftArrow");
            Press("LeftArrow");
            app->StepFrames(30);
            EXPECT_EQ(hand->FocusIndex(), start - 1);
        }
    }
    EXPECT_GE(tried, 5) << "the pointer rested over the cards";
}

// A click on a top-left button, with its window closed again where it opens one, leaves the keys'
// card: the first arrow raises that card again, the next one moves on from it.
struct ButtonClickCase {
    const char* name;
    bool specialCards;  // false: the charms
    bool closeWindow;   // an Escape after the click
};

class PointerButtonClickTest : public PointerPlayTest, public ::testing::WithParamInterface<ButtonClickCase> {};

TEST_P(PointerButtonClickTest, TheFirstArrowAfterTheClickRaisesTheKeysCardAgain) {
    const auto& c = GetParam();
    if (c.specialCards) heldSpecialCards = {"sp_moth"};
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* hand = Engine::FindFirst<CardHandView>();
    auto* effects = views ? views->CardEffects() : nullptr;
    ASSERT_TRUE(hand && effects);
    Engine::Component* button = c.specialCards ? static_cast<Engine::Component*>(effects->SpecialCardPanelButton())
                                               : static_cast<Engine::Component*>(effects->CharmTree());
    ASSERT_NE(button, nullptr);
    auto& menus = context->GetAction<PlayerThinkingHandAction>()->Menus();
    Press("RightArrow");
    const int keys = hand->FocusIndex();
    ASSERT_GE(keys, 0);
    ASSERT_LT(keys + 1, hand->CardCount());

    auto& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo(Testing::ScreenRectOf(button->GetNode()).Center());
    app->StepFrames(5);
    Click();
    if (c.closeWindow) {
        auto* window = context->GetAction<PlayerThinkingSpecialCardAction>();
        ASSERT_TRUE(window->IsCurrentInputLayer()) << "the window opened";
        Press("Escape");
        ASSERT_TRUE(menus.IsCurrentState<PlayerThinkingHandAction::SpecialCardPanelMenuState>()) << "and closed";
    }
    const Engine::Rect screen = Engine::RectTransform::ScreenRect();
    pointer.MoveTo({screen.x + screen.width * 0.88f, screen.y + screen.height * 0.5f});
    app->StepFrames(40);
    ASSERT_EQ(hand->FocusIndex(), -1) << "the button has the light";

    Press("RightArrow");
    EXPECT_TRUE(menus.IsCurrentState<PlayerThinkingHandAction::HandMenuState>());
    EXPECT_EQ(hand->FocusIndex(), keys) << "the keys' card is raised again, not passed";
    Press("RightArrow");
    EXPECT_EQ(hand->FocusIndex(), keys + 1) << "and the next arrow moves on";
    EXPECT_TRUE(played.empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, PointerButtonClickTest,
                         ::testing::Values(ButtonClickCase{"charms", false, false},
                                           ButtonClickCase{"special_cards_window_closed", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The special-card panel's "Use" plate under the card takes a click as the decide key does.
TEST_F(PointerPlayTest, AClickOnTheSpecialCardsUsePlateUsesTheCard) {
    heldSpecialCards = {"sp_moth"};
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* use = context->GetAction<SpecialCardUsingAction>();
    ASSERT_NE(use, nullptr);
    int used = 0;
    subscriptions->Add(use->OnStartSpecialCardUsingAsObservable().Subscribe([&](const SpecialCardPtr&) { ++used; }));
    Press("X");
    app->StepFrames(30);
    Engine::SceneNode* plate = nullptr;
    for (auto* face : Engine::FindAll<UI::SpecialCardUIImage>())
        if (auto* guide = face->GetTransform().Find("AnimationRoot/ButtonGuide");
            guide && guide->GetNode().ActiveInHierarchy() && face->GetNode().GetComponentInParent<UI::SpecialCardPanel>() &&
            Engine::Ui::CanvasGroup::EffectiveAlpha(guide->GetNode()) > 0.0f)
            plate = &guide->GetNode();
    ASSERT_NE(plate, nullptr) << "the panel shows its card with the plate";
    const auto rect = Testing::ScreenRectOf(*plate);
    // Its middle and its lower part, which stands below the card's edge.
    Engine::Ui::PointerInput::Instance().MoveTo({rect.Center().x, rect.y + rect.height * 0.25f});
    app->StepFrames(5);
    Click();
    app->StepFrames(60);
    EXPECT_EQ(used, 1) << "the click on the plate used the card";
}

// The key-hint guide stays readable once a card is excluded: the exclusion pile and its button, which
// show then, stand clear of it, and every layer's hints fit its box in every language.
TEST_F(PointerPlayTest, TheGuideStandsClearOfThePilesAndHoldsItsHintsInEveryLanguage) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* guide = Engine::FindFirst<OperationGuideRootView>();
    ASSERT_NE(guide, nullptr);
    std::vector<std::pair<std::string, Engine::SceneNode*>> others;
    for (auto* button : Engine::FindAll<MenuElementSelectorView>(Engine::IncludeInactive::Yes))
        others.emplace_back(button->GetNode().Name(), &button->GetNode());
    for (auto* pile : Engine::FindAll<CardMovePointViewBase>(Engine::IncludeInactive::Yes))
        others.emplace_back(pile->GetNode().Name(), &pile->GetNode());
    ASSERT_GE(others.size(), 6u);
    const auto box = Testing::ScreenRectOf(guide->GetNode());
    for (const auto& [name, node] : others) {
        if (name == "TurnEndMenuButton") continue;  // the turn-end button's focus frame, over that button
        EXPECT_FALSE(Testing::Overlaps(box, Testing::ScreenRectOf(*node))) << name;
    }
    auto* text = guide->Text();
    ASSERT_NE(text, nullptr);
    const auto room = text->GetNode().GetRectTransform()->Rect();
    using Layer = OperationGuideRootView::Layer;
    for (const char* language : {"ja", "en_US", "zh_TW", "zh_CN"}) {
        auto change = Language::ChangeLanguage(language);
        ASSERT_TRUE(app->StepUntil([&] { return change.IsDone(); }, 100));
        for (Layer layer : {Layer::Hand, Layer::Target, Layer::HandChoice, Layer::SpecialCard, Layer::DeckTop,
                           Layer::TurnEndButton}) {
            for (auto device : {InputManagement::KeyDevice::Keyboard, InputManagement::KeyDevice::Xbox}) {
                const std::string hints = OperationGuideRootView::GuideText(layer, device);
                EXPECT_LE(text->MeasurePreferred(hints, room.width, 0).y, room.height) << language << ": " << hints;
            }
        }
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::View

namespace Zelt::App::Battle::View {
namespace {

// Strikes with a draw card in the middle of the opening hand: playing it re-lays the fan under the
// pointer and draws two more strikes.
constexpr const char* k_drawDeck[] = {"card_lantern_strike", "card_lantern_strike", "card_omen_sight",
                                      "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                                      "card_lantern_strike", "card_lantern_strike", "card_lantern_strike"};

class PointerRelaidHandTest : public PointerPlayTest {
protected:
    // Plays the draw card with the pointer and leaves the pointer resting where it was.
    void PlayTheDrawCardAndRest() {
        ScenePlayTest::OpenBattleToFirstTurn({std::begin(k_drawDeck), std::end(k_drawDeck)});
        ASSERT_NE(context, nullptr);
        hand = Engine::FindFirst<CardHandView>();
        ASSERT_TRUE(hand);
        app->StepFrames(200);
        PointAt(2);
        Click();
        app->StepFrames(200);
        ASSERT_EQ(played.size(), 1u) << "the draw card was played";
        ASSERT_EQ(hand->CardCount(), 6) << "and drew two";
    }
    bool ChoosesATarget() { return context->GetAction<PlayerThinkingFieldAffectAction>()->IsCurrentInputLayer(); }
    // The card under the resting pointer, by the hit test.
    int CardUnderPointer() {
        const auto hits = Engine::Ui::EventSystem::Instance().HitTestAll(Engine::Ui::PointerInput::Instance().Position());
        for (const auto& hit : hits)
            for (auto* n = hit.node; n; n = n->Parent())
                if (n->Parent() == &hand->Root()->GetNode()) return n->GetTransform().GetSiblingIndex();
        return -1;
    }
    // The keys take the focus far enough that the lifted card leaves the pointer on another one;
    // the card under the pointer, or -1.
    int MoveTheKeysOffTheCardUnderThePointer() {
        for (int i = 0; i < 3 && CardUnderPointer() == hand->FocusIndex(); ++i) Press("RightArrow");
        return CardUnderPointer();
    }
    CardHandView* hand = nullptr;
};

// The card the fan brings under a resting pointer answers the pointer: focused there, the next click
// plays it; moved away by the keys, a nudge of the pointer takes it back.
TEST_F(PointerRelaidHandTest, TheCardThatSlidUnderARestingPointerTakesItsClicks) {
    PlayTheDrawCardAndRest();
    const int under = CardUnderPointer();
    ASSERT_GE(under, 0);
    ASSERT_EQ(hand->FocusIndex(), under) << "the focus stays where the played card was";
    Click();
    EXPECT_TRUE(ChoosesATarget()) << "one click on the focused card under the pointer plays it";
    Click();
    app->StepFrames(120);
    EXPECT_EQ(played.size(), 2u) << "and a click on it strikes";
}

TEST_F(PointerRelaidHandTest, ANudgeOnACardUnderARestingPointerFocusesIt) {
    PlayTheDrawCardAndRest();
    const int under = MoveTheKeysOffTheCardUnderThePointer();
    ASSERT_GE(under, 0);
    ASSERT_NE(hand->FocusIndex(), under);
    auto& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo(pointer.Position() + Engine::Vector2{2.0f, 0.0f});
    app->StepFrames(40);
    EXPECT_EQ(hand->FocusIndex(), under) << "the pointer moving on the card takes it";
    Click();
    EXPECT_TRUE(ChoosesATarget());
}

// Moved away by the keys, the card under a resting pointer still answers a click without a nudge.
TEST_F(PointerRelaidHandTest, AClickOnACardUnderARestingPointerPlaysIt) {
    PlayTheDrawCardAndRest();
    const int under = MoveTheKeysOffTheCardUnderThePointer();
    ASSERT_GE(under, 0);
    ASSERT_NE(hand->FocusIndex(), under);
    Click();
    EXPECT_EQ(hand->FocusIndex(), under) << "the click took the card under the pointer";
    EXPECT_TRUE(ChoosesATarget()) << "and played it";
}

// A card drawn mid-turn takes the pointer like the others.
TEST_F(PointerRelaidHandTest, ACardDrawnMidTurnTakesTheHoverAndPlays) {
    PlayTheDrawCardAndRest();
    PointAt(hand->CardCount() - 1);
    EXPECT_EQ(hand->FocusIndex(), hand->CardCount() - 1);
    const std::string drawn = context->Hand()[hand->CardCount() - 1]->Guid();
    Click();
    EXPECT_TRUE(ChoosesATarget());
    Click();
    app->StepFrames(120);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1], drawn);
}

}  // namespace
}  // namespace Zelt::App::Battle::View

