#pragma once
// The in-run menu's deck dialogs as the battle's pile lists and card searches use them. The game installs
// the run's menu here; without one (a battle played alone) a list is not shown and nothing is picked.

#include <memory>
#include <utility>
#include <vector>

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "ui/deck/DeckWindow.h"

namespace Zelt::App::Battle::View {

class IMenuDeckDialogs {
public:
    virtual ~IMenuDeckDialogs() = default;
    // Shows the cards until the player closes the window.
    virtual Engine::Task<> CardViewTask(UI::DeckWindowTitleType titleType, std::vector<UI::CardDataPtr> cards,
                                        Engine::CancellationToken ct) = 0;
    // The ticked cards in tick order; empty when the pick was closed or no window can be shown.
    virtual Engine::Task<std::vector<UI::DeckCardUI*>> CardSelectTask(UI::DeckWindowTitleType titleType, int selectCount,
                                                                      std::vector<UI::CardDataPtr> viewCards,
                                                                      bool closeButtonEnable,
                                                                      Engine::CancellationToken ct) = 0;
};

struct MenuDeckDialogs {
    static void Install(std::shared_ptr<IMenuDeckDialogs> dialogs) { Slot() = std::move(dialogs); }
    static IMenuDeckDialogs* Current() { return Slot().get(); }

private:
    static std::shared_ptr<IMenuDeckDialogs>& Slot() {
        static std::shared_ptr<IMenuDeckDialogs> dialogs;
        return dialogs;
    }
};

}  // namespace Zelt::App::Battle::View
