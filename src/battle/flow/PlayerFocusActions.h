#pragma once
// The cursors of the battle: over the field enemies, the hand (the special cards that are not in
// effect first, then the hand cards), the hand's ordinary cards alone, and the special cards. Every
// move is announced to the views and to the actions that read the focused item when they act.

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "save/records/DeckParameter.h"

namespace Zelt::App::Battle {

class BattleActionContext;
namespace TokenOperator {
class Token;
class Partner;
class Enemy;
}  // namespace TokenOperator

enum class FocusType : std::int32_t {
    Invalid = 0, NonSelect = 1, First = 2, Last = 3, Next = 4, Prev = 5, ReSelection = 6, Primary = 7
};

template <class TData>
class PlayerFocusActionBase : public IAction<BattleActionContext> {
public:
    using ReadyFocusEvent = std::tuple<TokenOperator::Partner*, int, TData>;
    using FocusEvent = std::tuple<TokenOperator::Partner*, int, TData, bool>;

    explicit PlayerFocusActionBase(BattleActionContext& context) : m_context(&context) {}

    // A follower told of each move after the subscribers. It counts as a listener only while it says
    // it is heard, so a move nobody hears makes no item, and a lost focus nobody hears is skipped.
    class IFollower {
    public:
        virtual ~IFollower() = default;
        virtual bool IsHeard() const = 0;
        virtual void OnFocus(const FocusEvent& event) = 0;
        virtual void OnLostFocus() = 0;
    };

    virtual void Focus(FocusType focusType, bool fromPointer) = 0;
    virtual bool TryGetFocusData(TData& data) = 0;
    void ForceFocus(int index) { FocusIndex = index; }
    // One follower, kept for the action's life; a later one replaces it.
    void SetFollower(std::shared_ptr<IFollower> follower) { m_follower = std::move(follower); }

    Engine::Observable<ReadyFocusEvent> OnReadyFocusAsObservable() const { return m_onReadyFocus.AsObservable(); }
    Engine::Observable<FocusEvent> OnFocusAsObservable() const { return m_onFocus.AsObservable(); }
    Engine::Observable<Engine::Unit> OnLostFocusAsObservable() const { return m_onLostFocus.AsObservable(); }

    int FocusIndex = 0;
    int PrimaryIndex = 0;

protected:
    virtual void AfterFocusAction(FocusType /*focusType*/, int /*lastIndex*/) {}
    // The move has read its items; the notices that follow may change what they are.
    virtual void EndItemReads() {}
    // The item at an index; empty when nothing selectable is there.
    virtual TData OnFocusItem(int index) = 0;
    // Whether OnFocusItem would give an item, without making it.
    virtual bool HasFocusItem(int index) { return OnFocusItem(index) != nullptr; }

    void ExecuteFocusAction(FocusType focusType, int lastIndex, bool fromPointer) {
        ExecuteFocusAction(focusType, 0, lastIndex, fromPointer);
    }
    void ExecuteFocusAction(FocusType focusType, int firstIndex, int lastIndex, bool fromPointer);
    TokenOperator::Partner* BattlePartner() const;
    bool IsFocusHeard() const {
        return m_onReadyFocus.HasObservers() || m_onFocus.HasObservers() || (m_follower && m_follower->IsHeard());
    }
    bool IsLossHeard() const { return m_onLostFocus.HasObservers() || (m_follower && m_follower->IsHeard()); }
    // A lost focus changes nothing but what its listeners hear: with none, the move has no effect.
    bool IsUnheardLoss(FocusType focusType) const { return focusType == FocusType::NonSelect && !IsLossHeard(); }

    BattleActionContext* m_context;
    Engine::Subject<ReadyFocusEvent> m_onReadyFocus;
    Engine::Subject<FocusEvent> m_onFocus;
    Engine::Subject<Engine::Unit> m_onLostFocus;
    std::shared_ptr<IFollower> m_follower;
};

using EnemyFocusItem = std::shared_ptr<TokenOperator::Enemy>;
using SpecialCardFocusItem = Save::Parameter::DeckParameter::SpecialCardPtr;

extern template class PlayerFocusActionBase<EnemyFocusItem>;
extern template class PlayerFocusActionBase<BattleCardPtr>;
extern template class PlayerFocusActionBase<SpecialCardFocusItem>;

class PlayerFocusFieldEnemyAction final : public PlayerFocusActionBase<EnemyFocusItem> {
public:
    explicit PlayerFocusFieldEnemyAction(BattleActionContext& context) : PlayerFocusActionBase(context) {}

