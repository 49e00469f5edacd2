#pragma once
// An early retire scene kept beside the map failed scene: a confirmation dialog, then the run slots
// are reset and the game goes home. No scene name leads to it; a scene that wants it adds
// the component to its root.

#include "app/scenes/SceneBase.h"
#include "engine/task/Task.h"

namespace Zelt::App::MapFailed {

class MapRetireProc final : public SceneManagement::SceneBase<MapRetireProc> {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_title = "ゲームリタイア";

    Engine::Task<> OnStartScene() override;
    Engine::Task<> PrototypeRunTask();
};

}  // namespace Zelt::App::MapFailed
