#pragma once
// The stage behind the battle field, as the battle's views ask for it.

#include <string>

#include "engine/task/Task.h"

namespace Zelt::App::Battle {

// The scene that runs the battle lends one (IManageableBattleAction::SetStage): it owns the stage's
// objects and releases them with itself. A battle without one (headless, a session on its own) shows no
// stage and loads nothing.
class IBattleStage {
public:
    virtual ~IBattleStage() = default;
    // The platform of a background ID, with a variant or none; a stage that cannot load is logged and
    // the battle goes on without it.
    virtual Engine::Task<> LoadPlatform(std::string id, std::string ext) = 0;
};

}  // namespace Zelt::App::Battle
