/*
 * Implements what each buff and debuff does when it is added, when another effect arrives, when a
 * value passes through it and when a turn is counted down. The value hooks get a general value and
 * cast it to what they care about (a hit, a token or a health), ignoring anything else; hits are
 * changed in place, so the next effect sees the reduced figure. Strength and Dexterity also keep
 * running totals on the holder's status, and Protection reads Dexterity's total when it is added.
 * CreateStatusAffect at the end turns a buff type into the class that handles it.
 */
#include "battle/tokens/StatusAffectClasses.h"

#include <algorithm>
#include <cmath>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleCard.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/tokens/Health.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"
#include "engine/text/NumberParse.h"
#include "engine/task/FramePool.h"
#include "battle/flow/BattleCharmAbilityShortCut.h"
#include "battle/flow/PlayerFocusActions.h"
#include "master/records/Card.h"
#include "master/records/CardAbility.h"
#include "save/records/CharmData.h"

namespace Zelt::App::Battle::StatusAffects {

using TokenOperator::EmptyToken;
using TokenOperator::Token;

namespace {

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundToInt(float value) { return static_cast<int>(Engine::RoundHalfToEven(value)); }

// Without a context the hits still run, with a default token in place of the battle's own.
Engine::CancellationToken DestroyToken(BattleActionContext* context) {
    return context ? context->DestroyCancelToken : Engine::CancellationToken{};
}

// Pass the token that takes the hit, not the one that deals it.
const char* DamageReactionOf(const Token& token) { return token.IsEnemy() ? "EnemyDamage" : "PlayerDamage"; }

// Sends a debuff back to where it came from, or copies it there; such a debuff is marked so that it
// is never passed on again.
void BounceDebuff(StatusAffectBase& holderAffect, StatusAffectBase& newcomer) {
    // The roles swap: the newcomer's source receives the debuff and the holder is passed along
    // with it. The debuff is made anew from the newcomer's Reference, so this also works after the
    // newcomer was removed, as BuffCounterplot does. With no known source nothing is sent.
    Token* source = newcomer.LatestAffectFromToken;
    if (!source) return;
    source->AddStatusAffectTask(newcomer.Reference, holderAffect.AffectToToken, nullptr, StatusAffectedOption::None,
                                /*isBounce=*/true)
        .Forget();
}

}  // namespace

// Shared by the debuffs that hurt their holder. The hit names the empty token as its attacker
// instead of whoever laid the debuff, and the buff's master data picks the reaction by the
// holder's side. It is not awaited, so the caller goes on at once.
template <class T>
void DamageOverTime<T>::DealDamage(IAffectableValue& value, int amount) {
    auto* token = dynamic_cast<Token*>(&value);
    if (!token) return;
    const auto& buff = *this->Reference;
    std::string reactionID = token->IsEnemy() ? buff.EnemyReactionGroupID().Str() : buff.PlayerReactionGroupID().Str();
    auto hit = Engine::MakePooled<DamageResult>(amount, &EmptyToken::Instance());
    token->TakeDamageTask(std::move(hit), DestroyToken(m_context), std::move(reactionID), DamagedOption::All).Forget();
}

// ---- buffs ----
StatusAffectBase::OptResult BuffAntibody::OnAddSelf(StatusAffect& container) {
    // Clearing the debuffs already present costs one count in total, however many there are: three
    // debuffs or none, the count drops by 1.
    for (StatusAffectBase* debuff : container.GetAffects(BuffAffectType::Debuff)) container.Remove(*debuff);
    DecrementCount();
    return Result{};
}

StatusAffectBase::OptResult BuffAntibody::OnAddAffect(StatusAffectBase& newcomer) {
    // Later debuffs are blocked one at a time, and each costs a count. Buffs pass without cost.
    if (newcomer.Kind() != BuffAffectType::Debuff) return std::nullopt;
    newcomer.Remove();
    DecrementCount();
    return Result{};
}

BuffRegene::BuffRegene(const Package& package) : StatusAffectBaseOf(package) {
    const int max = AffectToToken ? AffectToToken->Health().Max() : 0;
    // Worked out once, so a later change of the maximum health does not alter the heal. The floor
    // of 1 keeps a small maximum, or an absent holder (0), from giving a heal of 0.
    m_healValue = std::max(1, RoundToInt(static_cast<float>(max) * k_healRate));
}

StatusAffectBase::OptResult BuffRegene::OnAffect(IAffectableValue& value) {
    auto* token = dynamic_cast<Token*>(&value);
    if (!token) return std::nullopt;
    // One count is spent per heal, even if the holder was already at full health.
    HealResult heal(m_healValue);
    token->Heal(heal);
    DecrementCount();
    return Result{};
}

StatusAffectBase::OptResult BuffInvincible::OnAffect(IAffectableValue& value) {
    auto* hit = dynamic_cast<DamageResult*>(&value);
    if (!hit) return std::nullopt;
    // No count is spent, so blocking hits does not wear this buff out.
    hit->SetValue(0);
    return Result{};
}

BuffProtection::BuffProtection(const Package& package) : StatusAffectBaseOf(package) {
    // A protection without value marks itself removed while it is being built; OnOverrideAffect
    // checks that mark before it stacks a newcomer.
    if (EffectValueInt.Value() < 1) Remove();
}

StatusAffectBase::OptResult BuffProtection::OnAddSelf(StatusAffect& container) {
    // The Dexterity total is added once, when the protection is laid, so later changes of
    // Dexterity do not reach a standing protection. A value of 5 with a total of 2 becomes 7; with
    // a total of -8 it is held at 0. Buffs with the IgnoreDexterity option keep their plain value.
    if (Reference->Option() != Buff::BuffDebuffOption::IgnoreDexterity && container.HasAffect(BuffType::Dexterity)) {
        EffectValueInt.SetValue(std::max(EffectValueInt.Value() + container.ProtectionAddRP().Value(), 0));
    }
    return Result{};
}

namespace {

// Two kinds of hit carry an attack option, each with its own enum, so both have to be tried. A
// plain DamageResult never penetrates.
bool IsPenetration(const DamageResult& hit) {
    if (auto* byOrder = dynamic_cast<const DamageResultByAttackOption*>(&hit)) {
        return byOrder->AttackOption() == DamageResultByAttackOption::AttackOptionType::Penetration;
    }
    if (auto* byCard = dynamic_cast<const DamageResultByCardAbility*>(&hit)) {
        return byCard->AttackOption() == DamageResultByCardAbility::AttackOptionType::Penetration;
    }
    return false;
}

}  // namespace

StatusAffectBase::OptResult BuffProtection::OnAffect(IAffectableValue& value) {
    auto* hit = dynamic_cast<DamageResult*>(&value);
    if (!hit) return std::nullopt;
    // A penetrating hit keeps its full value and the protection loses nothing.
    if (IsPenetration(*hit)) return Result{false, 0, false};
    // Both old values are saved first, because each result needs both. Protection 5 against damage
    // 8 leaves a hit of 3, a cut of 5 and -3 protection, so the buff goes; protection 8 against
    // damage 5 leaves 3 and the buff stays.
    const int p = EffectValueInt.Value();
    const int d = hit->Value();
    hit->SetValue(d - p);
    // Measured from the value the hit reports back and not from the protection, so any limit the
    // hit puts on its own value is reflected in the cut.
    const int cut = d - hit->Value();
    EffectValueInt.SetValue(p - d);
    hit->AddDamageRemovedValue(cut);
    ZELT_LOG_INFO(Engine::Format("ダメージカットを実行：防御[{0}] ダメージ[{1}] -> [{2}] 残り[{3}]", p, d,
                                     hit->Value(), EffectValueInt.Value()));
    const bool ranOut = EffectValueInt.Value() < 1;
    if (ranOut) Remove();
    return Result{ranOut, cut, false};
}

void BuffProtection::OnOverrideAffect(BuffProtection& newcomer) {
    // Stacking adds the values, so 5 and 7 make 12. A newcomer that was removed while being built
    // had no value to give.
    if (newcomer.IsRemoved()) return;
    const int before = EffectValueInt.Value();
    AddEffectValue(newcomer.EffectValueInt.Value());
    ZELT_LOG_INFO(Engine::Format("防御バフ重ね掛け：{0} -> {1}", before, EffectValueInt.Value()));
}

void BuffProtection::OnDecrement() {
    // The whole value goes, unless a charm of the partner limits the loss.
    int loss = EffectValueInt.Value();
    BattleCharmAbilityShortCut::ApplyDecrementProtectionLimit(AffectToToken, loss);
    // With a value of 10 and no limit the loss is 10 and the buff goes; with the loss held to 4, 6
    // stay for the next turn.
    EffectValueInt.SetValue(EffectValueInt.Value() - loss);
    if (EffectValueInt.Value() < 1) Remove();
}

namespace {

// The extra hits after one card: the focused enemy for a single-target card, every living enemy one
// after another for an all-enemies card. Takes its values by copy, so the effect may go meanwhile.
Engine::Task<> HoundDogFangHits(BattleActionContext* context, TokenOperator::Token* holder, BattleCardPtr card,
                                int damage, std::string reactionID) {
    using Target = Mst::Class::CardAbility::CardAbilityTarget;
    // Only the card's first ability decides the targets. An ability aimed at anything but the
    // selected enemy or all enemies gives no extra hits.
    const auto& abilities = card->MstCardAbilities();
    if (abilities.empty() || !abilities.front()) co_return;
    const Engine::CancellationToken ct = context->DestroyCancelToken;
    std::vector<TokenOperator::Token*> targets;
    if (abilities.front()->Target() == Target::SelectedEnemy) {
        TokenOperator::Token* focused = nullptr;
        auto* focus = context->GetAction<PlayerFocusFieldEnemyAction>();
        // The focused enemy may have died from the card itself, in which case no other target is
        // chosen in its place.
        if (focus && focus->TryGetFocusData(focused) && focused && !focused->IsDead()) targets.push_back(focused);
    } else if (abilities.front()->Target() == Target::AllEnemy) {
        for (const auto& enemy : context->FieldEnemies().AliveEnemies()) targets.push_back(enemy.get());
    }
    for (TokenOperator::Token* target : targets) {
        // The list was made before the first hit and each hit is awaited, so an enemy may have
        // died in the meantime.
        if (target->IsDead()) continue;
        auto hit = Engine::MakePooled<DamageResult>(damage, holder);
        auto step = target->TakeDamageTask(std::move(hit), ct, reactionID, DamagedOption::ImmediateReaction);
        co_await step;
    }
}

}  // namespace

// The first effect value is the number of turns and the second the extra damage. The turns are
// copied into a counter of their own, so counting down leaves the effect value as it was.
BuffHoundDogFang::BuffHoundDogFang(const Package& package, BattleActionContext* context)
    : StatusAffectBaseOf(package),
      m_context(context),
      m_targetReactionGroupID(package.Buff ? package.Buff->TargetReactionGroupID().Str() : std::string()),
      m_turnCount(EffectValueInt.Value()) {}

// The subscription captures a bare pointer to this buff, so it must end before the object does.
// Several paths dispose the same object (countdown, forced removal, battle end), so a repeated
// Dispose has to stay harmless.
BuffHoundDogFang::~BuffHoundDogFang() { m_damageEventDisposable->Dispose(); }

bool BuffHoundDogFang::IsBroch(const BattleCardData* checkCard) {
    // Both conditions must hold: the card is an attack, and its master data carries the required
    // personality. A null card is never a match.
    if (!checkCard || !checkCard->EqualCategory(Mst::Class::Card::CardCategory::Attack)) return false;
    const auto& card = checkCard->MstCard();
    // The personality or the character entry names it.
    return card && card->HasPersonality(k_brochID);
}

// With a second value of 4, a matching attack of 10 comes to 14; any other card stays at 10.
int BuffHoundDogFang::CalcDamage(int damage, const BattleCardData* checkCard) const {
    return IsBroch(checkCard) ? damage + EffectValue2Int.Value() : damage;
}

StatusAffectBase::OptResult BuffHoundDogFang::OnNewAddSelf() {
    auto* cardUsing = m_context ? m_context->GetAction<CardUsingAction>() : nullptr;
    if (cardUsing) {
        // The hits come after the card has finished, as a separate task that gets copies of the
        // damage and the reaction. The buff can therefore be removed while they are still landing.
        m_damageEventDisposable->Set(cardUsing->OnEndCardUsingAsObservable().Subscribe([this](const BattleCardPtr& card) {
            if (!card || !IsBroch(card.get())) return;
            HoundDogFangHits(m_context, AffectToToken, card, EffectValue2Int.Value(), m_targetReactionGroupID).Forget();
        }));
        // Registered with the battle as well, so the listener ends with the battle even if the
        // buff is still there.
        m_context->BattleEndDisposables().Add(m_damageEventDisposable);
    }
    return StatusAffectBaseOf::OnNewAddSelf();
}

void BuffHoundDogFang::ForceRemove() {
    // The listener goes first, so no card can trigger extra hits from a buff that is being
    // removed.
    m_damageEventDisposable->Dispose();
    StatusAffectBaseOf::ForceRemove();
}

void BuffHoundDogFang::OnDecrement() {
    // A count of 2 survives the first call with 1 left and is removed by the second.
    m_turnCount -= 1;
    if (m_turnCount < 1) {
        m_damageEventDisposable->Dispose();
        Remove();
    }
}

StatusAffectBase::OptResult BuffStrength::OnNewAddSelf() {
    // PowerAddRP is a running total on the holder, and this buff's share of it equals its effect
    // value. Every method here that changes one must change the other by the same amount, or a
    // remainder stays behind once the buff is gone.
    m_statusAffect.PowerAddRP().SetValue(m_statusAffect.PowerAddRP().Value() + static_cast<float>(EffectValueInt.Value()));
    TryRegisterLifeActiveBuff(*this);
    return Result{};
}

void BuffStrength::OnOverrideAffect(MultiLifestyleBuffDebuffBase& newcomer) {
    // Stacking moves both figures by the newcomer's value: strength 3 plus a newcomer of 2 makes
    // the buff 5 and raises the total by 2. The newcomer itself is what gets registered, since it
    // carries its own duration.
    const int value = newcomer.EffectValueInt.Value();
    AddEffectValue(value);
    m_statusAffect.PowerAddRP().SetValue(m_statusAffect.PowerAddRP().Value() + static_cast<float>(value));
    TryRegisterLifeActiveBuff(newcomer);
}

void BuffStrength::DownEffectValue(int value) {
    // Lowering 3 by 2 leaves 1 in the buff and takes 2 from the total. Lowering it by 3 leaves
    // nothing of it in the total, so a plain Remove is enough.
    AddEffectValue(-value);
    m_statusAffect.PowerAddRP().SetValue(m_statusAffect.PowerAddRP().Value() - static_cast<float>(value));
    if (EffectValueInt.Value() < 1) Remove();
}

void BuffStrength::ForceRemove() {
    // The remaining share has to leave the total before Remove, which is called on its own
    // elsewhere and does not adjust it here.
    m_statusAffect.PowerAddRP().SetValue(m_statusAffect.PowerAddRP().Value() - static_cast<float>(EffectValueInt.Value()));
    Remove();
}

StatusAffectBase::OptResult BuffDexterity::OnNewAddSelf() {
    // Follows the same bookkeeping as BuffStrength, but with the whole-number total that
    // BuffProtection::OnAddSelf reads. Protections laid from now on gain from it.
    m_statusAffect.ProtectionAddRP().SetValue(m_statusAffect.ProtectionAddRP().Value() + EffectValueInt.Value());
    TryRegisterLifeActiveBuff(*this);
    return Result{};
}

void BuffDexterity::OnOverrideAffect(MultiLifestyleBuffDebuffBase& newcomer) {
    const int value = newcomer.EffectValueInt.Value();
    AddEffectValue(value);
    // Only the newcomer's value is added, since the share already held was counted when the buff
    // was first laid.
    m_statusAffect.ProtectionAddRP().SetValue(m_statusAffect.ProtectionAddRP().Value() + value);
    TryRegisterLifeActiveBuff(newcomer);
}

void BuffDexterity::DownEffectValue(int value) {
    // The buff and the total drop by the same amount, so the two stay in step.
    AddEffectValue(-value);
    m_statusAffect.ProtectionAddRP().SetValue(m_statusAffect.ProtectionAddRP().Value() - value);
    if (EffectValueInt.Value() < 1) Remove();
}

void BuffDexterity::ForceRemove() {
    // Takes out what is left after any earlier lowering, not the value the buff started with.
    m_statusAffect.ProtectionAddRP().SetValue(m_statusAffect.ProtectionAddRP().Value() - EffectValueInt.Value());
    Remove();
}

StatusAffectBase::OptResult BuffReflection::OnAffect(IAffectableValue& value) {
    auto* hit = dynamic_cast<DamageResult*>(&value);
    if (!hit) return std::nullopt;
    Token* attacker = hit->AttackedToken();
    if (attacker) {
        // A fifth of the hit as it stands at this point, cut down to a whole number: 12 sends back
        // 2, and 4 sends back 0. The holder's own hit is not reduced.
        const int back = static_cast<int>(static_cast<float>(hit->Value()) * 0.2f);
        auto reflected = Engine::MakePooled<DamageResult>(back, attacker, std::vector<BuffType>{BuffType::Reflection}, true);
        attacker->TakeDamageTask(std::move(reflected), DestroyToken(m_context), DamageReactionOf(*attacker),
                                 DamagedOption::ImmediateReaction)
            .Forget();
    }
    return Result{};
}

int BuffFlight::CalcDamage(int damage) { return RoundToInt(static_cast<float>(damage) * k_damageCutRate); }

StatusAffectBase::OptResult BuffFlight::OnAffect(IAffectableValue& value) {
    auto* hit = dynamic_cast<DamageResult*>(&value);
    if (!hit) return std::nullopt;
    const int d = hit->Value();
    // Rounded up, so a positive product never falls to 0: a fraction of a point still costs 1.
    hit->SetValue(static_cast<int>(std::ceil(static_cast<float>(d) * k_damageCutRate)));
    hit->AddDamageRemovedValue(d - hit->Value());
    ZELT_LOG_INFO(Engine::Format("ダメージカットを実行：飛行[{0}] ダメージ[{1}] -> [{2}]", EffectValueInt.Value(), d,
                                     hit->Value()));
    // The effect value counts hits, not turns, and each hit spends one whatever its size.
    EffectValueInt.SetValue(EffectValueInt.Value() - 1);
    const bool ranOut = EffectValueInt.Value() < 1;
    if (ranOut) Remove();
    return Result{ranOut, 0, false};
}

StatusAffectBase::OptResult BuffEndurance::OnAffect(IAffectableValue& value) {
    auto* hit = dynamic_cast<DamageResult*>(&value);
    if (!hit || !AffectToToken) return std::nullopt;
    const int h = AffectToToken->Health().CurrentValue();
    const int d = hit->Value();
    // Steps in only if the hit would leave less than 1 health. With 5 health, a hit of 4 passes
    // and spends nothing, while a hit of 8 becomes 4, leaves 1 health and records 4 as removed.
    if (h - d >= 1) return std::nullopt;
    hit->SetValue(h - 1);
    hit->AddDamageRemovedValue(d - hit->Value());
    ZELT_LOG_INFO(Engine::Format("ダメージカットを実行：我慢[{0}] ダメージ[{1}] -> [{2}]", EffectValueInt.Value(), d,
                                     hit->Value()));
    EffectValueInt.SetValue(EffectValueInt.Value() - 1);
    const bool ranOut = EffectValueInt.Value() < 1;
    if (ranOut) Remove();
    return Result{ranOut, 0, true};
}

StatusAffectBase::OptResult BuffCounterplot::OnAddAffect(StatusAffectBase& newcomer) {
    if (newcomer.Kind() != BuffAffectType::Debuff) return std::nullopt;
    // The debuff is taken off the holder in every case; the checks below decide only whether it is
    // also sent back.
    newcomer.Remove();
    Token* source = newcomer.LatestAffectFromToken;
    // Two holders of this buff would otherwise pass a debuff to and fro without end. The bounce
    // mark below stops the same loop for a debuff that has already been sent back once.
    if (!source || source->StatusAffect().HasAffect(BuffType::Counterplot)) return std::nullopt;
    if (newcomer.IsBounce()) return std::nullopt;
    BounceDebuff(*this, newcomer);
    return Result{};
}

StatusAffectBase::OptResult BuffAlignment::OnAddAffect(StatusAffectBase& newcomer) {
    if (newcomer.Kind() != BuffAffectType::Debuff) return std::nullopt;
    // Unlike BuffCounterplot, the newcomer stays on the holder and its source receives a copy. The
    // same two checks stop the copies from going round in circles.
    Token* source = newcomer.LatestAffectFromToken;
    if (!source || source->StatusAffect().HasAffect(BuffType::Alignment)) return std::nullopt;
    if (newcomer.IsBounce()) return std::nullopt;
    BounceDebuff(*this, newcomer);
    return Result{};
}

// ---- ability effects ----
StatusAffectBase::OptResult BuffDebuffGuard::OnNewAddSelf() {
    AddResistance(EffectValueBuffType.Value(), EffectValue2Int.Value(), AdditionalPackage);
    return Result{};
}

void BuffDebuffGuard::OnOverrideAffect(BuffDebuffGuard& newcomer) {
    // Stacking appends the newcomer's resistance as a separate entry, with its own life and
    // action, even if the type is already in the list.
    AddResistance(newcomer.EffectValueBuffType.Value(), newcomer.EffectValue2Int.Value(), newcomer.AdditionalPackage);
}

void BuffDebuffGuard::AddResistance(BuffType type, int life, const AdditionalPackagePtr& package) {
    // A life below 1 means without end: 0 is never counted down, while 2 lasts for two decrements.
    m_resistanceParameterList.push_back(
        {type, life, package ? package->GetAbilityEffectAffectAction() : nullptr, life < 1});
    ZELT_LOG_INFO(Engine::Format("バフ・デバフ耐性を追加：{0}", std::string(Engine::EnumName(type))));
}

StatusAffectBase::OptResult BuffDebuffGuard::OnAddAffect(StatusAffectBase& newcomer) {
    for (const auto& resistance : m_resistanceParameterList) {
        // The oldest entry of the type answers and the search stops, so a single action runs per
        // blocked effect. Blocking does not shorten the entry's life; only OnDecrement does.
        if (resistance.Type != newcomer.Type()) continue;
        ZELT_LOG_INFO(Engine::Format("バフ・デバフを無効化：{0}", std::string(Engine::EnumName(newcomer.Type()))));
        newcomer.Remove();
        if (resistance.Action) resistance.Action();
        return Result{};
    }
    return std::nullopt;
}

void BuffDebuffGuard::OnDecrement() {
    // Compacts the list in place and keeps its order. The write position never passes the read
    // position, so no unread entry is overwritten. Lives of 1, endless and 3 become endless and 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_resistanceParameterList.size(); ++i) {
        // Moved out first, so that writing the entry back to its own slot is not a move onto
        // itself.
        ResistanceParameter entry = std::move(m_resistanceParameterList[i]);
        if (!entry.IsInfinityLife) {
            entry.LifeCount -= 1;
            ZELT_LOG_INFO(std::string("バフ・デバフ耐性のターン経過：") +
                              Engine::Format("{0}耐性-残り{1}ターン", std::string(Engine::EnumName(entry.Type)),
                                             entry.LifeCount));
            if (entry.LifeCount < 1) {
                ZELT_LOG_INFO(
                    Engine::Format("バフ・デバフ耐性を削除：{0}", std::string(Engine::EnumName(entry.Type))));
                continue;
            }
        }
        m_resistanceParameterList[kept++] = std::move(entry);
    }
    m_resistanceParameterList.resize(kept);
}

