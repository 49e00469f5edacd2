/*
 * Lists the card ability classes and makes their objects for a battle. k_entries describes each
 * class and sets the order; Factories pairs class names with functions that construct them.
 * Ordered joins the two by name on first use and keeps the result for the life of the program, and
 * the making functions all work from that list. A position therefore means an index into Ordered,
 * not into Factories. The tables are constant and shared by all battles, while the objects made
 * are new on each call and belong to the caller.
 */
#include "battle/abilities/card/CardAbilityCatalogue.h"

#include <array>

#include "battle/abilities/card/UsingAddEnergyCardAbility.h"
#include "battle/abilities/card/UsingAttackChangeCardAbility.h"
#include "battle/abilities/card/UsingCopyBuffDebuffAbility.h"
#include "battle/abilities/card/UsingClearCardAbility.h"
#include "battle/abilities/card/UsingDiscardCardAbility.h"
#include "battle/abilities/card/UsingDiscardAllCardAbility.h"
#include "battle/abilities/card/UsingDrawLockCardAbility.h"
#include "battle/abilities/card/UsingDeckTopViewCardAbility.h"
#include "battle/abilities/card/UsingReloadCardAbility.h"
#include "battle/abilities/card/UsingSearchCardAbility.h"
#include "battle/abilities/card/UsingSelectRemoveCardAbility.h"
#include "battle/abilities/card/UsingMoveDeckTopCardAbility.h"
#include "battle/abilities/card/UsingRandomDiscardAbility.h"
#include "battle/abilities/card/UsingSetCostCardAbility.h"
#include "battle/abilities/card/UsingReduceHPCardAbility.h"
#include "battle/abilities/card/UsingProgressReduceHPCardAbility.h"
#include "battle/abilities/card/UsingMagnificationBuffDebuffCardAbility.h"
#include "battle/abilities/card/UsingProgressValueBuffDebuffCardAbility.h"
#include "battle/abilities/card/UsingPersonalityUsingDamageCardAbility.h"
#include "battle/abilities/card/CardMoveSelfCardAbilities.h"
#include "battle/abilities/card/CombatEventCardAbilities.h"
#include "battle/abilities/card/FormedUnitCardAbilities.h"
#include "battle/abilities/card/PassiveCardAbilities.h"
#include "battle/abilities/card/TurnEndCardAbilities.h"
#include "battle/abilities/card/UsingBuffDebuffCardAbility.h"
#include "battle/abilities/card/UsingCardMakeCardAbility.h"
#include "battle/abilities/card/UsingCostChangeCardAbility.h"
#include "battle/abilities/card/UsingDamageCardAbility.h"
#include "battle/abilities/card/UsingHealCardAbility.h"
#include "battle/abilities/card/UsingRemoveCardAbility.h"
#include "battle/flow/BattleActionContext.h"
#include "engine/task/FramePool.h"

