#pragma once
// Number formatting behind Format(): the invariant standard formats (D, X, F, N, E, G, P, R) and
// custom patterns of 0 # . , % and quoted literals. Used through Format; throws FormatError.

#include <cstdint>
#include <string>
#include <string_view>

namespace Zelt::Engine::Detail {

// `bits` is the value converted to 64 bits (sign-extended when signed); `byteWidth` is the size of
// the original type, which sets the digits of "X" for negative values.
void AppendInteger(std::string& out, std::uint64_t bits, bool isSigned, int byteWidth,
                   std::string_view format);
void AppendDouble(std::string& out, double value, std::string_view format);
void AppendFloat(std::string& out, float value, std::string_view format);

}  // namespace Zelt::Engine::Detail
