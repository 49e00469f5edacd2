#pragma once
// The closet's tutorial until the tutorials exist: it completes at once and says so.

#include <string>

#include "engine/runtime/Log.h"
#include "engine/task/Task.h"

namespace Zelt::App::Costume::Stubs {

inline Engine::Task<> RunTutorialStandInTask(std::string key) {
    ZELT_LOG_INFO("<color=cyan>Stand-in tutorial: " + key + " completed</color>");
    co_return;
}

}  // namespace Zelt::App::Costume::Stubs
