#include "battle/tokens/Token.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleServices.h"
#include "battle/flow/PartnerDamageSuppressAction.h"
#include "battle/flow/StatusAffect.h"
#include "battle/flow/GameSequenceAction.h"
#include "battle/flow/helper/MstFinders.h"
#include "battle/tokens/StatusAffectClasses.h"
#include "battle/flow/helper/TaskHandler.h"
#include "engine/runtime/Guid.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"
#include "core/util/TypeName.h"
#include "engine/text/Format.h"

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

Token::Token(std::string name, BattleActionContext* context, int maxHp, int hp, int money,
             std::unique_ptr<IStatusAffect> statusAffect)
    : m_guid(Engine::Guid::NewGuid().ToString()),
      m_name(std::move(name)),
      m_health(maxHp, hp),
      m_money(money),
      m_statusAffect(statusAffect ? std::move(statusAffect) : std::make_unique<Battle::StatusAffect>()),
      m_container(dynamic_cast<Battle::StatusAffect*>(m_statusAffect.get())),
      m_context(context) {}

int& Token::TotalReactions() {
    static int s_totalStackExecuteReactionCount = 0;
    return s_totalStackExecuteReactionCount;
}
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

Engine::Task<> Token::TakeDamageTask(std::shared_ptr<DamageResult> hit, Engine::CancellationToken ct,
                                     std::string reactionID, DamagedOption option) {
    if (!hit) co_return;
    Engine::Log::Info(Engine::Format("Token[{0}].TakeDamageTask:damage={1},reaction=[{2}],option=[{3}]",
                                     ZeltKit::Detail::DemangledDottedName(typeid(*this)), hit->Value(),
                                     reactionID, OptionText(option)));
    if (IsDead()) co_return;
    ReactionScope scope(*this);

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
    AnyDamaged().OnNext(DamagedEvent{handler, this, hit});
    OnDamageAfter(*hit);
    if (auto* achievement = BattleServices::Achievement()) achievement->OnAttacked(hit->Value());

    if (handler) co_await handler->Wait(ct);
    if (IsDead()) {
        co_await Engine::Delay(BattleParameter::k_tokenDamageToDefeatSec, ct);
        co_await DefeatTask(ct, false);
    } else {
        co_await Engine::Delay(BattleParameter::k_tokenDamageSec, ct);
    }
}

void Token::Heal(HealResult& healResult) {
    if (!m_health.IsAlive()) return;
    m_statusAffect->ExecuteAffect(StatusAffects::StatusAffectCondition::Healed, healResult);
    m_health.TakeHeal(healResult.Value());
    m_onHeal.OnNext(&healResult);
    AnyHeal().OnNext(HealEvent{this, &healResult});
}

Engine::Task<> Token::DefeatTask(Engine::CancellationToken ct, bool forceDefeat) {
    ReactionScope scope(*this);
    m_onDefeat.OnNext(DefeatEvent{this, forceDefeat});
    AnyDefeat().OnNext(DefeatEvent{this, forceDefeat});
    co_await OnDefeatTask(ct, forceDefeat);
}

Engine::Task<> Token::OnDefeatTask(Engine::CancellationToken, bool) { co_return; }

Engine::Subject<Token*>& Token::AnyDestroy() {
    static Engine::Subject<Token*> s_onAnyDestroy;
    return s_onAnyDestroy;
}

Engine::Task<> Token::DestroyTask(Engine::CancellationToken ct) {
    ReactionScope scope(*this);
    if (m_context) {
        if (auto* sequence = m_context->GetAction<GameSequenceAction>()) sequence->RemoveActionOrders(*this);
    }
    m_onDestroy.OnNext(this);
    AnyDestroy().OnNext(this);
    co_await OnDestroyTask(ct);
}

Engine::Task<> Token::OnDestroyTask(Engine::CancellationToken) { co_return; }

void Token::NotifyNewStatusAffect(StatusAffectBase* affect) { m_onNewStatusAffect.OnNext(affect); }

