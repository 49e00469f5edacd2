#pragma once
// Cards inside one battle, their attack value, the observable piles, the registries of ability
// objects and the notice a combatant shows for an ability.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/CardAbilityActionBase.h"
#include "battle/tokens/AttackPower.h"
#include "battle/tokens/BattleStateStamp.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/runtime/Guid.h"
#include "engine/runtime/Random.h"
#include "engine/task/FramePool.h"
#include "master/records/Card.h"
#include "master/records/CardAbility.h"
#include "save/records/CardData.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class IToken;
namespace StatusAffects {
class StatusAffectAdditionalPackage;
}
namespace TokenOperator {
class Token;
class Partner;
}
class CardConditionWatch;

enum class CardCondition : std::int32_t {
    None = 0,
    IsInvalid = 1,
    CostOver = 2,
    HasProvocation = 3,
    HasRestraint = 4,
    HasSealing = 5,
    Success = 6,
};

class BattleCardData : public std::enable_shared_from_this<BattleCardData> {
public:
    using CardAbilityPtr = std::shared_ptr<const Mst::Class::CardAbility>;
    // A card's ability records never change: the cards of one ID and level share one list.
    using CardAbilityList = std::shared_ptr<const std::vector<CardAbilityPtr>>;

    // A placeholder that only carries an identity (the hand's special entries).
    explicit BattleCardData(std::string guid);
    BattleCardData(BattleActionContext& context, std::shared_ptr<const Mst::Class::Card> mstCard,
                   std::shared_ptr<Save::Parameter::CardData> cardData, std::vector<CardAbilityPtr> mstCardAbilities,
                   IToken* ownerToken);
    // The card's attack power and cost at its level as its save record gives them (GetPower,
    // GetCost), for a maker that has them already.
    struct Numbers {
        int power = 0;
        int cost = 0;
    };
    BattleCardData(BattleActionContext& context, std::shared_ptr<const Mst::Class::Card> mstCard,
                   std::shared_ptr<Save::Parameter::CardData> cardData, std::vector<CardAbilityPtr> mstCardAbilities,
                   IToken* ownerToken, const Numbers& numbers);
    BattleCardData(BattleActionContext& context, std::shared_ptr<const Mst::Class::Card> mstCard,
                   std::shared_ptr<Save::Parameter::CardData> cardData, CardAbilityList mstCardAbilities,
                   IToken* ownerToken, const Numbers& numbers);
    ~BattleCardData();
    BattleCardData(const BattleCardData&) = delete;
    BattleCardData& operator=(const BattleCardData&) = delete;

    const std::string& Guid() const {
        if (m_guidPending) {
            m_guid = m_guidValue.ToString();
            m_guidPending = false;
        }
        return m_guid;
    }
    const std::string& Name() const {
        if (m_textsPending) ReadTexts();
        return m_name;
    }
    const std::string& BaseAbilityText() const {
        if (m_textsPending) ReadTexts();
        return m_baseAbilityText;
    }
    Battle::AttackPower& AttackPower() { return *m_attackPower; }
    const std::shared_ptr<const Mst::Class::Card>& MstCard() const { return m_mstCard; }
    const std::shared_ptr<Save::Parameter::CardData>& CardData() const { return m_cardData; }
    // The saved card's category as the save master files it, -1 without one; looked up once.
    int CardDataCategory() const {
        if (m_cardDataCategory == k_categoryUnread) m_cardDataCategory = ReadCardDataCategory();
        return m_cardDataCategory;
    }
    const std::vector<CardAbilityPtr>& MstCardAbilities() const {
        return m_mstCardAbilities ? *m_mstCardAbilities : NoAbilities();
    }
    IToken* OwnerToken() const { return m_ownerToken; }

    bool IsFixedExclude = false;
    bool IsFixedDeckMove = false;
    // Extra effect values for the status effects this card grants; lives as long as the card.
    const std::shared_ptr<StatusAffects::StatusAffectAdditionalPackage>& StatusAffectAdditionalPackage() const {
        return m_statusAffectAdditionalPackage;
    }
    bool IsInvalid() const { return m_isInvalid; }
    // Re-evaluates the condition, since a lock changes playability at once.
    void SetIsInvalid(bool value);
    bool IsCostDisabled = false;
    bool IsUnplayable() const { return m_isUnplayable; }
    Battle::CardCondition CardCondition() const { return m_cardCondition; }
    int Cost() const { return m_cost; }
    // The cost before the priority cost and the floor at 0.
    int BaseCost() const { return m_costBase; }

