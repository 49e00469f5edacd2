#pragma once
// StateBehaviour: code attached to an animator state (or to a whole layer) in an AnimatorAsset. Each
// Animator makes its own instances, by the behaviour's registered type name.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Zelt::Engine {

class Animator;
struct AnimatorStateInfo;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;

    // The behaviour's entry of the asset (its "type" and its own fields), read once when made.
    virtual void Configure(const nlohmann::json& settings) { (void)settings; }

    virtual void OnEnterState(Animator& animator, const AnimatorStateInfo& state, int layer) {
        (void)animator, (void)state, (void)layer;
    }
    // Every animation step after the one of entry while the state stays current.
    virtual void OnUpdateState(Animator& animator, const AnimatorStateInfo& state, int layer) {
        (void)animator, (void)state, (void)layer;
    }
    virtual void OnExitState(Animator& animator, const AnimatorStateInfo& state, int layer) {
        (void)animator, (void)state, (void)layer;
    }

    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;

    // Registers T under a type name; registering a name again replaces it.
    template <class T>
    static void Register(std::string typeName) {
        RegisterFactory(std::move(typeName), [] { return std::make_unique<T>(); });
    }
    static void RegisterFactory(std::string typeName, Factory factory);
    static void Unregister(std::string_view typeName);
    // nullptr for an unregistered name.
    static std::unique_ptr<StateBehaviour> Create(std::string_view typeName);
};

}  // namespace Zelt::Engine
