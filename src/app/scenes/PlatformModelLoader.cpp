/*
 * Builds the background of a dungeon scene from a key made of an ID and a variant. LoadPlatform
 * lets OfferGeneratedPlatform register a tiled model for a key that has only a picture, then
 * instantiates the model, loads the settings and applies them to the sky and the main camera.
 * AddStage makes the stretched node and sets it as the loader's root, which has to happen before
 * loading. OnDestroy gives back what was loaded.
 */
#include "app/scenes/PlatformModelLoader.h"

#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/CancellationToken.h"
#include "engine/ui/Graphic.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::DungeonPlatform {
namespace {

void Anchor(Engine::SceneNode& node, Engine::Vector2 min, Engine::Vector2 max) {
    if (auto* rect = node.GetRectTransform()) {
        rect->SetAnchorMin(min);
        rect->SetAnchorMax(max);
        rect->SetSizeDelta({0, 0});
    }
}

}  // namespace

std::string PlatformModelLoader::Key(const std::string& id, const std::string& ext) {
    std::string key = id.empty() ? std::string(k_defaultID) : id;
    // An empty id with ext "dusk" gives "harrowmere_dusk"; an empty ext adds no underscore.
    if (!ext.empty()) key += "_" + ext;
    return key;
}

std::string PlatformModelLoader::PictureTileKey(const std::string& key, int row, int column) {
    return k_picturePrefix + key + "/" + std::to_string(row) + "_" + std::to_string(column) + ".png";
}

bool PlatformModelLoader::OfferGeneratedPlatform(const std::string& key) {
    const std::string model = k_modelPrefix + key;
    // The tile at row 0, column 0 speaks for the whole picture; the other fifteen are not looked
    // up here.
    if (Engine::Stowage::Locate<Engine::Asset>(model) || !Engine::Stowage::Locate<Engine::Sprite>(PictureTileKey(key, 0, 0)))
        return false;
    // The lambda holds its own copy of key, since it can run after this call has returned.
    Engine::Stowage::RegisterTemplate(model, [key](Engine::SceneNode& root) {
        Anchor(root, {0, 0}, {1, 1});
        const float step = 1.0f / static_cast<float>(k_pictureTiles);
        for (int row = 0; row < k_pictureTiles; ++row) {
            for (int column = 0; column < k_pictureTiles; ++column) {
                auto& node = Engine::SceneNode::CreateUi("Tile", &root);
                // Rows run down from the top; anchors run up from the bottom.
                const float x = step * static_cast<float>(column), y = 1.0f - step * static_cast<float>(row + 1);
                // With 4 tiles the step is 0.25: row 0, column 1 spans x 0.25 to 0.5 and y 0.75 to
                // 1, and row 3 reaches down to y 0.
                Anchor(node, {x, y}, {x + step, y + step});
                auto& image = node.AddComponent<Engine::Ui::Image>();
                image.SetSprite(PictureTileKey(key, row, column));
                image.SetRaycastTarget(false);
            }
        }
    });
    const std::string settings = k_settingsPrefix + key;
    // Settings the key already has are kept; only a missing entry gets the defaults, with no
    // skybox and renderer index 1.
    if (!Engine::Stowage::Locate<Engine::Asset>(settings))
        Engine::Stowage::RegisterBuilder<BGSettings>(settings, [] { return std::make_shared<BGSettings>(); });
    return true;
}

Engine::Task<> PlatformModelLoader::LoadPlatform(std::string id, std::string ext) {
    if (id.empty()) Engine::Log::Error("PlatformModelLoader > id がnull");
    const std::string key = Key(id, ext);
    // The result is not needed: with neither model nor picture, the instantiation below fails with
    // the missing asset's error.
    OfferGeneratedPlatform(key);
    auto model = co_await Engine::Stowage::InstantiateAsync(k_modelPrefix + key, m_root.Get(), {}, DestroyToken());
    // Stored before the next await, so that OnDestroy can release the model even when loading the
    // settings fails or is cancelled.
    m_bgModel = model;
    m_bgSettings = co_await Engine::Stowage::LoadAsync<BGSettings>(k_settingsPrefix + key, DestroyToken());
    Engine::RenderSettings::SetSkybox(m_bgSettings->SkyboxMaterial());
    if (auto* camera = Engine::Camera::Main()) camera->SetRendererIndex(m_bgSettings->RendererIndex());
}

PlatformModelLoader& PlatformModelLoader::AddStage(Engine::SceneNode& parent) {
    auto& node = Engine::SceneNode::CreateUi("Platform", &parent);
    Anchor(node, {0, 0}, {1, 1});
    auto& loader = node.AddComponent<PlatformModelLoader>();
    loader.SetRoot(&node);
    return loader;
}

Engine::Task<> PlatformModelLoader::TryLoadPlatform(std::string id, std::string ext) {
    try {
        co_await LoadPlatform(std::move(id), std::move(ext));
    } catch (const Engine::OperationCanceledError&) {
        // Cancellation goes on to the caller, since it means the load was stopped and not that the
        // stage failed.
        throw;
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("PlatformModelLoader: the stage is not shown: ") + e.what());
    }
}

void PlatformModelLoader::OnDestroy() {
    if (auto* model = m_bgModel.Get()) Engine::Stowage::ReleaseInstance(*model);
    m_bgModel = nullptr;
    m_bgSettings.Release();
}

}  // namespace Zelt::App::DungeonPlatform
