#pragma once
// The start-up the fixture-run viewers (nodeview, runendview) share: their run is built from the master
// data and the save slots in memory, so they load the game's master file as battlesim does.

#include <cstdio>
#include <exception>
#include <memory>

#include "../common/ViewerLoop.h"
#include "app/boot/TextLookups.h"
#include "battlesim/Inputs.h"
#include "engine/assets/Stowage.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/CameraTrack.h"
#include "save/store/UserData.h"

namespace Zelt::Tools::Viewer {

// Memory preferences, the built assets, the master file, fresh save slots, the frame services, cameras
// and text look-ups. False (with the reason on stderr under the tool's name) when the master file fails.
inline bool StartFixtureRunViewer(const char* tool) {
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    Engine::Stowage::SetRoot(BattleSim::AssetsRoot());
    try {
        BattleSim::LoadMasterFile(BattleSim::AssetsRoot() / "Master/masterdata.bytes");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        return false;
    }
    App::Save::UserData::Instance().Initialize();
    InstallFrameServices();
    Engine::CameraSystem::Install();
    App::InstallTextLookups();
    return true;
}

}  // namespace Zelt::Tools::Viewer
