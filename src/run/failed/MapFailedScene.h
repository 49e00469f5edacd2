#pragma once
// The map failed scene: it closes a run that did not clear. The flow that ended the run has added its
// play record (a run that arrives still open is closed here as a defeat); the scene shows the failure
// telop and the run result window, and once the player closes the window it resets the run slots,
// saves and goes home. Nothing is written before that, and the character's progress never changes.

#include <functional>
#include <memory>

#include "app/scenes/ZeltLifetimeScopeBase.h"
#include "books/records/RunEndScreen.h"
#include "engine/di/IEntryPoint.h"
#include "run/end/MapFailedRunEnd.h"

namespace Zelt::App::MapFailed {

struct MapFailedLifetimeScopeArgs {};
struct MapFailedLifetimeScopeResult {};

class MapFailedView final : public PlayRecord::Window::RunEndView {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "MapFailed";
    MapFailedView() : RunEndView(k_actionMapName) {}
};

class MapFailedPresenter final : public Engine::IEntryPoint, public IZeltLifetimeScopeInitializedFlag {
public:
    MapFailedPresenter(MapFailedView* view, std::function<void()> endLifetimeScopeAction)
        : m_view(view), m_endLifetimeScopeAction(std::move(endLifetimeScopeAction)) {}
    void Initialize() override;
    void EndProc();
    bool IsInitialized() const override { return m_view && m_view->IsInitialized(); }

private:
    Engine::Handle<MapFailedView> m_view;
    std::function<void()> m_endLifetimeScopeAction;
};

class MapFailedLifetimeScope final : public ZeltLifetimeScopeBase<MapFailedLifetimeScopeArgs, MapFailedLifetimeScopeResult> {
public:
    static constexpr bool kCloneable = false;
    using ZeltLifetimeScopeBase::EndLifetimeScope;
    void SetParts(MapFailedView* view, PlayRecord::Window::PlayRecordWindowView* window) {
        m_view = view;
        m_window = window;
    }

protected:
    void ConfigureImpl(Engine::ContainerBuilder& builder) override;

private:
    Engine::Handle<MapFailedView> m_view;
    Engine::Handle<PlayRecord::Window::PlayRecordWindowView> m_window;
};

class MapFailedProc final
    : public ZeltSceneLifetimeScopeBase<MapFailedLifetimeScope, MapFailedLifetimeScopeArgs, MapFailedLifetimeScopeResult> {
public:
    static constexpr bool kCloneable = false;
    MapFailedView* View() const { return m_view.Get(); }
    void SetView(MapFailedView* view) { m_view = view; }

protected:
    // The scene's start: a run still open gets its record before anything shows.
    MapFailedLifetimeScopeArgs CreateLifetimeScopeArgs() override;
    void OnLifetimeScopeResult(std::shared_ptr<MapFailedLifetimeScopeResult> result) override;

private:
    Engine::Handle<MapFailedView> m_view;
};

// Registers "MapFailed" unless a scene holds the name already.
void RegisterMapFailedScene();

}  // namespace Zelt::App::MapFailed