Engine::Task<> Token::AddStatusAffectTask(std::string buffID, Token* affectFrom,
                                          StatusAffects::AdditionalPackagePtr baseAdditionalPackage,
                                          StatusAffectedOption option) {
    if (m_statusAffect->IsLock()) co_return;
    Helper::MstPtr<Mst::Class::Buff> mstBuff;
    if (!Helper::MstBuffFinder::TryFindMst(buffID, mstBuff)) co_return;
    StatusAffects::AdditionalPackagePtr package = baseAdditionalPackage;
    Partner* partner = m_context ? m_context->Partner() : nullptr;
    if (partner && (!affectFrom || !affectFrom->IsEnemy())) {
        int bonus = 0;
        if (partner->PlayerAdditionalPackage()->TryGetEffectValue(mstBuff->Type(), bonus)) {
            package = baseAdditionalPackage
                          ? std::make_shared<StatusAffects::StatusAffectAdditionalPackage>(*baseAdditionalPackage)
                          : std::make_shared<StatusAffects::StatusAffectAdditionalPackage>();
            package->AddEffectValue(mstBuff->Type(), bonus);
        }
    }
    auto task = AddStatusAffectTask(std::move(mstBuff), affectFrom, std::move(package), option);
    co_await task;
}

Engine::Task<> Token::AddStatusAffectTask(std::shared_ptr<const Mst::Class::Buff> mstBuff, Token* affectFrom,
                                          StatusAffects::AdditionalPackagePtr additionalPackage,
                                          StatusAffectedOption option, bool isBounce) {
    if (!mstBuff || m_statusAffect->IsLock() || !m_container) co_return;
    ReactionScope scope(*this);
    StatusAffectBase::Package package{mstBuff, affectFrom ? affectFrom : &EmptyToken::Instance(), this, option,
                                      std::move(additionalPackage), isBounce};
    StatusAffectPtr affect = StatusAffects::CreateStatusAffect(package, *m_statusAffect, m_context);
    if (!affect) {
        Engine::Log::Warning("<color=red>指定のステータス効果は未実装です：対象[" + mstBuff->BuffTypeName().Str() + "]");
        co_return;
    }
    if (affect->IsRemoved()) co_return;
    const bool had = m_container->HasAffect(mstBuff->Type());
    Engine::Log::Info("ステータス効果付与：対象[" + mstBuff->BuffTypeName().Str() + "]");
    m_container->AddStatusAffect(affect);
    if (affect->IsRemoved() && !affect->IsDelayRemoved()) co_return;

    const bool waitEffect = BattleEnumExtensions::HasStatusAffectedOption(option, StatusAffectedOption::WaitEffect);
    Helper::TaskHandler* handler = waitEffect ? &Helper::TaskHandlerPool::Rent() : nullptr;
    AnyStatusAffect().OnNext(StatusAffectEvent{handler, this, affect});
    m_onStatusAffect.OnNext(affect);
    if (!affect->IsDelayRemoved()) {
        if (had) {
            AnyAddStatusAffect().OnNext(StatusAffectTokenEvent{this, affect});
            m_onAddStatusAffect.OnNext(affect);
        } else {
            AnyNewStatusAffect().OnNext(StatusAffectTokenEvent{this, affect});
            NotifyNewStatusAffect(affect.get());
        }
    }
    if (handler) {
        Engine::CancellationToken ct = m_context ? m_context->DestroyCancelToken : Engine::CancellationToken{};
        co_await handler->Wait(ct);
    }
}

EmptyToken& EmptyToken::Instance() {
    static EmptyToken s_instance;
    return s_instance;
}

EmptyToken::EmptyToken() : Token({}, nullptr, 100, 100, 0) { StatusAffect().SetLock(true); }

Partner::Partner(BattleActionContext* context, int maxHp, int hp, int money,
                 std::unique_ptr<IStatusAffect> statusAffect)
    : Token({}, context, maxHp, hp, money, std::move(statusAffect)) {}

Engine::Task<> Partner::OnDefeatTask(Engine::CancellationToken, bool) {
    if (Health().CurrentValue() > 0) Health().ForceSetHealth(0, &EmptyToken::Instance());
    co_return;
}

}  // namespace Zelt::App::Battle::TokenOperator
