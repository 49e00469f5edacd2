#pragma once
// Asset keys and the files behind them. A key is a relative, forward-slash path that can never leave
// the assets root: outside text names keys, so every key is checked before it touches the file system.

#include <filesystem>
#include <string>
#include <string_view>

namespace Zelt::Engine::AssetKeys {

// Why the key is unusable, or empty when it is fine: empty, invalid UTF-8, NUL, backslash, leading
// "/", a drive prefix, or a ".." segment.
std::string Problem(std::string_view key);

// Throws InvalidKeyError with the problem.
void Validate(std::string_view key);

// root/relative, after checking relative like a key and checking that the resolved path (symbolic
// links followed where they exist) stays under root. Escaping: InvalidKeyError.
std::filesystem::path ResolveUnder(const std::filesystem::path& root, std::string_view relative);

}  // namespace Zelt::Engine::AssetKeys
