#pragma once
// The full text form of a type, namespaces joined by dots ("Zelt.App.Context"), as logs quote it.

#include <string>
#include <typeinfo>

namespace ZeltKit {

namespace Detail {
// Demangled once per type; the text lives as long as the process.
const std::string& DemangledDottedName(const std::type_info& type);
}

template <class T>
const std::string& TypeFullName() {
    static const std::string name = Detail::DemangledDottedName(typeid(T));
    return name;
}

}  // namespace ZeltKit
