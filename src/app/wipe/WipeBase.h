#pragma once
// WipeBase: a full-screen cover that the wipe manager spawns, plays in (cover) and out (uncover).

#include "engine/scene/Component.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Wipe {

class WipeBase : public Engine::Component {
public:
    virtual Engine::Task<> InTask(Engine::CancellationToken ct) = 0;
    virtual Engine::Task<> OutTask(Engine::CancellationToken ct) = 0;
};

}  // namespace Zelt::App::Wipe
