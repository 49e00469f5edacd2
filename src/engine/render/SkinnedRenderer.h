#pragma once
// SkinnedRenderer: a model's renderer, standing in for a skinned mesh. Its "pose" is a quad of Size()
// world units centred on its node showing its sprite; there are no bones. BakeMesh gives that quad.

#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

namespace Zelt::Engine {

class SkinnedRenderer : public RenderComponent {
public:
    SkinnedRenderer() = default;

    // The picture's catalogue key; empty draws the material's main texture, if any, else nothing.
    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string key) { m_sprite = std::move(key); }
    // Width and height of the quad in local units (default 1 × 1; negative or non-finite:
    // ArgumentOutOfRangeError).
    Vector2 Size() const { return m_size; }
    void SetSize(Vector2 size);

    // Fills `mesh` with the current pose in local space: corners bottom-left, top-left, top-right,
    // bottom-right, two triangles, uv from the bottom-left.
    void BakeMesh(Mesh& mesh) const;

    const std::string& PictureKey() const override { return m_sprite; }

private:
    std::string m_sprite;
    Vector2 m_size{1.0f, 1.0f};
};

}  // namespace Zelt::Engine
