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
    // At every player turn start. This default, having nothing to reset, says so: the registry then
    // stops calling it.
    virtual void ResetTurnData() { m_resetsTurnData = false; }
    // False once the default ResetTurnData has run.
    bool ResetsTurnData() const { return m_resetsTurnData; }

private:
    bool m_resetsTurnData = true;
};

}  // namespace Zelt::App::Battle
