/*
 * Measures a text by laying it out on one line and adding up the advances of its characters.
 */
#include "core/text/TextMeasure.h"

namespace Zelt::UI {

float MeasureLineAdvance(std::string_view text, const Engine::Ui::TextSettings& settings) {
    if (text.empty()) return 0.0f;
    Engine::Ui::TextSettings single = settings;
    // Changed on a copy, because the rectangle passed below has no width to wrap or fit into.
    single.wrapping = false;
    single.overflow = Engine::Ui::TextOverflow::Overflow;
    const auto layout = Engine::Ui::LayOutText(text, single, Engine::Rect(0.0f, 0.0f, 0.0f, 0.0f));
    float width = 0.0f;
    for (const auto& c : layout.characters) width += c.advance;
    return width;
}

}  // namespace Zelt::UI
