#pragma once
// Stand-in until the in-run menu lands: its charm window. Without a window installed the window
// closes at once.

#include <functional>
#include <utility>

#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class DungeonMenu {
public:
    static DungeonMenu& Instance() {
        static DungeonMenu menu;
        return menu;
    }

    // Shows the equipped charms read-only; completes when the player closes the window.
    Engine::Task<> CharmViewTask() {
        if (!m_charmView) return Engine::Task<>::Completed();
        return m_charmView();
    }
    // The window the stand-in shows; empty: none.
    void SetCharmView(std::function<Engine::Task<>()> charmView) { m_charmView = std::move(charmView); }

private:
    std::function<Engine::Task<>()> m_charmView;
};

}  // namespace Zelt::App::Battle
