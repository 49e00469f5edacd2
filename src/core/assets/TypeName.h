#pragma once
// The full name of a type (namespaces and name), for log lines.

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace Zelt::App::ResourceManagement {

template <class T>
std::string FullTypeName() {
    int status = 0;
    char* text = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && text ? text : typeid(T).name();
    std::free(text);
    return name;
}

}  // namespace Zelt::App::ResourceManagement
