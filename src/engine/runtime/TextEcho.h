#pragma once
// Outside text echoed in a message (an ID, a control path, a key): of any length in the input, a few
// hundred bytes at most in the message.

#include <cstddef>
#include <string>
#include <string_view>

namespace Zelt::Engine {

// LogEscape of at most the first maxBytes of outside (cut before a UTF-8 sequence), with "..." when
// cut.
std::string EchoText(std::string_view outside, std::size_t maxBytes = 256);

}  // namespace Zelt::Engine
