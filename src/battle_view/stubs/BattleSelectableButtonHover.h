#pragma once
// Stand-in until the battle buttons land: the focusable hover button of the battle screen with the
// flags the hand sets while another input layer waits.

#include "ui/focus/SelectableButton.h"

namespace Zelt::App::Battle::View {

class BattleSelectableButtonHover : public UI::SelectableButtonHover {
public:
    BattleSelectableButtonHover() = default;
    BattleSelectableButtonHover(const BattleSelectableButtonHover& other) : SelectableButtonHover(other) {}

    // Whether a pointer leaving the button reaches the base's exit handling.
    virtual bool CanPointerExit() const { return false; }
    bool IsWaitHandAction = false;
    bool IsClickable = false;
};

}  // namespace Zelt::App::Battle::View
