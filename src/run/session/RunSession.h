#pragma once
// One run as a session: from the home's start of a new run to its clear or failure, through the
// divination, the map's node choices, the battles (each a battle session the run owns), the reward
// panels, treasures, rests, shops and events. It names the decision it waits on, lists the moves that
// answer it and takes one at a time; the rules of each step are the run's own (src/run), so a player
// submitting moves here plays the run the scenes play.
//
// A session owns its world: a new player's save store (over a preference store in memory), its
// commission board and achievement hub, its random streams, its clocks and its frame scheduler. It
// binds them for exactly the time it runs (its construction, a submission, the frames it steps, its
// end), and the game's own (the scenes', the process's) come back after; so sessions side by side in
// one process play as each would alone, and the game's save is never touched.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "battle/session/BattleSession.h"
#include "battle/session/RunBattle.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/HeadlessFrames.h"
#include "master/records/DifficultyInfo.h"
#include "master/records/MissionNode.h"
#include "run/map/MapNodeModel.h"
#include "run/map/MapVisit.h"
#include "run/session/RunMoves.h"
#include "run/session/RunNodes.h"
#include "save/records/DeckParameter.h"
#include "save/records/LockParameter.h"
#include "save/records/MapParameter.h"
#include "save/records/StoryParameter.h"

namespace Zelt::App::Run {

// Plays an event or story node to its end: the installed event player (the program's) decides what
// happens there. Returns the scene the run goes on to, with its arguments.
class IRunEventPlayer {
public:
    virtual ~IRunEventPlayer() = default;
    // frames: the session's own, on which the event's waits run.
    virtual NodeScene Play(const SceneManagement::EventArgs& args, Engine::HeadlessFrames& frames) = 0;
};

// A run taken up at one map node with the run state it has there: the session plays that node's scenes
// (a story before its battle, the battle, its rewards; an event node: its event) and ends once the run
// leaves them (RunEnd::Left), its records as the node left them and the scene the run goes on to named.
struct RunNodeStart {
    // The run's records, handed to the session's store: the map's style, character, HP and maximum
    // HP, money and charms (with their sub-abilities), its map and mission; the deck's cards with their
    // levels and its special cards.
    std::shared_ptr<Save::Parameter::MapParameter> map;
    std::shared_ptr<Save::Parameter::DeckParameter> deck;
    // Null: nothing is locked, no story waits.
    std::shared_ptr<Save::Parameter::LockParameter> lock;
    std::shared_ptr<Save::Parameter::StoryParameter> story;
    int energy = 0;  // the battle slot's
    MapNodeModel::NodeKind kind = MapNodeModel::NodeKind::Default;
    std::shared_ptr<const Mst::Class::MissionLevel> level;
    std::shared_ptr<const Mst::Class::MissionNode> candidate;
    int seed = 0;  // the node's own draws (its battle, pack, stock or event)
};

struct RunSessionSetup {
    std::string style;
    // A new player has none, and the home's difficulty window then offers Normal first.
    Mst::Class::DifficultyType difficulty = Mst::Class::DifficultyType::Normal;
    int seed = 0;
    // The divination opens straight onto the map and grants nothing, as the home's stand-in of it does.
    bool divinationStandIn = false;
    // A run that takes more steps than this (nodes and scene changes) stops as a fault.
    int maxSteps = 2000;
    // The session's own frames skip the idle ones (headless fast-forward).
    bool fastForward = true;
    // Required: plays the event and story nodes.
    IRunEventPlayer* events = nullptr;
    // Called with each battle after its set-up and before its start: the battle's player joins here.
    std::function<void(Battle::BattleSession&)> onBattle;
    // Called with the world bound as the run enters each scene, by its name (a node is entered from
    // the map): a tool keeping the run's log follows it here.
    std::function<void(const std::string&)> onScene;
    // Set: the run starts at this node instead of the home's new run (the style, difficulty and seed
    // above still apply).
    std::optional<RunNodeStart> atNode;
};

// Left: a session started at a node has played it (the run's end, if it comes next, is not played).
enum class RunEnd { Clear, Failed, Retired, Left };
const char* RunEndName(RunEnd end);

// What the run ended with, taken before the run's end resets its slots.
struct RunOutcome {
    RunEnd end = RunEnd::Retired;
    int floors = 0;   // map levels passed
    int battles = 0;  // battles won
    int money = 0;
    int hp = 0;
    int maxHp = 0;
    struct Card {
        std::string id;
        int level = 1;
    };
    std::vector<Card> deck;
    std::vector<std::string> charms;
    std::string error;  // set: the run stopped on a fault (it ends retired)
    std::string scene;  // Left: the scene the run goes on to (Map, MapClear, MapFailed, ...)
};

class RunSession final : public Battle::IRunBattles {
public:
    // Makes the session's world (a new player's save, the streams seeded from the setup's seed) and
    // starts the run up to its first decision. The session steps frames of its own, which run only
    // its world's waits.
    explicit RunSession(RunSessionSetup setup);

