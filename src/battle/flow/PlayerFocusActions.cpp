/*
 * Moves the battle's focus cursors and announces each move to subscribers, then to an optional
 * follower. The Focus overrides work out which indexes are valid now and pass that range to the
 * shared ExecuteFocusAction, which changes FocusIndex, asks the subclass for the item there and
 * sends the notices. Cursors keep an index, not an item: the TryGet methods look it up again, so
 * they reflect deaths and hand changes since the last move. The hand cursors also depend on a
 * count of the special cards not in effect, which must be current before an index is turned into a
 * card.
 */
#include "battle/flow/PlayerFocusActions.h"

#include <algorithm>
#include <utility>

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Errors.h"
#include "save/store/UserData.h"
#include "engine/task/FramePool.h"

namespace Zelt::App::Battle {

const Engine::ReactiveCollection<Save::Parameter::DeckParameter::SpecialCardPtr>* BattleSpecialCards(
    BattleActionContext& context) {
    if (!context.HasRunDeck()) return nullptr;
    return &context.SpecialCardList();
}

// Defined here because the header only forward-declares BattleActionContext.
template <class TData>
TokenOperator::Partner* PlayerFocusActionBase<TData>::BattlePartner() const {
    return m_context->Partner();
}

// Both bounds are inclusive, and lastIndex below firstIndex means an empty range. Next and Prev
// look for an index that holds an item; the other moves set the index without looking, so
// listeners can be handed an empty item.
template <class TData>
void PlayerFocusActionBase<TData>::ExecuteFocusAction(FocusType focusType, int firstIndex, int lastIndex,
                                                      bool fromPointer) {
    // A search over a range where no index yields an item ends after one round.
    const int rangeSize = std::max(0, lastIndex - firstIndex + 1);
    switch (focusType) {
        case FocusType::NonSelect: break;
        case FocusType::First: FocusIndex = firstIndex; break;
        case FocusType::Last: FocusIndex = std::max(firstIndex, lastIndex); break;
        // Wraps past the end and skips empty indexes. With range 0 to 3, focus on 2 and nothing at
        // 3, it tries 3, then 0. The last of the four steps is index 2 itself, so a lone item
        // keeps the focus and is announced again.
        case FocusType::Next: {
            int index = FocusIndex;
            for (int step = 0; step < rangeSize; ++step) {
                index = index + 1 > lastIndex ? firstIndex : index + 1;
                if (HasFocusItem(index)) {
                    FocusIndex = index;
                    break;
                }
            }
            break;
        }
        case FocusType::Prev: {
            int index = FocusIndex;
            for (int step = 0; step < rangeSize; ++step) {
                index = index - 1 < firstIndex ? lastIndex : index - 1;
                index = std::max(index, firstIndex);
                if (HasFocusItem(index)) {
                    FocusIndex = index;
                    break;
                }
            }
            break;
        }
        // The lower bound is applied last, so an empty range such as 2 to 1 leaves the index at 2,
        // where the first item would appear.
        case FocusType::ReSelection:
            FocusIndex = std::min(FocusIndex, lastIndex);
            FocusIndex = std::max(FocusIndex, firstIndex);
            break;
        case FocusType::Primary: FocusIndex = PrimaryIndex; break;
        // FocusType::Invalid ends up here too, with FocusIndex unchanged and no notice sent.
        default: throw Engine::ArgumentOutOfRangeError("FocusType " + std::to_string(static_cast<int>(focusType)));
    }
    AfterFocusAction(focusType, lastIndex);
    // Handled before the empty-range test, so losing the focus is announced even when nothing can
    // be focused. FocusIndex stays, and a later ReSelection returns to it.
    if (focusType == FocusType::NonSelect) {
        EndItemReads();
        m_onLostFocus.OnNext(Engine::Unit{});
        if (m_follower) m_follower->OnLostFocus();
        return;
    }
    if (lastIndex < firstIndex) return;
    // The item is made only for someone to hear of it.
    if (!IsFocusHeard()) {
        EndItemReads();
        return;
    }
    TData item = OnFocusItem(FocusIndex);
    // Must come before the notices: a subscriber may change the special cards and query this
    // action again, and that query has to count them anew.
    EndItemReads();
    TokenOperator::Partner* partner = BattlePartner();
    // This notice gets a copy of the item, because the focus notice below takes the original.
    m_onReadyFocus.OnNext(ReadyFocusEvent(partner, FocusIndex, item));
    if (!m_follower) {
        m_onFocus.OnNext(FocusEvent(partner, FocusIndex, std::move(item), fromPointer));
        return;
    }
    const FocusEvent event(partner, FocusIndex, std::move(item), fromPointer);
    m_onFocus.OnNext(event);
    m_follower->OnFocus(event);
}

// The template's members are defined in this file and the header declares these instantiations
// extern, so a cursor over another item type needs a line in both places.
template class PlayerFocusActionBase<EnemyFocusItem>;
template class PlayerFocusActionBase<BattleCardPtr>;
template class PlayerFocusActionBase<SpecialCardFocusItem>;

// --- field enemies

void PlayerFocusFieldEnemyAction::OnSetup(BattleActionContext& context) {
    FocusIndex = context.FieldEnemies().GetAliveEnemyMinMaxSpawnIndex().first;
}

// The range is read at every move because deaths shrink it. With living enemies in slots 1 and 3
// it is 1 to 3: Next from 1 passes over slot 2 and lands on 3, and ReSelection from 0 moves to 1.
void PlayerFocusFieldEnemyAction::Focus(FocusType focusType, bool fromPointer) {
    if (IsUnheardLoss(focusType)) return;
    const auto [first, last] = m_context->FieldEnemies().GetAliveEnemyMinMaxSpawnIndex();
    ExecuteFocusAction(focusType, first, last, fromPointer);
}

// The index is set first and then clamped by ReSelection, so a request outside the living range
// ends on its nearest edge.
void PlayerFocusFieldEnemyAction::Focus(int index, bool fromPointer) {
    if (index == FocusIndex) return;
    FocusIndex = index;
    Focus(FocusType::ReSelection, fromPointer);
}

EnemyFocusItem PlayerFocusFieldEnemyAction::OnFocusItem(int index) {
    auto& group = m_context->FieldEnemies();
    if (index < 0 || index >= group.Count()) return nullptr;
    const auto& enemy = group[index];
    if (!enemy || enemy->IsDead()) return nullptr;
    return enemy;
}

bool PlayerFocusFieldEnemyAction::HasFocusItem(int index) {
    auto& group = m_context->FieldEnemies();
    if (index < 0 || index >= group.Count()) return false;
    const auto& enemy = group[index];
    return enemy && !enemy->IsDead();
}

bool PlayerFocusFieldEnemyAction::TryGetFocusData(EnemyFocusItem& data) {
    data = OnFocusItem(FocusIndex);
    return data != nullptr;
}

// Hands out a plain pointer that does not keep the enemy alive; it is null when the result is
// false.
bool PlayerFocusFieldEnemyAction::TryGetFocusData(TokenOperator::Token*& data) {
    EnemyFocusItem enemy;
    const bool found = TryGetFocusData(enemy);
    data = enemy.get();
    return found;
}

bool PlayerFocusFieldEnemyAction::TryGetDeadOrAliveFocusData(EnemyFocusItem& data) {
    auto& group = m_context->FieldEnemies();
    data = FocusIndex >= 0 && FocusIndex < group.Count() ? group[FocusIndex] : nullptr;
    return data != nullptr;
}

// --- hand

int PlayerFocusHandCardAction::HandCount() const { return m_context->Hand().Count(); }

void PlayerFocusHandCardAction::SetSpecialCards() {
    // Asked at every focus move: only counted, the one focused item reads its card when it is made.
    int count = 0;
    if (const auto* cards = BattleSpecialCards(*m_context)) {
        for (const auto& card : *cards) {
            if (card && !card->IsActive()) ++count;
        }
    }
    m_specialCount = count;
    // The first hand card follows the special cards, so with two of them Primary goes to index 2.
    // With an empty hand that is one past the last item.
    PrimaryIndex = count;
}

const Save::Parameter::SpecialCardData* PlayerFocusHandCardAction::SpecialCardAt(int index) const {
    const auto* cards = BattleSpecialCards(*m_context);
    if (!cards) return nullptr;
    for (const auto& card : *cards) {
        if (!card || card->IsActive()) continue;
        // Counts down over the cards not in effect. For a list of A in effect, then B and C, index
        // 1 passes B, reaches 0 and returns C.
        if (index-- == 0) return card.get();
    }
    return nullptr;
}

std::vector<std::string> PlayerFocusHandCardAction::SpecialIDs() const {
    std::vector<std::string> ids;
    for (int i = 0; i < m_specialCount; ++i) {
        if (const auto* card = SpecialCardAt(i)) ids.push_back(card->SpecialCardID());
    }
    return ids;
}

PlayerFocusHandCardAction::FreshSpecialCards::FreshSpecialCards(PlayerFocusHandCardAction& action)
    : m_action(action) {
    // Counting once here lets a Next or Prev that probes many indexes reuse the result. The
    // destructor clears the flag on the paths that never reach EndItemReads, such as an empty
    // range or an exception.
    m_action.SetSpecialCards();
    m_action.m_specialCardsFresh = true;
}

PlayerFocusHandCardAction::FreshSpecialCards::~FreshSpecialCards() { m_action.m_specialCardsFresh = false; }

void PlayerFocusHandCardAction::Focus(FocusType focusType, bool fromPointer) {
    // The menu swaps the hand out and back in around every play: with no one to hear of it, leaving
    // the focus changes nothing, and re-selecting an index already on a hand card keeps it, so the
    // special cards need no count.
    if (!IsFocusHeard()) {
        if (IsUnheardLoss(focusType)) return;
        // An index below the hand count alone is in range however many special cards lead it, so
        // clamping would not move it.
        if (focusType == FocusType::ReSelection && FocusIndex >= 0 && FocusIndex < HandCount()) return;
    }
    FreshSpecialCards fresh(*this);
    // Two special cards and five hand cards give indexes 0 to 6, where index 4 is hand slot 2.
    // When both are empty nothing happens, not even a lost-focus notice.
    const int total = m_specialCount + HandCount();
    if (total > 0) ExecuteFocusAction(focusType, total - 1, fromPointer);
}

void PlayerFocusHandCardAction::Focus(int index, bool fromPointer) {
    if (index == FocusIndex) return;
    FocusIndex = index;
    Focus(FocusType::ReSelection, fromPointer);
}

bool PlayerFocusHandCardAction::IsFocusLast() {
    SetSpecialCards();
    return m_specialCount + HandCount() == FocusIndex + 1;
}

BattleCardPtr PlayerFocusHandCardAction::OnFocusItem(int index) {
    if (!m_specialCardsFresh) SetSpecialCards();
    if (index < 0) return nullptr;
    // The count must match the list here, since SpecialCardAt's result is used without a null
    // test. Each call makes a new card object, so two reads of one index are not equal by pointer.
    if (index < m_specialCount) return Engine::MakePooled<BattleCardData>(SpecialCardAt(index)->SpecialCardID());
    if (index < m_specialCount + HandCount()) return m_context->Hand()[index - m_specialCount];
    return nullptr;
}

bool PlayerFocusHandCardAction::HasFocusItem(int index) {
    if (!m_specialCardsFresh) SetSpecialCards();
    if (index < 0) return false;
    if (index < m_specialCount) return true;
    return index < m_specialCount + HandCount() && m_context->Hand()[index - m_specialCount] != nullptr;
}

bool PlayerFocusHandCardAction::TryGetFocusData(BattleCardPtr& data) {
    data = OnFocusItem(FocusIndex);
    return data != nullptr;
}

void PlayerFocusHandNormalCardAction::Focus(FocusType focusType, bool fromPointer) {
    FreshSpecialCards fresh(*this);
    const int specials = m_specialCount;
    // With two special cards and three hand cards the range is 2 to 4. An empty hand gives 2 to 1,
    // which sets the index but announces no item.
    ExecuteFocusAction(focusType, specials, specials + HandCount() - 1, fromPointer);
}

void PlayerFocusHandNormalCardAction::Focus(int index, bool fromPointer) {
    if (index == FocusIndex) return;
    FocusIndex = index;
    Focus(FocusType::ReSelection, fromPointer);
}

// --- special cards

void PlayerFocusSpecialCardAction::Focus(FocusType focusType, bool fromPointer) {
    if (IsUnheardLoss(focusType)) return;
    const auto* cards = BattleSpecialCards(*m_context);
    if (!cards || cards->Count() == 0) return;
    // Cards in effect keep their place in this range, unlike in the hand's, so an index here is a
    // position in the whole list.
    ExecuteFocusAction(focusType, cards->Count() - 1, fromPointer);
}

void PlayerFocusSpecialCardAction::Focus(int index, bool isSkipSameIndex) {
    // Passing false announces the same index again.
    if (index == FocusIndex && isSkipSameIndex) return;
    FocusIndex = index;
    Focus(FocusType::ReSelection, false);
}

SpecialCardFocusItem PlayerFocusSpecialCardAction::OnFocusItem(int index) {
    const auto* cards = BattleSpecialCards(*m_context);
    if (!cards || index < 0 || index >= cards->Count()) return nullptr;
    return (*cards)[index];
}

bool PlayerFocusSpecialCardAction::TryGetFocusData(SpecialCardFocusItem& data) {
    data = OnFocusItem(FocusIndex);
    return data != nullptr;
}

}  // namespace Zelt::App::Battle