StatusAffectBase::OptResult DamageSkip::OnAffect(IAffectableValue& value) {
    auto* hit = dynamic_cast<DamageResult*>(&value);
    if (!hit) return std::nullopt;
    // The follow-up action runs for hits alone; other values leave before it.
    hit->SetValue(0);
    AfterAffectAction();
    return Result{};
}

StatusAffectBase::OptResult DebuffSkip::OnAddAffect(StatusAffectBase& newcomer) {
    if (newcomer.Kind() != BuffAffectType::Debuff) return std::nullopt;
    // Buffs have already returned above, so they neither get removed nor trigger the action.
    newcomer.Remove();
    AfterAffectAction();
    return Result{};
}

void Guts::AddCharmData(int percent, const AdditionalPackagePtr& package) {
    // Without a package the charge has no charm to use up and no action. With a package that holds
    // no charm data nothing is added at all, so the list can stay empty.
    if (!package) {
        m_charmDataList.push_back({nullptr, percent, nullptr});
    } else {
        StatusAffectAdditionalPackage::CharmPtr charm;
        if (!package->TryGetCharmData(charm)) return;
        m_charmDataList.push_back({charm, percent, package->GetAbilityEffectAffectAction()});
    }
    ZELT_LOG_INFO(Engine::Format("Guts追加：{0}%", percent));
}

