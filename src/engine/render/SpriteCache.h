#pragma once
// SpriteCache: the pictures images and texture images name by key, loaded through Stowage as they are first
// asked for and held while the cache lives. A load completes in a later frame; until then nothing is drawn.

#include <map>
#include <memory>
#include <string>

#include "engine/assets/AssetHandle.h"

namespace Zelt::Engine {

class Texture;

class SpriteCache {
public:
    SpriteCache() = default;
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The picture when loaded; else starts its load (once) and returns nullptr. A key that fails to load
    // is logged once and stays missing.
    Texture* Find(const std::string& key);
    // Starts the loads of every active image's sprite, texture image's texture and world renderer's picture
    // and first material's main texture key.
    void Prefetch();
    bool IsLoading() const;
    void Clear();

    struct Entry;

private:
    std::map<std::string, std::shared_ptr<Entry>> m_entries;
};

}  // namespace Zelt::Engine
