#include "core/assets/Stream.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/IoError.h"
#include "engine/runtime/Errors.h"

namespace ZeltKit {

using Zelt::Engine::ArgumentOutOfRangeError;
using Zelt::Engine::IoError;
using Zelt::Engine::NotSupportedError;

void Stream::CheckSpan(std::size_t size, std::size_t offset, std::size_t count) {
    if (offset > size || count > size - offset)
        throw ArgumentOutOfRangeError("The span lies outside the buffer.");
}

std::int64_t Stream::Target(std::int64_t offset, SeekOrigin origin, std::int64_t position,
                            std::int64_t length) {
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? position
                                                              : length;
    const std::int64_t target = base + offset;
    if (target < 0) throw ArgumentOutOfRangeError("A stream cannot seek before its start.");
    return target;
}

void MemoryStream::SetPosition(std::int64_t position) {
    if (position < 0) throw ArgumentOutOfRangeError("A stream position cannot be negative.");
    m_position = position;
}

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
    m_position = Target(offset, origin, m_position, Length());
    return m_position;
}

void MemoryStream::SetLength(std::int64_t length) {
    if (length < 0) throw ArgumentOutOfRangeError("A stream length cannot be negative.");
    m_bytes.resize(static_cast<std::size_t>(length));
    m_position = std::min(m_position, length);
}

std::size_t MemoryStream::Read(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count) {
    CheckSpan(buffer.size(), offset, count);
    if (m_position >= Length()) return 0;
    const auto n = std::min<std::size_t>(count, static_cast<std::size_t>(Length() - m_position));
    std::memcpy(buffer.data() + offset, m_bytes.data() + m_position, n);
    m_position += static_cast<std::int64_t>(n);
    return n;
}

void MemoryStream::Write(std::span<const std::uint8_t> buffer, std::size_t offset, std::size_t count) {
    CheckSpan(buffer.size(), offset, count);
    const auto end = static_cast<std::size_t>(m_position) + count;
    if (end > m_bytes.size()) m_bytes.resize(end);
    std::memcpy(m_bytes.data() + m_position, buffer.data() + offset, count);
    m_position = static_cast<std::int64_t>(end);
}

FileStream::FileStream(const std::filesystem::path& path, Mode mode) : m_mode(mode), m_path(path) {
    const char* how = mode == Mode::Read ? "rb" : mode == Mode::CreateWrite ? "w+b" : "r+b";
    m_file = std::fopen(path.c_str(), how);
    if (!m_file) throw IoError("Cannot open '" + path.string() + "': " + std::strerror(errno));
}

FileStream::~FileStream() {
    if (m_file) std::fclose(m_file);
}

std::int64_t FileStream::Length() const {
    std::error_code ec;
    std::fflush(m_file);
    const auto size = std::filesystem::file_size(m_path, ec);
    if (ec) throw IoError("Cannot size '" + m_path.string() + "': " + ec.message());
    return static_cast<std::int64_t>(size);
}

std::int64_t FileStream::Position() const { return static_cast<std::int64_t>(::ftello(m_file)); }

void FileStream::SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Begin); }

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    const auto target = Target(offset, origin, Position(), Length());
    if (::fseeko(m_file, static_cast<off_t>(target), SEEK_SET) != 0) {
        throw IoError("Cannot seek in '" + m_path.string() + "'.");
    }
    return target;
}

void FileStream::SetLength(std::int64_t length) {
    if (length < 0) throw ArgumentOutOfRangeError("A stream length cannot be negative.");
    if (!CanWrite()) throw NotSupportedError("The stream is read-only.");
    std::fflush(m_file);
    if (::ftruncate(::fileno(m_file), static_cast<off_t>(length)) != 0) {
        throw IoError("Cannot resize '" + m_path.string() + "'.");
    }
}

void FileStream::Flush() { std::fflush(m_file); }

std::size_t FileStream::Read(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count) {
    CheckSpan(buffer.size(), offset, count);
    if (!CanRead()) throw NotSupportedError("The stream is write-only.");
    const auto n = std::fread(buffer.data() + offset, 1, count, m_file);
    if (n < count && std::ferror(m_file)) throw IoError("Cannot read '" + m_path.string() + "'.");
    return n;
}

void FileStream::Write(std::span<const std::uint8_t> buffer, std::size_t offset, std::size_t count) {
    CheckSpan(buffer.size(), offset, count);
    if (!CanWrite()) throw NotSupportedError("The stream is read-only.");
    if (std::fwrite(buffer.data() + offset, 1, count, m_file) != count) {
        throw IoError("Cannot write '" + m_path.string() + "'.");
    }
}

}  // namespace ZeltKit
