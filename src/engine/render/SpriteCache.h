#pragma once
// SpriteCache: the pictures images and texture images name by key, loaded through Stowage as they are first
// asked for and held while the cache lives, or until the catalogue unloads unused assets and nothing names them. A load completes in a later frame; until then nothing is drawn.

#include <map>
#include <memory>
#include <string>

#include "engine/assets/AssetHandle.h"
#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

class Texture;

class SpriteCache {
public:
    SpriteCache();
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
    // Releases the pictures no live image, texture image, world renderer or the skybox names (inactive
    // ones count: a pooled view keeps its picture). Runs when the catalogue unloads unused assets.
    void Trim();

    struct Entry;

private:
    std::map<std::string, std::shared_ptr<Entry>> m_entries;
    Connection m_unloadingUnused;
};

}  // namespace Zelt::Engine
