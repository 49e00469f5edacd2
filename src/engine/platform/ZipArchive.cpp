/*
 * Reads a zip archive's entry list once at opening and extracts entries to disk under path and
 * size checks. Open hands the libzip handle to a ZipArchive, which owns it until Close, a move or
 * destruction. ExtractToDirectoryAsync first resolves all names and compares the declared total
 * with the limit, then for each entry resolves the place again, looks for links and calls
 * ExtractEntry. ExtractEntry does the writing and takes its destination as given, so a caller
 * using it directly should get the path from ResolveEntryPath.
 */
#include "engine/platform/ZipArchive.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/platform/IoError.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"

namespace Zelt::Engine {

namespace fs = std::filesystem;

namespace {

std::string Quote(const fs::path& path) { return "'" + LogEscape(path.string()) + "'"; }

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Compares whole path components rather than characters: "/out" contains "/out/a" but not
// "/output/a". A path counts as inside itself. Neither path is normalised here, so callers pass
// resolved ones.
bool IsInside(const fs::path& root, const fs::path& candidate) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c) {
        if (r->empty()) continue;  // a trailing separator of root
        if (c == candidate.end() || *r != *c) return false;
    }
    return true;
}

void CreateFolders(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // An existing folder is no error, so ec decides and not the returned bool.
    if (ec) throw IoError("Could not create the folder " + Quote(folder) + ": " + ec.message() + ".");
}

}  // namespace

ZipArchive ZipArchive::Open(const fs::path& path) {
    int code = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        if (code == ZIP_ER_NOENT) throw IoError("Could not find the archive " + Quote(path) + ".");
        throw IoError("Could not open the archive " + Quote(path) + ": " + ZipErrorText(code) + ".");
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<ZipEntry> entries;
    entries.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME)) {
            // No ZipArchive owns the handle yet, so it must be released by hand before throwing.
            zip_discard(archive);
            throw IoError("The archive " + Quote(path) + " has an unreadable entry " + std::to_string(i) +
                          ".");
        }
        // An entry of unknown size is listed with length 0. ExtractEntry then allows it no bytes,
        // so it fails as soon as it yields content.
        entries.push_back({stat.name, (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0});
    }
    return ZipArchive(path, archive, std::move(entries));
}

ZipArchive::ZipArchive(fs::path path, zip* archive, std::vector<ZipEntry> entries)
    : m_path(std::move(path)), m_archive(archive), m_entries(std::move(entries)) {}

ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_archive(std::exchange(other.m_archive, nullptr)),
      m_entries(std::move(other.m_entries)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
    if (this != &other) {
        // The handle held so far must be released before it is overwritten.
        Close();
        m_path = std::move(other.m_path);
        m_archive = std::exchange(other.m_archive, nullptr);
        m_entries = std::move(other.m_entries);
    }
    return *this;
}

ZipArchive::~ZipArchive() { Close(); }

// May be called repeatedly. The entry list stays, so Entries and TotalLength still answer
// afterwards, while ExtractEntry throws.
void ZipArchive::Close() {
    // Read-only: nothing to write back.
    if (m_archive) zip_discard(std::exchange(m_archive, nullptr));
}

std::uint64_t ZipArchive::TotalLength() const {
    std::uint64_t total = 0;
    for (const auto& entry : m_entries) total += entry.length;
    return total;
}

// Works in two stages. The name is first checked and rebuilt segment by segment as text; then the
// result is compared with root on the real file system, following links.
fs::path ZipArchive::ResolveEntryPath(const fs::path& root, std::string_view entryName) {
    auto refuse = [&](const char* why) {
        return InvalidOperationError("The zip entry '" + LogEscape(entryName) + "' " + why + ".");
    };
    // A NUL would end the path early at the system call, so the file opened would differ from the
    // name checked.
    if (entryName.find('\0') != std::string_view::npos) throw refuse("contains a NUL character");
    std::string name(entryName);
    for (char& c : name) {
        // Done before the other checks so that "..\x" and "\x" are caught like "../x" and "/x".
        if (c == '\\') c = '/';
    }
    if (!name.empty() && name.front() == '/') throw refuse("is an absolute path");
    if (name.size() >= 2 && name[1] == ':') throw refuse("starts with a drive prefix");

    fs::path relative;
    std::size_t start = 0;
    // The bound is inclusive so that an empty name or a trailing slash gives one last empty
    // segment, which is skipped. "a//./b.txt" splits into "a", "", "." and "b.txt" and becomes
    // a/b.txt.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string_view segment(name.data() + start, end - start);
        if (segment == "..") throw refuse("climbs out of the target folder");
        if (!segment.empty() && segment != ".") relative /= fs::path(std::string(segment));
        start = end + 1;
    }
    // Names such as "", "." and "./" end up here.
    if (relative.empty()) throw refuse("names no file");

    const fs::path target = root / relative;
    // Symbolic links already in the target folder must not lead the write elsewhere.
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and normalises the rest, so this
    // works for files not yet written.
    const fs::path realRoot = fs::weakly_canonical(fs::absolute(root), ec);
    // Skipped after a failure above, which keeps that error in ec for the check below.
    const fs::path realTarget = ec ? fs::path() : fs::weakly_canonical(fs::absolute(target), ec);
    if (ec || !IsInside(realRoot, realTarget)) throw refuse("would be written outside the target folder");
    // The path is returned as built from the caller's root, not in its resolved form, so
    // RefuseLinksBelow can still see links in it.
    return target;
}

