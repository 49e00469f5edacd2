/*
 * Turns a draw list into SDL triangles, one geometry call per command, and lets render passes edit
 * the picture between commands. Textures, glyphs and fonts are made on first use and cached across
 * drawings; textures age out, while glyphs and fonts are dropped together once a limit is reached.
 * The backends differ in where pass pixels come from: the software one exposes its surface
 * directly, the window one copies pixels out and draws them back. SDL textures belong to their SDL
 * renderer, so each backend's destructor drops them before destroying it.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/FontAsset.h"

namespace Zelt::Engine {

namespace {

// Latin, Greek and Cyrillic for fonts that only carry CJK glyphs.
constexpr const char* kFallbackFontPath = Ui::FontAsset::kFallbackFontPath;
constexpr std::size_t kMaxGlyphs = 8192;
// Checked before a glyph is added, so the count can pass the limit by one: at 47 fonts, one glyph
// may still open its own font and the fallback.
constexpr std::size_t kMaxFonts = 48;


SDL_Color ToSdl(Color c) { return SDL_Color{ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)}; }

SDL_Vertex ToSdl(const DrawVertex& v) {
    return SDL_Vertex{SDL_FPoint{v.position.x, v.position.y}, ToSdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}};
}

// Called before a font is opened, so a renderer that draws no text does not start SDL_ttf.
void EnsureTtf() {
    if (!TTF_WasInit() && TTF_Init() != 0) throw InvalidOperationError(std::string("SDL2_ttf failed to start: ") + TTF_GetError());
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::shared_ptr<SpriteCache> sprites)
    : m_renderer(renderer), m_sprites(sprites ? std::move(sprites) : std::make_shared<SpriteCache>()) {
    // Geometry without a texture takes the renderer's blend mode, and SDL starts with none:
    // translucent shapes would come out opaque.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

// The backend destructor has already run DropTextures and destroyed the SDL renderer, so the maps
// are empty here and the call frees nothing twice. Fonts do not depend on the SDL renderer and can
// be closed this late.
Renderer::~Renderer() {
    DropTextures();
    for (auto& [key, font] : m_fonts) {
        if (font) TTF_CloseFont(font);
    }
}

void Renderer::SweepTextures() {
    // About ten seconds of frames: long enough that a picture shown now and then is not made again.
    constexpr std::uint64_t kUnusedDraws = 600;
    // Looks through the cache on every 60th drawing only. A texture last used in drawing 100 is
    // past its limit from 701 on and goes at 720.
    if (m_drawCount % 60 != 0) return;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // The limit is added to lastDraw, not subtracted from the unsigned m_drawCount, which
        // would wrap during the first 600 drawings.
        if (it->second.lastDraw + kUnusedDraws < m_drawCount) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::DropTextures() {
    for (auto& [key, cached] : m_textures) {
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    }
    m_textures.clear();
    for (auto& [key, glyph] : m_glyphs) {
        if (glyph.texture) SDL_DestroyTexture(glyph.texture);
    }
    m_glyphs.clear();
}

Vector2 Renderer::TargetSize() const {
    const Rect screen = RectTransform::ScreenRect();
    // Rounded to whole pixels, so the later casts to int lose nothing: 1079.6 becomes 1080, not
    // 1079.
    return {std::round(screen.width), std::round(screen.height)};
}

void Renderer::Draw() { Draw(BuildDrawList(*m_sprites, TargetSize())); }

// Commands are drawn in list order, later ones over earlier ones. The PassRunner lives for this
// one call, and with it the temporary targets of its passes.
void Renderer::Draw(const std::vector<DrawCommand>& list) {
    ++m_drawCount;
    SweepTextures();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    std::vector<SDL_Vertex> vertices;
    PassRunner passes;
    for (const DrawCommand& cmd : list) {
        if (cmd.kind == DrawKind::Pass) {
            // Asked before the pixels are fetched, because on a window that means a slow
            // read-back.
            if (!cmd.camera || !passes.HasPasses(*cmd.camera, cmd.passEvent)) continue;
            // A clip left by the previous command would cut the picture that PassPixelsDone draws
            // back.
            SDL_RenderSetClipRect(m_renderer, nullptr);
            // SDL may still hold earlier commands in its batch; the passes must find them already
            // drawn in the pixels.
            SDL_RenderFlush(m_renderer);
            const PixelView pixels = PassPixels();
            if (pixels.Empty()) continue;
            passes.Run(*cmd.camera, cmd.passEvent, pixels);
            PassPixelsDone();
            continue;
        }
        if (cmd.clip) {
            const SDL_Rect clip{cmd.clip->x, cmd.clip->y, cmd.clip->width, cmd.clip->height};
            // Skipping here leaves the old clip in place, which is harmless as each later command
            // sets or clears its own.
            if (clip.w <= 0 || clip.h <= 0) continue;
            SDL_RenderSetClipRect(m_renderer, &clip);
        } else {
            SDL_RenderSetClipRect(m_renderer, nullptr);
        }
        vertices.clear();
        SDL_Texture* texture = nullptr;
        if (cmd.kind == DrawKind::Glyph) {
            const Glyph* glyph = GlyphOf(cmd.glyph);
            if (!glyph) continue;
            texture = glyph->texture;
            const GlyphRun& g = cmd.glyph;
            // Maps a point of the glyph's picture to the target. Row `ascent` falls on the origin,
            // so the origin lies on the baseline: with origin (100, 200), unit axes, ascent 20 and
            // a 10 × 25 picture, the corners are (100, 180) and (110, 205). Other axes turn or
            // stretch the glyph.
            const auto at = [&](float u, float v) {
                return g.origin + g.right * u + g.down * (v - static_cast<float>(glyph->ascent));
            };
            const float w = static_cast<float>(glyph->width), h = static_cast<float>(glyph->height);
            const Vector2 p[4] = {at(0, h), at(0, 0), at(w, 0), at(w, h)};
            const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            // Two triangles sharing the diagonal from bottom left to top right.
            for (int i : {0, 1, 2, 0, 2, 3}) {
                vertices.push_back(ToSdl(DrawVertex{p[i], cmd.color, uv[i]}));
            }
        } else {
            if (cmd.kind == DrawKind::Image) {
                if (!cmd.texture) continue;
                texture = TextureOf(*cmd.texture);
                if (!texture) continue;
            }
            for (const DrawVertex& v : cmd.vertices) vertices.push_back(ToSdl(v));
        }
        if (vertices.empty()) continue;
        // Without an index list each three vertices form a triangle; a null texture draws the
        // plain vertex colours.
        SDL_RenderGeometry(m_renderer, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // Finishes the batch, so that a software surface holds the whole picture when GetPixel or
    // SavePng reads it.
    SDL_RenderFlush(m_renderer);
}

// The cache is keyed by address, and the serial tells a new texture at a reused address from the
// old one. Returns null when SDL could not make the texture.
SDL_Texture* Renderer::TextureOf(Texture& texture) {
    auto it = m_textures.find(&texture);
    if (it != m_textures.end()) {
        if (it->second.serial == texture.Serial()) {
            it->second.lastDraw = m_drawCount;
            return it->second.texture;
        }
        // Another texture now lives at this address.
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        m_textures.erase(it);
    }
    // SDL's software triangles sample textures under 4 pixels wrongly; an integer nearest upscale draws
    // the same.
    SDL_Surface* source = texture.Surface();
    SDL_Surface* scaled = nullptr;
    if (source->w < 4 || source->h < 4) {
        // Rounds 4 / shorter side up, so the shorter side reaches at least 4: a 3 × 10 picture
        // gets factor 2 and becomes 6 × 20, a 1 × 1 picture gets 4.
        const int factor = (4 + std::min(source->w, source->h) - 1) / std::min(source->w, source->h);
        scaled = SDL_CreateRGBSurfaceWithFormat(0, source->w * factor, source->h * factor, 32, SDL_PIXELFORMAT_RGBA32);
        if (scaled) {
            for (int y = 0; y < scaled->h; ++y) {
                // Pixels are copied as whole 32-bit values, hence the pitch in bytes divided by 4;
                // this relies on the source having four bytes per pixel.
                const auto* from = static_cast<const Uint32*>(source->pixels) + static_cast<std::ptrdiff_t>(y / factor) * (source->pitch / 4);
                auto* to = static_cast<Uint32*>(scaled->pixels) + static_cast<std::ptrdiff_t>(y) * (scaled->pitch / 4);
                for (int x = 0; x < scaled->w; ++x) to[x] = from[x / factor];
            }
            source = scaled;
        }
    }
    SDL_Texture* made = SDL_CreateTextureFromSurface(m_renderer, source);
    // Only the enlarged copy is freed; the other surface still belongs to the texture.
    if (scaled) SDL_FreeSurface(scaled);
    if (!made) {
        Log::Warning(std::string("Render: cannot make a texture of '") + texture.Key() + "': " + SDL_GetError());
    } else {
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    }
    // A failure is stored as null too, so a texture that is drawn constantly is not retried, nor
    // its warning repeated, in each drawing.
    m_textures.emplace(&texture, CachedTexture{texture.Serial(), made, m_drawCount});
    return made;
}

// Style is part of the key because SDL_ttf keeps it on the font object: bold and regular text need
// separate ones. A font that fails to open is cached as null, so its warning is not repeated for
// each glyph.
_TTF_Font* Renderer::FontOf(const std::string& path, int pixels, int style) {
    const FontKey key{path, pixels, style};
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    EnsureTtf();
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
    if (!font) {
        Log::Warning("Render: cannot open the font '" + path + "': " + TTF_GetError());
    } else {
        TTF_SetFontStyle(font, style);
    }
    m_fonts.emplace(key, font);
    return font;
}

// The pointer leads into m_glyphs and holds until the caches are cleared, which a later call may
// do; use it before asking for the next glyph.
const Renderer::Glyph* Renderer::GlyphOf(const GlyphRun& run) {
    const int style = (run.bold ? TTF_STYLE_BOLD : 0) | (run.italic ? TTF_STYLE_ITALIC : 0);
    const GlyphKey key{run.fontPath, run.pixelSize, style, run.codePoint};
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) return it->second.texture ? &it->second : nullptr;
    // Texts whose size animates meet many pixel sizes: start the caches over rather than grow without end.
    if (m_glyphs.size() >= kMaxGlyphs || m_fonts.size() >= kMaxFonts) {
        // Must come before FontOf below, or the font just fetched for this glyph could be closed
        // while in use.
        for (auto& [k, g] : m_glyphs) {
            if (g.texture) SDL_DestroyTexture(g.texture);
        }
        m_glyphs.clear();
        for (auto& [k, f] : m_fonts) {
            if (f) TTF_CloseFont(f);
        }
        m_fonts.clear();
    }
    Glyph glyph;
    TTF_Font* font = FontOf(run.fontPath, run.pixelSize, style);
    if (font && !TTF_GlyphIsProvided32(font, run.codePoint) && run.fontPath != kFallbackFontPath) {
        // The fallback replaces the run's font only if it has the character; otherwise the run's
        // own font still draws it.
        if (TTF_Font* fallback = FontOf(kFallbackFontPath, run.pixelSize, style);
            fallback && TTF_GlyphIsProvided32(fallback, run.codePoint)) {
            font = fallback;
        }
    }
    if (font) {
        // Drawn in white and tinted by the vertex colour, so one cached picture serves text of all
        // colours.
        const SDL_Color white{255, 255, 255, 255};
        if (SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, run.codePoint, white)) {
            glyph.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            glyph.width = surface->w;
            glyph.height = surface->h;
            // Taken from the font that really drew the glyph, so a fallback glyph sits on the same
            // baseline.
            glyph.ascent = TTF_FontAscent(font);
            SDL_FreeSurface(surface);
            if (glyph.texture) SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
        }
    }
    auto [slot, inserted] = m_glyphs.emplace(key, glyph);
    return slot->second.texture ? &slot->second : nullptr;
}

namespace {

// Each side falls back on its own: width 640 with height 0 on a 1920 × 1080 layout gives 640 ×
// 1080. RGBA32 means the bytes R, G, B, A in memory order on any platform, which GetPixel and
// PixelView count on.
SDL_Surface* MakeSurface(int width, int height) {
    const Rect screen = RectTransform::ScreenRect();
    const int w = width > 0 ? width : static_cast<int>(std::lround(screen.width));
    const int h = height > 0 ? height : static_cast<int>(std::lround(screen.height));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw InvalidOperationError(std::string("Cannot make the drawing surface: ") + SDL_GetError());
    return surface;
}

SDL_Renderer* MakeSoftware(SDL_Surface* surface) {
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        // The SoftwareRenderer is not yet constructed at this point and its destructor will not
        // run, so the surface has to be freed here.
        SDL_FreeSurface(surface);
        throw InvalidOperationError(std::string("Cannot make the software renderer: ") + SDL_GetError());
    }
    return renderer;
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(std::shared_ptr<SpriteCache> sprites, int width, int height)
    : SoftwareRenderer(MakeSurface(width, height), std::move(sprites)) {}

SoftwareRenderer::SoftwareRenderer(SDL_Surface* surface, std::shared_ptr<SpriteCache> sprites)
    : Renderer(MakeSoftware(surface), std::move(sprites)), m_surface(surface) {
    const Vector2 layout = TargetSize();
    if (surface->w != static_cast<int>(layout.x) || surface->h != static_cast<int>(layout.y)) {
        // A target of another size than the layout screen shows it scaled.
        SDL_RenderSetScale(Native(), static_cast<float>(surface->w) / layout.x, static_cast<float>(surface->h) / layout.y);
    }
}

// The order matters: textures belong to the SDL renderer, which in turn draws into the surface.
SoftwareRenderer::~SoftwareRenderer() {
    DropTextures();
    SDL_DestroyRenderer(Native());
    SDL_FreeSurface(m_surface);
}

// A view straight onto the surface: passes change the picture in place, so the empty
// PassPixelsDone of the base is enough.
PixelView SoftwareRenderer::PassPixels() {
    return PixelView{static_cast<std::uint8_t*>(m_surface->pixels), m_surface->pitch, m_surface->w, m_surface->h};
}

Color SoftwareRenderer::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return Color(0.0f, 0.0f, 0.0f, 0.0f);
    const auto* p = static_cast<const Uint8*>(m_surface->pixels) + static_cast<std::ptrdiff_t>(y) * m_surface->pitch + x * 4;
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

namespace {

// An SDL stream appending to a byte vector.
bool EncodePng(SDL_Surface* surface, std::vector<unsigned char>& out, std::string& error) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* ops) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(ops->hidden.unknown.data1)->size());
    };
    // The stream can only append, so it ignores the offset and reports the end as its position; a
    // move to an absolute position is refused.
    rw->seek = [](SDL_RWops* ops, Sint64, int whence) -> Sint64 {
        auto* bytes = static_cast<std::vector<unsigned char>*>(ops->hidden.unknown.data1);
        return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(bytes->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<unsigned char>*>(ops->hidden.unknown.data1);
        const auto* begin = static_cast<const unsigned char*>(data);
        bytes->insert(bytes->end(), begin, begin + size * count);
        // SDL expects the number of objects written, not of bytes.
        return count;
    };
    rw->close = [](SDL_RWops* ops) -> int {
        SDL_FreeRW(ops);
        return 0;
    };
    // The final 1 makes SDL_image close the stream, which frees rw; it must not be used after this
    // call.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace

bool SoftwareRenderer::SavePng(const std::string& path, std::string& error) const {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and needs no folder; one that already exists is no error.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        error = "cannot make the folder '" + parent.string() + "': " + ec.message();
        return false;
    }
    // Encoded in memory first: the file route would not report a failed write (a full disk, /dev/full).
    std::vector<unsigned char> png;
    if (!EncodePng(m_surface, png, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    int writeErrno = errno;
    // Flushing brings out errors that buffering would hide. It stands left of the && so that it
    // runs even after a short write.
    written = std::fflush(file) == 0 && written;
    if (!written) writeErrno = errno;
    bool closed = std::fclose(file) == 0;
    // A close error is reported only if the writing itself went well, so it does not hide the
    // earlier reason.
    if (written && !closed) writeErrno = errno;
    if (!written || !closed) {
        error = std::string("writing failed: ") + std::strerror(writeErrno);
        return false;
    }
    return true;
}

WindowRenderer::WindowRenderer(SDL_Window* window, std::shared_ptr<SpriteCache> sprites)
    : Renderer(
          [&]() -> SDL_Renderer* {
              SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
              if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
              if (!renderer) throw InvalidOperationError(std::string("The window has no renderer: ") + SDL_GetError());
              return renderer;
          }(),
          std::move(sprites)) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    const Vector2 size = TargetSize();
    // Lets the draw list use layout pixels while SDL scales them to the window and adds the bars.
    SDL_RenderSetLogicalSize(Native(), static_cast<int>(size.x), static_cast<int>(size.y));
}

WindowRenderer::~WindowRenderer() {
    // Not part of the base class's caches, so DropTextures does not cover it.
    if (m_passTexture) SDL_DestroyTexture(m_passTexture);
    DropTextures();
    SDL_DestroyRenderer(Native());
}

PixelView WindowRenderer::PassPixels() {
    // The letterboxed picture in output pixels: what the window shows.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(Native(), &viewport);
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(Native(), &sx, &sy);
    // SDL reads its viewport rounded down; the buffer holds the whole output besides, so a viewport
    // SDL sizes otherwise cannot write past it.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(Native(), &ow, &oh);
    // The viewport comes in layout units, and the scale turns it into output pixels: a 1920 × 1080
    // layout in a 960 × 600 window has scale 0.5, so 960 × 540 pixels are read, without the
    // 30-pixel bars above and below.
    const int w = std::min(ow, static_cast<int>(std::floor(static_cast<float>(viewport.w) * sx)));
    const int h = std::min(oh, static_cast<int>(std::floor(static_cast<float>(viewport.h) * sy)));
    if (w <= 0 || h <= 0) return {};
    m_passPixels.assign(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh) * 4, 0);
    // A null rectangle reads the current viewport. Rows are packed at w · 4 bytes, the pitch that
    // the view and PassPixelsDone use as well.
    if (SDL_RenderReadPixels(Native(), nullptr, SDL_PIXELFORMAT_RGBA32, m_passPixels.data(), w * 4) != 0) {
        static bool logged = false;
        if (!std::exchange(logged, true)) Log::Warning(std::string("Render: the window's pixels cannot be read for render passes: ") + SDL_GetError());
        // An empty view makes Draw skip the passes and PassPixelsDone at this point.
        return {};
    }
    m_passWidth = w;
    m_passHeight = h;
    return PixelView{m_passPixels.data(), w * 4, w, h};
}

// Relies on the size and pixels left by the last successful PassPixels. The streaming texture is
// kept between calls and made anew only when that size changes.
void WindowRenderer::PassPixelsDone() {
    int tw = 0, th = 0;
    if (m_passTexture) SDL_QueryTexture(m_passTexture, nullptr, nullptr, &tw, &th);
    if (!m_passTexture || tw != m_passWidth || th != m_passHeight) {
        if (m_passTexture) SDL_DestroyTexture(m_passTexture);
        m_passTexture = SDL_CreateTexture(Native(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, m_passWidth, m_passHeight);
        if (!m_passTexture) return;
        // The edited pixels replace the picture; with blending, the old one would show through
        // wherever alpha is below 1.
        SDL_SetTextureBlendMode(m_passTexture, SDL_BLENDMODE_NONE);
    }
    SDL_UpdateTexture(m_passTexture, nullptr, m_passPixels.data(), m_passWidth * 4);
    // A null destination fills the viewport, the same area that PassPixels read.
    SDL_RenderCopy(Native(), m_passTexture, nullptr, nullptr);
}

void WindowRenderer::Present() {
    // The layout screen may have changed size since the last frame.
    const Vector2 size = TargetSize();
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(Native(), &w, &h);
    // Compares the same truncated values that were set, so the logical size is touched only after
    // a real change.
    if (w != static_cast<int>(size.x) || h != static_cast<int>(size.y)) {
        SDL_RenderSetLogicalSize(Native(), static_cast<int>(size.x), static_cast<int>(size.y));
    }
    SDL_RenderPresent(Native());
}

}  // namespace Zelt::Engine
