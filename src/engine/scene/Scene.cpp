/*
 * Answers each query by looking the id up in Scenes again, so a handle kept past its scene's
 * unload yields false, an empty name, -1 or no roots instead of a dangling pointer.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneData.h"
#include "engine/scene/Scenes.h"

namespace Zelt::Engine {

SceneDetail::SceneData* Scene::Data() const { return Scenes::FindData(m_id); }

bool Scene::IsLoaded() const {
    const auto* data = Data();
    return data && data->loaded;
}

std::string Scene::Name() const {
    const auto* data = Data();
    return data ? data->name : std::string();
}

int Scene::BuildIndex() const {
    const auto* data = Data();
    return data ? data->buildIndex : -1;
}

std::size_t Scene::RootCount() const {
    const auto* data = Data();
    return data ? data->roots.size() : 0;
}

// The result is a snapshot without ownership; later changes to the scene's root list do not show
// in it.
std::vector<SceneNode*> Scene::Roots() const {
    std::vector<SceneNode*> roots;
    if (const auto* data = Data()) {
        for (const auto& root : data->roots) roots.push_back(root.get());
    }
    return roots;
}

}  // namespace Zelt::Engine
