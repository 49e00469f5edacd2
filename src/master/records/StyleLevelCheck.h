#pragma once
// Style levels that can never act: an ability bought into the list its type is not read from (a
// next-run bonus marked permanent is recorded for good and applied by no run; a permanent unlock
// marked as a bonus is spent unused), and a level whose condition names no story, so it is never
// offered. Warnings, one line each.

#include <filesystem>
#include <string>
#include <vector>

namespace Zelt::App::Mst::Tool {

std::vector<std::string> InertStyleLevels(const std::filesystem::path& dir);

}  // namespace Zelt::App::Mst::Tool
