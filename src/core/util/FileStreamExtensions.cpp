#include "core/util/FileStreamExtensions.h"

#include "engine/platform/Digest.h"

namespace ZeltKit::FileStreamExtensions {

using Zelt::Engine::Digest;
using Zelt::Engine::DigestKind;
using Zelt::Engine::Task;

namespace {

// Hashing runs inline (there are no worker threads). As a coroutine, a failed read faults the task
// instead of throwing at the call.
Task<std::string> HashAsync(DigestKind kind, std::istream& fs) {
    co_return Detail::ConvHexString(Digest::Compute(kind, fs));
}

}  // namespace

Task<std::string> GetMD5(std::istream& fs) { return HashAsync(DigestKind::Md5, fs); }
Task<std::string> GetSha256(std::istream& fs) { return HashAsync(DigestKind::Sha256, fs); }
Task<std::string> GetSha512(std::istream& fs) { return HashAsync(DigestKind::Sha512, fs); }

namespace Detail {
std::string ConvHexString(std::span<const std::uint8_t> data) { return Digest::ToHex(data); }
}  // namespace Detail

}  // namespace ZeltKit::FileStreamExtensions
