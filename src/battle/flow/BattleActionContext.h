#pragma once
// One battle: its master record, combatants, piles, energy, the disposables that end with it, the
// scene's cancellation token and the registry of its actions.

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "battle/flow/ActionContextBase.h"
#include "battle/flow/BattleCard.h"
#include "battle/flow/EnergyData.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/runtime/Random.h"
#include "master/records/Battle.h"
#include "save/records/DeckParameter.h"

namespace Zelt::App::Battle {

namespace TokenOperator {
class Token;
class Partner;
}  // namespace TokenOperator

using TokenPtr = std::shared_ptr<TokenOperator::Token>;
class BattleActionContext;

// What a battle view may see of the battle: read-only piles and energy, and the actions' streams.
class IManageableBattleAction {
public:
    virtual ~IManageableBattleAction() = default;
    virtual bool IsBossBattle() const = 0;
    virtual Engine::CompositeDisposable& BattleEndDisposables() = 0;
    virtual const IBattleCardList& ReadOnlyDeck() const = 0;
    virtual const IBattleCardList& ReadOnlyHand() const = 0;
    virtual const IBattleCardList& ReadOnlyCemetery() const = 0;
    virtual const IBattleCardList& ReadOnlyExclude() const = 0;
    virtual const IBattleCardList& ReadOnlyAssignment() const = 0;
    virtual const IBattleCardList& ReadOnlyUsedAssignment() const = 0;
    virtual const IEnergyData& ReadOnlyEnergy() const = 0;
    virtual const Engine::ReactiveCollection<TokenPtr>& ReadOnlyFamiliars() const = 0;
    // The run's special cards (the deck save slot's own collection).
    virtual Engine::ReactiveCollection<Save::Parameter::DeckParameter::SpecialCardPtr>& ReadOnlySpecialCardList() const;

    template <class T>
    T* GetAction() const {
        if constexpr (!std::is_base_of_v<IAction<BattleActionContext>, T>) {
            return nullptr;
        } else {
            return static_cast<T*>(FindAction(ActionTypeId<T>()));
        }
    }

protected:
    // id: the action class's number (ActionTypeId).
    virtual IAction<BattleActionContext>* FindAction(std::size_t id) const = 0;
};

class BattleActionContext final : public ActionContextBase<BattleActionContext>, public IManageableBattleAction {
public:
    BattleActionContext(std::shared_ptr<Engine::CompositeDisposable> battleEndDisposables,
                        std::shared_ptr<const Mst::Class::Battle> mstBattle, Engine::CancellationToken destroyCancelToken,
                        Engine::IGameRandom& random);
    ~BattleActionContext() override;

    BattleActionContext& ContextInstance() override { return *this; }

    Engine::CompositeDisposable& BattleEndDisposables() override { return *m_battleEndDisposables; }
    const std::shared_ptr<const Mst::Class::Battle>& MstBattle() const { return m_mstBattle; }
    TokenOperator::Partner* Partner() const { return m_partner.get(); }
    void SetPartner(std::shared_ptr<TokenOperator::Partner> partner);
    Engine::ReactiveCollection<TokenPtr>& Familiars() { return m_familiars; }
    TokenOperator::EnemyGroup& FieldEnemies() { return m_fieldEnemies; }
    const TokenOperator::EnemyGroup& FieldEnemies() const { return m_fieldEnemies; }
    BattleCardList& Deck() { return m_deck; }
    BattleCardList& Hand() { return m_hand; }
    BattleCardList& Cemetery() { return m_cemetery; }
    BattleCardList& Exclude() { return m_exclude; }
    BattleCardList& Assignment() { return m_assignment; }
    BattleCardList& UsedAssignment() { return m_usedAssignment; }
    EnergyData& Energy() { return m_energy; }
    // The draws of this battle's shuffles.
    Engine::IGameRandom& Random() const { return *m_random; }

    Engine::ReactiveCollection<Save::Parameter::DeckParameter::SpecialCardPtr>& SpecialCardList() const {
        return ReadOnlySpecialCardList();
    }
    // Hand, then deck, then discard pile, each in pile order, read when walked.
    void ForEachCard(const std::function<void(const BattleCardPtr&)>& fn) const;
    std::vector<BattleCardPtr> GetCardAll() const;
    std::vector<BattleCardPtr> GetCardAllMatchPersonality(std::string_view personality) const;
    std::vector<BattleCardPtr> GetCardAllMatchCategory(Mst::Class::Card::CardCategory category) const;

    bool IsBossBattle() const override { return m_mstBattle && m_mstBattle->IsBossBattle(); }
    const IBattleCardList& ReadOnlyDeck() const override { return m_deck; }
    const IBattleCardList& ReadOnlyHand() const override { return m_hand; }
    const IBattleCardList& ReadOnlyCemetery() const override { return m_cemetery; }
    const IBattleCardList& ReadOnlyExclude() const override { return m_exclude; }
    const IBattleCardList& ReadOnlyAssignment() const override { return m_assignment; }
    const IBattleCardList& ReadOnlyUsedAssignment() const override { return m_usedAssignment; }
    const IEnergyData& ReadOnlyEnergy() const override { return m_energy; }
    const Engine::ReactiveCollection<TokenPtr>& ReadOnlyFamiliars() const override { return m_familiars; }

    using ActionContextBase<BattleActionContext>::GetAction;

protected:
    IAction<BattleActionContext>* FindAction(std::size_t id) const override { return GetActionById(id); }

private:
    Engine::ReactiveCollection<TokenPtr> m_familiars;
    TokenOperator::EnemyGroup m_fieldEnemies;
    BattleCardList m_deck;
    BattleCardList m_hand;
    BattleCardList m_cemetery;
    BattleCardList m_exclude;
    BattleCardList m_assignment;
    BattleCardList m_usedAssignment;
    EnergyData m_energy;
    std::shared_ptr<Engine::CompositeDisposable> m_battleEndDisposables;
    std::shared_ptr<const Mst::Class::Battle> m_mstBattle;
    std::shared_ptr<TokenOperator::Partner> m_partner;
    Engine::IGameRandom* m_random;
};

}  // namespace Zelt::App::Battle
