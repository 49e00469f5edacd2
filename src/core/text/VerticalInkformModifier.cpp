/*
 * Rewrites the corners of a text's glyph quads in place, after layout. It first maps each
 * character index to the top-left corner of its cell, then picks a turn, a mirroring or no change
 * from the character's category. Quads that have no matching character or cell keep their corners.
 */
#include "core/text/VerticalInkformModifier.h"

#include <unordered_map>

#include "core/text/CharacterCategory.h"
#include "engine/runtime/Log.h"
#include "engine/text/Unicode.h"

namespace Zelt::UI {

using Engine::Vector2;
using Cat = CharacterCategory::Categories;

void VerticalInkformModifier::ModifyGlyphs(const Engine::Ui::Text& text,
                                           std::vector<Engine::Ui::GlyphQuad>& quads) {
    ZELT_LOG_INFO("VerticalInkformModifier.ModifyMesh:");
    if (text.GetText().empty()) return;
    const std::u16string units = Engine::ToUtf16(text.GetText());
    const float size = static_cast<float>(static_cast<int>(text.FontSize()));
    const float fontScale = 1.0f;  // one canvas unit per pixel
    const float fontPadding = m_fontPadding;
    const float fontSpacing = m_fontSpacing;

    // Each glyph's cursor: the top-left corner of its cell, at its line's top.
    const auto& layout = text.GetLayout();
    std::unordered_map<int, Vector2> cursors;
    for (const auto& c : layout.characters) {
        const float top = c.line >= 0 && c.line < static_cast<int>(layout.lines.size())
                              ? layout.lines[static_cast<std::size_t>(c.line)].top
                              : c.origin.y + c.ascent;
        cursors[c.index] = Vector2{c.origin.x * fontScale, top * fontScale};
    }

    for (auto& quad : quads) {
        // charIndex is used as an index into the UTF-16 units, so it is checked against their
        // count, not the UTF-8 length.
        if (quad.charIndex < 0 || quad.charIndex >= static_cast<int>(units.size())) continue;
        const Cat k = CharacterCategory::GetCategory(units[static_cast<std::size_t>(quad.charIndex)]);
        if (HasFlag(k, Cat::HalfWidth) || HasFlag(k, Cat::RotExcept)) continue;
        const auto found = cursors.find(quad.charIndex);
        if (found == cursors.end()) continue;
        const Vector2 cursor = found->second;
        float ex, ey, gx, gy;
        // (ex, ey) is the centre the corners are measured from, (gx, gy) the centre they are put
        // around; only this branch makes them differ.
        if (HasFlag(k, Cat::UpperRight)) {
            // Opposite corners: top-left and bottom-right.
            const Vector2 a = quad.corners[1];
            const Vector2 b = quad.corners[3];
            const float t = fontScale * 2.0f * fontPadding;
            ex = (a.x + b.x) / 2.0f;
            ey = (a.y + b.y) / 2.0f;
            // With padding 1 and spacing 1, a quad 12 wide and 10 high gets its centre at cursor.x
            // + 5.5 and cursor.y - 4; b.y - a.y is negative because y grows upwards.
            gx = (fontScale * fontSpacing - t + (b.x - a.x)) / 2.0f + cursor.x;
            gy = (t + (b.y - a.y)) / 2.0f + cursor.y;
        } else {
            // The centre of a square cell: size 40 with the cursor at (100, 0) gives (120, -20).
            ex = gx = cursor.x + size / 2.0f;
            ey = gy = cursor.y - size / 2.0f;
        }
        for (Vector2& v : quad.corners) {
            if (HasFlag(k, Cat::Mirror)) {
                // Keeps x and flips y about the centre.
                v = Vector2{gx + (v.x - ex), gy - (v.y - ey)};
            } else {
                // An offset of (1, 0) from the centre becomes (0, 1).
                v = Vector2{gx - (v.y - ey), gy + (v.x - ex)};
            }
        }
    }
}

}  // namespace Zelt::UI
