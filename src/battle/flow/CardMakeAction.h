#pragma once
// Battle cards made from saved cards (the deck build) and from card IDs (cards made during the
// battle). Making a card arms its own abilities for being made, being passive, lasting through the
// dungeon and entering the hand, and records the card in the player's book.

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "battle/tokens/ITaskHandler.h"
#include "engine/rx/Subject.h"
#include "engine/task/Task.h"
#include "save/records/CardData.h"

namespace Zelt::App::Battle {

class BattleActionContext;

enum class ToMovePointType : std::int32_t { Invalid = 0, Deck = 1, Hand = 2, Cemetery = 3 };

class CardMakeAction final : public IAction<BattleActionContext> {
public:
    using CardMakeEvent = std::tuple<BattleCardPtr, ITaskHandler*, ToMovePointType>;

    explicit CardMakeAction(BattleActionContext& context) : m_context(&context) {}

    // Onto the top of the deck at once, with no view hand-off; a card that cannot be made is left out.
    void MakeToDeck(std::shared_ptr<Save::Parameter::CardData> cardData);
    // A new card into the deck, the hand or the discard pile; nothing into a full hand.
    Engine::Task<BattleCardPtr> MakeAsync(std::string cardID, int level, ToMovePointType toMovePointType,
                                          int overwriteCost, bool isShuffle);
    bool TryMakeBattleCardData(std::shared_ptr<Save::Parameter::CardData> cardData, BattleCardPtr& battleCardData);
    // A card record of this battle only, at the base level or above, with a new GUID.
    bool TryMakeInstantBattleCardData(const std::string& cardID, int level, BattleCardPtr& battleCardData);

    Engine::Observable<CardMakeEvent> OnCardMakeAsObservable() const { return m_onCardMake.AsObservable(); }
    Engine::Observable<BattleCardPtr> OnCardMakeToDeckAsObservable() const { return m_onCardMakeToDeck.AsObservable(); }

private:
    void ExecuteCardAbility(const BattleCardPtr& card, const std::vector<BattleCardData::CardAbilityPtr>& abilities,
                            Mst::Class::CardAbility::CardAbilityCondition condition);
    void SetupDuringDungeonAbility(const BattleCardPtr& card,
                                   const std::vector<BattleCardData::CardAbilityPtr>& abilities);
    void SetupAddToHandAbility(const BattleCardPtr& card, const std::vector<BattleCardData::CardAbilityPtr>& abilities);
    void RecordAcquired(const std::string& cardID);

    BattleActionContext* m_context;
    Engine::Subject<CardMakeEvent> m_onCardMake;
    Engine::Subject<BattleCardPtr> m_onCardMakeToDeck;
    // The ability IDs of the card being made: one list for every card of the battle.
    std::vector<std::string> m_abilityIDs;
};

}  // namespace Zelt::App::Battle
