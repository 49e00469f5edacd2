#pragma once
// Scene: a value handle to a loaded (or loading) scene. Invalid once the scene is unloaded.

#include <cstdint>
#include <string>
#include <vector>

namespace Zelt::Engine {

class SceneNode;

namespace SceneDetail {
struct SceneData;
}

enum class SceneMode { Single, Additive };

class Scene {
public:
    Scene() = default;

    // Loading or loaded.
    bool IsValid() const { return Data() != nullptr; }
    // Its builder has run.
    bool IsLoaded() const;
    // Empty for an invalid scene.
    std::string Name() const;
    // Registration order of its key; -1 for the start-up scene, the persistent scene and invalid ones.
    int BuildIndex() const;
    std::size_t RootCount() const;
    std::vector<SceneNode*> Roots() const;

    bool operator==(const Scene& other) const { return m_id == other.m_id; }

private:
    friend class Scenes;
    friend class SceneNode;
    explicit Scene(std::uint64_t id) : m_id(id) {}
    SceneDetail::SceneData* Data() const;

    std::uint64_t m_id = 0;
};

}  // namespace Zelt::Engine
