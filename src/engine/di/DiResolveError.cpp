/*
 * Turns a type_info into a readable name with the C++ ABI demangler, falling back to the raw name
 * when demangling fails.
 */
#include "engine/di/DiResolveError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Zelt::Engine {

std::string TypeDisplayName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc buffer, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    if (status != 0 || !name) return type.name();
    return name.get();
}

}  // namespace Zelt::Engine
