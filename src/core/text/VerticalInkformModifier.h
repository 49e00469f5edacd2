#pragma once
// VerticalInkformModifier: reshapes a Ui::Text's glyphs for vertical writing. Full-width glyphs turn a
// quarter turn counter-clockwise about their cell, the long-vowel mark and the full-width tilde are
// mirrored, small kana and the ideographic comma and full stop shift into the cell's upper right, and
// half-width characters, brackets, arrows and dashes stay as laid out. Shown turned a quarter turn
// clockwise, the lines read as columns.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace Zelt::UI {

class VerticalInkformModifier : public Engine::Component, public Engine::Ui::IGlyphModifier {
public:
    float FontPadding() const { return m_fontPadding; }
    void SetFontPadding(float padding) { m_fontPadding = padding; }
    float FontSpacing() const { return m_fontSpacing; }
    void SetFontSpacing(float spacing) { m_fontSpacing = spacing; }

    void ModifyGlyphs(const Engine::Ui::Text& text, std::vector<Engine::Ui::GlyphQuad>& quads) override;

private:
    float m_fontPadding = 1.0f;
    float m_fontSpacing = 1.0f;
};

}  // namespace Zelt::UI
