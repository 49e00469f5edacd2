/*
 * Keeps each battle card's cost, attack power and playability, and provides the piles and ability
 * registries of a battle. Cards built with a context join one shared CardConditionWatch, which
 * listens to the energy and the partner's status effects, reads those inputs once per change and
 * passes them to the cards concerned. Each card then combines them with its own cost, category and
 * lock into a single condition. The watch and the cards point at each other, so a card leaves on
 * destruction and the watch drops its list when disposed.
 */
#include "battle/flow/BattleCard.h"

#include <algorithm>
#include <array>

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Guid.h"
#include "engine/runtime/Log.h"
#include "engine/text/NumberParse.h"
#include "engine/task/FramePool.h"

namespace Zelt::App::Battle {

using Mst::Class::Buff;
using Mst::Class::Card;
using Mst::Class::CardAbility;

// A card made from an identifier alone has no context, so it joins no watch and the setters skip
// its condition update.
BattleCardData::BattleCardData(std::string guid)
    : m_guid(std::move(guid)),
      m_statusAffectAdditionalPackage(Engine::MakePooled<StatusAffects::StatusAffectAdditionalPackage>()) {}

// cardData is copied, not moved, into the delegated call: the last argument reads it too, and the
// order in which arguments are evaluated is not fixed.
BattleCardData::BattleCardData(BattleActionContext& context, std::shared_ptr<const Card> mstCard,
                               std::shared_ptr<Save::Parameter::CardData> cardData,
                               std::vector<CardAbilityPtr> mstCardAbilities, IToken* ownerToken)
    : BattleCardData(context, std::move(mstCard), cardData, std::move(mstCardAbilities), ownerToken,
                     cardData ? Numbers{cardData->GetPower(), cardData->GetCost()} : Numbers{}) {}

// The abilities are moved into one shared, immutable list, which the next constructor stores
// without copying its entries.
BattleCardData::BattleCardData(BattleActionContext& context, std::shared_ptr<const Card> mstCard,
                               std::shared_ptr<Save::Parameter::CardData> cardData,
                               std::vector<CardAbilityPtr> mstCardAbilities, IToken* ownerToken,
                               const Numbers& numbers)
    : BattleCardData(context, std::move(mstCard), std::move(cardData),
                     std::make_shared<const std::vector<CardAbilityPtr>>(std::move(mstCardAbilities)), ownerToken,
                     numbers) {}

BattleCardData::BattleCardData(BattleActionContext& context, std::shared_ptr<const Card> mstCard,
                               std::shared_ptr<Save::Parameter::CardData> cardData, CardAbilityList mstCardAbilities,
                               IToken* ownerToken, const Numbers& numbers)
    : m_context(&context),
      m_guidValue(Engine::Guid::NewGuid()),
      m_guidPending(true),
      m_mstCard(std::move(mstCard)),
      m_cardData(std::move(cardData)),
      m_mstCardAbilities(std::move(mstCardAbilities)),
      m_statusAffectAdditionalPackage(Engine::MakePooled<StatusAffects::StatusAffectAdditionalPackage>()),
      m_ownerToken(ownerToken) {
    // Name and text are left for ReadTexts(). The level is noted now, so a later level change in
    // the card data does not alter which text is read.
    if (m_cardData) {
        m_textsPending = true;
        m_textLevel = m_cardData->Level();
    }
    // Without card data the given numbers are ignored, and both power and base cost are 0.
    m_attackPower = std::make_unique<Battle::AttackPower>(ownerToken, m_cardData ? numbers.power : 0);
    m_costBase = m_cardData ? numbers.cost : 0;
    // The unplayable mark is recognised by the exact base cost. It is then kept as the shown cost,
    // while another negative base is shown as 0.
    m_isUnplayable = m_cardData && m_costBase == Save::Parameter::CardData::k_unplayableCost;
    // RecalculateCost() without its condition update: subscribing to the energy evaluates it at once.
    m_cost = m_isUnplayable || m_costBase >= 0 ? m_costBase : 0;
    // This comes last because joining evaluates the condition at once, which needs the cost, the
    // master record and the lock flag in place.
    SetupUpdateCardConditionEvent();
}

BattleCardData::~BattleCardData() {
    // The watch holds a raw pointer to this card, so the entry has to go before the card does. The
    // card's shared reference keeps the watch alive until then, even past the end of the battle.
    if (m_conditionWatch) m_conditionWatch->Leave(*this);
}

// Fills the cached texts on first need. m_cardData is used unchecked because the constructor
// raises m_textsPending solely when there is card data.
void BattleCardData::ReadTexts() const {
    m_textsPending = false;
    m_name = m_cardData->GetName(m_textLevel);
    m_baseAbilityText = m_cardData->GetBattleText(m_textLevel);
}

int BattleCardData::ReadCardDataCategory() const { return m_cardData ? m_cardData->GetCardCategory() : -1; }

void BattleCardData::SetIsInvalid(bool value) {
    m_isInvalid = value;
    if (m_context) UpdateCardCondition();
}

// An unplayable card keeps its base cost; otherwise an enabled priority cost replaces the base,
// and the result is raised to at least 0. With base 3 and priority cost 1 the card costs 1, and 3
// again once the priority is disabled.
void BattleCardData::RecalculateCost() {
    const int previous = m_cost;
    if (m_isUnplayable) {
        m_cost = m_costBase;
    } else {
        int cost = m_enablePriorityCost ? m_priorityCost : m_costBase;
        m_cost = cost < 0 ? 0 : cost;
    }
    // A cost change is seen at once instead of on the next frame's poll.
    if (m_context && previous != m_cost) UpdateCardCondition();
}

void BattleCardData::ChangeCost(int delta) {
    if (m_isUnplayable) return;
    // The base may go below 0 and remembers it. From base 1, a change of -3 gives base -2 and cost
    // 0; a later +1 gives base -1, and the cost is still 0.
    m_costBase += delta;
    RecalculateCost();
}

void BattleCardData::SetCost(int cost) {
    m_costBase = cost;
    RecalculateCost();
}

// The base cost is left alone, so changes made meanwhile surface later. With base 3 and priority
// 0, ChangeCost(-1) leaves the cost at 0, and DisablePriorityCost() then shows 2.
void BattleCardData::EnablePriorityCost(int cost) {
    m_enablePriorityCost = true;
    m_priorityCost = cost;
    RecalculateCost();
}

void BattleCardData::DisablePriorityCost() {
    m_enablePriorityCost = false;
    RecalculateCost();
}

// One static empty list lets a reference be returned when there are no abilities to refer to.
const std::vector<BattleCardData::CardAbilityPtr>& BattleCardData::NoAbilities() {
    static const std::vector<CardAbilityPtr> none;
    return none;
}

int BattleCardData::GetFirstAbilityTarget() const {
    const auto& abilities = MstCardAbilities();
    // An empty list and a null first entry both give InValid, so the caller needs no check of its
    // own.
    if (abilities.empty() || !abilities.front()) return static_cast<int>(CardAbility::CardAbilityTarget::InValid);
    return static_cast<int>(abilities.front()->Target());
}

bool BattleCardData::AnyEnemySelectSecondaryConditionAbility() const {
    const auto& abilities = MstCardAbilities();
    return std::any_of(abilities.begin(), abilities.end(),
                       [](const CardAbilityPtr& a) { return a && a->IsEnemySelectSecondaryCondition(); });
}

// A card without a master record matches no category, not even Invalid.
bool BattleCardData::EqualCategory(Card::CardCategory category) const {
    return m_mstCard && m_mstCard->Category() == category;
}

// Counts the damage abilities not aimed at the player and multiplies by the current attack power;
// the abilities' own values are not read. Two such abilities and a third aimed at the player, with
// power 6, give 12.
int BattleCardData::GetTotalDamage() const {
    int count = 0;
    for (const auto& ability : MstCardAbilities()) {
        if (ability && ability->AbilityType() == CardAbility::CardAbilityType::Damage &&
            ability->Target() != CardAbility::CardAbilityTarget::Player) {
            ++count;
        }
    }
    return count * (m_attackPower ? m_attackPower->Value() : 0);
}

void BattleCardData::UpdateCardCondition() { UpdateCardCondition(ReadConditionInputs(m_context)); }

void BattleCardData::UpdateCardCondition(const ConditionInputs& inputs) {
    const Battle::CardCondition next = NextCardCondition(inputs);
    // An unchanged condition stops here and leaves the stamp alone. Going from CostOver to Success
    // is stored without a bump, while Success to IsInvalid, or back, bumps it.
    if (next == m_cardCondition) return;
    // The end check reads only whether a card is locked, not what else keeps it from play.
    if ((next == CardCondition::IsInvalid) != (m_cardCondition == CardCondition::IsInvalid)) BattleStateStamp::Bump();
    m_cardCondition = next;
}

BattleCardData::ConditionInputs BattleCardData::ReadConditionInputs(BattleActionContext* context) {
    ConditionInputs inputs;
    if (!context) return inputs;
    // Without a partner the status flags keep their defaults, but the energy is still read.
    if (auto* partner = context->Partner()) {
        IStatusAffect& status = partner->StatusAffect();
        inputs.provocation = status.HasAffect(Buff::BuffType::Provocation);
        inputs.restraint = status.HasAffect(Buff::BuffType::Restraint);
        inputs.sealing = status.HasAffect(Buff::BuffType::Sealing);
    }
    inputs.energy = context->Energy().CurrentCount();
    return inputs;
}

// The first matching reason wins, so the order decides what is reported. An attack costing 3 with
// 2 energy under restraint gives HasRestraint, not CostOver. A card without a master record counts
// as a non-attack and is stopped by provocation. Energy equal to the cost is enough.
Battle::CardCondition BattleCardData::NextCardCondition(const ConditionInputs& inputs) const {
    if (m_isInvalid) return CardCondition::IsInvalid;
    const Card::CardCategory category = m_mstCard ? m_mstCard->Category() : Card::CardCategory::Invalid;
    if (category != Card::CardCategory::Attack && inputs.provocation) return CardCondition::HasProvocation;
    if (category == Card::CardCategory::Attack && inputs.restraint) return CardCondition::HasRestraint;
    if (category == Card::CardCategory::Spell && inputs.sealing) return CardCondition::HasSealing;
    return inputs.energy < m_cost ? CardCondition::CostOver : CardCondition::Success;
}

void BattleCardData::SetupUpdateCardConditionEvent() { m_conditionWatch = CardConditionWatch::Join(*this, *m_context); }

// The first card creates the watch and later ones share it through the context's slot. Subscribing
// to the energy runs UpdateAll() on a list that is still empty, which is why Add() evaluates the
// joining card itself.
std::shared_ptr<CardConditionWatch> CardConditionWatch::Join(BattleCardData& card, BattleActionContext& context) {
    auto& slot = context.CardConditionWatchSlot();
    if (!slot) {
        slot = Engine::MakePooled<CardConditionWatch>(context);
        CardConditionWatch* watch = slot.get();
        // The lambda takes a raw pointer because the watch holds this subscription; a shared
        // pointer would make the watch keep itself alive.
        watch->m_energy = context.Energy().CurrentCountRP().Subscribe([watch](int) { watch->UpdateAll(); });
        // Being in the battle-end bag ties the watch's subscriptions to the end of the battle,
        // however long cards still refer to it.
        context.BattleEndDisposables().Add(slot);
    }
    slot->Add(card, context.Partner());
    return slot;
}

void CardConditionWatch::Add(BattleCardData& card, TokenOperator::Partner* partner) {
    // Evaluated before the disposed check, so a card made after the battle's end still gets a
    // condition once, though it is not filed.
    card.UpdateCardCondition();
    if (m_disposed) return;
    m_cards.push_back(Entry{&card, partner});
    if (!partner) return;
    // One pair of subscriptions serves all cards of a partner. A second pair would update each of
    // those cards twice per status change.
    for (const auto& watched : m_partners) {
        if (watched.partner == partner) return;
    }
    PartnerWatch watched{partner, {}, {}};
    watched.added = partner->OnNewStatusAffectAsObservable().Subscribe(
        [this, partner](StatusAffects::StatusAffectBase*) { UpdateListenersOf(partner); });
    watched.removed = partner->StatusAffect().OnRemoveStatusAffectedAsObservable().Subscribe(
        [this, partner](StatusAffects::BuffType) { UpdateListenersOf(partner); });
    m_partners.push_back(std::move(watched));
}

// Each card is filed once, when it is built, so the search ends at the first match. Finding
// nothing is normal after Dispose(), which empties the list.
void CardConditionWatch::Leave(const BattleCardData& card) {
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it) {
        if (it->card == &card) {
            m_cards.erase(it);
            return;
        }
    }
}

