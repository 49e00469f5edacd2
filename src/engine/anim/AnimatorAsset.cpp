/*
 * Builds an immutable AnimatorAsset from JSON, turning names into indices and hashes so that
 * running code needs no name lookups. Text is parsed first, and both kinds of input end in one
 * builder. Parameters are read before layers, because conditions are resolved against the finished
 * parameter list, and a layer's state names are gathered before its states, because a transition
 * may point to a later one. A failed check throws FormatError, so the caller gets a complete asset
 * or none.
 */
#include "engine/anim/AnimatorAsset.h"

#include <algorithm>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/anim/JsonRead.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

constexpr const char* kWhat = "AnimatorAsset";

// The match is exact and case-sensitive: "Int" is accepted, "int" throws.
AnimatorParameterType ParseParameterType(const std::string& text) {
    if (text == "Float") return AnimatorParameterType::Float;
    if (text == "Int") return AnimatorParameterType::Int;
    if (text == "Bool") return AnimatorParameterType::Bool;
    if (text == "Trigger") return AnimatorParameterType::Trigger;
    throw FormatError("AnimatorAsset: unknown parameter type '" + text + "'.");
}

// The table is built on the first call and shared by later ones. Names are case-sensitive here
// too.
ConditionMode ParseMode(const std::string& text) {
    static const std::map<std::string, ConditionMode, std::less<>> modes = {
        {"If", ConditionMode::If},         {"IfNot", ConditionMode::IfNot},   {"Greater", ConditionMode::Greater},
        {"Less", ConditionMode::Less},     {"Equals", ConditionMode::Equals}, {"NotEqual", ConditionMode::NotEqual},
    };
    auto it = modes.find(text);
    if (it == modes.end()) throw FormatError("AnimatorAsset: unknown condition mode '" + text + "'.");
    return it->second;
}

// Pairs each mode with the parameter types it can test. A trigger is tested like a bool, and
// equality is limited to Int, so a Float can only be compared with Greater or Less.
bool ModeFits(ConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case ConditionMode::If:
        case ConditionMode::IfNot:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case ConditionMode::Greater:
        case ConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case ConditionMode::Equals:
        case ConditionMode::NotEqual:
            return type == AnimatorParameterType::Int;
    }
    // Reached only by a value outside the enum, since every named mode returns above.
    return false;
}

// Keeps the whole JSON entry as the settings, "type" included, so fields particular to one
// behaviour are carried along without being known here. JSON order is kept.
std::vector<StateBehaviourDef> ReadBehaviours(const nlohmann::json& owner) {
    std::vector<StateBehaviourDef> behaviours;
    for (const auto& entry : AnimDetail::ArrayField(owner, "behaviours", kWhat)) {
        behaviours.push_back({AnimDetail::RequiredString(entry, "type", kWhat), entry});
    }
    return behaviours;
}

// Refers to the asset's own parameter list rather than copying it, so it must not outlive that
// asset, and the list must be complete before the first transition is read.
class Reader {
public:
    explicit Reader(std::vector<AnimatorParameterDef>& parameters) : m_parameters(parameters) {}

    // The names must be in the same order as the layer's states, because the position found here
    // is stored as the state index. The source name serves error messages only.
    AnimatorTransitionDef Transition(const nlohmann::json& json, const std::vector<std::string>& stateNames,
                                     const std::string& from) {
        AnimatorTransitionDef t;
        const std::string to = AnimDetail::RequiredString(json, "to", kWhat);
        auto it = std::find(stateNames.begin(), stateNames.end(), to);
        if (it == stateNames.end()) {
            throw FormatError("AnimatorAsset: transition from '" + from + "' to unknown state '" + to + "'.");
        }
        // With names "idle", "attack", "damage", a transition to "attack" stores 1.
        t.toState = static_cast<int>(it - stateNames.begin());
        // The key's presence decides, not its value: "exitTime": 0 gives a transition with an exit
        // time of 0, while a missing key leaves the flag false and the number unused.
        t.hasExitTime = json.contains("exitTime");
        t.exitTime = AnimDetail::NumberField(json, "exitTime", 0.0f, kWhat);
        t.duration = AnimDetail::NumberField(json, "duration", 0.0f, kWhat);
        if (t.duration < 0.0f) throw FormatError("AnimatorAsset: negative transition duration from '" + from + "'.");
        for (const auto& c : AnimDetail::ArrayField(json, "conditions", kWhat)) {
            const std::string name = AnimDetail::RequiredString(c, "parameter", kWhat);
            auto p = std::find_if(m_parameters.begin(), m_parameters.end(), [&](auto& d) { return d.name == name; });
            if (p == m_parameters.end()) throw FormatError("AnimatorAsset: unknown parameter '" + name + "'.");
            AnimatorCondition condition;
            condition.parameter = static_cast<int>(p - m_parameters.begin());
            condition.mode = ParseMode(AnimDetail::RequiredString(c, "mode", kWhat));
            condition.threshold = AnimDetail::NumberField(c, "threshold", 0.0f, kWhat);
            // Can only be tested once the parameter is found, since the type comes from its
            // definition. Greater on a Trigger throws here instead of reaching the animator.
            if (!ModeFits(condition.mode, p->type)) {
                throw FormatError("AnimatorAsset: condition mode does not fit parameter '" + name + "'.");
            }
            t.conditions.push_back(condition);
        }
        // Such a transition would have nothing to hold it back.
        if (!t.hasExitTime && t.conditions.empty()) {
            throw FormatError("AnimatorAsset: transition from '" + from + "' to '" + to +
                              "' needs conditions or an exit time.");
        }
        return t;
    }

private:
    std::vector<AnimatorParameterDef>& m_parameters;
};

}  // namespace

