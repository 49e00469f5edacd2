/*
 * Shortens overlong text at a character boundary, then escapes it.
 */
#include "engine/runtime/TextEcho.h"

#include "engine/runtime/Log.h"

namespace Zelt::Engine {

std::string EchoText(std::string_view outside, std::size_t maxBytes) {
    if (outside.size() <= maxBytes) return LogEscape(outside);
    // With maxBytes 4, "abcé" is five bytes; end steps from 4 to 3, giving "abc...".
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(outside[end]) & 0xC0) == 0x80) --end;
    return LogEscape(outside.substr(0, end)) + "...";
}

}  // namespace Zelt::Engine
