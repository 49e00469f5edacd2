#pragma once
// What the reward panel does to the run, without its window: the rewards in the panel's order (money
// first, with the money charms' bonus fixed when it is filled), the takes into the run's records, the
// focus links of the list and the next button's rule. The panel's window and runsim both drive it.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run/reward/RewardData.h"
#include "run/reward/RunContext.h"
#include "save/records/BattleParameter.h"
#include "save/records/CardData.h"
#include "save/records/CharmData.h"

namespace Zelt::App::Run::RewardItems {

class RewardPanelModel {
public:
    static constexpr int k_none = -1;

    explicit RewardPanelModel(RunContext& run) : m_run(run) {}

    // The pack's money, then each valid drawn reward in the pack's order.
    RewardPanelModel& AppendReward(const Save::Parameter::DrawnRewardPackData& drawnRewardPack);
    // Each ID drawn once from the lottery, no master ID twice; then as a pack without money.
    RewardPanelModel& AppendReward(const std::vector<std::string>& rewardIDs);
    RewardPanelModel& AppendReward(bool isForceGet, const std::vector<std::shared_ptr<Save::Parameter::CardData>>& cards);
    // One charm reward per charm, carrying that charm's sub-abilities.
    RewardPanelModel& AppendReward(const std::vector<std::shared_ptr<Save::Parameter::CharmData>>& charms);
    void AppendRewardMoney(int rewardMoney);

    // percent × money × 0.01 in single precision, rounded half to even.
    static int MoneyBonus(float percent, int money);

    const std::vector<RewardData>& Rewards() const { return m_rewards; }
    bool AllTaken() const;
    // Open while no forced reward that could be taken is left. A forced reward that cannot be taken
    // now (deck full, three special cards, charm held) does not hold the player for ever: it is
    // logged once and lets the next button open.
    bool NextInteractable();
    // Whether the reward could be taken into the run as it stands.
    bool CanTake(const RewardData& reward) const;

    // Takes reward index into the run; a select kind takes the chosen element (null: nothing chosen,
    // which fails). True when it was taken: it is marked, its neighbours are linked to each other.
    bool Take(std::size_t index, const RewardDataElement* chosen = nullptr);

    // Focus links of the list (indices, k_none for none); right is the next button unless forced.
    int Up(std::size_t index) const { return m_links[index].up; }
    int Down(std::size_t index) const { return m_links[index].down; }
    bool RightToNext(std::size_t index) const { return m_links[index].right; }
    int NextLeft() const { return m_nextLeft; }
    // The control the focus goes to after the last take: a reward index, or k_none for the next button.
    int SelectAfterTake() const { return m_selectAfterTake; }

    // The single takes, each checking, writing and logging.
    bool GetCard(const std::string& cardID);
    bool GetSpecialCard(const std::string& specialCardID);
    bool GetMoney(int count);
    bool GetCharm(const std::shared_ptr<Save::Parameter::CharmData>& charm);
    bool GetCostume(const std::string& costumeID);

private:
    struct Link {
        int up = k_none;
        int down = k_none;
        bool right = true;
    };
    void Add(RewardData reward);
    void RelinkAfter(std::size_t index);

    RunContext& m_run;
    std::vector<RewardData> m_rewards;
    std::vector<Link> m_links;
    std::vector<bool> m_blockedLogged;
    int m_nextLeft = k_none;
    int m_selectAfterTake = k_none;
};

// The pick-one panel's submit rule: a submission chooses only the widget that held the focus when the
// wait for it began; a submission of another widget (the focus moved meanwhile) restarts the wait.
class PickOneSubmitRule {
public:
    enum class Outcome { Restart, Chosen, Skipped };
    // Begins a wait with the group's current widget.
    void Begin(int currentWidget) { m_noted = currentWidget; }
    // A submission of widget while currentWidget holds the focus; isSkip marks the skip button.
    Outcome Submitted(int widget, bool isSkip, int currentWidget) {
        if (isSkip) return Outcome::Skipped;
        if (widget != m_noted) {
            m_noted = currentWidget;
            return Outcome::Restart;
        }
        return Outcome::Chosen;
    }

private:
    int m_noted = -1;
};

}  // namespace Zelt::App::Run::RewardItems
