#pragma once
// Rich-text helpers: strip colour tags, and write a colour as "#RRGGBBAA".

#include <string>

#include "engine/runtime/Math.h"

namespace Zelt::App::UI::RichTextUtility {

inline constexpr const char* k_colorTagPattern = "<color=#[0-9a-fA-F]+>|</color>";

// Removes the colour tags with a hexadecimal code and their closing tags; other tags stay.
std::string GetPlainTextFormRichText(const std::string& text);
// Each channel clamped to 0..1, times 255, rounded half to even, as two upper-case hex digits.
std::string ColorToCode(Engine::Color colour);

}  // namespace Zelt::App::UI::RichTextUtility
