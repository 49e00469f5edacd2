#pragma once
// Playing a hand card: the cost check, the hooks around the use, the payment, the runs of its
// abilities (once plus the pending extra runs of its category), its next pile and the records of
// this turn's and this battle's uses.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/flow/helper/StackTaskDispatcher.h"
#include "battle/flow/InputResultStatus.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class CardAbilityAffectAction;

using CardUsingStartEvent = std::tuple<BattleCardPtr, ITaskHandler*>;

class CardUsingAction final : public IAction<BattleActionContext> {
public:

    using CardCategory = Mst::Class::Card::CardCategory;
    static constexpr float k_playOnCardMaxWaitSec = 1.0f;

    explicit CardUsingAction(BattleActionContext& context) : m_context(context) {}

    Engine::Task<InputResultStatus> ExecuteAsync(BattleCardPtr card, bool isWaitCardUseVoice);

    void AddAdditionalExecuteCount(CardCategory cardCategory, int count);
    int GetAdditionalExecuteCount(CardCategory cardCategory) const;
    int GetTurnUsedCardCount() const { return m_turnUsedCardRC.Count(); }
    int GetTurnUsedCardCount(CardCategory category) const;
    void ResetTurnData() override;

    bool IsPlaying() const { return m_isPlaying; }
    const BattleCardPtr& LatestUsedCard() const { return m_latestUsedCard; }
    Helper::IStackTaskDispatcher& CardUsedBeforeStackTask() { return m_cardUsedBeforeStackTask; }
    Helper::IStackTaskDispatcher& SpecialCardStackTask() { return m_specialCardStackTask; }
    Helper::IStackTaskDispatcher& CardUsedAfterStackTask() { return m_cardUsedAfterStackTask; }
    const Engine::ReactiveCollection<BattleCardPtr>& TurnUsedCardRC() const { return m_turnUsedCardRC; }
    Engine::ReadOnlyReactiveProperty<int> UsedAssignmentCountRP() const { return m_usedAssignmentCountRP; }

    Engine::Observable<BattleCardPtr> OnReadyCardUsingAsObservable() const { return m_onReadyCardUsing.AsObservable(); }
    Engine::Observable<BattleCardPtr> OnPlayCardAsObservable() const { return m_onPlayCard.AsObservable(); }
    Engine::Observable<BattleCardPtr> OnStartReserveCardUsing() const { return m_onStartReserveCardUsing.AsObservable(); }
    Engine::Observable<BattleCardPtr> OnBeforeCardUsingEffectAbilityAsObservable() const {
        return m_onBeforeCardUsingEffectAbility.AsObservable();
    }
    Engine::Observable<CardUsingStartEvent> OnStartCardUsingAsObservable() const {
        return m_onStartCardUsing.AsObservable();
    }
    Engine::Observable<BattleCardPtr> OnEndCardUsingAsObservable() const { return m_onEndCardUsing.AsObservable(); }

    // Sets IsPlaying for one use, however the use ends.
    class PlayingScope {
    public:
        explicit PlayingScope(CardUsingAction& action) : m_action(action) { m_action.m_isPlaying = true; }
        ~PlayingScope() { m_action.m_isPlaying = false; }
        PlayingScope(const PlayingScope&) = delete;
        PlayingScope& operator=(const PlayingScope&) = delete;

    private:
        CardUsingAction& m_action;
    };

private:
    // The partner's reaction to the card: the quick one with card skip on, else its reaction group's,
    // framed by the standard attack shots when the record fades out.
    Engine::Task<> PartnerReactionAsync(BattleCardPtr card);
    void ResetAdditionalExecuteCount(CardCategory cardCategory);
    // The pending extra runs of a category; the data's categories by value, any other in the map.
    int& AdditionalExecuteCount(CardCategory cardCategory);
    static CardCategory CategoryOf(const BattleCardData& card);

    static constexpr int k_firstCategory = static_cast<int>(CardCategory::Invalid);
    static constexpr int k_lastCategory = static_cast<int>(CardCategory::Sabotage);

    BattleActionContext& m_context;
    std::array<int, k_lastCategory - k_firstCategory + 1> m_additionalExecuteCounts{};
    std::map<int, int> m_otherAdditionalExecuteCounts;
    Helper::StackTaskDispatcher m_cardUsedBeforeStackTask;
    Helper::StackTaskDispatcher m_specialCardStackTask;
    Helper::StackTaskDispatcher m_cardUsedAfterStackTask;
    BattleCardPtr m_latestUsedCard;
    bool m_isPlaying = false;
    Engine::Subject<BattleCardPtr> m_onReadyCardUsing;
    Engine::Subject<BattleCardPtr> m_onBeforeCardUsingEffectAbility;
    Engine::Subject<BattleCardPtr> m_onStartReserveCardUsing;
    Engine::Subject<CardUsingStartEvent> m_onStartCardUsing;
    Engine::Subject<BattleCardPtr> m_onEndCardUsing;
    Engine::ReactiveCollection<BattleCardPtr> m_turnUsedCardRC;
    Engine::ReactiveProperty<int> m_usedAssignmentCountRP{0};
    Engine::Subject<BattleCardPtr> m_onPlayCard;
};

}  // namespace Zelt::App::Battle
