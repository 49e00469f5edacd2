// The deck-top overlay: it opens with the cards the deck-top layer sets, top card first, hides the
// battle's cancel button meanwhile, and its close button only asks the layer to leave.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "app/TestContent.h"
#include "app/boot/TextLookups.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "battle_view/CardHandView.h"
#include "battle_view/DeckTopView.h"
#include "battle_view/TokenViews.h"
#include "core/text/TextTable.h"
#include "engine/locale/LocaleService.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "save/records/CardData.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Battle::View {
namespace {

// Fixture that joins the overlay to a real deck-top action through one battle context. The tests
// drive the action or the view directly and read the result from the slots, the cancel button and
// the captured log.
class DeckTopViewTest : public Battle::Testing::BattleTest {
protected:
    DeckTopViewTest() {
        loaded = LoadSampleMaster();
        InstallTextLookups();
        MakeContext();
        UI::FaceTemplates::Register();
        Engine::Log::AddSink(&log);
        canvas = &Engine::SceneNode::CreateUi("Canvas");
        canvas->AddComponent<Engine::Ui::Canvas>();
        cancel = &CardHandView::BuildCancelButton(*canvas, {760.0f, -140.0f});
        // The cancel button has to exist first, because the overlay is built with a pointer to it
        // and switches it off and on later.
        view = &DeckTopView::Build(*canvas, cancel);
        action = std::make_shared<PlayerThinkingDeckTopViewAction>(*context, input);
        // Setup is handed nothing but the context, so the action is registered there beforehand.
        context->Register(action);
        view->Setup(*context);
    }
    ~DeckTopViewTest() override {
        // The sink is a member of this fixture, so it leaves the log before the member is
        // destroyed. The extra frame after Destroy also runs while the members still exist.
        Engine::Log::RemoveSink(&log);
        if (canvas) Engine::Destroy(*canvas);
        app.StepFrames(1);
    }

    // Deck cards 0 to n - 1 of the sample master, the last one on top.
    std::vector<BattleCardPtr> Deck(int n) {
        // Emptying the pile first keeps it in step with the returned vector: index 0 is the bottom
        // card and cards.back() is the top one.
        context->Deck().Clear();
        std::vector<BattleCardPtr> cards;
        for (int i = 0; i < n; ++i) {
            // Even indices give strikes and odd ones glows, so ids repeat within a deck. Tests
            // therefore identify a card by its Guid, not by its id.
            const std::string id = i % 2 ? "card_warding_glow" : "card_lantern_strike";
            auto data = std::make_shared<Save::Parameter::CardData>(id, 1);
            std::shared_ptr<const Mst::Class::Card> mst;
            Battle::Helper::MstCardFinder::TryFindMst(id, mst);
            std::vector<Battle::Helper::MstPtr<Mst::Class::CardAbility>> abilities;
            Battle::Helper::MstCardAbilityFinder::TryFindMsts(data->GetAbilityIDs(), abilities);
            cards.push_back(std::make_shared<BattleCardData>(*context, mst, data, abilities, context->Partner()));
            context->Deck().Add(cards.back());
        }
        return cards;
    }
    int ActiveSlots() const {
        int n = 0;
        for (const auto& slot : view->CardViews())
            if (slot.Get() && slot->GetNode().ActiveSelf()) ++n;
        return n;
    }

