#pragma once
// AES-128 single-block encryption (OpenSSL), the building block of counter-mode key streams.

#include <array>
#include <cstdint>

namespace Zelt::Engine {

class Aes128 {
public:
    using Block = std::array<std::uint8_t, 16>;
    using Key = std::array<std::uint8_t, 16>;

    static Block EncryptBlock(const Key& key, const Block& block);
};

}  // namespace Zelt::Engine
