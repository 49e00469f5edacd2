#include "core/util/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace ZeltKit::Detail {

namespace {

std::string Demangle(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

}  // namespace

const std::string& DemangledDottedName(const std::type_info& type) {
    // Type names are the same for every battle and run: a cache of the process, not of a session.
    static std::unordered_map<std::type_index, std::string> names;
    auto [it, added] = names.try_emplace(std::type_index(type));
    if (added) it->second = Demangle(type);
    return it->second;
}

}  // namespace ZeltKit::Detail
