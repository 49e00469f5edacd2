#pragma once
// Ui::Text: the canvas text component. Its layout is computed on demand and cached until the text, a
// setting or the rectangle's size changes. Glyph modifiers on the same node reshape the glyph quads.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace Zelt::Engine::Ui {

class Text;

// One glyph as drawn: corners bottom-left, top-left, top-right, bottom-right in local space.
struct GlyphQuad {
    std::array<Vector2, 4> corners;
    std::array<Color, 4> colors;
    int charIndex = 0;  // UTF-16 index in the source
    char32_t codePoint = 0;
};

class IGlyphModifier {
public:
    virtual ~IGlyphModifier() = default;
    virtual void ModifyGlyphs(const Text& text, std::vector<GlyphQuad>& quads) = 0;
};

class Text : public Graphic {
public:
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    // The default font until one is set.
    const std::shared_ptr<FontAsset>& Font() const;
    void SetFont(std::shared_ptr<FontAsset> font);
    float FontSize() const { return m_settings.fontSize; }
    void SetFontSize(float size);
    TextAnchor Alignment() const { return m_settings.alignment; }
    void SetAlignment(TextAnchor alignment);
    TextOverflow Overflow() const { return m_settings.overflow; }
    void SetOverflow(TextOverflow overflow);
    bool Wrapping() const { return m_settings.wrapping; }
    void SetWrapping(bool wrapping);
    bool RichText() const { return m_settings.richText; }
    void SetRichText(bool richText);
    float LineSpacing() const { return m_settings.lineSpacing; }
    void SetLineSpacing(float spacing);

    // The settings this text lays out with (font resolved, colour included).
    TextSettings Settings() const;
    // The size `text` would need in this text's settings, wrapping at `width`, truncating at `height`
    // (either not positive or infinite: unlimited).
    Vector2 MeasurePreferred(const std::string& text, float width, float height) const;
    float PreferredWidth() const;
    float PreferredHeight() const;  // at the current width

    const TextLayoutResult& GetLayout() const;
    void RebuildLayout();
    // The layout's glyphs after every enabled IGlyphModifier on the node, in component order.
    std::vector<GlyphQuad> BuildGlyphs() const;

protected:
    void OnRectTransformDimensionsChange() override { m_dirty = true; }

private:
    std::string m_text;
    TextSettings m_settings;
    mutable bool m_dirty = true;
    mutable Rect m_layoutRect;
    // The layout bakes the colour into its runs, so a colour change lays the text out again.
    mutable Color m_layoutColor;
    mutable TextLayoutResult m_layout;
};

}  // namespace Zelt::Engine::Ui
