/*
 * Logs one line and completes without awaiting anything; the co_return makes the function a
 * coroutine.
 */
#include "run/menu/stubs/MenuScreenStandIns.h"

#include "engine/runtime/Log.h"

namespace Zelt::App::DungeonMenu::StandIn {

Engine::Task<> SettingsTask() {
    Engine::Log::Info("<color=cyan>DungeonMenu > 設定 (stand-in: the settings menu is not built yet)</color>");
    co_return;
}

}  // namespace Zelt::App::DungeonMenu::StandIn
