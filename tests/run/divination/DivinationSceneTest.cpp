// The divination scene over the map scene's small world: the partner's animation and its skip, the
// crystal, the divination's reward through the reward panel exactly once (a resume does not hand it
// out again), the deck's card faces, and Next to the map.

#include <gtest/gtest.h>

#include "../map/scene/MapSceneTestSupport.h"
#include "run/divination/DivinationProc.h"
#include "run/reward/RewardCommon.h"
#include "run/reward/panel/RewardGetPanel.h"
#include "run/reward/panel/RewardSelectPanel.h"
#include "run/session/RunSession.h"
#include "engine/scene/Find.h"
#include "ui/faces/CommonCardUIImage.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"

namespace Zelt::App::Divination {
namespace {

using Map::Testing::MapSceneTest;
using Map::Testing::QuickWipe;
using SceneManagement::DivinationArgs;
using SceneManagement::SceneName;

std::shared_ptr<DivinationArgs> MoneyDivination(int money, bool skip) {
    auto args = std::make_shared<DivinationArgs>();
    args->IsAnimationSkip = skip;
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDropMoney(money);
    pack->SetDrawnRewards(std::vector<Save::Parameter::DrawnRewardPackData::DrawnReward>(1));
    args->SetDrawnRewardPack(std::move(pack));
    return args;
}

class DivinationSceneTest : public MapSceneTest {
protected:
    void SetUp() override {
        MapSceneTest::SetUp();
        RegisterDivinationScene();
        if (!Engine::Stowage::Locate<Engine::Asset>(DivinationProc::k_wipeAssetAddress))
            Engine::Stowage::RegisterTemplate(DivinationProc::k_wipeAssetAddress, [](Engine::SceneNode& root) { root.AddComponent<QuickWipe>(); });
    }
    DivinationProc* Div() {
        auto procs = manager->GetComponentsInScene<DivinationProc>(SceneName::k_Divination, false);
        return procs.empty() ? nullptr : procs.front();
    }
    void Enter(const std::shared_ptr<DivinationArgs>& args) {
        ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
        manager->Args().Set(SceneName::k_Divination, args);
        manager->ChangeSceneWithWipe(SceneName::k_Divination);
        ASSERT_TRUE(app->StepUntil([this] { return Div() && Div()->IsInitialized(); }, 400));
    }
    bool Shown(DivinationSelectableButtonView* button) { return button && button->GetNode().ActiveInHierarchy(); }
    bool WaitDivinationButton(int frames) {
        return app->StepUntil([this] { return Div() && Shown(Div()->DivinationButton()); }, frames);
    }
    bool WaitNextButton(int frames) {
        return app->StepUntil([this] { return Div() && Shown(Div()->NextButton()); }, frames);
    }
    DivinationTimeline* Partner() { return Div()->GetTimeline(Div()->PartnerType()); }
    DivinationTimeline* Crystal() { return Div()->GetTimeline(DivinationTimelineType::Crystal); }
    static constexpr int k_partnerFrames = static_cast<int>(DivinationProc::k_partnerSeconds * 60.0) + 60;
};

TEST_F(DivinationSceneTest, TheCrystalHandsOutTheRewardOnceAndAResumeDoesNotAgain) {
    NewRun();
    const int before = MapRecord().Money();
    Enter(MoneyDivination(45, false));
    EXPECT_FALSE(Shown(Div()->DivinationButton())) << "hidden while the partner's animation plays";
    ASSERT_TRUE(WaitDivinationButton(k_partnerFrames));
    EXPECT_TRUE(Partner()->IsSkipLineSurpassed());
    EXPECT_TRUE(Div()->IsVoiceRequested()) << "the partner's voice comes at its marker";
    EXPECT_FALSE(Div()->Panel()) << "nothing is handed out before the crystal";

    Tap("Keyboard/Enter");
    EXPECT_FALSE(Shown(Div()->DivinationButton()));
    ASSERT_TRUE(app->StepUntil([this] { return Div()->Panel() && Div()->Panel()->IsWaiting(); }, 400));
    EXPECT_TRUE(Crystal()->IsSkipLineSurpassed()) << "the panel opens after the crystal";
    EXPECT_FALSE(Shown(Div()->NextButton())) << "Next comes only after the reward";
    EXPECT_EQ(Div()->Panel()->TitleKey(), Reward::RewardGetPanel::k_rewardGetPanelTitleDivination);
    // The panel shows the game's run session's grant.
    EXPECT_EQ(Run::RunSession::Game().Pending(), Run::RunDecision::Rewards);
    ASSERT_NE(Run::RunSession::Game().Panel(), nullptr);
    EXPECT_EQ(Run::RunSession::Game().Panel()->Rewards().size(), 1u);
    Tap("Keyboard/Enter");  // takes the money, the panel's only reward
    ASSERT_TRUE(WaitNextButton(200));
    EXPECT_EQ(MapRecord().Money(), before + 45);

    // The resume point holds the divination without its pack, saved with the money taken.
    auto [savedScene, savedArgs] = SceneManagement::SceneArgumentUtility::GetSaveDungeonArgument();
    EXPECT_EQ(savedScene, SceneName::k_Divination);
    auto resumed = std::dynamic_pointer_cast<DivinationArgs>(savedArgs);
    ASSERT_TRUE(resumed);
    EXPECT_FALSE(Run::DivinationPackToGrant(resumed.get()));
    EXPECT_NE(Stored("MapParameter").find(std::to_string(before + 45)), std::string::npos);

    Tap("Keyboard/Enter");
    EXPECT_TRUE(WaitScene(SceneName::k_Map));
    EXPECT_EQ(Run::RunSession::Game().Scene(), SceneName::k_Map);
    EXPECT_EQ(Run::RunSession::Game().Panel(), nullptr) << "the grant went with its scene";

    // Resumed from the saved point: the same scene again, and nothing more to take.
    Enter(resumed);
    ASSERT_TRUE(WaitDivinationButton(k_partnerFrames));
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitNextButton(400));
    EXPECT_FALSE(Div()->Panel());
    EXPECT_EQ(MapRecord().Money(), before + 45);
}

TEST_F(DivinationSceneTest, ASkippedAnimationEndsBehindTheWipeAndPressesOnlyActOnWhatIsShown) {
    NewRun();
    Enter(MoneyDivination(0, true));
    // Five frames after loading, behind the simple wipe, well before the animation would end.
    ASSERT_TRUE(WaitDivinationButton(60));
    EXPECT_DOUBLE_EQ(Partner()->Director()->Time(), DivinationProc::k_partnerSeconds);

    // Cancel once the animation is over changes nothing.
    const int handled = Div()->HandledActions();
    Tap("Keyboard/Escape");
    app->StepFrames(3);
    EXPECT_EQ(Div()->HandledActions(), handled + 1);
    EXPECT_TRUE(Shown(Div()->DivinationButton()));

    // The crystal cannot be skipped, and presses while it plays are lost.
    Tap("Keyboard/Enter");
    app->StepFrames(10);
    Tap("Keyboard/Escape");
    app->StepFrames(3);
    EXPECT_LT(Crystal()->Director()->Time(), DivinationProc::k_crystalSkipLine);
    EXPECT_EQ(Div()->HandledActions(), handled + 1);
    // An empty pack opens no panel.
    ASSERT_TRUE(WaitNextButton(400));
    EXPECT_FALSE(Div()->Panel());
    Tap("Keyboard/Enter");
    EXPECT_TRUE(WaitScene(SceneName::k_Map));
}

// The crystal is a picture of a crystal ball, clouded until it is consulted; then it clears, a light
// rises around it, and both stay for the rest of the visit.
TEST_F(DivinationSceneTest, TheCrystalIsABallThatClearsAndLightsUpOnceConsulted) {
    NewRun();
    Enter(MoneyDivination(0, true));
    auto* crystal = Div()->Crystal();
    auto* glow = Div()->CrystalGlow();
    ASSERT_TRUE(crystal && glow);
    for (auto* image : {crystal, glow}) {
        SCOPED_TRACE(image->GetNode().Name());
        ASSERT_FALSE(image->Sprite().empty()) << "a bare square says nothing";
        auto picture = Engine::Stowage::LoadAsync<Engine::Sprite>(image->Sprite());
        ASSERT_TRUE(app->StepUntil([&] { return picture.IsDone(); }, 10));
        auto handle = picture.Result();
        ASSERT_TRUE(handle);
        // Round: the corners are clear and the middle is not.
        const auto& sprite = *handle;
        EXPECT_EQ(sprite.GetPixel(0, 0).a, 0.0f);
        EXPECT_GT(sprite.GetPixel(sprite.Width() / 2, sprite.Height() / 2).a, 0.5f);
    }
    auto brightness = [](const Engine::Color& c) { return c.r + c.g + c.b; };
    ASSERT_TRUE(WaitDivinationButton(60));
    const float clouded = brightness(crystal->GetColor());
    EXPECT_EQ(glow->GetColor().a, 0.0f) << "no light before the crystal is consulted";
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitNextButton(400));
    app->StepFrames(60);
    EXPECT_GT(brightness(crystal->GetColor()), clouded + 0.5f) << "consulted, it clears";
    EXPECT_GT(glow->GetColor().a, 0.5f) << "and its light stays";
}

