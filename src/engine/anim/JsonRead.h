#pragma once
// Strict readers for the module's JSON assets: a field of the wrong type is a FormatError naming the
// asset kind, so broken content fails where it is loaded.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Zelt::Engine::AnimDetail {

nlohmann::json ParseOrThrow(std::string_view text, const char* what);
// The array under key, or an empty one when absent.
const nlohmann::json& ArrayField(const nlohmann::json& object, const char* key, const char* what);
std::string RequiredString(const nlohmann::json& object, const char* key, const char* what);
std::string StringField(const nlohmann::json& object, const char* key, std::string fallback, const char* what);
float NumberField(const nlohmann::json& object, const char* key, float fallback, const char* what);
double DoubleField(const nlohmann::json& object, const char* key, double fallback, const char* what);
int IntField(const nlohmann::json& object, const char* key, int fallback, const char* what);
bool BoolField(const nlohmann::json& object, const char* key, bool fallback, const char* what);

}  // namespace Zelt::Engine::AnimDetail