void ZipArchive::ExtractEntry(std::size_t index, const fs::path& destinationFile, std::uint64_t maxBytes) const {
    if (!m_archive) throw InvalidOperationError("The archive " + Quote(m_path) + " is closed.");
    if (index >= m_entries.size()) {
        throw ArgumentOutOfRangeError("The archive has " + std::to_string(m_entries.size()) +
                                      " entries, not " + std::to_string(index + 1) + ".");
    }
    const ZipEntry& entry = m_entries[index];
    if (entry.IsDirectory()) {
        CreateFolders(destinationFile);
        return;
    }
    if (destinationFile.has_parent_path()) CreateFolders(destinationFile.parent_path());

    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> source(zip_fopen_index(m_archive, index, 0),
                                                              &zip_fclose);
    if (!source) {
        // zip_strerror reads the error kept in the archive handle, where zip_fopen_index left it.
        throw IoError("Could not read the entry '" + LogEscape(entry.fullName) + "': " + zip_strerror(m_archive) + ".");
    }
    // Never through a link put in the file's place.
    int fd = ::open(destinationFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) throw IoError("Could not write the file " + Quote(destinationFile) + ": " + std::strerror(errno) + ".");
    // Returns the exception so that the throw stands at the call site. The message argument is
    // evaluated before the body runs, so an errno in it is read before close or remove can change
    // it.
    auto fail = [&](const std::string& message) {
        ::close(fd);
        std::error_code ec;
        fs::remove(destinationFile, ec);
        return IoError(message);
    };
    // An entry may write no more than it declares, nor more than the caller allows.
    const std::uint64_t limit = std::min(entry.length, maxBytes);
    std::uint64_t written = 0;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const zip_int64_t read = zip_fread(source.get(), buffer.data(), buffer.size());
        if (read < 0) {
            throw fail("The entry '" + LogEscape(entry.fullName) + "' is damaged: " + zip_file_strerror(source.get()) + ".");
        }
        if (read == 0) break;
        written += static_cast<std::uint64_t>(read);
        // Tested before the chunk is written. With a limit of 100000 and reads of 65536 and 40000,
        // the count reaches 105536 and the second chunk never gets to the file.
        if (written > limit) {
            throw fail("The entry '" + LogEscape(entry.fullName) + "' would write more than " + std::to_string(limit) +
                       " bytes.");
        }
        // write may take part of the data, so the rest is offered again from offset; a call
        // interrupted by a signal is repeated.
        for (zip_int64_t offset = 0; offset < read;) {
            ssize_t n = ::write(fd, buffer.data() + offset, static_cast<std::size_t>(read - offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw fail("Could not write the file " + Quote(destinationFile) + ": " + std::strerror(errno) + ".");
            offset += n;
        }
    }
    // Some file systems report a write error only at close. The fail helper is not used here
    // because it would close fd a second time.
    if (::close(fd) != 0) {
        std::error_code ec;
        fs::remove(destinationFile, ec);
        throw IoError("Could not finish the file " + Quote(destinationFile) + ".");
    }
}

// Checks the path one component at a time: for root /out and target /out/a/b.txt it looks at
// /out/a and then /out/a/b.txt, but not at /out itself. O_NOFOLLOW in ExtractEntry guards the last
// component alone; this covers the folders above it.
void ZipArchive::RefuseLinksBelow(const fs::path& root, const fs::path& target) {
    fs::path relative = target.lexically_relative(root);
    fs::path walk = root;
    for (const auto& part : relative) {
        if (part.empty() || part == ".") continue;
        walk /= part;
        std::error_code ec;
        // symlink_status describes the link itself, where status would follow it. A component that
        // does not exist is no link and passes.
        auto status = fs::symlink_status(walk, ec);
        if (!ec && fs::is_symlink(status))
            throw InvalidOperationError("The path " + Quote(walk) + " in the target folder is a symbolic link.");
    }
}

Task<> ZipArchive::ExtractToDirectoryAsync(fs::path destination, std::function<void(float)> progress,
                                           CancellationToken ct, std::uint64_t maxTotalBytes) {
    // Called for its exceptions; the paths are dropped. One bad name stops the extraction before
    // even the destination folder is created.
    for (const auto& entry : m_entries) ResolveEntryPath(destination, entry.fullName);
    const std::uint64_t total = TotalLength();
    if (total > maxTotalBytes) {
        throw IoError("The archive " + Quote(m_path) + " would write " + std::to_string(total) +
                      " bytes, more than the " + std::to_string(maxTotalBytes) + " allowed.");
    }
    CreateFolders(destination);

    std::uint64_t done = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // The first entry starts without a wait, so three entries take two waits. The check after
        // it also covers a token cancelled before the first entry.
        if (i > 0) co_await NextFrame(ct);
        ct.ThrowIfCancellationRequested();
        // Checked again just before the write: the folder may have changed since the last frame.
        fs::path target = ResolveEntryPath(destination, m_entries[i].fullName);
        if (m_entries[i].IsDirectory()) {
            // ExtractEntry creates the folders of a directory entry, so the links are checked
            // ahead of it.
            RefuseLinksBelow(destination, target);
        } else if (target.has_parent_path()) {
            // Parents are created first so that the link check walks folders that exist; the name
            // is then resolved once more against that final state.
            CreateFolders(target.parent_path());
            RefuseLinksBelow(destination, target);
            target = ResolveEntryPath(destination, m_entries[i].fullName);
        }
        // The entry may use what the declared lengths before it leave over: with 100 allowed and
        // 30 declared so far, 70.
        ExtractEntry(i, target, maxTotalBytes - done);
        done += m_entries[i].length;
        // Based on declared lengths: entries of 100 and 300 bytes report 0.25 and then 1.
        if (progress) progress(total == 0 ? 1.0f : static_cast<float>(done) / static_cast<float>(total));
    }
}

}  // namespace Zelt::Engine
