/*
 * Shows cards in the deck window and waits for the player, either just to look or to pick some.
 * Both tasks go through open, wait and close, each step finished before the next begins, and keep
 * the opened flag up until they end. Without a deck window they return at once and the flag is
 * never raised. One static handle names the live menu.
 */
#include "battle_view/stubs/DungeonMenu.h"

namespace Zelt::App::Battle::View {

namespace {
Engine::Handle<DungeonMenu>& Live() {
    static Engine::Handle<DungeonMenu> s_live;
    return s_live;
}
}  // namespace

DungeonMenu* DungeonMenu::Instance() { return Live().Get(); }

void DungeonMenu::Awake() { Live() = this; }

void DungeonMenu::OnDestroy() {
    // A menu destroyed after a newer one awoke must leave the newer one registered, so only the
    // registered menu clears the handle.
    if (Live().Get() == this) Live() = nullptr;
}

Engine::Task<> DungeonMenu::CardViewTask(UI::DeckWindowTitleType titleType, std::vector<UI::CardDataPtr> cards,
                                         Engine::CancellationToken ct) {
    auto* window = m_deckWindow.Get();
    if (!window) co_return;
    m_isOpened = true;
    // The destructor lowers the flag, so it also falls when an awaited step throws and the lines
    // below are skipped.
    struct Closed {
        bool* opened;
        ~Closed() { *opened = false; }
    } closed{&m_isOpened};
    auto open = window->OpenTask(titleType, std::move(cards), true);
    co_await open;
    auto wait = window->WaitCloseTask(ct);
    co_await wait;
    auto close = window->CloseTask();
    co_await close;
}

Engine::Task<std::vector<UI::DeckCardUI*>> DungeonMenu::CardSelectTask(UI::DeckWindowTitleType titleType,
                                                                       int selectCount,
                                                                       std::vector<UI::CardDataPtr> viewCards,
                                                                       bool closeButtonEnable,
                                                                       Engine::CancellationToken ct) {
    std::vector<UI::DeckCardUI*> picked;
    auto* window = m_deckWindow.Get();
    if (!window) co_return picked;
    m_isOpened = true;
    struct Closed {
        bool* opened;
        ~Closed() { *opened = false; }
    } closed{&m_isOpened};
    auto open = window->OpenTask(titleType, std::move(viewCards), closeButtonEnable);
    co_await open;
    auto pick = window->WaitSelectCardUITask(selectCount, {}, ct);
    auto result = co_await pick;
    // Without a result the picked list stays empty; the window is closed in both cases before the
    // caller gets the list.
    if (result) picked = std::move(*result);
    auto close = window->CloseTask();
    co_await close;
    co_return picked;
}

}  // namespace Zelt::App::Battle::View
