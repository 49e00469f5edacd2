#pragma once
// Message digests (OpenSSL): MD5, SHA-1, SHA-256, SHA-512, of bytes or of a stream read to its end.

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <vector>

namespace Zelt::Engine {

enum class DigestKind { Md5, Sha1, Sha256, Sha512 };

class Digest {
public:
    static std::vector<std::uint8_t> Compute(DigestKind kind, std::span<const std::uint8_t> data);
    // Reads from the stream's current position to its end; the stream is left at its end with its
    // state cleared, so a second digest without rewinding is the digest of empty input. A stream
    // already failed or one whose read fails: IoError.
    static std::vector<std::uint8_t> Compute(DigestKind kind, std::istream& stream);

    static std::vector<std::uint8_t> Md5(std::span<const std::uint8_t> data) {
        return Compute(DigestKind::Md5, data);
    }
    static std::vector<std::uint8_t> Sha1(std::span<const std::uint8_t> data) {
        return Compute(DigestKind::Sha1, data);
    }
    static std::vector<std::uint8_t> Sha256(std::span<const std::uint8_t> data) {
        return Compute(DigestKind::Sha256, data);
    }
    static std::vector<std::uint8_t> Sha512(std::span<const std::uint8_t> data) {
        return Compute(DigestKind::Sha512, data);
    }
    static std::vector<std::uint8_t> Md5(std::istream& stream) { return Compute(DigestKind::Md5, stream); }
    static std::vector<std::uint8_t> Sha1(std::istream& stream) { return Compute(DigestKind::Sha1, stream); }
    static std::vector<std::uint8_t> Sha256(std::istream& stream) {
        return Compute(DigestKind::Sha256, stream);
    }
    static std::vector<std::uint8_t> Sha512(std::istream& stream) {
        return Compute(DigestKind::Sha512, stream);
    }

    // Two lower-case hexadecimal digits a byte, no separator.
    static std::string ToHex(std::span<const std::uint8_t> bytes);
};

}  // namespace Zelt::Engine
