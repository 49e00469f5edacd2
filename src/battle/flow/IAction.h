#pragma once
// A battle action: created once per battle, registered in the context under its exact class, and
// reached by the others only through the context's registry.

namespace Zelt::App::Battle {

template <class TContext>
class IAction {
public:
    virtual ~IAction() = default;
    // Once, after every action is registered and the builders have run.
    virtual void OnSetup(TContext& /*context*/) {}
    virtual void OnExit() {}
    virtual void OnOverlapEnter() {}
    virtual void OnOverlapExit() {}
    // At every player turn start.
    virtual void ResetTurnData() {}
};

}  // namespace Zelt::App::Battle
