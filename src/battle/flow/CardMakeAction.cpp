/*
 * Builds battle cards from saved card data or from a card ID and level, and puts them into the
 * deck, the hand or the discard pile. Both ways in, MakeToDeck and MakeAsync, go through
 * TryMakeBattleCardData, which finds the master records, creates the card and arms its abilities
 * before any pile holds it. A per-thread memo spares repeated lookups for the same card and level
 * as long as the loaded tables and the save master stay the same. After the card is in its pile,
 * its ID is recorded for the run's player.
 */
#include "battle/flow/CardMakeAction.h"

#include <string_view>
#include <unordered_map>

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/CardAbilityInterfaces.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "save/store/UserData.h"
#include "engine/task/FramePool.h"
#include "master/records/MstMemoryManager.h"
#include "save/records/SaveMaster.h"

namespace Zelt::App::Battle {

using Condition = Mst::Class::CardAbility::CardAbilityCondition;
using MstCardAbility = Mst::Class::CardAbility;

namespace {

// The records a card of one ID and level is made from: the same for every battle for as long as the
// same card, ability and level tables and the same save master are loaded, so each thread keeps them
// (the tables held, so that a table loaded later can never take an old one's address). Only cards
// that were found are kept.
class MadeCardMemo {
public:
    // What a found card needs besides its own save data. The ability list is shared and const, so
    // many cards of one ID and level can point to the same list.
    struct Entry {
        int level = 0;
        Helper::MstPtr<Mst::Class::Card> card;
        BattleCardData::CardAbilityList abilities;
        BattleCardData::Numbers numbers;
    };

    // Null when nothing is kept for the card at that level (or no master is loaded).
    const Entry* Find(std::string_view cardID, int level) {
        // The returned pointer is good only until the next Keep or Refresh, which may move or drop
        // the entries; copy what is needed at once.
        if (!Refresh()) return nullptr;
        auto it = m_byCard.find(cardID);
        if (it == m_byCard.end()) return nullptr;
        for (const auto& entry : it->second)
            if (entry.level == level) return &entry;
        return nullptr;
    }
    void Keep(std::string_view cardID, Entry entry) {
        if (!Refresh()) return;
        auto it = m_byCard.find(cardID);
        if (it == m_byCard.end()) it = m_byCard.emplace(std::string(cardID), std::vector<Entry>()).first;
        // Adds without looking for an entry of the same level, so call it only after Find has
        // missed; otherwise the level would be kept twice.
        it->second.push_back(std::move(entry));
    }

private:
    // Compares the loaded tables and the save master's generation with those the entries were read
    // from, and drops all entries if one differs. A generation going from 3 to 4 empties the memo
    // even with the same tables. On the first call the held pointers are null, so they are always
    // filled then. False means a table is not loaded and nothing may be read or kept.
    bool Refresh() {
        using Mst::MstMemoryManager;
        const auto* cards = MstMemoryManager::Peek<Mst::Tables::CardTable>();
        const auto* abilities = MstMemoryManager::Peek<Mst::Tables::CardAbilityTable>();
        const auto* levels = MstMemoryManager::Peek<Mst::Tables::CardLevelTable>();
        if (!cards || !abilities || !levels) return false;
        const unsigned generation = Save::Parameter::SaveMaster::Generation();
        if (cards != m_cards.get() || abilities != m_abilities.get() || levels != m_levels.get() ||
            generation != m_generation) {
            m_byCard.clear();
            m_cards = MstMemoryManager::Card();
            m_abilities = MstMemoryManager::CardAbility();
            m_levels = MstMemoryManager::CardLevel();
            m_generation = generation;
        }
        return true;
    }

