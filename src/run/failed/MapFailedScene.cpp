#include "run/failed/MapFailedScene.h"

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"

namespace Zelt::App::MapFailed {

using Engine::Log;
using Engine::Task;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

void MapFailedPresenter::Initialize() {
    if (!m_view) return;
    [](Engine::Handle<MapFailedView> v) -> Task<> {
        try {
            if (MapFailedView* live = v.Get()) co_await live->SetupAndStart({});
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }(m_view).Forget();
    // The presenter may go with its scope first: the wait keeps its own copy of the end action.
    [](std::function<void()> end, Engine::Handle<MapFailedView> v) -> Task<> {
        try {
            MapFailedView* live = v.Get();
            if (!live) co_return;
            co_await live->OnEnd().FirstAsync(live->DestroyToken());
            if (end) end();
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }(m_endLifetimeScopeAction, m_view).Forget();
}

void MapFailedPresenter::EndProc() {
    if (m_endLifetimeScopeAction) m_endLifetimeScopeAction();
}

void MapFailedLifetimeScope::ConfigureImpl(Engine::ContainerBuilder& builder) {
    Engine::Handle<MapFailedView> view = m_view;
    if (MapFailedView* v = view.Get()) v->Setup(std::make_shared<PlayRecord::Window::PlayRecordWindowPresenter>(m_window.Get()));
    builder.RegisterEntry<MapFailedPresenter>([this, view](const Engine::Resolver&) {
        return std::make_shared<MapFailedPresenter>(view.Get(), [this] { EndLifetimeScope(); });
    }).As<IZeltLifetimeScopeInitializedFlag>();
}

MapFailedLifetimeScopeArgs MapFailedProc::CreateLifetimeScopeArgs() {
    MapFailedRunEnd::CloseOpenRun();
    return {};
}

void MapFailedProc::OnLifetimeScopeResult(std::shared_ptr<MapFailedLifetimeScopeResult>) {
    MapFailedRunEnd::ResetAndSave();
    auto* manager = SceneTransitionManager::TryInstance();
    if (!manager) return;
    auto home = std::make_shared<SceneManagement::HomeArgs>();
    home->SetFirstOpenWindowType(SceneManagement::FirstOpenWindowTypeInHomeScene::None);
    manager->Args().Set(SceneName::k_Home, home);
    manager->ChangeSceneWithWipe(SceneName::k_Home, SceneTransitionManager::k_defaultWipeAddress);
}

namespace {

void BuildMapFailedScene() {
    auto& root = Engine::SceneNode::Create("MapFailedProc");
    auto parts = PlayRecord::Window::BuildRunEndScene(root, "MapFailed_Telop", Engine::Color{0.85f, 0.3f, 0.32f, 1});
    auto& view = parts.scopeNode->AddComponent<MapFailedView>();
    view.SetTelop(parts.telop);
    auto& scope = parts.scopeNode->AddComponent<MapFailedLifetimeScope>();
    scope.SetParts(&view, parts.window);
    auto& proc = root.AddComponent<MapFailedProc>();
    proc.SetView(&view);
    proc.SetLifetimeScope(&scope);
}

}  // namespace

void RegisterMapFailedScene() {
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_MapFailed);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneName::k_MapFailed, [](Engine::Scene&) { BuildMapFailedScene(); });
}

}  // namespace Zelt::App::MapFailed
