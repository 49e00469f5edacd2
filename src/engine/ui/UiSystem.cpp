#include "engine/ui/UiSystem.h"

#include "engine/scene/FrameLoop.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"

namespace Zelt::Engine::Ui {

namespace {

std::vector<Connection>& Hooks() {
    static auto* hooks = new std::vector<Connection>();
    return *hooks;
}

}  // namespace

void UiSystem::Install() {
    // Replaces any earlier hooks: FrameLoop::Reset() may have dropped them.
    Hooks().clear();
    // Both steps are idle only while they have nothing at all to look at (fast-forward).
    Hooks().push_back(FrameLoop::AddHook(
        FrameStep::UiEvents, [] { EventSystem::Instance().Process(); },
        [] { return PointerInput::Instance().IsIdle() ? kIdleForever : 0; }));
    Hooks().push_back(FrameLoop::AddHook(
        FrameStep::Layout, [] { Layout::RebuildAll(); }, [] { return Layout::HasLayouts() ? 0 : kIdleForever; }));
}

void UiSystem::Uninstall() { Hooks().clear(); }

void UiSystem::Reset() {
    Uninstall();
    EventSystem::Instance().Reset();
    PointerInput::Instance().Reset();
}

}  // namespace Zelt::Engine::Ui