TEST_F(DivinationSceneTest, APartnerWithoutItsOwnDivinationIsOfferedTheCrystalAtOnce) {
    NewRun();
    MapRecord().SetPlayableCharacterID("broch");
    Enter(MoneyDivination(0, false));
    EXPECT_EQ(Div()->PartnerType(), DivinationTimelineType::None);
    ASSERT_TRUE(WaitDivinationButton(10));
    Tap("Keyboard/Escape");  // nothing to skip
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitNextButton(400));
    Tap("Keyboard/Enter");
    EXPECT_TRUE(WaitScene(SceneName::k_Map));
}

TEST_F(DivinationSceneTest, ACardTakenFromTheRewardJoinsTheDeckRowOnScreen) {
    NewRun();
    auto& deck = *Save::UserData::Instance().Deck().Data();
    const int before = deck.CardDataList().Count();
    auto args = MoneyDivination(0, true);
    Save::Parameter::DrawnRewardPackData::DrawnReward card;
    card.SetDrawRewardPrimaryID("rw_cards_common_spark_bolt");
    card.SetDrawRewardMasterID("rw_cards_common_spark_bolt");
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDrawnRewards({card});
    args->SetDrawnRewardPack(std::move(pack));
    // The cards the row's faces show, in row order (faces on their way out left aside).
    auto row = [this] {
        std::vector<std::string> ids;
        const auto& root = Div()->CardRoot()->GetTransform();
        for (int i = 0; i < root.ChildCount(); ++i) {
            auto& node = root.GetChild(i).GetNode();
            const auto* face = node.GetComponent<UI::CommonCardUIImage>();
            if (node.IsMarkedForDestroy() || !face || !face->CardData()) continue;
            ids.push_back(face->CardData()->CardID());
        }
        return ids;
    };
    Enter(args);
    ASSERT_TRUE(WaitDivinationButton(60));
    EXPECT_EQ(static_cast<int>(row().size()), before);
    Tap("Keyboard/Enter");
    ASSERT_TRUE(app->StepUntil([this] { return Div()->Panel() && Div()->Panel()->IsWaiting(); }, 400));
    // While the panel shows, the scene's partner and deck row (which reach past the panel's plate)
    // lie under an opaque backdrop of the panel, not merely under its veil.
    const auto& panelNode = Div()->Panel()->GetNode();
    for (const Engine::SceneNode* shown : {&Div()->PartnerGlow()->GetNode(), Div()->CardRoot()}) {
        SCOPED_TRACE(shown->Name());
        const Engine::Rect r = Engine::Ui::RectMath::ScreenRect(*shown->GetRectTransform());
        bool covered = false;
        for (auto* image : panelNode.GetComponentsInChildren<Engine::Ui::Image>()) {
            const Engine::Rect c = Engine::Ui::RectMath::ScreenRect(*image->GetNode().GetRectTransform());
            covered = covered || (image->DrawColor().a >= 1.0f && c.x <= r.x && c.XMax() >= r.XMax() && c.y <= r.y &&
                                  c.YMax() >= r.YMax());
        }
        EXPECT_TRUE(covered);
    }
    Tap("Keyboard/Enter");  // takes the card
    ASSERT_TRUE(WaitNextButton(200));
    ASSERT_EQ(deck.CardDataList().Count(), before + 1);
    const auto shown = row();
    ASSERT_EQ(static_cast<int>(shown.size()), before + 1);
    EXPECT_EQ(shown.back(), "card_spark_bolt");
    EXPECT_EQ(Div()->CardRoot()->GetTransform().GetChild(before).GetNode().Name(), CardObjectName(before));
    // The new card reads enlarged under the pointer like the rest, once the panel has gone.
    auto& taken = Div()->CardRoot()->GetTransform().GetChild(before).GetNode();
    Engine::Ui::PointerInput::Instance().MoveTo(Engine::Ui::RectMath::ScreenRect(*taken.GetRectTransform()).Center());
    app->StepFrames(3);
    EXPECT_EQ(Div()->PreviewedCard(), &taken);
    ASSERT_TRUE(Div()->CardPreview()->CardData());
    EXPECT_EQ(Div()->CardPreview()->CardData()->CardID(), "card_spark_bolt");
    EXPECT_TRUE(Div()->CardPreview()->GetNode().ActiveInHierarchy());
}

