/*
 * Feeds bytes to one OpenSSL digest context and returns the raw digest. Both Compute overloads run
 * the same Hasher sequence of construct, Update and Finish; the stream overload calls Update once
 * per chunk, so memory use stays fixed however long the input is. An OpenSSL failure becomes
 * InvalidOperationError and a stream failure IoError. ToHex is a separate step that callers apply
 * to the result.
 */
#include "engine/platform/Digest.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

#include "engine/platform/IoError.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

namespace {

const EVP_MD* Algorithm(DigestKind kind) {
    switch (kind) {
        case DigestKind::Md5:
            return EVP_md5();
        case DigestKind::Sha1:
            return EVP_sha1();
        case DigestKind::Sha256:
            return EVP_sha256();
        case DigestKind::Sha512:
            return EVP_sha512();
    }
    // Reached when an integer outside the enumerators was cast to DigestKind.
    throw ArgumentOutOfRangeError("Unknown digest kind " + std::to_string(static_cast<int>(kind)) + ".");
}

// One digest computation; the context is freed however the computation ends.
class Hasher {
public:
    explicit Hasher(DigestKind kind) : m_context(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
        if (!m_context || EVP_DigestInit_ex(m_context.get(), Algorithm(kind), nullptr) != 1) {
            throw InvalidOperationError("The digest could not be initialised.");
        }
    }
    void Update(const void* data, std::size_t size) {
        // An empty span may carry a null pointer, so zero bytes never reach OpenSSL; the result is
        // then the digest of empty input.
        if (size > 0 && EVP_DigestUpdate(m_context.get(), data, size) != 1) {
            throw InvalidOperationError("The digest could not be updated.");
        }
    }
    std::vector<std::uint8_t> Finish() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(m_context.get(), out.data(), &length) != 1) {
            throw InvalidOperationError("The digest could not be finished.");
        }
        // The buffer fits the longest digest; length cuts it to the chosen one, such as 32 bytes
        // for SHA-256.
        return {out.begin(), out.begin() + length};
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_context;
};

}  // namespace

std::vector<std::uint8_t> Digest::Compute(DigestKind kind, std::span<const std::uint8_t> data) {
    Hasher hasher(kind);
    hasher.Update(data.data(), data.size());
    return hasher.Finish();
}

std::vector<std::uint8_t> Digest::Compute(DigestKind kind, std::istream& stream) {
    // A stream that already failed would read as empty input and give a plausible but wrong digest.
    if (stream.fail()) throw IoError("The stream cannot be read: it is in a failed state.");
    Hasher hasher(kind);
    std::array<char, 64 * 1024> buffer{};
    while (stream) {
        stream.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually comes up short and sets eof and fail together, yet its bytes
        // count. Using gcount hashes them: 70000 bytes arrive as 65536 and then 4464.
        hasher.Update(buffer.data(), static_cast<std::size_t>(stream.gcount()));
    }
    if (stream.bad()) throw IoError("The stream could not be read to its end.");
    // At its end: clear eof/fail so the caller can seek back or hash the (empty) rest again.
    stream.clear();
    return hasher.Finish();
}

std::string Digest::ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first: 0xA7 gives 'a' and then '7'.
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0f];
    }
    return text;
}

}  // namespace Zelt::Engine
