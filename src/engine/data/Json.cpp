/*
 * Parses text without letting the library's parse errors escape, and builds the reports for values
 * that don't fit while reading. Each report is counted and carries the path held at that moment.
 */
#include "engine/data/Json.h"

namespace Zelt::Engine::Json {

std::optional<nlohmann::json> Parse(std::string_view text) {
    try {
        auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (json.is_discarded()) return std::nullopt;
        return json;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> Parse(std::string_view text, std::string& error) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

void ReadContext::Report(std::string message) {
    // Counted even with no handler, since Field::SetText passes none and rejects text by the
    // count.
    ++m_errors;
    if (m_handler) m_handler(ReadError{.path = Path(), .message = std::move(message)});
}

void ReadContext::ReportMismatch(const nlohmann::json& json, const std::string& expectedType) {
    // With nobody to read the message, the costly dump is skipped.
    if (!m_handler) {
        ++m_errors;
        return;
    }
    std::string found;
    if (json.is_object()) {
        found = "an object";
    } else if (json.is_array()) {
        found = "an array";
    } else {
        // Invalid UTF-8 is replaced here; the default strict handling would throw.
        found = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // At most 40 bytes remain, dots included. If a three-byte character starts at byte 36,
        // found[37] is a continuation byte, so cut drops to 36.
        if (found.size() > 40) {
            // Cut on a character boundary.
            std::size_t cut = 37;
            while (cut > 0 && (static_cast<unsigned char>(found[cut]) & 0xC0) == 0x80) --cut;
            found = found.substr(0, cut) + "...";
        }
    }
    Report("expected " + expectedType + ", found " + found);
}

// Key m_cards, index 2, key m_id gives "m_cards[2].m_id"; no segments give an empty path.
std::string ReadContext::Path() const {
    std::string path;
    for (const Segment& segment : m_path) {
        if (segment.isIndex) {
            path += '[';
            path += std::to_string(segment.index);
            path += ']';
        } else {
            if (!path.empty()) path += '.';
            path += segment.key;
        }
    }
    return path;
}

}  // namespace Zelt::Engine::Json
