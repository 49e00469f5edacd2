#include "engine/scene/SceneObject.h"

namespace Zelt::Engine {

namespace {
std::uint64_t g_nextInstanceId = 1;
}

SceneObject::SceneObject()
    : m_anchor(std::make_shared<SceneDetail::HandleAnchor>()), m_id(g_nextInstanceId++) {
    m_anchor->object = this;
}

SceneObject::SceneObject(const SceneObject&) : SceneObject() {}

SceneObject::~SceneObject() {
    // Normally cleared by the destruction step already; this covers objects that never joined a node.
    if (m_anchor->object == this) {
        m_anchor->description = "An object";
        m_anchor->object = nullptr;
    }
}

}  // namespace Zelt::Engine
