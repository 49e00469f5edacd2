/*
 * Keeps one program-wide map from type name to factory, from which behaviours are made by name.
 */
#include "engine/anim/StateBehaviour.h"

#include <map>

namespace Zelt::Engine {
namespace {

std::map<std::string, StateBehaviour::Factory, std::less<>>& Factories() {
    // Built on first use, so registering from another file's static initialiser works.
    static std::map<std::string, StateBehaviour::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

void StateBehaviour::RegisterFactory(std::string typeName, Factory factory) {
    Factories()[std::move(typeName)] = std::move(factory);
}

void StateBehaviour::Unregister(std::string_view typeName) {
    auto it = Factories().find(typeName);
    if (it != Factories().end()) Factories().erase(it);
}

std::unique_ptr<StateBehaviour> StateBehaviour::Create(std::string_view typeName) {
    auto it = Factories().find(typeName);
    // An empty factory counts as unregistered, since calling it would throw bad_function_call.
    if (it == Factories().end() || !it->second) return nullptr;
    return it->second();
}

}  // namespace Zelt::Engine
