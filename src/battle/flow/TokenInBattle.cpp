// The members of the combatants (battle/tokens) that work through the battle context: hits, status
// effects, reactions and timelines, defeat and destruction. Their classes belong to the model, which
// ranks below the actions, so these bodies live with the actions.
#include "battle/tokens/Token.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleServices.h"
#include "battle/flow/CameraTimelineInfo.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "core/timeline/CameraTimelineNames.h"
#include "battle/flow/PartnerDamageSuppressAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/GameSequenceAction.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/tokens/Enemy.h"
#include "engine/rx/ObservableSources.h"
#include "save/store/UserData.h"
#include "battle/tokens/StatusAffectClasses.h"
#include "battle/flow/helper/TaskHandler.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"
#include "engine/task/WhenAll.h"
#include "core/util/TypeName.h"
#include "engine/text/Format.h"
#include "engine/text/NumberParse.h"

namespace Zelt::App::Battle {

void Health::ApplyRevivalAbility(TokenOperator::Token& damagedToken) {
    if (!damagedToken.IsPartner()) return;
    const auto battle = damagedToken.Context() ? damagedToken.Context()->RunBattle()
                                               : Save::UserData::Instance().Battle().Data();
    if (!battle || battle->RevivalHpRate() <= 0.0f) return;
    const float amount = battle->RevivalHpRate() * static_cast<float>(m_max);
    TakeHeal(static_cast<int>(Engine::RoundHalfToEven(amount)));
    battle->SetRevivalHpRate(0.0f);
}

}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::TokenOperator {

namespace {

const char* OptionName(DamagedOption option) {
    switch (option) {
        case DamagedOption::None: return "None";
        case DamagedOption::ImmediateReaction: return "ImmediateReaction";
        case DamagedOption::SkipStatusAffect: return "SkipStatusAffect";
        case DamagedOption::WaitEffect: return "WaitEffect";
        case DamagedOption::All: return "All";
    }
    return nullptr;
}

// A token timeline's rented request: given back with its events when the lease ends, unless handed on.
struct TokenTimelineLease {
    explicit TokenTimelineLease(CameraTimelineInfo* rented) : info(rented) {}
    TokenTimelineLease(const TokenTimelineLease&) = delete;
    TokenTimelineLease& operator=(const TokenTimelineLease&) = delete;
    ~TokenTimelineLease() {
        if (!info) return;
        info->DisposeReceiveEvents();
        info->Dispose();
    }
    CameraTimelineInfo* info;
};

// Copies of what a view reads until it completes the handle (a reaction, an effect's group): per-thread
// free lists of stable objects, so a step whose view ends at once needs neither a frame nor a fresh
// string (an assignment into a reused copy keeps its buffer).
template <class T>
class ViewCopies {
public:
    static T* Rent() {
        auto& idle = Lists().idle;
        if (idle.empty()) return new T(Blank());
        T* copy = idle.back().release();
        idle.pop_back();
        return copy;
    }
    static void Return(T* copy) {
        if (!copy) return;
        if (t_closed || Lists().idle.size() >= k_maxIdle) {
            delete copy;
            return;
        }
        Lists().idle.emplace_back(copy);
    }

private:
    static constexpr std::size_t k_maxIdle = 16;
    struct IdleLists {
        std::vector<std::unique_ptr<T>> idle;
        ~IdleLists() { t_closed = true; }
    };
    static IdleLists& Lists() {
        static thread_local IdleLists lists;
        return lists;
    }
    static T Blank() {
        if constexpr (std::is_same_v<T, TokenReaction>) {
            return TokenReaction(nullptr, {});
        } else {
            return T{};
        }
    }
    // Set once the thread's lists are gone: a copy given back later is freed.
    static inline thread_local bool t_closed = false;
};

// A rented copy, given back when the lease ends unless handed on.
template <class T>
struct ViewCopyLease {
    explicit ViewCopyLease(T* rented) : copy(rented) {}
    ViewCopyLease(const ViewCopyLease&) = delete;
    ViewCopyLease& operator=(const ViewCopyLease&) = delete;
    ~ViewCopyLease() { ViewCopies<T>::Return(copy); }
    T* Release() { return std::exchange(copy, nullptr); }
    T* copy;
};

// The rest of a reaction or effect whose view still shows it: the copy the view reads stays until then.
template <class T>
Engine::Task<> AwaitViewCopy(T* copy, Helper::TaskHandler& handler, Engine::CancellationToken ct) {
    ViewCopyLease<T> lease(copy);
    co_await handler.Wait(ct);
}

// The rest of a token timeline whose shot still plays: the reaction scope and the request stay until it ends.
Engine::Task<> AwaitTokenTimeline(Token& token, CameraTimelineInfo* info, Engine::Task<> play) {
    Token::ReactionScope scope(token);
    RentedCameraTimelineInfo request(info, true);
    co_await play;
}

// The rest of a status effect a view still shows: the scope, and what the step held, stay until it is done.
Engine::Task<> AwaitStatusEffectShown(Token& token, Helper::TaskHandler& handler, Engine::CancellationToken ct,
                                      [[maybe_unused]] StatusAffectBase::Package package,
                                      [[maybe_unused]] StatusAffectPtr affect) {
    Token::ReactionScope scope(token);
    co_await handler.Wait(ct);
}

std::string OptionText(DamagedOption option) {
    if (const char* name = OptionName(option)) return name;
    std::string text;
    for (DamagedOption flag : {DamagedOption::ImmediateReaction, DamagedOption::SkipStatusAffect,
                               DamagedOption::WaitEffect}) {
        if (!BattleEnumExtensions::HasDamagedOption(option, flag)) continue;
        if (!text.empty()) text += ", ";
        text += OptionName(flag);
    }
    return text;
}

}  // namespace

TokenEvents& Token::Events() const { return m_context ? m_context->BattleTokenEvents() : UnboundEvents(); }
TokenEvents& Token::EventsOf(const IManageableBattleAction& battle) { return battle.BattleTokenEvents(); }

Engine::Task<> Token::TakeDamageTask(std::shared_ptr<DamageResult> hit, Engine::CancellationToken ct,
                                     std::string_view reactionID, DamagedOption option) {
    if (!hit) co_return;
    ZELT_LOG_INFO(Engine::Format("Token[{0}].TakeDamageTask:damage={1},reaction=[{2}],option=[{3}]",
                                     ZeltKit::Detail::DemangledDottedName(typeid(*this)), hit->Value(),
                                     reactionID, OptionText(option)));
    if (IsDead()) co_return;
    ReactionScope scope(*this);
    // Ending the step ends a damage reaction still playing; disposing detaches from ct. One source
    // linked to ct does both (none to link when ct can never be cancelled).
    struct StepSource {
        Engine::CancellationTokenSource source;
        ~StepSource() {
            source.Cancel();
            source.Dispose();
        }
    } step{ct.CanBeCanceled() ? Engine::CancellationTokenSource::CreateLinked({ct}) : Engine::CancellationTokenSource()};
    const Engine::CancellationToken linkedToken = step.source.Token();

    if (!BattleEnumExtensions::HasDamagedOption(option, DamagedOption::SkipStatusAffect)) {
        m_statusAffect->ExecuteAffect(StatusAffects::StatusAffectCondition::Damaged, *hit);
    }
    if (m_context) {
        if (auto* suppress = m_context->GetAction<PartnerDamageSuppressAction>()) {
            int value = hit->Value();
            suppress->TrySuppressDamage(*this, value);
            hit->SetValue(value);
        }
    }
    // Only a hit that waits for its view takes a handler; the others travel without one.
    const bool waitEffect = BattleEnumExtensions::HasDamagedOption(option, DamagedOption::WaitEffect);
    Helper::TaskHandler* handler = waitEffect ? &Helper::TaskHandlerPool::Rent() : nullptr;

    OnDamageBefore(*hit);
    m_health.TakeDamage(hit, *this);
    m_latestDamageResults.push_back(hit);
    m_onDamaged.OnNext(hit);
    {
        // One event for both streams.
        const DamagedEvent damaged{handler, this, hit};
        Events().damaged.OnNext(damaged);
        AnyDamaged().OnNext(damaged);
    }
    OnDamageAfter(*hit);
    if (auto* achievement = m_context ? m_context->Services().Achievement() : nullptr) achievement->OnAttacked(hit->Value());

    if (BattleEnumExtensions::HasDamagedOption(option, DamagedOption::ImmediateReaction) && hit->Value() >= 1) {
        PlayTokenTimelineTask(reactionID, DamageCharacterID(), linkedToken).Forget();
    }

    if (handler && !handler->TryFinish(ct)) co_await handler->Wait(ct);
    if (IsDead()) {
        co_await Engine::Delay(BattleParameter::k_tokenDamageToDefeatSec, linkedToken);
        co_await DefeatTask(ct, false);
    } else {
        co_await Engine::Delay(BattleParameter::k_tokenDamageSec, linkedToken);
    }
}

Engine::Task<> Token::DestroyTask(Engine::CancellationToken ct) {
    ReactionScope scope(*this);
    if (m_context) {
        if (auto* sequence = m_context->GetAction<GameSequenceAction>()) sequence->RemoveActionOrders(*this);
    }
    m_onDestroy.OnNext(this);
    Events().destroy.OnNext(this);
    AnyDestroy().OnNext(this);
    co_await OnDestroyTask(ct);
}

Engine::Task<> Token::AddStatusAffectTask(std::string_view buffID, Token* affectFrom,
                                          StatusAffects::AdditionalPackagePtr baseAdditionalPackage,
                                          StatusAffectedOption option) {
    // No frame of its own: the record's overload does the work and any waiting.
    try {
        if (m_statusAffect->IsLock()) return Engine::Task<>::Completed();
        Helper::MstPtr<Mst::Class::Buff> mstBuff;
        if (!Helper::MstBuffFinder::TryFindMst(buffID, mstBuff)) return Engine::Task<>::Completed();
        StatusAffects::AdditionalPackagePtr package = std::move(baseAdditionalPackage);
        Partner* partner = m_context ? m_context->Partner() : nullptr;
        if (partner && (!affectFrom || !affectFrom->IsEnemy())) {
            int bonus = 0;
            if (partner->PlayerSideAdditionalPackage()->TryGetEffectValue(mstBuff->Type(), bonus)) {
                package = package ? std::make_shared<StatusAffects::StatusAffectAdditionalPackage>(*package)
                                  : std::make_shared<StatusAffects::StatusAffectAdditionalPackage>();
                package->AddEffectValue(mstBuff->Type(), bonus);
            }
        }
        return AddStatusAffectTask(std::move(mstBuff), affectFrom, std::move(package), option);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

Engine::Task<> Token::AddStatusAffectTask(std::shared_ptr<const Mst::Class::Buff> mstBuff, Token* affectFrom,
                                          StatusAffects::AdditionalPackagePtr additionalPackage,
                                          StatusAffectedOption option, bool isBounce) {
    if (!mstBuff || m_statusAffect->IsLock() || !m_container) return Engine::Task<>::Completed();
    // A frame only while a view still shows the effect.
    try {
        ReactionScope scope(*this);
        // The package holds the record from here on.
        StatusAffectBase::Package package{std::move(mstBuff), affectFrom ? affectFrom : &EmptyToken::Instance(), this,
                                          option, std::move(additionalPackage), isBounce};
        const Mst::Class::Buff& buff = *package.Buff;
        StatusAffectPtr affect = StatusAffects::CreateStatusAffect(package, *m_statusAffect, m_context);
        if (!affect) {
            Engine::Log::Warning("<color=red>指定のステータス効果は未実装です：対象[" + buff.BuffTypeName().Str() +
                                 "]");
            return Engine::Task<>::Completed();
        }
        if (affect->IsRemoved()) return Engine::Task<>::Completed();
        const bool had = m_container->HasAffect(buff.Type());
        ZELT_LOG_INFO("ステータス効果付与：対象[" + buff.BuffTypeName().Str() + "]");
        m_container->AddStatusAffect(affect);
        if (affect->IsRemoved() && !affect->IsDelayRemoved()) return Engine::Task<>::Completed();

        const bool waitEffect = BattleEnumExtensions::HasStatusAffectedOption(option, StatusAffectedOption::WaitEffect);
        Helper::TaskHandler* handler = waitEffect ? &Helper::TaskHandlerPool::Rent() : nullptr;
        {
            // Each event is built once for both of its streams.
            const StatusAffectEvent added{handler, this, affect};
            Events().statusAffect.OnNext(added);
            AnyStatusAffect().OnNext(added);
        }
        m_onStatusAffect.OnNext(affect);
        if (!affect->IsDelayRemoved()) {
            const StatusAffectTokenEvent onToken{this, affect};
            if (had) {
                Events().addStatusAffect.OnNext(onToken);
                AnyAddStatusAffect().OnNext(onToken);
                m_onAddStatusAffect.OnNext(affect);
            } else {
                Events().newStatusAffect.OnNext(onToken);
                AnyNewStatusAffect().OnNext(onToken);
                NotifyNewStatusAffect(affect.get());
            }
        }
        if (!handler) return Engine::Task<>::Completed();
        Engine::CancellationToken ct = m_context ? m_context->DestroyCancelToken : Engine::CancellationToken{};
        if (handler->TryFinish(ct)) return Engine::Task<>::Completed();
        return AwaitStatusEffectShown(*this, *handler, std::move(ct), std::move(package), std::move(affect));
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

Engine::Task<> Token::GetCompletedReactionTask() {
    const Engine::CancellationToken ct = m_context ? m_context->DestroyCancelToken : Engine::CancellationToken{};
    co_await Engine::WaitUntil([this] { return m_stackExecuteReactionCount == 0; }, Engine::FramePhase::Update, ct);
}

Engine::Task<> Token::GetAllCompletedReactionTask(BattleActionContext& context) {
    TokenEvents* events = &context.BattleTokenEvents();
    co_await Engine::WaitUntil([events] { return events->openReactions == 0; }, Engine::FramePhase::Update,
                               context.DestroyCancelToken);
}

Engine::Task<> Token::PlayEffectTask(std::string_view groupId, int index, const Engine::CancellationToken& ct) {
    // A frame only while a view still shows the effect.
    try {
        ViewCopyLease<std::string> group(ViewCopies<std::string>::Rent());
        group.copy->assign(groupId);
        auto& handler = Helper::TaskHandlerPool::Rent();
        Events().playEffect.OnNext(PlayEffectEvent{this, *group.copy, index, &handler});
        AnyPlayEffect().OnNext(PlayEffectEvent{this, *group.copy, index, &handler});
        if (handler.TryFinish(ct)) return Engine::Task<>::Completed();
        return AwaitViewCopy(group.Release(), handler, ct);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

Engine::Task<> Token::PlayReactionTask(const TokenReaction& reaction, const Engine::CancellationToken& ct) {
    if (IsReactionSkip()) return Engine::Task<>::Completed();
    // A frame only while a view still plays the reaction.
    try {
        ViewCopyLease<TokenReaction> shown(ViewCopies<TokenReaction>::Rent());
        *shown.copy = reaction;
        auto& handler = Helper::TaskHandlerPool::Rent();
        const PlayReactionEvent item{shown.copy, &handler};
        Events().playReaction.OnNext(item);
        AnyPlayReaction().OnNext(item);
        m_onPlayReaction.OnNext(item);
        if (handler.TryFinish(ct)) return Engine::Task<>::Completed();
        return AwaitViewCopy(shown.Release(), handler, ct);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

Engine::Task<> Token::PlayTokenTimelineTask(std::string_view reactionGroupID, std::string_view characterID,
                                            const Engine::CancellationToken& ct) {
    if (reactionGroupID.empty()) return Engine::Task<>::Completed();
    // A frame only while the shot still plays: a shot that is over at once (no view waits on it) ends here.
    try {
        ReactionScope scope(*this);
        auto* action = m_context ? m_context->GetAction<TimelineExecuteAction>() : nullptr;
        if (!action) {
            Engine::Log::Error("<color=red>TimelineExecuteAction is not registered; reaction [" +
                               std::string(reactionGroupID) + "] is not played");
            return Engine::Task<>::Completed();
        }
        // One look-up of the group for both timelines, drawn camera first as two look-ups would draw.
        const Helper::MstReactionGroup group(reactionGroupID);
        // Without a character the found name is the effective one as it is.
        TokenTimelineLease request(CameraTimelineInfoPool::Rent(
            Timeline::EffectiveTimelineNameView(group.CameraTimeline(), characterID), 1.0f));
        ReceiveTokenReactionEvent* receiveEvent = MarkerReceiveEventOf(group);
        request.info->AddToken(this).AddMarkerReceiveEvent(0, receiveEvent, 0.0f);
        Engine::Task<> play = action->ExecuteAsync(*request.info, ct, false, nullptr);
        if (play.IsDone()) return play;
        return AwaitTokenTimeline(*this, std::exchange(request.info, nullptr), std::move(play));
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

ReceiveTokenReactionEvent* Token::GetMarkerReceiveEventByTrigger(std::string triggerName) {
    return ReceiveEventPool::RentTokenReaction(TokenReaction(this, std::move(triggerName)));
}

ReceiveTokenReactionEvent* Token::GetMarkerReceiveEventByGroupID(std::string_view reactionGroupID) {
    return MarkerReceiveEventOf(Helper::MstReactionGroup(reactionGroupID));
}

ReceiveTokenReactionEvent* Token::MarkerReceiveEventOf(const Helper::MstReactionGroup& group) {
    return ReceiveEventPool::RentTokenReaction(this, group.TokenTimeline(TimelineKind()));
}

Engine::Task<> Token::CameraTimelineInfoSequence::PlayAsync(BattleActionContext& context,
                                                            std::string cameraTimelineName,
                                                            std::function<void()> onPlayDirectorCallBack) {
    // Kept alive by this frame: the sequence the call came from may be gone before the play ends.
    auto reactions = m_reactions;
    RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent(std::move(cameraTimelineName), 1.0f), true);
    for (auto& [markerIndex, reaction] : *reactions) {
        ReceiveTokenReactionEvent* receiveEvent = ReceiveEventPool::RentTokenReaction(reaction);
        request->AddToken(reaction.Token()).AddMarkerReceiveEvent(markerIndex, receiveEvent, 0.0f);
    }
    reactions->clear();
    auto* action = context.GetAction<TimelineExecuteAction>();
    if (!action) {
        Engine::Log::Error("<color=red>TimelineExecuteAction is not registered; camera timeline [" +
                           request->AssetAddress() + "] is not played");
        co_return;
    }
    auto play = action->ExecuteAsync(*request, context.DestroyCancelToken, false, std::move(onPlayDirectorCallBack));
    co_await play;
}

void Partner::SetupLinks() {
    auto& links = StatusUpdateEventDisposables();
    if (auto* container = Container()) {
        container->SubscribePowerChanged(links, [this](const float&) {
            if (!Context()) return;
            Context()->ForEachCard([](const BattleCardPtr& card) { card->AttackPower().Recalculate(); });
        });
    }
    std::shared_ptr<Save::Parameter::MapParameter> map = Context() ? Context()->RunMap() : Save::UserData::Instance().Map().Data();
    if (!map) return;
    links.Add(Health().CurrentValueRP().Subscribe([map](int hp) { map->SetHP(hp); }));
    // The save's money reaches the battle within a frame of each change; nothing is pushed back
    // until the battle's own total changes.
    // A change poll (not a frame tick), so frames in which nothing runs can still be skipped.
    links.Add(Engine::Rx::ObserveEveryValueChanged([map] { return map->Money(); }, Engine::CancellationToken::None())
                  .Subscribe([this](int money) { Money().Set(money); }));
    links.Add(Money().TotalCoinRP().Subscribe([map](int coin) { map->SetMoney(coin); }));
}

void Partner::OnDamageAfter(DamageResult& hit) {
    using Condition = Mst::Class::CardAbility::CardAbilityCondition;
    const auto triggers = [](const BattleCardPtr& card) {
        const auto& list = card->MstCardAbilities();
        return std::any_of(list.begin(), list.end(), [](const auto& ability) {
            return ability && ability->Condition() == Condition::PlayerDamage;
        });
    };
    if (hit.Value() != 0 && Context()) {
        auto* abilities = Context()->GetAction<CardAbilityAffectAction>();
        // The piles are copied (abilities may move cards) only when some card answers the hit.
        bool any = false;
        if (abilities) Context()->ForEachCard([&](const BattleCardPtr& card) { any = any || triggers(card); });
        if (any) {
            for (const BattleCardPtr& card : Context()->GetCardAll()) {
                if (!triggers(card)) continue;
                const auto& list = card->MstCardAbilities();
                for (const auto& ability : list) {
                    // Runs alongside the rest of the hit.
                    auto started = abilities->ExecuteCardAbilityTask(Condition::PlayerDamage, ability, card, 1, nullptr);
                }
            }
        }
    }
    const auto* byOption = dynamic_cast<const DamageResultByAttackOption*>(&hit);
    if (byOption && byOption->AttackOption() == DamageResultByAttackOption::AttackOptionType::LifeDrain &&
        byOption->Value() > 0 && byOption->AttackedToken()) {
        HealResult drain(byOption->Value() / 2);
        byOption->AttackedToken()->Heal(drain);
    }
}

Engine::Task<> Partner::OnDefeatTask(Engine::CancellationToken, bool) {
    if (Health().CurrentValue() > 0) Health().ForceSetHealth(0, &EmptyToken::Instance());
    if (Context()) {
        if (auto* sequence = Context()->GetAction<GameSequenceAction>()) sequence->ClearActionOrders();
    }
    co_return;
}

Engine::Task<> Partner::OnDestroyTask(Engine::CancellationToken) {
    if (BattleActionContext* context = Context(); context && context->Partner() == this) {
        // The destroy step still runs on this object: the battle's end lets it go, not this step.
        std::shared_ptr<Partner> self = weak_from_this().lock();
        context->BattleEndDisposables().Add(Engine::Disposable::Create([self] {}));
        context->SetPartner(nullptr);
    }
    co_return;
}

}  // namespace Zelt::App::Battle::TokenOperator
