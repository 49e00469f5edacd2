#pragma once
// PrefabLoader: instantiates templates by address; every instance belongs to the bound object and is
// released (destroyed) when that object is destroyed, wherever it sits by then.

#include <string>

#include "core/assets/AssetLoader.h"

namespace Zelt::App::ResourceManagement {

class PrefabLoader final : public AssetLoader<Engine::SceneNode> {
public:
    explicit PrefabLoader(Engine::SceneNode& bindObject) : AssetLoader(bindObject) {}

    // Placed under parent in its local space (nullptr: a root of the active scene). Ends cancelled when
    // ct fires or the bound object is destroyed; an instantiation finished after that is not kept.
    Engine::Task<Engine::Handle<Engine::SceneNode>> Load(std::string assetAddress, Engine::SceneNode* parent,
                                                         Engine::CancellationToken ct);
    Engine::Task<Engine::Handle<Engine::SceneNode>> Load(std::string assetAddress) override;

private:
    static Engine::Task<Engine::Handle<Engine::SceneNode>> LoadCore(Engine::Handle<Engine::SceneNode> bind,
                                                                    std::string address,
                                                                    Engine::SceneNode* parent,
                                                                    Engine::CancellationToken ct);
};

}  // namespace Zelt::App::ResourceManagement