    // The game's session: its world is the one bound (the game's store, board, hub and streams), its
    // frames the game's loop, and the scenes drive it. Each run scene enters its step here as it
    // starts (the node it shows is the session's), submits the player's moves or ends the node, and
    // once the step is done (Pending() is NextScene) goes on to the scene the session names. The node
    // stays until its scene closes it or the next scene enters, so the leaving scene still shows it.
    struct ForScenes {};
    explicit RunSession(ForScenes);
    // The session the game's scenes drive: the one bound, else the process's own.
    static RunSession& Game();
    static RunSession* Bind(RunSession* session);

    // The game's session, as each run scene starts. The map's visit of the run in normal play (its
    // Fault() says when it cannot be played); the map scene handles a fault, a retirement and the
    // menu's look at the map itself.
    MapVisit& EnterMap();
    // A rest site over its arguments; none when the run's records are not loaded.
    RestNode* EnterRest(std::shared_ptr<SceneManagement::RestArgs> args);
    // A treasure box over its arguments (still shut); none when the run's records are not loaded.
    RewardNode* EnterTreasure(SceneManagement::SceneArgumentPtr args);
    // A shop's rack over the drawn stock, set up, answering through answers; the scene arrives once its
    // view is ready. None when the shop cannot open: the run then goes on as after the shop (Pending()
    // is NextScene).
    ShopNode* EnterShop(std::shared_ptr<SceneManagement::ShopArgs> args, Shop::IShopHost& answers);
    // A reward step's panel over the game's run (a won battle's, the divination's), holding the pack it
    // hands out (none: empty); the scene showing it goes on by its own route (the battle's exit, the
    // divination's map).
    RewardNode& EnterRewards(const Save::Parameter::DrawnRewardPackData* pack);
    // The divination's grant: the panel over the pack its arguments hold; none when they hold nothing
    // to grant (a resumed divination granted it already).
    RewardNode* EnterDivination(std::shared_ptr<SceneManagement::DivinationArgs> args);
    // The divination is left (its panel, if any, done): the run goes on to the scene this names.
    const NodeScene& LeaveDivination();
    // The battle scene's battle: set up from the run, and its result taken (where the run goes named).
    Battle::BattleSessionSetup EnterBattle(std::shared_ptr<SceneManagement::BattleArgs> args) override;
    Battle::RunBattleExit LeaveBattle(const Battle::RunBattleResult& result) override;
    // The run's end, in two halves around the end scene's result window. Begin: a clear's notices and
    // play record (shown is called once the record is made, as the window may open), or a run still
    // open closed as a defeat. Finish: a clear's progress, or the slots reset and saved.
    void BeginRunEnd(bool cleared, const std::function<void()>& shown = {});
    void FinishRunEnd();
    // The event scene's event or story: entered as the scene starts; left once it has played to its
    // end, which names where it goes (an event node counts its floor there). The run goes on to the
    // scene this names.
    void EnterEvent(std::shared_ptr<SceneManagement::EventArgs> args);
    const NodeScene& LeaveEvent(const SceneManagement::EventArgs& args, NodeScene next);
    // The entered node has ended (a move ended it, or its own steps did: a treasure's panel left, a
    // rest's enhancement or resumed choice): the run goes on to the scene after the node, named here.
    const NodeScene& EndNode();
    // The scene that entered node closes: the node goes with it, unless another has entered since.
    void CloseNode(const void* node);
    ~RunSession() override;
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    RunDecision Pending() const { return m_pending; }
    // The moves that answer the pending decision, into moves (cleared first). A battle lists its leave
    // once it is decided, and nothing while it runs: its own decisions are the battle's.
    void LegalMoves(std::vector<RunMove>& moves) const;
    std::vector<RunMove> LegalMoves() const;
    // Takes one move; a move that does not answer the pending decision is refused with the reason and
    // changes nothing. The run then goes on to its next decision.
    RunSubmit Submit(const RunMove& move);
    // Ends the run on a fault its player found (a battle that cannot go on): it ends retired, with why.
    void Stop(const std::string& why);
    // Steps the session's frames (a battle in progress plays in them) until pred holds or maxFrames
    // have passed; false when it did not hold. pred is tested between frames, with the world bound.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames);
    // Runs fn with the session's world bound: what reads the game's store, board, hub or streams there
    // reads the session's (a tool recording the run's save, a test).
    void WithWorld(const std::function<void()>& fn);

    // ChooseNode: the next nodes' kinds, in the order ChooseNode's index names them.
    const std::vector<MapNodeModel::NodeKind>& NextNodes() const;
    // Rewards and OpenTreasure: the panel (none before the box is opened).
    const RewardItems::RewardPanelModel* Panel() const { return m_reward ? m_reward->Panel() : nullptr; }
    // Rest: the site's offers.
    const RestModel* Rest() const { return m_rest ? &m_rest->Rest() : nullptr; }
    // Shop: the rack, and the last purchase's result.
    const Shop::ShopRack* Rack() const { return m_shop ? &m_shop->rack : nullptr; }
    std::optional<Shop::PurchaseResult> LastPurchase() const { return m_lastPurchase; }
    // Battle: the battle session, started; BattleDecided() once it has its result.
    Battle::BattleSession* BattleInProgress() const { return m_battle ? m_battle->session : nullptr; }
    bool BattleDecided() const { return m_battle && m_battle->result.has_value(); }
    // Ended: how.
    const RunOutcome& Outcome() const { return m_outcome; }
    // The scene the run is in (a won battle's panel is still the battle's), and its arguments.
    const std::string& Scene() const { return m_scene.sceneName; }
    const SceneManagement::SceneArgumentPtr& SceneArguments() const { return m_scene.args; }

