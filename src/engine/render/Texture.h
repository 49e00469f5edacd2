#pragma once
// Picture assets: Texture (a PNG decoded to RGBA pixels), Sprite (a texture drawn by images) and ColorAsset
// (a named colour). RenderAssets registers their catalogue types "Texture", "Sprite" and "Color", and
// "Material" (engine/render/Material.h).

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/runtime/Math.h"

struct SDL_Surface;

namespace Zelt::Engine {

class Texture : public Asset {
public:
    // Decodes PNG (or any format SDL_image reads) bytes; undecodable: AssetLoadError naming `name`.
    static std::shared_ptr<Texture> FromBytes(std::span<const std::uint8_t> bytes, const std::string& name);
    // Width × height pixels, row-major from the top row, RGBA8.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const std::uint32_t> rgba);

    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const;
    int Height() const;
    // RGBA32 pixels, owned by the texture.
    SDL_Surface* Surface() const { return m_surface; }
    // The pixel at (x, y) from the top-left; out of range: transparent black.
    Color GetPixel(int x, int y) const;
    // Unique for the process: tells a texture from a later one made at the same address.
    std::uint64_t Serial() const { return m_serial; }

protected:
    explicit Texture(SDL_Surface* surface);

private:
    SDL_Surface* m_surface = nullptr;
    std::uint64_t m_serial = 0;
};

class Sprite : public Texture {
public:
    static std::shared_ptr<Sprite> FromBytes(std::span<const std::uint8_t> bytes, const std::string& name);
    static std::shared_ptr<Sprite> FromPixels(int width, int height, std::span<const std::uint32_t> rgba);

private:
    using Texture::Texture;
};

// {"color": "#RRGGBB" | "#RRGGBBAA"} or {"r":…, "g":…, "b":…, "a":…} with 0..1 components.
class ColorAsset : public Asset {
public:
    explicit ColorAsset(Color color) : m_color(color) {}
    static std::shared_ptr<ColorAsset> FromJson(std::string_view text, const std::string& name);
    Color Value() const { return m_color; }

private:
    Color m_color;
};

namespace RenderAssets {
// Registers the picture types with Stowage unless they are already there (Stowage::Reset forgets them).
void EnsureRegistered();
}  // namespace RenderAssets

}  // namespace Zelt::Engine
