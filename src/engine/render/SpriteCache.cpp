/*
 * Maps catalogue keys to loaded pictures. Find creates an entry on the first request and starts a
 * Load coroutine, which later moves the entry to Ready, Failed or Canceled; callers ask again
 * until they get a picture. Prefetch makes the same requests for what the scene shows, and Trim,
 * run by the unloading signal, drops entries whose key nothing names. A returned pointer is backed
 * by the entry's handle, which Trim and Clear release.
 */
#include "engine/render/SpriteCache.h"

#include <set>

#include "engine/assets/Stowage.h"
#include "engine/assets/UnloadingUnused.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Find.h"
#include "engine/task/CancellationToken.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextureImage.h"

namespace Zelt::Engine {

// Shared by the map and a running Load, so the coroutine can still write to it after the map has
// dropped it. `texture` does not own the picture; `handle` holds it. `alive` turns false when the
// entry leaves the map.
struct SpriteCache::Entry {
    enum class State { Loading, Ready, Failed, Canceled } state = State::Loading;
    AssetHandle<Asset> handle;
    Texture* texture = nullptr;
    bool alive = true;
};

namespace {

Task<> Load(std::shared_ptr<SpriteCache::Entry> entry, std::string key) {
    try {
        auto handle = co_await Stowage::LoadAsync<Asset>(key);
        // Trim or Clear may have dropped the entry during the wait; the result is then not stored.
        if (!entry->alive) co_return;
        entry->texture = dynamic_cast<Texture*>(handle.Get());
        if (!entry->texture) {
            entry->state = SpriteCache::Entry::State::Failed;
            Log::Warning("Render: the key '" + key + "' holds no picture.");
            co_return;
        }
        entry->handle = std::move(handle);
        entry->state = SpriteCache::Entry::State::Ready;
    } catch (const OperationCanceledError&) {
        // The caller's owner ended; the next request starts over.
        if (entry->alive) entry->state = SpriteCache::Entry::State::Canceled;
    } catch (const std::exception& e) {
        if (!entry->alive) co_return;
        entry->state = SpriteCache::Entry::State::Failed;
        Log::Warning("Render: cannot load the sprite '" + key + "': " + e.what());
    }
}

}  // namespace

SpriteCache::SpriteCache() : m_unloadingUnused(UnloadingUnused().Connect([this] { Trim(); })) {}

SpriteCache::~SpriteCache() { Clear(); }

Texture* SpriteCache::Find(const std::string& key) {
    if (key.empty()) return nullptr;
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        RenderAssets::EnsureRegistered();
        auto entry = std::make_shared<Entry>();
        // Stored before the load starts, so a second request for the key finds it and starts no
        // other load.
        m_entries.emplace(key, entry);
        Load(entry, key).Forget();
        // Covers a load that has already finished by the time Forget returns.
        return entry->state == Entry::State::Ready ? entry->texture : nullptr;
    }
    // Only a cancelled load is tried again. A Failed entry stays in the map and gives nullptr
    // without another load or warning, until Trim or Clear removes it.
    if (it->second->state == Entry::State::Canceled) {
        it->second->state = Entry::State::Loading;
        Load(it->second, key).Forget();
    }
    return it->second->state == Entry::State::Ready ? it->second->texture : nullptr;
}

void SpriteCache::Prefetch() {
    for (Ui::Image* image : FindAll<Ui::Image>()) {
        if (image->Enabled() && !image->Sprite().empty()) (void)Find(image->Sprite());
    }
    for (Ui::TextureImage* image : FindAll<Ui::TextureImage>()) {
        if (image->Enabled() && !image->Texture().empty()) (void)Find(image->Texture());
    }
    for (RenderComponent* renderer : FindAll<RenderComponent>()) {
        if (!renderer->Enabled()) continue;
        if (!renderer->PictureKey().empty()) (void)Find(renderer->PictureKey());
        // A material without a main texture key needs no check here, since Find returns early on
        // an empty key.
        if (auto material = renderer->SharedMaterial()) (void)Find(material->MainTextureKey());
    }
    if (const auto& sky = RenderSettings::Skybox(); sky && !sky->MainTextureKey().empty()) (void)Find(sky->MainTextureKey());
}

bool SpriteCache::IsLoading() const {
    for (const auto& [key, entry] : m_entries) {
        if (entry->state == Entry::State::Loading) return true;
    }
    return false;
}

void SpriteCache::Trim() {
    // May hold the empty string, which matches no entry because Find never stores one.
    std::set<std::string, std::less<>> named;
    // Unlike Prefetch, these loops do not test Enabled(), so a disabled component keeps its
    // picture too.
    for (Ui::Image* image : FindAll<Ui::Image>(IncludeInactive::Yes)) named.insert(image->Sprite());
    for (Ui::TextureImage* image : FindAll<Ui::TextureImage>(IncludeInactive::Yes)) named.insert(image->Texture());
    for (RenderComponent* renderer : FindAll<RenderComponent>(IncludeInactive::Yes)) {
        named.insert(renderer->PictureKey());
        if (auto material = renderer->SharedMaterial()) named.insert(material->MainTextureKey());
    }
    if (const auto& sky = RenderSettings::Skybox()) named.insert(sky->MainTextureKey());
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (named.contains(it->first)) {
            ++it;
            continue;
        }
        // Set before erasing, since a Load still waiting on this entry reads it when it resumes.
        it->second->alive = false;
        it->second->handle.Release();
        it = m_entries.erase(it);
    }
}

void SpriteCache::Clear() {
    for (auto& [key, entry] : m_entries) {
        entry->alive = false;
        entry->handle.Release();
    }
    m_entries.clear();
}

}  // namespace Zelt::Engine
