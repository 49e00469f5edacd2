#pragma once
// Renderer: draws the frame's draw list with an SDL renderer. Two backends share the drawing code:
// WindowRenderer shows it in an SDL window (scaled to the window, bars keeping the aspect), and
// SoftwareRenderer rasterises it into a surface in memory, with no display, for screenshots and tests.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"
#include "engine/runtime/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct _TTF_Font;

namespace Zelt::Engine {

class SpriteCache;

class Renderer {
public:
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the draw list from the live scene and draws it (not yet shown: Present).
    void Draw();
    void Draw(const std::vector<DrawCommand>& list);
    virtual void Present() {}

    // The drawing surface's size in pixels: the UI layout screen.
    Vector2 TargetSize() const;
    SpriteCache& Sprites() { return *m_sprites; }
    SDL_Renderer* Native() const { return m_renderer; }

protected:
    Renderer(SDL_Renderer* renderer, std::shared_ptr<SpriteCache> sprites);
    // Forgets every texture made for the SDL renderer (before it goes).
    void DropTextures();
    // Forgets textures no drawing has used for a while.
    void SweepTextures();
    // The frame's pixels drawn so far, for render passes to change in place (empty: passes do not run
    // on this renderer); PassPixelsDone hands the changes back.
    virtual PixelView PassPixels() { return {}; }
    virtual void PassPixelsDone() {}

private:
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int ascent = 0;
    };
    using FontKey = std::tuple<std::string, int, int>;  // path, pixel size, style
    using GlyphKey = std::tuple<std::string, int, int, char32_t>;

    SDL_Texture* TextureOf(Texture& texture);
    const Glyph* GlyphOf(const GlyphRun& run);
    _TTF_Font* FontOf(const std::string& path, int pixels, int style);

    SDL_Renderer* m_renderer = nullptr;
    std::shared_ptr<SpriteCache> m_sprites;
    struct CachedTexture {
        std::uint64_t serial = 0;
        SDL_Texture* texture = nullptr;
        std::uint64_t lastDraw = 0;
    };
    // Textures freed since stay until their address is reused or they go unused for a while.
    std::map<Texture*, CachedTexture> m_textures;
    std::uint64_t m_drawCount = 0;
    std::map<FontKey, _TTF_Font*> m_fonts;
    std::map<GlyphKey, Glyph> m_glyphs;
};

// Render passes (DrawKind::Pass) run on its pixels.
class SoftwareRenderer final : public Renderer {
public:
    // Of the UI layout screen's size unless given; throws InvalidOperationError when SDL cannot make it.
    explicit SoftwareRenderer(std::shared_ptr<SpriteCache> sprites = nullptr, int width = 0, int height = 0);
    ~SoftwareRenderer() override;

    // RGBA32 pixels of the last drawing.
    SDL_Surface* Surface() const { return m_surface; }
    Color GetPixel(int x, int y) const;
    // Writes the last drawing as PNG (parent folders made); false with the reason in `error`.
    bool SavePng(const std::string& path, std::string& error) const;

protected:
    PixelView PassPixels() override;

private:
    SoftwareRenderer(SDL_Surface* surface, std::shared_ptr<SpriteCache> sprites);

    SDL_Surface* m_surface = nullptr;
};

// Render passes read the window's pixels back (in output pixels) and draw the result over them, only at
// the pass points of cameras that have passes there.
class WindowRenderer final : public Renderer {
public:
    // Throws InvalidOperationError when the window offers no renderer.
    explicit WindowRenderer(SDL_Window* window, std::shared_ptr<SpriteCache> sprites = nullptr);
    ~WindowRenderer() override;
    void Present() override;

protected:
    PixelView PassPixels() override;
    void PassPixelsDone() override;

private:
    std::vector<std::uint8_t> m_passPixels;
    int m_passWidth = 0;
    int m_passHeight = 0;
    SDL_Texture* m_passTexture = nullptr;
};

}  // namespace Zelt::Engine
