#pragma once
// One battle standing on its own: its context, actions, input and random streams, built from a
// battle ID, the run state it reads and changes, and a seed. It needs no scene, plays no wipe and
// writes no save (its run state's save requests go to whoever gave them); the game's battle scene
// wraps one, tools and tests run one directly. Several may live side by side.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/BattleRunState.h"
#include "battle/flow/BattleStreams.h"
#include "battle/view/ViewContract.h"
#include "core/input/InputActionGroup.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/MessageBroker.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Lifetime.h"
#include "master/records/Battle.h"
#include "save/records/BattleParameter.h"

namespace Zelt::App::Battle {

class BattleInputData;
class BattleStartAction;
class CharmAbilityAffectAction;
class PartnerFirstTurnStatusAffectAction;
class CardAbilityContainer;
class CharmAbilityContainer;
namespace TokenOperator {
class TokenReactionScheduler;
}
namespace ContextBuilder {
class IDataBuilder;
}

struct BattleSessionSetup {
    std::string battleID;
    BattleRunState run;
    int seed = 0;
    // A battle of a run draws on from the run's streams: every purpose from runStream, the charm
    // targets from charmTargetStream (runStream when none). Without a run stream each purpose has the
    // session's own stream.
    Engine::IGameRandom* runStream = nullptr;
    Engine::IGameRandom* charmTargetStream = nullptr;
    // The battle slot's fields as the scene hands them over.
    bool isCleared = false;
    int enemyKillCount = 0;
    std::vector<std::string> usedSpecialCardIDs;
    std::shared_ptr<Save::Parameter::DrawnRewardPackData> rewardPack;
    bool isLastBattle = false;
    bool isLastMap = false;
    // Where the views' pointer messages arrive; none: the session's own broker, which only its own
    // players reach.
    Engine::MessageBroker* messages = nullptr;
    // The controller's "Battle" map; none: the battle takes messages only.
    std::optional<InputManagement::InputActionGroup> inputMap;
};

// Gives a session's part back to the frame pool it came from.
struct BattleSessionPartDelete {
    template <class T>
    void operator()(T* part) const noexcept;
};

class BattleSession {
public:
    explicit BattleSession(BattleSessionSetup setup);
    ~BattleSession();
    BattleSession(const BattleSession&) = delete;
    BattleSession& operator=(const BattleSession&) = delete;

    // The context and its actions; false (with Error()) when the battle has no record.
    bool Build();
    // Hands the context to each view (the headless set when none is given).
    void ConnectViews(std::vector<std::shared_ptr<View::Helper::IViewInitializable>> views = {});
    // The subscriptions that must be in place before the start.
    void Prepare();
    // Starts the battle up to its first wait; false (with Error()) when it has no partner.
    bool Start();
    // Build, views, Prepare and Start in one.
    bool Open(std::vector<std::shared_ptr<View::Helper::IViewInitializable>> views = {});
    // Ends every task of the battle (the battle is dropped where it stands): each frame the battle
    // started unwinds here, while its state is still there, and nothing of it runs again.
    void Close();
    // Ends this battle and lets its objects go; what the session keeps between battles stays.
    void Clear();
    // Clear, then the session plays another battle from setup (Build, or Open, next) as it would on a
    // new session.
    void Reset(BattleSessionSetup setup);

    BattleActionContext* Context() const { return m_context.get(); }
    BattleInputData* Input() const { return m_input.get(); }
    const std::vector<std::shared_ptr<View::Helper::IViewInitializable>>& Views() const { return m_views; }
    BattleStreams& Streams() { return m_streams; }
    const BattleSessionSetup& Setup() const { return m_setup; }
    const std::string& Error() const { return m_error; }
    Engine::CancellationToken DestroyToken() const { return m_destroy.Token(); }
    // The owner of every frame the battle starts; input from outside runs with it ambient.
    Engine::Lifetime& Tasks() { return *m_tasks; }
    // Set once the start signalled (the first player turn may begin).
    bool Started() const { return m_started; }
    // The result once the battle is decided and its result has run.
    const std::optional<BattleResultStatus>& Result() const { return m_result; }
    bool Finished() const { return m_result.has_value(); }

private:
    BattleSessionSetup m_setup;
    BattleStreams m_streams;
    std::string m_error;
    Engine::CancellationTokenSource m_destroy;
    // Ambient while the session builds and starts, so that the battle's frames, and the frames they
    // start, are owned by it rather than by whoever opened the session (or nobody).
    // Both end with their battle for good: a reset makes new ones.
    std::optional<Engine::TaskScope> m_tasks;
    std::shared_ptr<Engine::CompositeDisposable> m_battleEndDisposables;
    std::optional<Engine::CompositeDisposable> m_sessionDisposables;
    // The parts made per battle come from the frame pool: the next battle reuses this one's blocks
    // (and a block as large as the context's, from the heap, would make it sort its free lists).
    template <class T>
    using Part = std::unique_ptr<T, BattleSessionPartDelete>;
    // So are the card abilities, but for those that keep their battle's context: those are made again
    // for each battle and take the last one's places in the container.
    Part<CardAbilityContainer> m_cardAbilityContainer;
    std::vector<std::shared_ptr<IAction<BattleActionContext>>> m_cardAbilities;
    // The positions in m_cardAbilities of those made again for each battle, in order.
    std::vector<std::size_t> m_contextAbilities;
    // The charm abilities hold nothing of a battle (each Setup starts afresh): made with their
    // container once per session, and registered again in every battle's registry.
    Part<CharmAbilityContainer> m_charmAbilityContainer;
    std::vector<std::shared_ptr<IAction<BattleActionContext>>> m_charmAbilities;
    Part<TokenOperator::TokenReactionScheduler> m_tokenReactionScheduler;
    std::vector<std::shared_ptr<ContextBuilder::IDataBuilder>> m_builders;
    Part<Engine::MessageBroker> m_messages;
    Part<BattleInputData> m_input;
    Part<BattleActionContext> m_context;
    std::vector<std::shared_ptr<View::Helper::IViewInitializable>> m_views;
    BattleStartAction* m_start = nullptr;
    CharmAbilityAffectAction* m_charmAffect = nullptr;
    PartnerFirstTurnStatusAffectAction* m_firstTurn = nullptr;
    bool m_started = false;
    std::optional<BattleResultStatus> m_result;
};

}  // namespace Zelt::App::Battle