    // With is_transparent here and std::equal_to<> in the map, find takes a string_view without
    // building a string. Stored keys are hashed through the same view, so both give equal hashes.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, std::vector<Entry>, KeyHash, std::equal_to<>> m_byCard;
    std::shared_ptr<const Mst::Tables::CardTable> m_cards;
    std::shared_ptr<const Mst::Tables::CardAbilityTable> m_abilities;
    std::shared_ptr<const Mst::Tables::CardLevelTable> m_levels;
    unsigned m_generation = 0;
};

MadeCardMemo& Memo() {
    // One memo per thread, so its map needs no lock.
    static thread_local MadeCardMemo memo;
    return memo;
}

}  // namespace

bool CardMakeAction::TryMakeBattleCardData(std::shared_ptr<Save::Parameter::CardData> cardData,
                                           BattleCardPtr& battleCardData) {
    // Cleared first, so the caller holds null whenever this returns false: no card data, no card
    // record, or abilities that cannot be found.
    battleCardData.reset();
    if (!cardData) return false;
    Helper::MstPtr<Mst::Class::Card> mstCard;
    BattleCardData::CardAbilityList abilities;
    BattleCardData::Numbers numbers;
    // The finders write a line for each record they find; with those lines wanted, nothing is kept.
    const bool quiet = !Engine::Log::IsEnabled(Engine::LogLevel::Info);
    auto& memo = Memo();
    // The kept fields are copied straight away, before anything can change the memo. Shared
    // pointers make that cheap.
    if (const auto* kept = quiet ? memo.Find(cardData->CardID(), cardData->Level()) : nullptr) {
        mstCard = kept->card;
        abilities = kept->abilities;
        numbers = kept->numbers;
    } else {
        if (!Helper::MstCardFinder::TryFindMst(cardData->CardID(), mstCard)) return false;
        cardData->GetAbilityIDs(m_abilityIDs);
        std::vector<Helper::MstPtr<MstCardAbility>> found;
        if (!Helper::MstCardAbilityFinder::TryFindMsts(m_abilityIDs, found)) return false;
        abilities = std::make_shared<const std::vector<Helper::MstPtr<MstCardAbility>>>(std::move(found));
        // Read from the same tables and save master as the records: kept with them.
        numbers = {cardData->GetPower(), cardData->GetCost()};
        if (quiet) memo.Keep(cardData->CardID(), {cardData->Level(), mstCard, abilities, numbers});
    }

    // The last use of cardData, which is moved into the card; later code has to ask the card for
    // it.
    auto card = Engine::MakePooled<BattleCardData>(*m_context, mstCard, std::move(cardData), std::move(abilities),
                                                   m_context->Partner(), numbers);
    ZELT_LOG_INFO("カード情報生成：ID[" + mstCard->ID().Str() + "] 名前[" + card->Name() + "]");

    const auto& mstAbilities = card->MstCardAbilities();
    // The abilities run while the card is still in no pile, and the hand subscription is in place
    // before the caller can add the card. Adding it earlier would miss its first entry into the
    // hand.
    ExecuteCardAbility(card, mstAbilities, Condition::CardMakeSelf);
    ExecuteCardAbility(card, mstAbilities, Condition::Passive);
    SetupDuringDungeonAbility(card, mstAbilities);
    SetupAddToHandAbility(card, mstAbilities);
    battleCardData = std::move(card);
    return true;
}

bool CardMakeAction::TryMakeInstantBattleCardData(const std::string& cardID, int level, BattleCardPtr& battleCardData) {
    const int made = level < Save::Parameter::CardData::k_baseLevel ? Save::Parameter::CardData::k_baseLevel : level;
    return TryMakeBattleCardData(std::make_shared<Save::Parameter::CardData>(cardID, made), battleCardData);
}

void CardMakeAction::ExecuteCardAbility(const BattleCardPtr& card,
                                        const std::vector<BattleCardData::CardAbilityPtr>& abilities,
                                        Condition condition) {
    auto* affect = m_context->GetAction<CardAbilityAffectAction>();
    if (!affect) return;
    // The affect action runs only the abilities of this trigger; nobody waits for them.
    for (const auto& ability : abilities) {
        if (!ability || ability->Condition() != condition) continue;
        affect->ExecuteCardAbilityTask(condition, ability, card, 1, nullptr).Forget();
    }
}

void CardMakeAction::SetupDuringDungeonAbility(const BattleCardPtr& card,
                                               const std::vector<BattleCardData::CardAbilityPtr>& abilities) {
    // Looked up only for a card that has such an ability: most have none, and the lookup is a cast.
    IDuringDungeonAbilitySetup* progress = nullptr;
    for (const auto& ability : abilities) {
        if (!ability || ability->Life() != MstCardAbility::CardAbilityLife::DuringDungeon ||
            ability->AbilityType() != MstCardAbility::CardAbilityType::ProgressValueBuffDebuff) {
            continue;
        }
        if (!progress) progress = m_context->GetActionAs<IDuringDungeonAbilitySetup>();
        // Without the progress ability registered, the remaining records could not be set up
        // either, so the loop ends here.
        if (!progress) return;
        progress->SetupDuringDungeonAbility(card, ability);
    }
}

void CardMakeAction::SetupAddToHandAbility(const BattleCardPtr& card,
                                           const std::vector<BattleCardData::CardAbilityPtr>& abilities) {
    std::vector<BattleCardData::CardAbilityPtr> onAdd;
    for (const auto& ability : abilities) {
        if (ability && ability->Condition() == Condition::AddToHandSelf) onAdd.push_back(ability);
    }
    // A card with no such ability gets no subscription, which keeps the hand's observers few.
    if (onAdd.empty()) return;
    BattleActionContext* context = m_context;
    // The subscription lasts until the battle ends, so it holds the card weakly; a shared pointer
    // would keep every such card alive that long.
    std::weak_ptr<BattleCardData> weak = card;
    const BattleCardData* self = card.get();
    // Every time this very card enters the hand, until the battle ends.
    context->BattleEndDisposables().Add(context->Hand().ObserveAdd().Subscribe(
        [context, weak, self, onAdd](const Engine::CollectionAddEvent<BattleCardPtr>& added) {
            // A plain address comparison turns away other cards cheaply. Should a new card get the
            // address of one already freed, the lock below fails and nothing runs for it.
            if (added.value.get() != self) return;
            auto alive = weak.lock();
            auto* affect = context->GetAction<CardAbilityAffectAction>();
            if (!alive || !affect) return;
            for (const auto& ability : onAdd) {
                affect->ExecuteCardAbilityTask(Condition::AddToHandSelf, ability, alive, 1, nullptr).Forget();
            }
        }));
}

void CardMakeAction::RecordAcquired(const std::string& cardID) {
    const auto player = m_context->RunPlayer();
    if (!player) return;
    // A save is requested only if AddAcquiredCard reports true, so making a card it does not
    // report as added costs no save.
    if (player->AddAcquiredCard(cardID)) m_context->RequestSave(BattleRunState::Slot::Player);
}

void CardMakeAction::MakeToDeck(std::shared_ptr<Save::Parameter::CardData> cardData) {
    BattleCardPtr card;
    if (!TryMakeBattleCardData(std::move(cardData), card)) return;
    m_context->Deck().Add(card);
    // Announced after the card is in the deck, unlike in MakeAsync, where subscribers get it
    // before the pile does.
    m_onCardMakeToDeck.OnNext(card);
    // The ID is read back from the card because cardData was moved away above.
    RecordAcquired(card->CardData()->CardID());
}

// Gives null when the hand is full or the card cannot be made, so callers must test the result.
// Being a coroutine, it reports a bad toMovePointType through its task rather than by a direct
// throw.
Engine::Task<BattleCardPtr> CardMakeAction::MakeAsync(std::string cardID, int level, ToMovePointType toMovePointType,
                                                      int overwriteCost, bool isShuffle) {
    BattleActionContext& context = *m_context;
    // Checked before anything is made: a made card with nowhere to go would run its abilities for nothing.
    BattleCardList* pile = nullptr;
    switch (toMovePointType) {
        case ToMovePointType::Deck: pile = &context.Deck(); break;
        case ToMovePointType::Hand: pile = &context.Hand(); break;
        case ToMovePointType::Cemetery: pile = &context.Cemetery(); break;
        default: throw Engine::ArgumentOutOfRangeError("toMovePointType");
    }
    if (toMovePointType == ToMovePointType::Hand && context.Hand().Count() >= BattleParameter::k_playerMaxHandCount) {
        if (auto* communication = context.GetAction<CommunicationAction>()) {
            communication->Show(CommunicationAction::k_HandMax);
        }
        co_return nullptr;
    }
    BattleCardPtr card;
    if (!TryMakeInstantBattleCardData(cardID, level, card)) co_return nullptr;
    // A negative overwriteCost keeps the card's own cost, while 0 is a real value: -1 leaves a
    // cost of 2 alone, 0 turns it into 0. An unplayable card is never changed.
    if (overwriteCost >= 0 && !card->IsUnplayable()) card->SetCost(overwriteCost);

    // Subscribers adjust the new card before it is in any pile.
    Helper::TaskHandler& handler = Helper::TaskHandlerPool::Rent();
    m_onCardMake.OnNext(CardMakeEvent(card, &handler, toMovePointType));
    // For the hand, this add sets off the card's AddToHandSelf abilities through the subscription
    // made above, so the cost and the subscribers' changes have to come first.
    pile->Add(card);
    if (isShuffle) pile->Shuffle(BattleCardList::ShuffleTiming::CardMake, context.Random());
    RecordAcquired(cardID);
    // Only the return waits for the view: the card is already in its pile, shuffled in if asked,
    // and recorded.
    if (!handler.TryFinish(context.DestroyCancelToken)) co_await handler.Wait(context.DestroyCancelToken);
    co_return card;
}

}  // namespace Zelt::App::Battle
