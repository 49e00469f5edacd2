/*
 * Keeps one process-wide language provider and asks it anew at each CurrentKey call. With none
 * installed, or after ResetProvider, the key is "ja".
 */
#include "master/records/MasterLanguage.h"

namespace Zelt::App::Mst {
namespace {

// Static inside a function, so that it is constructed before its first use, even by another
// static's initialiser.
std::function<std::string()>& Provider() {
    static std::function<std::string()> provider;
    return provider;
}

}  // namespace

std::string MasterLanguage::CurrentKey() {
    const auto& provider = Provider();
    return provider ? provider() : std::string("ja");
}

void MasterLanguage::SetProvider(std::function<std::string()> provider) { Provider() = std::move(provider); }

void MasterLanguage::ResetProvider() { Provider() = nullptr; }

}  // namespace Zelt::App::Mst