// Keys only: the money taken, the rows close up and the focus moves on; the next Enter on the pick-one
// row opens its pick at once, however soon it comes after the take (`gap`: frames each key is held and
// then left before the next).
class DivinationKeysTest : public DivinationSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(DivinationKeysTest, AfterTheMoneyIsTakenTheNextEnterOnAPickOneRowOpensThePick) {
    NewRun();
    auto args = MoneyDivination(15, true);
    Save::Parameter::DrawnRewardPackData::DrawnReward card;
    card.SetDrawRewardPrimaryID("rw_cards_common_spark_bolt");
    card.SetDrawRewardMasterID("rw_cards_common_spark_bolt");
    Save::Parameter::DrawnRewardPackData::DrawnReward pick;
    pick.SetDrawRewardPrimaryID("rw_divine_card_select");
    pick.SetDrawRewardMasterID("rw_divine_card_select");
    pick.SetSubRewardPrimaryIDs({"rw_cards_common_lantern_strike", "rw_cards_common_warding_glow", "rw_cards_common_omen_sight"});
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDropMoney(15);
    pack->SetDrawnRewards({card, pick});
    args->SetDrawnRewardPack(std::move(pack));
    Enter(args);
    ASSERT_TRUE(WaitDivinationButton(60));
    Tap("Keyboard/Enter");
    ASSERT_TRUE(app->StepUntil([this] { return Div()->Panel() && Div()->Panel()->IsWaiting(); }, 400));
    auto* panel = Div()->Panel();
    const int gap = GetParam();
    auto key = [&](const char* path) {
        script->Press(path);
        app->StepFrames(gap);
        script->Release(path);
        app->StepFrames(gap);
    };
    const int money = MapRecord().Money();
    key("Keyboard/Enter");
    EXPECT_EQ(MapRecord().Money(), money + 15);
    key("Keyboard/DownArrow");
    UI::SelectableUIBase* current = nullptr;
    ASSERT_TRUE(panel->Group()->TryGetCurrentUI(current));
    ASSERT_EQ(current, panel->Button(2)) << "Down from the card row goes to the pick-one row";
    key("Keyboard/Enter");
    EXPECT_TRUE(app->StepUntil([] { return Engine::FindFirst<Reward::BaseRewardSelectPanel>() != nullptr; }, 30))
        << "one Enter on the pick-one row did not open its pick";
}

