/*
 * Fills one table with a flag set for each UTF-16 code unit and answers lookups from it. The
 * constructor marks the ASCII range and then adds the flags of each letter list, so a unit in
 * several lists carries all their flags.
 */
#include "core/text/CharacterCategory.h"

namespace Zelt {
namespace {

using C = CharacterCategory::Categories;

constexpr std::u16string_view k_spaces = u"\u0020\u3000\u0009";
// Full-width digits lack the ASCII flags, so "7" and "７" have different flag sets and do not form
// one run.
constexpr std::u16string_view k_digits = u"0123456789０１２３４５６７８９ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹ";
constexpr std::u16string_view k_latin = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ÷";
constexpr std::u16string_view k_halfWidth = u"aoACEIDNOUYTsceidnuyt÷";
constexpr std::u16string_view k_kinsFront =
    u")]｝、。）〕〉》」』】?〟’”≫ぁぃぅぇぉっゃゅょゎァィゥェォヵヶッ゜ャュョヮ～‐ー…‥―!！？々〃ゝゞヽヾ・:;"
    u".,";
constexpr std::u16string_view k_kinsBack = u"(（[｛〔〈《「『【〝‘“≪";
constexpr std::u16string_view k_rotExcept = u"「」（）【】『』〈〉《》｛｝〝〟←→＜＞≦≧…‥―";
constexpr std::u16string_view k_upperRight = u"ぁぃぅぇぉっゃゅょゎァィゥェォヵヶッ゜ャュョヮ、。";
constexpr std::u16string_view k_mirror = u"ー～";

}  // namespace

CharacterCategory::CharacterCategory() {
    // Code 0 is left out and stays None, which the line breaker relies on for its end mark. "a"
    // ends up as Ascii 1 + HalfWidth 256 + Latin 8 = 265.
    for (int code = 0x0001; code <= 0x007F; ++code) m_flags[code] = m_flags[code] | C::Ascii | C::HalfWidth;
    static constexpr CategoryDefinition s_categoryDifinitions[] = {
        {C::Space, k_spaces},        {C::Digit, k_digits},          {C::Latin, k_latin},
        {C::HalfWidth, k_halfWidth}, {C::KinsFront, k_kinsFront},   {C::KinsBack, k_kinsBack},
        {C::RotExcept, k_rotExcept}, {C::UpperRight, k_upperRight}, {C::Mirror, k_mirror},
    };
    for (const auto& definition : s_categoryDifinitions)
        SetupCategory(definition.Category, definition.Letters);
}

void CharacterCategory::SetupCategory(Categories flag, std::initializer_list<int> codes) {
    for (int code : codes) {
        auto& entry = m_flags[static_cast<std::uint16_t>(code)];
        entry = entry | flag;
    }
}

void CharacterCategory::SetupCategory(Categories flag, std::u16string_view letters) {
    // OR keeps earlier flags, so list order and repeated letters do not matter.
    for (char16_t c : letters) m_flags[c] = m_flags[c] | flag;
}

const CharacterCategory& CharacterCategory::Instance() {
    // Built on the first call and shared afterwards; C++ guarantees a single initialization even
    // across threads.
    static const CharacterCategory s_characterCategory;
    return s_characterCategory;
}

// A char16_t cannot exceed 65535, so the index always fits the table.
CharacterCategory::Categories CharacterCategory::GetCategory(char16_t c) { return Instance().m_flags[c]; }

}  // namespace Zelt
