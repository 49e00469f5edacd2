#pragma once
// Stand-in for the multi-card draw until the real action lands: each draw moves the deck's top card
// to the hand below the hand limit, then pauses; no abilities, no refill, no views.

#include <functional>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleEnums.h"
#include "battle/flow/IAction.h"
#include "battle/flow/stubs/CardDrawAction.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle {

class CardDrawMultiAction final : public IAction<BattleActionContext> {
public:
    explicit CardDrawMultiAction(BattleActionContext& context) : m_context(&context) {}

    Engine::Task<> DrawTask(int drawCount, float delaySec, CardDrawAction::DrawType drawType,
                            Engine::CancellationToken ct) {
        if (OnDrawTask) OnDrawTask(drawCount, drawType);
        for (int i = 0; i < drawCount; ++i) {
            if (ct.IsCancellationRequested()) break;
            BattleCardList& deck = m_context->Deck();
            BattleCardList& hand = m_context->Hand();
            if (deck.Count() > 0 && hand.Count() < BattleParameter::k_playerMaxHandCount) {
                BattleCardPtr card = deck[deck.Count() - 1];
                deck.RemoveAt(deck.Count() - 1);
                hand.Add(std::move(card));
            }
            co_await Engine::Delay(delaySec, ct);
        }
    }

    // Seen by tests: every call, with its count and type.
    std::function<void(int, CardDrawAction::DrawType)> OnDrawTask;

private:
    BattleActionContext* m_context;
};

}  // namespace Zelt::App::Battle
