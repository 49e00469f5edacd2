#pragma once
// One battle: its master record, combatants, piles, energy, the disposables that end with it, the
// scene's cancellation token and the registry of its actions.

#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "battle/flow/ActionContextBase.h"
#include "battle/flow/BattleCard.h"
#include "battle/flow/BattleRunState.h"
#include "battle/flow/BattleServices.h"
#include "battle/flow/BattleStreams.h"
#include "battle/tokens/EnergyData.h"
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
struct TokenEvents;
}  // namespace TokenOperator
namespace View::Helper {
class IBattlePresentation;
}

using TokenPtr = std::shared_ptr<TokenOperator::Token>;
class BattleActionContext;
class IBattleStage;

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
    // What every token of this battle announces (damage, heals, status effects, reactions).
    virtual TokenOperator::TokenEvents& BattleTokenEvents() const = 0;
    // The notices and the commentary panel, lent by the battle views; none: nothing shows.
    void SetPresentation(std::shared_ptr<View::Helper::IBattlePresentation> presentation) {
        m_presentation = std::move(presentation);
    }
    View::Helper::IBattlePresentation* Presentation() const { return m_presentation.get(); }
    // The stage behind the field, lent by the battle scene; none: no stage shows.
    void SetStage(std::shared_ptr<IBattleStage> stage) { m_stage = std::move(stage); }
    IBattleStage* Stage() const { return m_stage.get(); }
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

private:
    std::shared_ptr<View::Helper::IBattlePresentation> m_presentation;
    std::shared_ptr<IBattleStage> m_stage;
};

class BattleActionContext final : public ActionContextBase<BattleActionContext>, public IManageableBattleAction {
public:
    BattleActionContext(std::shared_ptr<Engine::CompositeDisposable> battleEndDisposables,
                        std::shared_ptr<const Mst::Class::Battle> mstBattle, Engine::CancellationToken destroyCancelToken,
                        Engine::IGameRandom& random);
    // A battle of its own: its run state is given, not the save store's.
    BattleActionContext(std::shared_ptr<Engine::CompositeDisposable> battleEndDisposables,
                        std::shared_ptr<const Mst::Class::Battle> mstBattle, Engine::CancellationToken destroyCancelToken,
                        Engine::IGameRandom& random, BattleRunState run);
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
    // The draws of one purpose; the shuffle stream until the owner gives the purpose its own.
    Engine::IGameRandom& Random(BattleStream stream) const {
        auto* own = m_streams[static_cast<std::size_t>(stream)];
        return own ? *own : *m_random;
    }
    void SetStream(BattleStream stream, Engine::IGameRandom* random) {
        m_streams[static_cast<std::size_t>(stream)] = random;
    }

    // The run state: the one given, else the save store's slots as they are when asked.
    std::shared_ptr<Save::Parameter::MapParameter> RunMap() const;
    std::shared_ptr<Save::Parameter::DeckParameter> RunDeck() const;
    // Whether RunDeck() would give a deck, without taking a reference to it.
    bool HasRunDeck() const;
    std::shared_ptr<Save::Parameter::BattleParameter> RunBattle() const;
    std::shared_ptr<Save::Parameter::PlayerParameter> RunPlayer() const;
    std::shared_ptr<const Save::Parameter::SettingParameter> RunSetting() const;
    void RequestSave(BattleRunState::Slot slot) const;
    // The neighbours this battle tells of its events (none: nobody is told).
    BattleServices& Services() { return m_services; }

    Engine::ReactiveCollection<Save::Parameter::DeckParameter::SpecialCardPtr>& SpecialCardList() const {
        return ReadOnlySpecialCardList();
    }
    // The run deck's special cards.
    Engine::ReactiveCollection<Save::Parameter::DeckParameter::SpecialCardPtr>& ReadOnlySpecialCardList() const override;
    // Hand, then deck, then discard pile, each in pile order, read when walked.
    void ForEachCard(const std::function<void(const BattleCardPtr&)>& fn) const;
    std::vector<BattleCardPtr> GetCardAll() const;
    std::vector<BattleCardPtr> GetCardAllMatchPersonality(std::string_view personality) const;
    std::vector<BattleCardPtr> GetCardAllMatchCategory(Mst::Class::Card::CardCategory category) const;

    bool IsBossBattle() const override { return m_mstBattle && m_mstBattle->IsBossBattle(); }
    // A charm equipped in the battle's run hides what the enemies are about to do.
    bool HidesEnemyActions() const;
    const IBattleCardList& ReadOnlyDeck() const override { return m_deck; }
    const IBattleCardList& ReadOnlyHand() const override { return m_hand; }
    const IBattleCardList& ReadOnlyCemetery() const override { return m_cemetery; }
    const IBattleCardList& ReadOnlyExclude() const override { return m_exclude; }
    const IBattleCardList& ReadOnlyAssignment() const override { return m_assignment; }
    const IBattleCardList& ReadOnlyUsedAssignment() const override { return m_usedAssignment; }
    const IEnergyData& ReadOnlyEnergy() const override { return m_energy; }
    const Engine::ReactiveCollection<TokenPtr>& ReadOnlyFamiliars() const override { return m_familiars; }
    TokenOperator::TokenEvents& BattleTokenEvents() const override { return *m_tokenEvents; }
    // The watch that keeps the cards' conditions current, made with the first card.
    std::shared_ptr<CardConditionWatch>& CardConditionWatchSlot() { return m_cardConditionWatch; }

    using ActionContextBase<BattleActionContext>::GetAction;

protected:
    IAction<BattleActionContext>* FindAction(std::size_t id) const override { return GetActionById(id); }

private:
    std::unique_ptr<TokenOperator::TokenEvents> m_tokenEvents;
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
    std::array<Engine::IGameRandom*, k_battleStreamCount> m_streams{};
    std::optional<BattleRunState> m_run;
    BattleServices m_services;
    std::shared_ptr<CardConditionWatch> m_cardConditionWatch;
};

}  // namespace Zelt::App::Battle