// A repeated call does nothing. Clearing the list drops the raw card pointers, since cards may
// still hold the watch afterwards.
void CardConditionWatch::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    m_energy.Dispose();
    for (auto& watched : m_partners) {
        watched.added.Dispose();
        watched.removed.Dispose();
    }
    m_cards.clear();
}

// Nothing a card's update does changes the energy or the status effects: one read serves all cards.
void CardConditionWatch::UpdateAll() {
    const auto inputs = BattleCardData::ReadConditionInputs(m_context);
    // The index and the freshly read size stay usable if the list grows during an update, where an
    // iterator might not.
    for (std::size_t i = 0; i < m_cards.size(); ++i) m_cards[i].card->UpdateCardCondition(inputs);
}

// Cards are matched by the partner they joined with. Those that joined without one are skipped
// here and follow energy changes alone.
void CardConditionWatch::UpdateListenersOf(const TokenOperator::Partner* partner) {
    const auto inputs = BattleCardData::ReadConditionInputs(m_context);
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        if (m_cards[i].partner == partner) m_cards[i].card->UpdateCardCondition(inputs);
    }
}

// The result matches the pile index for index; a card without card data leaves a null entry.
std::vector<std::shared_ptr<Save::Parameter::CardData>> BattleCardList::ToCardData() const {
    std::vector<std::shared_ptr<Save::Parameter::CardData>> cards;
    cards.reserve(static_cast<std::size_t>(Count()));
    for (const auto& card : m_cardDatas) cards.push_back(card->CardData());
    return cards;
}

