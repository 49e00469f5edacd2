// The run session on the sample content: a new player's run, its decisions and legal moves, the
// refusal of moves that answer something else, a run played to its end by always taking the first
// legal move, the same seed giving the same run, two sessions played side by side giving what each
// gives alone, and the game's own store, streams and clocks left as they were; a run taken up at a
// battle node with a given run state sets its battle up as the same node reached by a whole run does;
// a won battle's reward panel and the divination's draw as their scenes' do, and the play-time clock
// runs as the scenes run it.

#include <gtest/gtest.h>

#include "engine/testkit/Doubles.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/PlayClock.h"
#include "app/scenes/SceneName.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/input/ScriptedPlayer.h"
#include "battlescene/SampleWorld.h"
#include "engine/assets/Stowage.h"
#include "engine/data/Json.h"
#include "engine/data/JsonWrite.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/HeadlessFrames.h"
#include "engine/task/FrameScheduler.h"
#include "event/scenario/EventPlayer.h"
#include "home/hub/model/HomeModel.h"
#include "master/records/MissionNode.h"
#include "master/records/Divination.h"
#include "master/records/DungeonEvent.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"
#include "progress/achievement/AchievementManager.h"
#include "progress/commission/CommissionManager.h"
#include "run/map/MapEntry.h"
#include "run/session/RunSession.h"
#include "save/store/UserData.h"

namespace Zelt::App::Run::Testing {
namespace {

using Kind = RunMove::Kind;
using NodeKind = MapNodeModel::NodeKind;
namespace P = Save::Parameter;

// The program's event player behind the session's event interface, counting the events.
class CountedEvents final : public IRunEventPlayer {
public:
    int played = 0;
    Event::HeadlessEventPlayer player;
    // Set: plays the events instead (a test's own player).
    IRunEventPlayer* redirect = nullptr;
    NodeScene Play(const SceneManagement::EventArgs& args, Engine::HeadlessFrames& frames) override {
        ++played;
        return redirect ? redirect->Play(args, frames) : player.Play(args, frames);
    }
};

// One run with a greedy battle player on a stream of its own: a new run, or one taken up at a node.
struct PlayedRun {
    explicit PlayedRun(int seed, std::string style = "s0001", std::optional<RunNodeStart> atNode = std::nullopt,
                       bool divinationStandIn = false)
        : battleRandom(seed) {
        RunSessionSetup setup;
        setup.divinationStandIn = divinationStandIn;
        setup.style = std::move(style);
        setup.seed = seed;
        setup.events = &events;
        setup.atNode = std::move(atNode);
        setup.onScene = [this](const std::string& scene) {
            if (alsoOnScene) alsoOnScene(scene);
        };
        setup.onBattle = [this](Battle::BattleSession& battle) {
            player = std::make_shared<Battle::ScriptedPlayer>(*battle.Context(), battleRandom, Battle::ScriptedPlayer::Policy::Greedy);
            Battle::ScriptedPlayer::Install(player);
            if (alsoOnBattle) alsoOnBattle(battle);
        };
        session = std::make_unique<RunSession>(std::move(setup));
    }

    // Plays the battle in progress until it is decided (false: it could not be).
    bool PlayBattle(int maxFrames = 200000) {
        session->StepUntil([&] { return session->BattleDecided() || player->Failed() || player->Waiting(); }, maxFrames);
        return session->BattleDecided();
    }

    // One step of a run of first legal moves: a move, or a stretch of the battle's frames. False once
    // the run has ended, or when it cannot go on (a refused move, a battle player stuck).
    bool StepOnce(std::vector<std::string>& trace) {
        const RunDecision pending = session->Pending();
        if (pending == RunDecision::Ended) return false;
        if (pending == RunDecision::Battle && !session->BattleDecided()) {
            PlayBattle(40);
            return !player->Failed() && !player->Waiting();
        }
        const auto moves = session->LegalMoves();
        if (moves.empty()) return false;
        const auto& map = session->Map();
        trace.push_back(std::string(RunDecisionName(pending)) + " " + RunMoveName(moves.front().kind) + " " +
                        std::to_string(moves.front().index) + " " + std::to_string(moves.front().pick) + " | mission " +
                        map.CurrentMissionID() + " nodes " + std::to_string(map.PassedNodeTypes().size()) + " hp " +
                        std::to_string(map.HP()) + "/" + std::to_string(map.MaxHP()) + " money " +
                        std::to_string(map.Money()) + " deck " + std::to_string(session->Deck().CardDataList().Count()));
        return static_cast<bool>(session->Submit(moves.front()));
    }

    // Submits the first legal move until the decision is `until` or the run ends; the moves made go to
    // trace. False when a move was refused or a battle could not be decided.
    // At a node choice the first node of kind `prefer` is taken when one is offered.
    bool PlayFirstMoves(RunDecision until, std::vector<std::string>* trace = nullptr, int maxMoves = 20000,
                        std::optional<MapNodeModel::NodeKind> prefer = std::nullopt) {
        for (int i = 0; i < maxMoves; ++i) {
            const RunDecision pending = session->Pending();
            if (pending == until || pending == RunDecision::Ended) return true;
            if (pending == RunDecision::Battle && !session->BattleDecided() && !PlayBattle()) return false;
            auto moves = session->LegalMoves();
            if (moves.empty()) return false;
            if (pending == RunDecision::ChooseNode && prefer) {
                const auto& kinds = session->NextNodes();
                const auto it = std::find(kinds.begin(), kinds.end(), *prefer);
                if (it != kinds.end()) moves.front() = RunMove::Of(Kind::ChooseNode, static_cast<int>(it - kinds.begin()));
            }
            if (trace)
                trace->push_back(std::string(RunDecisionName(pending)) + " " + RunMoveName(moves.front().kind) + " " +
                                 std::to_string(moves.front().index) + " " + std::to_string(moves.front().pick));
            if (!session->Submit(moves.front())) return false;
        }
        return false;
    }

