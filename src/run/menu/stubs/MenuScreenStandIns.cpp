#include "run/menu/stubs/MenuScreenStandIns.h"

#include "engine/runtime/Log.h"

namespace Zelt::App::DungeonMenu::StandIn {

Engine::Task<> MapViewTask() {
    Engine::Log::Info("<color=cyan>DungeonMenu > マップ表示 (stand-in: the map view is not built yet)</color>");
    co_return;
}

Engine::Task<> CommissionsViewTask() {
    Engine::Log::Info("<color=cyan>DungeonMenu > 依頼表示 (stand-in: the commission board is not built yet)</color>");
    co_return;
}

Engine::Task<> SettingsTask() {
    Engine::Log::Info("<color=cyan>DungeonMenu > 設定 (stand-in: the settings menu is not built yet)</color>");
    co_return;
}

}  // namespace Zelt::App::DungeonMenu::StandIn
