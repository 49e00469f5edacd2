#pragma once
// A reward panel for battles that battle_view tests play on their own, without a run to take the
// rewards into: installed in the battle's reward seam for the scope's life, it counts the panels made
// and waits for its next button as the run's panel does.

#include <memory>
#include <string>

#include "battle/view/ViewContract.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::View::Testing {

class ScopedFakeRewardPanels {
public:
    struct State {
        int made = 0;
        std::string title;
        std::shared_ptr<Save::Parameter::DrawnRewardPackData> pack;
        bool open = false;
        bool waiting = false;
        bool pressed = false;
    };

    ScopedFakeRewardPanels() : m_maker(std::make_shared<Maker>(&m_state)) { Helper::RewardPanels::SetMaker(m_maker); }
    // Takes its maker out only while it is still the installed one.
    ~ScopedFakeRewardPanels() {
        if (Helper::RewardPanels::Maker() == m_maker) Helper::RewardPanels::SetMaker(nullptr);
    }
    ScopedFakeRewardPanels(const ScopedFakeRewardPanels&) = delete;
    ScopedFakeRewardPanels& operator=(const ScopedFakeRewardPanels&) = delete;

    const State& Last() const { return m_state; }
    // The player's press on the next button; false while no panel waits for it.
    bool PressNext() {
        if (!m_state.waiting) return false;
        m_state.pressed = true;
        return true;
    }

private:
    class Panel final : public Helper::IRewardPanel {
    public:
        explicit Panel(State* state) : m_state(state) {}
        ~Panel() override { m_state->open = false; }
        Engine::Task<> OpenTask() override {
            m_state->open = true;
            co_return;
        }
        Engine::Task<> WaitNextButtonSubmitTask() override {
            State* state = m_state;
            state->pressed = false;
            state->waiting = true;
            co_await Engine::WaitUntil([state] { return state->pressed; });
            state->waiting = false;
        }
        Engine::Task<> CloseTask() override {
            m_state->open = false;
            co_return;
        }

    private:
        State* m_state;
    };

    class Maker final : public Helper::IRewardPanelMaker {
    public:
        explicit Maker(State* state) : m_state(state) {}
        std::unique_ptr<Helper::IRewardPanel> Make(Engine::SceneNode&, const std::string& titleKey,
                                                   const std::shared_ptr<Save::Parameter::DrawnRewardPackData>& pack) override {
            ++m_state->made;
            m_state->title = titleKey;
            m_state->pack = pack;
            return std::make_unique<Panel>(m_state);
        }

    private:
        State* m_state;
    };

    // The scope outlives the battles it serves; its panels and maker point at this state.
    State m_state;
    std::shared_ptr<Maker> m_maker;
};

}  // namespace Zelt::App::Battle::View::Testing
