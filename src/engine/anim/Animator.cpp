/*
 * Runs a state machine per layer from a shared, read-only AnimatorAsset; this class keeps only the
 * running state: parameter values, each layer's current state and time, and the behaviour objects.
 * Advance moves each layer's time, fires the events passed, then tries transitions and finally
 * updates the behaviours. Play and transitions both end in SwitchState, which raises the layer's
 * version. Callbacks may call Play in the middle of a step, so FireEvents and Advance compare
 * versions to notice that the state they were working on has been left.
 */
#include "engine/anim/Animator.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>

#include "engine/anim/Animation.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine {
namespace {

// The byte table of the common reflected CRC-32, built on first use: each entry is its index put
// through eight shift steps.
const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "Float";
        case AnimatorParameterType::Int: return "Int";
        case AnimatorParameterType::Bool: return "Bool";
        case AnimatorParameterType::Trigger: return "Trigger";
    }
    return "?";
}

// Passes of a state bounded, so a huge delta on a short looping state cannot spin.
constexpr double kMaxEventPasses = 64.0;

}  // namespace

// Accepts the state's short name as well as its full path.
bool AnimatorStateInfo::Matches(std::string_view name) const {
    const int hash = Animator::Hash(name);
    return hash == nameHash || hash == fullPathHash;
}

// CRC-32 of the name's bytes, with the usual inversion before and after. The result is cast to int
// and may be negative: "123456789" gives 0xCBF43926, which is -873187034. An empty name gives 0.
int Animator::Hash(std::string_view name) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : name) crc = CrcTable()[(crc ^ c) & 0xFFu] ^ (crc >> 8);
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

// Copies the asset only. Parameters return to their defaults, layers to their default states, and
// the behaviours are made anew, so the two animators share no running state.
Animator::Animator(const Animator& other) : Component(other) { SetAsset(other.m_asset); }

// Leaving here as well as in OnDisable keeps a dead pointer out of the registry; removing an
// absent item does nothing.
Animator::~Animator() { AnimDetail::Registry<Animator>::Remove(this); }

void Animator::OnEnable() { AnimDetail::Registry<Animator>::Add(this); }

void Animator::OnDisable() { AnimDetail::Registry<Animator>::Remove(this); }

// An unregistered type is logged and yields null, which SetAsset skips, so the rest of the asset
// still works.
std::unique_ptr<StateBehaviour> Animator::MakeBehaviour(const StateBehaviourDef& def) const {
    auto behaviour = StateBehaviour::Create(def.type);
    if (!behaviour) {
        Log::Error("Animator: state behaviour type '" + def.type + "' is not registered.");
        return nullptr;
    }
    behaviour->Configure(def.settings);
    return behaviour;
}

