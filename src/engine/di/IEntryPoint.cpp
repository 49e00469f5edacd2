/*
 * Gives StartAsync its default body, an already completed task.
 */
#include "engine/di/IEntryPoint.h"

namespace Zelt::Engine {

Task<> IEntryPoint::StartAsync(CancellationToken) { return Task<>::Completed(); }

}  // namespace Zelt::Engine
