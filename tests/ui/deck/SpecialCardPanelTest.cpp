/*
 * Checks how the special card panel and its guide follow the deck's list of special cards. The
 * fixture puts three cards into the user data, builds the panel and steps until the icons are
 * there. The tests then change the deck or the focus and compare icons, faces and focus index, all
 * of which share the deck's order. Most changes go through Deck(), the same list the panel
 * watches, so the panel is not told of them by the test.
 */
#include <gtest/gtest.h>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"
#include "ui/faces/FaceTestSupport.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;
using Save::Parameter::SpecialCardData;

class SpecialCardPanelTest : public Testing::FaceFixture {
protected:
    SpecialCardPanelTest() {
        // The order moth, owl, fox is the order of the deck and so of the slots; the tests below
        // refer to the cards by it.
        world.specials = {{"sp_moth", "蛾"}, {"sp_owl", "梟"}, {"sp_fox", "狐"}};
        Publish();
        Save::UserData::Instance().Deck().SetData(std::make_shared<Save::Parameter::DeckParameter>());
        for (const char* id : {"sp_moth", "sp_owl", "sp_fox"}) {
            auto card = std::make_shared<SpecialCardData>(id);
            cards.push_back(card);
            Deck().SpecialCardList().Add(card);
        }
        panel = &Instantiate<SpecialCardPanel>(DeckTemplates::k_specialCardPanelKey);
        // The icons arrive some frames after the panel is built, so no test body may run before
        // all three are there.
        app.StepUntil([&] { return panel->SpecialCardIconViews().size() == 3u; }, 30);
    }
    Save::Parameter::DeckParameter& Deck() { return *Save::UserData::Instance().Deck().Data(); }
    // A missing view becomes a question mark, so a gap shows up in the failure message instead of
    // crashing the helper.
    std::vector<std::string> IconIds() const {
        std::vector<std::string> ids;
        for (auto* view : panel->SpecialCardIconViews()) ids.push_back(view ? view->CardId() : "?");
        return ids;
    }
    // Steps until the panel reports the new index, so callers can look at the face straight after.
    void Focus(int index) {
        panel->OnFocus(index, false, false);
        app.StepUntil([&] { return panel->CurrentFocusIndex() == index; }, 20);
    }

    // The fixture keeps its own hold on the cards, so one removed from the deck can still be
    // compared or added again.
    std::vector<std::shared_ptr<SpecialCardData>> cards;
    SpecialCardPanel* panel = nullptr;
};

TEST_F(SpecialCardPanelTest, IconsFollowTheDeckAndTheirTurns) {
    EXPECT_EQ(IconIds(), (std::vector<std::string>{"sp_moth", "sp_owl", "sp_fox"}));
    auto* owl = panel->SpecialCardIconViews()[1];
    EXPECT_EQ(owl->Icon()->Sprite(), "Icons/sp_owl.png");
    EXPECT_FALSE(owl->InUseMarker()->ActiveSelf());
    EXPECT_EQ(owl->TurnsText(), "0");
    EXPECT_FALSE(owl->TurnsTextShown()) << "a familiar not in play shows no count";
    // No frame is stepped after the change: the marker and the count follow the card's value at
    // once.
    cards[1]->TurnsLeft().SetValue(2);
    EXPECT_TRUE(owl->InUseMarker()->ActiveSelf());
    EXPECT_EQ(owl->TurnsText(), "2");
    EXPECT_TRUE(owl->TurnsTextShown());
    // A second set-up returns at once and adds nothing.
    Await(panel->SetupAsync());
    EXPECT_EQ(panel->SpecialCardIconViews().size(), 3u);
}

