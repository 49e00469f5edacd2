/*
 * Connects the failed-run screen to the run session. ConfigureImpl gives the view its window
 * presenter and registers a presenter whose Initialize starts the view's flow and then waits for
 * it to end. The end action closes the lifetime scope, and the proc answers that result by
 * finishing the run end and going home. BeginRunEnd and FinishRunEnd bracket the scene, so they
 * belong together.
 */
#include "run/failed/MapFailedScene.h"

#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Scenes.h"
#include "run/session/RunSession.h"

namespace Zelt::App::MapFailed {

using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

void MapFailedPresenter::Initialize() {
    if (!m_view) return;
    PlayRecord::Window::RunEndView::StartFlow(m_view.Get());
    // The presenter may go with its scope first: the wait keeps its own copy of the end action.
    PlayRecord::Window::RunEndView::WhenEnded(m_view.Get(), m_endLifetimeScopeAction);
}

void MapFailedPresenter::EndProc() {
    if (m_endLifetimeScopeAction) m_endLifetimeScopeAction();
}

void MapFailedLifetimeScope::ConfigureImpl(Engine::ContainerBuilder& builder) {
    Engine::Handle<MapFailedView> view = m_view;
    if (MapFailedView* v = view.Get()) v->Setup(std::make_shared<PlayRecord::Window::PlayRecordWindowPresenter>(m_window.Get()));
    // The lambda holds a handle, not a pointer, so the view is looked up when the entry is built.
    builder.RegisterEntry<MapFailedPresenter>([this, view](const Engine::Resolver&) {
        return std::make_shared<MapFailedPresenter>(view.Get(), [this] { EndLifetimeScope(); });
    }).As<IZeltLifetimeScopeInitializedFlag>();
}

MapFailedLifetimeScopeArgs MapFailedProc::CreateLifetimeScopeArgs() {
    Run::RunSession::Game().BeginRunEnd(false);
    return {};
}

void MapFailedProc::OnLifetimeScopeResult(std::shared_ptr<MapFailedLifetimeScopeResult>) {
    // The session finishes the run end before the scene change is asked for.
    Run::RunSession::Game().FinishRunEnd();
    PlayRecord::Window::RunEndView::ChangeToHome();
}

namespace {

void BuildMapFailedScene() {
    PlayRecord::Window::BuildRunEndSceneOf<MapFailedView, MapFailedLifetimeScope, MapFailedProc>(
        "MapFailedProc", "MapFailed_Telop", Engine::Color{0.85f, 0.3f, 0.32f, 1});
}

}  // namespace

void RegisterMapFailedScene() {
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_MapFailed);
    // A key that is already known keeps its scene, so repeated calls register nothing new.
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneName::k_MapFailed, [](Engine::Scene&) { BuildMapFailedScene(); });
}

}  // namespace Zelt::App::MapFailed
