#pragma once
// Digests of a readable stream as lower-case hexadecimal text. The stream is read from its current
// position to its end, is neither rewound nor closed, and stays the caller's.

#include <cstdint>
#include <istream>
#include <span>
#include <string>

#include "engine/task/Task.h"

namespace ZeltKit::FileStreamExtensions {

// 32 characters.
Zelt::Engine::Task<std::string> GetMD5(std::istream& fs);
// 64 characters.
Zelt::Engine::Task<std::string> GetSha256(std::istream& fs);
// 128 characters.
Zelt::Engine::Task<std::string> GetSha512(std::istream& fs);

namespace Detail {
// Two lower-case hexadecimal digits a byte, no separator.
std::string ConvHexString(std::span<const std::uint8_t> data);
}  // namespace Detail

}  // namespace ZeltKit::FileStreamExtensions
