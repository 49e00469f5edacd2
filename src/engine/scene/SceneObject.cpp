#include "engine/scene/SceneObject.h"

#include <limits>

namespace Zelt::Engine {

namespace {
std::uint64_t g_nextInstanceId = 1;
}

SceneObject::SceneObject() : m_id(g_nextInstanceId++) {
    SceneDetail::HandleSlots& table = SceneDetail::Slots();
    if (table.free.empty()) {
        m_slot = static_cast<std::uint32_t>(table.slots.size());
        table.slots.emplace_back();
    } else {
        m_slot = table.free.back();
        table.free.pop_back();
    }
    SceneDetail::HandleSlot& slot = table.slots[m_slot];
    slot.watched = false;
    m_generation = slot.generation;
}

SceneObject::SceneObject(const SceneObject&) : SceneObject() {}

// Normally released by the destruction step already; this covers objects that never joined a node.
SceneObject::~SceneObject() { ReleaseHandles(false); }

void SceneObject::ReleaseHandles(bool describe) {
    if (m_released) return;
    m_released = true;
    SceneDetail::HandleSlots& table = SceneDetail::Slots();
    SceneDetail::HandleSlot& slot = table.slots[m_slot];
    if (describe && slot.watched) {
        slot.description = Describe();
        slot.describedGeneration = m_generation;
    }
    // A slot whose generation would wrap is retired rather than reused.
    if (slot.generation == std::numeric_limits<std::uint32_t>::max()) return;
    ++slot.generation;
    table.free.push_back(m_slot);
}

}  // namespace Zelt::Engine
