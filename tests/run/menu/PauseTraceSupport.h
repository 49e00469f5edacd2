#pragma once
// The in-run menu's pause trace as one line: "R0" a scene start's reset, "+1" a pause taken, "-0" one
// given back, each with the count after the call.

#include <string>

#include "run/menu/DungeonMenu.h"
#include "run/menu/MenuPauseCounter.h"

namespace Zelt::App::DungeonMenu::Testing {

inline std::string PauseTraceLine(const MenuPauseCounter& counter) {
    std::string line;
    for (const auto& entry : counter.Trace()) {
        if (!line.empty()) line += ' ';
        line += entry.call == MenuPauseCounter::Call::Reset ? 'R' : entry.call == MenuPauseCounter::Call::Stop ? '+' : '-';
        line += std::to_string(entry.countAfter);
    }
    return line;
}

// The live menu's trace; empty without a menu.
inline std::string LiveMenuPauseTrace() {
    const DungeonMenu* menu = DungeonMenu::Find();
    return menu ? PauseTraceLine(menu->PauseCounter()) : std::string();
}

}  // namespace Zelt::App::DungeonMenu::Testing
