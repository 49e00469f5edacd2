#pragma once
// Stand-ins until the battle input and the card destruction land: the two layers that play a
// chosen card, the hand focus, the base camera timeline's stop and the removal from the battle.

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

class BaseTimelineExecuteAction final : public IAction<BattleActionContext> {
public:
    void Stop() { ++stops; }
    int stops = 0;
};

class CardDestroyAction final : public IAction<BattleActionContext> {
public:
    explicit CardDestroyAction(BattleActionContext& context) : m_context(context) {}
    void DestroyToHand(const std::shared_ptr<BattleCardData>& card);

private:
    BattleActionContext& m_context;
};

}  // namespace Zelt::App::Battle
