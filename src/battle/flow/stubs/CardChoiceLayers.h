#pragma once
// Stand-ins until the battle input lands: the two layers that play a chosen card and the hand focus.

#include <cstdint>
#include <memory>

#include "battle/flow/IAction.h"
#include "battle/flow/stubs/InputResultStatus.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class BattleCardData;

enum class FocusType : std::int32_t {
    Invalid = 0, NonSelect = 1, First = 2, Last = 3, Next = 4, Prev = 5, ReSelection = 6, Primary = 7
};

// The real layers run the player's confirmation or enemy choice and then the card use; the
// stand-ins answer a preset result.
class PlayerConfirmFieldAffectAction final : public IAction<BattleActionContext> {
public:
    Engine::Task<InputResultStatus> ExecuteAsync() {
        ++calls;
        co_return result;
    }
    InputResultStatus result = InputResultStatus::Completed;
    int calls = 0;
};

class PlayerThinkingFieldAffectAction final : public IAction<BattleActionContext> {
public:
    Engine::Task<InputResultStatus> ExecuteAsync() {
        ++calls;
        co_return result;
    }
    InputResultStatus result = InputResultStatus::Completed;
    int calls = 0;
};

class PlayerFocusHandCardAction final : public IAction<BattleActionContext> {
public:
    void Focus(FocusType focusType, bool /*fromPointer*/) { lastFocus = focusType; }
    FocusType lastFocus = FocusType::Invalid;
};

}  // namespace Zelt::App::Battle