// The effect value shows the percentage of the charge that fires next, or 0 when none is left.
void Guts::SetNextGutsValue() { EffectValueInt.SetValue(m_charmDataList.empty() ? 0 : m_charmDataList.front().Percent); }

StatusAffectBase::OptResult Guts::OnNewAddSelf() {
    // The value must be read into a charge before SetNextGutsValue overwrites it.
    AddCharmData(EffectValueInt.Value(), AdditionalPackage);
    SetNextGutsValue();
    return Result{};
}

StatusAffectBase::OptResult Guts::OnAffect(IAffectableValue& value) {
    auto* health = dynamic_cast<Health*>(&value);
    // Fires only once health has dropped below 1, and uses one charge each time, oldest first.
    if (health && health->CurrentValue() < 1 && !m_charmDataList.empty()) {
        // A copy, because the entry is erased below.
        Charge charge = m_charmDataList.front();
        // A charge of 30 percent with a maximum health of 80 restores 24.
        const int amount = RoundToInt(0.01f * static_cast<float>(charge.Percent) * static_cast<float>(health->Max()));
        health->TakeHeal(amount);
        ZELT_LOG_INFO(Engine::Format("Guts発動：{0}回復", amount));
        if (charge.Action) charge.Action();
        // The charm that paid for this charge is spent and comes off.
        if (charge.Charm) charge.Charm->SetEquipped(false);
        m_charmDataList.erase(m_charmDataList.begin());
        SetNextGutsValue();
        if (m_charmDataList.empty()) {
            Remove();
            ZELT_LOG_INFO("Gutsの数が0になりました");
        }
    }
    return Result{};
}

