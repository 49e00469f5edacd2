#pragma once
// Seekable byte streams: the base the bundle reader and the decrypting stream share, with a file and a
// memory implementation. Reads and writes take (buffer, offset, count) and check the span first.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

namespace ZeltKit {

enum class SeekOrigin { Begin, Current, End };

class Stream {
public:
    virtual ~Stream() = default;

    virtual bool CanRead() const = 0;
    virtual bool CanSeek() const = 0;
    virtual bool CanWrite() const = 0;
    virtual std::int64_t Length() const = 0;
    virtual std::int64_t Position() const = 0;
    virtual void SetPosition(std::int64_t position) = 0;
    // The new position. Before the start: Zelt::Engine::ArgumentOutOfRangeError.
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual void SetLength(std::int64_t length) = 0;
    virtual void Flush() = 0;
    // Up to count bytes into buffer[offset...]; 0 at the end. A span past the buffer:
    // ArgumentOutOfRangeError.
    virtual std::size_t Read(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count) = 0;
    virtual void Write(std::span<const std::uint8_t> buffer, std::size_t offset, std::size_t count) = 0;

protected:
    static void CheckSpan(std::size_t size, std::size_t offset, std::size_t count);
    static std::int64_t Target(std::int64_t offset, SeekOrigin origin, std::int64_t position,
                               std::int64_t length);
};

class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    bool CanRead() const override { return true; }
    bool CanSeek() const override { return true; }
    bool CanWrite() const override { return true; }
    std::int64_t Length() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::int64_t Position() const override { return m_position; }
    void SetPosition(std::int64_t position) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    void SetLength(std::int64_t length) override;
    void Flush() override {}
    std::size_t Read(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count) override;
    void Write(std::span<const std::uint8_t> buffer, std::size_t offset, std::size_t count) override;

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::int64_t m_position = 0;
};

class FileStream final : public Stream {
public:
    enum class Mode { Read, CreateWrite, ReadWrite };
    // Cannot open: Zelt::Engine::IoError naming the path.
    FileStream(const std::filesystem::path& path, Mode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    bool CanRead() const override { return m_mode != Mode::CreateWrite; }
    bool CanSeek() const override { return true; }
    bool CanWrite() const override { return m_mode != Mode::Read; }
    std::int64_t Length() const override;
    std::int64_t Position() const override;
    void SetPosition(std::int64_t position) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    void SetLength(std::int64_t length) override;
    void Flush() override;
    std::size_t Read(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count) override;
    void Write(std::span<const std::uint8_t> buffer, std::size_t offset, std::size_t count) override;

private:
    std::FILE* m_file = nullptr;
    Mode m_mode;
    std::filesystem::path m_path;
};

}  // namespace ZeltKit
