#pragma once
// Class flags of every UTF-16 code unit, read by the line breakers and the vertical-text modifier.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Zelt {

class CharacterCategory {
public:
    enum class Categories : std::uint16_t {
        None = 0,
        Ascii = 1,
        Space = 2,
        Digit = 4,        // a run with identical flags is never broken
        Latin = 8,        // a run with identical flags is never broken
        KinsFront = 16,   // may not begin a line
        KinsBack = 32,    // may not end a line
        HalfWidth = 256,  // left unturned in vertical text
        UpperRight = 512,
        Mirror = 1024,
        RotExcept = 2048,
        Other = 32768,
    };

    struct CategoryDefinition {
        Categories Category;
        std::u16string_view Letters;
    };

    static Categories GetCategory(char16_t c);
    static const CharacterCategory& Instance();

private:
    CharacterCategory();
    void SetupCategory(Categories flag, std::initializer_list<int> codes);
    void SetupCategory(Categories flag, std::u16string_view letters);

    std::array<Categories, 65536> m_flags{};
};

constexpr CharacterCategory::Categories operator|(CharacterCategory::Categories a,
                                                  CharacterCategory::Categories b) {
    return static_cast<CharacterCategory::Categories>(static_cast<std::uint16_t>(a) |
                                                      static_cast<std::uint16_t>(b));
}
constexpr CharacterCategory::Categories operator&(CharacterCategory::Categories a,
                                                  CharacterCategory::Categories b) {
    return static_cast<CharacterCategory::Categories>(static_cast<std::uint16_t>(a) &
                                                      static_cast<std::uint16_t>(b));
}
// Whether `flags` carries any bit of `flag`.
constexpr bool HasFlag(CharacterCategory::Categories flags, CharacterCategory::Categories flag) {
    return (flags & flag) != CharacterCategory::Categories::None;
}

}  // namespace Zelt
