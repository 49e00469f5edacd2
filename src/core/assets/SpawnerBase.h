#pragma once
// Spawners: components that create templates by address through their own PrefabLoader, bound to the
// spawner's node, so everything a spawner made (in use or pooled) goes when that node is destroyed.
// SpawnerBase<> is the untyped base; SpawnerBase<T> hands back the instance's component T.

#include <memory>
#include <string>

#include "core/assets/PrefabLoader.h"
#include "core/assets/TypeName.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::ResourceManagement {

template <class T = void>
class SpawnerBase;

template <>
class SpawnerBase<void> : public Engine::Component {
protected:
    // An empty handle (and an error logged) when the instantiation gave no live object; failures of
    // the load itself reach the caller.
    Engine::Task<Engine::Handle<Engine::SceneNode>> CreatePrefabAsync(std::string prefabAssetAddress,
                                                                      Engine::SceneNode* parent);
    // The same under the spawner's own node.
    virtual Engine::Task<Engine::Handle<Engine::SceneNode>> CreatePrefabAsync(std::string prefabAssetAddress);

private:
    std::unique_ptr<PrefabLoader> m_prefabLoader;
};

template <class T>
class SpawnerBase : public SpawnerBase<void> {
    static_assert(std::is_base_of_v<Engine::Component, T>, "spawned instances are found by a component type");

protected:
    virtual Engine::Task<Engine::Handle<T>> CreateSceneNodeFromComponentAsync(std::string prefabAssetAddress,
                                                                              Engine::SceneNode* parent) {
        const std::string address = prefabAssetAddress;
        auto node = co_await CreatePrefabAsync(std::move(prefabAssetAddress), parent);
        if (!node) co_return nullptr;
        node->SetActive(false);
        if (T* component = node->template GetComponent<T>()) {
            SpawnBefore(*component);
            node->SetActive(true);
            co_return Engine::Handle<T>(component);
        }
        // Left inactive where it is; the spawner's loader releases it with the spawner.
        Engine::Log::Error("SpawnerBase<" + FullTypeName<T>() + "> > コンポーネント取得に失敗：" + address);
        co_return nullptr;
    }

    // Set the component up before its node is activated.
    virtual void SpawnBefore(T& instance) { (void)instance; }

    using SpawnerBase<void>::CreatePrefabAsync;
};

}  // namespace Zelt::App::ResourceManagement
