#pragma once
// PoolSpawnerBase<T>: a spawner that reuses returned instances, last returned first, before it
// creates new ones. Renting from a non-empty pool completes at once, without SpawnBefore; Return never
// destroys: the instance waits inactive under the spawner.

#include <string>
#include <vector>

#include "core/assets/SpawnerBase.h"

namespace Zelt::App::ResourceManagement {

template <class T>
class PoolSpawnerBase : public SpawnerBase<T> {
public:
    // Not checked for duplicates or origin: return each rented instance once.
    virtual void Return(T& instance) {
        Engine::SceneNode& node = instance.GetNode();
        node.SetActive(false);
        node.GetTransform().SetParent(&this->GetNode().GetTransform(), true);
        m_objects.push_back(Engine::Handle<T>(&instance));
    }

    std::size_t PooledCount() const { return m_objects.size(); }

protected:
    // Any pooled instance is reused, whatever address it came from.
    Engine::Task<Engine::Handle<T>> CreateSceneNodeFromComponentAsync(std::string prefabAssetAddress,
                                                                      Engine::SceneNode* parent) override {
        const Engine::Handle<Engine::SceneNode> parentHandle(parent);
        Engine::Handle<T> instance;
        // Popped before any wait, so two rents never share an instance. An instance destroyed while
        // pooled is skipped.
        while (!instance && !m_objects.empty()) {
            instance = m_objects.back();
            m_objects.pop_back();
        }
        if (!instance) {
            instance = co_await SpawnerBase<T>::CreateSceneNodeFromComponentAsync(
                std::move(prefabAssetAddress), parent);
            if (!instance) co_return nullptr;
        }
        if (parentHandle) instance->GetNode().GetTransform().SetParent(&parentHandle->GetTransform(), true);
        instance->GetNode().SetActive(true);
        co_return instance;
    }

private:
    std::vector<Engine::Handle<T>> m_objects;  // a stack: the last returned on top
};

}  // namespace Zelt::App::ResourceManagement