    void OnSetup(BattleActionContext& context) override;
    void Focus(FocusType focusType, bool fromPointer) override;
    // Moves only to another index.
    void Focus(int index, bool fromPointer);
    bool TryGetFocusData(EnemyFocusItem& data) override;
    // The focused enemy when it lives, as the abilities read it.
    bool TryGetFocusData(TokenOperator::Token*& data);
    // The enemy in the focused slot, dead or alive.
    bool TryGetDeadOrAliveFocusData(EnemyFocusItem& data);

protected:
    EnemyFocusItem OnFocusItem(int index) override;
    bool HasFocusItem(int index) override;
};

class PlayerFocusHandCardAction : public PlayerFocusActionBase<BattleCardPtr> {
public:
    explicit PlayerFocusHandCardAction(BattleActionContext& context) : PlayerFocusActionBase(context) {}

    void Focus(FocusType focusType, bool fromPointer) override;
    virtual void Focus(int index, bool fromPointer);
    bool TryGetFocusData(BattleCardPtr& data) override;
    bool IsFocusLast();
    // Leaving the focus and re-selecting it would change nothing and tell no one.
    virtual bool IsReselectionUnheard() const {
        return !IsFocusHeard() && !IsLossHeard() && FocusIndex >= 0 && FocusIndex < HandCount();
    }
    // The special cards that are not in effect lead the range; counted again before every query that
    // needs them. SpecialCount, SpecialIDs and PrimaryIndex give the last count.
    void SetSpecialCards();
    int SpecialCount() const { return m_specialCount; }
    // The IDs of the special cards SetSpecialCards counted, in focus order.
    std::vector<std::string> SpecialIDs() const;

protected:
    // Rebuilds the special cards for one focus move: the items the move reads before its notices need
    // no rebuild, nothing running in between can change the special cards.
    class FreshSpecialCards {
    public:
        explicit FreshSpecialCards(PlayerFocusHandCardAction& action);
        ~FreshSpecialCards();
        FreshSpecialCards(const FreshSpecialCards&) = delete;
        FreshSpecialCards& operator=(const FreshSpecialCards&) = delete;

    private:
        PlayerFocusHandCardAction& m_action;
    };

    // Focus skips the moves no one hears of, which holds only while a move has no effect of its own.
    void AfterFocusAction(FocusType /*focusType*/, int /*lastIndex*/) final {}
    BattleCardPtr OnFocusItem(int index) override;
    bool HasFocusItem(int index) override;
    void EndItemReads() override { m_specialCardsFresh = false; }
    int HandCount() const;
    // The special card at a focus index below the count, as SetSpecialCards counted them.
    const Save::Parameter::SpecialCardData* SpecialCardAt(int index) const;

    int m_specialCount = 0;
    bool m_specialCardsFresh = false;
};

class PlayerFocusHandNormalCardAction final : public PlayerFocusHandCardAction {
public:
    using PlayerFocusHandCardAction::PlayerFocusHandCardAction;
    void Focus(FocusType focusType, bool fromPointer) override;
    // Every move here recounts the special cards.
    bool IsReselectionUnheard() const override { return false; }
    void Focus(int index, bool fromPointer) override;
};

class PlayerFocusSpecialCardAction final : public PlayerFocusActionBase<SpecialCardFocusItem> {
public:
    explicit PlayerFocusSpecialCardAction(BattleActionContext& context) : PlayerFocusActionBase(context) {}

    void Focus(FocusType focusType, bool fromPointer) override;
    void Focus(int index, bool isSkipSameIndex);
    bool TryGetFocusData(SpecialCardFocusItem& data) override;

protected:
    SpecialCardFocusItem OnFocusItem(int index) override;
};

// The run's special cards, or none when the deck save is not loaded.
const Engine::ReactiveCollection<Save::Parameter::DeckParameter::SpecialCardPtr>* BattleSpecialCards(
    BattleActionContext& context);

}  // namespace Zelt::App::Battle
