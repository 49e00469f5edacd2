#pragma once
// The battle scene's stage: the dungeon platform behind the battle's views, on a canvas of its own that
// is drawn before theirs, over a plain ground colour for a platform that does not load.

#include <string>

#include "app/scenes/PlatformModelLoader.h"
#include "battle/flow/IBattleStage.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle {

class SceneBattleStage final : public IBattleStage {
public:
    static constexpr int k_sortingOrder = -1;

    // The stage's canvas goes under parent (the battle scene's root) when the first platform is asked
    // for: a battle nobody looks at builds nothing.
    explicit SceneBattleStage(Engine::SceneNode& parent) : m_parent(&parent) {}
    Engine::Task<> LoadPlatform(std::string id, std::string ext) override;

    DungeonPlatform::PlatformModelLoader* Loader() const { return m_loader.Get(); }

private:
    Engine::Handle<Engine::SceneNode> m_parent;
    Engine::Handle<DungeonPlatform::PlatformModelLoader> m_loader;
};

}  // namespace Zelt::App::Battle
