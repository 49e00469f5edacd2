#pragma once
// Reading a whole input file that a user names (a script, a scenario, a data file): a folder, a
// device or a pipe must give a clear error, and an endless one must not grow without bound.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace Zelt::Engine {

// The whole regular file, at most maxBytes of it. Throws AssetLoadError, whose message begins with
// `what` and names the file (escaped) and, for a file past the cap, the cap: missing, unreadable, a
// folder, a pipe, a device or a socket (refused before any read, so a pipe never blocks), or larger
// than maxBytes.
std::string ReadFileCapped(const std::filesystem::path& path, std::size_t maxBytes, std::string_view what);

// "N MiB" for a whole number of MiB, else "N bytes".
std::string ByteSizeText(std::size_t bytes);

}  // namespace Zelt::Engine
