#pragma once
// The pick-one panel of a choice reward: its candidates side by side and a skip button. It only shows
// them and returns the chosen element (none when skipped); the reward panel takes it.

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "run/reward/RewardData.h"
#include "run/reward/panel/PanelWidgets.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CharmAndSpecialCardWindows.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Reward {

// One candidate, shown as the thing it gives: a card face, a special-card face or a charm window.
class RewardSelectChoiceButton final : public Widgets::RestingPointerHoverButton {
public:
    using ElementPtr = Run::RewardItems::RewardData::ElementPtr;
    static constexpr bool kCloneable = false;
    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    // Builds the face of the kind under the button and shows the candidate on it.
    Engine::Task<> SetupTask(Run::RewardItems::RewardType kind, ElementPtr reward);

    const ElementPtr& Reward() const { return m_reward; }
    UI::CommonCardUIImage* CardFace() const { return m_cardFace.Get(); }
    UI::CommonSpecialCardUIImage* SpecialCardFace() const { return m_specialCardFace.Get(); }
    UI::CharmInformationWindow* CharmWindow() const { return m_charmWindow.Get(); }

private:
    int m_index = -1;
    ElementPtr m_reward;
    Engine::Handle<UI::CommonCardUIImage> m_cardFace;
    Engine::Handle<UI::CommonSpecialCardUIImage> m_specialCardFace;
    Engine::Handle<UI::CharmInformationWindow> m_charmWindow;
};

class BaseRewardSelectPanel final : public Engine::Component {
public:
    using ElementPtr = Run::RewardItems::RewardData::ElementPtr;
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "RewardSelectCardPanel";

    // The panel for a choice kind under node, hidden.
    static BaseRewardSelectPanel& Build(Engine::SceneNode& node, Run::RewardItems::RewardType kind);

    BaseRewardSelectPanel& AppendRewards(const std::vector<ElementPtr>& rewards);
    Engine::Task<> OpenTask();
    // The chosen element, or null when the player skips.
    Engine::Task<ElementPtr> WaitSelectTask(Engine::CancellationToken ct = {});
    Engine::Task<> CloseTask();

    UI::SelectableUIGroup* Group() const { return m_group.Get(); }
    UI::SelectableButtonHover* SkipButton() const { return m_skipButton.Get(); }
    RewardSelectChoiceButton* Choice(std::size_t index) const {
        return index < m_choices.size() ? m_choices[index].Get() : nullptr;
    }
    bool IsWaiting() const { return m_waiting; }

private:
    Run::RewardItems::RewardType m_kind = Run::RewardItems::RewardType::CardSelect;
    std::vector<ElementPtr> m_rewardList;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    Engine::Handle<UI::SelectableButtonHover> m_skipButton;
    Engine::Handle<Engine::SceneNode> m_content;
    std::vector<Engine::Handle<RewardSelectChoiceButton>> m_choices;
    bool m_waiting = false;
};

}  // namespace Zelt::App::Reward
