#pragma once
// The world a whole battle runs in (the sample content's built master file, saves in memory) and the
// sample battle the suites win. Shared by the suites that play whole battles (they define
// ZELT_TEST_ASSETS_DIR).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Scenes.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::SampleWorld {

// Two crabs; three strikes kill one, the first turn's at slot 0, the rest at slot 1.
inline constexpr const char* k_winScenario = R"({
  "battle": "battle_v1_a", "style": "s0001", "seed": 5,
  "deck": ["card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
           "card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
           "card_lantern_strike", "card_lantern_strike"],
  "moves": [
    {"play": "card_lantern_strike", "target": 0}, {"play": "card_lantern_strike", "target": 0},
    {"play": "card_lantern_strike", "target": 0}, {"endTurn": true},
    {"play": "card_lantern_strike", "target": 1}, {"play": "card_lantern_strike", "target": 1},
    {"play": "card_lantern_strike", "target": 1}, {"endTurn": true}
  ]
})";

// Publishes the sample master file as the master database; false when the build has not written it.
inline bool LoadMaster() {
    std::ifstream in(std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "Master/masterdata.bytes",
                     std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    App::Mst::MstMemoryManager::Instance().CreateMemoryDatabase(bytes);
    return true;
}

// Saves go to memory, never to the disk.
inline void UseMemorySaves() {
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
}

inline void ResetUserData() {
    App::Save::UserData::ResetInstance();
    App::Save::UserData::Instance().Initialize();
}

// Saves in memory, the sample master and fresh user data; false when the master file is missing.
inline bool Enter() {
    UseMemorySaves();
    const bool loaded = LoadMaster();
    ResetUserData();
    return loaded;
}

// Leaves no scene, user data or master database behind for the next test.
inline void Leave() {
    Engine::Scenes::Reset();
    App::Save::UserData::ResetInstance();
    App::Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
}

}  // namespace Zelt::SampleWorld
