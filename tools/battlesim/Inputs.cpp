/*
 * Finds the build's assets and reads a tool's input files, turning failures into ScenarioError so
 * that a caller has one exception type to handle. File reads go through ReadFileCapped with a size
 * limit. Master data then goes into the process-wide MstMemoryManager, which the ID lookups and
 * decks depend on later.
 */
#include "battlesim/Inputs.h"

#include <cstdint>
#include <exception>
#include <system_error>
#include <vector>

#include "battlesim/Scenario.h"
#include "engine/runtime/FileRead.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::Tools::BattleSim {

std::filesystem::path AssetsRoot() {
    // Linux only: for /opt/game/bin/battlesim the result is /opt/game/assets. When the link cannot
    // be read, the path is relative to the working directory.
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("assets") : exe.parent_path().parent_path() / "assets";
}

std::string ReadScenarioFile(const std::filesystem::path& path) {
    try {
        return Engine::ReadFileCapped(path, kMaxScenarioBytes, "The scenario");
    } catch (const std::exception& e) {
        throw ScenarioError(e.what());
    }
}

void LoadMasterFile(const std::filesystem::path& path) {
    std::string bytes;
    try {
        bytes = Engine::ReadFileCapped(path, kMaxMasterBytes, "The master data");
    } catch (const std::exception& e) {
        throw ScenarioError(e.what());
    }
    try {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        App::Mst::MstMemoryManager::Instance().CreateMemoryDatabase(std::span<const std::uint8_t>(data, bytes.size()));
    } catch (const std::exception& e) {
        throw ScenarioError("The master data " + Quote(path.string()) + " cannot be loaded: " + e.what());
    }
}

}  // namespace Zelt::Tools::BattleSim
