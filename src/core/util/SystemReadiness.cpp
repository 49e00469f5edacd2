/*
 * Keeps one process-wide flag, false at start; WaitAsync finishes at once when it is set,
 * otherwise waits for it.
 */
#include "core/util/SystemReadiness.h"

#include "engine/task/Waits.h"

namespace Zelt::App {

namespace {
bool g_ready = false;
}

bool SystemReadiness::IsReady() { return g_ready; }

void SystemReadiness::Set(bool ready) { g_ready = ready; }

Engine::Task<> SystemReadiness::WaitAsync() {
    if (g_ready) co_return;
    co_await Engine::WaitUntil([] { return g_ready; });
}

}  // namespace Zelt::App