    CountedEvents events;
    // What a test adds to each battle as it starts.
    std::function<void(Battle::BattleSession&)> alsoOnBattle;
    // What a test does as the run enters each scene.
    std::function<void(const std::string&)> alsoOnScene;
    Engine::XorShiftRandom battleRandom;
    std::shared_ptr<Battle::ScriptedPlayer> player;
    std::unique_ptr<RunSession> session;
};

class RunSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(SampleWorld::LoadMaster());
        Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
    }
    static void TearDownTestSuite() { SampleWorld::Leave(); }

    // Play records carry the wall clock's date: one fixed instant, so that runs compare.
    struct FixedClock final : Engine::IWallClock {
        std::int64_t UtcNowTicks() override { return 638000000000000000; }
        std::int64_t LocalOffsetTicks() override { return 0; }
    };
    void SetUp() override { Engine::DateTime::SetClock(&m_clock); }
    void TearDown() override { Engine::DateTime::SetClock(nullptr); }
    FixedClock m_clock;
};

// Every move kind that does not answer the decision is refused, with a reason naming the decision,
// and changes nothing.
void ExpectOthersRefused(RunSession& session, const std::vector<Kind>& answering) {
    const RunDecision pending = session.Pending();
    const int steps = session.Steps();
    for (int k = 0; k <= static_cast<int>(Kind::LeaveBattle); ++k) {
        const auto kind = static_cast<Kind>(k);
        if (std::find(answering.begin(), answering.end(), kind) != answering.end()) continue;
        const RunSubmit answer = session.Submit(RunMove::Of(kind, 0, 0));
        EXPECT_FALSE(answer) << RunMoveName(kind) << " at " << RunDecisionName(pending);
        EXPECT_NE(answer.reason.find(RunDecisionName(pending)), std::string::npos) << answer.reason;
        EXPECT_EQ(session.Pending(), pending);
        EXPECT_EQ(session.Steps(), steps);
    }
}

TEST_F(RunSessionTest, ANewRunNamesItsDecisionsAndRefusesMovesThatAnswerOthers) {
    PlayedRun run(3);
    RunSession& session = *run.session;
    ASSERT_NE(session.Pending(), RunDecision::Ended) << session.Outcome().error;

    ASSERT_TRUE(run.PlayFirstMoves(RunDecision::ChooseNode));
    ASSERT_EQ(session.Pending(), RunDecision::ChooseNode);
    const auto nodes = session.NextNodes();
    ASSERT_FALSE(nodes.empty());
    const auto moves = session.LegalMoves();
    ASSERT_EQ(moves.size(), nodes.size());
    for (std::size_t i = 0; i < moves.size(); ++i) EXPECT_EQ(moves[i], RunMove::Of(Kind::ChooseNode, static_cast<int>(i)));
    ExpectOthersRefused(session, {Kind::ChooseNode});
    for (int bad : {-1, static_cast<int>(nodes.size())}) {
        const RunSubmit answer = session.Submit(RunMove::Of(Kind::ChooseNode, bad));
        EXPECT_FALSE(answer);
        EXPECT_NE(answer.reason.find("out of range"), std::string::npos) << answer.reason;
    }
    EXPECT_EQ(session.Pending(), RunDecision::ChooseNode);

    // On to the first battle: while it runs nothing of the run answers it, not even its leave.
    ASSERT_TRUE(run.PlayFirstMoves(RunDecision::Battle));
    ASSERT_EQ(session.Pending(), RunDecision::Battle) << "the first floors hold a battle on this seed";
    ASSERT_NE(session.BattleInProgress(), nullptr);
    EXPECT_TRUE(session.BattleInProgress()->Started());
    EXPECT_TRUE(session.LegalMoves().empty());
    const RunSubmit early = session.Submit(RunMove::Of(Kind::LeaveBattle));
    EXPECT_FALSE(early);
    EXPECT_NE(early.reason.find("not decided"), std::string::npos) << early.reason;
    ExpectOthersRefused(session, {Kind::LeaveBattle});
    ASSERT_TRUE(run.PlayBattle());
    EXPECT_EQ(session.LegalMoves(), std::vector<RunMove>{RunMove::Of(Kind::LeaveBattle)});
    const int battlesBefore = session.Outcome().battles;
    ASSERT_TRUE(session.Submit(RunMove::Of(Kind::LeaveBattle)));
    EXPECT_EQ(session.BattleInProgress(), nullptr);
    if (session.Pending() == RunDecision::Ended) return;  // lost
    EXPECT_EQ(session.Outcome().battles, battlesBefore + 1);

    // The won battle's panel: a reward taken is not taken twice.
    if (session.Pending() != RunDecision::Rewards) return;
    const auto* panel = session.Panel();
    ASSERT_NE(panel, nullptr);
    ExpectOthersRefused(session, {Kind::TakeReward, Kind::LeaveRewards});
    const auto first = session.LegalMoves().front();
    ASSERT_EQ(first.kind, Kind::TakeReward);
    const int steps = session.Steps();
    ASSERT_TRUE(session.Submit(first));
    if (session.Steps() != steps) return;  // that was the panel's last reward
    ASSERT_TRUE(panel->Rewards()[static_cast<std::size_t>(first.index)].IsGet());
    const RunSubmit again = session.Submit(first);
    EXPECT_FALSE(again);
    EXPECT_NE(again.reason.find("taken already"), std::string::npos) << again.reason;
}

TEST_F(RunSessionTest, ARunOfFirstLegalMovesEndsWithAResult) {
    for (int seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PlayedRun run(seed);
        ASSERT_TRUE(run.PlayFirstMoves(RunDecision::Ended));
        const RunSession& session = *run.session;
        ASSERT_EQ(session.Pending(), RunDecision::Ended);
        EXPECT_TRUE(session.Outcome().error.empty()) << session.Outcome().error;
        EXPECT_GT(session.Outcome().floors, 0);
        EXPECT_FALSE(session.Outcome().deck.empty());
        EXPECT_GT(run.events.played, 0) << "a new player's opening story goes through the event player";
        EXPECT_TRUE(session.LegalMoves().empty());
        const RunSubmit late = run.session->Submit(RunMove::Of(Kind::ChooseNode, 0));
        EXPECT_FALSE(late);
        EXPECT_EQ(late.reason, "the run has ended");
    }
}

