/*
 * Carries the behaviour battle tokens share: healing, defeat, reactions and voice playback. News
 * of a heal or a defeat goes out in widening circles, first on the token's own subject, then on
 * its Events() set, then on a process-wide stream such as AnyHeal. Reactions are bound to the
 * token and handed to a scheduler it does not own. Partner notes the ID of the enemy that hit it
 * before passing the damage on to Token, and EmptyToken is a single shared instance with a locked
 * status container.
 */
#include "battle/tokens/Token.h"

#include <algorithm>

#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/tokens/Enemy.h"
#include "engine/runtime/Guid.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"

namespace Zelt::App::Battle::TokenOperator {

// Without a given container a Battle::StatusAffect is made. m_container is the same object seen as
// that class and is null when the given one is of another class, so check it before use. It reads
// m_statusAffect, which must therefore be declared before it, as members are initialised in
// declaration order.
Token::Token(std::string name, BattleActionContext* context, int maxHp, int hp, int money,
             std::unique_ptr<IStatusAffect> statusAffect,
             TokenOperator::TokenReactionScheduler* tokenReactionScheduler)
    : m_guidValue(Engine::Guid::NewGuid()),
      m_name(std::move(name)),
      m_health(maxHp, hp),
      m_money(money),
      m_statusAffect(statusAffect ? std::move(statusAffect) : std::make_unique<Battle::StatusAffect>()),
      m_container(dynamic_cast<Battle::StatusAffect*>(m_statusAffect.get())),
      m_context(context),
      m_tokenReactionScheduler(tokenReactionScheduler) {}

// One counter for all tokens, returned by reference so that callers can change it.
int& Token::TotalReactions() {
    static int s_totalStackExecuteReactionCount = 0;
    return s_totalStackExecuteReactionCount;
}
// Like the other Any streams, a function-local static: it is built on the first call, whatever the
// start-up order of source files, and outlives single tokens. Subscribers must therefore end their
// own subscriptions.
Engine::Subject<DamagedEvent>& Token::AnyDamaged() {
    static Engine::Subject<DamagedEvent> s_onAnyDamaged;
    return s_onAnyDamaged;
}
Engine::Subject<HealEvent>& Token::AnyHeal() {
    static Engine::Subject<HealEvent> s_onAnyHeal;
    return s_onAnyHeal;
}
Engine::Subject<DefeatEvent>& Token::AnyDefeat() {
    static Engine::Subject<DefeatEvent> s_onAnyDefeat;
    return s_onAnyDefeat;
}

Engine::Subject<StatusAffectEvent>& Token::AnyStatusAffect() {
    static Engine::Subject<StatusAffectEvent> s_onAnyStatusAffect;
    return s_onAnyStatusAffect;
}
Engine::Subject<StatusAffectTokenEvent>& Token::AnyNewStatusAffect() {
    static Engine::Subject<StatusAffectTokenEvent> s_onAnyNewStatusAffect;
    return s_onAnyNewStatusAffect;
}
Engine::Subject<StatusAffectTokenEvent>& Token::AnyAddStatusAffect() {
    static Engine::Subject<StatusAffectTokenEvent> s_onAnyAddStatusAffect;
    return s_onAnyAddStatusAffect;
}

Engine::Subject<ActiveChangeEvent>& Token::AnyActiveChange() {
    static Engine::Subject<ActiveChangeEvent> s_onActiveChange;
    return s_onActiveChange;
}
Engine::Subject<PlayReactionEvent>& Token::AnyPlayReaction() {
    static Engine::Subject<PlayReactionEvent> s_onAnyPlayReaction;
    return s_onAnyPlayReaction;
}
Engine::Subject<PlayEffectEvent>& Token::AnyPlayEffect() {
    static Engine::Subject<PlayEffectEvent> s_onAnyPlayEffect;
    return s_onAnyPlayEffect;
}
TokenEvents& Token::UnboundEvents() {
    static TokenEvents s_events;
    return s_events;
}

void Token::Heal(HealResult& healResult) {
    // A token that is not alive gets no heal and sends no heal event.
    if (!m_health.IsAlive()) return;
    // Runs before TakeHeal so that effects can still change the amount. Subscribers then get a
    // pointer to the caller's result, so they should not keep it.
    m_statusAffect->ExecuteAffect(StatusAffects::StatusAffectCondition::Healed, healResult);
    m_health.TakeHeal(healResult.Value());
    m_onHeal.OnNext(&healResult);
    Events().heal.OnNext(HealEvent{this, &healResult});
    AnyHeal().OnNext(HealEvent{this, &healResult});
}

// The events go out before OnDefeatTask is awaited, so follow-ups queued by subscribers run after
// it. The ReactionScope lasts through all the awaits until the coroutine ends.
Engine::Task<> Token::DefeatTask(Engine::CancellationToken ct, bool forceDefeat) {
    ReactionScope scope(*this);
    m_onDefeat.OnNext(DefeatEvent{this, forceDefeat});
    Events().defeat.OnNext(DefeatEvent{this, forceDefeat});
    AnyDefeat().OnNext(DefeatEvent{this, forceDefeat});
    co_await OnDefeatTask(ct, forceDefeat);
    // Emptiness is checked again after each await, so a follow-up added meanwhile also runs. Each
    // task is moved out and erased first, because an addition during the await could move the
    // elements.
    for (auto& pending = Events().defeatFollowUps; !pending.empty();) {
        Engine::Task<> followUp = std::move(pending.front());
        pending.erase(pending.begin());
        co_await followUp;
    }
}

Engine::Task<> Token::OnDefeatTask(Engine::CancellationToken, bool) { co_return; }

Engine::Subject<Token*>& Token::AnyDestroy() {
    static Engine::Subject<Token*> s_onAnyDestroy;
    return s_onAnyDestroy;
}

Engine::Task<> Token::OnDestroyTask(Engine::CancellationToken) { co_return; }

void Token::NotifyNewStatusAffect(StatusAffectBase* affect) { m_onNewStatusAffect.OnNext(affect); }

// Publishes without storing or comparing a flag here, so setting the same state twice sends the
// events twice.
void Token::SetActive(bool isActive) {
    Events().activeChange.OnNext(ActiveChangeEvent{this, isActive});
    AnyActiveChange().OnNext(ActiveChangeEvent{this, isActive});
}

// A null schedule is ignored. Without a scheduler the reaction is logged and dropped, and the
// caller gets no sign of it.
void Token::RequestScheduleReaction(ReactionSchedulePtr reactionSchedule) {
    if (!reactionSchedule) return;
    reactionSchedule->BindToken(this);
    if (!m_tokenReactionScheduler) {
        Engine::Log::Error("<color=red>Token[" + m_name + "] has no reaction scheduler; the reaction is not queued");
        return;
    }
    m_tokenReactionScheduler->AddSchedule(std::move(reactionSchedule));
}

Engine::Task<> Token::PlayAnimationTask(std::string tokenTimelineName, DirectorWrapMode wrapMode,
                                        const Engine::CancellationToken& ct) {
    // The reaction's own step: it copies the reaction for the views.
    return PlayReactionTask(GetTokenReaction(std::move(tokenTimelineName), wrapMode), ct);
}

std::string Token::GetTokenTimelineName(std::string_view reactionGroupID) const {
    const TokenTimelineKind kind = TimelineKind();
    // Returns before the group lookup, so a token of kind None needs no record for the ID.
    if (kind == TokenTimelineKind::None) return {};
    return std::string(Helper::MstReactionGroup(reactionGroupID).TokenTimeline(kind));
}

Token::CameraTimelineInfoSequence& Token::CameraTimelineInfoSequence::RegisterReaction(int markerIndex,
                                                                                       TokenReaction tokenReaction) {
    // Entries stay in call order; marker indexes are neither sorted nor checked for duplicates
    // here.
    m_reactions->emplace_back(markerIndex, std::move(tokenReaction));
    return *this;
}

Token::CameraTimelineInfoSequence& Token::CameraTimelineInfoSequence::RegisterReaction(
    int markerIndex, Token* token, std::string timelineName, PlayableHandle origin, const ITimelineMarker* marker,
    bool isPreload, float controlReturnRate, DirectorWrapMode wrapMode) {
    return RegisterReaction(markerIndex, TokenReaction(token, std::move(timelineName), origin, marker, isPreload,
                                                       controlReturnRate, wrapMode));
}

Token::PlayingVoiceScope Token::CreatePlayingVoiceScope() {
    ZELT_LOG_INFO(m_name + " ボイス再生開始");
    // Paired with the decrement in Dispose, so the count is the number of open scopes: two
    // overlapping voices take it to 1, 2, 1, 0.
    ++m_playingVoiceCount;
    return PlayingVoiceScope(this);
}

void Token::PlayingVoiceScope::Dispose() {
    // Clearing the pointer first makes a second Dispose do nothing, so each scope lowers the count
    // once.
    Token* token = std::exchange(m_token, nullptr);
    if (!token) return;
    --token->m_playingVoiceCount;
    ZELT_LOG_INFO(token->m_name + " ボイス再生終了");
}

EmptyToken& EmptyToken::Instance() {
    static EmptyToken s_instance;
    return s_instance;
}

// Locking in the constructor means no caller of Instance() can reach the shared container before
// it is locked.
EmptyToken::EmptyToken() : Token({}, nullptr, 100, 100, 0) { StatusAffect().SetLock(true); }

Partner::Partner(std::string name, int maxHp, int hp, int money, MstCostumePtr mstCostume,
                 BattleActionContext* context, TokenOperator::TokenReactionScheduler* scheduler,
                 std::unique_ptr<IStatusAffect> statusAffect)
    : Token(std::move(name), context, maxHp, hp, money, std::move(statusAffect), scheduler),
      m_mstCostume(std::move(mstCostume)) {
    // Runs once the costume is stored. The shorter constructor delegates here, so it gets the
    // links too, with an empty name and a null costume.
    SetupLinks();
}

Partner::Partner(BattleActionContext* context, int maxHp, int hp, int money,
                 std::unique_ptr<IStatusAffect> statusAffect,
                 TokenOperator::TokenReactionScheduler* tokenReactionScheduler)
    : Partner({}, maxHp, hp, money, nullptr, context, tokenReactionScheduler, std::move(statusAffect)) {}

Partner::~Partner() { DisposeUpdateEvent(); }

Engine::Task<> Partner::TakeDamageTask(std::shared_ptr<DamageResult> damageResult, Engine::CancellationToken ct,
                                       std::string_view reactionID, DamagedOption option) {
    // No frame of its own: the pipeline's task is the hit's.
    try {
        // The attacker must be read before the return, which moves damageResult away. A null
        // result keeps the last ID, while an attacker that is not an Enemy or has no master record
        // makes it empty.
        if (damageResult) {
            const auto* enemy = dynamic_cast<const Enemy*>(damageResult->AttackedToken());
            // Written over the last one's text, whose buffer a hit after the first reuses.
            const std::string_view id = enemy && enemy->MstEnemy() ? enemy->MstEnemy()->ID().View() : std::string_view();
            if (LastEnemyIDToAttack) LastEnemyIDToAttack->assign(id);
            else LastEnemyIDToAttack.emplace(id);
        }
        return Token::TakeDamageTask(std::move(damageResult), std::move(ct), reactionID, option);
    } catch (...) {
        // As this is not a coroutine, an exception would escape at the call itself; put into a
        // task, it reaches the caller at the await.
        return Engine::Task<>::FromException(std::current_exception());
    }
}

}  // namespace Zelt::App::Battle::TokenOperator
