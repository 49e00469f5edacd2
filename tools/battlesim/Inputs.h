#pragma once
// The files the battle tools read before a battle runs, each checked whole: a bad one throws
// ScenarioError with a message that names the file and what is wrong (exit code 1).

#include <cstddef>
#include <filesystem>
#include <string>

namespace Zelt::Tools::BattleSim {

// What a tool reads of a master data file at most.
inline constexpr std::size_t kMaxMasterBytes = 256u << 20;

// The build's game files: "assets" beside the folder of the running program's folder.
std::filesystem::path AssetsRoot();

// The scenario file's text (at most kMaxScenarioBytes).
std::string ReadScenarioFile(const std::filesystem::path& path);

// Loads the master data file into the process's master database.
void LoadMasterFile(const std::filesystem::path& path);

}  // namespace Zelt::Tools::BattleSim
