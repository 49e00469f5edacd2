/*
 * Builds an effect from its master record and supplies the default hooks and the shared behaviour
 * of the intermediate bases. The constructor reads each of the two value texts as a number or as a
 * buff type, and adds the package's bonus to the first. After that the container drives the object
 * through its add, merge and decay hooks. Running out only marks an effect as removed; the
 * container looks at that mark after a hook and does the erasing.
 */
#include "battle/tokens/StatusAffectBase.h"

#include <algorithm>
#include <cctype>

#include "battle/tokens/StatusAffect.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"
#include "engine/text/NumberParse.h"

namespace Zelt::App::Battle::StatusAffects {

namespace {

// Decides how a value text is read: one ASCII digit anywhere makes it a number, while a missing
// text or one without digits is taken as a buff type.
bool HasDigit(const Mst::MstString& text) {
    if (!text.HasValue()) return false;
    auto view = text.View();
    return std::any_of(view.begin(), view.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int ReadInt(const Mst::MstString& text) {
    std::int32_t value = 0;
    if (!Engine::TryParseInt32(text.View(), value)) return 0;
    return value;
}

}  // namespace

// Copies through the name overload, so no event is raised, and later additions to either package
// do not reach the other.
StatusAffectAdditionalPackage::StatusAffectAdditionalPackage(const StatusAffectAdditionalPackage& other) {
    for (const auto& [name, bonus] : other.m_buffTypeToEffectValue) AddEffectValue(name, bonus);
}

// Stores the bonus under the enum's name before publishing, so a subscriber can already read the
// new sum. The overload that takes a name publishes nothing.
void StatusAffectAdditionalPackage::AddEffectValue(BuffType type, int bonus) {
    AddEffectValue(std::string(Engine::EnumName(type)), bonus);
    m_onAddEffectValueSubject.OnNext(type);
}

void StatusAffectAdditionalPackage::AddEffectValue(const std::string& name, int bonus) {
    // A missing name starts at 0 and repeated bonuses add up: 2 and then 3 give 5.
    m_buffTypeToEffectValue[name] += bonus;
}

bool StatusAffectAdditionalPackage::TryGetEffectValue(BuffType type, int& bonus) const {
    // Most packages carry no bonus at all.
    if (m_buffTypeToEffectValue.empty()) return false;
    auto found = m_buffTypeToEffectValue.find(std::string(Engine::EnumName(type)));
    if (found == m_buffTypeToEffectValue.end()) return false;
    bonus = found->second;
    return true;
}

// Overwrites the argument in both cases, with null when there is no charm, whereas
// TryGetEffectValue leaves its argument alone on failure.
bool StatusAffectAdditionalPackage::TryGetCharmData(CharmPtr& charm) const {
    charm = m_charmData;
    return m_charmData != nullptr;
}

// The package must carry a Buff, since the body reads the record at once.
StatusAffectBase::StatusAffectBase(const Package& package)
    : Reference(package.Buff),
      LatestAffectFromToken(package.AffectFrom),
      AdditionalPackage(package.AdditionalPackage),
      AffectToToken(package.AffectTo),
      Option(package.Option),
      m_isBounce(package.IsBounce) {
    if (HasDigit(Reference->EffectValue())) {
        int value = ReadInt(Reference->EffectValue());
        int bonus = 0;
        // The bonus is looked up once, under the effect's own type: a text of "3" with a bonus of
        // 2 starts at 5. The second value gets no bonus.
        if (AdditionalPackage && AdditionalPackage->TryGetEffectValue(Reference->Type(), bonus)) value += bonus;
        EffectValueInt.SetValue(value);
        EffectValueParseType = ValueParseType::Int;
    } else {
        BuffType type = BuffType::AttackUp;
        Reference->TryGetBuffType(type);
        EffectValueBuffType.SetValue(type);
        EffectValueParseType = ValueParseType::BuffType;
    }
    if (HasDigit(Reference->EffectValue2())) {
        EffectValue2Int.SetValue(ReadInt(Reference->EffectValue2()));
        EffectValue2ParseType = ValueParseType::Int;
    } else {
        BuffType type = BuffType::AttackUp;
        Reference->TryGetBuffType2(type);
        EffectValue2BuffType.SetValue(type);
        EffectValue2ParseType = ValueParseType::BuffType;
    }
}

// The defaults report a plain Result rather than nullopt, so the container publishes an event even
// for an effect that does nothing. The IsRemoved field in that report does not remove the effect;
// the container asks the IsRemoved method.
StatusAffectBase::OptResult StatusAffectBase::OnAddSelf(StatusAffect&) { return Result{}; }
StatusAffectBase::OptResult StatusAffectBase::OnNewAddSelf() { return Result{}; }
StatusAffectBase::OptResult StatusAffectBase::OnAddAffect(StatusAffectBase&) { return Result{}; }
StatusAffectBase::OptResult StatusAffectBase::OnAffect(IAffectableValue&) { return Result{}; }

void StatusAffectBase::Remove() {
    if (m_isRemoved) return;
    // The flag is set before publishing, so a subscriber that calls Remove again returns at once.
    m_isRemoved = true;
    m_onRemoveAffect.OnNext(Engine::Unit{});
}

void StatusAffectBase::DelayRemove() {
    // Tests its own flag, so an effect that was already removed plainly can still become
    // delay-removed and publishes once more. A plain Remove after this one does nothing.
    if (m_isDelayRemoved) return;
    m_isRemoved = true;
    m_isDelayRemoved = true;
    m_onRemoveAffect.OnNext(Engine::Unit{});
}

void StatusAffectBase::DecrementCount() {
    EffectValueInt.SetValue(EffectValueInt.Value() - 1);
    if (EffectValueInt.Value() < 1) Remove();
}

// Called only when the type is newly stored. A merge raises the count but not the magnification,
// so one subtraction at the end balances this one addition.
StatusAffectBase::OptResult AttackBuffDebuffBase::OnNewAddSelf() {
    m_statusAffect.ChangePowerMag(GetChangePowerMagnification());
    return Result{};
}

void AttackBuffDebuffBase::ForceRemove() {
    m_statusAffect.ChangePowerMag(-GetChangePowerMagnification());
    Remove();
}

void AttackBuffDebuffBase::OnDecrement() {
    EffectValueInt.SetValue(EffectValueInt.Value() - 1);
    if (EffectValueInt.Value() < 1) {
        // The count is already below 1 here, so GetChangePowerMagnification must not depend on it;
        // it has to return the amount added at the start or a remainder stays on the holder.
        m_statusAffect.ChangePowerMag(-GetChangePowerMagnification());
        Remove();
    }
}

// EffectValue2Int is the stack's life in turns. A stack with less than 1 is not recorded, so the
// turn decay below never takes its value away.
void MultiLifestyleBuffDebuffBase::TryRegisterLifeActiveBuff(const StatusAffectBase& effect) {
    if (effect.EffectValue2Int.Value() < 1) return;
    m_lifeParameterList.push_back({effect.EffectValueInt.Value(), effect.EffectValue2Int.Value()});
}

void MultiLifestyleBuffDebuffBase::OnDecrement() {
    if (m_lifeParameterList.empty()) return;
    // DownEffectValue may remove the effect, never the list itself, so the walk can edit in place.
    std::size_t kept = 0;
    // Survivors are moved to the front in order. With value 2 for 1 turn and value 3 for 2 turns,
    // one pass calls DownEffectValue(2) and keeps value 3 with 1 turn left.
    for (std::size_t i = 0; i < m_lifeParameterList.size(); ++i) {
        LifeParameter entry = m_lifeParameterList[i];
        entry.LifeCount -= 1;
        if (entry.LifeCount < 1) {
            DownEffectValue(entry.EffectValue);
            continue;
        }
        m_lifeParameterList[kept++] = entry;
    }
    m_lifeParameterList.resize(kept);
    RemoveIfNeeds();
}

// Clears a blocked effect that the holder already has; OnAddAffect then refuses later ones.
StatusAffectBase::OptResult ImmunityStatusAffectBase::OnAddSelf(StatusAffect& container) {
    container.Remove(m_immunityType);
    return Result{};
}

StatusAffectBase::OptResult ImmunityStatusAffectBase::OnAddAffect(StatusAffectBase& newcomer) {
    // Other types get nullopt, so no event is sent for them. For the blocked type the mark on the
    // newcomer makes the container stop before storing it. Refusing costs no count; that falls by
    // turns only.
    if (newcomer.Type() != m_immunityType) return std::nullopt;
    newcomer.Remove();
    return Result{};
}

StatusAffectBase::OptResult SkipCountAbilityBase::OnNewAddSelf() {
    AddSkipCount(AdditionalPackage, EffectValueInt.Value());
    return Result{};
}

void SkipCountAbilityBase::OnOverrideAffect(SkipCountAbilityBase& newcomer) {
    AddSkipCount(newcomer.AdditionalPackage, newcomer.EffectValueInt.Value());
}

int SkipCountAbilityBase::GetRemainingSkipCount() const {
    int sum = 0;
    for (const auto& record : m_skipPrameterList) sum += record.SkipCount;
    return sum;
}

void SkipCountAbilityBase::AddSkipCount(const AdditionalPackagePtr& package, int count) {
    // The rest must be summed before the new record is pushed, or the new charges would count
    // twice: 2 left plus 3 new gives 5.
    const int rest = GetRemainingSkipCount();
    EffectValueInt.SetValue(count + rest);
    ZELT_LOG_INFO(Engine::Format("{0}回数追加:", ClassName()) +
                      Engine::Format("{0}→{1}", rest, EffectValueInt.Value()));
    m_skipPrameterList.push_back({count, package ? package->GetAbilityEffectAffectAction() : nullptr});
}

// Spends one charge of the oldest record and runs that record's action for each charge. Records of
// 2 charges with action A and 1 with action B run A, A, B over three calls, and the third marks
// the effect removed.
void SkipCountAbilityBase::AfterAffectAction() {
    if (!m_skipPrameterList.empty()) {
        SkipParameter& first = m_skipPrameterList.front();
        first.SkipCount -= 1;
        // The action is copied because erasing the record invalidates the reference to it. Running
        // it after the erase lets it see the list without the spent charge.
        std::function<void()> action = first.Action;
        if (first.SkipCount < 1) m_skipPrameterList.erase(m_skipPrameterList.begin());
        if (action) action();
    }
    // Summed again after the action, so charges the action may have added are included before the
    // check for running out.
    EffectValueInt.SetValue(GetRemainingSkipCount());
    ZELT_LOG_INFO(Engine::Format("{0}発動-残り回数：{1}", ClassName(), EffectValueInt.Value()));
    if (EffectValueInt.Value() < 1) {
        ZELT_LOG_INFO(Engine::Format("{0}の無効化回数がなくなりました", ClassName()));
        Remove();
    }
}

}  // namespace Zelt::App::Battle::StatusAffects