// Starts over from the asset; a null one leaves no parameters or layers. The old behaviours are
// destroyed without an exit call. It must not be called from a behaviour or event callback,
// because the running step still refers to the layers cleared here.
void Animator::SetAsset(std::shared_ptr<const AnimatorAsset> asset) {
    m_asset = std::move(asset);
    m_parameters.clear();
    m_values.clear();
    m_layers.clear();
    if (!m_asset) return;
    for (const auto& p : m_asset->Parameters()) {
        // m_parameters and m_values grow together, so one index serves both, and conditions use it
        // directly.
        m_parameters.push_back({p.name, p.nameHash, p.type});
        m_values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    for (const auto& def : m_asset->Layers()) {
        Layer layer;
        // Set directly and not through SwitchState, so the enter call for the default state is
        // left to Advance.
        layer.state = def.defaultState;
        for (const auto& b : def.behaviours) {
            if (auto made = MakeBehaviour(b)) layer.behaviours.push_back(std::move(made));
        }
        for (const auto& state : def.states) {
            std::vector<std::unique_ptr<StateBehaviour>> list;
            for (const auto& b : state.behaviours) {
                if (auto made = MakeBehaviour(b)) list.push_back(std::move(made));
            }
            // Added even when empty, because CallBehaviours indexes this list by state number.
            layer.stateBehaviours.push_back(std::move(list));
        }
        m_layers.push_back(std::move(layer));
    }
}

void Animator::CheckLayer(int layer) const {
    if (layer < 0 || layer >= LayerCount()) {
        throw ArgumentOutOfRangeError("Animator layer " + std::to_string(layer) + " is out of range (" +
                                      std::to_string(LayerCount()) + " layers).");
    }
}

// Does no check of its own: callers need an asset and a layer index already known to be in range.
const AnimatorLayerDef& Animator::LayerDef(int layer) const {
    return m_asset->Layers()[static_cast<std::size_t>(layer)];
}

const std::string& Animator::LayerName(int layer) const {
    CheckLayer(layer);
    return LayerDef(layer).name;
}

int Animator::LayerIndex(std::string_view name) const {
    for (int i = 0; i < LayerCount(); ++i) {
        if (LayerDef(i).name == name) return i;
    }
    return -1;
}

AnimatorStateInfo Animator::CurrentState(int layer) const {
    CheckLayer(layer);
    const Layer& l = m_layers[static_cast<std::size_t>(layer)];
    const AnimatorStateDef& def = LayerDef(layer).states[static_cast<std::size_t>(l.state)];
    AnimatorStateInfo info;
    info.nameHash = def.nameHash;
    info.fullPathHash = def.fullPathHash;
    info.length = def.length;
    info.speed = def.speed;
    info.loop = def.loop;
    // Time is not wrapped, so the whole part counts finished passes: 5 seconds into a 2 second
    // state gives 2.5. A state without length reports 1, as if it had already ended.
    info.normalizedTime = def.length > 0.0f ? static_cast<float>(l.time / def.length) : 1.0f;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    CheckLayer(layer);
    return m_layers[static_cast<std::size_t>(layer)].inTransition;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    PlayResolved(Hash(state), layer, normalizedTime, state);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    PlayResolved(stateHash, layer, normalizedTime, {});
}

// Layer -1 searches the layers in order and plays the first match only; other values must be valid
// or CheckLayer throws. When no state matches, a warning is logged and the current state runs on.
void Animator::PlayResolved(int stateHash, int layer, float normalizedTime, std::string_view nameForLog) {
    if (layer != -1) CheckLayer(layer);
    const int first = layer == -1 ? 0 : layer;
    const int last = layer == -1 ? LayerCount() - 1 : layer;
    for (int i = first; i <= last; ++i) {
        const auto& states = LayerDef(i).states;
        for (std::size_t s = 0; s < states.size(); ++s) {
            if (states[s].nameHash == stateHash || states[s].fullPathHash == stateHash) {
                SwitchState(i, static_cast<int>(s), normalizedTime, 0.0f);
                return;
            }
        }
    }
    const std::string what = nameForLog.empty() ? "with hash " + std::to_string(stateHash)
                                                : "'" + std::string(nameForLog) + "'";
    Log::Warning("Animator on '" + GetNode().Name() + "': no state " + what + " to play.");
}

void Animator::SwitchState(int layer, int state, float normalizedTime, float transitionDuration) {
    Layer& l = m_layers[static_cast<std::size_t>(layer)];
    // Exit calls go out before l.state changes, since CallBehaviours takes its targets from it. A
    // layer never entered has nothing to exit.
    if (l.entered) CallBehaviours(layer, 2);
    const AnimatorStateDef& def = LayerDef(layer).states[static_cast<std::size_t>(state)];
    l.state = state;
    // A fraction of the state's length becomes seconds: 0.25 of a 2 second state starts at 0.5.
    l.time = static_cast<double>(normalizedTime) * def.length;
    // Makes the next FireEvents include an event placed exactly at the start time, which the
    // half-open range would otherwise miss.
    l.fresh = true;
    // The new state is current at once. The transition is only a timer, during which Advance tries
    // no further transitions; a duration of 0 means none.
    l.inTransition = transitionDuration > 0.0f;
    l.transitionElapsed = 0.0;
    l.transitionDuration = transitionDuration;
    // Raised even when the same state is restarted, which comparing state numbers would not
    // reveal.
    ++l.version;
    // Set before the enter calls, so that a Play made inside OnEnterState gives this state its
    // exit call.
    l.entered = true;
    CallBehaviours(layer, 0);
}

// which is 0 for enter, 1 for update and anything else for exit. The layer's behaviours come
// before the state's.
void Animator::CallBehaviours(int layer, int which) {
    Layer& l = m_layers[static_cast<std::size_t>(layer)];
    const AnimatorStateInfo info = CurrentState(layer);
    // Collected up front: if a callback switches the state, this loop still finishes with the
    // behaviours and info of the state it began with.
    std::vector<StateBehaviour*> targets;
    for (const auto& b : l.behaviours) targets.push_back(b.get());
    for (const auto& b : l.stateBehaviours[static_cast<std::size_t>(l.state)]) targets.push_back(b.get());
    for (StateBehaviour* b : targets) {
        // One throwing behaviour is logged and the others still get their call.
        try {
            if (which == 0) b->OnEnterState(*this, info, layer);
            else if (which == 1) b->OnUpdateState(*this, info, layer);
            else b->OnExitState(*this, info, layer);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

void Animator::FireEvents(int layer, double from, double to, bool inclusive) {
    const Layer& l = m_layers[static_cast<std::size_t>(layer)];
    const AnimatorStateDef& def = LayerDef(layer).states[static_cast<std::size_t>(l.state)];
    // Time that ran backwards, as with a negative speed, fires nothing.
    if (def.events.empty() || to < from) return;
    const unsigned version = l.version;
    const double length = def.length;
    auto fire = [&](const AnimationEventDef& e) {
        AnimationEvent event{e.function, e.stringParameter, e.intParameter, e.floatParameter, e.time, this,
                             CurrentState(layer)};
        const auto receivers = GetNode().GetComponents<IAnimationEventReceiver>();
        if (receivers.empty()) {
            Log::Warning("AnimationEvent '" + e.function + "' on '" + GetNode().Name() + "' has no receiver.");
            return;
        }
        for (IAnimationEventReceiver* receiver : receivers) {
            try {
                receiver->OnAnimationEvent(event);
            } catch (const std::exception& ex) {
                Log::Exception(ex);
            }
        }
    };
    // Events in (lo, hi] of one pass, or [lo, hi] when the pass starts inclusively.
    auto pass = [&](double lo, double hi, bool closed) {
        for (const auto& e : def.events) {
            const double t = e.time;
            if ((closed ? t >= lo : t > lo) && t <= hi) {
                fire(e);
                // A receiver has switched the state, so the remaining events of the old one are
                // dropped. All receivers of the current event have had it by then.
                if (m_layers[static_cast<std::size_t>(layer)].version != version) return false;
            }
        }
        return true;
    };
    if (!def.loop || length <= 0.0) {
        pass(from, to, inclusive);
        return;
    }
    // Splits the stretch into passes of the loop. With length 1, going from 0.75 to 2.25 checks
    // (0.75, 1], [0, 1] and [0, 0.25], so an event at 0 fires twice.
    const double first = std::floor(from / length);
    const double lastPass = std::min(std::floor(to / length), first + kMaxEventPasses);
    for (double p = first; p <= lastPass; p += 1.0) {
        const double lo = p == first ? from - p * length : 0.0;
        // Only the pass that holds the end time stops early. When the pass limit cuts the loop
        // short, the last pass checked runs to its full length.
        const double hi = p == std::floor(to / length) ? to - p * length : length;
        // Later passes start at 0 and include it, since the pass before ended at the length and
        // did not cover time 0.
        if (!pass(lo, hi, p == first ? inclusive : true)) return;
    }
}

// All conditions must hold; a transition without conditions always passes.
bool Animator::ConditionsHold(const AnimatorTransitionDef& transition) const {
    for (const auto& c : transition.conditions) {
        const Value& v = m_values[static_cast<std::size_t>(c.parameter)];
        const AnimatorParameterType type = m_parameters[static_cast<std::size_t>(c.parameter)].type;
        const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::If: holds = v.b; break;
            case ConditionMode::IfNot: holds = !v.b; break;
            case ConditionMode::Greater: holds = number > c.threshold; break;
            case ConditionMode::Less: holds = number < c.threshold; break;
            // Compares whole numbers, with the threshold's fraction cut off: 2.7 counts as 2.
            case ConditionMode::Equals: holds = v.i == static_cast<int>(c.threshold); break;
            case ConditionMode::NotEqual: holds = v.i != static_cast<int>(c.threshold); break;
        }
        if (!holds) return false;
    }
    return true;
}

// Takes the first transition that passes, trying those from any state before the current state's
// own, each in asset order.
bool Animator::TryTransition(int layer) {
    const AnimatorLayerDef& def = LayerDef(layer);
    const AnimatorStateInfo info = CurrentState(layer);
    auto attempt = [&](const AnimatorTransitionDef& t) {
        // Compared with the unwrapped time, so an exit time of 0.75 is met from then on, in later
        // loops too.
        if (t.hasExitTime && info.normalizedTime < t.exitTime) return false;
        if (!ConditionsHold(t)) return false;
        // Triggers are used up only when the transition is really taken. Values are shared by all
        // layers, so an earlier layer can use up a trigger before a later one sees it.
        for (const auto& c : t.conditions) {
            if (m_parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
                m_values[static_cast<std::size_t>(c.parameter)].b = false;
            }
        }
        SwitchState(layer, t.toState, 0.0f, t.duration);
        return true;
    };
    for (const auto& t : def.anyState) {
        if (attempt(t)) return true;
    }
    const auto& own = def.states[static_cast<std::size_t>(m_layers[static_cast<std::size_t>(layer)].state)];
    for (const auto& t : own.transitions) {
        if (attempt(t)) return true;
    }
    return false;
}

void Animator::Advance(float scaledDelta) {
    for (int i = 0; i < LayerCount(); ++i) {
        Layer& l = m_layers[static_cast<std::size_t>(i)];
        // The first step only enters the default state; its time starts moving with the next one.
        if (!l.entered) {
            l.entered = true;
            CallBehaviours(i, 0);
            continue;
        }
        const unsigned version = l.version;
        const AnimatorStateDef& def = LayerDef(i).states[static_cast<std::size_t>(l.state)];
        const double before = l.time;
        l.time += static_cast<double>(scaledDelta) * def.speed;
        // Clears the flag while reading it, so only the first step after a switch includes its
        // start time.
        const bool inclusive = std::exchange(l.fresh, false);
        FireEvents(i, before, l.time, inclusive);
        // An event receiver played another state; that one starts moving in the next step.
        if (l.version != version) continue;
        if (l.inTransition) {
            // Transitions run on the plain delta, unaffected by the state's speed.
            l.transitionElapsed += scaledDelta;
            if (l.transitionElapsed >= l.transitionDuration) l.inTransition = false;
        }
        // When a transition is taken, SwitchState has already made the exit and enter calls, so
        // there is no update call in this step.
        if (!l.inTransition && TryTransition(i)) continue;
        if (l.version == version) CallBehaviours(i, 1);
    }
}

// --- parameters ---

Animator::Value* Animator::FindValue(int hash, AnimatorParameterType type, const char* op) {
    // Reuses the const search; the cast only gives back the write access this non-const object
    // already allows.
    return const_cast<Value*>(static_cast<const Animator*>(this)->FindValue(hash, type, op));
}

// Looks up by hash and then insists on the type. Either failure logs a warning naming the
// operation and returns null, on which setters do nothing and getters return false or 0.
const Animator::Value* Animator::FindValue(int hash, AnimatorParameterType type, const char* op) const {
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].nameHash != hash) continue;
        if (m_parameters[i].type != type) {
            Log::Warning(std::string("Animator.") + op + ": parameter '" + m_parameters[i].name + "' is a " +
                         TypeName(m_parameters[i].type) + ", not a " + TypeName(type) + ".");
            return nullptr;
        }
        return &m_values[i];
    }
    Log::Warning(std::string("Animator.") + op + ": no parameter with hash " + std::to_string(hash) + ".");
    return nullptr;
}

