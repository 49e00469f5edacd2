/*
 * Measures glyphs and lines by asking SDL2_ttf once at the reference size and scaling the result
 * linearly to the size asked for. Whether m_font is set decides the mode: with a font the metric
 * methods scale stored values, without one they answer from m_unit. FromFile starts SDL2_ttf
 * before opening anything, and a glyph missing from the face is looked up in one fallback face
 * shared by all assets.
 */
#include "engine/ui/FontAsset.h"

#include <SDL2/SDL_ttf.h>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::Engine::Ui {

namespace {

// Metrics are read at this size and scaled linearly.
constexpr int kReferenceSize = 64;

void EnsureTtf() {
    // The static initialiser runs once on success; if it throws, the next call tries TTF_Init
    // again.
    static const bool ready = [] {
        if (TTF_Init() != 0) throw AssetLoadError(std::string("SDL2_ttf failed to start: ") + TTF_GetError());
        return true;
    }();
    (void)ready;
}

// The fallback face at the reference size, opened once; null when it is not installed.
TTF_Font* FallbackFont() {
    // A failed open is remembered as null too, so the warning is logged once and the file is not
    // tried again.
    static TTF_Font* font = [] {
        TTF_Font* opened = TTF_OpenFont(FontAsset::kFallbackFontPath, kReferenceSize);
        if (!opened) Log::Warning(std::string("No fallback font: ") + TTF_GetError());
        return opened;
    }();
    return font;
}

}  // namespace

std::shared_ptr<FontAsset> FontAsset::FromFile(const std::string& path) {
    EnsureTtf();
    TTF_Font* font = TTF_OpenFont(path.c_str(), kReferenceSize);
    if (!font) throw AssetLoadError("Cannot load font '" + path + "': " + TTF_GetError());
    std::shared_ptr<FontAsset> asset(new FontAsset());
    asset->m_path = path;
    asset->m_font = font;
    asset->m_ascent = static_cast<float>(TTF_FontAscent(font));
    // SDL2_ttf reports descent as a negative number below the baseline; the sign is turned so
    // Descent returns a positive distance.
    asset->m_descent = static_cast<float>(-TTF_FontDescent(font));
    asset->m_lineSkip = static_cast<float>(TTF_FontLineSkip(font));
    return asset;
}

std::shared_ptr<FontAsset> FontAsset::FixedAdvance(float unit) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!(unit > 0.0f)) throw ArgumentOutOfRangeError("The fixed advance must be positive.");
    std::shared_ptr<FontAsset> asset(new FontAsset());
    asset->m_path = "<fixed>";
    asset->m_unit = unit;
    return asset;
}

std::shared_ptr<FontAsset> FontAsset::Default() {
    static std::shared_ptr<FontAsset> font;
    static bool tried = false;
    if (!tried) {
        // Set before loading, so a failed load is not repeated and later calls return the same
        // null.
        tried = true;
        try {
            font = FromFile(kDefaultFontPath);
        } catch (const AssetLoadError& e) {
            Log::Error(e.what());
        }
    }
    return font;
}

FontAsset::~FontAsset() {
    if (m_font) TTF_CloseFont(m_font);
}

float FontAsset::Advance(char32_t codePoint, float size, bool bold, bool italic) const {
    if (!m_font) return m_unit;
    const int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    // The cache key leaves out size, because widths are stored at the reference size. A glyph
    // whose metrics cannot be read keeps the 0 inserted here.
    auto [it, inserted] = m_advances.try_emplace({codePoint, style}, 0.0f);
    if (inserted) {
        TTF_Font* face = m_font;
        if (!TTF_GlyphIsProvided32(face, static_cast<Uint32>(codePoint))) {
            TTF_Font* fallback = FallbackFont();
            if (fallback && TTF_GlyphIsProvided32(fallback, static_cast<Uint32>(codePoint))) face = fallback;
        }
        // Style is state on the face, which other measurements share, so it is set before every
        // metrics query.
        TTF_SetFontStyle(face, style);
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(face, static_cast<Uint32>(codePoint), &minX, &maxX, &minY, &maxY, &advance) == 0) {
            it->second = static_cast<float>(advance);
        }
    }
    // An advance of 32 at the reference size gives 32 * 16 / 64 = 8 at size 16.
    return it->second * size / static_cast<float>(kReferenceSize);
}

float FontAsset::Ascent(float size) const {
    return m_font ? m_ascent * size / static_cast<float>(kReferenceSize) : m_unit;
}

float FontAsset::Descent(float size) const {
    return m_font ? m_descent * size / static_cast<float>(kReferenceSize) : 0.0f;
}

float FontAsset::LineHeight(float size) const {
    return m_font ? m_lineSkip * size / static_cast<float>(kReferenceSize) : m_unit;
}

}  // namespace Zelt::Engine::Ui
