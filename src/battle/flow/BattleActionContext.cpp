#include "battle/flow/BattleActionContext.h"

#include "battle/flow/BattleEnums.h"
#include "battle/tokens/Token.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

Engine::ReactiveCollection<Save::Parameter::DeckParameter::SpecialCardPtr>&
IManageableBattleAction::ReadOnlySpecialCardList() const {
    return Save::UserData::Instance().Deck().Data()->SpecialCardList();
}

int EnemyGroup::AliveEnemyCount() const {
    int count = 0;
    for (const auto& enemy : m_slots)
        if (enemy && !enemy->IsDead()) ++count;
    return count;
}

BattleActionContext::BattleActionContext(std::shared_ptr<Engine::CompositeDisposable> battleEndDisposables,
                                         std::shared_ptr<const Mst::Class::Battle> mstBattle,
                                         Engine::CancellationToken destroyCancelToken, Engine::IGameRandom& random)
    : ActionContextBase(std::move(destroyCancelToken)),
      m_fieldEnemies(BattleParameter::k_maxFieldLength),
      m_battleEndDisposables(battleEndDisposables ? std::move(battleEndDisposables)
                                                  : std::make_shared<Engine::CompositeDisposable>()),
      m_mstBattle(std::move(mstBattle)),
      m_random(&random) {}

BattleActionContext::~BattleActionContext() {
    // The cards' subscriptions reach the energy and the partner, which go with this object.
    m_battleEndDisposables->Dispose();
}

void BattleActionContext::SetPartner(std::shared_ptr<TokenOperator::Partner> partner) {
    m_partner = std::move(partner);
}

void BattleActionContext::ForEachCard(const std::function<void(const BattleCardPtr&)>& fn) const {
    for (const auto* pile : {&m_hand, &m_deck, &m_cemetery}) {
        for (int i = 0; i < pile->Count(); ++i) fn((*pile)[i]);
    }
}

std::vector<BattleCardPtr> BattleActionContext::GetCardAll() const {
    std::vector<BattleCardPtr> cards;
    ForEachCard([&](const BattleCardPtr& card) { cards.push_back(card); });
    return cards;
}

std::vector<BattleCardPtr> BattleActionContext::GetCardAllMatchPersonality(std::string_view personality) const {
    std::vector<BattleCardPtr> cards;
    ForEachCard([&](const BattleCardPtr& card) {
        if (card->MstCard() && card->MstCard()->HasPersonality(personality)) cards.push_back(card);
    });
    return cards;
}

std::vector<BattleCardPtr> BattleActionContext::GetCardAllMatchCategory(Mst::Class::Card::CardCategory category) const {
    std::vector<BattleCardPtr> cards;
    ForEachCard([&](const BattleCardPtr& card) {
        if (card->EqualCategory(category)) cards.push_back(card);
    });
    return cards;
}

}  // namespace Zelt::App::Battle
