#pragma once
// Animator: runs an AnimatorAsset's layers. Each layer has one current state whose time advances by
// the scaled delta times the state's speed in the animation step. Transitions switch state at once
// (no blending); IsInTransition holds for the transition's duration, and no other transition starts
// meanwhile. A trigger stays set until a transition consumes it or it is reset. Clip events crossed
// by a state's time reach every IAnimationEventReceiver on the node. A disabled animator keeps its
// state and does not advance.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorAsset.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/scene/Component.h"

namespace Zelt::Engine {

class Animator;

struct AnimatorStateInfo {
    int nameHash = 0;
    int fullPathHash = 0;
    // 1 at the end of the first pass; grows on past 1.
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;

    // "State" or "Layer.State".
    bool Matches(std::string_view name) const;
};

struct AnimationEvent {
    std::string function;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0.0f;
    float time = 0.0f;
    Animator* animator = nullptr;
    AnimatorStateInfo state;
};

class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
};

class Animator : public Component {
public:
    // CRC-32 of the UTF-8 name, as a signed int.
    static int Hash(std::string_view name);

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorAsset> asset) { SetAsset(std::move(asset)); }
    // A copy runs the same asset afresh: default states and parameters, its own behaviours.
    Animator(const Animator& other);
    ~Animator() override;

    // Parameters to their defaults, every layer to its default state (entered in the next step).
    void SetAsset(std::shared_ptr<const AnimatorAsset> asset);
    const std::shared_ptr<const AnimatorAsset>& Asset() const { return m_asset; }

    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    const std::string& LayerName(int layer) const;
    // -1 when absent.
    int LayerIndex(std::string_view name) const;

    // Switches at once: the old state's OnExitState, then the new one's OnEnterState. layer -1: the first
    // layer that has the state. An unknown state logs a warning and changes nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0.0f);

    // Unknown parameters or a parameter of another type: a warning, nothing set, the default returned.
    void SetTrigger(std::string_view name) { SetTrigger(Hash(name)); }
    void SetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(Hash(name)); }
    void ResetTrigger(int hash);
    void SetBool(std::string_view name, bool value) { SetBool(Hash(name), value); }
    void SetBool(int hash, bool value);
    bool GetBool(std::string_view name) const { return GetBool(Hash(name)); }
    bool GetBool(int hash) const;
    void SetInt(std::string_view name, int value) { SetInt(Hash(name), value); }
    void SetInt(int hash, int value);
    int GetInt(std::string_view name) const { return GetInt(Hash(name)); }
    int GetInt(int hash) const;
    void SetFloat(std::string_view name, float value) { SetFloat(Hash(name), value); }
    void SetFloat(int hash, float value);
    float GetFloat(std::string_view name) const { return GetFloat(Hash(name)); }
    float GetFloat(int hash) const;
    // Whether a trigger is set.
    bool IsTriggerSet(int hash) const;
    const std::vector<AnimatorParameter>& Parameters() const { return m_parameters; }

    // Layer out of range: ArgumentOutOfRangeError.
    AnimatorStateInfo CurrentState(int layer) const;
    bool IsInTransition(int layer) const;

    // The first behaviour of type T, layers in order, a layer's own behaviours before its states'.
    template <class T>
    T* FindBehaviour() const {
        for (const auto& layer : m_layers) {
            for (const auto& b : layer.behaviours) {
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
            }
            for (const auto& state : layer.stateBehaviours) {
                for (const auto& b : state) {
                    if (auto* t = dynamic_cast<T*>(b.get())) return t;
                }
            }
        }
        return nullptr;
    }

    // The animation step.
    void Advance(float scaledDelta);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Layer {
        int state = 0;
        double time = 0.0;      // seconds into the current state
        bool entered = false;   // OnEnterState ran for the current state
        bool fresh = true;      // the next step also fires events at its start time
        bool inTransition = false;
        double transitionElapsed = 0.0;
        float transitionDuration = 0.0f;
        unsigned version = 0;   // bumped by every switch
        std::vector<std::unique_ptr<StateBehaviour>> behaviours;
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> stateBehaviours;
    };

    const AnimatorLayerDef& LayerDef(int layer) const;
    void CheckLayer(int layer) const;
    void PlayResolved(int stateHash, int layer, float normalizedTime, std::string_view nameForLog);
    void SwitchState(int layer, int state, float normalizedTime, float transitionDuration);
    void CallBehaviours(int layer, int which);  // 0 enter, 1 update, 2 exit
    void FireEvents(int layer, double from, double to, bool inclusive);
    bool TryTransition(int layer);
    bool ConditionsHold(const AnimatorTransitionDef& transition) const;
    Value* FindValue(int hash, AnimatorParameterType type, const char* op);
    const Value* FindValue(int hash, AnimatorParameterType type, const char* op) const;
    std::unique_ptr<StateBehaviour> MakeBehaviour(const StateBehaviourDef& def) const;

    std::shared_ptr<const AnimatorAsset> m_asset;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<Value> m_values;
    std::vector<Layer> m_layers;
};

}  // namespace Zelt::Engine
