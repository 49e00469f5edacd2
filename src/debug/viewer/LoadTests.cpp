#include "debug/viewer/LoadTests.h"

#include <exception>

#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Viewer {

void LoadTestSceneNode::Start() {
    if (key.empty()) return;
    m_started = true;
    LoadTask().Forget();
}

Engine::Task<> LoadTestSceneNode::LoadTask() {
    const auto token = m_destroy.Token();
    try {
        auto handle = co_await Engine::Stowage::LoadAsync<Engine::Template>(key, token);
        if (token.IsCancellationRequested()) co_return;
        opHandle = std::move(handle);
    } catch (const Engine::OperationCanceledError&) {
        co_return;
    } catch (const std::exception&) {
        // The catalogue has logged what failed.
        co_return;
    }
    if (!opHandle || !*opHandle) co_return;
    try {
        (*opHandle)->Instantiate(&GetNode());
        m_instantiated = true;
    } catch (const std::exception& e) {
        // A template that cannot be placed here (a UI template away from a canvas): said, nothing placed.
        Engine::Log::Exception(e);
    }
}

void LoadTestSceneNode::OnDestroy() {
    m_destroy.Cancel();
    if (opHandle) opHandle->Release();
}

void LoadTestTimeline::Start() {
    if (m_folder.empty()) Engine::Log::Error("対象フォルダが設定されていません (" + GetNode().Name() + ")");
}

}  // namespace Zelt::App::Viewer
