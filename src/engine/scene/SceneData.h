#pragma once
// Internal: what a loaded scene holds. Owned by Scenes; nodes point at it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zelt::Engine {
class SceneNode;
}

namespace Zelt::Engine::SceneDetail {

struct SceneData {
    std::uint64_t id = 0;
    std::string name;
    int buildIndex = -1;
    bool loaded = false;
    bool persistent = false;
    std::vector<std::unique_ptr<SceneNode>> roots;
};

}  // namespace Zelt::Engine::SceneDetail