    // The run's records in the session's store, for reading: moves change them, a player does not.
    Save::Parameter::MapParameter& Map() const;
    Save::Parameter::DeckParameter& Deck() const;
    int Floors() const { return m_outcome.floors; }
    // The steps taken (one a node or scene change): a player holding a node's state sees it change.
    int Steps() const { return m_steps; }
    // The session's own frames (its battles and waits step on them), for counting; a headless one's.
    const Engine::HeadlessFrames& Frames() const { return *m_frames; }

private:
    struct World;
    class Bound;
    struct NodeRun;
    struct RunningBattle;
    // Where the open panel leads once it ends: what follows the divination, a treasure (a floor on),
    // a won battle.
    enum class AfterRewards { Divination, NextFloor, AfterWin };

    // Runs the steps that need no decision until one is pending or the run ends.
    void Advance();
    // The step of the current scene; false when it left a decision pending.
    bool Step();
    void StepMap();
    void StartBattle(const std::shared_ptr<SceneManagement::BattleArgs>& args);
    void CloseBattle();
    void LeaveDecidedBattle();
    // A run's battle set up from the store's run slots.
    Battle::BattleSessionSetup BattleSetupOf(const SceneManagement::BattleArgs& args) const;
    // Where the battle's result takes the run; a win counts a battle and a floor.
    Battle::RunBattleExit TakeBattleExit(const Battle::RunBattleResult& result, const SceneManagement::BattleArgs* args);
    void NodeDone(bool countFloor);
    // Where a played event goes: the run's next scene; an event node counts a floor.
    void TakeEventEnd(const SceneManagement::EventArgs& args, NodeScene next);
    void RewardsDone();
    // Takes the run up at the setup's node.
    void StartAtNode(const RunNodeStart& start);
    // A session started at a node: whether the run has left it for this scene (nodeOver: it has, for
    // any scene), and if so ends the session there.
    bool LeftNode(const std::string& scene, bool nodeOver = false);
    void TakeOutcome();
    // Opens a panel; false when it had nothing to wait on (and the run went on past it).
    bool OpenRewards(const Save::Parameter::DrawnRewardPackData* pack, AfterRewards after);
    void End(RunEnd end, bool cleared);
    void StartEnd(bool cleared, const std::function<void()>& shown);
    void FinishEnd();
    void Fail(const std::string& why);
    RunSubmit SubmitNow(const RunMove& move);

    // Steps shared by the headless run and the scenes' entries.
    void OpenTreasure(SceneManagement::SceneArgumentPtr args);
    void OpenRest(std::shared_ptr<SceneManagement::RestArgs> args);
    // False when the shop cannot open, and the run went on as after it.
    bool OpenShop(const std::shared_ptr<SceneManagement::ShopArgs>& args, Shop::IShopHost* answers);
    void OpenMap();
    // True when a panel waits on the divination's grant; otherwise the run goes on past it.
    bool OpenDivination(const SceneManagement::DivinationArgs* args);
    void DropNodes();

    // First: it goes last, after everything that lives in it. None: the game's session.
    std::unique_ptr<World> m_world;
    Engine::HeadlessFrames* m_frames = nullptr;
    bool m_forScenes = false;
    RunSessionSetup m_setup;
    RunDecision m_pending = RunDecision::Ended;
    NodeScene m_scene;
    int m_steps = 0;
    RunOutcome m_outcome;
    bool m_ended = false;

    std::unique_ptr<MapVisit> m_map;
    std::unique_ptr<NodeRun> m_node;
    std::unique_ptr<RewardNode> m_reward;
    std::unique_ptr<RestNode> m_rest;
    std::unique_ptr<ShopNode> m_shop;
    std::unique_ptr<RunningBattle> m_battle;
    // The game's session: the battle the battle scene plays.
    std::shared_ptr<SceneManagement::BattleArgs> m_sceneBattle;
    // The session every battle of the run plays on: made by the first, reset for each later one.
    std::unique_ptr<Battle::BattleSession> m_battleSession;
    // Where the won battle whose rewards are open leads once they are done.
    NodeScene m_afterWin;
    std::optional<Shop::PurchaseResult> m_lastPurchase;
    AfterRewards m_afterRewards = AfterRewards::Divination;
    bool m_endCleared = false;

    struct RunningBattle {
        std::shared_ptr<SceneManagement::BattleArgs> args;
        Battle::BattleSession* session = nullptr;
        Engine::CompositeDisposable subscriptions;
        std::optional<Battle::RunBattleResult> result;
    };
};

}  // namespace Zelt::App::Run
