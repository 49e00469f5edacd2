#pragma once
// One entry of the turn sequence: a combatant's pending action, run when its slot reaches the front.

#include <string_view>

#include "battle/tokens/IToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::TokenActionOrder {

class IActionOrder {
public:
    virtual ~IActionOrder() = default;

    // The combatant that owns the order.
    virtual IToken& Token() const = 0;
    // The slot of the turn sequence the order sits in now.
    virtual int ExecuteIndex() const = 0;
    virtual Engine::Task<> ExecuteAsync() = 0;
    // Called on every order each time the sequence moves its slots forward by one.
    virtual void OnUpdateTimeline() {}
    // The class name with its namespace, for the sequence's log lines.
    virtual std::string_view ToString() const = 0;
};

}  // namespace Zelt::App::Battle::TokenActionOrder
