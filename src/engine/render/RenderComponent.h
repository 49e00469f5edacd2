#pragma once
// RenderComponent: the base of world renderers (sprite views, skinned renderers). Shared materials are
// the ones assigned; Materials() turns each slot into a per-renderer instance on first access, which the
// renderer keeps and uses (and SharedMaterials() then reports) until shared materials are assigned again.
// A property block may be set for the whole renderer or for one slot; a slot's block replaces the
// renderer's block for that slot. Only slot 0 is drawn. Visibility follows the node's layer against a
// camera's culling mask. A copy shares its original's materials (instances included) and copies its blocks.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/PropertyBlock.h"
#include "engine/scene/Component.h"

namespace Zelt::Engine {

class RenderComponent : public Component {
public:
    RenderComponent(const RenderComponent& other);
    RenderComponent& operator=(const RenderComponent&) = delete;

    // The first material; nullptr when there is none.
    std::shared_ptr<Engine::Material> SharedMaterial() const;
    const std::vector<std::shared_ptr<Engine::Material>>& SharedMaterials() const { return m_materials; }
    // Replaces every slot by one; instances made so far are dropped.
    void SetSharedMaterial(std::shared_ptr<Engine::Material> material);
    void SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>> materials);

    // This renderer's own copy of the first material, made on first access; nullptr without materials.
    std::shared_ptr<Engine::Material> Material();
    // Every slot's own copy (empty slots stay empty).
    std::vector<std::shared_ptr<Engine::Material>> Materials();

    // An empty block removes the renderer's (or that slot's) block.
    void SetPropertyBlock(const PropertyBlock& block);
    void SetPropertyBlock(const PropertyBlock& block, int slot);
    // Copies the renderer's (or slot's) block into `block`; empty when none is set.
    void GetPropertyBlock(PropertyBlock& block) const;
    void GetPropertyBlock(PropertyBlock& block, int slot) const;
    // A block is set for the renderer or any slot.
    bool HasPropertyBlock() const;
    // The block that applies to a slot when drawing (the slot's, else the renderer's); nullptr when none.
    const PropertyBlock* EffectiveBlock(int slot) const;

    // Lower draws first within a camera; then farther first.
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    // The catalogue key of the picture it draws; empty when none.
    virtual const std::string& PictureKey() const = 0;

protected:
    RenderComponent() = default;

private:
    std::vector<std::shared_ptr<Engine::Material>> m_materials;
    std::vector<bool> m_instanced;  // per slot: m_materials holds this renderer's own copy
    std::optional<PropertyBlock> m_block;
    std::map<int, PropertyBlock> m_slotBlocks;
    int m_sortingOrder = 0;
};

}  // namespace Zelt::Engine
