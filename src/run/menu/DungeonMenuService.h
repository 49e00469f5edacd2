#pragma once
// The in-run menu as the scenes and the battle reach it: the scene shell's menu service, the battle's
// pause and charm-window seam and its deck dialogs, all forwarding to the menu on the live canvas (and
// doing nothing while there is none).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/SceneShellServices.h"
#include "battle/flow/BattleMenu.h"
#include "battle_view/MenuDeckDialogs.h"

namespace Zelt::App::DungeonMenu {

class DungeonMenuService final : public SceneManagement::IDungeonMenuService,
                                 public Battle::IBattleMenu,
                                 public Battle::View::IMenuDeckDialogs {
public:
    Engine::Task<> LoadMenuTask() override;
    void StartScene(const std::string& sceneName) override;

    void InputStop() override;
    void InputStart() override;
    Engine::Task<> CharmViewTask() override;

    Engine::Task<> CardViewTask(UI::DeckWindowTitleType titleType, std::vector<UI::CardDataPtr> cards,
                                Engine::CancellationToken ct) override;
    Engine::Task<std::vector<UI::DeckCardUI*>> CardSelectTask(UI::DeckWindowTitleType titleType, int selectCount,
                                                              std::vector<UI::CardDataPtr> viewCards,
                                                              bool closeButtonEnable,
                                                              Engine::CancellationToken ct) override;
};

// Installs one service in the scene shell and at the battle's seams.
void InstallDungeonMenu();
void UninstallDungeonMenu();

}  // namespace Zelt::App::DungeonMenu
