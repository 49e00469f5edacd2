/*
 * Keeps no state of its own: calls look up the live menu afresh or go through DungeonMenu's static
 * functions, so the service can be installed before the canvas loads and outlast it. Loading goes
 * to DungeonMenuManager instead, as there may be no menu yet. InstallDungeonMenu hands the service
 * to its users and UninstallDungeonMenu clears it again.
 */
#include "run/menu/DungeonMenuService.h"

#include <utility>

#include "run/menu/DungeonMenu.h"
#include "run/menu/DungeonMenuManager.h"

namespace Zelt::App::DungeonMenu {

using namespace Engine;

Task<> DungeonMenuService::LoadMenuTask() { return DungeonMenuManager::LoadMenuTask(); }

void DungeonMenuService::StartScene(const std::string& sceneName) {
    if (DungeonMenu* menu = DungeonMenu::Find()) menu->StartScene(sceneName);
}

void DungeonMenuService::InputStop() { DungeonMenu::InputStop(); }
void DungeonMenuService::InputStart() { DungeonMenu::InputStart(); }

Task<> DungeonMenuService::CharmViewTask() {
    DungeonMenu* menu = DungeonMenu::Find();
    // Without a menu the caller gets an already finished task, so awaiting it carries on at once.
    return menu ? menu->CharmViewTask() : Task<>::Completed();
}

Task<> DungeonMenuService::CardViewTask(UI::DeckWindowTitleType titleType, std::vector<UI::CardDataPtr> cards,
                                        CancellationToken ct) {
    DungeonMenu* menu = DungeonMenu::Find();
    return menu ? menu->CardViewTask(titleType, std::move(cards), ct) : Task<>::Completed();
}

Task<std::vector<UI::DeckCardUI*>> DungeonMenuService::CardSelectTask(UI::DeckWindowTitleType titleType,
                                                                      int selectCount,
                                                                      std::vector<UI::CardDataPtr> viewCards,
                                                                      bool closeButtonEnable, CancellationToken ct) {
    DungeonMenu* menu = DungeonMenu::Find();
    if (!menu) co_return std::vector<UI::DeckCardUI*>{};
    auto pick = menu->CardSelectTask(titleType, selectCount, std::move(viewCards), closeButtonEnable, ct);
    auto picked = co_await pick;
    // The menu reports a window closed by the player as nullopt; here that becomes an empty
    // vector, the same result as having no menu, so callers cannot tell the two apart.
    co_return picked ? std::move(*picked) : std::vector<UI::DeckCardUI*>{};
}

void InstallDungeonMenu() {
    auto service = std::make_shared<DungeonMenuService>();
    SceneManagement::SceneShellServices::SetDungeonMenu(service);
    Battle::BattleMenu::Install(service);
    Battle::View::MenuDeckDialogs::Install(service);
}

void UninstallDungeonMenu() {
    SceneManagement::SceneShellServices::SetDungeonMenu(nullptr);
    Battle::BattleMenu::Install(nullptr);
    Battle::View::MenuDeckDialogs::Install(nullptr);
}

}  // namespace Zelt::App::DungeonMenu
