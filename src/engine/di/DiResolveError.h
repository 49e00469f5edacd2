#pragma once
// Failures of dependency resolution: missing registrations, cycles, factories returning nothing.

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Zelt::Engine {

class DiResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The readable (demangled) name of a type, e.g. "Zelt::Engine::Foo".
std::string TypeDisplayName(const std::type_info& type);

template <class T>
std::string TypeDisplayName() {
    return TypeDisplayName(typeid(T));
}

}  // namespace Zelt::Engine
