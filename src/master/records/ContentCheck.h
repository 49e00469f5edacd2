#pragma once
// Soundness checks over a folder of authored master tables (content/master/<Table>.json): record
// shapes, unique keys, ID references along every chain the game follows, number texts, the default
// character and the glossary texts in all four languages. Each problem is one line.

#include <filesystem>
#include <string>
#include <vector>

namespace Zelt::App::Mst::Tool {

std::vector<std::string> CheckContentDirectory(const std::filesystem::path& dir);

}  // namespace Zelt::App::Mst::Tool