// A trigger lives in the bool slot and stays set until a transition uses it up or ResetTrigger
// clears it.
void Animator::SetTrigger(int hash) {
    if (Value* v = FindValue(hash, AnimatorParameterType::Trigger, "SetTrigger")) v->b = true;
}

void Animator::ResetTrigger(int hash) {
    if (Value* v = FindValue(hash, AnimatorParameterType::Trigger, "ResetTrigger")) v->b = false;
}

bool Animator::IsTriggerSet(int hash) const {
    const Value* v = FindValue(hash, AnimatorParameterType::Trigger, "IsTriggerSet");
    return v && v->b;
}

void Animator::SetBool(int hash, bool value) {
    if (Value* v = FindValue(hash, AnimatorParameterType::Bool, "SetBool")) v->b = value;
}

bool Animator::GetBool(int hash) const {
    const Value* v = FindValue(hash, AnimatorParameterType::Bool, "GetBool");
    return v && v->b;
}

void Animator::SetInt(int hash, int value) {
    if (Value* v = FindValue(hash, AnimatorParameterType::Int, "SetInt")) v->i = value;
}

int Animator::GetInt(int hash) const {
    const Value* v = FindValue(hash, AnimatorParameterType::Int, "GetInt");
    return v ? v->i : 0;
}

void Animator::SetFloat(int hash, float value) {
    if (Value* v = FindValue(hash, AnimatorParameterType::Float, "SetFloat")) v->f = value;
}

float Animator::GetFloat(int hash) const {
    const Value* v = FindValue(hash, AnimatorParameterType::Float, "GetFloat");
    return v ? v->f : 0.0f;
}

}  // namespace Zelt::Engine
