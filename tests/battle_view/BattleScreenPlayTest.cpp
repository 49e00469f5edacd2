#include <gtest/gtest.h>

#include "ScreenRectTestSupport.h"

#include <iterator>
#include <string>
#include <vector>

#include "ScenePlayTestSupport.h"
#include "app/wipe/WipeBase.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle_view/BattleButtonViews.h"
#include "battle_view/EnemySelectorView.h"
#include "battle_view/StatusDecorators.h"
#include "battle_view/StatusSelectorView.h"
#include "battle_view/StatusViews.h"
#include "battle_view/TokenViews.h"
#include "engine/rx/ObservableSources.h"
#include "engine/scene/Find.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "ui/deck/SpecialCardPanel.h"
#include "ui/faces/CommentaryBanners.h"
#include "ui/common/TemplateLayout.h"
#include "ui/panels/NotificationUI.h"

namespace Zelt::App::Battle::View {
namespace {

constexpr const char* k_deck[] = {"card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                                  "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                                  "card_lantern_strike", "card_lantern_strike"};

// The battle scene with its real views and the keyboard, for what the player sees around the hand.
class BattleScreenPlayTest : public Testing::ScenePlayTest {
protected:
    void OpenBattleToFirstTurn() { ScenePlayTest::OpenBattleToFirstTurn({std::begin(k_deck), std::end(k_deck)}); }

    // Plays the first strike from the keys; it waits for its target. False when it did not.
    bool AimFirstStrike() {
        if (!context || context->FieldEnemies().Count() < 2) return false;
        script->Tap("Keyboard/Enter", 2);
        app->StepFrames(8);
        return played.empty();
    }
    // The strike played once, on the second enemy alone.
    void ExpectStrikeOnSecondEnemyOnly() {
        auto& enemies = context->FieldEnemies();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(enemies[1]->Health().CurrentValue(), enemies[1]->Health().Max() - 6);
        EXPECT_EQ(enemies[0]->Health().CurrentValue(), enemies[0]->Health().Max());
    }

    // The figure of enemy `index`, or null.
    TokenViewBase* FigureOf(int index) {
        for (auto* view : Engine::FindAll<TokenViewBase>())
            if (view->Guid() == context->FieldEnemies()[index]->Guid()) return view;
        return nullptr;
    }
    // The pointer comes to rest where the figure stands while the figure is aside; then the figure
    // comes back under it, as the leaning camera slides it. Where the pointer rests.
    Engine::Vector2 SlideUnderARestingPointer(TokenViewBase& figure) {
        auto& shown = figure.ShowPosition()->GetNode().GetTransform();
        const auto home = shown.LocalPosition();
        const auto where = Testing::ScreenRectOf(shown.GetNode()).Center();
        shown.SetLocalPosition({home.x + 4000.0f, home.y, home.z});
        Engine::Ui::PointerInput::Instance().MoveTo(where);
        app->StepFrames(3);
        shown.SetLocalPosition(home);
        app->StepFrames(3);
        return where;
    }

    static std::vector<Engine::Rect> ShownBanners() {
        std::vector<Engine::Rect> banners;
        for (auto* banner : Engine::FindAll<UI::CommentaryBannerBase>())
            if (Engine::Ui::CanvasGroup::EffectiveAlpha(banner->GetNode()) > 0.0f)
                banners.push_back(Testing::ScreenRectOf(banner->GetNode()));
        return banners;
    }
};

// A battle resumed at its reward plays the partner's win shot straight away: the shot names no
// target, and the camera pushed in on the field's centre, leaving the partner large at the left edge,
// half out beside the reward panel. It pushes in on her where she stands, over her panel.
TEST_F(BattleScreenPlayTest, ABattleResumedAtItsRewardFramesThePartnersWinShotOnHer) {
    auto args = StageBattle({std::begin(k_deck), std::end(k_deck)});
    args->SetIsCleared(true);
    ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 100));
    manager->ChangeScene(SceneManagement::SceneName::k_Battle);
    auto pushedIn = [this] {
        return views && views->Field() && views->Field()->GetNode().GetTransform().LocalScale().x > 1.01f;
    };
    ASSERT_TRUE(app->StepUntil(pushedIn, 2000)) << "the win shot pushes in";
    app->StepFrames(2);
    ASSERT_TRUE(pushedIn());
    TokenViewBase* partner = nullptr;
    ASSERT_NE(context->Partner(), nullptr);
    ASSERT_TRUE(views->Field()->TryGetView(context->Partner()->Guid(), partner));
    const Engine::Rect panel = Testing::ScreenRectOf(views->Status()->Partner()->GetNode());
    const Engine::Rect figure = Testing::ScreenRectOf(partner->GetNode());
    EXPECT_NEAR(figure.Center().x, panel.Center().x, 5.0f);
}

