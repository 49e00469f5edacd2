#pragma once
// AnimatorAsset: the state machine an Animator runs, read from JSON:
//   {"parameters": [{"name": "attack", "type": "Trigger"}, {"name": "Health", "type": "Int", "default": 3}],
//    "layers": [{"name": "Base Layer", "default": "idle", "behaviours": [...],
//      "states": [{"name": "idle", "length": 1, "loop": true, "speed": 1,
//                  "behaviours": [{"type": "SetTriggerHook", ...}],
//                  "events": [{"time": 0.5, "function": "Step", "string": "", "int": 0, "float": 0}],
//                  "transitions": [{"to": "attack", "exitTime": 0.9, "duration": 0.1,
//                                   "conditions": [{"parameter": "attack", "mode": "If"}]}]}],
//      "anyState": [{"to": "damage", "conditions": [...]}]}]}
// Parameter types Float, Int, Bool, Trigger; condition modes If, IfNot (bool, trigger), Greater, Less
// (float, int), Equals, NotEqual (int) with "threshold". A transition with "exitTime" waits until the
// state's normalized time reaches it. Lengths and durations are seconds.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zelt::Engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameterDef {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = 0;  // index into the asset's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransitionDef {
    int toState = 0;  // index into the layer's states
    bool hasExitTime = false;
    float exitTime = 0.0f;
    float duration = 0.0f;
    std::vector<AnimatorCondition> conditions;
};

struct AnimationEventDef {
    float time = 0.0f;  // seconds into the state
    std::string function;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0.0f;
};

struct StateBehaviourDef {
    std::string type;
    nlohmann::json settings;
};

struct AnimatorStateDef {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0;  // of "Layer.State"
    float length = 0.0f;
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimatorTransitionDef> transitions;
    std::vector<StateBehaviourDef> behaviours;
    std::vector<AnimationEventDef> events;  // by time
};

struct AnimatorLayerDef {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> anyState;  // tried before the current state's own
    std::vector<StateBehaviourDef> behaviours;    // called for every state of the layer
};

class AnimatorAsset {
public:
    // Bad JSON, duplicate names, unknown parameters, states or modes, a layer without states, or a
    // transition with neither conditions nor exit time: FormatError.
    static std::shared_ptr<const AnimatorAsset> FromJson(std::string_view text);
    static std::shared_ptr<const AnimatorAsset> FromJson(const nlohmann::json& json);
    static std::shared_ptr<const AnimatorAsset> FromJson(const char* text) { return FromJson(std::string_view(text)); }

    const std::vector<AnimatorParameterDef>& Parameters() const { return m_parameters; }
    const std::vector<AnimatorLayerDef>& Layers() const { return m_layers; }
    // -1 when absent.
    int FindParameter(int nameHash) const;

private:
    std::vector<AnimatorParameterDef> m_parameters;
    std::vector<AnimatorLayerDef> m_layers;
};

}  // namespace Zelt::Engine
