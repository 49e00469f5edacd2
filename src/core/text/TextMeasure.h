#pragma once
// Widths of single-line texts as a UI text component would draw them, trailing spaces included, so a
// space that does not fit is seen by the line breakers.

#include <string_view>

#include "engine/ui/TextLayout.h"

namespace Zelt::UI {

// The sum of the glyph advances of `text` laid out on one line with `settings`.
float MeasureLineAdvance(std::string_view text, const Engine::Ui::TextSettings& settings);

}  // namespace Zelt::UI
