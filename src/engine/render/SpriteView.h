#pragma once
// SpriteView: a world sprite by catalogue key (loaded through the sprite cache like images), drawn by
// every camera that sees its layer, centred on its node: a picture of w × h pixels covers
// w / PixelsPerUnit × h / PixelsPerUnit world units. Colour and flips as on images.

#include <string>

#include "engine/render/RenderComponent.h"

namespace Zelt::Engine {

class SpriteView : public RenderComponent {
public:
    SpriteView() = default;

    // The sprite's catalogue key; empty draws the material's main texture, if any, else nothing.
    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string key) { m_sprite = std::move(key); }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    bool FlipX() const { return m_flipX; }
    void SetFlipX(bool value) { m_flipX = value; }
    bool FlipY() const { return m_flipY; }
    void SetFlipY(bool value) { m_flipY = value; }
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    // Not positive: ArgumentOutOfRangeError.
    void SetPixelsPerUnit(float value);

    const std::string& PictureKey() const override { return m_sprite; }

private:
    std::string m_sprite;
    Color m_color = Color::White();
    bool m_flipX = false;
    bool m_flipY = false;
    float m_pixelsPerUnit = 100.0f;
};

}  // namespace Zelt::Engine
