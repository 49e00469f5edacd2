#pragma once
// Hook lists: abilities and charms attach work to a battle step, which runs the list in order at a
// fixed point. Each entry may carry conditions that skip it or keep it for later dispatches.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/task/Task.h"

namespace Zelt::App::Battle::Helper {

using TaskFactory = std::function<Engine::Task<>()>;

enum class TaskDispatchOption { InOrder = 0, WhenAll = 1 };

class TaskContainer {
public:
    enum class Timing { Skip = 0, Repeat = 1, RepeatInfinity = 2, SkipInterval = 3, Max = 4 };
    using Condition = std::function<bool()>;
    using Conditions = std::array<Condition, static_cast<std::size_t>(Timing::Max)>;

    TaskContainer() = default;
    explicit TaskContainer(std::shared_ptr<TaskFactory> dispatchTask)
        : m_dispatchTask(std::move(dispatchTask)), m_conditions(std::make_shared<std::vector<Condition>>()) {}

    // Each fills its slot and returns the container; copies share the conditions.
    TaskContainer Skip(int count);
    TaskContainer Repeat(int count);
    TaskContainer RepeatInfinity();
    TaskContainer SkipInterval(int interval, bool isFirstDispatch);

    // True when the container is finished and leaves its dispatcher.
    Engine::Task<bool> DispatchTask() const;

    bool SameAs(const TaskContainer& other) const {
        return m_dispatchTask == other.m_dispatchTask && m_conditions == other.m_conditions;
    }

private:
    void SetSlot(Timing timing, Condition condition);
    const Condition* Slot(Timing timing) const;

    std::shared_ptr<TaskFactory> m_dispatchTask;
    // Empty, or exactly four slots.
    std::shared_ptr<std::vector<Condition>> m_conditions;
};

class IStackTaskDispatcher {
public:
    virtual ~IStackTaskDispatcher() = default;
    virtual TaskContainer AddTask(TaskFactory task) = 0;
};

class StackTaskDispatcher final : public IStackTaskDispatcher {
public:
    TaskContainer AddTask(TaskFactory task) override;
    Engine::Task<> DispatchAsync(TaskDispatchOption dispatchOption = TaskDispatchOption::InOrder);
    std::size_t Count() const { return m_taskContainers.size(); }

private:
    Engine::Task<> DispatchAllAsync(TaskDispatchOption dispatchOption);

    std::vector<TaskContainer> m_taskContainers;
};

}  // namespace Zelt::App::Battle::Helper