// ---- debuffs ----
StatusAffectBase::OptResult DebuffPoison::OnAffect(IAffectableValue& value) {
    // The damage is the second effect value. No count is spent here.
    DealDamage(value, EffectValue2Int.Value());
    return Result{};
}

StatusAffectBase::OptResult DebuffCurse::OnAffect(IAffectableValue& value) {
    // A fixed amount that does not depend on the effect values.
    DealDamage(value, k_damage);
    return Result{};
}

StatusAffectBase::OptResult DebuffToxicCalamity::OnAffect(IAffectableValue& value) {
    auto* token = dynamic_cast<Token*>(&value);
    // Five percent of the maximum health, cut down to a whole number: 90 gives 4, and below 20 it
    // can be 0, as there is no floor of 1 like the one in BuffRegene.
    if (token) DealDamage(value, static_cast<int>(static_cast<float>(token->Health().Max()) * 0.05f));
    DecrementCount();
    return Result{};
}

void DebuffConfusion::ShiftDrawnCardCost(const std::shared_ptr<BattleCardData>& card, Engine::IGameRandom& random,
                                         Engine::CompositeDisposable& disposables) {
    if (!card) return;
    // The change is stored, not the old cost, so undoing it keeps any other cost change made in
    // between. A card of cost 3 with a roll of 1 moves by -2, and the removal adds 2 back.
    const int delta = random.Range(0, 4) - card->Cost();
    card->ChangeCost(delta);
    // The listener must not keep a discarded card alive; if the card is gone, there is nothing to
    // undo. The caller's disposables decide how long the undo stays armed.
    std::weak_ptr<BattleCardData> weak = card;
    disposables.Add(OnRemoveAffectAsObservable().Subscribe([weak, delta](const Engine::Unit&) {
        if (auto alive = weak.lock()) alive->ChangeCost(-delta);
    }));
}

