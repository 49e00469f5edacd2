#pragma once
// The map clear scene: it closes a won run. On start it ends the area and the run for the commissions,
// adds the play record, starts its view and raises the clear achievement; the view shows the clear
// telop and the run result window; once the player closes the window the progress advances, the run
// slots are reset, everything is saved once and the home follows. A quit before that leaves the save as
// the won battle left it, so the battle is played again.

#include <functional>
#include <memory>

#include "app/scenes/ZeltLifetimeScopeBase.h"
#include "books/records/RunEndScreen.h"
#include "engine/di/IEntryPoint.h"
#include "run/end/MapClearModel.h"

namespace Zelt::App::MapClear {

struct MapClearLifetimeScopeArgs {};
struct MapClearLifetimeScopeResult {};

class MapClearView final : public PlayRecord::Window::RunEndView {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "MapClear";
    MapClearView() : RunEndView(k_actionMapName) {}
};

class MapClearPresenter final : public Engine::IEntryPoint, public IZeltLifetimeScopeInitializedFlag {
public:
    MapClearPresenter(MapClearView* view, std::function<void()> endLifetimeScopeAction)
        : m_view(view), m_endLifetimeScopeAction(std::move(endLifetimeScopeAction)) {}
    void Initialize() override;
    // Progress, reset and save, then the scope's end.
    static void EndProc(const std::function<void()>& endLifetimeScopeAction);
    bool IsInitialized() const override { return m_view && m_view->IsInitialized(); }

private:
    Engine::Handle<MapClearView> m_view;
    std::function<void()> m_endLifetimeScopeAction;
};

class MapClearLifetimeScope final : public ZeltLifetimeScopeBase<MapClearLifetimeScopeArgs, MapClearLifetimeScopeResult> {
public:
    static constexpr bool kCloneable = false;
    using ZeltLifetimeScopeBase::EndLifetimeScope;
    void SetParts(MapClearView* view, PlayRecord::Window::PlayRecordWindowView* window) {
        m_view = view;
        m_window = window;
    }

protected:
    void ConfigureImpl(Engine::ContainerBuilder& builder) override;

private:
    Engine::Handle<MapClearView> m_view;
    Engine::Handle<PlayRecord::Window::PlayRecordWindowView> m_window;
};

class MapClearProc final
    : public ZeltSceneLifetimeScopeBase<MapClearLifetimeScope, MapClearLifetimeScopeArgs, MapClearLifetimeScopeResult> {
public:
    static constexpr bool kCloneable = false;
    MapClearView* View() const { return m_view.Get(); }
    void SetView(MapClearView* view) { m_view = view; }

protected:
    MapClearLifetimeScopeArgs CreateLifetimeScopeArgs() override { return {}; }
    void OnLifetimeScopeResult(std::shared_ptr<MapClearLifetimeScopeResult> result) override;

private:
    Engine::Handle<MapClearView> m_view;
};

// Registers "MapClear" unless a scene holds the name already.
void RegisterMapClearScene();

}  // namespace Zelt::App::MapClear
