/*
 * Plays card flights into piles and runs the waiting line of the cards the battle makes. In a
 * flight the card turns into its effect, and a pooled trail, not the card, travels a curved path
 * to the pile, plays its arrival and returns to its pool after a delay. A made card is set up and
 * opened, waits on a pooled timer that each new arrival resets, then flies to a pile or joins the
 * hand. Its handler is completed even when setup or the flight fails.
 */
#include "battle_view/CardEffectView.h"

#include <algorithm>
#include <exception>

#include "battle/flow/ReceiveEventMessages.h"
#include "battle_view/CardHandView.h"
#include "engine/anim/Tween.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/rx/MessageBroker.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::View {

// ---- CardEffectView ----

void CardEffectView::SetParts(CardTrailSpawner* trailSpawner, Engine::Transform* tempHand) {
    m_cardTrailSpawner = trailSpawner;
    m_tempHand = tempHand;
}

void CardEffectView::Start() { WarmUp().Forget(); }

Engine::Task<> CardEffectView::WarmUp() {
    auto* spawner = m_cardTrailSpawner.Get();
    if (!spawner) co_return;
    std::vector<Engine::Handle<CardTrail>> taken;
    // The trails are held until the loop ends so that each spawn has to supply another one;
    // returned one by one, the same trail could be handed out again each time.
    for (int i = 0; i < m_settings.preloadCount; ++i) {
        auto spawn = spawner->Spawn();
        CardTrail* trail = co_await spawn;
        taken.emplace_back(trail);
    }
    for (auto& trail : taken)
        if (auto* t = trail.Get(); t && m_cardTrailSpawner) m_cardTrailSpawner->Return(*t);
}

// The loop animation belongs to CardView, so null and other kinds of card view are ignored.
void CardEffectView::PlayCardChoiceAnimation(ICardView* playCard, bool isPlay) {
    if (auto* card = dynamic_cast<CardView*>(playCard)) card->PlayCardSelectLoopAnimation(isPlay);
}

Engine::Task<> CardEffectView::UseEffect(ICardView& playCard) {
    auto& t = playCard.transform();
    // Stops a tween still running on the card, such as a hand arrangement, which would go on
    // writing to the transform after the card is parked and set upright.
    Engine::Tween::Kill(t);
    if (auto* temp = m_tempHand.Get()) t.SetParent(temp, true);
    t.SetRotation(Engine::Quaternion::Identity());
    auto use = playCard.Use();
    co_await use;
}

Engine::Task<> CardEffectView::MoveEffectAsync(ICardView& playCard, CardMovePointViewBase& toMovePoint) {
    auto effect = playCard.ToEffect();
    co_await effect;
    auto land = Land(playCard, toMovePoint);
    co_await land;
}

// Same landing as MoveEffectAsync, but the change into the effect is not waited for.
Engine::Task<> CardEffectView::ImmediateMoveEffectAsync(ICardView& playCard, CardMovePointViewBase& toMovePoint) {
    playCard.ImmediatelyToEffect();
    auto land = Land(playCard, toMovePoint);
    co_await land;
}

// The handle is empty when no trail could fly, and then there is no arrival to play. The return is
// forgotten rather than awaited, so callers resume at the landing and not after the return delay.
Engine::Task<> CardEffectView::Land(ICardView& playCard, CardMovePointViewBase& toMovePoint) {
    auto flight = MoveAsync(playCard, toMovePoint);
    Engine::Handle<CardTrail> trail = co_await flight;
    if (auto* t = trail.Get()) {
        t->PlayArrivalAnimation();
        DelayReturn(trail).Forget();
    }
}

