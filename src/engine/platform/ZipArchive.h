#pragma once
// A zip archive open for reading (libzip), with safe extraction: an entry name that is absolute, has a
// ".." segment or would land outside the target folder is refused with InvalidOperationError.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

struct zip;

namespace Zelt::Engine {

struct ZipEntry {
    std::string fullName;  // the path inside the archive, as stored
    std::uint64_t length;  // uncompressed size in bytes
    bool IsDirectory() const {
        return !fullName.empty() && (fullName.back() == '/' || fullName.back() == '\\');
    }
};

class ZipArchive {
public:
    // A missing file or one that is not a readable zip archive: IoError.
    static ZipArchive Open(const std::filesystem::path& path);

    ZipArchive(ZipArchive&& other) noexcept;
    ZipArchive& operator=(ZipArchive&& other) noexcept;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    const std::filesystem::path& Path() const { return m_path; }
    // In the archive's entry order.
    const std::vector<ZipEntry>& Entries() const { return m_entries; }
    // Sum of the uncompressed lengths of all entries.
    std::uint64_t TotalLength() const;

    // Where an entry belongs under root: backslashes count as separators, "." segments are dropped.
    // An empty, absolute or drive-prefixed name, a ".." segment, a NUL, or a place outside root once
    // symbolic links are followed: InvalidOperationError.
    static std::filesystem::path ResolveEntryPath(const std::filesystem::path& root,
                                                  std::string_view entryName);

    // Writes one entry's content to destinationFile, creating missing parent folders and replacing an
    // existing file (never through a symbolic link in its place); a directory entry only creates the
    // folder. More bytes than the entry declares or than maxBytes, or any other failure: IoError, and
    // the partly written file is removed.
    void ExtractEntry(std::size_t index, const std::filesystem::path& destinationFile,
                      std::uint64_t maxBytes = UINT64_MAX) const;

    // Extracts every entry under destination (created if missing), one entry a frame. Every name is
    // checked before anything is written, and each entry's place again just before its write (a
    // symbolic link anywhere below destination on its way: InvalidOperationError). More than
    // maxTotalBytes declared or written in all: IoError. progress, when given, receives written bytes /
    // total bytes after each entry (1 when the total is 0). The archive must outlive the task.
    static constexpr std::uint64_t kDefaultMaxExtractBytes = std::uint64_t{256} << 20;
    Task<> ExtractToDirectoryAsync(std::filesystem::path destination,
                                   std::function<void(float)> progress = {}, CancellationToken ct = {},
                                   std::uint64_t maxTotalBytes = kDefaultMaxExtractBytes);

    void Close();

    // A symbolic link at any place from below root down to target: InvalidOperationError.
    static void RefuseLinksBelow(const std::filesystem::path& root, const std::filesystem::path& target);

private:
    ZipArchive(std::filesystem::path path, zip* archive, std::vector<ZipEntry> entries);

    std::filesystem::path m_path;
    zip* m_archive = nullptr;
    std::vector<ZipEntry> m_entries;
};

}  // namespace Zelt::Engine