// Compares addresses, so another card with the same content does not count as contained.
bool BattleCardList::Contains(const BattleCardData& card) const {
    return std::any_of(begin(), end(), [&](const BattleCardPtr& c) { return c.get() == &card; });
}

void BattleCardList::AddRange(const std::vector<BattleCardPtr>& cards) {
    for (const auto& card : cards) Add(card);
}

void BattleCardList::MoveRange(BattleCardList& other) {
    // Without this check the loop would add to the pile it is walking, and Clear() would then
    // empty it.
    if (&other == this) return;
    for (const auto& card : other) Add(card);
    other.Clear();
}

void BattleCardList::SetAsLast(const BattleCardPtr& card) {
    BattleStateStamp::Bump();
    // A card that is not in this pile is not added to it, though the stamp has already been
    // bumped.
    if (!m_cardDatas.Remove(card)) return;
    Add(card);
}

// Swaps each position, from the last down to 1, with a drawn one at or below it. Three cards draw
// Range(0, 3), then Range(0, 2). The number and order of draws affect what the random source gives
// next, so changing the loop changes later results for the same seed. Empty and single-card piles
// draw nothing but still announce the shuffle.
void BattleCardList::Shuffle(ShuffleTiming timing, Engine::IGameRandom& random) {
    m_scratch.assign(begin(), end());
    for (int i = static_cast<int>(m_scratch.size()) - 1; i > 0; --i) {
        int j = random.Range(0, i + 1);
        std::swap(m_scratch[static_cast<std::size_t>(i)], m_scratch[static_cast<std::size_t>(j)]);
    }
    if (m_reorderWatched) {
        // Seen as the pile emptied and every card added again, bottom first.
        Clear();
        for (auto& card : m_scratch) Add(std::move(card));
    } else {
        // With no count observer the cards are overwritten in place, so the pile is not emptied on
        // the way. The stamp is bumped by hand because Set() goes straight to the inner
        // collection.
        BattleStateStamp::Bump();
        for (std::size_t i = 0; i < m_scratch.size(); ++i) m_cardDatas.Set(static_cast<int>(i), std::move(m_scratch[i]));
    }
    m_scratch.clear();
    m_onShuffle.OnNext(timing);
}