// The keyword commentary of a special card opens beside its face and leaves the face's cancel button
// to be seen and clicked.
TEST_F(BattleScreenPlayTest, TheSpecialCardsCommentaryLeavesItsCancelButtonClear) {
    heldSpecialCards = {"sp_moth"};
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    Press("X");
    app->StepFrames(40);
    auto* panel = Engine::FindFirst<UI::SpecialCardPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->CancelButton(), nullptr);
    auto& cancel = panel->CancelButton()->GetNode();
    ASSERT_TRUE(cancel.ActiveInHierarchy()) << "a face is focused";
    const auto button = Testing::ScreenRectOf(cancel);
    const auto banners = ShownBanners();
    ASSERT_FALSE(banners.empty()) << "the card explains its keyword";
    for (const auto& banner : banners) EXPECT_FALSE(Testing::Overlaps(banner, button));

    // The pointer over the button reaches the button first.
    const auto hits = Engine::Ui::EventSystem::Instance().HitTestAll(button.Center());
    ASSERT_FALSE(hits.empty());
    bool onButton = false;
    for (auto* n = hits.front().node; n; n = n->Parent()) onButton = onButton || n == &cancel;
    EXPECT_TRUE(onButton) << hits.front().node->Name();
}

// A notice shown during a battle (a commission cleared, why a card cannot be played) covers no
// intent, no panel, no combatant's figure and no hand card.
TEST_F(BattleScreenPlayTest, ANoticeInBattleStandsClearOfTheField) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto shown = UI::NotificationUI::ShowTask("", "Commission \"First Light\" done! Renown 100 pt", 3.0f, "");
    app->StepFrames(20);
    auto* toast = UI::NotificationUI::TryInstance();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->IsShowing());

    auto* plate = toast->GetTransform().Find("Canvas/Toast");
    ASSERT_NE(plate, nullptr);
    const auto notice = Testing::ScreenRectOf(plate->GetNode());
    // A commission's toast comes with a save: the saving mark, where the game puts it on the toast's
    // canvas, hid the toast's last words. The gold corner stays clear on the other side.
    auto& mark = Engine::SceneNode::CreateUi("SavingMarkPlace", plate->GetNode().Parent());
    mark.GetRectTransform()->SetAnchoredPosition(UI::TemplateLayout::k_savingMarkPosition);
    mark.GetRectTransform()->SetSizeDelta(UI::TemplateLayout::k_savingMarkSize);
    EXPECT_FALSE(Testing::Overlaps(notice, Testing::ScreenRectOf(mark))) << "the saving mark";
    auto* money = Engine::FindFirst<BattleMoneyView>();
    ASSERT_NE(money, nullptr);
    EXPECT_FALSE(Testing::Overlaps(notice, Testing::ScreenRectOf(money->GetNode()))) << "the gold";
    int intents = 0;
    for (auto* deco : Engine::FindAll<StatusDecoratorRootView>()) {
        auto* root = deco->NextEventIconRoot();
        for (int i = 0; root && i < root->ChildCount(); ++i) {
            auto& icon = root->GetChild(i).GetNode();
            if (!icon.ActiveInHierarchy()) continue;
            ++intents;
            EXPECT_FALSE(Testing::Overlaps(notice, Testing::ScreenRectOf(icon))) << "an intent";
        }
    }
    EXPECT_GE(intents, 2) << "both crabs show what they intend";
    for (auto* panel : Engine::FindAll<StatusViewBase>())
        EXPECT_FALSE(Testing::Overlaps(notice, Testing::ScreenRectOf(panel->GetNode()))) << panel->GetNode().Name();
    // "Not enough energy" lay over the enemies for its whole three seconds.
    int figures = 0;
    for (auto* figure : Engine::FindAll<TokenViewBase>()) {
        if (!figure->ShowPosition() || !figure->GetNode().ActiveInHierarchy()) continue;
        ++figures;
        EXPECT_FALSE(Testing::Overlaps(notice, Testing::ScreenRectOf(figure->ShowPosition()->GetNode()))) << "a figure";
    }
    EXPECT_GE(figures, 3) << "the partner and both crabs stand on the field";
    auto* hand = Engine::FindFirst<CardHandView>();
    ASSERT_NE(hand, nullptr);
    for (int i = 0; i < hand->Root()->ChildCount(); ++i)
        EXPECT_FALSE(Testing::Overlaps(notice, Testing::ScreenRectOf(hand->Root()->GetChild(i).GetNode())))
            << "hand card " << i;
}

