#pragma once
// Cards from the deck into the hand, and the discard pile back into an empty deck. Each move is
// handed to its view with a completion handle and waits until the view completes it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "battle/tokens/ITaskHandler.h"
#include "engine/rx/Subject.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "master/records/Card.h"

namespace Zelt::App::Battle {

class BattleActionContext;
namespace Helper {
class TaskHandler;
}

class CardDrawAction final : public IAction<BattleActionContext> {
public:
    enum class DrawType : std::int32_t { System = 0, Ability = 1 };
    using DrawEvent = std::tuple<BattleCardPtr, ITaskHandler*, DrawType>;

    explicit CardDrawAction(BattleActionContext& context) : m_context(&context) {}

    // The deck's top card into the hand; guid (may be empty) is the drawing card, remembered per turn.
    Engine::Task<> DrawTask(std::string_view guid, DrawType drawType, const Engine::CancellationToken& ct);
    Engine::Task<> DrawTask(DrawType drawType, const Engine::CancellationToken& ct);
    bool MatchDrawCardCategory(const std::string& guid, Mst::Class::Card::CardCategory category) const;
    void ResetTurnData() override { m_turnGuidToLastDrawCard.clear(); }

    // While set, every draw does nothing.
    bool IsLock = false;
    Engine::Observable<DrawEvent> OnCardDrawAsObservable() const { return m_onCardDraw.AsObservable(); }

private:
    // A draw that refills the deck, meets a full hand or runs the card's draw abilities.
    Engine::Task<> DrawFramedTask(std::string guid, DrawType drawType, Engine::CancellationToken ct);
    Engine::Task<> AwaitDrawShownTask(Helper::TaskHandler& handler, Engine::CancellationToken ct, std::string guid,
                                      BattleCardPtr card);
    // The drawn card into the hand, announced with a handle for its view.
    Helper::TaskHandler& IntoHand(const BattleCardPtr& card, DrawType drawType);
    void RememberDraw(std::string_view guid, BattleCardPtr card);

    BattleActionContext* m_context;
    std::map<std::string, BattleCardPtr, std::less<>> m_turnGuidToLastDrawCard;
    Engine::Subject<DrawEvent> m_onCardDraw;
};

class CardDrawMultiAction final : public IAction<BattleActionContext> {
public:
    explicit CardDrawMultiAction(BattleActionContext& context) : m_context(&context) {}

    // drawCount draws, each followed by delaySec of game time; a draw that does nothing still takes its
    // turn and its pause.
    Engine::Task<> DrawTask(int drawCount, float delaySec, CardDrawAction::DrawType drawType,
                            Engine::CancellationToken ct);
    Engine::Task<> DrawTask(int drawCount, float delaySec, std::string guid, CardDrawAction::DrawType drawType,
                            Engine::CancellationToken ct);

private:
    BattleActionContext* m_context;
};

class CardReplenishAction final : public IAction<BattleActionContext> {
public:
    using MoveEvent = std::tuple<std::vector<BattleCardPtr>, ITaskHandler*>;

    explicit CardReplenishAction(BattleActionContext& context) : m_context(&context) {}

    // The whole discard pile onto the deck, then the deck shuffled; nothing when the pile is empty.
    Engine::Task<> ExecuteAsync();
    Engine::Observable<MoveEvent> OnMoveAsObservable() const { return m_onMoveCard.AsObservable(); }

private:
    BattleActionContext* m_context;
    Engine::Subject<MoveEvent> m_onMoveCard;
};

class DeckToHandAction final : public IAction<BattleActionContext> {
public:
    using DeckToHandEvent = std::tuple<BattleCardPtr, ITaskHandler*>;

    DeckToHandAction(BattleActionContext& context, Engine::CancellationToken ct)
        : m_context(&context), m_ct(std::move(ct)) {}

    // The card moves after its view has played: no hand limit, no draw abilities, no confusion.
    Engine::Task<> ExecuteAsync(BattleCardPtr battleCardData);
    Engine::Observable<DeckToHandEvent> OnDeckToHandAsObservable() const { return m_onDeckToHand.AsObservable(); }

private:
    BattleActionContext* m_context;
    Engine::CancellationToken m_ct;
    Engine::Subject<DeckToHandEvent> m_onDeckToHand;
};

}  // namespace Zelt::App::Battle
