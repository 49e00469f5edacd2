#pragma once
// The reward panel: one button per reward in a vertical list and a next button. Taking a reward
// writes into the run at once and hides its button; a choice reward opens a pick-one panel beside the
// panel. The run's rules (RewardPanelModel) decide what a take does and when the next button opens.

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Text.h"
#include "run/reward/RewardPanelModel.h"
#include "run/reward/RunContext.h"
#include "save/records/BattleParameter.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Reward {

using Run::RewardItems::RewardData;
using Run::RewardItems::RewardDataElement;
using Run::RewardItems::RewardPanelModel;

class RewardGetButton final : public UI::SelectableButtonHover {
public:
    static constexpr bool kCloneable = false;
    int Index() const { return m_index; }
    void Setup(int index, const RewardData& reward);
    void BindTexts(Engine::Ui::Text* name, Engine::Ui::Text* forcedMark) {
        m_nameText = name;
        m_dontSkipMark = forcedMark;
    }

private:
    int m_index = -1;
    Engine::Handle<Engine::Ui::Text> m_nameText;
    Engine::Handle<Engine::Ui::Text> m_dontSkipMark;
};

class RewardGetPanel final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "RewardGetPanel";
    static constexpr const char* k_rewardGetPanelTitleCommon = "Common";
    static constexpr const char* k_rewardGetPanelTitleDivination = "Divination";
    static constexpr const char* k_rewardGetPanelTitleTreasure = "Treasure";
    static constexpr const char* k_rewardGetPanelTitleEvent = "Event";

    // The panel under node, hidden. It hands out into run, which must outlive it.
    static RewardGetPanel& Build(Engine::SceneNode& node, Run::RunContext& run);
    // The same over the save store's run (map and deck slots), with streams of its own seeded from
    // the process's rewards stream; the panel keeps them.
    static RewardGetPanel& BuildForStoredRun(Engine::SceneNode& node);

    RewardGetPanel& SetTitle(const std::string& key);
    RewardGetPanel& AppendReward(const Save::Parameter::DrawnRewardPackData& drawnRewardPack);
    RewardGetPanel& AppendReward(const std::vector<std::string>& rewardIDs);
    RewardGetPanel& AppendReward(bool isForceGet, const std::vector<std::shared_ptr<Save::Parameter::CardData>>& cards);
    RewardGetPanel& AppendReward(const std::vector<std::shared_ptr<Save::Parameter::CharmData>>& charms);

    Engine::Task<> OpenTask();
    // Until the next button is pressed or every reward is taken.
    Engine::Task<> WaitNextButtonSubmitTask(Engine::CancellationToken ct = {});
    Engine::Task<> CloseTask();

    RewardPanelModel& Model() { return *m_model; }
    UI::SelectableUIGroup* Group() const { return m_group.Get(); }
    UI::SelectableButtonHover* NextButton() const { return m_nextButton.Get(); }
    RewardGetButton* Button(std::size_t index) const {
        return index < m_buttons.size() ? m_buttons[index].Get() : nullptr;
    }
    const std::string& TitleKey() const { return m_titleKey; }
    bool IsWaiting() const { return m_waiting; }

private:
    struct OwnRun;
    void Attach(Run::RunContext& run);
    void Relink();
    void Relayout();
    void RefreshNext();
    Engine::Task<> RewardGetTask(RewardGetButton& button);
    Engine::Task<bool> WaitSelectRewardTask(std::size_t index);

    std::shared_ptr<OwnRun> m_ownRun;
    std::unique_ptr<RewardPanelModel> m_model;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    Engine::Handle<UI::SelectableButtonHover> m_nextButton;
    Engine::Handle<Engine::SceneNode> m_content;
    Engine::Handle<Engine::Ui::Text> m_titleText;
    std::vector<Engine::Handle<RewardGetButton>> m_buttons;
    std::string m_titleKey;
    bool m_waiting = false;
};

}  // namespace Zelt::App::Reward
