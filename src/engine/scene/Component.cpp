/*
 * Keeps a component's enabled flag and builds its description; a flag change is only stored while
 * no node is attached, and also goes to Lifecycle once one is.
 */
#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine {

namespace {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, hence std::free; if it fails, the mangled name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}

}  // namespace

Component::Component() = default;

Component::Component(const Component& other) : SceneObject(other), m_enabled(other.m_enabled) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return m_node->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Stored first, so IsActiveAndEnabled() already answers with the new flag during the
    // notification.
    m_enabled = enabled;
    if (m_node) SceneDetail::Lifecycle::EnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return m_enabled && m_node && m_node->ActiveInHierarchy(); }

std::string Component::Describe() const {
    // Dereferencing this makes typeid give the derived type, not Component.
    std::string text = TypeName(typeid(*this));
    if (m_node) text += " of '" + m_node->Name() + "'";
    return text;
}

}  // namespace Zelt::Engine
