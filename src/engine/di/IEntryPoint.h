#pragma once
// Hooks a LifetimeScope runs on its entries once built: every Initialize, then every StartAsync,
// then every PostStart, each pass in registration order. All optional.

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {

class IEntryPoint {
public:
    virtual ~IEntryPoint() = default;
    virtual void Initialize() {}
    // The task is owned by the scope; `token` is the scope's destroy token.
    virtual Task<> StartAsync(CancellationToken token);
    virtual void PostStart() {}
};

}  // namespace Zelt::Engine
