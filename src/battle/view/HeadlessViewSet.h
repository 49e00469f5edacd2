#pragma once
// The views of a battle run without presentation (the battle harness, CI and benchmarks): every
// handle a step publishes is completed, at once or after a simulated duration on the virtual clock.
// Camera timelines fire their marker events: reactions play on their tokens, defeats run.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/tokens/ITaskHandler.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/view/ViewContract.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Observable.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::App::Battle::View {

// The handle-carrying streams, each completed by exactly one owner: a real view when one plays it,
// else this set.
enum class HandleStream : std::uint32_t {
    Damaged,
    StatusAffect,
    TokenReaction,
    TokenEffect,
    PrepareCard,
    LoadTimeline,
    ExecuteTimeline,
    EnemySpawn,
    PartnerSpawn,
    CardDraw,
    Replenish,
    DeckToHand,
    CardMake,
    CardToCemetery,
    CardToExclude,
    CardToAssignment,
    CardToDeck,
    CardMenus,
    CardUsingStart,
    ResultTimeline,
    RewardGet,
    FamiliarSpawn,
    SpecialCardDraw,
    Count
};

class HeadlessViewSet final : public Helper::IViewInitializable {
public:
    struct Options {
        // 0 completes inside the publish; more waits that long (scaled game time) first.
        float completeDelaySec = 0.0f;
        // Streams that real views own; this set leaves their handles alone.
        std::uint32_t ownedElsewhere = 0;
    };
    static constexpr std::uint32_t Bit(HandleStream stream) {
        return 1u << static_cast<std::uint32_t>(stream);
    }

    HeadlessViewSet() : HeadlessViewSet(Options{}) {}
    explicit HeadlessViewSet(Options options) : m_options(options) {}
    ~HeadlessViewSet() override;
    HeadlessViewSet(const HeadlessViewSet&) = delete;
    HeadlessViewSet& operator=(const HeadlessViewSet&) = delete;

    // Subscribes to every handle-carrying stream of the battle's actions and combatants; the
    // subscriptions end with the battle.
    void Setup(IManageableBattleAction& manageable) override;

    // Completes the handles of one more stream; the streams of later actions join through it.
    template <class T>
    void Follow(IManageableBattleAction& manageable, const Engine::Observable<T>& stream,
                ITaskHandler* (*handlerOf)(const T&)) {
        m_subscriptions->Add(
            stream.Subscribe([this, handlerOf](const T& item) { Receive(handlerOf(item)); }));
        // The battle's group holds the subscriptions once; an ended group is told again so that it
        // ends the newcomer at once.
        Engine::CompositeDisposable& battleEnd = manageable.BattleEndDisposables();
        if (&battleEnd != m_heldBy || battleEnd.IsDisposed()) {
            battleEnd.Add(m_subscriptions);
            m_heldBy = &battleEnd;
        }
    }

    // Hands a stream to a real view; call before Setup.
    void LeaveTo(HandleStream stream) { m_options.ownedElsewhere |= Bit(stream); }
    bool Owns(HandleStream stream) const { return (m_options.ownedElsewhere & Bit(stream)) == 0; }

    int ReceivedCount() const { return m_received; }
    int CompletedCount() const { return m_completed; }
    int PendingCount() const { return m_received - m_completed; }
    // Camera timelines played or fired in skip mode.
    int TimelinesPlayed() const { return m_timelinesPlayed; }

private:
    void Receive(ITaskHandler* handler);
    void CompleteLater(ITaskHandler* handler);
    // Fires the request's marker events (a played shot plays each reaction after its delay; skip mode
    // fires every event at once) and completes the shot.
    void PlayTimeline(const ExecuteTimelineEvent& item, bool isForce);

    Options m_options;
    int m_received = 0;
    int m_completed = 0;
    int m_timelinesPlayed = 0;
    Engine::CancellationTokenSource m_lifetime;
    // Its token, taken once: every marker and delayed completion waits on it.
    Engine::CancellationToken m_lifetimeToken = m_lifetime.Token();
    // Also held by the battle's disposables; a view set that goes first ends them itself.
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions =
        std::make_shared<Engine::CompositeDisposable>();
    // The battle group that already holds m_subscriptions.
    const Engine::CompositeDisposable* m_heldBy = nullptr;
};

}  // namespace Zelt::App::Battle::View
