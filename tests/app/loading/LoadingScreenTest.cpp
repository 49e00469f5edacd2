/*
 * Checks two displays over scene changes that run frame by frame: a mark that comes on after a
 * delay, and a wipe screen that can show a card while a long load runs. The fixture publishes a
 * small card table, builds both displays by hand under "!System" with short clips, and registers
 * the wipe that the changes name. The tests then step the app, sixty frames to a second, and look
 * at which clip states play and in which order. Candidates need both the published table and an
 * initialised system, so a test calls BootDone before it draws cards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/ShellTestSupport.h"
#include "app/loading/SceneLoadingScreen.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"
#include "master/records/Card.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::ShellTest {
namespace {

using SceneManagement::UI::LoadingMark;
using SceneManagement::UI::SceneLoadingScreen;
using SceneManagement::UI::SceneLoadingWipe;

using Mst::Class::Card;
using Category = Card::CardCategory;

// The columns that decide whether a card is a candidate and for which style; an empty style means
// the card has none. PublishCards gives the remaining columns the same values for each row.
struct CardRow {
    std::string id;
    Category category;
    std::string style;
};

// Cards of two styles, and the ones the screen must never show: sabotage, invalid and styleless.
const std::vector<CardRow> k_cards = {
    {"c01", Category::Attack, "s0001"},   {"c02", Category::Spell, "s0002"},  {"c03", Category::Sabotage, "s0002"},
    {"c04", Category::Attack, ""},        {"c05", Category::Invalid, "s0002"}, {"c06", Category::Assignment, "s0002"},
};

// Replaces the whole master database, which is shared by the process, with one where only the card
// table has rows. The rows keep their order, which the candidate list is expected to follow.
void PublishCards(const std::vector<CardRow>& rows) {
    std::vector<Card::Fields> fields;
    for (const auto& row : rows) {
        Card::Fields f{};
        f.ID = row.id;
        f.Category = row.category;
        f.StyleID = row.style;
        f.UnlockCondition = Card::CardUnlockCondition::Invalid;
        fields.push_back(f);
    }
    // The slot is looked up by table name and dereferenced at once, so the name has to be one the
    // catalog knows.
    auto slots = Mst::Testing::EmptyTableSlots();
    slots[*Mst::TableSlot("Card")] = Mst::Testing::MakeTable<Mst::Tables::CardTable>(fields);
    Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
}

class LoadingTest : public ShellTest {
protected:
    // The database outlives the fixture, so it is taken away here; otherwise the next test would
    // start with these cards.
    ~LoadingTest() override { Mst::MstMemoryManager::Instance().SetDatabase(nullptr); }
    // The set-up is in the constructor rather than in SetUp so that a derived fixture can pass
    // other cards. They are published first, before the screen that reads them exists.
    explicit LoadingTest(const std::vector<CardRow>& cards = k_cards) {
        PublishCards(cards);
        auto& system = *Engine::SceneNode::Find("!System");
        auto& markNode = Engine::SceneNode::Create("LoadingMark", &system);
        m_markUI = &Engine::SceneNode::Create("LoadingUI", &markNode);
        m_mark = &markNode.AddComponent<LoadingMark>();
        // The mark switches this child node on and off, so the tests read its active flag. The
        // delay is 2 seconds, or 120 frames.
        m_mark->Setup(m_markUI, 2.0f);
        auto& screenNode = Engine::SceneNode::Create("Screen", &system);
        // At sixty frames a second, "in", "out", "showCard" and "hideCard" last about six frames
        // each. "showIdle" loops, so it lasts until the screen is told to leave it.
        m_player = &screenNode.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(
            R"({"default":"Default","states":[{"name":"Default","length":0},{"name":"in","length":0.1},{"name":"out","length":0.1},
                {"name":"showCard","length":0.1},{"name":"showIdle","length":1,"loop":true},{"name":"hideCard","length":0.1}]})"));
        auto& cardNode = Engine::SceneNode::Create("Card", &screenNode);
        m_cardPlayer = &cardNode.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(
            R"({"default":"Default","states":[{"name":"Default","length":0},{"name":"Loading","length":1,"loop":true}]})"));
        m_cardView = &cardNode.AddComponent<SceneManagement::UI::LoadingCardView>();
        m_cardView->SetPlayer(m_cardPlayer);
        m_screen = &screenNode.AddComponent<SceneLoadingScreen>();
        m_screen->Setup(m_player, m_cardView, 2.0f);
        // The changes ask for the wipe by this key, so it has to be registered before the first of
        // them starts.
        Engine::Stowage::RegisterTemplate("WipeAsset/Loading", [](Engine::SceneNode& root) {
            root.AddComponent<SceneLoadingWipe>();
        });
        m_app.StepFrames(1);
    }

    // The screen's states in the order they began, while the task runs (and two frames after).
    std::vector<std::string> RecordStates(Engine::Task<>& task, int maxFrames = 600) {
        std::vector<std::string> states;
        // Adds a playing state only if it differs from the last one noted, so a state that lasts
        // many frames is listed once, while one that returns after another is listed again.
        auto note = [&] {
            for (const auto& st : m_player->States())
                if (st.IsPlaying() && (states.empty() || states.back() != st.Name())) states.push_back(st.Name());
        };
        for (int frame = 0; frame < maxFrames && !task.IsDone(); ++frame) {
            m_app.StepFrames(1);
            note();
        }
        // An ASSERT cannot be used in a function that returns a value, so a task that runs out of
        // frames is reported here and the states seen so far are still returned.
        EXPECT_TRUE(task.IsDone());
        m_app.StepFrames(2);
        note();
        return states;
    }
    // Draws repeatedly and keeps the distinct IDs, so the result is the set of cards that can come
    // up. With two equally likely cards, forty draws miss one about twice in 2^40 runs. Draws that
    // give no card are left out.
    std::set<std::string> DrawnIDs(int draws) {
        std::set<std::string> ids;
        for (int i = 0; i < draws; ++i)
            if (auto data = m_screen->GetCardData()) ids.insert(data->MstCard->ID().Str());
        return ids;
    }

    // The scene tree owns what these pointers name; the fixture only looks at it.
    Engine::ClipPlayer* m_cardPlayer = nullptr;
    SceneManagement::UI::LoadingCardView* m_cardView = nullptr;
    Engine::SceneNode* m_markUI = nullptr;
    LoadingMark* m_mark = nullptr;
    Engine::ClipPlayer* m_player = nullptr;
    SceneLoadingScreen* m_screen = nullptr;
};

TEST_F(LoadingTest, ShortLoadShowsNoMarkAndNoCard) {
    BootDone();
    std::vector<std::string> states;
    auto change = m_manager->ChangeSceneWithWipeTask("Home", "WipeAsset/Loading");
    bool markSeen = false;
    while (!change.IsDone()) {
        m_app.StepFrames(1);
        // Looked at in every frame, because a mark that came on and went off again would not show
        // at the end.
        markSeen = markSeen || m_markUI->ActiveSelf();
        for (const auto& s : m_player->States())
            if (s.IsPlaying() && (states.empty() || states.back() != s.Name())) states.push_back(s.Name());
    }
    EXPECT_FALSE(markSeen);
    EXPECT_FALSE(m_screen->IsShowCard());
    // The wipe's release puts the screen back to rest.
    EXPECT_THAT(states, ::testing::ElementsAre("in", "out", "Default"));
}

TEST_F(LoadingTest, LongLoadShowsTheMarkAfterItsDelayAndHidesItAtTheEnd) {
    AddScene("Slow", 300);  // five seconds of start-up
    BootDone();
    auto change = m_manager->ChangeSceneTask("Slow");
    m_app.StepFrames(60);
    // Sixty frames are one second, half of the mark's delay; after ninety more, 2.5 seconds have
    // passed and the load still has about as long to go.
    EXPECT_FALSE(m_markUI->ActiveSelf());
    m_app.StepFrames(90);
    EXPECT_TRUE(m_markUI->ActiveSelf());
    Run(change, 400);
    m_app.StepFrames(2);
    EXPECT_FALSE(m_markUI->ActiveSelf());
}

TEST_F(LoadingTest, LoadingBeforeTheSystemIsInitialisedShowsNoMark) {
    // 200 frames are over three seconds, well past the mark's delay, so the delay is not what
    // keeps it hidden.
    m_app.StepFrames(200);  // the manager counts itself busy for the boot
    EXPECT_TRUE(m_manager->IsLoading());
    EXPECT_FALSE(m_markUI->ActiveSelf());
}

// Of the six rows, c03 falls out as sabotage, c04 for its empty style and c05 as invalid. The
// style is joined to the ID so that one comparison checks both.
TEST_F(LoadingTest, CandidatesLeaveOutSabotageInvalidAndStylelessCardsInTableOrder) {
    EXPECT_TRUE(m_screen->CardDatas().empty());  // built only once the system is initialised
    BootDone();
    std::vector<std::string> ids;
    for (const auto& data : m_screen->CardDatas()) ids.push_back(data.MstCard->ID().Str() + "/" + data.StyleID);
    EXPECT_THAT(ids, ::testing::ElementsAre("c01/s0001", "c02/s0002", "c06/s0002"));
}

// The styles are taken away one at a time: with both set the run's s0002 decides, then the
// player's s0001, and with neither the whole list is open.
TEST_F(LoadingTest, TheCardComesFromTheRunsStyleElseThePlayersElseAnyCandidate) {
    BootDone();
    auto& user = Save::UserData::Instance();
    user.Map().Data()->SetStyleID("s0002");
    user.Player().Data()->SetStyleID("s0001");
    EXPECT_EQ(DrawnIDs(40), (std::set<std::string>{"c02", "c06"}));
    user.Map().Data()->SetStyleID("");
    EXPECT_EQ(DrawnIDs(40), (std::set<std::string>{"c01"}));
    user.Player().Data()->SetStyleID("");
    EXPECT_EQ(DrawnIDs(60), (std::set<std::string>{"c01", "c02", "c06"}));
    // A style with no candidate draws nothing.
    user.Player().Data()->SetStyleID("s0009");
    // The player's style is set but matches no card, and the draw does not go on to the whole
    // list: that happens only when both styles are empty.
    EXPECT_EQ(m_screen->GetCardData(), nullptr);
}

TEST_F(LoadingTest, ALongLoadShowsACardOfTheRunsStyleAfterTwoSecondsAndLeavesWithHideCard) {
    AddScene("Slow", 300);  // five seconds of start-up
    BootDone();
    Save::UserData::Instance().Map().Data()->SetStyleID("s0001");
    auto change = m_manager->ChangeSceneWithWipeTask("Slow", "WipeAsset/Loading");
    m_app.StepFrames(100);  // "in" and most of the delay
    EXPECT_FALSE(m_screen->IsShowCard());
    // 140 frames are 2.33 seconds, past the six frames of "in" and the two-second delay together.
    // At 100 frames, 1.67 seconds, the delay alone had not run out.
    m_app.StepFrames(40);
    EXPECT_TRUE(m_screen->IsShowCard());
    EXPECT_EQ(m_cardView->ShownCardID(), "c01");
    // Leaves time for the six frames of "showCard", after which the card's own looping clip should
    // be running.
    m_app.StepFrames(20);
    EXPECT_TRUE(m_cardPlayer->IsPlaying("Loading"));
    // Recording begins at frame 160, when "in" and "showCard" are already over, so the checks ask
    // for single states instead of the full sequence.
    auto states = RecordStates(change);
    EXPECT_THAT(states, ::testing::Contains("hideCard"));
    EXPECT_THAT(states, ::testing::Not(::testing::Contains("out")));
    EXPECT_FALSE(m_cardPlayer->IsPlaying("Loading"));
    EXPECT_FALSE(m_screen->IsShowCard());  // the wipe's release puts the screen back to rest
}

TEST_F(LoadingTest, ALongLoadWithNoCardOfTheCurrentStyleShowsNoneAndLeavesWithOut) {
    AddScene("Slow", 300);
    BootDone();
    // The run's style is not set, so the player's decides, and no card has s0009. The load is as
    // long as the one that shows a card, which leaves the style as the only difference.
    Save::UserData::Instance().Player().Data()->SetStyleID("s0009");
    auto change = m_manager->ChangeSceneWithWipeTask("Slow", "WipeAsset/Loading");
    auto states = RecordStates(change);
    EXPECT_THAT(states, ::testing::ElementsAre("in", "out", "Default"));
    EXPECT_TRUE(m_cardView->ShownCardID().empty());
}

// However the load's end falls against the card's coming in (before it, during it, the frame it ends),
// the screen is back at rest once the change is done: nothing left showing over the new scene.
TEST_F(LoadingTest, TheScreenIsAtRestAfterAChangeWhateverFrameTheLoadEndsOn) {
    BootDone();
    Save::UserData::Instance().Map().Data()->SetStyleID("s0001");
    // The loads last from 1.83 to 2.5 seconds in steps of one frame, which covers the end of the
    // delay at about 2.1 seconds and the card's entry after it. Each load gets a scene name of its
    // own, since a change to the current scene is refused.
    for (int frames = 110; frames <= 150; ++frames) {
        const std::string name = "Slow" + std::to_string(frames);
        AddScene(name, frames);
        auto change = m_manager->ChangeSceneWithWipeTask(name, "WipeAsset/Loading");
        for (int i = 0; i < 900 && !change.IsDone(); ++i) m_app.StepFrames(1);
        ASSERT_TRUE(change.IsDone()) << frames;
        // Half a second for any clip still on its way out to finish before the states are read.
        m_app.StepFrames(30);
        std::string playing;
        for (const auto& st : m_player->States())
            if (st.IsPlaying()) playing += st.Name() + " ";
        EXPECT_FALSE(m_player->IsPlaying("showIdle") || m_player->IsPlaying("showCard") || m_player->IsPlaying("in"))
            << "a load of " << frames << " frames: " << playing;
        EXPECT_FALSE(m_screen->IsShowCard()) << "a load of " << frames << " frames";
        EXPECT_FALSE(m_cardPlayer->IsPlaying("Loading")) << "a load of " << frames << " frames";
    }
}

// Only cards the screen must never show: the candidate list stays empty once it is built.
class LoadingWithoutCandidatesTest : public LoadingTest {
protected:
    // The rows go through the base constructor because the table is published there. Each one
    // fails a different condition for being a candidate.
    LoadingWithoutCandidatesTest()
        : LoadingTest({{"c03", Category::Sabotage, "s0002"}, {"c04", Category::Attack, ""}, {"c05", Category::Invalid, "s0002"}}) {}
};

TEST_F(LoadingWithoutCandidatesTest, WithoutCandidatesNoCardIsDrawn) {
    AddScene("Slow", 300);
    BootDone();
    EXPECT_TRUE(m_screen->CardDatas().empty());
    EXPECT_EQ(m_screen->GetCardData(), nullptr);
    auto& user = Save::UserData::Instance();
    user.Map().Data()->SetStyleID("s0002");
    // c03 and c05 both have the style s0002, so a draw that matched the style without the
    // candidate filter would find them here.
    EXPECT_EQ(m_screen->GetCardData(), nullptr);
    auto change = m_manager->ChangeSceneWithWipeTask("Slow", "WipeAsset/Loading");
    auto states = RecordStates(change);
    EXPECT_THAT(states, ::testing::ElementsAre("in", "out", "Default"));
    EXPECT_TRUE(m_cardView->ShownCardID().empty());
}

}  // namespace
}  // namespace Zelt::App::ShellTest
