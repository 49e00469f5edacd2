#pragma once
// Loading sprites and textures by address into image elements. An element's asset is released when it
// gets a new one, is released through these calls, or is destroyed; a newer load for an element overtakes
// an older.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetHandle.h"
#include "engine/scene/Component.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextureImage.h"

namespace Zelt::App::UI::ImageExtensions {

// Loads the asset for a component; an earlier load for the same component is cancelled, and so is this
// one when the component is destroyed. The loaders of the calls below lose a component's entry when the
// component ends.
class Loader {
public:
    Engine::Task<Engine::AssetHandle<Engine::Asset>> LoadAsync(Engine::Component& component, std::string address,
                                                               Engine::CancellationToken token);
    // The component has ended: its entry goes.
    void Forget(std::uint64_t componentId) { m_componentToCTS.erase(componentId); }
    std::size_t EntryCount() const { return m_componentToCTS.size(); }

private:
    // Keyed by instance id: a freed component's address can be reused by a new one.
    std::map<std::uint64_t, std::shared_ptr<Engine::CancellationTokenSource>> m_componentToCTS;
};

// Never fails: an empty address warns, an unknown key, a cancellation or another failure is logged.
Engine::Task<> LoadSpriteTask(Engine::Ui::Image& image, std::string address, Engine::CancellationToken token = {});
// Releases the element's registered asset and clears its sprite.
void ReleaseSprite(Engine::Ui::Image& image);
// Like LoadSpriteTask, but it releases the element's texture before every load, and an unknown key is
// logged like any other failure.
Engine::Task<> LoadRawImageTask(Engine::Ui::TextureImage& rawImage, std::string address,
                                Engine::CancellationToken token = {});
// Releases the element's registered asset and clears its texture.
void ReleaseRawImage(Engine::Ui::TextureImage& rawImage);
void ReleaseComponentResource(const Engine::Component& component);
// Stores the release of the asset as the component's entry (an earlier entry is dropped unrun) and runs it
// when the component is destroyed.
void EntryOnDestroyReleaseResource(Engine::Component& component, Engine::AssetHandle<Engine::Asset> asset);
// The tables afresh, as at first use.
void OnDidReload();

// What the tables hold: entries live only while their component does.
struct TableSizes {
    std::size_t spriteLoads = 0;
    std::size_t textureLoads = 0;
    std::size_t releases = 0;
    std::size_t watched = 0;  // components with an end hook (one each)
};
TableSizes Sizes();

}  // namespace Zelt::App::UI::ImageExtensions
