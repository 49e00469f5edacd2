/*
 * Parses a timeline binding from JSON text, keeping the reader's first error message for the
 * FormatError thrown when no value results.
 */
#include "core/timeline/TimelineBinding.h"

#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"

namespace ZeltKit {

TimelineBinding TimelineBinding::FromJson(std::string_view text) {
    std::string error;
    auto value = Zelt::Engine::Json::FromJson<TimelineBinding>(text, [&](const Zelt::Engine::Json::ReadError& e) {
        if (error.empty()) error = e.message;
    });
    if (!value) throw Zelt::Engine::FormatError("No valid timeline binding: " + error);
    return std::move(*value);
}

}  // namespace ZeltKit