INSTANTIATE_TEST_SUITE_P(Paces, DivinationKeysTest, ::testing::Values(1, 8));

TEST_F(DivinationSceneTest, TheDeckIsLaidOutAsNamedCardFacesWithItsSpecialCard) {
    NewRun();
    auto& deck = *Save::UserData::Instance().Deck().Data();
    while (deck.CardDataList().Count() < 12) deck.CardDataList().Add(std::make_shared<Save::Parameter::CardData>("card_lantern_strike"));
    while (deck.CardDataList().Count() > 12) deck.CardDataList().RemoveAt(deck.CardDataList().Count() - 1);
    Enter(MoneyDivination(0, true));
    auto* root = Div()->CardRoot();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->GetTransform().ChildCount(), 12);
    EXPECT_EQ(root->GetTransform().GetChild(0).GetNode().Name(), "Card_00");
    EXPECT_EQ(root->GetTransform().GetChild(11).GetNode().Name(), "Card_11");
    EXPECT_EQ(Div()->SpecialCardRoot()->GetTransform().ChildCount(), deck.SpecialCardList().Count() > 0 ? 1 : 0);

    EXPECT_EQ(CardObjectName(7), "Card_07");
    EXPECT_EQ(CardObjectName(100), "Card_100") << "the 101st card";
    EXPECT_EQ(PartnerTimelineType("tirwen"), DivinationTimelineType::tirwen_divination);
    EXPECT_EQ(PartnerTimelineType("elsade"), DivinationTimelineType::elsade_divination);
    EXPECT_EQ(PartnerTimelineType("broch"), DivinationTimelineType::None);
}

