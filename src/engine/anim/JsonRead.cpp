/*
 * Turns JSON text and fields into typed values, and reports a mismatch as a FormatError that
 * begins with the caller's what. The field readers go through Find, which treats an absent key and
 * an explicit null alike, then check the type before converting. Fallbacks therefore cover missing
 * values but not wrong ones.
 */
#include "engine/anim/JsonRead.h"

#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine::AnimDetail {
namespace {

// Being noreturn, it lets the readers use the value right after a failed check without an else
// branch.
[[noreturn]] void Fail(const char* what, const char* key, const char* expected) {
    throw FormatError(std::string(what) + ": '" + key + "' must be " + expected + ".");
}

// The result points into object, so it is usable only while that object lives and the entry stays
// in place.
const nlohmann::json* Find(const nlohmann::json& object, const char* key, const char* what) {
    if (!object.is_object()) throw FormatError(std::string(what) + ": expected an object.");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

}  // namespace

nlohmann::json ParseOrThrow(std::string_view text, const char* what) {
    std::string error;
    auto json = Json::Parse(text, error);
    if (!json) throw FormatError(std::string(what) + ": invalid JSON: " + error);
    return std::move(*json);
}

// The reference is to the caller's own document or to one shared empty array, so a temporary
// document must not be passed if the result is kept.
const nlohmann::json& ArrayField(const nlohmann::json& object, const char* key, const char* what) {
    static const nlohmann::json empty = nlohmann::json::array();
    const auto* value = Find(object, key, what);
    if (!value) return empty;
    if (!value->is_array()) Fail(what, key, "an array");
    return *value;
}

std::string RequiredString(const nlohmann::json& object, const char* key, const char* what) {
    const auto* value = Find(object, key, what);
    // An explicit null fails here too, because Find reports it as missing.
    if (!value || !value->is_string()) Fail(what, key, "a string");
    return value->get<std::string>();
}

std::string StringField(const nlohmann::json& object, const char* key, std::string fallback, const char* what) {
    const auto* value = Find(object, key, what);
    if (!value) return fallback;
    if (!value->is_string()) Fail(what, key, "a string");
    return value->get<std::string>();
}

float NumberField(const nlohmann::json& object, const char* key, float fallback, const char* what) {
    return static_cast<float>(DoubleField(object, key, fallback, what));
}

double DoubleField(const nlohmann::json& object, const char* key, double fallback, const char* what) {
    const auto* value = Find(object, key, what);
    if (!value) return fallback;
    if (!value->is_number()) Fail(what, key, "a number");
    return value->get<double>();
}

int IntField(const nlohmann::json& object, const char* key, int fallback, const char* what) {
    const auto* value = Find(object, key, what);
    if (!value) return fallback;
    // A number written as 2.0 is a float to the library and is refused here, while DoubleField
    // accepts both 2 and 2.0.
    if (!value->is_number_integer()) Fail(what, key, "an integer");
    return value->get<int>();
}

bool BoolField(const nlohmann::json& object, const char* key, bool fallback, const char* what) {
    const auto* value = Find(object, key, what);
    if (!value) return fallback;
    if (!value->is_boolean()) Fail(what, key, "true or false");
    return value->get<bool>();
}

}  // namespace Zelt::Engine::AnimDetail
