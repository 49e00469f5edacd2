#pragma once
// Raised by Stowage::UnloadUnusedAsync in its operations step, before it completes: caches that keep
// assets only for reuse (the sprite cache) drop what nothing names any more.

#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

Signal<>& UnloadingUnused();

}  // namespace Zelt::Engine