// A won battle's reward step opens its panel over the pack it sends, and over none after a win with
// nothing killed: the panel draws its seed from the rewards stream either way, as the battle view's
// panel does (RewardGetPanelTest), so the run's later reward draws keep their line. An empty panel
// waits on nothing: the run goes on to the map.
TEST_F(RunSessionTest, AWonBattlesRewardPanelDrawsItsSeedWithAPackOrWithNone) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "no kill: no pack" : "the pack as drawn");
        PlayedRun run(1);
        run.alsoOnBattle = [empty](Battle::BattleSession& battle) {
            if (auto* reward = battle.Context()->GetAction<Battle::BattleRewardGetAction>(); reward && empty)
                reward->SetEmptyReward();
        };
        ASSERT_TRUE(run.PlayFirstMoves(RunDecision::Battle));
        ASSERT_EQ(run.session->Pending(), RunDecision::Battle);
        ASSERT_TRUE(run.PlayBattle());
        const auto leave = run.session->LegalMoves();
        ASSERT_FALSE(leave.empty());
        Engine::Test::CountingRandom rewards(11);
        std::optional<int> drawsAtMap;
        run.alsoOnScene = [&](const std::string& scene) {
            if (scene == SceneManagement::SceneName::k_Map && !drawsAtMap) drawsAtMap = rewards.Draws();
        };
        run.session->WithWorld([&] { Engine::Random::SetStream(Engine::RandomStream::Rewards, &rewards); });
        ASSERT_TRUE(run.session->Submit(leave.front()));
        const RunDecision pending = run.session->Pending();
        run.session->WithWorld([] { Engine::Random::SetStream(Engine::RandomStream::Rewards, nullptr); });
        if (empty) {
            EXPECT_NE(pending, RunDecision::Rewards);
            ASSERT_TRUE(drawsAtMap);
            EXPECT_EQ(*drawsAtMap, 1) << "the empty panel's seed, before the map";
        } else {
            EXPECT_EQ(pending, RunDecision::Rewards);
            EXPECT_EQ(rewards.Draws(), 1) << "the panel's seed";
            ASSERT_NE(run.session->Panel(), nullptr);
            EXPECT_FALSE(run.session->Panel()->Rewards().empty());
        }
        EXPECT_NE(pending, RunDecision::Ended);
    }
}

// A divination whose pack holds nothing to grant (an empty group: no money, an invalid reward) opens
// no panel and draws no seed, as the divination scene grants it: the run reaches the map with its
// rewards stream where the stand-in, which grants nothing, leaves it.
TEST_F(RunSessionTest, ADivinationWithNothingToGrantDrawsNoSeed) {
    const auto loaded = Mst::MstMemoryManager::Instance().DB();
    auto slots = loaded->Tables();
    slots[*Mst::TableSlot("Divination")] = Mst::Testing::MakeTable<Mst::Tables::DivinationTable>({});
    Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(slots));
    auto rewardsAtMap = [](bool standIn) {
        PlayedRun run(3, "s0001", std::nullopt, standIn);
        EXPECT_TRUE(run.PlayFirstMoves(RunDecision::ChooseNode));
        EXPECT_EQ(run.session->Pending(), RunDecision::ChooseNode);
        Engine::XorShiftRandom::State state{};
        run.session->WithWorld([&] { state = Engine::Random::BuiltInStreams()[Engine::RandomStream::Rewards].GetState(); });
        return state;
    };
    const auto divined = rewardsAtMap(false);
    const auto standIn = rewardsAtMap(true);
    Mst::MstMemoryManager::Instance().SetDatabase(loaded);
    EXPECT_TRUE(divined == standIn) << "the empty divination drew from the rewards stream";
}

// The play-time clock runs in the in-run scenes and stops for a story and a battle resumed after its
// last win; the scenes and the session set it by the same rule, the session on its virtual time, so a
// run's play time (the time-limited commissions read it) counts the frames its battles took.
TEST_F(RunSessionTest, ThePlayClockRunsAsTheScenesRunItOnTheSessionsVirtualTime) {
    using SceneManagement::PlayClock;
    using SceneManagement::SceneName;
    auto battle = [](bool cleared, bool last) {
        auto args = std::make_shared<SceneManagement::BattleArgs>();
        args->SetIsCleared(cleared);
        args->SetIsLastBattle(last);
        return args;
    };
    // A dungeon event's arguments, or a story's (the default).
    auto event = [](SceneManagement::EventArgs::EventType type) {
        if (type == SceneManagement::EventArgs::EventType::Story) return std::make_shared<SceneManagement::EventArgs>();
        const auto& events = Mst::MstMemoryManager::DungeonEvent()->Records();
        return std::make_shared<SceneManagement::EventArgs>(events.front()->ID().Str(), SceneName::k_Map);
    };
    struct Case {
        const char* name;
        std::string scene;
        SceneManagement::SceneArgumentPtr args;
        PlayClock clock;
    };
    const Case cases[] = {
        {"the map", SceneName::k_Map, nullptr, PlayClock::Runs},
        {"a rest", SceneName::k_Rest, nullptr, PlayClock::Runs},
        {"a battle", SceneName::k_Battle, battle(false, true), PlayClock::Runs},
        {"a won battle resumed", SceneName::k_Battle, battle(true, false), PlayClock::Runs},
        {"the last battle resumed after its win", SceneName::k_Battle, battle(true, true), PlayClock::Stops},
        {"a dungeon event", SceneName::k_Event, event(SceneManagement::EventArgs::EventType::Event), PlayClock::Runs},
        {"a story", SceneName::k_Event, event(SceneManagement::EventArgs::EventType::Story), PlayClock::Stops},
        {"the divination", SceneName::k_Divination, nullptr, PlayClock::Untouched},
        {"the clear", SceneName::k_MapClear, nullptr, PlayClock::Untouched},
    };
    for (const Case& c : cases) EXPECT_EQ(SceneManagement::PlayClockIn(c.scene, c.args.get()), c.clock) << c.name;

    PlayedRun run(1);
    ASSERT_TRUE(run.PlayFirstMoves(RunDecision::Battle));
    ASSERT_EQ(run.session->Pending(), RunDecision::Battle);
    const int before = run.session->Frames().FramesRun();
    ASSERT_TRUE(run.PlayBattle());
    const int battleFrames = run.session->Frames().FramesRun() - before;
    ASSERT_GT(battleFrames, 0);
    float elapsed = 0.0f;
    run.session->WithWorld([&] {
        auto& map = *Save::UserData::Instance().Map().Data();
        EXPECT_TRUE(map.IsUpdateTime()) << "the battle runs the clock";
        map.StopUpdateTimer();
        elapsed = map.ElapsedTime();
    });
    EXPECT_GE(elapsed, static_cast<float>(battleFrames) * Engine::Time::kHeadlessFrameSeconds * 0.99f);
    EXPECT_LE(elapsed, static_cast<float>(run.session->Frames().FramesRun()) * Engine::Time::kHeadlessFrameSeconds * 1.01f);
}

