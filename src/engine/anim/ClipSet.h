#pragma once
// ClipSet: the named states a ClipPlayer plays, read from JSON:
//   {"default": "Show", "states": [{"name": "Show", "length": 0.5, "loop": false, "speed": 1}]}
// "default" may be left out (then the first state); lengths are seconds.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Zelt::Engine {

struct ClipStateDef {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    float speed = 1.0f;
};

class ClipSet {
public:
    // Bad JSON, a state without a name, a duplicate name, a negative length or an unknown default:
    // FormatError.
    static std::shared_ptr<const ClipSet> FromJson(std::string_view text);
    static std::shared_ptr<const ClipSet> FromJson(const nlohmann::json& json);
    static std::shared_ptr<const ClipSet> FromJson(const char* text) { return FromJson(std::string_view(text)); }

    const std::vector<ClipStateDef>& States() const { return m_states; }
    // Empty for a set without states.
    const std::string& DefaultState() const { return m_default; }
    const ClipStateDef* Find(std::string_view name) const;

private:
    std::vector<ClipStateDef> m_states;
    std::string m_default;
};

}  // namespace Zelt::Engine