int BattleCardList::GetCategoryCount(Card::CardCategory category) const {
    return static_cast<int>(
        std::count_if(begin(), end(), [&](const BattleCardPtr& card) { return card->EqualCategory(category); }));
}

Engine::Observable<int> BattleCardList::ObserveCountChanged(bool notifyCurrentCount) const {
    // From here on Shuffle() empties and refills the pile, so observers of the count see it
    // change. The flag is set by the request itself, before anyone subscribes.
    m_reorderWatched = true;
    if (!notifyCurrentCount) return m_cardDatas.ObserveCountChanged();
    auto source = m_cardDatas.ObserveCountChanged();
    const auto* self = this;
    // The count is read when someone subscribes, not when the observable is made, and is sent
    // ahead of later changes. The pile is captured by raw pointer and must still exist at that
    // time.
    return Engine::Observable<int>([source, self](const Engine::ObserverPtr<int>& observer) {
        observer->OnNext(self->Count());
        return source.SubscribeObserver(observer);
    });
}

void CardAbilityContainer::LogFiled(const std::string& actionTypeName) {
    ZELT_LOG_INFO("Add Ability:" + actionTypeName);
}

void CardAbilityContainer::AddCardAbility(Condition condition, CardAbilityActionBase* ability,
                                          const std::string& actionTypeName) {
    LogFiled(actionTypeName);
    // The shift by one gives a condition of value -1 slot 0, and value 4 slot 5. Values outside
    // the array go to the map, and Find() must use the same sum.
    const int index = static_cast<int>(condition) + 1;
    if (index >= 0 && index < kIndexedConditions) {
        m_indexed[static_cast<std::size_t>(index)].push_back(ability);
    } else {
        m_others[static_cast<int>(condition)].push_back(ability);
    }
}

