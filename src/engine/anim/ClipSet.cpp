/*
 * Turns a JSON document into an immutable, shared set of state definitions. The text overload
 * parses and hands over to the JSON overload, which checks each state as it is added and the
 * default last, so a caller gets a complete set or an exception.
 */
#include "engine/anim/ClipSet.h"

#include <nlohmann/json.hpp>

#include "engine/anim/JsonRead.h"
#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

std::shared_ptr<const ClipSet> ClipSet::FromJson(std::string_view text) {
    return FromJson(AnimDetail::ParseOrThrow(text, "ClipSet"));
}

std::shared_ptr<const ClipSet> ClipSet::FromJson(const nlohmann::json& json) {
    using namespace AnimDetail;
    const char* what = "ClipSet";
    if (!json.is_object()) throw FormatError("ClipSet: the document must be an object.");
    auto set = std::make_shared<ClipSet>();
    for (const auto& state : ArrayField(json, "states", what)) {
        ClipStateDef def;
        def.name = RequiredString(state, "name", what);
        def.length = NumberField(state, "length", 0.0f, what);
        def.loop = BoolField(state, "loop", false, what);
        def.speed = NumberField(state, "speed", 1.0f, what);
        if (def.length < 0.0f) throw FormatError("ClipSet: state '" + def.name + "' has a negative length.");
        // Must run before the push, or the state would find itself.
        if (set->Find(def.name)) throw FormatError("ClipSet: state '" + def.name + "' appears twice.");
        set->m_states.push_back(std::move(def));
    }
    set->m_default = StringField(json, "default", set->m_states.empty() ? "" : set->m_states.front().name, what);
    // Checked after the loop because the default may name any state. An empty default passes; a
    // named default in a set without states throws.
    if (!set->m_default.empty() && !set->Find(set->m_default)) {
        throw FormatError("ClipSet: the default state '" + set->m_default + "' is not one of its states.");
    }
    return set;
}

// The pointer refers into the set's own vector, so it lasts no longer than the set.
const ClipStateDef* ClipSet::Find(std::string_view name) const {
    for (const auto& state : m_states) {
        if (state.name == name) return &state;
    }
    return nullptr;
}

}  // namespace Zelt::Engine