TEST_F(SpecialCardPanelTest, RemovingACardShiftsIconsFacesAndTheFocus) {
    // The last card takes the focus so that removing the first shifts the focused one: the fox
    // goes from index 2 to 1 while staying the same card.
    Focus(2);
    ASSERT_NE(panel->CardUI(2), nullptr);
    EXPECT_TRUE(panel->CardUI(2)->GetNode().ActiveSelf());
    EXPECT_EQ(panel->CardUI(2)->SpecialCardData(), cards[2]);

    Deck().SpecialCardList().Remove(cards[0]);
    app.StepFrames(1);
    EXPECT_EQ(IconIds(), (std::vector<std::string>{"sp_owl", "sp_fox"}));
    auto* fox = panel->SpecialCardIconViews()[1];
    EXPECT_EQ(fox->GetTransform().Parent()->GetNode().Name(), "Slot1");
    // A zero position within the new slot shows that the icon moved over fully and did not keep
    // its old offset.
    EXPECT_EQ(fox->GetNode().GetRectTransform()->AnchoredPosition(), (Vector2{0, 0}));
    // The focus stays on the fox, now in slot 1, and scrolling reaches its face.
    EXPECT_EQ(panel->CurrentFocusIndex(), 1);
    ASSERT_NE(panel->CardUI(1), nullptr);
    EXPECT_EQ(panel->CardUI(1)->SpecialCardData(), cards[2]);
    // Nothing is compared here; the scroll only has to reach the face at its new index without
    // failing. The one below does the same with no focus set.
    panel->OnScrollVertical(-0.5f);

    // Removing the focused card drops the focus instead of pointing past the end.
    Deck().SpecialCardList().Remove(cards[2]);
    app.StepFrames(1);
    EXPECT_EQ(panel->CurrentFocusIndex(), SpecialCardPanel::k_notSet);
    EXPECT_FALSE(panel->CancelButton()->GetNode().ActiveSelf());
    panel->OnScrollVertical(0.5f);
    // Only the owl is left, so index 0 must now show the second card of the fixture.
    Focus(0);
    EXPECT_EQ(panel->CardUI(0)->SpecialCardData(), cards[1]);
}

TEST_F(SpecialCardPanelTest, LosingFocusHidesEveryFaceAndTheCancelButton) {
    Focus(1);
    EXPECT_TRUE(panel->CancelButton()->GetNode().ActiveSelf());
    panel->OnLostFocus();
    app.StepFrames(2);
    EXPECT_EQ(panel->CurrentFocusIndex(), SpecialCardPanel::k_notSet);
    EXPECT_FALSE(panel->CardUI(1)->GetNode().ActiveSelf());
    EXPECT_FALSE(panel->CancelButton()->GetNode().ActiveSelf());
    // The focus scope is over: a focus without Initialize shows no face.
    Focus(1);
    EXPECT_FALSE(panel->CardUI(1)->GetNode().ActiveSelf());
    // The index already stands at 1 from the focus that showed nothing, so going by way of 0 makes
    // the second Focus a real change.
    panel->Initialize();
    Focus(0);
    Focus(1);
    EXPECT_TRUE(panel->CardUI(1)->GetNode().ActiveSelf());
}

TEST_F(SpecialCardPanelTest, TheGuideFollowsTheHeldCountOnlyAfterSetUpAndWhileShown) {
    SceneNode& node = SceneNode::CreateUi("Guide", canvas);
    // Show and Hide have no length and so end at once, while Valid and Invalid loop, so that
    // IsPlaying can still find them when the test looks.
    auto& player = node.AddComponent<ClipPlayer>(ClipSet::FromJson(
        R"({"states":[{"name":"Show","length":0},{"name":"ShowIdle","length":0},{"name":"Hide","length":0},
            {"name":"HideIdle","length":0},{"name":"Valid","length":1,"loop":true},{"name":"Invalid","length":1,"loop":true}]})"));
    auto& guide = node.AddComponent<SpecialCardGuide>();
    guide.SetClipPlayer(&player);
    guide.Setup();
    app.StepFrames(1);
    EXPECT_FALSE(player.IsPlaying(SpecialCardGuide::k_valid));  // nothing at set-up
    EXPECT_FALSE(player.IsPlaying(SpecialCardGuide::k_invalid));
    // Two cards remain, which would count as valid, but a guide that is not shown must not react.
    Deck().SpecialCardList().Remove(cards[2]);  // hidden: no change
    EXPECT_FALSE(player.IsPlaying(SpecialCardGuide::k_valid));
    auto show = guide.Show(true);
    app.StepFrames(2);
    ASSERT_TRUE(guide.IsShow());
    // From here the held count goes 2 to 1, 1 to 0 and 0 to 1. One card is enough for Valid and
    // none gives Invalid, and each change takes effect without a frame in between.
    Deck().SpecialCardList().Remove(cards[1]);
    EXPECT_TRUE(player.IsPlaying(SpecialCardGuide::k_valid));
    Deck().SpecialCardList().Remove(cards[0]);
    EXPECT_TRUE(player.IsPlaying(SpecialCardGuide::k_invalid));
    Deck().SpecialCardList().Add(cards[0]);
    EXPECT_TRUE(player.IsPlaying(SpecialCardGuide::k_valid));
}

}  // namespace
}  // namespace Zelt::App::UI
