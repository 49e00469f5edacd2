/*
 * Keeps a text and its settings, and turns them into a cached layout and then into glyph quads.
 * Setters only mark the layout dirty; GetLayout does the work when someone asks, and BuildGlyphs
 * starts from its result. The measuring methods lay the text out separately and leave the cache
 * untouched.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/runtime/Errors.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/FontAsset.h"

namespace Zelt::Engine::Ui {

namespace {

// A text whose default font cannot be read still measures, in the fixed font.
const std::shared_ptr<FontAsset>& FallbackFont() {
    // Made once, on first use, and shared by the texts that have no font of their own. Being
    // static, it lets Font return a reference.
    static const std::shared_ptr<FontAsset> font = [] {
        auto f = FontAsset::Default();
        return f ? f : FontAsset::FixedAdvance(8.0f);
    }();
    return font;
}

}  // namespace

void Text::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    m_dirty = true;
}

const std::shared_ptr<FontAsset>& Text::Font() const {
    return m_settings.font ? m_settings.font : FallbackFont();
}

void Text::SetFont(std::shared_ptr<FontAsset> font) {
    m_settings.font = std::move(font);
    m_dirty = true;
}

void Text::SetFontSize(float size) {
    // The negated comparison also catches NaN, which a plain test for size <= 0 would let through.
    if (!(size > 0.0f) || !std::isfinite(size)) throw ArgumentOutOfRangeError("The font size must be positive.");
    m_settings.fontSize = size;
    m_dirty = true;
}

void Text::SetAlignment(TextAnchor alignment) {
    m_settings.alignment = alignment;
    m_dirty = true;
}

void Text::SetOverflow(TextOverflow overflow) {
    m_settings.overflow = overflow;
    m_dirty = true;
}

void Text::SetWrapping(bool wrapping) {
    m_settings.wrapping = wrapping;
    m_dirty = true;
}

void Text::SetRichText(bool richText) {
    m_settings.richText = richText;
    m_dirty = true;
}

void Text::SetLineSpacing(float spacing) {
    if (!std::isfinite(spacing)) throw ArgumentOutOfRangeError("The line spacing must be finite.");
    m_settings.lineSpacing = spacing;
    m_dirty = true;
}

TextSettings Text::Settings() const {
    TextSettings s = m_settings;
    s.font = Font();
    s.color = GetColor();
    return s;
}

Vector2 Text::MeasurePreferred(const std::string& text, float width, float height) const {
    TextSettings s = Settings();
    const bool limitedWidth = std::isfinite(width) && width > 0.0f;
    const bool limitedHeight = std::isfinite(height) && height > 0.0f;
    s.wrapping = s.wrapping && limitedWidth;
    if (!limitedHeight) s.overflow = TextOverflow::Overflow;
    const TextLayoutResult r =
        LayOutText(text, s, Rect(0.0f, 0.0f, limitedWidth ? width : 0.0f, limitedHeight ? height : 0.0f));
    // preferredSize covers the whole text, cut lines included, so it is the answer only when
    // nothing was cut.
    if (!r.truncated) return r.preferredSize;
    float w = 0.0f;
    for (const TextLineInfo& line : r.lines) w = std::max(w, line.width);
    // Measured from the first kept top to the last kept bottom: tops of 0 and -20 with a height of
    // 20 give 40. The alignment offset cancels out, and no kept line gives 0.
    const float h = r.lines.empty() ? 0.0f : r.lines.front().top - r.lines.back().top + r.lines.back().height;
    return {w, h};
}

float Text::PreferredWidth() const { return MeasureText(m_text, Settings()).x; }

float Text::PreferredHeight() const {
    const RectTransform* rect = GetNode().GetRectTransform();
    // Without a rectangle the width is infinite, which turns wrapping off for the measurement.
    return MeasureText(m_text, Settings(), rect ? rect->Rect().width : INFINITY).y;
}

const TextLayoutResult& Text::GetLayout() const {
    const Rect rect = GetRectTransform().Rect();
    // The setters here do not see a change of rectangle or colour, so both are compared with those
    // of the last layout.
    if (m_dirty || !(rect == m_layoutRect) || !(GetColor() == m_layoutColor)) {
        m_layout = LayOutText(m_text, Settings(), rect);
        m_layoutRect = rect;
        m_layoutColor = GetColor();
        // Cleared last, so a layout that throws is tried again on the next call.
        m_dirty = false;
    }
    return m_layout;
}

void Text::RebuildLayout() {
    m_dirty = true;
    (void)GetLayout();
}

std::vector<GlyphQuad> Text::BuildGlyphs() const {
    std::vector<GlyphQuad> quads;
    for (const TextCharInfo& c : GetLayout().characters) {
        // A line break has an entry in the layout but nothing to draw.
        if (c.codePoint == U'\n') continue;
        GlyphQuad q;
        const float x0 = c.origin.x, x1 = c.origin.x + c.advance;
        const float y0 = c.origin.y - c.descent, y1 = c.origin.y + c.ascent;
        q.corners = {Vector2{x0, y0}, Vector2{x0, y1}, Vector2{x1, y1}, Vector2{x1, y0}};
        q.colors = {c.color, c.color, c.color, c.color};
        q.charIndex = c.index;
        q.codePoint = c.codePoint;
        quads.push_back(q);
    }
    for (const auto& component : GetNode().GetComponents<IGlyphModifier>()) {
        // A modifier that is not a Component has no enabled state and runs regardless. The quads
        // are built afresh on each call, so modifications do not pile up.
        if (auto* asComponent = dynamic_cast<Component*>(component); asComponent && !asComponent->Enabled()) continue;
        component->ModifyGlyphs(*this, quads);
    }
    return quads;
}

}  // namespace Zelt::Engine::Ui
