#include "engine/runtime/Guid.h"

#include <typeinfo>

#include "engine/runtime/Random.h"

namespace Zelt::Engine {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr bool IsDashAt(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

Guid Guid::NewGuid() { return NewGuid(Random::Aux()); }

Guid Guid::NewGuid(IGameRandom& random) {
    Guid g;
    if (typeid(random) == typeid(XorShiftRandom)) {
        // The engine's own generator is drawn from without a virtual call: its Range(0, 65536) is the
        // low half of its next word. Its state stays in locals over the eight words (a byte store could
        // alias it) and is stored once.
        auto& xorShift = static_cast<XorShiftRandom&>(random);
        XorShiftRandom::State state = xorShift.GetState();
        for (std::size_t i = 0; i < 16; i += 2) {
            const std::uint32_t v = XorShiftRandom::Step(state);
            g.m_bytes[i] = static_cast<std::uint8_t>(v >> 8);
            g.m_bytes[i + 1] = static_cast<std::uint8_t>(v);
        }
        xorShift.SetState(state);
    } else {
        for (std::size_t i = 0; i < 16; i += 2) {
            const int v = random.Range(0, 65536);
            g.m_bytes[i] = static_cast<std::uint8_t>(v >> 8);
            g.m_bytes[i + 1] = static_cast<std::uint8_t>(v & 0xFF);
        }
    }
    g.m_bytes[6] = static_cast<std::uint8_t>((g.m_bytes[6] & 0x0F) | 0x40);  // version 4
    g.m_bytes[8] = static_cast<std::uint8_t>((g.m_bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return g;
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Guid g;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < 36;) {
        if (IsDashAt(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        int hi = HexValue(text[i]);
        int lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0 || IsDashAt(i + 1)) return std::nullopt;
        g.m_bytes[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    return g;
}

std::string Guid::ToString() const {
    static constexpr char kHex[] = "0123456789abcdef";
    // Written into place: battles turn ids into text often, and a push per digit cost more than the id.
    std::string out(36, '-');
    std::size_t at = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) ++at;
        out[at++] = kHex[m_bytes[i] >> 4];
        out[at++] = kHex[m_bytes[i] & 0xF];
    }
    return out;
}

bool Guid::IsEmpty() const {
    for (auto b : m_bytes) {
        if (b != 0) return false;
    }
    return true;
}

}  // namespace Zelt::Engine
