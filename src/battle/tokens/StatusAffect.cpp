/*
 * Keeps a combatant's effects in a slot table with one entry per buff type and runs the passes
 * that add, trigger, decay and remove them. A pass opens with BeginSnapshot, calls hooks on the
 * effects, queues those that report IsRemoved, lets CollectRemoved erase and publish them, and
 * closes with EndSnapshot. Hooks and subscribers may start another pass from inside one, so the
 * depth counter must stay balanced on each return path. Beside the table it keeps running totals
 * for buffs, an attack magnification moved by deltas, and the final damage corrections.
 */
#include "battle/tokens/StatusAffect.h"

#include <algorithm>

#include "battle/tokens/StatusAffectClasses.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"
#include "engine/text/NumberParse.h"

namespace Zelt::App::Battle {

using namespace StatusAffects;

namespace {

// Shifts the enum by one so that InValid (-1) lands at index 0 and Guts (35) at 36. A value below
// -1 wraps to a huge index, which SlotOf turns away with its range check.
std::size_t IndexOf(BuffType type) { return static_cast<std::size_t>(static_cast<int>(type) + 1); }

std::string TypeName(int key) { return std::string(Engine::EnumName(static_cast<BuffType>(key))); }

}  // namespace

StatusAffect::StatusAffect() { m_slotOfType.fill(-1); }

StatusAffect::~StatusAffect() = default;

int StatusAffect::SlotOf(BuffType type) const {
    std::size_t index = IndexOf(type);
    return index < k_typeCount ? m_slotOfType[index] : -1;
}

// Expects that the type has no entry yet, since the old slot index would be overwritten and its
// effect left unreachable by type. AddStatusAffect makes sure of this by looking the type up
// first.
void StatusAffect::Store(int key, std::shared_ptr<StatusAffectBase> affect) {
    int slot;
    if (!m_freeList.empty()) {
        slot = m_freeList.back();
        m_freeList.pop_back();
    } else {
        slot = static_cast<int>(m_slots.size());
        m_slots.emplace_back();
    }
    m_slots[slot].key = key;
    m_slots[slot].affect = std::move(affect);
    m_slotOfType[IndexOf(static_cast<BuffType>(key))] = slot;
}

void StatusAffect::Erase(int key) {
    int& slotOfKey = m_slotOfType[IndexOf(static_cast<BuffType>(key))];
    Slot& slot = m_slots[slotOfKey];
    // The effect moves to the graveyard instead of dying here, because a caller or an outer pass
    // may still hold a raw pointer to it.
    m_erased.push_back(std::move(slot.affect));
    slot.key = -1;
    // The slot index must be read before the next line resets it, as slotOfKey refers to the map
    // entry itself.
    m_freeList.push_back(slotOfKey);
    slotOfKey = -1;
}

StatusAffect::AffectList& StatusAffect::BeginSnapshot() {
    if (static_cast<int>(m_snapshots.size()) <= m_depth) m_snapshots.emplace_back();
    auto& list = m_snapshots[m_depth++];
    list.clear();
    return list;
}

// Only the outermost pass empties m_erased. Effects removed by a nested pass therefore stay valid
// for the pass around it.
void StatusAffect::EndSnapshot() {
    m_snapshots[--m_depth].clear();
    if (m_depth == 0) m_erased.clear();
}

void StatusAffect::SortByPriority(AffectList& list) const {
    // Highest priority first, equals in list order. A stable insertion sort: the lists are a handful
    // of entries, and it asks no buffer of the heap as std::stable_sort does.
    for (std::size_t i = 1; i < list.size(); ++i) {
        StatusAffectBase* moving = list[i];
        const int priority = static_cast<int>(moving->AffectPriority());
        std::size_t j = i;
        // The strict comparison keeps equal priorities in their order: 0, 1, 0, 10 becomes 10, 1,
        // 0, 0 with the two zeros unswapped.
        for (; j > 0 && static_cast<int>(list[j - 1]->AffectPriority()) < priority; --j) list[j] = list[j - 1];
        list[j] = moving;
    }
}

std::vector<StatusAffectBase*> StatusAffect::GetAllAffects() const {
    std::vector<StatusAffectBase*> list;
    for (const Slot& slot : m_slots) {
        if (slot.affect) list.push_back(slot.affect.get());
    }
    return list;
}

std::vector<StatusAffectBase*> StatusAffect::GetAffects(BuffAffectType kind) const {
    std::vector<StatusAffectBase*> list;
    for (const Slot& slot : m_slots) {
        if (slot.affect && slot.affect->Kind() == kind) list.push_back(slot.affect.get());
    }
    return list;
}

bool StatusAffect::TryGetAffect(BuffType type, StatusAffectBase*& affect) const {
    int slot = SlotOf(type);
    affect = slot >= 0 ? m_slots[slot].affect.get() : nullptr;
    return affect != nullptr;
}

// Offers the newcomer to the stored effects first, then merges it into the entry of its type or
// stores it as a new one. A null effect or a locked container ends the call with nothing changed;
// the lock stops additions only, not the other passes.
void StatusAffect::AddStatusAffect(std::shared_ptr<StatusAffectBase> affect, bool forceAdd) {
    if (m_isLock || !affect) return;
    StatusAffectBase& newcomer = *affect;
    for (Slot& slot : m_slots) {
        if (slot.affect) slot.affect->LatestAffectFromToken = newcomer.LatestAffectFromToken;
    }
    auto& snapshot = BeginSnapshot();
    for (Slot& slot : m_slots) {
        if (slot.affect) snapshot.push_back(slot.affect.get());
    }
    SortByPriority(snapshot);
    for (StatusAffectBase* stored : snapshot) {
        // A hook that returns nullopt publishes nothing. The hook may also mark the newcomer
        // itself as removed, which is how an immunity refuses it.
        if (auto result = stored->OnAddAffect(newcomer)) m_onAddStatusAffected.OnNext(AffectEvent{stored, *result});
        if (stored->IsRemoved()) m_removeAffects.push_back(stored);
    }
    CollectRemoved();
    // A refused newcomer leaves before it touches the totals or the table, but the effects it met
    // have already reacted and taken over its LatestAffectFromToken.
    if (newcomer.IsRemoved()) {
        EndSnapshot();
        return;
    }
    // Runs before the lookup below because this hook may remove entries, as an immunity does with
    // the type it blocks.
    auto selfResult = newcomer.OnAddSelf(*this);
    m_onAddSelf.OnNext(AffectEvent{&newcomer, selfResult.value_or(Result{false, 0, false})});
    AddToTotal(newcomer);
    // A forced add would need a key per effect class; nobody forces, so the type is the key.
    (void)forceAdd;
    const int key = static_cast<int>(newcomer.Type());
    StatusAffectBase* stored = nullptr;
    if (TryGetAffect(newcomer.Type(), stored)) {
        // On a merge the stored object survives and takes what it needs; the newcomer never enters
        // the table and OnNewAddSelf is not called.
        stored->OnOverrideAffectLow(newcomer);
    } else {
        // Storing comes first so that OnNewAddSelf already finds the effect in the container. The
        // newcomer reference stays good after the move, since the slot now owns the object.
        Store(key, std::move(affect));
        newcomer.OnNewAddSelf();
    }
    EndSnapshot();
}

// Picks the matching effects before calling any of them, so one added by a hook during the pass
// waits for the next pass. Types listed in the value's SkipBuffTypes are left out; a null list
// skips none.
void StatusAffect::ExecuteAffect(StatusAffectCondition condition, IAffectableValue& value) {
    auto& snapshot = BeginSnapshot();
    const std::vector<BuffType>* skip = value.SkipBuffTypes();
    for (Slot& slot : m_slots) {
        if (!slot.affect || slot.affect->AffectCondition() != condition) continue;
        if (skip && std::find(skip->begin(), skip->end(), slot.affect->Type()) != skip->end()) continue;
        snapshot.push_back(slot.affect.get());
    }
    SortByPriority(snapshot);
    for (StatusAffectBase* affect : snapshot) {
        if (auto result = affect->OnAffect(value)) m_onAffect.OnNext(AffectEvent{affect, *result});
        if (affect->IsRemoved()) m_removeAffects.push_back(affect);
    }
    CollectRemoved();
    EndSnapshot();
}

// Runs one effect directly, without checking its condition or the skip list and without an
// OnAffect event. True means that the type was present, not that the effect did anything.
bool StatusAffect::TryExecuteAffect(BuffType type, IAffectableValue& value) {
    StatusAffectBase* affect = nullptr;
    if (!TryGetAffect(type, affect)) return false;
    // No list is needed here; the raised depth keeps the effect alive if it is erased before the
    // pass ends.
    BeginSnapshot();
    affect->OnAffect(value);
    if (affect->IsRemoved()) m_removeAffects.push_back(affect);
    CollectRemoved();
    EndSnapshot();
    return true;
}

void StatusAffect::ExecuteDecrement(AffectDecrementTimingType timing) {
    BeginSnapshot();
    for (Slot& slot : m_slots) {
        if (!slot.affect || slot.affect->AffectDecrementTimingType() != timing) continue;
        StatusAffectBase& affect = *slot.affect;
        affect.OnDecrementAffect();
        int total = 0;
        const int key = static_cast<int>(affect.Type());
        if (m_totalBuffCountsRD.TryGetValue(key, total)) {
            // The total is replaced by what is left on the effect, not lowered by one: a buff at 3
            // that decays to 2 sets it to 2. Types without an entry, such as debuffs, are passed
            // over.
            m_totalBuffCountsRD.Set(key, affect.EffectValueInt.Value());
            ZELT_LOG_INFO(Engine::Format("{0} > バフの合計効果量を[{1}]へ更新", TypeName(key),
                                             affect.EffectValueInt.Value()));
        }
        if (affect.IsRemoved()) m_removeAffects.push_back(&affect);
    }
    CollectRemoved();
    EndSnapshot();
}

// ForceRemove lets the effect undo its influence, such as an attack magnification, before the
// table drops it.
void StatusAffect::Remove(StatusAffectBase& affect) {
    BeginSnapshot();
    affect.ForceRemove();
    m_removeAffects.push_back(&affect);
    CollectRemoved();
    EndSnapshot();
}

void StatusAffect::Remove(BuffType type) {
    StatusAffectBase* affect = nullptr;
    if (!TryGetAffect(type, affect)) return;
    ResetTotal(type);
    Remove(*affect);
}

void StatusAffect::RemoveAffects(BuffAffectType kind) {
    auto& snapshot = BeginSnapshot();
    for (Slot& slot : m_slots) {
        if (slot.affect && slot.affect->Kind() == kind) snapshot.push_back(slot.affect.get());
    }
    for (StatusAffectBase* affect : snapshot) {
        affect->ForceRemove();
        m_removeAffects.push_back(affect);
    }
    CollectRemoved();
    EndSnapshot();
    // Sent once per call, after the single removals, even if no effect matched. True stands for
    // buffs.
    m_onRemoveBuffDebuff.OnNext(kind == BuffAffectType::Buff);
}

// Collects effects that were marked removed outside a pass, since Remove on an effect only sets
// its flag and leaves it in the table.
void StatusAffect::CleanUpRemovedAffects() {
    BeginSnapshot();
    for (Slot& slot : m_slots) {
        if (slot.affect && slot.affect->IsRemoved()) m_removeAffects.push_back(slot.affect.get());
    }
    CollectRemoved();
    EndSnapshot();
}

void StatusAffect::CollectRemoved() {
    // Publishing may re-enter and queue more; walk by index and only then empty the list.
    for (std::size_t i = 0; i < m_removeAffects.size(); ++i) {
        StatusAffectBase* affect = m_removeAffects[i];
        int slot = SlotOf(affect->Type());
        // Only the queued object itself leaves: a newer entry of the type may sit there already.
        if (slot < 0 || m_slots[slot].affect.get() != affect) continue;
        const BuffType type = affect->Type();
        // Total and table are updated before the events go out, so subscribers see the type as
        // gone and may add it again at once. An effect queued twice is skipped the second time by
        // the check above.
        ResetTotal(type);
        Erase(static_cast<int>(type));
        m_onRemoveStatusAffected.OnNext(affect);
        m_onRemoveType.OnNext(type);
    }
    m_removeAffects.clear();
}

// Only buffs are counted. A merge counts too: 3 stored and 2 added give a total of 5.
void StatusAffect::AddToTotal(StatusAffectBase& affect) {
    if (affect.Kind() != BuffAffectType::Buff) return;
    const int key = static_cast<int>(affect.Type());
    int total = 0;
    m_totalBuffCountsRD.TryGetValue(key, total);
    const int added = affect.EffectValueInt.Value();
    m_totalBuffCountsRD.Set(key, total + added);
    ZELT_LOG_INFO(Engine::Format("{0} > バフの合計効果量変動[{1} + {2} = {3}]", TypeName(key), total, added,
                                     total + added));
}

void StatusAffect::ResetTotal(BuffType type) {
    const int key = static_cast<int>(type);
    if (!m_totalBuffCountsRD.ContainsKey(key)) return;
    // The key stays with 0 instead of being dropped, so observers get a value change and later
    // decay still finds the entry.
    m_totalBuffCountsRD.Set(key, 0);
    ZELT_LOG_INFO(Engine::Format("{0} > バフの合計効果量を初期化", TypeName(key)));
}

void StatusAffect::ReleaseTotalBuffCounts() {
    if (m_totalBuffCountsRD.Count() > 0) m_totalBuffCountsRD.Clear();
}

// Takes a difference, not a new magnification: +0.5 moves 1.0 to 1.5, and -0.5 brings it back when
// the effect ends.
void StatusAffect::ChangePowerMag(float value) {
    const float before = m_powerMagRP.Value();
    const float after = before + value;
    ZELT_LOG_INFO(std::string("攻撃倍率変更:") + Engine::Format("適用前={0}適用後={1}", before, after));
    m_powerMagRP.SetValue(after);
}

Engine::Observable<float> StatusAffect::OnPowerChangedAsObservable() const {
    // The merged stream carries the bare value of whichever property changed, not a combined
    // power, so a subscriber cannot tell the two apart by it.
    return Engine::Observable<float>::Merge({ReadOnlyPowerMagRP().AsObservable(), ReadOnlyPowerAddRP().AsObservable()});
}

int StatusAffect::CalcAffectAttackValue(int damage, const BattleCardData* card) const {
    BuffHoundDogFang* fang = nullptr;
    if (TryGetAffect(BuffType::HoundDogFang, fang)) return fang->CalcDamage(damage, card);
    return damage;
}

// The order matters: the softening rate applies to the raw damage, protection is subtracted from
// that, and the flight rate applies to the rest. Both rates round halves to the even number, so
// 2.5 becomes 2 and 3.5 becomes 4. Negative protection counts as 0, and protection above the
// damage gives a negative result: 5 against 8 returns -3.
int StatusAffect::CalcAffectDamageValue(int damage) const {
    if (HasAffect(BuffType::Softening)) {
        damage = static_cast<int>(Engine::RoundHalfToEven(static_cast<float>(damage) * DebuffSoftening::k_damageRate));
    }
    damage -= std::max(m_protectionAddRP.Value(), 0);
    if (HasAffect(BuffType::Flight)) {
        damage = static_cast<int>(Engine::RoundHalfToEven(static_cast<float>(damage) * BuffFlight::k_damageCutRate));
    }
    return damage;
}

}  // namespace Zelt::App::Battle
