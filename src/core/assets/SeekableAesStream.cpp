#include "core/assets/SeekableAesStream.h"

#include <vector>

#include "engine/runtime/Errors.h"

namespace ZeltKit {

namespace {
constexpr std::size_t kBlock = 16;
}

SeekableAesStream::SeekableAesStream(std::unique_ptr<Stream> baseStream, std::string_view password,
                                     std::span<const std::uint8_t> salt, const BundleCryptoSettings& settings)
    : m_base(std::move(baseStream)),
      m_counterStart(settings.counterStart),
      m_counterHigh(settings.counterHigh) {
    if (!m_base) throw Zelt::Engine::ArgumentError("baseStream");
    const BundleKey key = DeriveBundleKey(password, salt, settings.iterations);
    m_encryptor = EVP_CIPHER_CTX_new();
    if (!m_encryptor ||
        EVP_EncryptInit_ex(m_encryptor, EVP_aes_128_ecb(), nullptr, key.data(), nullptr) != 1) {
        EVP_CIPHER_CTX_free(m_encryptor);
        throw Zelt::Engine::InvalidOperationError("The AES cipher cannot be set up.");
    }
    EVP_CIPHER_CTX_set_padding(m_encryptor, 0);
}

SeekableAesStream::~SeekableAesStream() { EVP_CIPHER_CTX_free(m_encryptor); }

std::size_t SeekableAesStream::Read(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count) {
    CheckSpan(buffer.size(), offset, count);
    const std::int64_t position = m_base->Position();
    const std::size_t n = m_base->Read(buffer, offset, count);
    Transform(buffer.data() + offset, n, position);
    return n;
}

void SeekableAesStream::Write(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count) {
    CheckSpan(buffer.size(), offset, count);
    Transform(buffer.data() + offset, count, m_base->Position());
    m_base->Write(buffer, offset, count);
}

void SeekableAesStream::Write(std::span<const std::uint8_t> buffer, std::size_t offset, std::size_t count) {
    CheckSpan(buffer.size(), offset, count);
    std::vector<std::uint8_t> copy(buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                                   buffer.begin() + static_cast<std::ptrdiff_t>(offset + count));
    Write(std::span<std::uint8_t>(copy), 0, count);
}

void SeekableAesStream::Transform(std::uint8_t* bytes, std::size_t count, std::int64_t position) const {
    if (count == 0) return;
    const auto p = static_cast<std::uint64_t>(position);
    std::uint64_t n = p / kBlock + m_counterStart;
    std::size_t j = p % kBlock;
    std::uint8_t counter[kBlock] = {};
    std::uint8_t keyBlock[kBlock] = {};
    std::copy(m_counterHigh.begin(), m_counterHigh.end(), counter + 8);
    for (std::size_t i = 0; i < count; ++i) {
        if (i == 0 || j == kBlock) {
            for (int b = 0; b < 8; ++b) counter[b] = static_cast<std::uint8_t>(n >> (8 * b));
            int produced = 0;
            if (EVP_EncryptUpdate(m_encryptor, keyBlock, &produced, counter, kBlock) != 1 ||
                produced != kBlock) {
                throw Zelt::Engine::InvalidOperationError("The AES cipher failed.");
            }
            ++n;
            if (i != 0) j = 0;
        }
        bytes[i] ^= keyBlock[j];
        ++j;
    }
}

}  // namespace ZeltKit
