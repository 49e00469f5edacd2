/*
 * Checks charm icons and special card faces while the data behind them changes. The fixture
 * publishes two charms and two special cards; a test sets up a face with a shared data object,
 * then changes that object and expects the face to follow without a new setup. Setting up an icon
 * again must move it to the new charm and cut its tie to the old one. The summoned face is also
 * checked for its wording in each language and for its layout. The background name table is shared
 * between tests, so the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/TestContent.h"
#include "engine/locale/LocaleService.h"
#include "ui/faces/FaceTestSupport.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;
using Save::Parameter::CharmData;
using Save::Parameter::SpecialCardData;

class CharmAndSpecialFaceTest : public Testing::FaceFixture {
protected:
    CharmAndSpecialFaceTest() {
        world.charms = {"charm_guard", "charm_heart"};
        // The optional third value names a background. "Nowhere" is registered nowhere, so sp_owl
        // serves the fallback test, while sp_moth names none.
        world.specials = {{"sp_moth", "蛾"}, {"sp_owl", "梟", "Nowhere"}};
        Publish();
        SpecialCardBackgrounds::ResetNameTableForTests();
    }
    // The table outlives the fixture, so without this reset the names one test had loaded would
    // still be there for whatever test runs next.
    ~CharmAndSpecialFaceTest() override { SpecialCardBackgrounds::ResetNameTableForTests(); }
};

TEST_F(CharmAndSpecialFaceTest, TheCounterFollowsTheCharmShownNow) {
    auto& icon = Instantiate<CommonCharmUIImage>(FaceTemplates::k_charmIconKey);
    auto guard = std::make_shared<CharmData>("charm_guard", false);
    auto heart = std::make_shared<CharmData>("charm_heart", false);
    Await(icon.SetupTask(guard, true));
    EXPECT_EQ(icon.Picture()->Sprite(), "Charms/charm_guard.png");
    // The counter stays hidden until the charm has counted something.
    EXPECT_FALSE(icon.CountText()->GetNode().ActiveSelf());
    guard->UpdateAbilityExecuteTriggerCount(5);
    guard->UpdateAbilityExecuteTriggerCount(5);
    EXPECT_TRUE(icon.CountText()->GetNode().ActiveSelf());
    // The text counts the updates and not the number passed: two calls with 5 read 2, neither 5
    // nor 10.
    EXPECT_EQ(icon.CountText()->GetText(), "2");

    // Reused for another charm: its counter, not the first one's.
    Await(icon.SetupTask(heart, false));
    EXPECT_EQ(icon.Picture()->Sprite(), "Charms/charm_heart.png");
    EXPECT_FALSE(icon.CountText()->GetNode().ActiveSelf());
    guard->UpdateAbilityExecuteTriggerCount(5);
    // guard is still alive and counting, but the icon no longer listens to it. A subscription left
    // over would bring the counter back with the wrong charm's number.
    EXPECT_FALSE(icon.CountText()->GetNode().ActiveSelf());
    heart->UpdateAbilityExecuteTriggerCount(5);
    EXPECT_EQ(icon.CountText()->GetText(), "1");

    // An unknown charm keeps the picture and ends the subscriptions.
    Await(icon.SetupTask(std::make_shared<CharmData>("charm_none", false), true));
    EXPECT_EQ(icon.Picture()->Sprite(), "Charms/charm_heart.png");
    heart->UpdateAbilityExecuteTriggerCount(5);
    // This was heart's second update, so a live subscription would read 2. The text staying at 1
    // shows that the subscription ended and also that the old text is not cleared.
    EXPECT_EQ(icon.CountText()->GetText(), "1");
}

TEST_F(CharmAndSpecialFaceTest, TwoUsesInARowPlayTheUseAnimationOnce) {
    auto& icon = Instantiate<CommonCharmUIImage>(FaceTemplates::k_charmIconKey);
    auto guard = std::make_shared<CharmData>("charm_guard", false);
    Await(icon.SetupTask(guard, true));
    auto* player = icon.GetNode().GetComponent<ClipPlayer>();
    guard->UseAbility();
    EXPECT_TRUE(player->IsPlaying("Use"));
    // Taken right after the first use. The three frames move the animation past this time, so a
    // restart by the second use would bring the clock back to its start and fail the comparison.
    const double t = player->State("Use").Time();
    app.StepFrames(3);
    guard->UseAbility();
    EXPECT_GT(player->State("Use").Time(), t);  // not restarted
}

TEST_F(CharmAndSpecialFaceTest, TheSummonedFaceFollowsTheTurnsLeft) {
    // The template is requested by its base type. Casting to a reference throws std::bad_cast if
    // the template holds another kind of face, which ends the test instead of leaving a null
    // pointer.
    auto& face = dynamic_cast<SpecialCardUIImage&>(
        Instantiate<CommonSpecialCardUIImage>(FaceTemplates::k_summonSpecialCardFaceKey));
    EXPECT_FALSE(face.IsSetupCompleted());
    face.GetNode().SetActive(false);
    // Before setup this call must leave the node inactive, so the test has to switch it on again
    // by hand for the steps that follow.
    face.ActivateIfSetupCompleted();
    EXPECT_FALSE(face.GetNode().ActiveSelf());
    face.GetNode().SetActive(true);

    auto moth = std::make_shared<SpecialCardData>("sp_moth");
    Await(face.SetupTask(moth));
    EXPECT_TRUE(face.IsSetupCompleted());
    EXPECT_EQ(face.RawImage()->Sprite(), "Special/sp_moth.png");
    EXPECT_FALSE(face.IsSummon());
    // The guide can be shown while no turns are set. This gives the later check something to see
    // disappear.
    face.SetButtonGuide(true);
    EXPECT_TRUE(face.ButtonGuide()->ActiveSelf());

    // Turns left are what make the card summoned: after the next frame the turn display is on and
    // the guide is off.
    moth->TurnsLeft().SetValue(3);
    app.StepFrames(1);
    EXPECT_TRUE(face.IsSummon());
    EXPECT_TRUE(face.SummonUI()->GetNode().ActiveSelf());
    EXPECT_EQ(face.SummonUI()->TurnText(), "UI_BATTLE_LABEL_TURNS_LEFT");  // no string table here
    EXPECT_FALSE(face.ButtonGuide()->ActiveSelf());
    // Asking for the guide again has no effect while the card is summoned, so callers need not
    // check that state first.
    face.SetButtonGuide(true);
    EXPECT_FALSE(face.ButtonGuide()->ActiveSelf());
}

// The summoned face says in words what its number counts, in every language; never its text key.
TEST_F(CharmAndSpecialFaceTest, TheTurnsLeftReadAsWordsInEveryLanguage) {
    // Uses the game's real string tables, so the expected sentences below must change along with
    // that content.
    LocaleService::SetTablesRoot(Testing::ContentPath("content/locale"));
    auto& face = dynamic_cast<SpecialCardUIImage&>(
        Instantiate<CommonSpecialCardUIImage>(FaceTemplates::k_summonSpecialCardFaceKey));
    auto owl = std::make_shared<SpecialCardData>("sp_owl");
    Await(face.SetupTask(owl));
    owl->TurnsLeft().SetValue(3);
    app.StepFrames(1);
    for (const auto& [locale, expected] : std::vector<std::pair<std::string, std::string>>{
             {"ja", "残り3ターン"}, {"en-US", "Turns left: 3"}, {"zh-TW", "剩餘3回合"}, {"zh-CN", "剩余3回合"}}) {
        auto change = LocaleService::SetLocaleAsync(locale);
        // The language loads over several frames. Reading the text before the change is done could
        // still give the previous language.
        ASSERT_TRUE(app.StepUntil([&] { return change.IsDone(); }, 10));
        // The value is already 3 when each language starts. Going to 2 and back makes it really
        // change, where setting 3 again would be the same number.
        owl->TurnsLeft().SetValue(2);
        owl->TurnsLeft().SetValue(3);
        EXPECT_EQ(face.SummonUI()->TurnText(), expected) << locale;
        // On one line within its plate.
        const Ui::Text* text = face.SummonUI()->GetNode().GetComponentInChildren<Ui::Text>(IncludeInactive::Yes);
        ASSERT_NE(text, nullptr);
        const Rect box = text->GetNode().GetRectTransform()->Rect();
        const Vector2 needed = text->MeasurePreferred(expected, 0, 0);
        EXPECT_LE(needed.x, box.width) << locale;
        EXPECT_LE(needed.y, box.height) << locale;
    }
    LocaleService::Reset();
}

// The turns left of a summoned card lie over no other part of its face: not the familiar's picture, its
// name or its texts; they stand where the use guide stood, which a summoned card does not show.
TEST_F(CharmAndSpecialFaceTest, TheTurnsLeftCoverNoOtherPartOfTheFace) {
    auto& face = dynamic_cast<SpecialCardUIImage&>(
        Instantiate<CommonSpecialCardUIImage>(FaceTemplates::k_summonSpecialCardFaceKey));
    // Builds each rectangle from its centre and size: a part at (0, 10) of size (100, 40) spans x
    // -50 to 50 and y -10 to 30. The results can be compared only while the parts are siblings
    // with the same anchors, centred pivots and no scale of their own.
    const auto partRect = [&](const char* name) {
        auto* node = face.GetNode().GetTransform().Find(std::string("AnimationRoot/") + name);
        // A lambda that returns a value cannot use ASSERT_NE, so a missing part is recorded here
        // and an empty rectangle returned, which avoids reading through the null pointer.
        EXPECT_NE(node, nullptr) << name;
        if (!node) return Rect{};
        const auto* rect = node->GetNode().GetRectTransform();
        const Vector2 at = rect->AnchoredPosition();
        const Vector2 size = rect->SizeDelta();
        return Rect{at.x - size.x / 2, at.y - size.y / 2, size.x, size.y};
    };
    const Rect turns = partRect("SummonUI");
    for (const char* other : {"Name", "Picture", "SummonText", "PassiveText"}) {
        const Rect o = partRect(other);
        // Two rectangles are apart when one ends before the other begins on at least one axis.
        // Touching edges count as apart: y 0 to 20 against y 20 to 40 passes.
        const bool apart = turns.x + turns.width <= o.x || o.x + o.width <= turns.x || turns.y + turns.height <= o.y ||
                           o.y + o.height <= turns.y;
        EXPECT_TRUE(apart) << "the turns left run into " << other;
    }
}

TEST_F(CharmAndSpecialFaceTest, AnUnknownBackgroundFallsBackToTheLast) {
    auto& face = Instantiate<CommonSpecialCardUIImage>(FaceTemplates::k_specialCardFaceKey);
    Await(face.SetupTask(std::make_shared<SpecialCardData>("sp_moth")));
    auto* backgrounds = face.GetNode().GetComponentInChildren<SpecialCardBackgrounds>(IncludeInactive::Yes);
    // A card that names no background gets Default, and nothing is missing in that case.
    EXPECT_EQ(backgrounds->CurrentBackGround()->Name(), "Default");
    Await(face.SetupTask(std::make_shared<SpecialCardData>("sp_owl")));
    EXPECT_EQ(backgrounds->CurrentBackGround()->Name(), "Legend");
    // The fallback must also switch the first background off, or two would be drawn on top of each
    // other.
    EXPECT_FALSE(backgrounds->Backgrounds()[0]->ActiveSelf());
    EXPECT_TRUE(Logged("指定されたID: Nowhereと一致する要素が登録されていません"));
}

}  // namespace
}  // namespace Zelt::App::UI
