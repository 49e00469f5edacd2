#pragma once
// Version-4 GUIDs drawn from Random::Aux() (or a given generator); text is lower-case 8-4-4-4-12.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zelt::Engine {

class IGameRandom;

class Guid {
public:
    Guid() = default;
    static Guid NewGuid();
    // Drawn from random: keys whose order matters (shuffles) come from a seeded stream.
    static Guid NewGuid(IGameRandom& random);
    static Guid Empty() { return Guid(); }
    static std::optional<Guid> TryParse(std::string_view text);

    std::string ToString() const;
    bool IsEmpty() const;
    const std::array<std::uint8_t, 16>& Bytes() const { return m_bytes; }

    auto operator<=>(const Guid&) const = default;

private:
    std::array<std::uint8_t, 16> m_bytes{};
};

}  // namespace Zelt::Engine