// An event that ends with the partner's HP gone leads to the failure scene: the run ends as failed,
// its open run closed as a defeat, as the failure scene closes it.
TEST_F(RunSessionTest, AnEventThatLeadsToTheFailureEndsTheRunAsFailed) {
    // The program's player, except that a dungeon event's end is the failure.
    struct FatalEvents final : IRunEventPlayer {
        Event::HeadlessEventPlayer player;
        int fatal = 0;
        NodeScene Play(const SceneManagement::EventArgs& args, Engine::HeadlessFrames& frames) override {
            if (args.Type() != SceneManagement::EventArgs::EventType::Event) return player.Play(args, frames);
            ++fatal;
            return {SceneManagement::SceneName::k_MapFailed, nullptr};
        }
    };
    bool reached = false;
    for (int seed = 1; seed <= 4 && !reached; ++seed) {
        PlayedRun run(seed);
        FatalEvents fatal;
        // On to the first node choice that offers an event (the opening story is played by then).
        std::optional<std::size_t> event;
        while (!event) {
            if (!run.PlayFirstMoves(RunDecision::ChooseNode) ||
                run.session->Pending() != RunDecision::ChooseNode)
                break;
            const auto& kinds = run.session->NextNodes();
            const auto it = std::find(kinds.begin(), kinds.end(), NodeKind::Event);
            if (it != kinds.end())
                event = static_cast<std::size_t>(it - kinds.begin());
            else if (!run.session->Submit(RunMove::Of(Kind::ChooseNode, 0)))
                break;
        }
        if (!event) continue;
        reached = true;
        run.events.redirect = &fatal;
        ASSERT_TRUE(run.session->Submit(RunMove::Of(Kind::ChooseNode, static_cast<int>(*event))));
        EXPECT_EQ(fatal.fatal, 1);
        ASSERT_EQ(run.session->Pending(), RunDecision::Ended);
        const RunOutcome& outcome = run.session->Outcome();
        EXPECT_EQ(outcome.end, RunEnd::Failed);
        EXPECT_TRUE(outcome.error.empty()) << outcome.error;
        run.session->WithWorld([] {
            const auto& records = Save::UserData::Instance().PlayRecord().Data()->Records();
            ASSERT_FALSE(records.empty());
            EXPECT_EQ(records.back()->Reason(), P::PlayRecordData::ReasonID::Defeat);
        });
    }
    EXPECT_TRUE(reached) << "no run of the first seeds was offered an event node";
}

