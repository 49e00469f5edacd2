#pragma once
// Stand-in for the run's reward panel where no run installed one (battle-only tools and tests): a
// window that lists the money and the drawn rewards of a pack and waits for its next button. It takes
// nothing into the run.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "save/records/BattleParameter.h"

namespace Zelt::App::Reward {

class StandInRewardPanel final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "RewardGetPanel";

    // The window under node, closed.
    static StandInRewardPanel& Build(Engine::SceneNode& node);

    StandInRewardPanel& SetTitle(const std::string& key);
    StandInRewardPanel& AppendReward(const Save::Parameter::DrawnRewardPackData& drawnRewardPack);
    Engine::Task<> OpenTask();
    // Ends when the next button is pressed.
    Engine::Task<> WaitNextButtonSubmitTask(Engine::CancellationToken ct = {});
    Engine::Task<> CloseTask();

    // What the next button does while the panel waits for it.
    void PressNext() {
        if (m_waitingNext) m_nextPressed = true;
    }
    bool IsOpen() const { return m_isOpen; }
    bool IsWaitingNext() const { return m_waitingNext; }
    Engine::Ui::Button* NextButton() const { return m_nextButton.Get(); }
    const std::vector<std::string>& Lines() const { return m_lines; }
    const std::string& Title() const { return m_title; }

private:
    void Refresh();

    Engine::Handle<Engine::Ui::Text> m_titleText;
    Engine::Handle<Engine::Ui::Text> m_body;
    Engine::Handle<Engine::Ui::Button> m_nextButton;
    std::vector<std::string> m_lines;
    std::string m_title;
    bool m_isOpen = false;
    bool m_waitingNext = false;
    bool m_nextPressed = false;
};

}  // namespace Zelt::App::Reward