// While the camera leans in to the first target, the player clicks the other enemy where its figure
// stands now: that enemy takes the card, as a click on its panel would give it.
TEST_F(BattleScreenPlayTest, AClickOnAnEnemysFigureWhileTheCameraLeansInChoosesIt) {
    OpenBattleToFirstTurn();
    ASSERT_TRUE(AimFirstStrike()) << "the strike waits for its target";
    auto& enemies = context->FieldEnemies();
    TokenViewBase* figure = nullptr;
    for (auto* view : Engine::FindAll<TokenViewBase>())
        if (view->Guid() == enemies[1]->Guid()) figure = view;
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->ShowPosition(), nullptr);
    Engine::Ui::PointerInput::Instance().MoveTo(Testing::ScreenRectOf(figure->ShowPosition()->GetNode()).Center());
    app->StepFrames(1);
    Click(150);
    ExpectStrikeOnSecondEnemyOnly();
}

// The leaning camera slides an enemy's figure under a resting pointer: that is not the pointer's
// choice, so the keys keep the hand; once the pointer moves on the figure, its panel is chosen.
TEST_F(BattleScreenPlayTest, AFigureSlidUnderARestingPointerLeavesTheHandToTheKeys) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    ASSERT_GE(context->FieldEnemies().Count(), 2);
    TokenViewBase* figure = FigureOf(0);
    ASSERT_TRUE(figure && figure->ShowPosition());
    auto* panel = StatusViewOf(*figure);
    ASSERT_TRUE(panel && panel->GetStatusSelectorView());
    const auto where = SlideUnderARestingPointer(*figure);
    auto& pointer = Engine::Ui::PointerInput::Instance();
    EXPECT_FALSE(panel->GetStatusSelectorView()->IsFrameShown()) << "the figure slid under a resting pointer";
    ASSERT_TRUE(AimFirstStrike()) << "the keys still play the hand's card";
    Press("Escape");

    pointer.MoveTo({where.x + 2.0f, where.y});
    app->StepFrames(3);
    EXPECT_TRUE(panel->GetStatusSelectorView()->IsFrameShown()) << "a pointer that moves on the figure chooses it";
}

// Aiming, the player clicks the figure that slid under the resting pointer: that enemy takes the card.
TEST_F(BattleScreenPlayTest, AClickOnAFigureSlidUnderARestingPointerChoosesIt) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    ASSERT_GE(context->FieldEnemies().Count(), 2);
    TokenViewBase* figure = FigureOf(1);
    ASSERT_TRUE(figure && figure->ShowPosition());
    ASSERT_TRUE(AimFirstStrike()) << "the strike waits for its target";
    SlideUnderARestingPointer(*figure);
    ASSERT_TRUE(played.empty());
    Click(150);
    ExpectStrikeOnSecondEnemyOnly();
}

// The target rows along the top take the pointer for their enemy's panel: pointing at the other
// enemy's row moves the target there, and a click on it gives that enemy the card.
TEST_F(BattleScreenPlayTest, PointingAtAndClickingAnEnemysTargetRowChoosesIt) {
    OpenBattleToFirstTurn();
    ASSERT_TRUE(AimFirstStrike()) << "the strike waits for its target";
    auto& enemies = context->FieldEnemies();
    EnemySelectorViewElement* row = nullptr;
    for (auto* element : Engine::FindAll<EnemySelectorViewElement>())
        if (element->CurrentEnemy() == enemies[1].get()) row = element;
    ASSERT_NE(row, nullptr) << "the other enemy has its row";
    StatusSelectorView* panels[2] = {nullptr, nullptr};
    for (auto* view : Engine::FindAll<TokenViewBase>())
        for (int i = 0; i < 2; ++i)
            if (view->Guid() == enemies[i]->Guid())
                if (auto* panel = StatusViewOf(*view)) panels[i] = panel->GetStatusSelectorView();
    ASSERT_TRUE(panels[0] && panels[1]);
    EXPECT_TRUE(panels[0]->IsFrameShown()) << "the keys' first target";

    Engine::Ui::PointerInput::Instance().MoveTo(Testing::ScreenRectOf(row->GetNode()).Center());
    app->StepFrames(2);
    EXPECT_TRUE(panels[1]->IsFrameShown()) << "the pointer moved the target to the row's enemy";
    EXPECT_FALSE(panels[0]->IsFrameShown());
    ASSERT_TRUE(played.empty()) << "pointing alone plays nothing";

    Click(150);
    ExpectStrikeOnSecondEnemyOnly();
}