Engine::Task<Engine::Handle<CardTrail>> CardEffectView::MoveAsync(ICardView& playCard,
                                                                   CardMovePointViewBase& toMovePoint) {
    auto& cardTransform = playCard.transform();
    Engine::Tween::Kill(cardTransform);
    // Both ends are read before the first wait, so the card and the pile are not touched again
    // while the trail spawns and flies.
    const Engine::Vector3 start = cardTransform.Position();
    const Engine::Vector3 end = toMovePoint.EntryCardPoint().Position();
    // A presentation draw: the cosmetics stream, never a gameplay one.
    const float shift =
        Engine::Random::Stream(Engine::RandomStream::Cosmetics).Range(m_settings.minShiftSize, m_settings.maxShiftSize);
    // The middle point is lifted above the halfway point. With heights 0 and 100, a rise of 60 and
    // a shift between 1 and 3, it lies between 50 + 60 = 110 and 50 + 180 = 230.
    Engine::Vector3 middle = (start + end) * 0.5f;
    middle.y += m_settings.upMovePosition * shift;
    auto* spawner = m_cardTrailSpawner.Get();
    if (!spawner) co_return Engine::Handle<CardTrail>();
    auto spawn = spawner->Spawn();
    Engine::Handle<CardTrail> trail(co_await spawn);
    if (!trail) co_return trail;
    auto& t = trail->GetTransform();
    // The path below lists only the middle and the end, so the trail must already stand at the
    // start.
    t.SetPosition(start);
    t.SetRotation(Engine::Quaternion::Identity());
    Engine::Tween::Kill(t);
    auto& path = Engine::Tween::Path(t, {middle, end}, m_settings.moveCompletedTime, Engine::PathType::CatmullRom, 10);
    path.SetEase(m_settings.moveEase);
    auto done = path.ToTask(DestroyToken());
    co_await done;
    co_return trail;
}

// The local guard lowers the count when the coroutine ends, also when the wait throws, so the
// raised count cannot stick.
Engine::Task<> CardEffectView::DelayReturn(Engine::Handle<CardTrail> trail) {
    ++m_pendingReturns;
    struct Count {
        int* n;
        ~Count() { --*n; }
    } count{&m_pendingReturns};
    auto wait = Engine::Delay(k_trailReturnDelaySec, DestroyToken());
    co_await wait;
    if (auto* t = trail.Get(); t && m_cardTrailSpawner) m_cardTrailSpawner->Return(*t);
}

// ---- CardMakeActionView ----

Engine::Task<> CardMakeActionView::MoveTimer::WaitAsync(Engine::CancellationToken ct) {
    try {
        while (true) {
            // The time is added before the test, so the current frame counts. ResetTimer may zero
            // it between frames: with a start time of 0.5 s, a reset after 0.4 s makes the whole
            // wait about 0.9 s.
            m_timer += Engine::Time::DeltaTime();
            if (m_timer >= m_moveStartTime) co_return;
            auto frame = Engine::NextFrame(ct);
            co_await frame;
        }
    } catch (const Engine::OperationCanceledError&) {
        // The view went: the card stops waiting.
    }
}

void CardMakeActionView::MoveTimer::Dispose() {
    // Wraps this object in a unique_ptr to give ownership back to the pool; the caller must not
    // use the timer afterwards.
    if (m_owner) m_owner->ReturnInstance(std::unique_ptr<Battle::Helper::IPoolable<MoveTimerPool>>(this));
}

// Reuses an idle timer or makes one, then binds and sets it up either way, which clears time left
// from its last use. The released pointer is the caller's to give back through Dispose.
CardMakeActionView::MoveTimer* CardMakeActionView::MoveTimerPool::Rent(float moveStartTime) {
    std::unique_ptr<MoveTimer> timer;
    if (!Instance().TryRentInstance(timer)) timer = std::make_unique<MoveTimer>();
    timer->BindOwner(Instance());
    timer->Setup(moveStartTime);
    return timer.release();
}

void CardMakeActionView::SetParts(const Parts& parts) {
    m_cardSpawner = parts.cardSpawner;
    m_cardEffectView = parts.cardEffectView;
    m_cardHandView = parts.cardHandView;
    m_cardDeckView = parts.cardDeckView;
    m_cardCemeteryView = parts.cardCemeteryView;
    m_entryTransform = parts.entryTransform;
}

void CardMakeActionView::Setup(IManageableBattleAction& manageable) {
    if (auto* make = manageable.GetAction<CardMakeAction>()) {
        m_disposables.Add(make->OnCardMakeAsObservable().Subscribe([this](const CardMakeAction::CardMakeEvent& e) {
            OnMakeCard(std::get<0>(e), std::get<1>(e), std::get<2>(e)).Forget();
        }));
    }
}

