#pragma once
// TextureImage: a graphic that shows a whole texture, or a part of it, stretched over its rectangle.
// Unlike Image it has no fills, slicing or aspect fitting; the render module draws it.

#include <string>

#include "engine/ui/Graphic.h"

namespace Zelt::Engine::Ui {

class TextureImage : public Graphic {
public:
    // The texture's asset key; empty draws nothing.
    const std::string& Texture() const { return m_texture; }
    void SetTexture(std::string key) { m_texture = std::move(key); }
    // The part of the texture shown, normalised, origin at the texture's bottom-left (y up, like the
    // rectangles). Sizes may be negative to mirror; non-finite values: ArgumentError.
    Rect UvRect() const { return m_uvRect; }
    void SetUvRect(Rect uv);

private:
    std::string m_texture;
    Rect m_uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Zelt::Engine::Ui
