#pragma once
// Zip extraction into a folder entry by entry, with progress and a count of failed entries.

#include <functional>
#include <string>

#include "engine/task/Task.h"

namespace ZeltKit::ZipFileEx {

// Extracts every entry of the archive under destinationDirectoryName (created if missing), one entry a
// frame. A failed entry (unwritable, damaged, or a name that would land outside the destination) is
// logged and counted, and the others are still extracted: the result is false when any entry failed.
// progress, when given, receives written bytes / total bytes after each entry (1 when the total is 0).
// A missing or unreadable archive, or a destination that cannot be created, faults the task.
Zelt::Engine::Task<bool> ExtractToDirectoryWithProgress(std::string sourceArchiveFileName,
                                                        std::string destinationDirectoryName,
                                                        std::function<void(float)> progress = {});

// Whether the archive counts as already extracted there: always false, reading nothing.
Zelt::Engine::Task<bool> AlreadyExtractToDirectory(const std::string& sourceArchiveFileName,
                                                   const std::string& destinationDirectoryName);

}  // namespace ZeltKit::ZipFileEx
