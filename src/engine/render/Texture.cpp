/*
 * Turns encoded images or raw pixels into RGBA32 surfaces owned by textures and sprites, reads
 * colours from JSON, and registers the loaders for these and for materials with Stowage. FromBytes
 * goes through Decode and FromPixels through FromRgba; both produce the same byte layout, which
 * GetPixel relies on. Either one throws on failure, so a texture made by these factories has a
 * surface. EnsureRegistered has to run before these types can be loaded by key.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/assets/Stowage.h"
#include "engine/render/Material.h"
#include "engine/data/Json.h"
#include "engine/runtime/Log.h"
#include "engine/text/HtmlColor.h"

#include <utility>

namespace Zelt::Engine {

namespace {

void EnsureImage() {
    // The static's initialiser runs the setup once, however many images are decoded.
    static const bool ready = [] {
        IMG_Init(IMG_INIT_PNG);
        return true;
    }();
    (void)ready;
}

SDL_Surface* Decode(std::span<const std::uint8_t> bytes, const std::string& name) {
    EnsureImage();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands `rw` to SDL_image, which closes it even when decoding fails. The stream reads
    // `bytes` in place, so they must stay valid until this call returns.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) throw AssetLoadError("Cannot decode image '" + name + "': " + IMG_GetError());
    // Converts whatever format the file had, so later code can count on four bytes per pixel in
    // the order R, G, B, A.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the result is checked, so a failed conversion does not leak the decoded
    // surface.
    SDL_FreeSurface(loaded);
    if (!rgba) throw AssetLoadError("Cannot convert image '" + name + "': " + SDL_GetError());
    return rgba;
}

SDL_Surface* FromRgba(int width, int height, std::span<const std::uint32_t> rgba) {
    // The signs are tested first because a negative size would turn into a huge std::size_t in the
    // product.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw ArgumentError("Texture::FromPixels: the pixel count must be width × height.");
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw AssetLoadError(std::string("Cannot create a texture: ") + SDL_GetError());
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, not width × 4, because SDL may pad them; the input has no
        // padding.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            // 0x11223344 is stored as the bytes 0x11, 0x22, 0x33, 0x44 on any machine, because the
            // shifts work on the value and not on its memory layout.
            const std::uint32_t p = rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            // 0xRRGGBBAA in, bytes R, G, B, A out.
            row[x * 4 + 0] = static_cast<std::uint8_t>(p >> 24);
            row[x * 4 + 1] = static_cast<std::uint8_t>(p >> 16);
            row[x * 4 + 2] = static_cast<std::uint8_t>(p >> 8);
            row[x * 4 + 3] = static_cast<std::uint8_t>(p);
        }
    }
    return surface;
}

}  // namespace

std::shared_ptr<Texture> Texture::FromBytes(std::span<const std::uint8_t> bytes, const std::string& name) {
    // std::make_shared could not reach the protected constructor. The new texture takes over the
    // surface and frees it in its destructor.
    return std::shared_ptr<Texture>(new Texture(Decode(bytes, name)));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const std::uint32_t> rgba) {
    return std::shared_ptr<Texture>(new Texture(FromRgba(width, height, rgba)));
}

std::shared_ptr<Sprite> Sprite::FromBytes(std::span<const std::uint8_t> bytes, const std::string& name) {
    return std::shared_ptr<Sprite>(new Sprite(Decode(bytes, name)));
}

std::shared_ptr<Sprite> Sprite::FromPixels(int width, int height, std::span<const std::uint32_t> rgba) {
    return std::shared_ptr<Sprite>(new Sprite(FromRgba(width, height, rgba)));
}

Texture::Texture(SDL_Surface* surface) : m_surface(surface) {
    static std::uint64_t next = 0;
    // Counts from 1, so no texture gets the serial 0. A sprite draws from the same counter.
    m_serial = ++next;
}

Texture::~Texture() {
    if (m_surface) SDL_FreeSurface(m_surface);
}

int Texture::Width() const { return m_surface->w; }
int Texture::Height() const { return m_surface->h; }

Color Texture::GetPixel(int x, int y) const {
    // Checked before the address is computed, since SDL does not bounds-check pixel access.
    if (x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return Color(0.0f, 0.0f, 0.0f, 0.0f);
    const auto* p = static_cast<const std::uint8_t*>(m_surface->pixels) + static_cast<std::ptrdiff_t>(y) * m_surface->pitch + x * 4;
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

std::shared_ptr<ColorAsset> ColorAsset::FromJson(std::string_view text, const std::string& name) {
    auto json = Json::Parse(text);
    if (!json || !json->is_object()) throw AssetLoadError("The colour '" + name + "' is no JSON object.");
    // The text form wins: when "color" is present, any "r", "g", "b" or "a" beside it is not read,
    // and a bad text throws instead of falling back to them.
    if (auto it = json->find("color"); it != json->end()) {
        Rgba rgba;
        if (!it->is_string() || !TryParseHtmlColor(it->get<std::string>(), rgba)) {
            throw AssetLoadError("The colour '" + name + "' has no valid \"color\" text.");
        }
        return std::make_shared<ColorAsset>(Color(rgba.r, rgba.g, rgba.b, rgba.a));
    }
    Color color;
    // A missing channel keeps the value a default Color has. Numbers are clamped, so 1.5 becomes 1
    // and -0.2 becomes 0, while a non-number throws.
    const auto channel = [&](const char* key, float& out) {
        auto it = json->find(key);
        if (it == json->end()) return;
        if (!it->is_number()) throw AssetLoadError("The colour '" + name + "' has a non-numeric \"" + key + "\".");
        out = Math::Clamp01(it->get<float>());
    };
    channel("r", color.r);
    channel("g", color.g);
    channel("b", color.b);
    channel("a", color.a);
    return std::make_shared<ColorAsset>(color);
}

namespace RenderAssets {

namespace {

// A name another module took first is left to it (logged once): images then cannot use that type.
template <class T>
void RegisterOnce(const char* name, Stowage::Loader<T> loader) {
    // A type that already has a name is left alone, which makes repeated calls harmless.
    if (!Stowage::TypeName<T>().empty()) return;
    try {
        Stowage::RegisterType<T>(name, std::move(loader));
    } catch (const DuplicateKeyError& e) {
        // A static in a function template exists once per T, so each type can log its own warning.
        static bool logged = false;
        if (!std::exchange(logged, true)) Log::Warning(std::string("Render: ") + e.what());
    }
}

}  // namespace

// SpriteCache::Find calls this for each new key, so types forgotten by a Stowage reset come back
// before the next load.
void EnsureRegistered() {
    RegisterOnce<Texture>("Texture", [](const AssetSource& s) { return Texture::FromBytes(s.bytes, s.key); });
    RegisterOnce<Sprite>("Sprite", [](const AssetSource& s) { return Sprite::FromBytes(s.bytes, s.key); });
    RegisterOnce<ColorAsset>("Color", [](const AssetSource& s) {
        // Views the bytes as text without copying them; the length is passed along because they
        // need not end in a null.
        return ColorAsset::FromJson({reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size()}, s.key);
    });
    RegisterOnce<Material>("Material", [](const AssetSource& s) {
        return Material::FromJson({reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size()}, s.key);
    });
}

}  // namespace RenderAssets

}  // namespace Zelt::Engine
