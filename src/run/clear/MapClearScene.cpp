/*
 * Closes a won run and goes home. The scope hands the view a window presenter and registers an
 * entry point; on Initialize that presenter begins the run's end, starts the view's flow from the
 * callback, and leaves an end action waiting on the view. The end action finishes the run before
 * it ends the scope, and the scope's result then changes the scene to home.
 */
#include "run/clear/MapClearScene.h"

#include "app/boot/BootServices.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Scenes.h"
#include "run/session/RunSession.h"
#include "save/store/UserData.h"

namespace Zelt::App::MapClear {

using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

void MapClearPresenter::Initialize() {
    Run::RunSession::Game().BeginRunEnd(true, [this] {
        if (const auto& map = Save::UserData::Instance().Map().Data())
            BootServices::Current().disableMapActivity(map->MapID()).Forget();
        if (m_view) PlayRecord::Window::RunEndView::StartFlow(m_view.Get());
    });
    // The presenter may go with its scope first: the wait keeps its own copy of the end action.
    if (m_view)
        PlayRecord::Window::RunEndView::WhenEnded(m_view.Get(), [end = m_endLifetimeScopeAction] { EndProc(end); });
}

void MapClearPresenter::EndProc(const std::function<void()>& endLifetimeScopeAction) {
    // The run is finished while the scope still stands. The action is tested first because calling
    // an empty std::function throws.
    Run::RunSession::Game().FinishRunEnd();
    if (endLifetimeScopeAction) endLifetimeScopeAction();
}

void MapClearLifetimeScope::ConfigureImpl(Engine::ContainerBuilder& builder) {
    // Local handles, so the factory below captures the view by value and resolves it when the
    // presenter is built, not now.
    Engine::Handle<MapClearView> view = m_view;
    Engine::Handle<PlayRecord::Window::PlayRecordWindowView> window = m_window;
    if (MapClearView* v = view.Get()) v->Setup(std::make_shared<PlayRecord::Window::PlayRecordWindowPresenter>(window.Get()));
    builder.RegisterEntry<MapClearPresenter>([this, view](const Engine::Resolver&) {
        return std::make_shared<MapClearPresenter>(view.Get(), [this] { EndLifetimeScope(); });
    }).As<IZeltLifetimeScopeInitializedFlag>();
}

void MapClearProc::OnLifetimeScopeResult(std::shared_ptr<MapClearLifetimeScopeResult>) {
    PlayRecord::Window::RunEndView::ChangeToHome();
}

namespace {

void BuildMapClearScene() {
    PlayRecord::Window::BuildRunEndSceneOf<MapClearView, MapClearLifetimeScope, MapClearProc>(
        "MapClearProc", "MapClear_Telop", Engine::Color{1.0f, 0.86f, 0.4f, 1});
}

}  // namespace

void RegisterMapClearScene() {
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_MapClear);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneName::k_MapClear, [](Engine::Scene&) { BuildMapClearScene(); });
}

}  // namespace Zelt::App::MapClear