std::shared_ptr<const AnimatorAsset> AnimatorAsset::FromJson(std::string_view text) {
    return FromJson(AnimDetail::ParseOrThrow(text, kWhat));
}

std::shared_ptr<const AnimatorAsset> AnimatorAsset::FromJson(const nlohmann::json& json) {
    using namespace AnimDetail;
    if (!json.is_object()) throw FormatError("AnimatorAsset: the document must be an object.");
    auto asset = std::make_shared<AnimatorAsset>();
    for (const auto& p : ArrayField(json, "parameters", kWhat)) {
        AnimatorParameterDef def;
        def.name = RequiredString(p, "name", kWhat);
        def.nameHash = Animator::Hash(def.name);
        def.type = ParseParameterType(RequiredString(p, "type", kWhat));
        // Only the default that belongs to the type is read. A trigger has none and starts unset.
        switch (def.type) {
            case AnimatorParameterType::Float: def.defaultFloat = NumberField(p, "default", 0.0f, kWhat); break;
            case AnimatorParameterType::Int: def.defaultInt = IntField(p, "default", 0, kWhat); break;
            case AnimatorParameterType::Bool: def.defaultBool = BoolField(p, "default", false, kWhat); break;
            case AnimatorParameterType::Trigger: break;
        }
        // Compares hashes, so the hash must be filled in first, and the test must precede the push
        // or the parameter would find itself.
        if (asset->FindParameter(def.nameHash) >= 0) {
            throw FormatError("AnimatorAsset: parameter '" + def.name + "' appears twice.");
        }
        asset->m_parameters.push_back(std::move(def));
    }
    Reader reader(asset->m_parameters);
    for (const auto& l : ArrayField(json, "layers", kWhat)) {
        AnimatorLayerDef layer;
        layer.name = RequiredString(l, "name", kWhat);
        const auto& states = ArrayField(l, "states", kWhat);
        // The fallback to the first name for the default state, further down, relies on there
        // being at least one.
        if (states.empty()) throw FormatError("AnimatorAsset: layer '" + layer.name + "' has no states.");
        std::vector<std::string> names;
        // First pass: names only, so that the second pass can resolve transitions to states listed
        // later.
        for (const auto& s : states) {
            const std::string name = RequiredString(s, "name", kWhat);
            // Names need to be unique within one layer only. Two layers may both have "idle";
            // their full path hashes cover different text.
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                throw FormatError("AnimatorAsset: state '" + name + "' appears twice in '" + layer.name + "'.");
            }
            names.push_back(name);
        }
        for (const auto& s : states) {
            AnimatorStateDef state;
            state.name = RequiredString(s, "name", kWhat);
            state.nameHash = Animator::Hash(state.name);
            // State "idle" in "Base Layer" hashes the text "Base Layer.idle".
            state.fullPathHash = Animator::Hash(layer.name + "." + state.name);
            state.length = NumberField(s, "length", 0.0f, kWhat);
            state.loop = BoolField(s, "loop", false, kWhat);
            state.speed = NumberField(s, "speed", 1.0f, kWhat);
            // Zero is allowed and is what a missing length gives, so code dividing by the length
            // must check for it.
            if (state.length < 0.0f) throw FormatError("AnimatorAsset: state '" + state.name + "' has a negative length.");
            for (const auto& t : ArrayField(s, "transitions", kWhat)) {
                state.transitions.push_back(reader.Transition(t, names, state.name));
            }
            state.behaviours = ReadBehaviours(s);
            for (const auto& e : ArrayField(s, "events", kWhat)) {
                AnimationEventDef event;
                event.time = NumberField(e, "time", 0.0f, kWhat);
                event.function = RequiredString(e, "function", kWhat);
                event.stringParameter = StringField(e, "string", "", kWhat);
                event.intParameter = IntField(e, "int", 0, kWhat);
                event.floatParameter = NumberField(e, "float", 0.0f, kWhat);
                state.events.push_back(std::move(event));
            }
            // Events at equal times keep their JSON order: A at 0.5, B at 0.2, C at 0.5 become B,
            // A, C.
            std::stable_sort(state.events.begin(), state.events.end(),
                             [](const auto& a, const auto& b) { return a.time < b.time; });
            layer.states.push_back(std::move(state));
        }
        // These use the same name list, so their targets are also indices into this layer's
        // states.
        for (const auto& t : ArrayField(l, "anyState", kWhat)) layer.anyState.push_back(reader.Transition(t, names, "Any State"));
        layer.behaviours = ReadBehaviours(l);
        const std::string defaultName = StringField(l, "default", names.front(), kWhat);
        auto it = std::find(names.begin(), names.end(), defaultName);
        if (it == names.end()) {
            throw FormatError("AnimatorAsset: default state '" + defaultName + "' is not in '" + layer.name + "'.");
        }
        layer.defaultState = static_cast<int>(it - names.begin());
        asset->m_layers.push_back(std::move(layer));
    }
    return asset;
}

// Linear scan. Loading rejects repeated hashes, so the first match is the only one.
int AnimatorAsset::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].nameHash == nameHash) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Zelt::Engine
