#include "run/clear/MapClearScene.h"

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "progress/model/ProgressEvents.h"

namespace Zelt::App::MapClear {

using Engine::Log;
using Engine::Task;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

void MapClearPresenter::Initialize() {
    MapClearView* view = m_view.Get();
    PlayRecord::Window::RunEndView::SetupArg arg;
    MapClearModel::NotifyCommission();
    MapClearModel::AddPlayRecord();
    MapClearModel::ActivityEnd();
    if (view) {
        [](Engine::Handle<MapClearView> v, PlayRecord::Window::RunEndView::SetupArg a) -> Task<> {
            try {
                if (MapClearView* live = v.Get()) co_await live->SetupAndStart(a);
            } catch (const Engine::OperationCanceledError&) {
            } catch (const std::exception& e) {
                Log::Exception(e);
            }
        }(m_view, arg).Forget();
    }
    Progress::RaiseDungeonClear();
    if (!view) return;
    // The presenter may go with its scope first: the wait keeps its own copy of the end action.
    [](std::function<void()> end, Engine::Handle<MapClearView> v) -> Task<> {
        try {
            MapClearView* live = v.Get();
            if (!live) co_return;
            co_await live->OnEnd().FirstAsync(live->DestroyToken());
            EndProc(end);
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }(m_endLifetimeScopeAction, m_view).Forget();
}

void MapClearPresenter::EndProc(const std::function<void()>& endLifetimeScopeAction) {
    MapClearModel::UpdateProgress();
    if (endLifetimeScopeAction) endLifetimeScopeAction();
}

void MapClearLifetimeScope::ConfigureImpl(Engine::ContainerBuilder& builder) {
    Engine::Handle<MapClearView> view = m_view;
    Engine::Handle<PlayRecord::Window::PlayRecordWindowView> window = m_window;
    if (MapClearView* v = view.Get()) v->Setup(std::make_shared<PlayRecord::Window::PlayRecordWindowPresenter>(window.Get()));
    builder.RegisterEntry<MapClearPresenter>([this, view](const Engine::Resolver&) {
        return std::make_shared<MapClearPresenter>(view.Get(), [this] { EndLifetimeScope(); });
    }).As<IZeltLifetimeScopeInitializedFlag>();
}

void MapClearProc::OnLifetimeScopeResult(std::shared_ptr<MapClearLifetimeScopeResult>) {
    auto* manager = SceneTransitionManager::TryInstance();
    if (!manager) return;
    auto home = std::make_shared<SceneManagement::HomeArgs>();
    home->SetFirstOpenWindowType(SceneManagement::FirstOpenWindowTypeInHomeScene::None);
    manager->Args().Set(SceneName::k_Home, home);
    manager->ChangeSceneWithWipe(SceneName::k_Home, SceneTransitionManager::k_defaultWipeAddress);
}

namespace {

void BuildMapClearScene() {
    auto& root = Engine::SceneNode::Create("MapClearProc");
    auto parts = PlayRecord::Window::BuildRunEndScene(root, "MapClear_Telop", Engine::Color{1.0f, 0.86f, 0.4f, 1});
    auto& view = parts.scopeNode->AddComponent<MapClearView>();
    view.SetTelop(parts.telop);
    auto& scope = parts.scopeNode->AddComponent<MapClearLifetimeScope>();
    scope.SetParts(&view, parts.window);
    auto& proc = root.AddComponent<MapClearProc>();
    proc.SetView(&view);
    proc.SetLifetimeScope(&scope);
}

}  // namespace

void RegisterMapClearScene() {
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_MapClear);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneName::k_MapClear, [](Engine::Scene&) { BuildMapClearScene(); });
}

}  // namespace Zelt::App::MapClear
