/*
 * Drives a whole run as a state machine: m_scene names the scene to play, Step plays or opens it,
 * and m_pending holds the decision that Submit must answer next. A headless session owns a World
 * of stores, hubs, streams and clocks and binds it around its work, because the run's rules reach
 * those through process-wide instances. Advance then steps on until a decision is pending or the
 * run has ended. The session for the game's scenes has no world; the scenes call the Enter and
 * Leave methods themselves, and Advance only marks NextScene. Nodes refer to m_node's run, so they
 * are dropped before it.
 */
#include "run/session/RunSession.h"

#include <climits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/scenes/PlayClock.h"
#include "app/scenes/SceneName.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/session/RunBattle.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/task/FrameScheduler.h"
#include "home/hub/model/HomeHubs.h"
#include "home/hub/model/HomeModel.h"
#include "master/records/MstMemoryManager.h"
#include "progress/achievement/AchievementManager.h"
#include "progress/commission/CommissionManager.h"
#include "progress/commission/ProgressEvents.h"
#include "run/end/MapClearModel.h"
#include "run/end/MapFailedRunEnd.h"
#include "run/map/MapVisit.h"
#include "run/map/RunRoute.h"
#include "run/reward/RewardCommon.h"
#include "save/store/UserData.h"

namespace Zelt::App::Run {

namespace {

using SceneManagement::SceneName;
using Mst::MstMemoryManager;
namespace P = Save::Parameter;

// Signals that the run cannot go on. The constructor and Submit catch this type alone and turn it
// into an ended run or a refusal; other exceptions pass through to the caller.
struct RunFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Binds an instance while it lives and then the one bound before.
template <class T>
class Binding {
public:
    // Bind hands back the instance bound before, which the destructor restores, so nested bindings
    // have to end in reverse order.
    explicit Binding(T& instance) : m_previous(T::Bind(&instance)) {}
    ~Binding() { T::Bind(m_previous); }
    // A copy would restore the previous instance a second time, possibly over a newer binding.
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

private:
    T* m_previous;
};

}  // namespace

const char* RunDecisionName(RunDecision decision) {
    switch (decision) {
        case RunDecision::ChooseNode: return "ChooseNode";
        case RunDecision::Rewards: return "Rewards";
        case RunDecision::OpenTreasure: return "OpenTreasure";
        case RunDecision::Rest: return "Rest";
        case RunDecision::Shop: return "Shop";
        case RunDecision::Battle: return "Battle";
        case RunDecision::Ended: return "Ended";
        case RunDecision::NextScene: return "NextScene";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

const char* RunMoveName(RunMove::Kind kind) {
    using K = RunMove::Kind;
    switch (kind) {
        case K::ChooseNode: return "ChooseNode";
        case K::TakeReward: return "TakeReward";
        case K::LeaveRewards: return "LeaveRewards";
        case K::OpenTreasure: return "OpenTreasure";
        case K::RestHeal: return "RestHeal";
        case K::RestEnhance: return "RestEnhance";
        case K::RestSkip: return "RestSkip";
        case K::Buy: return "Buy";
        case K::BuyRemoval: return "BuyRemoval";
        case K::LeaveShop: return "LeaveShop";
        case K::LeaveBattle: return "LeaveBattle";
    }
    return "?";
}

const char* RunEndName(RunEnd end) {
    switch (end) {
        case RunEnd::Clear: return "Clear";
        case RunEnd::Failed: return "Failed";
        case RunEnd::Retired: return "Retired";
        case RunEnd::Left: return "Left";
    }
    return "?";
}

// What a run plays on, all its own: the game's kinds of store, board, hub, streams, clocks and frame
// scheduler, none of them the game's. Torn down while bound (Teardown), before it goes.
struct RunSession::World {
    explicit World(bool fastForward) { frames.SetFastForward(fastForward); }
    // Torn down here when the session did not get to it (its construction threw).
    ~World();

    // Declared first so that it is destroyed last, after the hubs, the user data and the frames
    // that may still have tasks waiting on it.
    Engine::FrameScheduler scheduler;
    Engine::Time::detail::TimeState clock{};  // the world's clocks while it is not bound
    Engine::RandomWorld random;
    Engine::PreferenceStore store;
    // The hubs and the user data are held by pointer so that Teardown can end them while the
    // scheduler and the store still exist.
    std::unique_ptr<Commission::CommissionManager> commissions = std::make_unique<Commission::CommissionManager>();
    std::unique_ptr<Achievement::AchievementManager> achievements = std::make_unique<Achievement::AchievementManager>();
    std::unique_ptr<Save::UserData> user = std::make_unique<Save::UserData>();
    Engine::HeadlessFrames frames{Engine::HeadlessFrames::Kind::Waits};

    // The hubs and the store go, then what they left waiting (a save's flush wait ends when its time
    // comes) runs out; anything still parked then is abandoned, so no frame outlives the scheduler.
    void Teardown() {
        commissions.reset();
        achievements.reset();
        user.reset();
        // The wait is bounded: after 1200 frames whatever is still parked is dropped by the reset
        // below instead of holding up the teardown.
        frames.StepUntil([this] { return scheduler.ParkedCount() == 0; }, 1200);
        if (scheduler.ParkedCount() != 0) scheduler.Reset();
    }
};

// The world bound; what was bound before comes back at the end, the clocks swapped back. The game's
// session has no world of its own: what is bound stays.
class RunSession::Bound {
public:
    // A null world leaves m_bound empty, so the constructor and the destructor both change
    // nothing. This lets shared methods bind without asking which kind of session they run in.
    explicit Bound(World* world) {
        if (world) m_bound.emplace(*world);
    }

private:
    struct Bindings {
        explicit Bindings(World& world)
            : world(world),
              scheduler(Engine::FrameScheduler::Bind(&world.scheduler)),
              random(Engine::Random::Bind(&world.random)),
              store(world.store),
              user(*world.user),
              commissions(*world.commissions),
              achievements(*world.achievements) {
            // The exchange swaps both ways: while bound, world.clock holds the outer clocks, and
            // the same call in the destructor puts each set back in its place.
            Engine::Time::Exchange(world.clock);
        }
        // The body restores the clocks, the streams and the scheduler first; the Binding members
        // then unwind in reverse order, from the achievements back to the store.
        ~Bindings() {
            Engine::Time::Exchange(world.clock);
            Engine::Random::Bind(random);
            Engine::FrameScheduler::Bind(scheduler);
        }
        Bindings(const Bindings&) = delete;
        Bindings& operator=(const Bindings&) = delete;

        World& world;
        Engine::FrameScheduler* scheduler;
        Engine::RandomWorld* random;
        Binding<Engine::PreferenceStore> store;
        Binding<Save::UserData> user;
        Binding<Commission::CommissionManager> commissions;
        Binding<Achievement::AchievementManager> achievements;
    };
    std::optional<Bindings> m_bound;
};

RunSession::World::~World() {
    // A null user means that Teardown has already run, which is the normal case after the
    // session's destructor.
    if (!user) return;
    Bound bound(this);
    Teardown();
}

// A node's own draws: its streams over the store's run slots, as the node's scene makes them.
struct RunSession::NodeRun {
    // Both records are dereferenced without a test, so they must be loaded before a NodeRun is
    // made. The streams are declared before run because run is built over them.
    explicit NodeRun(int seed)
        : streams(seed), run(*Save::UserData::Instance().Map().Data(), *Save::UserData::Instance().Deck().Data(), streams) {}
    Engine::RandomStreams streams;
    RunContext run;
};

RunSession::RunSession(RunSessionSetup setup)
    : m_world(std::make_unique<World>(setup.fastForward)), m_frames(&m_world->frames), m_setup(std::move(setup)) {
    // Everything below reaches the store, the hubs and the streams through their bound instances,
    // so the world is bound before the first of them is used.
    Bound bound(m_world.get());
    try {
        if (!m_setup.events) throw RunFault("the run has no event player");
        // A new player's save and hubs, the run seed fixed.
        m_world->store.SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        auto& user = *m_world->user;
        user.SetHandlerFactory([] { return std::make_shared<Save::Handler::SessionSaveHandler>(); });
        user.Initialize(false);
        Progress::SetupHubs();
        // Seeding comes before the home draws anything, so the same seed and setup give the same
        // start.
        Engine::Random::SeedAll(m_setup.seed);
        auto player = user.Player().Data();
        player->SetStyleID(m_setup.style);
        player->SetDifficulty(m_setup.difficulty);
        // A style is picked at the home only once owned.
        if (!player->HasStyle(m_setup.style)) player->StyleDataList().emplace_back(m_setup.style);
        if (m_setup.atNode) {
            StartAtNode(*m_setup.atNode);
            return;
        }

        // The home's start of a run: its opening story first when one is unread, then the divination.
        Engine::RandomStreams homeStreams(Engine::Random::Stream(Engine::RandomStream::Map).Range(0, INT_MAX));
        // The home model writes its next scene into this shared result, which is read once the
        // story or the divination has been chosen.
        auto homeResult = std::make_shared<Home::HomeLifetimeScopeResult>();
        Home::HomeModel home({}, homeResult, homeStreams);
        home.SetRunStartEvents(&Home::HomeHubs::CommissionEvents(), &Home::HomeHubs::AchievementEvents());
        if (home.IsStartStory()) home.SetStartStorySceneArguments();
        else home.SetDivinationSceneArguments(true);
        m_scene = {homeResult->NextSceneName, homeResult->NextSceneArgs};
        Advance();
    } catch (const RunFault& fault) {
        // A fault here does not leave the constructor: the session exists, already ended, with the
        // reason in its outcome.
        Fail(fault.what());
    }
}

// Puts the given records into the store and decides the node directly, without a map visit. The
// checks come first, so a bad start is refused before the store is touched. Lock and story are
// optional, while map, deck, level and candidate are required.
void RunSession::StartAtNode(const RunNodeStart& start) {
    if (!start.map || !start.deck) throw RunFault("the run's node has no map or deck record");
    if (!start.level || !start.candidate) throw RunFault("the run's node names no level or candidate");
    auto mission = MstMemoryManager::Mission()->FindByMissionID(start.level->MissionID());
    if (!mission) throw RunFault("the level " + start.level->ID().Str() + " belongs to no mission");
    auto& user = *m_world->user;
    user.Map().SetData(start.map);
    user.Deck().SetData(start.deck);
    if (start.lock) user.Lock().SetData(start.lock);
    if (start.story) user.Story().SetData(start.story);
    user.Battle().Data()->SetEnergy(start.energy);
    // The node's draws come from the given seed, as a map entry's come from its own.
    Engine::RandomStreams streams(start.seed);
    RunContext run(*start.map, *start.deck, streams, start.lock.get(), start.story.get());
    // The listener hears of the map although no map step is played, since the node's decision
    // belongs to that scene.
    if (m_setup.onScene) m_setup.onScene(SceneName::k_Map);
    m_scene = MapNodeModel(run, start.kind, std::move(mission), start.level, start.candidate).Decision();
    if (m_scene.sceneName.empty())
        throw RunFault("the node " + start.candidate->ID().Str() + " opens no scene");
    Advance();
}

// Ends a session that plays a single node, once the run would go on to the map or to one of its
// end scenes, or at once with nodeOver. It returns false for a whole run, which then goes on.
// Unlike End it takes the outcome without playing the run's end, so the clear or failure save
// effects do not run.
bool RunSession::LeftNode(const std::string& scene, bool nodeOver) {
    if (!m_setup.atNode) return false;
    if (!nodeOver && scene != SceneName::k_Map && scene != SceneName::k_MapClear && scene != SceneName::k_MapFailed) return false;
    TakeOutcome();
    m_outcome.end = RunEnd::Left;
    m_outcome.scene = scene;
    m_ended = true;
    m_pending = RunDecision::Ended;
    return true;
}

RunSession::~RunSession() {
    // The members below may reach the bound instances while they are destroyed, so the world stays
    // bound until its teardown is through.
    Bound bound(m_world.get());
    if (m_battle) {
        // The subscriptions write into m_battle, so they go before the battle session closes and
        // before m_battle itself. The session pointer is still null when a battle failed before it
        // was assigned.
        m_battle->subscriptions.Dispose();
        if (m_battle->session) m_battle->session->Close();
    }
    m_battle.reset();
    m_battleSession.reset();
    m_map.reset();
    m_reward.reset();
    m_rest.reset();
    m_shop.reset();
    // The reward, rest and shop nodes hold references to this run, so it goes after them.
    m_node.reset();
    m_afterWin = {};
    if (m_world) m_world->Teardown();
}

RunSession::RunSession(ForScenes) : m_forScenes(true) {}

namespace {

RunSession*& BoundGameSession() {
    static RunSession* bound = nullptr;
    return bound;
}

}  // namespace

RunSession& RunSession::Game() {
    // A bound session takes precedence; the game's own one is created on the first call that finds
    // none bound.
    if (RunSession* bound = BoundGameSession()) return *bound;
    static RunSession own{ForScenes{}};
    return own;
}

// Returns the session bound before, so the caller can put it back. Binding null makes Game answer
// with its own session again.
RunSession* RunSession::Bind(RunSession* session) { return std::exchange(BoundGameSession(), session); }

P::MapParameter& RunSession::Map() const {
    // Goes to the world's user data directly, so it also works while the world is not bound. The
    // record must be loaded.
    return m_world ? *m_world->user->Map().Data() : *Save::UserData::Instance().Map().Data();
}
P::DeckParameter& RunSession::Deck() const {
    return m_world ? *m_world->user->Deck().Data() : *Save::UserData::Instance().Deck().Data();
}

bool RunSession::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    Bound bound(m_world.get());
    // Without frames of its own the session cannot move time on, so the condition is tested just
    // once.
    if (!m_frames) return pred();
    return m_frames->StepUntil(pred, maxFrames);
}

void RunSession::WithWorld(const std::function<void()>& fn) {
    Bound bound(m_world.get());
    fn();
}

const std::vector<MapNodeModel::NodeKind>& RunSession::NextNodes() const {
    // Static, so that the reference returned without a map stays valid. A reference into a map's
    // kinds lasts only as long as that map.
    static const std::vector<MapNodeModel::NodeKind> none;
    return m_map ? m_map->Kinds() : none;
}

void RunSession::Advance() {
    // The game's scenes step into the next scene themselves.
    if (m_forScenes) {
        if (!m_ended) m_pending = RunDecision::NextScene;
        return;
    }
    while (!m_ended && Step()) {
    }
}

// Plays or opens the scene in m_scene. True means that the scene is done and m_scene names the
// next one; false means that a decision is pending or the run has ended, which stops the loop in
// Advance.
bool RunSession::Step() {
    // Bounds a chain of scenes that never comes to an end, which would otherwise keep Advance
    // looping.
    if (m_steps >= m_setup.maxSteps) throw RunFault("the run took more than " + std::to_string(m_setup.maxSteps) + " steps");
    ++m_steps;
    // This refers into m_scene, so it changes as soon as a branch assigns the next scene. Each
    // such branch therefore returns instead of falling through to the comparisons below.
    const std::string& name = m_scene.sceneName;
    if (m_setup.onScene) m_setup.onScene(name);
    if (LeftNode(name)) return false;
    // The play-time clock as the scene sets it on entering; the session's clock is its virtual time.
    SceneManagement::SetPlayClockFor(name, m_scene.args.get());
    if (name == SceneName::k_Event) {
        auto event = std::dynamic_pointer_cast<SceneManagement::EventArgs>(m_scene.args);
        if (!event) throw RunFault("an event scene without its arguments");
        // The event runs to its end inside Play. The local pointer keeps its arguments alive while
        // TakeEventEnd replaces m_scene.
        TakeEventEnd(*event, m_setup.events->Play(*event, *m_frames));
        // An event node is its event: where the event goes (a battle it set, say) is the run's next step.
        if (m_setup.atNode && m_setup.atNode->kind == MapNodeModel::NodeKind::Event) LeftNode(m_scene.sceneName, true);
        return !m_ended;
    }
    if (name == SceneName::k_Divination) {
        if (m_setup.divinationStandIn) {
            m_scene = SceneAfterDivination();
            return true;
        }
        // OpenDivination returns true when a panel waits for the player, which is when stepping
        // has to stop, hence the negation. The shop below follows the same pattern.
        return !OpenDivination(dynamic_cast<const SceneManagement::DivinationArgs*>(m_scene.args.get()));
    }
    if (name == SceneName::k_Map) {
        StepMap();
        return false;
    }
    if (name == SceneName::k_Battle) {
        auto battle = std::dynamic_pointer_cast<SceneManagement::BattleArgs>(m_scene.args);
        if (!battle) throw RunFault("a battle scene without its arguments");
        StartBattle(battle);
        return false;
    }
    if (name == SceneName::k_Ending) {
        m_scene = SceneAfterEnding(dynamic_cast<const SceneManagement::EndingArgs*>(m_scene.args.get()));
        if (m_scene.sceneName.empty()) throw RunFault("an ending that leads nowhere");
        return true;
    }
    if (const RunEndScene end = RunEndSceneOf(name); end != RunEndScene::None) {
        const bool cleared = end == RunEndScene::Cleared;
        End(cleared ? RunEnd::Clear : RunEnd::Failed, cleared);
        return false;
    }
    if (name == SceneName::k_Treasure) {
        OpenTreasure(m_scene.args);
        return false;
    }
    if (name == SceneName::k_Rest) {
        OpenRest(std::dynamic_pointer_cast<SceneManagement::RestArgs>(m_scene.args));
        return false;
    }
    if (name == SceneName::k_Shop) return !OpenShop(std::dynamic_pointer_cast<SceneManagement::ShopArgs>(m_scene.args), nullptr);
    // Raised for a scene that no branch knows, so a run cannot stall silently on it.
    throw RunFault("the run reached the scene '" + name + "', which the run session does not play");
}

void RunSession::OpenMap() {
    DropNodes();
    auto& user = Save::UserData::Instance();
    // Map and deck are dereferenced and must be loaded, while the lock and story records are
    // passed as pointers that may be null.
    m_map = std::make_unique<MapVisit>(*user.Map().Data(), *user.Deck().Data(), user.Lock().Data().get(),
                                       user.Story().Data().get(), true);
    m_pending = RunDecision::ChooseNode;
}

void RunSession::OpenTreasure(SceneManagement::SceneArgumentPtr args) {
    DropNodes();
    // The seed is drawn when the box opens as a node, one draw for each treasure, and later steps
    // of that node use its own streams.
    m_node = std::make_unique<NodeRun>(RewardNode::DrawnSeed());
    m_reward = std::make_unique<RewardNode>(m_node->run, std::move(args), RewardNode::Kind::Treasure);
    // Tells RewardsDone to count a floor and to keep the scene that follows an ordinary node.
    m_afterRewards = AfterRewards::NextFloor;
    m_pending = RunDecision::OpenTreasure;
}

void RunSession::OpenRest(std::shared_ptr<SceneManagement::RestArgs> args) {
    DropNodes();
    m_node = std::make_unique<NodeRun>(k_fixedNodeSeed);
    // The game keeps a confirmed choice as the scene's resume point; a headless run never resumes.
    RestModel::StatusSaver saver;
    if (m_forScenes) saver = RestModel::SaveToStore;
    m_rest = std::make_unique<RestNode>(m_node->run, std::move(args), std::move(saver));
    m_pending = RunDecision::Rest;
}

// Returns whether a shop is waiting. On false NodeDone has already counted the floor and set the
// next scene, so callers must not do it again. A row is found only when the arguments and their
// drawn shop exist, which is why both are dereferenced below without another test.
bool RunSession::OpenShop(const std::shared_ptr<SceneManagement::ShopArgs>& args, Shop::IShopHost* answers) {
    DropNodes();
    auto row = ShopNode::ShopOf(args.get());
    // A shop that cannot open sends the run on to the map.
    if (!row) {
        NodeDone(true);
        return false;
    }
    m_node = std::make_unique<NodeRun>(k_fixedNodeSeed);
    // With a scene's answers the shop is only set up here and the scene calls Arrive later; the
    // headless constructor does both at once.
    if (answers) {
        m_shop = std::make_unique<ShopNode>(m_node->run, *answers);
        m_shop->Setup(*row, *args->DrawnShopData());
    } else {
        m_shop = std::make_unique<ShopNode>(m_node->run, *row, *args->DrawnShopData());
    }
    m_pending = RunDecision::Shop;
    return true;
}

void RunSession::DropNodes() {
    m_map.reset();
    m_reward.reset();
    m_rest.reset();
    m_shop.reset();
    m_node.reset();
    // A purchase result belongs to the shop it was made in, so it goes with the node.
    m_lastPurchase.reset();
}

namespace {

bool RunRecordsLoaded() {
    auto& user = Save::UserData::Instance();
    return user.Map().Data() && user.Deck().Data();
}

}  // namespace

MapVisit& RunSession::EnterMap() {
    m_scene = {SceneName::k_Map, nullptr};
    OpenMap();
    return *m_map;
}

RestNode* RunSession::EnterRest(std::shared_ptr<SceneManagement::RestArgs> args) {
    // Without records the session is left as it was, and the null return tells the scene that
    // there is nothing to play.
    if (!RunRecordsLoaded()) return nullptr;
    m_scene = {SceneName::k_Rest, args};
    OpenRest(std::move(args));
    return m_rest.get();
}

RewardNode* RunSession::EnterTreasure(SceneManagement::SceneArgumentPtr args) {
    if (!RunRecordsLoaded()) return nullptr;
    m_scene = {SceneName::k_Treasure, args};
    OpenTreasure(std::move(args));
    return m_reward.get();
}

ShopNode* RunSession::EnterShop(std::shared_ptr<SceneManagement::ShopArgs> args, Shop::IShopHost& answers) {
    m_scene = {SceneName::k_Shop, args};
    if (!RunRecordsLoaded()) {
        // Unlike the rest and the treasure, a shop without records counts as visited: its floor is
        // added and the run moves on.
        NodeDone(true);
        m_pending = RunDecision::NextScene;
        return nullptr;
    }
    if (!OpenShop(args, &answers)) {
        m_pending = RunDecision::NextScene;
        return nullptr;
    }
    return m_shop.get();
}

bool RunSession::OpenDivination(const SceneManagement::DivinationArgs* args) {
    DropNodes();
    // Only a pack with something in it opens the panel.
    const auto pack = DivinationPackToGrant(args);
    if (!pack) {
        m_scene = SceneAfterDivination();
        // False covers both a missing pack and a panel that is done at once; in either case
        // m_scene already names what follows.
        return false;
    }
    return OpenRewards(pack.get(), AfterRewards::Divination);
}

RewardNode* RunSession::EnterDivination(std::shared_ptr<SceneManagement::DivinationArgs> args) {
    m_scene = {SceneName::k_Divination, args};
    // None to grant, or a panel done at once: the divination goes on to the map.
    if (!OpenDivination(args.get())) m_pending = RunDecision::NextScene;
    // Null when there was no pack to grant. In the game's session a panel done at once is still
    // returned, ended, because NodeDone keeps it there.
    return m_reward.get();
}

const NodeScene& RunSession::LeaveDivination() {
    // A panel still open is closed through RewardsDone. If its last reward was taken, or none was
    // opened, only the next scene has to be set.
    if (m_reward && m_afterRewards == AfterRewards::Divination && m_pending == RunDecision::Rewards) RewardsDone();
    else m_scene = SceneAfterDivination();
    m_pending = RunDecision::NextScene;
    return m_scene;
}

RewardNode& RunSession::EnterRewards(const Save::Parameter::DrawnRewardPackData* pack) {
    DropNodes();
    OpenRewards(pack, AfterRewards::AfterWin);
    // Relies on the game's session, where NodeDone leaves the node standing even when the panel
    // was done at once.
    return *m_reward;
}

const NodeScene& RunSession::EndNode() {
    // A move that ended the node has already counted its floor and set the next scene, so a
    // repeated call must not run NodeDone again.
    if (m_pending == RunDecision::NextScene) return m_scene;
    NodeDone(true);
    m_pending = RunDecision::NextScene;
    return m_scene;
}

void RunSession::CloseNode(const void* node) {
    // A scene may close late, after the next node was entered, so only a pointer to a node the
    // session still holds has an effect. Null is turned away first because it would match any
    // unset node.
    if (!node || (node != m_map.get() && node != m_reward.get() && node != m_rest.get() && node != m_shop.get())) return;
    DropNodes();
    // Closing a node before its step was done leaves nothing to answer, so further moves are
    // refused.
    if (m_pending != RunDecision::NextScene) m_pending = RunDecision::Ended;
}

void RunSession::StepMap() {
    OpenMap();
    auto& map = *Save::UserData::Instance().Map().Data();
    // A faulty map is reported first, then a retirement is carried out, and only after that does
    // an empty list of next nodes count as an error.
    if (m_map->Fault() != MapVisit::Problem::None) throw RunFault(m_map->Why());
    if (m_map->Retires()) {
        m_map->Retire();
        m_map.reset();
        End(RunEnd::Retired, false);
        return;
    }
    if (m_map->Next().empty())
        throw RunFault("the level " + std::to_string(m_map->Entry().nodeIndex) + " of " +
                       map.CurrentMissionID() + " leads nowhere");
}

Battle::BattleSessionSetup RunSession::BattleSetupOf(const SceneManagement::BattleArgs& args) const {
    // The store's run slots; a headless run writes them at its nodes, not at each of the battle's steps.
    Battle::BattleRunState run = Battle::BattleRunState::FromUserData();
    if (!m_forScenes) run.save = nullptr;
    return Battle::RunBattleSetup(args, std::move(run));
}

Battle::RunBattleExit RunSession::TakeBattleExit(const Battle::RunBattleResult& result, const SceneManagement::BattleArgs* args) {
    Battle::RunBattleExit exit = Battle::ExitRunBattle(result, args);
    if (exit.won) {
        // A won battle counts its floor here, so the reward panel that follows must not count it
        // again.
        ++m_outcome.battles;
        ++m_outcome.floors;
    }
    return exit;
}

Battle::BattleSessionSetup RunSession::EnterBattle(std::shared_ptr<SceneManagement::BattleArgs> args) {
    DropNodes();
    m_scene = {SceneName::k_Battle, args};
    // Kept apart from m_scene so that LeaveBattle still has the arguments if the scene has been
    // replaced by then.
    m_sceneBattle = args;
    m_pending = RunDecision::Battle;
    return BattleSetupOf(*args);
}

Battle::RunBattleExit RunSession::LeaveBattle(const Battle::RunBattleResult& result) {
    Battle::RunBattleExit exit = TakeBattleExit(result, m_sceneBattle.get());
    m_sceneBattle.reset();
    m_scene = {exit.scene, exit.args};
    m_pending = RunDecision::NextScene;
    return exit;
}

void RunSession::StartBattle(const std::shared_ptr<SceneManagement::BattleArgs>& args) {
    m_battle = std::make_unique<RunningBattle>();
    m_battle->args = args;
    auto setup = BattleSetupOf(*args);
    // One BattleSession serves all of a headless run's battles: later ones reset it, and
    // m_battle->session only borrows it.
    if (m_battleSession)
        m_battleSession->Reset(std::move(setup));
    else
        m_battleSession = std::make_unique<Battle::BattleSession>(std::move(setup));
    m_battle->session = m_battleSession.get();
    auto& session = *m_battle->session;
    if (!session.Build()) throw RunFault("the battle " + args->BattleStageID() + " did not start: " + session.Error());
    auto& context = *session.Context();
    // The context is fetched once Build has succeeded, and the hubs go in before the views connect
    // and the battle starts, so both can count on them.
    context.Services() = Progress::BattleHubs();
    session.ConnectViews();
    session.Prepare();
    // The listener sees the battle prepared but not started, which is its chance to attach before
    // the first action.
    if (m_setup.onBattle) m_setup.onBattle(session);
    // The callback captures a plain pointer to the running battle. That holds because the
    // subscriptions live in the same object and are disposed before it is destroyed.
    auto* battle = m_battle.get();
    Battle::ConnectRunBattle(context, m_battle->subscriptions,
                             [battle](const Battle::RunBattleResult& result) { battle->result = result; });
    if (args->IsLastBattle()) Battle::StopPlayClockAtLastBossFall(context, m_battle->subscriptions);
    if (!session.Start()) throw RunFault("the battle " + args->BattleStageID() + " did not start: " + session.Error());
    m_pending = RunDecision::Battle;
}

void RunSession::CloseBattle() {
    // Disposing first keeps anything the closing sets off from writing a result. The session is
    // cleared only after the extra frame, so work left waiting still finds it.
    m_battle->subscriptions.Dispose();
    m_battle->session->Close();
    // What the closed battle left for the next frame runs before the run goes on.
    if (m_frames) m_frames->StepFrames(1);
    m_battleSession->Clear();
    m_battle.reset();
}

void RunSession::LeaveDecidedBattle() {
    // Copied, because CloseBattle destroys m_battle. For the same reason the exit is worked out
    // from the result before the battle is closed.
    auto args = m_battle->args;
    const Battle::RunBattleExit exit = TakeBattleExit(*m_battle->result, args.get());
    CloseBattle();
    if (!exit.won) {
        // A lost battle ends a single-node session as left and a whole run as failed.
        if (!LeftNode(exit.scene)) End(RunEnd::Failed, false);
        return;
    }
    // The scene after the win waits here while the rewards are open; RewardsDone moves it into
    // m_scene.
    m_afterWin = {exit.scene, exit.args};
    // The reward step's panel opens over the pack it handed out, an empty one too (it draws its seed
    // and is done at once), as the battle's reward view opens it.
    if (exit.rewards) {
        // True means that the panel waits for the player. On false RewardsDone has already run, so
        // the run can advance at once.
        if (OpenRewards(exit.rewardPack.get(), AfterRewards::AfterWin)) return;
    } else {
        m_afterRewards = AfterRewards::AfterWin;
        RewardsDone();
    }
    Advance();
}

// Expects the previous nodes to be dropped, since it replaces the run they refer to. Returns
// whether the panel waits; one with nothing to take is settled before returning and never becomes
// a pending decision.
bool RunSession::OpenRewards(const Save::Parameter::DrawnRewardPackData* pack, AfterRewards after) {
    m_node = std::make_unique<NodeRun>(RewardNode::DrawnSeed());
    m_reward = std::make_unique<RewardNode>(m_node->run, pack);
    m_afterRewards = after;
    if (m_reward->Ended()) {
        RewardsDone();
        return false;
    }
    m_pending = RunDecision::Rewards;
    return true;
}

void RunSession::RewardsDone() {
    // Only a treasure counts its floor here: a battle's was counted at its exit, and the
    // divination adds none. NodeDone also sets the scene after an ordinary node, which stays for a
    // treasure and is replaced below for the other two.
    NodeDone(m_afterRewards == AfterRewards::NextFloor);
    if (m_afterRewards == AfterRewards::Divination)
        m_scene = SceneAfterDivination();
    else if (m_afterRewards == AfterRewards::AfterWin) {
        // Moved, then cleared: the profiled release link warned of a false overflow in the exchange.
        m_scene = std::move(m_afterWin);
        m_afterWin = {};
    }
}

void RunSession::TakeEventEnd(const SceneManagement::EventArgs& args, NodeScene next) {
    // Replacing m_scene drops the session's hold on the old arguments, so the caller must keep
    // args alive for the line below.
    m_scene = std::move(next);
    if (args.Type() == SceneManagement::EventArgs::EventType::Event) ++m_outcome.floors;
}

void RunSession::EnterEvent(std::shared_ptr<SceneManagement::EventArgs> args) {
    DropNodes();
    // The event's choices are its scene's to answer, as a battle's are the battle's.
    m_scene = {SceneName::k_Event, std::move(args)};
}

const NodeScene& RunSession::LeaveEvent(const SceneManagement::EventArgs& args, NodeScene next) {
    TakeEventEnd(args, std::move(next));
    m_pending = RunDecision::NextScene;
    return m_scene;
}

void RunSession::NodeDone(bool countFloor) {
    // The game's leaving scene still shows its node; it goes when the scene closes it.
    if (!m_forScenes) DropNodes();
    if (countFloor) ++m_outcome.floors;
    m_scene = SceneAfterNode();
}

void RunSession::TakeOutcome() {
    auto& user = Save::UserData::Instance();
    // Without records the values taken earlier stay. The lists are cleared below because the
    // outcome can be taken more than once.
    if (!user.Map().Data() || !user.Deck().Data()) return;
    const auto& map = *user.Map().Data();
    m_outcome.money = map.Money();
    m_outcome.hp = map.HP();
    m_outcome.maxHp = map.MaxHP();
    m_outcome.deck.clear();
    for (const auto& card : user.Deck().Data()->CardDataList()) m_outcome.deck.push_back({card->CardID(), card->Level()});
    m_outcome.charms.clear();
    for (const auto& charm : map.EquippedCharms()) m_outcome.charms.push_back(charm->CharmID());
}

void RunSession::End(RunEnd end, bool cleared) {
    // Read before the end's save effects, which give the store fresh slots that no longer describe
    // this run.
    TakeOutcome();
    m_outcome.end = end;
    m_ended = true;
    m_pending = RunDecision::Ended;
    StartEnd(cleared, {});
    FinishEnd();
    // What the run's end left for the next frame (a progress save) runs before anything else starts.
    if (m_frames) m_frames->StepFrames(2);
}

// The one place a run ends: the clear's or the failure's save effects, then the title's fresh slots.
void RunSession::StartEnd(bool cleared, const std::function<void()>& shown) {
    // Remembered for FinishEnd, which can come much later: a scene calls BeginRunEnd and
    // FinishRunEnd separately, while End runs both halves in a row. The callback is used by a
    // clear only.
    m_endCleared = cleared;
    if (cleared) MapClear::MapClearModel::BeginClear(shown);
    else MapFailed::MapFailedRunEnd::CloseOpenRun();
}

void RunSession::FinishEnd() {
    if (m_endCleared) MapClear::MapClearModel::UpdateProgress();
    else MapFailed::MapFailedRunEnd::ResetAndSave();
}

void RunSession::BeginRunEnd(bool cleared, const std::function<void()>& shown) {
    DropNodes();
    TakeOutcome();
    m_outcome.end = cleared ? RunEnd::Clear : RunEnd::Failed;
    m_pending = RunDecision::Ended;
    StartEnd(cleared, shown);
}

void RunSession::FinishRunEnd() { FinishEnd(); }

void RunSession::Fail(const std::string& why) {
    if (m_battle) {
        m_battle->subscriptions.Dispose();
        m_battleSession->Clear();
        m_battle.reset();
    }
    // The reason is kept even if the run had already ended, in which case its first ending stands.
    // Otherwise a faulted run is closed as retired.
    m_outcome.error = why;
    if (!m_ended) End(RunEnd::Retired, false);
}

void RunSession::Stop(const std::string& why) {
    if (m_ended) return;
    Bound bound(m_world.get());
    // Closed properly, with its extra frame, before Fail runs, which then finds no battle left to
    // clear.
    if (m_battle) CloseBattle();
    Fail(why);
}

void RunSession::LegalMoves(std::vector<RunMove>& moves) const {
    // A panel asks the store what the player holds: the session's.
    Bound bound(m_world.get());
    moves.clear();
    switch (m_pending) {
        case RunDecision::ChooseNode:
            for (std::size_t i = 0; i < NextNodes().size(); ++i)
                moves.push_back(RunMove::Of(RunMove::Kind::ChooseNode, static_cast<int>(i)));
            return;
        case RunDecision::Rewards:
        case RunDecision::OpenTreasure: m_reward->LegalMoves(moves); return;
        case RunDecision::Rest: m_rest->LegalMoves(moves); return;
        case RunDecision::Shop: m_shop->LegalMoves(moves); return;
        case RunDecision::Battle:
            // The battle's own choices are not listed here, so the list is empty until the battle
            // is decided.
            if (BattleDecided()) moves.push_back(RunMove::Of(RunMove::Kind::LeaveBattle));
            return;
        case RunDecision::Ended:
        case RunDecision::NextScene: return;
    }
}

std::vector<RunMove> RunSession::LegalMoves() const {
    std::vector<RunMove> moves;
    LegalMoves(moves);
    return moves;
}

RunSubmit RunSession::Submit(const RunMove& move) {
    Bound bound(m_world.get());
    try {
        return SubmitNow(move);
    } catch (const RunFault& fault) {
        // The game's run goes on in its scenes, which hear why the move was not taken.
        if (m_forScenes) return RunSubmit::Refuse(fault.what());
        Fail(fault.what());
        // In a headless run the faulty move counts as taken and the run has ended, so the reason
        // is found in the outcome and not in this answer.
        return {};
    }
}

RunSubmit RunSession::SubmitNow(const RunMove& move) {
    using K = RunMove::Kind;
    auto misfit = [&] {
        return RunSubmit::Refuse(std::string("a ") + RunMoveName(move.kind) + " move does not answer the pending decision (" +
                                 RunDecisionName(m_pending) + ")");
    };
    // Three nodes accept 0 to 2, and a count of zero refuses every index.
    auto index = [&](int count, const char* what) -> RunSubmit {
        if (move.index >= 0 && move.index < count) return {};
        return RunSubmit::Refuse(std::string(what) + " " + std::to_string(move.index) + " is out of range (0 to " +
                                 std::to_string(count) + " - 1)");
    };
    switch (m_pending) {
        case RunDecision::Ended: return RunSubmit::Refuse("the run has ended");
        case RunDecision::NextScene: return RunSubmit::Refuse("the step is done: the run goes on in the scene " + m_scene.sceneName);
        case RunDecision::ChooseNode: {
            if (move.kind != K::ChooseNode) return misfit();
            if (auto refused = index(static_cast<int>(m_map->Kinds().size()), "the next node"); !refused)
                return refused;
            const auto i = static_cast<std::size_t>(move.index);
            // Held in a local until its name is checked, so a node that opens no scene does not
            // overwrite m_scene.
            NodeScene next = m_map->Choose(i);
            if (next.sceneName.empty()) throw RunFault("the node " + m_map->Candidates()[i]->ID().Str() + " opens no scene");
            m_scene = std::move(next);
            // The game's deck slot goes with the resume point that the change to the node's scene saves.
            if (m_forScenes && m_map->ShufflesDeck(i)) Save::UserData::Instance().Deck().Save();
            if (!m_forScenes) m_map.reset();
            Advance();
            return {};
        }
        case RunDecision::OpenTreasure:
        case RunDecision::Rewards: {
            const bool shut = m_pending == RunDecision::OpenTreasure;
            // A shut box takes nothing but OpenTreasure, and an open panel takes anything but
            // that, so both mismatches fall to one comparison.
            if ((move.kind == K::OpenTreasure) != shut) return misfit();
            RunSubmit done;
            if (move.kind == K::OpenTreasure) done = m_reward->Open();
            else if (move.kind == K::TakeReward && move.index < 0) done = index(static_cast<int>(Panel()->Rewards().size()), "the reward");
            else if (move.kind == K::TakeReward) done = m_reward->Take(static_cast<std::size_t>(move.index), move.pick);
            else if (move.kind == K::LeaveRewards) done = m_reward->Leave();
            else return misfit();
            if (!done) return done;
            // Covers an explicit leave, the last reward taken and a treasure that turned out to be
            // empty.
            if (m_reward->Ended()) {
                RewardsDone();
                Advance();
            } else {
                m_pending = RunDecision::Rewards;
            }
            return {};
        }
        case RunDecision::Rest: {
            RunSubmit done;
            if (move.kind == K::RestHeal) done = m_rest->Heal();
            else if (move.kind == K::RestEnhance) done = m_rest->Enhance(move.cards);
            else if (move.kind == K::RestSkip) done = m_rest->Skip();
            else return misfit();
            // A taken move can leave the node open: an enhancement that raised no card is answered
            // ok and the same choice is offered again.
            if (done && m_rest->Ended()) {
                NodeDone(true);
                Advance();
            }
            return done;
        }
        case RunDecision::Shop: {
            if (move.kind == K::LeaveShop) {
                m_shop->Leave();
                NodeDone(true);
                Advance();
                return {};
            }
            // The game's shop asks its questions in its scene's dialogs: it buys through the node.
            if (!m_frames) return RunSubmit::Refuse("the game's shop buys through its scene");
            Shop::RackProduct* product = nullptr;
            if (move.kind == K::Buy) {
                if (auto refused = index(m_shop->rack.SlotCount(), "the rack slot"); !refused) return refused;
                product = &m_shop->rack.Slot(move.index);
                if (!product->shown) return RunSubmit::Refuse("the rack slot " + std::to_string(move.index) + " shows nothing");
            } else if (move.kind == K::BuyRemoval) {
                if (auto refused = index(Deck().CardDataList().Count(), "the deck card"); !refused) return refused;
                product = &m_shop->rack.Removal();
                // The host reads this when the purchase asks which card to remove, so it has to be
                // set before Buy runs.
                m_shop->host.removeIndex = move.index;
            } else {
                return misfit();
            }
            m_shop->host.confirm = move.confirm;
            // A removal is declined through the card window, so the index is cleared and the host
            // answers as if it had been closed.
            if (!move.confirm) m_shop->host.removeIndex = -1;
            m_lastPurchase = m_shop->Buy(*m_frames, *product);
            // No result means that the purchase outlasted its frame limit. One that the rack
            // turned down has ended normally: the move is taken, and m_lastPurchase holds what
            // came of it.
            if (!m_lastPurchase) throw RunFault("a purchase did not end");
            return {};
        }
        case RunDecision::Battle:
            if (move.kind != K::LeaveBattle) return misfit();
            if (!BattleDecided()) return RunSubmit::Refuse("the battle is not decided yet: its own decisions answer it");
            LeaveDecidedBattle();
            return {};
    }
    return misfit();
}

}  // namespace Zelt::App::Run
