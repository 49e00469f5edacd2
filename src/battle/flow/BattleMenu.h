#pragma once
// The in-run menu as the battle meets it: its pause counter and its charm window. The game installs the
// run's menu here; without one the pauses go nowhere and the charm window closes at once.

#include <memory>
#include <utility>

#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class IBattleMenu {
public:
    virtual ~IBattleMenu() = default;
    // Takes one pause of the menu's open triggers; InputStart gives it back (never below none).
    virtual void InputStop() = 0;
    virtual void InputStart() = 0;
    // Shows the run's charms until the player closes the window.
    virtual Engine::Task<> CharmViewTask() = 0;
};

struct BattleMenu {
    static void Install(std::shared_ptr<IBattleMenu> menu) { Slot() = std::move(menu); }
    static IBattleMenu* Current() { return Slot().get(); }

private:
    static std::shared_ptr<IBattleMenu>& Slot() {
        static std::shared_ptr<IBattleMenu> menu;
        return menu;
    }
};

}  // namespace Zelt::App::Battle
