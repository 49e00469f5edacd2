#pragma once
// The 3D background (platform) of a dungeon scene, by background ID: the model under the scene's root
// and its settings, which set the scene's sky and the main camera's renderer. Both are released when
// the loader goes with its scene. A background the catalogue has only as a generated picture stands
// as that picture stretched over the root.

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetHandle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {
class Material;
}

namespace Zelt::App::DungeonPlatform {

class BGSettings : public Engine::Asset {
public:
    BGSettings() = default;
    BGSettings(std::shared_ptr<Engine::Material> skybox, int rendererIndex)
        : m_skyboxMaterial(std::move(skybox)), m_rendererIndex(rendererIndex) {}
    const std::shared_ptr<Engine::Material>& SkyboxMaterial() const { return m_skyboxMaterial; }
    int RendererIndex() const { return m_rendererIndex; }

private:
    std::shared_ptr<Engine::Material> m_skyboxMaterial;
    int m_rendererIndex = 1;
};

class PlatformModelLoader : public Engine::Component {
public:
    static constexpr const char* k_defaultID = "harrowmere";
    static constexpr const char* k_modelPrefix = "BattleBG/";
    static constexpr const char* k_settingsPrefix = "BattleBGSettings/";
    // The generated picture of a background, in k_pictureTiles x k_pictureTiles tiles
    // ("BattleBG/Picture/<key>/<row>_<column>.png"): a key without a model of its own gets one that
    // shows this picture over the whole stage, with default settings.
    static constexpr const char* k_picturePrefix = "BattleBG/Picture/";
    static constexpr int k_pictureTiles = 4;
    static std::string PictureTileKey(const std::string& key, int row, int column);

    void SetRoot(Engine::SceneNode* root) { m_root = root; }
    // The key is id, or id "_" ext with a variant; an empty id is logged and replaced by the default.
    // The model loads first, then the settings; a missing asset fails the task with the asset's error
    // and what loaded before stays until the loader goes.
    Engine::Task<> LoadPlatform(std::string id, std::string ext = {});
    static std::string Key(const std::string& id, const std::string& ext);
    // Registers the model and settings of a key that has only its generated picture; false when the
    // key has a model already or no picture.
    static bool OfferGeneratedPlatform(const std::string& key);

    // A stage under parent: a stretched node behind what comes after it, with its loader rooted there.
    static PlatformModelLoader& AddStage(Engine::SceneNode& parent);
    // LoadPlatform for a scene's start: a stage that cannot load is logged and the scene goes on bare.
    Engine::Task<> TryLoadPlatform(std::string id, std::string ext = {});

    Engine::SceneNode* Model() const { return m_bgModel.Get(); }
    const BGSettings* Settings() const { return m_bgSettings.Get(); }

protected:
    void OnDestroy() override;

private:
    Engine::Handle<Engine::SceneNode> m_root;
    Engine::Handle<Engine::SceneNode> m_bgModel;
    Engine::AssetHandle<BGSettings> m_bgSettings;
};

}  // namespace Zelt::App::DungeonPlatform