    void ChangeCost(int delta);
    void SetCost(int cost);
    void EnablePriorityCost(int cost);
    void DisablePriorityCost();

    int GetFirstAbilityTarget() const;
    bool AnyEnemySelectSecondaryConditionAbility() const;
    bool EqualCategory(Mst::Class::Card::CardCategory category) const;
    int GetTotalDamage() const;
    void UpdateCardCondition();

private:
    friend class CardConditionWatch;
    // What every card's condition reads besides the card itself, read once for all cards.
    struct ConditionInputs {
        bool provocation = false;
        bool restraint = false;
        bool sealing = false;
        int energy = 0;
    };
    static ConditionInputs ReadConditionInputs(BattleActionContext* context);
    Battle::CardCondition NextCardCondition(const ConditionInputs& inputs) const;
    void UpdateCardCondition(const ConditionInputs& inputs);
    void RecalculateCost();
    void SetupUpdateCardConditionEvent();
    void ReadTexts() const;
    int ReadCardDataCategory() const;

    BattleActionContext* m_context = nullptr;
    int m_costBase = 0;
    bool m_enablePriorityCost = false;
    int m_priorityCost = 0;
    // A made card draws its GUID at once but writes its text only when asked: most cards never are.
    mutable std::string m_guid;
    Engine::Guid m_guidValue;
    mutable bool m_guidPending = false;
    // The texts are read on first use, at the level the card was made with.
    mutable std::string m_name;
    mutable bool m_textsPending = false;
    int m_textLevel = 0;
    std::unique_ptr<Battle::AttackPower> m_attackPower;
    std::shared_ptr<const Mst::Class::Card> m_mstCard;
    std::shared_ptr<Save::Parameter::CardData> m_cardData;
    static const std::vector<CardAbilityPtr>& NoAbilities();
    CardAbilityList m_mstCardAbilities;
    std::shared_ptr<StatusAffects::StatusAffectAdditionalPackage> m_statusAffectAdditionalPackage;
    mutable std::string m_baseAbilityText;
    static constexpr int k_categoryUnread = -2;
    mutable int m_cardDataCategory = k_categoryUnread;
    IToken* m_ownerToken = nullptr;
    bool m_isInvalid = false;
    bool m_isUnplayable = false;
    Battle::CardCondition m_cardCondition = Battle::CardCondition::None;
    int m_cost = 0;
    // The battle's watch that keeps this card's condition current; a card that goes leaves it.
    std::shared_ptr<CardConditionWatch> m_conditionWatch;
};

// Keeps the condition of every card of one battle current: one subscription to the energy and one
// pair to each partner's status effects serve all cards, told in the order the cards joined. A
// card listens to the status effects of the partner the battle had when it was made, if any.
class CardConditionWatch final : public Engine::IDisposable {
public:
    explicit CardConditionWatch(BattleActionContext& context) : m_context(&context) {}
    CardConditionWatch(const CardConditionWatch&) = delete;
    CardConditionWatch& operator=(const CardConditionWatch&) = delete;

    // The battle's watch, made with its first card and ended with the battle's disposables. The card's
    // condition is evaluated at once.
    static std::shared_ptr<CardConditionWatch> Join(BattleCardData& card, BattleActionContext& context);
    void Leave(const BattleCardData& card);
    // Stops listening; the cards keep the conditions they have.
    void Dispose() override;

private:
    struct Entry {
        BattleCardData* card;
        TokenOperator::Partner* partner;
    };
    struct PartnerWatch {
        TokenOperator::Partner* partner;
        Engine::Subscription added;
        Engine::Subscription removed;
    };
    void Add(BattleCardData& card, TokenOperator::Partner* partner);
    void UpdateAll();
    void UpdateListenersOf(const TokenOperator::Partner* partner);

