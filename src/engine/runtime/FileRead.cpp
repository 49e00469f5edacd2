#include "engine/runtime/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::Engine {

std::string ByteSizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string ReadFileCapped(const std::filesystem::path& path, std::size_t maxBytes, std::string_view what) {
    const std::string named = std::string(what) + " " + LogEscape(path.string());
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw AssetLoadError(named + " is a folder, not a file.");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw AssetLoadError(named + " cannot be read (" + std::strerror(errno) + ").");
    std::string text;
    char buffer[64 * 1024];
    // One byte past the cap tells a file of exactly maxBytes from a longer one.
    while (text.size() <= maxBytes) {
        std::size_t want = std::min(sizeof buffer, maxBytes + 1 - text.size());
        std::size_t got = std::fread(buffer, 1, want, file.get());
        text.append(buffer, got);
        if (got < want) break;
    }
    if (std::ferror(file.get())) throw AssetLoadError(named + " cannot be read (" + std::strerror(errno) + ").");
    if (text.size() > maxBytes)
        throw AssetLoadError(named + " is larger than " + ByteSizeText(maxBytes) + " (the most that is read).");
    return text;
}

}  // namespace Zelt::Engine
