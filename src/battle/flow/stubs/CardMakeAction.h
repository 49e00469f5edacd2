/*
 * Logs card-make orders in call order and creates no card, so no pile changes whatever destination
 * is asked for.
 */
#pragma once
// Stand-in for the card-make action: records what the enemy's add-card order asks for.

#include <string>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

enum class ToMovePointType { Invalid = 0, Deck = 1, Hand = 2, Cemetery = 3 };

class CardMakeAction final : public IAction<BattleActionContext> {
public:
    struct Request {
        std::string cardID;
        int level;
        ToMovePointType toMovePointType;
        int overwriteCost;
        bool isShuffle;
    };

    Engine::Task<BattleCardPtr> MakeAsync(std::string cardID, int level, ToMovePointType toMovePointType,
                                          int overwriteCost, bool isShuffle) {
        requests.push_back({std::move(cardID), level, toMovePointType, overwriteCost, isShuffle});
        // The task is already complete and its card is null, so a caller has to check the result
        // before using it.
        return Engine::Task<BattleCardPtr>::FromResult(nullptr);
    }

    // Grows by one entry per call and is not cleared here.
    std::vector<Request> requests;
};

}  // namespace Zelt::App::Battle