    BattleActionContext* m_context;
    // Pooled: a later battle reuses the buffers of the one before.
    Engine::PooledVector<Entry> m_cards;
    Engine::PooledVector<PartnerWatch> m_partners;
    Engine::Subscription m_energy;
    bool m_disposed = false;
};

using BattleCardPtr = std::shared_ptr<BattleCardData>;

class IBattleCardList {
public:
    enum class ObservationState : std::int32_t { Update = 0, Pause = 1 };

    virtual ~IBattleCardList() = default;
    virtual ObservationState CurrentObservationState() const = 0;
    virtual void SetCurrentObservationState(ObservationState state) = 0;
    virtual std::vector<std::shared_ptr<Save::Parameter::CardData>> ToCardData() const = 0;

    virtual int Count() const = 0;
    virtual const BattleCardPtr& operator[](int index) const = 0;
    virtual Engine::Observable<Engine::CollectionAddEvent<BattleCardPtr>> ObserveAdd() const = 0;
    virtual Engine::Observable<int> ObserveCountChanged(bool notifyCurrentCount = false) const = 0;
    virtual Engine::Observable<Engine::CollectionMoveEvent<BattleCardPtr>> ObserveMove() const = 0;
    virtual Engine::Observable<Engine::CollectionRemoveEvent<BattleCardPtr>> ObserveRemove() const = 0;
    virtual Engine::Observable<Engine::CollectionReplaceEvent<BattleCardPtr>> ObserveReplace() const = 0;
    virtual Engine::Observable<Engine::Unit> ObserveReset() const = 0;
};

// One ordered pile: index 0 is the bottom, the last card the top.
class BattleCardList final : public IBattleCardList {
public:
    enum class ShuffleTiming : std::int32_t { DeckBuild = 0, CardMake = 1, CardReplenish = 2, CharmAbility = 3 };
    using const_iterator = Engine::ReactiveCollection<BattleCardPtr>::const_iterator;

    ObservationState CurrentObservationState() const override { return m_currentObservationState; }
    void SetCurrentObservationState(ObservationState state) override { m_currentObservationState = state; }
    std::vector<std::shared_ptr<Save::Parameter::CardData>> ToCardData() const override;

    int Count() const override { return m_cardDatas.Count(); }
    const BattleCardPtr& operator[](int index) const override { return m_cardDatas[index]; }
    const_iterator begin() const { return m_cardDatas.begin(); }
    const_iterator end() const { return m_cardDatas.end(); }
    bool Contains(const BattleCardData& card) const;

    // Every change of a pile counts for the end check, announced or not.
    void Add(BattleCardPtr card) {
        BattleStateStamp::Bump();
        m_cardDatas.Add(std::move(card));
    }
    void Remove(const BattleCardPtr& card) {
        BattleStateStamp::Bump();
        m_cardDatas.Remove(card);
    }
    void RemoveAt(int index) {
        BattleStateStamp::Bump();
        m_cardDatas.RemoveAt(index);
    }
    void Clear() {
        BattleStateStamp::Bump();
        m_cardDatas.Clear();
    }
    void AddRange(const std::vector<BattleCardPtr>& cards);
    // Appends the other pile's cards in its order, then empties it.
    void MoveRange(BattleCardList& other);
    void SetAsLast(const BattleCardPtr& card);
    // The cards in a random order drawn from random, then the timing on the shuffle stream.
    void Shuffle(ShuffleTiming timing, Engine::IGameRandom& random);
    int GetCategoryCount(Mst::Class::Card::CardCategory category) const;

