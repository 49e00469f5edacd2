#pragma once
// A file path under the temporary folder that no other test process uses at the same time: tests run
// in parallel, one process each, and a shared fixed name lets them overwrite each other's files.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace Zelt::Engine::Test {

// "<temp>/<stem>_<pid>_<n><extension>", n counting the calls in this process.
inline std::filesystem::path UniqueTempPath(const std::string& stem, const std::string& extension = "") {
    static int calls = 0;
    return std::filesystem::temp_directory_path() /
           (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(++calls) + extension);
}

}  // namespace Zelt::Engine::Test
