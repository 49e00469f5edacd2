/*
 * Two independent helpers for colour markup; neither changes its input.
 */
#include "ui/panels/RichTextUtility.h"

#include <regex>

#include "engine/text/Format.h"

namespace Zelt::App::UI::RichTextUtility {

std::string GetPlainTextFormRichText(const std::string& text) {
    // Compiled once, on the first call.
    static const std::regex pattern(k_colorTagPattern);
    return std::regex_replace(text, pattern, "");
}

std::string ColorToCode(Engine::Color colour) {
    // 0.5 gives 127.5, rounds to 128 and prints as 80; 1.7 is clamped and prints as FF.
    auto channel = [](float v) { return Engine::Math::RoundToInt(Engine::Math::Clamp01(v) * 255.0f); };
    return Engine::Format("#{0:X2}{1:X2}{2:X2}{3:X2}", channel(colour.r), channel(colour.g), channel(colour.b),
                          channel(colour.a));
}

}  // namespace Zelt::App::UI::RichTextUtility
