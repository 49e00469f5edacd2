#pragma once
// Special cards in battle: dealing the available ones into the panel at the first player turn, and
// using one: its familiar's summon, its abilities, its turn count, the units it forms and the
// familiar's leave.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/flow/IAction.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/tokens/Familiar.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "master/records/SpecialCard.h"
#include "master/records/SpecialCardGroup.h"
#include "save/records/DeckParameter.h"

namespace Zelt::App::Battle {

class BattleActionContext;

using SpecialCardPtr = Save::Parameter::DeckParameter::SpecialCardPtr;
using SpecialCardDrawEvent = std::tuple<SpecialCardPtr, ITaskHandler*>;
using MstSpecialCardPtr = std::shared_ptr<const Mst::Class::SpecialCard>;
using MstSpecialCardGroupPtr = std::shared_ptr<const Mst::Class::SpecialCardGroup>;

class SpecialCardDrawAction final : public IAction<BattleActionContext> {
public:
    explicit SpecialCardDrawAction(BattleActionContext& context) : m_context(&context) {}

    // Deals every special card that is not active, 0.25 s apart; the number dealt.
    Engine::Task<int> DrawTask(Engine::CancellationToken ct);
    Engine::Task<> DrawTask(SpecialCardPtr specialCard, Engine::CancellationToken ct);
    Engine::Observable<SpecialCardDrawEvent> OnCardDrawAsObservable() const { return m_onCardDraw.AsObservable(); }

    static constexpr float k_drawIntervalSec = 0.25f;

private:
    BattleActionContext* m_context;
    Engine::Subject<SpecialCardDrawEvent> m_onCardDraw;
};

class SpecialCardUsingAction final : public IAction<BattleActionContext> {
public:
    explicit SpecialCardUsingAction(BattleActionContext& context) : m_context(&context) {}

    // The use up to the point where the player may act again.
    Engine::Task<> ExecuteAsync(SpecialCardPtr specialCard);

    // Takes every card used in this battle that is still active out of the run's special cards. The
    // end of the result timeline does it; the ending calls it too, right before it writes the deck.
    void RemoveActiveSpecialCards();

    Engine::Observable<SpecialCardPtr> OnStartSpecialCardUsingAsObservable() const {
        return m_onStartSpecialCardUsing.AsObservable();
    }
    Engine::Observable<SpecialCardPtr> OnFinishSpecialCardUsingAsObservable() const {
        return m_onFinishSpecialCardUsing.AsObservable();
    }
    Engine::Observable<MstSpecialCardGroupPtr> OnUnitFormedAsObservable() const { return m_onUnitFormed.AsObservable(); }
    Engine::Observable<Engine::Unit> OnLoadFamiliarStartAsObservable() const {
        return m_onFastSummonFamiliar.AsObservable();
    }
    Engine::Observable<SpecialCardPtr> OnInvitationAsObservable() const { return m_onInvitation.AsObservable(); }

    static constexpr const char* k_invitationCameraTimeline = "Timeline_bt_invitation";

private:
    struct Use {
        SpecialCardPtr specialCard;
        TokenOperator::FamiliarPtr familiar;
    };

    Engine::Task<TokenOperator::FamiliarPtr> FamiliarSummonTask(SpecialCardPtr specialCard, MstSpecialCardPtr mst);
    Engine::Task<> ExecuteAbilityTask(MstSpecialCardPtr mst, TokenOperator::FamiliarPtr familiar);
    Engine::Task<> ExecuteFormedUnitTask(std::vector<MstSpecialCardGroupPtr> groups);
    Engine::Task<> PlayUnitReaction(MstSpecialCardGroupPtr group);
    void SubscribeForBattle(const std::shared_ptr<Use>& use);
    void OnEnemyTurnEnd(const std::shared_ptr<Use>& use);
    bool IsOnField(const TokenOperator::Familiar& familiar) const;
    void RemoveSpecialCard(const SpecialCardPtr& specialCard);

    BattleActionContext* m_context;
    Engine::Subject<SpecialCardPtr> m_onStartSpecialCardUsing;
    Engine::Subject<SpecialCardPtr> m_onFinishSpecialCardUsing;
    Engine::Subject<MstSpecialCardGroupPtr> m_onUnitFormed;
    Engine::Subject<Engine::Unit> m_onFastSummonFamiliar;
    Engine::Subject<SpecialCardPtr> m_onInvitation;
    std::vector<std::shared_ptr<Use>> m_uses;
};

}  // namespace Zelt::App::Battle
