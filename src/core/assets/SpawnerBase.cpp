#include "core/assets/SpawnerBase.h"

namespace Zelt::App::ResourceManagement {

using namespace Zelt::Engine;

Task<Handle<SceneNode>> SpawnerBase<void>::CreatePrefabAsync(std::string prefabAssetAddress,
                                                             SceneNode* parent) {
    if (!m_prefabLoader) m_prefabLoader = std::make_unique<PrefabLoader>(GetNode());
    const std::string address = prefabAssetAddress;
    auto node = co_await m_prefabLoader->Load(std::move(prefabAssetAddress), parent, {});
    if (!node) {
        Log::Error("SpawnerBase > 生成に失敗：" + address);
        co_return nullptr;
    }
    co_return node;
}

Task<Handle<SceneNode>> SpawnerBase<void>::CreatePrefabAsync(std::string prefabAssetAddress) {
    return CreatePrefabAsync(std::move(prefabAssetAddress), &GetNode());
}

}  // namespace Zelt::App::ResourceManagement