// All lists are searched, since one action can be filed under several conditions. Entries are
// replaced in place, so the filing order holds.
void CardAbilityContainer::Replace(const CardAbilityActionBase* was, CardAbilityActionBase* now) {
    const auto swap = [&](AbilityList& list) {
        for (auto& filed : list)
            if (filed == was) filed = now;
    };
    for (auto& list : m_indexed) swap(list);
    for (auto& [condition, list] : m_others) swap(list);
}

// An emptied or unused slot gives null, just like a missing map entry. The pointer leads to the
// live list, so adding abilities while walking it can invalidate iterators.
const CardAbilityContainer::AbilityList* CardAbilityContainer::Find(Condition condition) const {
    const int index = static_cast<int>(condition) + 1;
    if (index >= 0 && index < kIndexedConditions) {
        const auto& list = m_indexed[static_cast<std::size_t>(index)];
        return list.empty() ? nullptr : &list;
    }
    auto found = m_others.find(static_cast<int>(condition));
    return found == m_others.end() ? nullptr : &found->second;
}

bool CardAbilityContainer::TryFindCardAbilitys(Condition condition, const AbilityList*& abilities) const {
    abilities = Find(condition);
    return abilities != nullptr;
}

bool CardAbilityContainer::TryFindCardAbility(Condition condition, AbilityType type,
                                              CardAbilityActionBase*& ability) const {
    ability = nullptr;
    const AbilityList* found = Find(condition);
    if (!found) return false;
    // Takes the first match in filing order and skips null entries; when nothing matches, ability
    // stays null.
    for (auto* candidate : *found) {
        if (candidate && candidate->AbilityType() == type) {
            ability = candidate;
            return true;
        }
    }
    return false;
}

void CharmAbilityContainer::AddCharmAbility(CharmAbilityActionBase* ability) {
    // A battle files a handful of charm abilities: one block instead of growing one push at a time.
    if (m_container.empty()) m_container.reserve(16);
    // The same ability object is filed once, however often it is added; the comparison is by
    // pointer.
    if (std::find(m_container.begin(), m_container.end(), ability) != m_container.end()) return;
    m_container.push_back(ability);
}

// Counts below k_infinityNotificationCount are raised to it, so code reading the count has one
// value to test for infinity.
CardAbilityReactionData::CardAbilityReactionData(TokenOperator::Token* token, std::string reactionGroupID,
                                                 std::string specialCardTargetReactionGroupID,
                                                 std::string notificationIconAddress, std::string notificationText,
                                                 int notificationCount, std::string voiceTag)
    : m_token(token),
      m_reactionGroupID(std::move(reactionGroupID)),
      m_specialCardTargetReactionGroupID(std::move(specialCardTargetReactionGroupID)),
      m_notificationIconAddress(std::move(notificationIconAddress)),
      m_notificationText(std::move(notificationText)),
      m_notificationCount(notificationCount < k_infinityNotificationCount ? k_infinityNotificationCount
                                                                          : notificationCount),
      m_voiceTag(std::move(voiceTag)) {}

}  // namespace Zelt::App::Battle
