#pragma once
// Stand-in for the single draw until the real action lands: only the draw type is needed here.

#include <cstdint>

#include "battle/flow/IAction.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class CardDrawAction final : public IAction<BattleActionContext> {
public:
    enum class DrawType : std::int32_t { System = 0, Ability = 1 };
};

}  // namespace Zelt::App::Battle
