#include "run/map/scene/PlatformModelLoader.h"

#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::DungeonPlatform {

std::string PlatformModelLoader::Key(const std::string& id, const std::string& ext) {
    std::string key = id.empty() ? std::string(k_defaultID) : id;
    if (!ext.empty()) key += "_" + ext;
    return key;
}

Engine::Task<> PlatformModelLoader::LoadPlatform(std::string id, std::string ext) {
    if (id.empty()) Engine::Log::Error("PlatformModelLoader > id がnull");
    const std::string key = Key(id, ext);
    auto model = co_await Engine::Stowage::InstantiateAsync(k_modelPrefix + key, m_root.Get(), {}, DestroyToken());
    m_bgModel = model;
    m_bgSettings = co_await Engine::Stowage::LoadAsync<BGSettings>(k_settingsPrefix + key, DestroyToken());
    Engine::RenderSettings::SetSkybox(m_bgSettings->SkyboxMaterial());
    if (auto* camera = Engine::Camera::Main()) camera->SetRendererIndex(m_bgSettings->RendererIndex());
}

void PlatformModelLoader::OnDestroy() {
    if (auto* model = m_bgModel.Get()) Engine::Stowage::ReleaseInstance(*model);
    m_bgModel = nullptr;
    m_bgSettings.Release();
}

}  // namespace Zelt::App::DungeonPlatform