// OnAffect goes through this too, so both round in the same way.
int DebuffSoftening::CalcDamage(int damage) { return RoundToInt(static_cast<float>(damage) * k_damageRate); }

StatusAffectBase::OptResult DebuffSoftening::OnAffect(IAffectableValue& value) {
    auto* hit = dynamic_cast<DamageResult*>(&value);
    if (!hit) return std::nullopt;
    hit->SetValue(CalcDamage(hit->Value()));
    return Result{};
}

StatusAffectBase::OptResult DebuffMoneyFluctuation::OnAddSelf(StatusAffect&) {
    int moved = 0;
    if (AffectToToken) moved = AffectToToken->Money().Take(EffectValueInt.Value());
    // Take answers the signed change; the holder loses, the source gains the same amount.
    const int amount = moved < 0 ? -moved : moved;
    if (LatestAffectFromToken) LatestAffectFromToken->Money().Take(amount);
    // Keeps the amount that really moved instead of the one asked for: if Take answers -20, the
    // source gains 20 and the value becomes 20. Without a holder, it is 0.
    EffectValueInt.SetValue(amount);
    DelayRemove();
    return Result{};
}

StatusAffectBase::OptResult DebuffSpecialDamage::OnAddSelf(StatusAffect&) {
    if (AffectToToken) {
        auto hit = Engine::MakePooled<DamageResult>(EffectValueInt.Value(), LatestAffectFromToken);
        // The hit always lands, but the holder reacts visibly only if the option asks for it.
        const bool react = BattleEnumExtensions::HasStatusAffectedOption(Option, StatusAffectedOption::PlayTokenReaction);
        AffectToToken
            ->TakeDamageTask(std::move(hit), DestroyToken(m_context), react ? DamageReactionOf(*AffectToToken) : "",
                             react ? DamagedOption::ImmediateReaction : DamagedOption::None)
            .Forget();
    }
    // A one-time effect: it goes at once, without waiting for the hit, which already carries its
    // own amount and attacker.
    Remove();
    return std::nullopt;
}

