#pragma once
// The reward panel as a won battle's reward view asks for it: over the save store's run.

#include "battle/view/ViewContract.h"

namespace Zelt::App::Reward {

class BattleRewardPanelMaker final : public Battle::View::Helper::IRewardPanelMaker {
public:
    std::unique_ptr<Battle::View::Helper::IRewardPanel> Make(
        Engine::SceneNode& parent, const std::string& titleKey,
        const std::shared_ptr<Save::Parameter::DrawnRewardPackData>& pack) override;
};

// Lets every battle hand its rewards to this panel.
void InstallBattleRewardPanel();

}  // namespace Zelt::App::Reward
