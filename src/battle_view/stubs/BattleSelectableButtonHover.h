#pragma once
// Stand-in for the battle's hover button until its own file lands: the shared hover button as it is.

#include "ui/focus/SelectableButton.h"

namespace Zelt::App::Battle::View {

class BattleSelectableButtonHover : public UI::SelectableButtonHover {
public:
    BattleSelectableButtonHover() = default;
    BattleSelectableButtonHover(const BattleSelectableButtonHover& other) : SelectableButtonHover(other) {}
};

}  // namespace Zelt::App::Battle::View