// The node decisions refuse what answers another decision and what names nothing there.
TEST_F(RunSessionTest, NodeDecisionsRefuseMovesThatAnswerOthersOrNameNothing) {
    using NodeKind = MapNodeModel::NodeKind;
    struct Case {
        NodeKind node;
        RunDecision decision;
        std::vector<Kind> answering;
        RunMove nothing;  // answers the decision but names nothing there
    };
    RunMove badCards = RunMove::Of(Kind::RestEnhance);
    badCards.cards = {9999};
    const std::vector<Case> cases{
        {NodeKind::Rest, RunDecision::Rest, {Kind::RestHeal, Kind::RestEnhance, Kind::RestSkip}, badCards},
        {NodeKind::Shop, RunDecision::Shop, {Kind::Buy, Kind::BuyRemoval, Kind::LeaveShop}, RunMove::Of(Kind::Buy, 9999)},
        {NodeKind::Treasure, RunDecision::OpenTreasure, {Kind::OpenTreasure}, RunMove{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(RunDecisionName(c.decision));
        bool reached = false;
        for (int seed = 1; seed <= 6 && !reached; ++seed) {
            PlayedRun run(seed);
            ASSERT_TRUE(run.PlayFirstMoves(c.decision, nullptr, 20000, c.node));
            if (run.session->Pending() != c.decision) continue;
            reached = true;
            RunSession& session = *run.session;
            EXPECT_FALSE(session.LegalMoves().empty());
            ExpectOthersRefused(session, c.answering);
            if (c.decision != RunDecision::OpenTreasure) {
                const int steps = session.Steps();
                EXPECT_FALSE(session.Submit(c.nothing));
                EXPECT_EQ(session.Pending(), c.decision);
                EXPECT_EQ(session.Steps(), steps);
            }
            // The last legal move (the leave, the skip, the opening) is taken.
            const auto moves = session.LegalMoves();
            EXPECT_TRUE(session.Submit(moves.back()));
        }
        EXPECT_TRUE(reached) << "no run of the first seeds reached the node";
    }
}

TEST_F(RunSessionTest, TheSameSeedPlaysTheSameRunAgain) {
    struct Played {
        std::vector<std::string> trace;
        RunOutcome outcome;
    };
    auto play = [](int seed) {
        Played played;
        PlayedRun run(seed);
        EXPECT_TRUE(run.PlayFirstMoves(RunDecision::Ended, &played.trace));
        played.outcome = run.session->Outcome();
        return played;
    };
    const Played first = play(5);
    const Played second = play(5);
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(RunEndName(first.outcome.end), RunEndName(second.outcome.end));
    EXPECT_EQ(first.outcome.floors, second.outcome.floors);
    EXPECT_EQ(first.outcome.battles, second.outcome.battles);
    EXPECT_EQ(first.outcome.money, second.outcome.money);
    ASSERT_EQ(first.outcome.deck.size(), second.outcome.deck.size());
    for (std::size_t i = 0; i < first.outcome.deck.size(); ++i) {
        EXPECT_EQ(first.outcome.deck[i].id, second.outcome.deck[i].id);
        EXPECT_EQ(first.outcome.deck[i].level, second.outcome.deck[i].level);
    }
    EXPECT_EQ(first.outcome.charms, second.outcome.charms);
    EXPECT_FALSE(first.trace.empty());
}

// What one game session's runs draw: runs set up one after another by the home as the game does (its
// streams from the game's map stream, the last run ended), each with the nodes of its first map entry.
struct GameRuns {
    std::vector<int> runSeeds;
    std::vector<std::vector<std::string>> firstNodes;
};

GameRuns PlayNewRuns(int gameSeed, int runs) {
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    Save::UserData::ResetInstance();
    Save::UserData::Instance().Initialize();
    Engine::Random::SeedAll(gameSeed);
    GameRuns game;
    auto& user = Save::UserData::Instance();
    user.Player().Data()->SetStyleID("s0001");
    for (int i = 0; i < runs; ++i) {
        user.Map().Data()->SetCurrentMissionID("");
        Engine::RandomStreams homeStreams(Engine::Random::Stream(Engine::RandomStream::Map).Range(0, INT_MAX));
        Home::HomeModel home({}, std::make_shared<Home::HomeLifetimeScopeResult>(), homeStreams);
        home.GetMission(home.GetCurrentMapID());
        auto& map = *user.Map().Data();
        game.runSeeds.push_back(map.RunSeed());
        const MapEntry entry = SettleMission(map, true);
        if (!entry.mission) {
            ADD_FAILURE() << "no mission for run " << i;
            return game;
        }
        Engine::RandomStreams entryStreams(MapEntrySeed(map, entry.nodeIndex));
        RunContext run(map, *user.Deck().Data(), entryStreams, user.Lock().Data().get(), user.Story().Data().get());
        EXPECT_TRUE(EnsureMissionDrawn(run, *entry.mission));
        std::vector<std::string> nodes;
        for (const auto& stage : map.DrawnStageDataList()) nodes.push_back(stage.MissionLevelID() + "=" + stage.MissionNodeID());
        game.firstNodes.push_back(std::move(nodes));
    }
    return game;
}

TEST_F(RunSessionTest, EachRunOfOneGameDrawsAMapOfItsOwnAndTheGameSeedRepeatsThem) {
    const GameRuns game = PlayNewRuns(11, 2);
    ASSERT_EQ(game.firstNodes.size(), 2u);
    EXPECT_NE(game.runSeeds[0], 0);
    EXPECT_NE(game.runSeeds[0], game.runSeeds[1]);
    ASSERT_FALSE(game.firstNodes[0].empty());
    EXPECT_NE(game.firstNodes[0], game.firstNodes[1]) << "the second run drew the first run's map";
    const GameRuns again = PlayNewRuns(11, 2);
    EXPECT_EQ(again.runSeeds, game.runSeeds);
    EXPECT_EQ(again.firstNodes, game.firstNodes);
}

// A run saved before runs kept a seed of their own goes on drawing from the game's seed, as then.
TEST_F(RunSessionTest, ARunSavedWithoutItsSeedDrawsFromTheGameSeed) {
    Save::Parameter::MapParameter map;
    map.SetStartMissionID("mission");
    Engine::Random::SeedAll(23);
    EXPECT_EQ(MapEntrySeed(map, 2), MapEntrySeed(23, map.CurrentMissionID(), 2, map.PassedNodeTypes().size()));
    map.SetRunSeed(99);
    EXPECT_EQ(MapEntrySeed(map, 2), MapEntrySeed(99, map.CurrentMissionID(), 2, map.PassedNodeTypes().size()));
}

// A saved run resumes drawing what it drew before: the entry's seed is the same number for the same
// run seed, mission, node and steps as when the save was written.
TEST(MapEntrySeedTest, KeepsTheNumbersSavedRunsWereDrawnWith) {
    struct Case {
        int runSeed;
        const char* mission;
        int node;
        std::size_t steps;
        int seed;
    };
    const Case cases[] = {
        {23, "m1", 2, 5, -944317128},
        {-7, "mission_vale_1", 0, 0, 31246344},
        {2147483647, "", 13, 100, -1859116604},
    };
    for (const auto& c : cases) EXPECT_EQ(MapEntrySeed(c.runSeed, c.mission, c.node, c.steps), c.seed) << c.mission;
}

// All a run leaves: its moves and the map along the way, its outcome, its progress counters and the
// texts its store saved, read in the session's world at its end.
struct RunPrint {
    std::vector<std::string> trace;
    std::vector<std::string> outcome;
    std::vector<std::string> progress;
    std::vector<std::string> saved;
};

void TakePrint(PlayedRun& run, RunPrint& print) {
    const RunOutcome& o = run.session->Outcome();
    print.outcome = {std::string(RunEndName(o.end)), std::to_string(o.floors), std::to_string(o.battles), std::to_string(o.money),
                     std::to_string(o.hp) + "/" + std::to_string(o.maxHp), o.error};
    for (const auto& card : o.deck) print.outcome.push_back(card.id + ":" + std::to_string(card.level));
    for (const auto& charm : o.charms) print.outcome.push_back(charm);
    run.session->WithWorld([&print] {
        for (const auto& commission : Commission::CommissionManager::Instance().Commissions()) {
            const auto& data = commission->Data();
            print.progress.push_back("commission " + data.ID() + " state " + std::to_string(static_cast<int>(data.State())) +
                                     " progress " + std::to_string(data.ProgressingValue().Value()));
        }
        for (const auto& achievement : Achievement::AchievementManager::Instance().Achievements())
            print.progress.push_back("achievement " + achievement->Data().ID() + " progress " +
                                     std::to_string(achievement->Data().ProgressingValue().Value()));
        auto& user = Save::UserData::Instance();
        user.FlushNow();
        auto& store = Engine::PreferenceStore::Instance();
        for (const std::string* key :
             {&user.Player().SaveKey(), &user.Story().SaveKey(), &user.Lock().SaveKey(), &user.PlayRecord().SaveKey(),
              &user.Map().SaveKey(), &user.Deck().SaveKey(), &user.Battle().SaveKey(), &user.Commission().SaveKey(),
              &user.FirstSeen().SaveKey(), &user.Tutorial().SaveKey()})
            print.saved.push_back(*key + " " + store.GetString(*key));
    });
}

RunPrint PlayAlone(int seed, const std::string& style) {
    PlayedRun run(seed, style);
    RunPrint print;
    for (int i = 0; i < 100000 && run.StepOnce(print.trace); ++i) {
    }
    TakePrint(run, print);
    return print;
}

void ExpectSamePrint(const RunPrint& alone, const RunPrint& beside) {
    EXPECT_EQ(alone.trace, beside.trace);
    EXPECT_EQ(alone.outcome, beside.outcome);
    EXPECT_EQ(alone.progress, beside.progress);
    EXPECT_EQ(alone.saved, beside.saved);
}

// Two runs of other seeds and styles, their moves and battle frames taken in turns, each end as it
// ends alone: nothing one of them reads or draws from is the other's.
TEST_F(RunSessionTest, TwoSessionsSideBySideEachPlayAsAlone) {
    const RunPrint aloneA = PlayAlone(3, "s0001");
    const RunPrint aloneB = PlayAlone(8, "s0002");
    ASSERT_EQ(aloneA.outcome.at(5), "") << "the run stopped on a fault";
    ASSERT_EQ(aloneB.outcome.at(5), "") << "the run stopped on a fault";
    ASSERT_NE(aloneA.trace, aloneB.trace) << "the two runs are to differ";
    EXPECT_FALSE(aloneA.progress.empty());
    EXPECT_GT(aloneA.trace.size(), 10u);

    PlayedRun a(3, "s0001");
    PlayedRun b(8, "s0002");
    RunPrint printA, printB;
    bool goesA = true, goesB = true;
    for (int i = 0; i < 100000 && (goesA || goesB); ++i) {
        if (goesA) goesA = a.StepOnce(printA.trace);
        if (goesB) goesB = b.StepOnce(printB.trace);
    }
    TakePrint(a, printA);
    TakePrint(b, printB);
    {
        SCOPED_TRACE("seed 3");
        ExpectSamePrint(aloneA, printA);
    }
    {
        SCOPED_TRACE("seed 8");
        ExpectSamePrint(aloneB, printB);
    }
}

// A session leaves the game's store, its board and hub, its streams, its clocks and its parked waits
// as they were: it neither resets nor writes them.
TEST_F(RunSessionTest, ASessionLeavesTheGamesOwnStateAlone) {
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    Save::UserData::ResetInstance();
    auto& game = Save::UserData::Instance();
    game.Initialize(false);
    game.Map().Data()->SetMoney(4321);
    game.Map().Save();
    game.Player().Save();
    ASSERT_TRUE(game.FlushNow());
    auto texts = [&game] {
        auto& store = Engine::PreferenceStore::Instance();
        return std::vector<std::string>{store.GetString(game.Map().SaveKey()), store.GetString(game.Player().SaveKey()),
                                        store.GetString(game.Commission().SaveKey()), store.GetString(game.PlayRecord().SaveKey())};
    };
    const auto textsBefore = texts();
    Engine::Random::SeedAll(77);
    Engine::Random::Stream(Engine::RandomStream::Map).Range(0, 10);
    const auto streamBefore = Engine::Random::BuiltInStreams()[Engine::RandomStream::Map].GetState();
    const auto gameDraw = Engine::Random::Game().Range(0, 1000);
    Engine::Random::Game().Seed(77);
    auto* board = &Commission::CommissionManager::Instance();
    auto* hub = &Achievement::AchievementManager::Instance();
    const int frame = Engine::Time::FrameCount();
    const double time = Engine::Time::UnscaledTime();
    const std::size_t parked = Engine::FrameScheduler::Instance().ParkedCount();

    {
        PlayedRun run(5);
        ASSERT_TRUE(run.PlayFirstMoves(RunDecision::Ended));
        EXPECT_TRUE(run.session->Outcome().error.empty()) << run.session->Outcome().error;
    }

    EXPECT_EQ(&Save::UserData::Instance(), &game);
    EXPECT_EQ(game.Map().Data()->Money(), 4321);
    EXPECT_EQ(texts(), textsBefore);
    EXPECT_FALSE(Engine::PreferenceStore::Instance().HasPendingChanges());
    EXPECT_EQ(Engine::Random::RunSeed(), 77);
    EXPECT_EQ(Engine::Random::BuiltInStreams()[Engine::RandomStream::Map].GetState(), streamBefore);
    EXPECT_EQ(Engine::Random::Game().Range(0, 1000), gameDraw) << "the game generator was drawn from";
    EXPECT_EQ(&Commission::CommissionManager::Instance(), board);
    EXPECT_EQ(&Achievement::AchievementManager::Instance(), hub);
    EXPECT_EQ(Engine::Time::FrameCount(), frame);
    EXPECT_EQ(Engine::Time::UnscaledTime(), time);
    EXPECT_EQ(Engine::FrameScheduler::Instance().ParkedCount(), parked);
}

// A record handed on as the save store would: written out and read back.
template <class T>
std::shared_ptr<T> Copy(const T& record) {
    auto json = Engine::Json::Parse(Engine::Json::ToJson(record));
    auto copy = std::make_shared<T>();
    return json && Engine::Json::ReadInto(*copy, *json) ? copy : nullptr;
}

// What a battle reads of the run as it starts.
struct BattleView {
    std::string battleID;
    int maxHp = 0;
    int hp = 0;
    std::vector<std::string> cards;  // id and level, sorted
    std::vector<std::string> specialCards;
    std::vector<std::string> charms;  // id and sub-abilities
    int dropMoney = -1;

    bool operator==(const BattleView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BattleView& view) {
    out << view.battleID << " hp " << view.hp << "/" << view.maxHp << " money " << view.dropMoney << " cards";
    for (const auto& card : view.cards) out << " " << card;
    for (const auto& card : view.specialCards) out << " sp:" << card;
    for (const auto& charm : view.charms) out << " charm:" << charm;
    return out;
}

BattleView ViewOf(RunSession& session) {
    BattleView view;
    auto* battle = session.BattleInProgress();
    if (!battle) return view;
    auto& context = *battle->Context();
    view.battleID = battle->Setup().battleID;
    if (auto* partner = context.Partner()) {
        view.maxHp = partner->Health().Max();
        view.hp = partner->Health().CurrentValue();
    }
    context.ForEachCard([&view](const Battle::BattleCardPtr& card) {
        if (card && card->CardData()) view.cards.push_back(card->CardData()->CardID() + "+" + std::to_string(card->CardData()->Level()));
    });
    std::sort(view.cards.begin(), view.cards.end());
    for (const auto& card : context.ReadOnlySpecialCardList()) view.specialCards.push_back(card->SpecialCardID());
    for (const auto& charm : session.Map().EquippedCharms()) {
        std::string entry = charm->CharmID();
        for (const auto& sub : charm->FindSubCharmAbilities()) entry += "/" + sub.id;
        view.charms.push_back(entry);
    }
    if (const auto& pack = battle->Setup().rewardPack) view.dropMoney = pack->DropMoney();
    return view;
}

// Raises every card, the maximum HP and HP, and adds a charm with a sub-ability and a special card:
// a run state a new run's first battle never has.
void Enrich(P::MapParameter& map, P::DeckParameter& deck) {
    for (const auto& card : deck.CardDataList()) card->SetLevel(2);
    map.SetMaxHP(140);
    map.SetHP(90);
    map.TryAddCharm(std::make_shared<P::CharmData>("charm_wick_ring", std::make_shared<std::vector<std::string>>(1, "ca_maxhp_8")));
    deck.SpecialCardList().Add(std::make_shared<P::SpecialCardData>("sp_moth"));
}

TEST_F(RunSessionTest, ABattleNodeTakenUpWithTheRunStateIsSetUpAsTheWholeRunSetsItUpAndWritesTheRunBack) {
    constexpr int seed = 3;
    PlayedRun whole(seed);
    // The second node choice that offers a battle: the mission is drawn by then, so the node's own
    // draws start from the entry's seed.
    int choices = 0;
    std::optional<std::size_t> battleIndex;
    while (!battleIndex) {
        ASSERT_TRUE(whole.PlayFirstMoves(RunDecision::ChooseNode, nullptr, 20000, NodeKind::Battle)) << whole.session->Outcome().error;
        const auto& kinds = whole.session->NextNodes();
        const auto it = std::find(kinds.begin(), kinds.end(), NodeKind::Battle);
        if (it != kinds.end() && ++choices == 2) battleIndex = static_cast<std::size_t>(it - kinds.begin());
        else ASSERT_TRUE(whole.session->Submit(RunMove::Of(Kind::ChooseNode, it != kinds.end() ? static_cast<int>(it - kinds.begin()) : 0)));
    }

    // The run state at the choice, enriched, and the node the choice names, as the map finds them.
    RunNodeStart start;
    whole.session->WithWorld([&] {
        auto& map = whole.session->Map();
        auto& deck = whole.session->Deck();
        Enrich(map, deck);
        const MapEntry entry = SettleMission(map, false);
        ASSERT_TRUE(entry.mission);
        const auto next = NextLevels(*entry.mission, entry.nodeIndex);
        ASSERT_LT(*battleIndex, next.size());
        Engine::RandomStreams unused(0);
        RunContext run(map, deck, unused);
        const auto* stage = DrawnStageOf(run, next[*battleIndex]->ID().Str());
        ASSERT_NE(stage, nullptr);
        start.level = next[*battleIndex];
        start.candidate = Mst::MstMemoryManager::MissionNode()->FindByID(Mst::MstString::Borrow(stage->MissionNodeID()));
        start.seed = MapEntrySeed(map, entry.nodeIndex);
        start.kind = NodeKind::Battle;
        start.map = Copy(map);
        start.deck = Copy(deck);
        auto& user = Save::UserData::Instance();
        start.lock = Copy(*user.Lock().Data());
        start.story = Copy(*user.Story().Data());
        start.energy = user.Battle().Data()->Energy();
    });
    ASSERT_TRUE(start.candidate && start.map && start.deck && start.lock && start.story);

    ASSERT_TRUE(whole.session->Submit(RunMove::Of(Kind::ChooseNode, static_cast<int>(*battleIndex))));
    ASSERT_TRUE(whole.PlayFirstMoves(RunDecision::Battle, nullptr, 20000, NodeKind::Battle));
    const BattleView expected = ViewOf(*whole.session);

    PlayedRun node(seed, "s0001", std::move(start));
    ASSERT_EQ(node.session->Pending(), RunDecision::Battle) << node.session->Outcome().error;
    EXPECT_EQ(node.session->BattleInProgress()->Context()->RunMap().get(), &node.session->Map())
        << "the battle plays on the session's own run";
    const BattleView view = ViewOf(*node.session);
    EXPECT_EQ(view, expected);
    // The battle sees the levels, the special card, the maximum HP and the charm's sub-ability.
    EXPECT_TRUE(std::all_of(view.cards.begin(), view.cards.end(), [](const std::string& card) { return card.ends_with("+2"); })) << view;
    EXPECT_FALSE(view.cards.empty());
    EXPECT_NE(std::find(view.specialCards.begin(), view.specialCards.end(), "sp_moth"), view.specialCards.end()) << view;
    EXPECT_EQ(view.charms, std::vector<std::string>{"charm_wick_ring/ca_maxhp_8"});
    EXPECT_GE(view.maxHp, 140);
    EXPECT_EQ(view.hp, 90);

    // The battle's end goes back to the run, the node is left, and the session ends there.
    ASSERT_TRUE(node.PlayBattle());
    auto& context = *node.session->BattleInProgress()->Context();
    const int maxHp = context.Partner()->Health().Max();
    const int hp = context.Partner()->Health().CurrentValue();
    const bool won = node.session->BattleInProgress()->Result() == Battle::BattleResultStatus::GameClear;
    ASSERT_TRUE(node.session->Submit(RunMove::Of(Kind::LeaveBattle)));
    EXPECT_EQ(node.session->Map().MaxHP(), maxHp);
    EXPECT_EQ(node.session->Map().HP(), hp);
    if (won) {
        ASSERT_EQ(node.session->Pending(), RunDecision::Rewards);
        ASSERT_TRUE(node.session->Submit(RunMove::Of(Kind::LeaveRewards)));
    }
    ASSERT_EQ(node.session->Pending(), RunDecision::Ended);
    const RunOutcome& outcome = node.session->Outcome();
    EXPECT_EQ(outcome.end, RunEnd::Left);
    EXPECT_TRUE(outcome.error.empty()) << outcome.error;
    EXPECT_EQ(outcome.scene, won ? SceneManagement::SceneName::k_Map : SceneManagement::SceneName::k_MapFailed);
    EXPECT_EQ(outcome.maxHp, maxHp);
    EXPECT_EQ(outcome.hp, hp);
    // The deck keeps its cards and their levels (the session's records, not a new run's).
    ASSERT_EQ(node.session->Deck().CardDataList().Count(), static_cast<int>(view.cards.size()));
    for (const auto& card : node.session->Deck().CardDataList()) EXPECT_EQ(card->Level(), 2) << card->CardID();
    ASSERT_EQ(node.session->Map().EquippedCharms().size(), 1u);
    EXPECT_EQ(node.session->Map().EquippedCharms()[0]->FindSubCharmAbilities().size(), 1u);
    // A session that has ended takes no more moves.
    EXPECT_FALSE(node.session->Submit(RunMove::Of(Kind::ChooseNode, 0)));
}

// The run's records at a node choice of a new run, copied out of its world.
RunNodeStart RecordsAtFirstChoice(int seed) {
    PlayedRun run(seed);
    RunNodeStart start;
    if (!run.PlayFirstMoves(RunDecision::ChooseNode)) return start;
    run.session->WithWorld([&] {
        auto& user = Save::UserData::Instance();
        start.map = Copy(*user.Map().Data());
        start.deck = Copy(*user.Deck().Data());
        start.lock = Copy(*user.Lock().Data());
        start.story = Copy(*user.Story().Data());
        start.energy = user.Battle().Data()->Energy();
    });
    start.seed = seed;
    return start;
}

// A run taken up at each kind of node waits on that node's own decision, and leaving the node ends the
// session there: back to the map, with the records as the node left them (no run's end resets them).
TEST_F(RunSessionTest, ARunTakenUpAtANodePlaysThatNodeAndEndsWhenTheNodeIsLeft) {
    struct Case {
        NodeKind kind;
        RunDecision first;
        std::vector<Kind> leave;  // the moves that leave the node
        int deckChange = 0;       // by the event's first usable option
    };
    const Case cases[] = {
        {NodeKind::Treasure, RunDecision::OpenTreasure, {Kind::OpenTreasure, Kind::LeaveRewards}},
        {NodeKind::Rest, RunDecision::Rest, {Kind::RestSkip}},
        {NodeKind::Shop, RunDecision::Shop, {Kind::LeaveShop}},
        // The ember fox, with no charm to copy, is followed: it lights a card and leaves one.
        {NodeKind::Event, RunDecision::Ended, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        RunNodeStart start = RecordsAtFirstChoice(7);
        ASSERT_TRUE(start.map && start.deck);
        for (const auto& row : Mst::MstMemoryManager::MissionNode()->All()) {
            if (start.candidate || MapNodeModel::NodeKindOf(*row) != c.kind) continue;
            for (const auto& level : Mst::MstMemoryManager::MissionLevel()->All())
                if (!start.candidate && level->GroupID() == row->GroupID()) {
                    start.level = level;
                    start.candidate = row;
                }
        }
        ASSERT_TRUE(start.candidate) << "the sample content has a node of each kind";
        start.kind = c.kind;
        start.map->SetCurrentMissionID(start.level->MissionID().Str());
        const int cards = start.deck->CardDataList().Count();
        const std::string style = start.map->StyleID();
        PlayedRun run(7, "s0001", std::move(start));
        RunSession& session = *run.session;
        ASSERT_EQ(session.Pending(), c.first) << session.Outcome().error;
        for (Kind move : c.leave) {
            ASSERT_NE(session.Pending(), RunDecision::Ended);
            ASSERT_TRUE(session.Submit(RunMove::Of(move))) << RunMoveName(move);
        }
        ASSERT_EQ(session.Pending(), RunDecision::Ended);
        EXPECT_EQ(session.Outcome().end, RunEnd::Left);
        EXPECT_TRUE(session.Outcome().error.empty()) << session.Outcome().error;
        EXPECT_EQ(session.Outcome().scene, SceneManagement::SceneName::k_Map);
        EXPECT_EQ(session.Deck().CardDataList().Count(), cards + c.deckChange);
        EXPECT_EQ(session.Map().StyleID(), style);
        EXPECT_EQ(run.events.played, c.kind == NodeKind::Event ? 1 : 0);
    }
}

}  // namespace
}  // namespace Zelt::App::Run::Testing
