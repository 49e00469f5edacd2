/*
 * Declares two components that work together: CardMakeActionView uses CardEffectView to carry made
 * cards to the deck or cemetery, while cards bound for the hand bypass it. SetParts has to come
 * before Start and before the first event, because work that finds its spawner missing is skipped.
 * Wait timers are lent by a shared pool and go back to it when a card's run ends.
 */
#pragma once
// The battle screen's card flights: the use effect of a played card, the trail that carries a card
// into a pile along a raised curve, and the cards the battle makes, which gather at an entry point
// and then leave for their pile one after another.

#include <memory>
#include <vector>

#include "battle/flow/CardMakeAction.h"
#include "battle/flow/helper/Pool.h"
#include "battle/view/ViewContract.h"
#include "battle_view/CardHandView.h"
#include "battle_view/CardView.h"
#include "battle_view/CardPileViews.h"
#include "battle_view/CardTrail.h"
#include "engine/anim/Ease.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::View {

class CardEffectView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    // Keeps a landed trail out of the pool while its arrival animation plays.
    static constexpr float k_trailReturnDelaySec = 2.0f;

    struct Settings {
        Engine::Ease moveEase = Engine::Ease::Linear;
        // Base rise of the curve in scene units, multiplied by a random factor between
        // minShiftSize and maxShiftSize: 3 to 9 with these defaults. A scene of another scale has
        // to set its own.
        float upMovePosition = 3.0f;
        float maxShiftSize = 3.0f;
        float minShiftSize = 1.0f;
        float moveCompletedTime = 0.5f;
        // A trail is away for the flight plus the return delay, 0.5 + 2.0 = 2.5 s by default, so
        // ten flights within that span use up the preloaded stock.
        int preloadCount = 10;
    };

    void SetParts(CardTrailSpawner* trailSpawner, Engine::Transform* tempHand);
    // Changes apply to later flights, but preloadCount matters only while the warm-up begun by
    // Start is running.
    Settings& GetSettings() { return m_settings; }

    void PlayCardChoiceAnimation(ICardView* playCard, bool isPlay);
    Engine::Task<> UseEffect(ICardView& playCard);
    Engine::Task<> MoveEffectAsync(ICardView& playCard, CardMovePointViewBase& toMovePoint);
    Engine::Task<> ImmediateMoveEffectAsync(ICardView& playCard, CardMovePointViewBase& toMovePoint);

    CardTrailSpawner* TrailSpawner() const { return m_cardTrailSpawner.Get(); }
    // Landed trails still waiting for their return.
    int PendingTrailReturns() const { return m_pendingReturns; }

protected:
    // Fills the trail pool.
    void Start() override;

private:
    Engine::Task<> WarmUp();
    Engine::Task<Engine::Handle<CardTrail>> MoveAsync(ICardView& playCard, CardMovePointViewBase& toMovePoint);
    Engine::Task<> Land(ICardView& playCard, CardMovePointViewBase& toMovePoint);
    Engine::Task<> DelayReturn(Engine::Handle<CardTrail> trail);

    Settings m_settings;
    Engine::Handle<CardTrailSpawner> m_cardTrailSpawner;
    // Parent of a played card during its use effect; when empty, the card keeps its current
    // parent.
    Engine::Handle<Engine::Transform> m_tempHand;
    int m_pendingReturns = 0;
};

class CardMakeActionView final : public Engine::Component, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_moveSeID = "se_btl_CardMove";

    class MoveTimerPool;

    class MoveTimer final : public Battle::Helper::IPoolable<MoveTimerPool> {
    public:
        void BindOwner(MoveTimerPool& owner) override { m_owner = &owner; }
        void Setup(float moveStartTime) {
            m_moveStartTime = moveStartTime;
            m_timer = 0.0f;
        }
        // Restarts the count but keeps the start time, so waiting cards keep their order of
        // leaving.
        void ResetTimer() { m_timer = 0.0f; }
        // Counts frame time until the start time is reached; a cancelled frame wait ends it at once.
        Engine::Task<> WaitAsync(Engine::CancellationToken ct);
        // Back to its pool.
        void Dispose();

        float MoveStartTime() const { return m_moveStartTime; }
        float Timer() const { return m_timer; }

    private:
        float m_moveStartTime = 0.0f;
        float m_timer = 0.0f;
        // Bound on each rent; Dispose does nothing while it is null.
        MoveTimerPool* m_owner = nullptr;
    };

    class MoveTimerPool final : public Battle::Helper::Pool<MoveTimerPool> {
    public:
        static MoveTimer* Rent(float moveStartTime);
        static int IdleCount() { return Instance().RentCount<MoveTimer>(); }
    };

    // Missing parts are tolerated: without the card spawner the step completes at once, and
    // without an entry transform the cards appear at the zero position.
    struct Parts {
        CardSpawner* cardSpawner = nullptr;
        CardEffectView* cardEffectView = nullptr;
        CardHandView* cardHandView = nullptr;
        CardMovePointViewBase* cardDeckView = nullptr;
        CardMovePointViewBase* cardCemeteryView = nullptr;
        Engine::Transform* entryTransform = nullptr;
    };
    void SetParts(const Parts& parts);

    void Setup(IManageableBattleAction& manageable) override;
    // The handler is completed after the trail lands for a pile, but right after the card is added
    // for the hand.
    Engine::Task<> OnMakeCard(BattleCardPtr card, ITaskHandler* handler, ToMovePointType toMovePointType);

    // Wait of a card that arrives alone; each card already waiting adds m_receptionTimeMultiple,
    // so a fourth gets 0.5 + 3 * 0.15 = 0.95 s.
    float m_toMoveSec = 0.5f;
    float m_receptionTimeMultiple = 0.15f;
    const std::vector<MoveTimer*>& MoveTimers() const { return m_moveTimers; }

protected:
    void OnDestroy() override;

private:
    void Forget(MoveTimer* timer);

    Engine::Handle<CardSpawner> m_cardSpawner;
    Engine::Handle<CardHandView> m_cardHandView;
    Engine::Handle<CardEffectView> m_cardEffectView;
    Engine::Handle<CardMovePointViewBase> m_cardDeckView, m_cardCemeteryView;
    Engine::Handle<Engine::Transform> m_entryTransform;
    // Borrowed pointers: a timer must leave this list before its Dispose, or a later arrival would
    // reset one that is idle or lent to another card.
    std::vector<MoveTimer*> m_moveTimers;
    Engine::CompositeDisposable m_disposables;
};

}  // namespace Zelt::App::Battle::View
