/*
 * Keeps a renderer's material slots and its property blocks. m_instanced runs parallel to
 * m_materials and marks the slots that hold a copy made by this renderer: assigning shared
 * materials resets it, while Material() and Materials() clone an unmarked slot once and mark it.
 * Blocks are kept apart from the materials, and EffectiveBlock picks the one that applies to a
 * slot.
 */
#include "engine/render/RenderComponent.h"

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

RenderComponent::RenderComponent(const RenderComponent& other)
    : Component(other),
      m_materials(other.m_materials),
      m_instanced(other.m_materials.size(), false),
      m_block(other.m_block),
      m_slotBlocks(other.m_slotBlocks),
      m_sortingOrder(other.m_sortingOrder) {}

std::shared_ptr<Material> RenderComponent::SharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials.front();
}

void RenderComponent::SetSharedMaterial(std::shared_ptr<Engine::Material> material) {
    SetSharedMaterials({std::move(material)});
}

void RenderComponent::SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>> materials) {
    m_materials = std::move(materials);
    m_instanced.assign(m_materials.size(), false);
}

std::shared_ptr<Material> RenderComponent::Material() {
    if (m_materials.empty()) return nullptr;
    // A null slot has nothing to clone and stays unmarked.
    if (m_materials.front() && !m_instanced.front()) {
        m_materials.front() = std::make_shared<Engine::Material>(*m_materials.front());
        m_instanced.front() = true;
    }
    return m_materials.front();
}

std::vector<std::shared_ptr<Material>> RenderComponent::Materials() {
    for (std::size_t i = 0; i < m_materials.size(); ++i) {
        if (m_materials[i] && !m_instanced[i]) {
            m_materials[i] = std::make_shared<Engine::Material>(*m_materials[i]);
            m_instanced[i] = true;
        }
    }
    return m_materials;
}

void RenderComponent::SetPropertyBlock(const PropertyBlock& block) {
    if (block.IsEmpty()) {
        m_block.reset();
    } else {
        m_block = block;
    }
}

void RenderComponent::SetPropertyBlock(const PropertyBlock& block, int slot) {
    if (slot < 0) throw ArgumentOutOfRangeError("A material slot cannot be negative.");
    if (block.IsEmpty()) {
        // Erasing, rather than storing the empty block, lets the renderer's block apply to this
        // slot again; a stored one would hide it in EffectiveBlock.
        m_slotBlocks.erase(slot);
    } else {
        m_slotBlocks[slot] = block;
    }
}

// The caller's block is overwritten in either case, so nothing it held before remains.
void RenderComponent::GetPropertyBlock(PropertyBlock& block) const { block = m_block ? *m_block : PropertyBlock{}; }

void RenderComponent::GetPropertyBlock(PropertyBlock& block, int slot) const {
    auto it = m_slotBlocks.find(slot);
    block = it == m_slotBlocks.end() ? PropertyBlock{} : it->second;
}

bool RenderComponent::HasPropertyBlock() const { return m_block.has_value() || !m_slotBlocks.empty(); }

const PropertyBlock* RenderComponent::EffectiveBlock(int slot) const {
    // The blocks are not merged: a value only in the renderer's block is not seen through a slot
    // that has its own.
    if (auto it = m_slotBlocks.find(slot); it != m_slotBlocks.end()) return &it->second;
    return m_block ? &*m_block : nullptr;
}

}  // namespace Zelt::Engine