// A wipe whose out takes half a second, as the loading screen's fade does.
class SlowOutWipe final : public Wipe::WipeBase {
public:
    Engine::Task<> InTask(Engine::CancellationToken ct) override { co_await Engine::DelayFrame(2, ct); }
    Engine::Task<> OutTask(Engine::CancellationToken ct) override { co_await Engine::DelayFrame(30, ct); }
};

// A battle opened behind the loading cover plays its entry once the cover has gone, not beneath it;
// the cover itself opens on the battle's start signal.
TEST_F(BattleScreenPlayTest, TheEntryPlaysOnceTheLoadingCoverHasGone) {
    wipeAddress = "WipeAsset/Test_SlowOut";
    Engine::Stowage::RegisterTemplate(wipeAddress, [](Engine::SceneNode& root) { root.AddComponent<SlowOutWipe>(); });
    auto* wipes = Wipe::WipeManager::TryInstance();
    ASSERT_NE(wipes, nullptr);
    bool startSubscribed = false;
    std::optional<bool> coveredAtStart;
    std::optional<bool> coveredAtEntry;
    std::size_t scanned = 0;
    // Watched every frame while the battle opens: the start signal and the entry's first shot.
    auto watch = [&] {
        if (!startSubscribed && context) {
            if (auto* start = context->GetAction<BattleStartAction>()) {
                startSubscribed = true;
                subscriptions->Add(start->OnBattleStartAsObservable().Subscribe(
                    [&](const Engine::Unit&) { coveredAtStart = wipes->HasCurrentWipe(); }));
            }
        }
        const auto lines = app->Log().Lines();
        for (; scanned < lines.size(); ++scanned)
            if (!coveredAtEntry && lines[scanned].find("ClipDirectorView > play: Timeline_bt_entry") != std::string::npos)
                coveredAtEntry = wipes->HasCurrentWipe();
    };
    auto frame = Engine::Rx::EveryFrame(Engine::FramePhase::Update).Subscribe([&](const int&) { watch(); });
    OpenBattleToFirstTurn();
    frame.Dispose();
    ASSERT_TRUE(coveredAtStart.has_value()) << "the start signal was seen";
    EXPECT_TRUE(*coveredAtStart) << "the battle starts behind its cover";
    ASSERT_TRUE(coveredAtEntry.has_value()) << "the entry played";
    EXPECT_FALSE(*coveredAtEntry) << "the entry waited for the cover to go";
}

// The communication panel goes with a hide that names it (the result's and a special card's hide of
// everything); the default HUD's hide, as a battle-deciding defeat makes, and the hand's leave it.
TEST_F(BattleScreenPlayTest, ANoticeGoesWithAHideOfTheCommunicationPanelOnly) {
    struct Case {
        HUDType hidden;
        bool noticeStays;
    };
    const Case cases[] = {{HUDType::All, false}, {HUDType::Communication, false}, {HUDType::Default, true},
                          {HUDType::CardHand, true}};
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* communication = context->GetAction<CommunicationAction>();
    auto* hud = context->GetAction<HUDChangeAction>();
    ASSERT_TRUE(communication && hud);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hidden));
        communication->Show(CommunicationAction::k_NotEnergy);
        app->StepFrames(30);
        auto* toast = UI::NotificationUI::TryInstance();
        ASSERT_NE(toast, nullptr);
        ASSERT_TRUE(toast->IsShowing()) << "the energy notice is out";
        hud->Hide(c.hidden);
        app->StepFrames(30);
        EXPECT_EQ(toast->IsShowing(), c.noticeStays);
        auto* plate = toast->GetTransform().Find("Canvas/Toast");
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(Engine::Ui::CanvasGroup::EffectiveAlpha(plate->GetNode()) > 0.0f, c.noticeStays);
        hud->Show(HUDType::Default);
        app->StepFrames(60 * 4);
        ASSERT_FALSE(toast->IsShowing());
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::View
