#pragma once
// FontAsset: glyph metrics for UI text. A TrueType file is measured through SDL2_ttf at one reference size
// and scaled, so float sizes measure consistently; FixedAdvance is the deterministic font for tests.

#include <map>
#include <memory>
#include <string>

struct _TTF_Font;

namespace Zelt::Engine::Ui {

class FontAsset {
public:
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    // Glyphs a font lacks (the CJK default has no Latin letters) are measured and drawn from this one.
    static constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // A missing or unreadable file: AssetLoadError.
    static std::shared_ptr<FontAsset> FromFile(const std::string& path);
    // Every glyph advances `unit` whatever its size or style; ascent = line height = unit, descent 0.
    static std::shared_ptr<FontAsset> FixedAdvance(float unit = 1.0f);
    // The system fallback font, loaded once; nullptr (logged) when it cannot be read.
    static std::shared_ptr<FontAsset> Default();

    ~FontAsset();
    FontAsset(const FontAsset&) = delete;
    FontAsset& operator=(const FontAsset&) = delete;

    const std::string& Path() const { return m_path; }
    bool IsFixed() const { return m_font == nullptr; }

    float Advance(char32_t codePoint, float size, bool bold = false, bool italic = false) const;
    // Above the baseline.
    float Ascent(float size) const;
    // Below the baseline, positive.
    float Descent(float size) const;
    float LineHeight(float size) const;

private:
    FontAsset() = default;

    std::string m_path;
    _TTF_Font* m_font = nullptr;
    float m_unit = 1.0f;
    float m_ascent = 0.0f;  // at the reference size
    float m_descent = 0.0f;
    float m_lineSkip = 0.0f;
    mutable std::map<std::pair<char32_t, int>, float> m_advances;  // (code point, style) at the reference size
};

}  // namespace Zelt::Engine::Ui
