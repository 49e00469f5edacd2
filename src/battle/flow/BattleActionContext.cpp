/*
 * Builds one battle's context and decides where its run state comes from. When a BattleRunState
 * was given, the Run accessors, the special cards and save requests use it; otherwise they ask the
 * save store at the moment of the call, so a slot replaced between two calls shows in the second.
 * The card queries share one walk over hand, deck and cemetery and return their own vectors of
 * shared pointers.
 */
#include "battle/flow/BattleActionContext.h"

#include "battle/flow/BattleCharmAbilityShortCut.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/flow/BattleStreams.h"
#include "battle/tokens/Token.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

Engine::ReactiveCollection<Save::Parameter::DeckParameter::SpecialCardPtr>&
IManageableBattleAction::ReadOnlySpecialCardList() const {
    // Data() is dereferenced unchecked, so the deck slot must hold data before a view asks for the
    // cards.
    return Save::UserData::Instance().Deck().Data()->SpecialCardList();
}

bool BattleActionContext::HidesEnemyActions() const {
    return BattleCharmAbilityShortCut::HasHideEnemyActionCharm(RunMap().get());
}

// A null bag is replaced by a new one because BattleEndDisposables() and the destructor
// dereference it. The random source is kept as a raw pointer, here and in the enemy group's setup,
// so it must outlive the context.
BattleActionContext::BattleActionContext(std::shared_ptr<Engine::CompositeDisposable> battleEndDisposables,
                                         std::shared_ptr<const Mst::Class::Battle> mstBattle,
                                         Engine::CancellationToken destroyCancelToken, Engine::IGameRandom& random)
    : ActionContextBase(std::move(destroyCancelToken)),
      m_tokenEvents(std::make_unique<TokenOperator::TokenEvents>()),
      m_fieldEnemies(BattleParameter::k_maxFieldLength, &random),
      m_battleEndDisposables(battleEndDisposables ? std::move(battleEndDisposables)
                                                  : std::make_shared<Engine::CompositeDisposable>()),
      m_mstBattle(std::move(mstBattle)),
      m_random(&random) {}

BattleActionContext::BattleActionContext(std::shared_ptr<Engine::CompositeDisposable> battleEndDisposables,
                                         std::shared_ptr<const Mst::Class::Battle> mstBattle,
                                         Engine::CancellationToken destroyCancelToken, Engine::IGameRandom& random,
                                         BattleRunState run)
    : BattleActionContext(std::move(battleEndDisposables), std::move(mstBattle), std::move(destroyCancelToken),
                          random) {
    // A delegating constructor cannot initialise members itself, so the run arrives after the
    // common setup is complete.
    m_run = std::move(run);
}

BattleRunState BattleRunState::FromUserData() {
    auto& user = Save::UserData::Instance();
    BattleRunState run;
    run.map = user.Map().Data();
    run.deck = user.Deck().Data();
    run.battle = user.Battle().Data();
    run.player = user.Player().Data();
    run.setting = user.Setting().Data();
    // The callback captures nothing and looks the store up again when called. A Player or Deck
    // slot without data is skipped, and other slots are ignored.
    run.save = [](Slot slot) {
        auto& store = Save::UserData::Instance();
        if (slot == Slot::Player && store.Player().Data()) store.Player().Save();
        if (slot == Slot::Deck && store.Deck().Data()) store.Deck().Save();
    };
    return run;
}

Engine::ReactiveCollection<Save::Parameter::DeckParameter::SpecialCardPtr>&
BattleActionContext::ReadOnlySpecialCardList() const {
    // The qualified call picks the base version, which reads the save store; an unqualified one
    // would come back here without end. A given run must have a deck.
    if (!m_run) return IManageableBattleAction::ReadOnlySpecialCardList();
    return m_run->deck->SpecialCardList();
}

std::shared_ptr<Save::Parameter::MapParameter> BattleActionContext::RunMap() const {
    // A given run wins even when its map is null; there is no fallback to the store.
    return m_run ? m_run->map : Save::UserData::Instance().Map().Data();
}
std::shared_ptr<Save::Parameter::DeckParameter> BattleActionContext::RunDeck() const {
    return m_run ? m_run->deck : Save::UserData::Instance().Deck().Data();
}
bool BattleActionContext::HasRunDeck() const {
    return m_run ? m_run->deck != nullptr : Save::UserData::Instance().Deck().Data() != nullptr;
}
std::shared_ptr<Save::Parameter::BattleParameter> BattleActionContext::RunBattle() const {
    return m_run ? m_run->battle : Save::UserData::Instance().Battle().Data();
}
std::shared_ptr<Save::Parameter::PlayerParameter> BattleActionContext::RunPlayer() const {
    return m_run ? m_run->player : Save::UserData::Instance().Player().Data();
}
std::shared_ptr<const Save::Parameter::SettingParameter> BattleActionContext::RunSetting() const {
    return m_run ? m_run->setting : Save::UserData::Instance().Setting().Data();
}
void BattleActionContext::RequestSave(BattleRunState::Slot slot) const {
    if (m_run) {
        m_run->RequestSave(slot);
        return;
    }
    // The temporary run is built for its save callback, so both paths end in
    // BattleRunState::RequestSave.
    BattleRunState::FromUserData().RequestSave(slot);
}

// The body runs before the members are destroyed. Dropping the shared pointer would not be enough,
// since the caller may hold the same bag.
BattleActionContext::~BattleActionContext() {
    // The cards' subscriptions reach the energy and the partner, which go with this object.
    m_battleEndDisposables->Dispose();
}

void BattleActionContext::SetPartner(std::shared_ptr<TokenOperator::Partner> partner) {
    // Set the partner before making cards: a card is filed in the condition watch under the
    // partner of that moment.
    m_partner = std::move(partner);
}

void BattleActionContext::ForEachCard(const std::function<void(const BattleCardPtr&)>& fn) const {
    // Excluded and assigned cards are not visited. If fn takes out the card at index 0, the next
    // one slides into its place and is passed over, so walk GetCardAll() when cards may move.
    for (const auto* pile : {&m_hand, &m_deck, &m_cemetery}) {
        for (int i = 0; i < pile->Count(); ++i) fn((*pile)[i]);
    }
}

std::vector<BattleCardPtr> BattleActionContext::GetCardAll() const {
    std::vector<BattleCardPtr> cards;
    cards.reserve(static_cast<std::size_t>(m_hand.Count() + m_deck.Count() + m_cemetery.Count()));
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
