#pragma once
// The battle's own deck window for its card lists while no in-run menu is installed (battles played on
// their own: tools and tests). The live instance is the one most recently made.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "battle_view/MenuDeckDialogs.h"
#include "engine/task/Task.h"
#include "ui/deck/DeckWindow.h"

namespace Zelt::App::Battle::View {

class DungeonMenu final : public Engine::Component, public IMenuDeckDialogs {
public:
    static constexpr bool kCloneable = false;

    static DungeonMenu* Instance();
    void SetDeckWindow(UI::DeckWindow* deckWindow) { m_deckWindow = deckWindow; }
    UI::DeckWindow* DeckWindow() const { return m_deckWindow.Get(); }
    bool IsOpened() const { return m_isOpened; }

    // Opens the deck window with the title and the cards and waits until the player closes it.
    Engine::Task<> CardViewTask(UI::DeckWindowTitleType titleType, std::vector<UI::CardDataPtr> cards,
                                Engine::CancellationToken ct) override;
    // Lets the player pick up to selectCount of the cards; empty when the window cannot be used or the
    // pick was closed.
    Engine::Task<std::vector<UI::DeckCardUI*>> CardSelectTask(UI::DeckWindowTitleType titleType, int selectCount,
                                                              std::vector<UI::CardDataPtr> viewCards,
                                                              bool closeButtonEnable,
                                                              Engine::CancellationToken ct) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Handle<UI::DeckWindow> m_deckWindow;
    bool m_isOpened = false;
};

}  // namespace Zelt::App::Battle::View