// The row's faces are small; the card under the pointer shows enlarged over the row at a size its text
// reads at, clear of the partner's portrait and the crystal's button, and goes when the pointer leaves it.
TEST_F(DivinationSceneTest, TheRowCardUnderThePointerShowsEnlargedClearOfThePortraitAndButton) {
    NewRun();
    Enter(MoneyDivination(0, true));
    ASSERT_TRUE(WaitDivinationButton(60));
    auto& root = Div()->CardRoot()->GetTransform();
    ASSERT_GE(root.ChildCount(), 4);
    auto rect = [](const Engine::SceneNode& node) { return Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform()); };
    auto* preview = Div()->CardPreview();
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->GetNode().ActiveInHierarchy()) << "nothing under the pointer yet";

    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    for (int index : {0, 3, root.ChildCount() - 1}) {
        SCOPED_TRACE(index);
        auto& card = root.GetChild(index).GetNode();
        const Engine::Rect small = rect(card);
        pointer.MoveTo(small.Center() + Engine::Vector2{0.0f, 20.0f});
        app->StepFrames(3);
        ASSERT_TRUE(preview->GetNode().ActiveInHierarchy());
        EXPECT_EQ(Div()->PreviewedCard(), &card);
        ASSERT_TRUE(preview->CardData());
        EXPECT_EQ(preview->CardData()->CardID(), card.GetComponent<UI::CommonCardUIImage>()->CardData()->CardID());
        const Engine::Rect big = rect(preview->GetNode());
        const Engine::Rect screen = rect(*Div()->CardRoot()->Parent());
        EXPECT_GE(big.width, small.width * 2.0f);
        EXPECT_GE(big.x, screen.x);
        EXPECT_LE(big.XMax(), screen.XMax());
        EXPECT_GE(big.y, screen.y);
        EXPECT_LE(big.YMax(), screen.YMax());
        auto overlaps = [](const Engine::Rect& p, const Engine::Rect& q) {
            return p.x < q.XMax() && q.x < p.XMax() && p.y < q.YMax() && q.y < p.YMax();
        };
        EXPECT_FALSE(overlaps(big, rect(Div()->DivinationButton()->GetNode()))) << "over the crystal's button";
        EXPECT_FALSE(overlaps(big, rect(Div()->NextButton()->GetNode()))) << "over the next button's place";
        EXPECT_FALSE(overlaps(big, rect(Div()->PartnerGlow()->GetNode()))) << "over the partner's portrait";
        // Laid over the row, it takes no pointer: the pointer stays on the card it rests on.
        pointer.MoveTo(small.Center() - Engine::Vector2{0.0f, 20.0f});
        app->StepFrames(3);
        EXPECT_EQ(Div()->PreviewedCard(), &card);
    }
    pointer.MoveTo(rect(Div()->Crystal()->GetNode()).Center());
    app->StepFrames(3);
    EXPECT_FALSE(preview->GetNode().ActiveInHierarchy());
    EXPECT_FALSE(Div()->PreviewedCard());
}

}  // namespace
}  // namespace Zelt::App::Divination