std::shared_ptr<StatusAffectBase> CreateStatusAffect(const StatusAffectBase::Package& package,
                                                     IStatusAffect& holderStatus, BattleActionContext* context) {
    // The package must carry a buff, as it is read without a check.
    const BuffType type = package.Buff->Type();
    const int value = static_cast<int>(type);
    // Numbers outside -1 to 35 throw, while a number inside the range that has no case below gives
    // null. Callers must be ready for both.
    if (value < -1 || value > 35) throw Engine::ArgumentOutOfRangeError("the buff type is out of range");
    // The extra argument follows what the class needs: the holder's status for those that keep
    // totals on it, the battle context for those that deal hits of their own. A new type needs a
    // case here, and a wider range check if its number is above 35.
    switch (type) {
        case BuffType::AttackUp: return Engine::MakePooled<BuffAttackUp>(package, holderStatus);
        case BuffType::AttackDown: return Engine::MakePooled<DebuffAttackDown>(package, holderStatus);
        case BuffType::Antibody: return Engine::MakePooled<BuffAntibody>(package);
        case BuffType::Regene: return Engine::MakePooled<BuffRegene>(package);
        case BuffType::Poison: return Engine::MakePooled<DebuffPoison>(package, context);
        case BuffType::Confusion: return Engine::MakePooled<DebuffConfusion>(package);
        case BuffType::Invincible: return Engine::MakePooled<BuffInvincible>(package);
        case BuffType::Softening: return Engine::MakePooled<DebuffSoftening>(package);
        case BuffType::Protection: return Engine::MakePooled<BuffProtection>(package);
        case BuffType::HoundDogFang: return Engine::MakePooled<BuffHoundDogFang>(package, context);
        case BuffType::Strength: return Engine::MakePooled<BuffStrength>(package, holderStatus);
        case BuffType::Dexterity: return Engine::MakePooled<BuffDexterity>(package, holderStatus);
        case BuffType::ToxicCalamity: return Engine::MakePooled<DebuffToxicCalamity>(package, context);
        case BuffType::Reflection: return Engine::MakePooled<BuffReflection>(package, context);
        case BuffType::Provocation: return Engine::MakePooled<DebuffProvocation>(package);
        case BuffType::Restraint: return Engine::MakePooled<DebuffRestraint>(package);
        case BuffType::Sealing: return Engine::MakePooled<DebuffSealing>(package);
        case BuffType::Flight: return Engine::MakePooled<BuffFlight>(package);
        case BuffType::Curse: return Engine::MakePooled<DebuffCurse>(package, context);
        case BuffType::Endurance: return Engine::MakePooled<BuffEndurance>(package);
        case BuffType::Counterplot: return Engine::MakePooled<BuffCounterplot>(package);
        case BuffType::Alignment: return Engine::MakePooled<BuffAlignment>(package);
        case BuffType::Shielding: return Engine::MakePooled<BuffShielding>(package);
        case BuffType::AttackDownImmunity: return Engine::MakePooled<BuffAttackDownImmunity>(package);
        case BuffType::SofteningImmunity: return Engine::MakePooled<BuffSofteningImmunity>(package);
        case BuffType::MoneyFluctuation: return Engine::MakePooled<DebuffMoneyFluctuation>(package);
        case BuffType::SpecialDamage: return Engine::MakePooled<DebuffSpecialDamage>(package, context);
        case BuffType::BuffDebuffGuard: return Engine::MakePooled<BuffDebuffGuard>(package);
        case BuffType::DamageSkip: return Engine::MakePooled<DamageSkip>(package);
        case BuffType::DebuffSkip: return Engine::MakePooled<DebuffSkip>(package);
        case BuffType::Guts: return Engine::MakePooled<Guts>(package);
        default: return nullptr;
    }
}

}  // namespace Zelt::App::Battle::StatusAffects