    // Kept as a flag because a gtest ASSERT cannot be used in a constructor; each test asserts it
    // before touching any card.
    bool loaded = false;
    Engine::CaptureSink log;
    BattleInputData input;
    Engine::SceneNode* canvas = nullptr;
    Engine::SceneNode* cancel = nullptr;
    DeckTopView* view = nullptr;
    std::shared_ptr<PlayerThinkingDeckTopViewAction> action;
};

TEST_F(DeckTopViewTest, ItShowsTheTopCardsWhileTheLayerHoldsAndTheCloseButtonOnlyAsksItToLeave) {
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(view->IsShown()) << "hidden from the start";
    EXPECT_FALSE(cancel->ActiveSelf()) << "the cancel button stays as an overlay never opened leaves it";
    // Building the overlay left the button off. Switching it on here makes both the hiding and the
    // later return to its former state visible.
    cancel->SetActive(true);

    const auto cards = Deck(4);
    // Two of four cards are requested, so the slots must hold cards[3] and then cards[2]. The task
    // is kept in order to see when the layer ends.
    auto run = action->ExecuteAsync(2);
    ASSERT_TRUE(app.StepUntil([&] { return view->IsShown(); }, 10));
    EXPECT_EQ(ActiveSlots(), 2);
    EXPECT_EQ(view->CardViews()[0]->Guid(), cards[3]->Guid()) << "the top card in the first slot";
    EXPECT_EQ(view->CardViews()[1]->Guid(), cards[2]->Guid());
    EXPECT_FALSE(cancel->ActiveSelf()) << "the cancel button hides while the overlay is open";

    // The click reaches the layer, and only the layer's exit closes the overlay.
    ASSERT_NE(view->CloseButton(), nullptr);
    // Invoke runs the click handlers at once, without a frame, so the next check sees the overlay
    // before the layer has reacted.
    view->CloseButton()->OnClick().Invoke();
    EXPECT_TRUE(view->IsShown()) << "the click itself does not close it";
    ASSERT_TRUE(app.StepUntil([&] { return run.IsDone(); }, 10));
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(ActiveSlots(), 0);
    EXPECT_TRUE(cancel->ActiveSelf()) << "the cancel button comes back as it was";
    EXPECT_EQ(context->Deck().Count(), 4) << "showing changes no pile";
}

TEST_F(DeckTopViewTest, MoreCardsThanSlotsAreRefusedWithAnError) {
    ASSERT_TRUE(loaded);
    const auto cards = Deck(4);
    view->ShowUI();
    // The view is called directly, without the layer. Four cards are refused as a whole, not cut
    // to fit, while the title test below opens the overlay with three.
    view->OnCardView(cards);
    EXPECT_EQ(ActiveSlots(), 0) << "nothing is shown";
    EXPECT_TRUE(log.Contains(DeckTopView::k_tooManyCards));
}

// The open overlay's title tells the player that its cards are the next draws of the draw pile, in
// every language.
TEST_F(DeckTopViewTest, ItsTitleNamesTheDrawPileInEveryLanguage) {
    ASSERT_TRUE(loaded);
    Engine::LocaleService::SetTablesRoot(App::Testing::ContentPath("content/locale"));
    Engine::Ui::Text* title = nullptr;
    // Inactive nodes are included because the overlay is still closed at this point and its title
    // would otherwise not be found.
    for (auto* text : view->GetNode().GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::Yes))
        if (text->GetNode().Name() == "Title") title = text;
    ASSERT_NE(title, nullptr);
    Deck(3);
    auto run = action->ExecuteAsync(3);
    ASSERT_TRUE(app.StepUntil([&] { return view->IsShown(); }, 10));
    EXPECT_TRUE(title->GetNode().ActiveInHierarchy());
    for (const char* locale : {"ja", "en-US", "zh-TW", "zh-CN"}) {
        auto change = Engine::LocaleService::SetLocaleAsync(locale);
        ASSERT_TRUE(app.StepUntil([&] { return change.IsDone(); }, 10));
        // One more frame after the locale change gives the title time to take its new text before
        // it is read.
        app.StepFrames(1);
        const std::string pile = TextTable::GetUIText("DECK_TITLE_BATTLE_DECK");
        // An empty name would be found in every string and make the next check pass without
        // proving anything.
        ASSERT_FALSE(pile.empty());
        EXPECT_NE(title->GetText().find(pile), std::string::npos) << locale << ": " << title->GetText();
    }
    // Leaving through the button lets the layer's task finish before the fixture takes the canvas
    // down.
    view->CloseButton()->OnClick().Invoke();
    EXPECT_TRUE(app.StepUntil([&] { return run.IsDone(); }, 10));
    Engine::LocaleService::Reset();
}

}  // namespace
}  // namespace Zelt::App::Battle::View
