#pragma once
// Orders and conditions that write what happens into one log, for the turn sequence and phase tests.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/flow/BattleConditionAction.h"
#include "battle/tokens/IActionOrder.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::Testing {

// An order that logs its name when it runs and then runs its body; it follows its slot as enemy orders do.
class LoggedOrder : public TokenActionOrder::IActionOrder {
public:
    LoggedOrder(IToken& token, int executeIndex, std::string name, std::vector<std::string>& log,
                std::function<Engine::Task<>()> body = {})
        : m_token(&token),
          m_executeIndex(executeIndex),
          m_name(std::move(name)),
          m_log(&log),
          m_body(std::move(body)) {}

    IToken& Token() const override { return *m_token; }
    int ExecuteIndex() const override { return m_executeIndex; }
    Engine::Task<> ExecuteAsync() override {
        m_log->push_back(m_name);
        if (m_body) {
            auto body = m_body();
            co_await body;
        }
    }
    void OnUpdateTimeline() override { --m_executeIndex; }
    std::string_view ToString() const override { return "Tests.LoggedOrder"; }
    const std::string& Name() const { return m_name; }

private:
    IToken* m_token;
    int m_executeIndex;
    std::string m_name;
    std::vector<std::string>* m_log;
    std::function<Engine::Task<>()> m_body;
};

// A second kind of order, for the typed look-ups.
class MarkedOrder final : public LoggedOrder {
public:
    using LoggedOrder::LoggedOrder;
};

// A win or loss condition that logs every time it is asked.
class ProbeCondition final : public IConditionData {
public:
    ProbeCondition(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    bool IsValid() const override {
        if (m_log) m_log->push_back(m_name + (holds ? ":yes" : ":no"));
        return holds;
    }
    bool holds = false;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

}  // namespace Zelt::App::Battle::Testing
