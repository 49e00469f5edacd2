#pragma once
// SeekableAesStream: AES-128 in counter mode over another stream, at any position. Byte p is combined
// with byte p % 16 of E(key, counter(p / 16 + start)); reading and writing apply the same step, so one
// class both decrypts and encrypts. Reads in any order give the same bytes: nothing but the base
// stream's position changes between calls.

#include <openssl/evp.h>

#include <memory>
#include <span>
#include <string>

#include "core/assets/BundleCrypto.h"
#include "core/assets/Stream.h"

namespace ZeltKit {

class SeekableAesStream final : public Stream {
public:
    SeekableAesStream(std::unique_ptr<Stream> baseStream, std::string_view password,
                      std::span<const std::uint8_t> salt,
                      const BundleCryptoSettings& settings = BundleCryptoSettings::Current());
    ~SeekableAesStream() override;
    SeekableAesStream(const SeekableAesStream&) = delete;
    SeekableAesStream& operator=(const SeekableAesStream&) = delete;

    bool CanRead() const override { return m_base->CanRead(); }
    bool CanSeek() const override { return m_base->CanSeek(); }
    bool CanWrite() const override { return m_base->CanWrite(); }
    std::int64_t Length() const override { return m_base->Length(); }
    std::int64_t Position() const override { return m_base->Position(); }
    void SetPosition(std::int64_t position) override { m_base->SetPosition(position); }
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
        return m_base->Seek(offset, origin);
    }
    void SetLength(std::int64_t length) override { m_base->SetLength(length); }
    void Flush() override { m_base->Flush(); }
    std::size_t Read(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count) override;
    // Encrypts buffer[offset, offset + count) in place, then writes it: the caller's bytes are left
    // encrypted.
    void Write(std::span<const std::uint8_t> buffer, std::size_t offset, std::size_t count) override;
    // The same, on a buffer the caller lets us change.
    void Write(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count);

private:
    void Transform(std::uint8_t* bytes, std::size_t count, std::int64_t position) const;

    std::unique_ptr<Stream> m_base;
    EVP_CIPHER_CTX* m_encryptor = nullptr;
    std::uint64_t m_counterStart;
    std::array<std::uint8_t, 8> m_counterHigh;
};

}  // namespace ZeltKit