    Engine::Observable<Engine::CollectionAddEvent<BattleCardPtr>> ObserveAdd() const override {
        m_reorderWatched = true;
        return m_cardDatas.ObserveAdd();
    }
    Engine::Observable<int> ObserveCountChanged(bool notifyCurrentCount = false) const override;
    Engine::Observable<Engine::CollectionMoveEvent<BattleCardPtr>> ObserveMove() const override {
        return m_cardDatas.ObserveMove();
    }
    Engine::Observable<Engine::CollectionRemoveEvent<BattleCardPtr>> ObserveRemove() const override {
        return m_cardDatas.ObserveRemove();
    }
    Engine::Observable<Engine::CollectionReplaceEvent<BattleCardPtr>> ObserveReplace() const override {
        m_reorderWatched = true;
        return m_cardDatas.ObserveReplace();
    }
    Engine::Observable<Engine::Unit> ObserveReset() const override {
        m_reorderWatched = true;
        return m_cardDatas.ObserveReset();
    }
    Engine::Observable<ShuffleTiming> OnShuffleAsObservable() const { return m_onShuffle.AsObservable(); }

private:
    Engine::ReactiveCollection<BattleCardPtr> m_cardDatas;
    Engine::Subject<ShuffleTiming> m_onShuffle;
    ObservationState m_currentObservationState = ObservationState::Update;
    std::vector<BattleCardPtr> m_scratch;
    // Set once a stream that a shuffle's re-adding reaches (add, count, reset, replace) has been
    // handed out; until then nobody can tell a reorder in place from the re-adding.
    mutable bool m_reorderWatched = false;
};

// The charm ability objects join their container once; each sets itself up at battle start.
class CharmAbilityActionBase;

// The card ability objects of a battle by trigger, each list in filing order.
class CardAbilityContainer {
public:
    using Condition = Mst::Class::CardAbility::CardAbilityCondition;
    using AbilityType = Mst::Class::CardAbility::CardAbilityType;
    using AbilityList = Engine::PooledVector<CardAbilityActionBase*>;
    void AddCardAbility(Condition condition, CardAbilityActionBase* ability, const std::string& actionTypeName);
    // The line a filing logs; a session that keeps an ability filed from its last battle logs it again.
    static void LogFiled(const std::string& actionTypeName);
    // False (and no list) while nothing is filed under the trigger.
    bool TryFindCardAbilitys(Condition condition, const AbilityList*& abilities) const;
    bool TryFindCardAbility(Condition condition, AbilityType type, CardAbilityActionBase*& ability) const;
    // Files now where was was filed (its place in its trigger's list kept).
    void Replace(const CardAbilityActionBase* was, CardAbilityActionBase* now);

private:
    // The triggers' lists by value (InValid = -1 first), in pooled buffers; a value past them (none in
    // the data today) keeps a list in the map.
    static constexpr int kIndexedConditions = 16;
    const AbilityList* Find(Condition condition) const;
    std::array<AbilityList, kIndexedConditions> m_indexed;
    std::map<int, AbilityList> m_others;
};

class CharmAbilityContainer {
public:
    void AddCharmAbility(CharmAbilityActionBase* ability);
    const std::vector<CharmAbilityActionBase*>& Container() const { return m_container; }

private:
    std::vector<CharmAbilityActionBase*> m_container;
};

class CardAbilityReactionData {
public:
    static constexpr int k_infinityNotificationCount = -1;

    CardAbilityReactionData(TokenOperator::Token* token, std::string reactionGroupID,
                            std::string specialCardTargetReactionGroupID, std::string notificationIconAddress,
                            std::string notificationText, int notificationCount, std::string voiceTag);

    TokenOperator::Token* Token() const { return m_token; }
    const std::string& ReactionGroupID() const { return m_reactionGroupID; }
    const std::string& SpecialCardTargetReactionGroupID() const { return m_specialCardTargetReactionGroupID; }
    const std::string& NotificationIconAddress() const { return m_notificationIconAddress; }
    const std::string& NotificationText() const { return m_notificationText; }
    int NotificationCount() const { return m_notificationCount; }
    const std::string& VoiceTag() const { return m_voiceTag; }
    bool IsInfinityNotificationCount() const { return m_notificationCount == k_infinityNotificationCount; }
    bool IsNotificationRemaining() const { return m_notificationCount > 0; }
    void DecrementNotificationCount() {
        if (m_notificationCount > 0) --m_notificationCount;
    }

private:
    TokenOperator::Token* m_token;
    std::string m_reactionGroupID;
    std::string m_specialCardTargetReactionGroupID;
    std::string m_notificationIconAddress;
    std::string m_notificationText;
    int m_notificationCount;
    std::string m_voiceTag;
};

}  // namespace Zelt::App::Battle
