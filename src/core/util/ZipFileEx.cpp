/*
 * Unpacks a zip archive inside a coroutine that gives the main loop a frame after each entry. An
 * entry's exceptions are turned into a logged false by a helper, and the loop counts these, while
 * a failure to make the folder or open the archive leaves the coroutine as an exception. Progress
 * follows the entries' lengths, not their number.
 */
#include "core/util/ZipFileEx.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/platform/IoError.h"
#include "engine/platform/ZipArchive.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"

namespace ZeltKit::ZipFileEx {

namespace fs = std::filesystem;
using Zelt::Engine::Log;
using Zelt::Engine::Task;
using Zelt::Engine::ZipArchive;

namespace {

std::string WithForwardSlashes(std::string text) {
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    return text;
}

// One entry's write; failures are logged and reported, never thrown.
bool TryWriteEntry(const ZipArchive& archive, std::size_t index, const fs::path& destinationDirectory) {
    fs::path target;
    try {
        target = ZipArchive::ResolveEntryPath(destinationDirectory, archive.Entries()[index].fullName);
    } catch (const std::exception& e) {
        Log::Exception(e);
        return false;
    }
    ZELT_LOG_INFO(WithForwardSlashes((destinationDirectory / archive.Entries()[index].fullName).string()));
    try {
        archive.ExtractEntry(index, target);
        return true;
    } catch (const std::exception& e) {
        Log::Exception(e);
        return false;
    }
}

}  // namespace

Task<bool> AlreadyExtractToDirectory(const std::string& /*sourceArchiveFileName*/,
                                     const std::string& /*destinationDirectoryName*/) {
    return Task<bool>::FromResult(false);
}

// The strings and the callback are taken by value because the coroutine goes on after the call has
// returned, when references to a caller's temporaries would dangle.
Task<bool> ExtractToDirectoryWithProgress(std::string sourceArchiveFileName,
                                          std::string destinationDirectoryName,
                                          std::function<void(float)> progress) {
    if (co_await AlreadyExtractToDirectory(sourceArchiveFileName, destinationDirectoryName)) co_return true;

    const fs::path destination(destinationDirectoryName);
    std::error_code ec;
    // With the error_code overload an existing folder is no error, and a real failure can be
    // rethrown below with the folder's name.
    fs::create_directories(destination, ec);
    if (ec) {
        throw Zelt::Engine::IoError("Could not create the folder '" + destinationDirectoryName +
                                    "': " + ec.message() + ".");
    }

    int errCount = 0;
    ZipArchive archive = ZipArchive::Open(sourceArchiveFileName);
    const std::uint64_t totalBytes = archive.TotalLength();
    std::uint64_t currentBytes = 0;

    for (std::size_t i = 0; i < archive.Entries().size(); ++i) {
        const bool written = TryWriteEntry(archive, i, destination);
        // Back on the main loop a frame later: one entry a frame.
        co_await Zelt::Engine::NextFrame();
        if (!written) ++errCount;
        // The length of a failed entry is added too, so the fraction still advances: with a total
        // of 100, entries of 30 and 70 bytes report 0.3 and then 1.
        currentBytes += archive.Entries()[i].length;
        if (progress) {
            progress(totalBytes == 0 ? 1.0f
                                     : static_cast<float>(currentBytes) / static_cast<float>(totalBytes));
        }
    }
    co_return errCount == 0;
}

}  // namespace ZeltKit::ZipFileEx
