#pragma once
// The game's content for the app and ui suites, found through the build (the source tree it was
// configured from), so the programs run from any working directory.

#include <cstdlib>
#include <string>

namespace Zelt::App::Testing {

inline std::string SourceRoot() {
#ifdef ZELT_TEST_SOURCE_DIR
    return ZELT_TEST_SOURCE_DIR;
#else
    const char* root = std::getenv("ZELT_SOURCE_DIR");
    return root ? root : ".";
#endif
}

// A path below the source root, such as "content/input/actions.json".
inline std::string ContentPath(const std::string& relative) { return SourceRoot() + "/" + relative; }

}  // namespace Zelt::App::Testing