namespace Zelt::App::Battle {

namespace {

using C = Mst::Class::CardAbility::CardAbilityCondition;
using T = Mst::Class::CardAbility::CardAbilityType;

// Row order is the order in which abilities are made, and moving a row changes the positions that
// HoldsContext and MakeAt take. The size is written by hand: an extra row without raising 58 does
// not compile, while a removed row without lowering it leaves a blank entry at the end. The base
// name is only text, to be kept in step by hand. Classes built on CardAbilityActionBaseOf file
// themselves under their own k_abilityCondition, not under the condition given here, so a change
// of condition has to be made in both places.
constexpr std::array<CardAbilityCatalogueEntry, 58> k_entries{{
    {"UsingBuffDebuffCardAbility", "BuffDebuffCardAbilityBase<T>", C::CardUsing, T::BuffDebuff},
    {"UsingDamageCardAbility", "DamageCardAbilityBase<T>", C::CardUsing, T::Damage},
    {"DummyCardAbility", "CardAbilityActionBase<T>", C::InValid, T::InValid},
    {"TurnEndRemoveCardAbility", "CardAbilityActionBase<T>", C::PlayerTurnEnd, T::Exclude},
    {"UsingRemoveCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::Exclude},
    {"UsingCostDownCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::CostDown},
    {"UsingHealCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::Heal},
    {"UsingDrawCardAbility", "DrawCardAbilityBase<T>", C::CardUsing, T::Draw},
    {"UsingReloadCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::Reload},
    {"UsingRandomDiscardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::RandomDiscard},
    {"UsingDiscardCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::Discard},
    {"PassiveAttackUpCardAbility", "CardAbilityActionBase<T>", C::Passive, T::AttackUp},
    {"UsingAttackUpCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::AttackUp},
    {"UsingCardMakeCardAbility", "CardMakeAbilityBase<T>", C::CardUsing, T::CardMake},
    {"UsingCopyBuffDebuffAbility", "CardAbilityActionBase<T>", C::CardUsing, T::CopyBuffDebuff},
    {"UsingPersonalityUsingDamageCardAbility", "AssignmentDamageCardAbilityBase<T>", C::CardUsing, T::PersonalityUsingDamage},
    {"DumpSelfRemoveCardAbility", "CardAbilityActionBase<T>", C::DumpSelf, T::Exclude},
    {"UsingAddEnergyCardAbility", "AddEnergyCardAbilityBase<T>", C::CardUsing, T::AddEnergy},
    {"EnemyKillSelfAddEnergyCardAbility", "CardAbilityActionBase<T>", C::EnemyKillSelf, T::AddEnergy},
    {"UsingSetCostCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::SetCost},
    {"EnemyDamageSelfAddEnergyCardAbility", "CardAbilityActionBase<T>", C::EnemyDamageSelf, T::AddEnergy},
    {"UsingCardMakeStyleCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::CardMakeStyle},
    {"PlayerDamageCostChangeCardAbility", "CardAbilityActionBase<T>", C::PlayerDamage, T::CostChange},
    {"PassiveCostChangeCardAbility", "CardAbilityActionBase<T>", C::Passive, T::CostChange},
    {"UsingProgressValueBuffDebuffCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::ProgressValueBuffDebuff},
    {"UsingAttackChangeCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::AttackChange},
    {"UsingCostChangeCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::CostChange},
    {"UsingDrawLockCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::DrawLock},
    {"PassiveAttackChangeCardAbility", "CardAbilityActionBase<T>", C::Passive, T::AttackChange},
    {"UsingDeckTopViewCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::DeckTopView},
    {"PassiveEnhanceBuffDebuffCardAbility", "CardAbilityActionBase<T>", C::Passive, T::EnhanceBuffDebuff},
    {"UsingClearCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::Clear},
    {"UsingReduceHPCardAbility", "ReduceHPCardAbilityBase<T>", C::CardUsing, T::ReduceHP},
    {"EnemyKillSelfMaxHPUpCardAbility", "CardAbilityActionBase<T>", C::EnemyKillSelf, T::MaxHPUp},
    {"PassiveCardLockCardAbility", "CardAbilityActionBase<T>", C::Passive, T::CardLock},
    {"DumpSelfBuffDebuffCardAbility", "BuffDebuffCardAbilityBase<T>", C::DumpSelf, T::BuffDebuff},
    {"UsingProgressReduceHPCardAbility", "ReduceHPCardAbilityBase<T>", C::CardUsing, T::ProgressReduceHP},
    {"UsingMoveDeckTopCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::MoveDeckTop},
    {"UsingMagnificationBuffDebuffCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::MagnificationBuffDebuff},
    {"UsingCardMakeCemeteryCardAbility", "CardMakeAbilityBase<T>", C::CardUsing, T::CardMakeCemetery},
    {"UsingSearchCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::Search},
    {"AddToHandSelfBuffDebuffCardAbility", "BuffDebuffCardAbilityBase<T>", C::AddToHandSelf, T::BuffDebuff},
    {"BuffDebuffDamageCardAbility", "AssignmentDamageCardAbilityBase<T>", C::CardUsing, T::BuffDebuffDamage},
    {"UsingCardMakeDeckCardAbility", "CardMakeAbilityBase<T>", C::CardUsing, T::CardMakeDeck},
    {"UsingDiscardAllCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::DiscardAll},
    {"UsingAddAbilityExecuteCountCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::AddAbilityExecuteCount},
    {"UsingCopyCardCardAbility", "CardMakeAbilityBase<T>", C::CardUsing, T::CopyCard},
    {"CardMakeSelfAttackChangeCardAbility", "CardAbilityActionBase<T>", C::CardMakeSelf, T::AttackChange},
    {"DrawSelfAddEnergyCardAbility", "AddEnergyCardAbilityBase<T>", C::DrawSelf, T::AddEnergy},
    {"FormedUnitBuffDebuffCardAbility", "BuffDebuffCardAbilityBase<T>", C::FormedUnit, T::BuffDebuff},
    {"FormedUnitAddEnergyCardAbility", "AddEnergyCardAbilityBase<T>", C::FormedUnit, T::AddEnergy},
    {"FormedUnitDrawCardAbility", "DrawCardAbilityBase<T>", C::FormedUnit, T::Draw},
    {"FormedUnitSuppressDamageCardAbility", "CardAbilityActionBase<T>", C::FormedUnit, T::SuppressDamage},
    {"FormedUnitCardMakeCardAbility", "CardMakeAbilityBase<T>", C::FormedUnit, T::CardMake},
    {"EnemyDamageSelfBuffDebuffCardAbility", "BuffDebuffCardAbilityBase<T>", C::EnemyDamageSelf, T::BuffDebuff},
    {"UsingSelectRemoveCardAbility", "CardAbilityActionBase<T>", C::CardUsing, T::SelectExclude},
    {"TurnEndDamageCardAbility", "DamageCardAbilityBase<T>", C::PlayerTurnEnd, T::Damage},
    {"DrawSelfBuffDebuffCardAbility", "BuffDebuffCardAbilityBase<T>", C::DrawSelf, T::BuffDebuff},}};

using Factory = std::shared_ptr<IAction<BattleActionContext>> (*)(BattleActionContext&, CardAbilityContainer&);

// Builds one row of Factories for class A. The name is passed as text because it is the key that
// Ordered compares with className; the compiler does not check that it matches A, so a wrong name
// would put the wrong class in a row or leave it out.
template <class A>
std::pair<std::string_view, std::pair<Factory, bool>> Made(std::string_view name) {
    // The lambda captures nothing, which lets it turn into the plain function pointer that Factory
    // is. A is fixed at compile time, so each class gets a function of its own.
    return {name, {[](BattleActionContext& context, CardAbilityContainer& container) {
                // The constructor with context and container is preferred; a class that has both
                // forms is made with this one. The test has to be if constexpr, since the branch
                // that does not fit A would not compile. DamageCardAbilityBase, for one, needs the
                // context, while ReduceHPCardAbilityBase takes the container alone.
                if constexpr (std::is_constructible_v<A, BattleActionContext&, CardAbilityContainer&>) {
                    // The cast to the interface pointer is needed in both branches: they must
                    // agree on one return type, and it must be exactly the one Factory names.
                    return std::shared_ptr<IAction<BattleActionContext>>(Engine::MakePooled<A>(context, container));
                } else {
                    return std::shared_ptr<IAction<BattleActionContext>>(Engine::MakePooled<A>(container));
                }
            }, std::is_constructible_v<A, BattleActionContext&, CardAbilityContainer&>}};
}

// The classes built so far, each with its maker and whether it keeps the context it is made with;
// the others' records stay inert.
const std::vector<std::pair<std::string_view, std::pair<Factory, bool>>>& Factories() {
    // Order does not matter here, since Ordered follows the catalogue: UsingRemoveCardAbility
    // stands third in this list but fifth there. What counts is that each name occurs once and is
    // spelled as in k_entries. A name without a catalogue row is never made, and a name listed
    // twice would be made twice. At present both lists hold the same 58 names. The views point at
    // string literals, so they stay valid for the whole run.
    static const std::vector<std::pair<std::string_view, std::pair<Factory, bool>>> factories{
        Made<CardAbility::UsingBuffDebuffCardAbility>("UsingBuffDebuffCardAbility"),
        Made<CardAbility::UsingDamageCardAbility>("UsingDamageCardAbility"),
        Made<CardAbility::UsingRemoveCardAbility>("UsingRemoveCardAbility"),
        Made<CardAbility::UsingDrawCardAbility>("UsingDrawCardAbility"),
        Made<CardAbility::DummyCardAbility>("DummyCardAbility"),
        Made<CardAbility::UsingCostChangeCardAbility>("UsingCostChangeCardAbility"),
        Made<CardAbility::UsingCostDownCardAbility>("UsingCostDownCardAbility"),
        Made<CardAbility::UsingAttackChangeCardAbility>("UsingAttackChangeCardAbility"),
        Made<CardAbility::UsingAttackUpCardAbility>("UsingAttackUpCardAbility"),
        Made<CardAbility::UsingHealCardAbility>("UsingHealCardAbility"),
        Made<CardAbility::UsingCardMakeCardAbility>("UsingCardMakeCardAbility"),
        Made<CardAbility::UsingCardMakeCemeteryCardAbility>("UsingCardMakeCemeteryCardAbility"),
        Made<CardAbility::UsingCardMakeDeckCardAbility>("UsingCardMakeDeckCardAbility"),
        Made<CardAbility::UsingCardMakeStyleCardAbility>("UsingCardMakeStyleCardAbility"),
        Made<CardAbility::UsingCopyCardCardAbility>("UsingCopyCardCardAbility"),
        Made<CardAbility::UsingAddEnergyCardAbility>("UsingAddEnergyCardAbility"),
        Made<CardAbility::UsingAddAbilityExecuteCountCardAbility>("UsingAddAbilityExecuteCountCardAbility"),
        Made<CardAbility::UsingCopyBuffDebuffAbility>("UsingCopyBuffDebuffAbility"),
        Made<CardAbility::UsingClearCardAbility>("UsingClearCardAbility"),
        Made<CardAbility::UsingDiscardCardAbility>("UsingDiscardCardAbility"),
        Made<CardAbility::UsingDiscardAllCardAbility>("UsingDiscardAllCardAbility"),
        Made<CardAbility::UsingDrawLockCardAbility>("UsingDrawLockCardAbility"),
        Made<CardAbility::UsingDeckTopViewCardAbility>("UsingDeckTopViewCardAbility"),
        Made<CardAbility::UsingReloadCardAbility>("UsingReloadCardAbility"),
        Made<CardAbility::UsingSearchCardAbility>("UsingSearchCardAbility"),
        Made<CardAbility::UsingSelectRemoveCardAbility>("UsingSelectRemoveCardAbility"),
        Made<CardAbility::UsingMoveDeckTopCardAbility>("UsingMoveDeckTopCardAbility"),
        Made<CardAbility::UsingRandomDiscardAbility>("UsingRandomDiscardAbility"),
        Made<CardAbility::UsingSetCostCardAbility>("UsingSetCostCardAbility"),
        Made<CardAbility::UsingReduceHPCardAbility>("UsingReduceHPCardAbility"),
        Made<CardAbility::UsingProgressReduceHPCardAbility>("UsingProgressReduceHPCardAbility"),
        Made<CardAbility::UsingMagnificationBuffDebuffCardAbility>("UsingMagnificationBuffDebuffCardAbility"),
        Made<CardAbility::UsingProgressValueBuffDebuffCardAbility>("UsingProgressValueBuffDebuffCardAbility"),
        Made<CardAbility::UsingPersonalityUsingDamageCardAbility>("UsingPersonalityUsingDamageCardAbility"),
        Made<CardAbility::PassiveAttackChangeCardAbility>("PassiveAttackChangeCardAbility"),
        Made<CardAbility::PassiveAttackUpCardAbility>("PassiveAttackUpCardAbility"),
        Made<CardAbility::PassiveCostChangeCardAbility>("PassiveCostChangeCardAbility"),
        Made<CardAbility::PassiveCardLockCardAbility>("PassiveCardLockCardAbility"),
        Made<CardAbility::PassiveEnhanceBuffDebuffCardAbility>("PassiveEnhanceBuffDebuffCardAbility"),
        Made<CardAbility::FormedUnitBuffDebuffCardAbility>("FormedUnitBuffDebuffCardAbility"),
        Made<CardAbility::FormedUnitAddEnergyCardAbility>("FormedUnitAddEnergyCardAbility"),
        Made<CardAbility::FormedUnitDrawCardAbility>("FormedUnitDrawCardAbility"),
        Made<CardAbility::FormedUnitSuppressDamageCardAbility>("FormedUnitSuppressDamageCardAbility"),
        Made<CardAbility::FormedUnitCardMakeCardAbility>("FormedUnitCardMakeCardAbility"),
        Made<CardAbility::CardMakeSelfAttackChangeCardAbility>("CardMakeSelfAttackChangeCardAbility"),
        Made<CardAbility::AddToHandSelfBuffDebuffCardAbility>("AddToHandSelfBuffDebuffCardAbility"),
        Made<CardAbility::DrawSelfAddEnergyCardAbility>("DrawSelfAddEnergyCardAbility"),
        Made<CardAbility::DrawSelfBuffDebuffCardAbility>("DrawSelfBuffDebuffCardAbility"),
        Made<CardAbility::DumpSelfBuffDebuffCardAbility>("DumpSelfBuffDebuffCardAbility"),
        Made<CardAbility::DumpSelfRemoveCardAbility>("DumpSelfRemoveCardAbility"),
        Made<CardAbility::EnemyDamageSelfAddEnergyCardAbility>("EnemyDamageSelfAddEnergyCardAbility"),
        Made<CardAbility::EnemyDamageSelfBuffDebuffCardAbility>("EnemyDamageSelfBuffDebuffCardAbility"),
        Made<CardAbility::EnemyKillSelfAddEnergyCardAbility>("EnemyKillSelfAddEnergyCardAbility"),
        Made<CardAbility::EnemyKillSelfMaxHPUpCardAbility>("EnemyKillSelfMaxHPUpCardAbility"),
        Made<CardAbility::PlayerDamageCostChangeCardAbility>("PlayerDamageCostChangeCardAbility"),
        Made<CardAbility::BuffDebuffDamageCardAbility>("BuffDebuffDamageCardAbility"),
        Made<CardAbility::TurnEndRemoveCardAbility>("TurnEndRemoveCardAbility"),
        Made<CardAbility::TurnEndDamageCardAbility>("TurnEndDamageCardAbility"),
    };
    return factories;
}

}  // namespace

// The span looks into the constant table, so it stays valid for the whole run and callers may keep
// it.
std::span<const CardAbilityCatalogueEntry> CardAbilityCatalogue::Entries() { return k_entries; }

// Compares the whole name exactly, letter case included, and walks the table from the front. The
// pointer leads into the constant table and must not be freed; an unknown name gives null. A row
// is found whether or not a factory exists for it.
const CardAbilityCatalogueEntry* CardAbilityCatalogue::Find(std::string_view className) {
    for (const auto& entry : k_entries) {
        if (entry.className == className) return &entry;
    }
    return nullptr;
}

// The same work as AppendCardAbilities, starting from an empty list. The returned pointers own the
// objects, so the caller has to hold them for as long as the container uses the abilities filed in
// it.
std::vector<std::shared_ptr<IAction<BattleActionContext>>> CardAbilityCatalogue::CreateCardAbilities(
    BattleActionContext& context, CardAbilityContainer& container) {
    std::vector<std::shared_ptr<IAction<BattleActionContext>>> made;
    AppendCardAbilities(context, container, made);
    return made;
}

namespace {

// The factories in catalogue order, matched by name once: every battle builds the same list.
const std::vector<std::pair<Factory, bool>>& Ordered() {
    // Built by the first call and then reused. The nested loops make 58 times 58, or 3364, name
    // comparisons, which is why this is not repeated for each battle.
    static const std::vector<std::pair<Factory, bool>> ordered = [] {
        std::vector<std::pair<Factory, bool>> list;
        for (const auto& entry : k_entries) {
            // There is no break after a match, so this loop runs to the end. A catalogue row
            // without a factory adds nothing, and every later class would then sit one position
            // lower than its row. With both lists complete, position 0 is
            // UsingBuffDebuffCardAbility and position 57 is DrawSelfBuffDebuffCardAbility, the
            // same as in k_entries.
            for (const auto& [name, factory] : Factories()) {
                if (name == entry.className) list.push_back(factory);
            }
        }
        return list;
    }();
    return ordered;
}

}  // namespace

// Adds to the end of out and leaves what is already there. The abilities are made in catalogue
// order, and those built on CardAbilityActionBaseOf file themselves in the container while being
// constructed, so that is their filing order too. A second call with the same container makes and
// files a second set.
void CardAbilityCatalogue::AppendCardAbilities(BattleActionContext& context, CardAbilityContainer& container,
                                               std::vector<std::shared_ptr<IAction<BattleActionContext>>>& out) {
    const auto& ordered = Ordered();
    // Room is made for the old and the new entries together: with 10 already in out, space for 68
    // is reserved, and the loop does not have to reallocate.
    out.reserve(out.size() + ordered.size());
    // The flag is not needed here, because every factory takes both arguments and one for a class
    // without a context simply ignores it. If a constructor throws, the abilities made before it
    // remain in out.
    for (const auto& [factory, holdsContext] : ordered) out.push_back(factory(context, container));
}

// Counts the classes that can be made, not the catalogue rows; both are 58 as long as each row has
// its factory. Valid positions run from 0 to one below this number.
std::size_t CardAbilityCatalogue::MadeCount() { return Ordered().size(); }

// The flag comes from the same test that chooses the constructor in Made: true means the ability
// was given the context, so it must not be used after that context is gone. False means it
// received the container alone. A position past the end throws std::out_of_range.
bool CardAbilityCatalogue::HoldsContext(std::size_t position) { return Ordered().at(position).second; }

// Makes the one ability that AppendCardAbilities would make at this place, so walking positions 0
// to MadeCount() - 1 in order gives the same sequence. Each call makes a new object, and a class
// that files itself does so again every time. A position past the end throws std::out_of_range
// before anything is made.
std::shared_ptr<IAction<BattleActionContext>> CardAbilityCatalogue::MakeAt(std::size_t position,
                                                                          BattleActionContext& context,
                                                                          CardAbilityContainer& container) {
    return Ordered().at(position).first(context, container);
}

}  // namespace Zelt::App::Battle
