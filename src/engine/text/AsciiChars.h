#pragma once
// Character classes of the ASCII range, independent of the C locale.

namespace Zelt::Engine {

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace Zelt::Engine
