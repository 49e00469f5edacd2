#include "engine/runtime/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::Engine {

namespace {

// What a file that is not a regular one is, for the message.
const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "no regular file";
}

}  // namespace

std::string ByteSizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string ReadFileCapped(const std::filesystem::path& path, std::size_t maxBytes, std::string_view what) {
    const std::string named = std::string(what) + " " + LogEscape(path.string());
    // Opened without blocking, then asked what it is: a pipe with no writer would block the open,
    // a device or a pipe the reads.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw AssetLoadError(named + " cannot be read (" + std::strerror(errno) + ").");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "rb"), &std::fclose);
    if (!file) {
        const int error = errno;
        ::close(fd);
        throw AssetLoadError(named + " cannot be read (" + std::strerror(error) + ").");
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw AssetLoadError(named + " cannot be read (" + std::strerror(errno) + ").");
    if (S_ISDIR(info.st_mode)) throw AssetLoadError(named + " is a folder, not a file.");
    if (!S_ISREG(info.st_mode)) throw AssetLoadError(named + " is " + KindOf(info.st_mode) + ", not a regular file.");
    std::string text;
    char buffer[64 * 1024];
    // One byte past the cap tells a file of exactly maxBytes from a longer one (or one that grows).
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