void CardMakeActionView::OnDestroy() { m_disposables.Dispose(); }

// A timer that is no longer listed is ignored; OnMakeCard relies on this, since its success path
// calls here twice.
void CardMakeActionView::Forget(MoveTimer* timer) {
    auto it = std::find(m_moveTimers.begin(), m_moveTimers.end(), timer);
    if (it != m_moveTimers.end()) m_moveTimers.erase(it);
}

Engine::Task<> CardMakeActionView::OnMakeCard(BattleCardPtr card, ITaskHandler* handler,
                                              ToMovePointType toMovePointType) {
    // A new arrival holds back every card still waiting.
    for (auto* waiting : m_moveTimers) waiting->ResetTimer();
    auto* spawner = m_cardSpawner.Get();
    if (!card || !spawner) {
        if (handler) handler->DoComplete();
        co_return;
    }
    const Engine::Vector3 entry = m_entryTransform ? m_entryTransform->Position() : Engine::Vector3::Zero();
    Engine::Handle<CardView> view(&spawner->Rent(entry, {1.0f, 1.0f}, Engine::Quaternion::Identity()));
    // The list is counted before this timer joins it. With the defaults, three cards made together
    // get 0.5, 0.65 and 0.8 s, and as each arrival resets the others they leave 0.15 s apart.
    MoveTimer* timer =
        MoveTimerPool::Rent(m_receptionTimeMultiple * static_cast<float>(m_moveTimers.size()) + m_toMoveSec);
    m_moveTimers.push_back(timer);
    // These two flags tell the cleanup what is already done, so that a view is not returned twice
    // and a step is not completed twice.
    bool viewHandedOver = false;
    bool completed = false;
    std::exception_ptr failure;
    try {
        auto setup = view->SetupTask(*card);
        co_await setup;
        if (auto* at = m_entryTransform.Get()) view->GetTransform().SetParent(at, true);
        view->Open(card.get(), OpenCardAnimType::Spawned);
        // WaitAsync swallows a cancellation, so its return alone does not mean the time is up; the
        // token is tested next.
        auto wait = timer->WaitAsync(DestroyToken());
        co_await wait;
        // The view went while the card waited: nothing more is shown.
        if (DestroyToken().IsCancellationRequested()) throw Engine::OperationCanceledError(DestroyToken());
        switch (toMovePointType) {
            case ToMovePointType::Deck:
            case ToMovePointType::Cemetery: {
                Engine::MessageBroker::Default().Publish(SendSEData{k_moveSeID});
                auto* pile = (toMovePointType == ToMovePointType::Deck ? m_cardDeckView : m_cardCemeteryView).Get();
                // Without the flight view or the pile there is no flight, and the card goes
                // straight back to its pool.
                if (auto* effect = m_cardEffectView.Get(); effect && pile) {
                    auto move = effect->MoveEffectAsync(*view, *pile);
                    co_await move;
                }
                if (view && m_cardSpawner) m_cardSpawner->Return(*view);
                viewHandedOver = true;
                break;
            }
            case ToMovePointType::Hand:
                // If the hand is gone, the flag stays false and the cleanup returns the view.
                if (auto* hand = m_cardHandView.Get()) {
                    hand->AddCard(*view);
                    viewHandedOver = true;
                }
                break;
            // No destination: the step completes normally and the cleanup returns the view to the
            // card pool.
            case ToMovePointType::Invalid:
                break;
            default:
                throw Engine::ArgumentOutOfRangeError("toMovePointType");
        }
        if (handler) handler->DoComplete();
        completed = true;
        Forget(timer);
        if (view) view->SetInteractable(true);
    } catch (...) {
        failure = std::current_exception();
    }
    // Every path: the timer leaves the waiting list and goes back to its pool, a view nobody took goes
    // back to the card pool, and the step is not left waiting.
    Forget(timer);
    timer->Dispose();
    if (!viewHandedOver && view && m_cardSpawner) m_cardSpawner->Return(*view);
    if (!completed && handler) handler->DoComplete();
    // Rethrown last, so a failure reaches the task only after the timer, the view and the handler
    // are dealt with.
    if (failure) std::rethrow_exception(failure);
}

}  // namespace Zelt::App::Battle::View
