#pragma once
// The language key ("ja", "en_US", "zh_TW", "zh_CN") that localised master rows are selected by.
// The core library's language selection installs its current language here; until then it is "ja".

#include <functional>
#include <string>

namespace Zelt::App::Mst {

class MasterLanguage {
public:
    // Read at every lookup, never cached, so a change of language shows at the next read.
    static std::string CurrentKey();
    static void SetProvider(std::function<std::string()> provider);
    static void ResetProvider();
};

}  // namespace Zelt::App::Mst
