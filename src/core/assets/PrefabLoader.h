#pragma once
// PrefabLoader: instantiates templates by address; every instance belongs to the bound object and is
// released (destroyed) when that object is destroyed, wherever it sits by then.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/AssetLoader.h"

namespace Zelt::App::ResourceManagement {

class PrefabLoader final : public AssetLoader<Engine::SceneNode> {
public:
    explicit PrefabLoader(Engine::SceneNode& bindObject)
        : AssetLoader(bindObject), m_instances(std::make_shared<Instances>()) {}

    // Placed under parent in its local space (nullptr: a root of the active scene). Ends cancelled when
    // ct fires or the bound object is destroyed; an instantiation finished after that is not kept.
    Engine::Task<Engine::Handle<Engine::SceneNode>> Load(std::string assetAddress, Engine::SceneNode* parent,
                                                         Engine::CancellationToken ct);
    Engine::Task<Engine::Handle<Engine::SceneNode>> Load(std::string assetAddress) override;

    // Instances loaded and not yet destroyed, which the bound object's end will release.
    std::size_t HeldInstanceCount() const;

private:
    // Shared with the one end hook on the bound object (registered at the first load), so that a
    // loader used many times adds one hook, and a dropped loader still releases its instances.
    struct Instances {
        std::vector<Engine::Handle<Engine::SceneNode>> nodes;
        bool hooked = false;
    };

    static Engine::Task<Engine::Handle<Engine::SceneNode>> LoadCore(Engine::Handle<Engine::SceneNode> bind,
                                                                    std::shared_ptr<Instances> instances,
                                                                    std::string address,
                                                                    Engine::SceneNode* parent,
                                                                    Engine::CancellationToken ct);
    static void Keep(const Engine::Handle<Engine::SceneNode>& bind, const std::shared_ptr<Instances>& instances,
                     const Engine::Handle<Engine::SceneNode>& node);

    std::shared_ptr<Instances> m_instances;
};

}  // namespace Zelt::App::ResourceManagement
