/*
 * Lets the battle's reward view open a RewardGetPanel through the battle's own interfaces. The
 * maker builds the panel on a new UI node under the given parent and wraps it in an object that
 * forwards open, wait and close. InstallBattleRewardPanel has to register the maker before a
 * battle can obtain panels from it.
 */
#include "run/reward/panel/BattleRewardPanel.h"

#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "run/reward/panel/RewardGetPanel.h"
#include "save/store/UserData.h"

namespace Zelt::App::Reward {

namespace {

// Both members are handles, checked on each use, because the scene may destroy the node first. The
// tasks then finish without doing anything.
class BattleRewardPanel final : public Battle::View::Helper::IRewardPanel {
public:
    explicit BattleRewardPanel(RewardGetPanel& panel) : m_node(&panel.GetNode()), m_panel(&panel) {}
    // Dropping the wrapper removes the panel's node from the scene, so the caller must keep it for
    // as long as the panel should show.
    ~BattleRewardPanel() override {
        if (auto* node = m_node.Get()) Engine::Destroy(*node);
    }
    Engine::Task<> OpenTask() override {
        if (auto* panel = m_panel.Get()) co_await panel->OpenTask();
    }
    Engine::Task<> WaitNextButtonSubmitTask() override {
        if (auto* panel = m_panel.Get()) co_await panel->WaitNextButtonSubmitTask();
    }
    Engine::Task<> CloseTask() override {
        if (auto* panel = m_panel.Get()) co_await panel->CloseTask();
    }

private:
    Engine::Handle<Engine::SceneNode> m_node;
    Engine::Handle<RewardGetPanel> m_panel;
};

}  // namespace

std::unique_ptr<Battle::View::Helper::IRewardPanel> BattleRewardPanelMaker::Make(
    Engine::SceneNode& parent, const std::string& titleKey,
    const std::shared_ptr<Save::Parameter::DrawnRewardPackData>& pack) {
    // Checked before the node is created, so a refusal leaves nothing behind in the scene.
    if (!Save::UserData::Instance().Map().Data() || !Save::UserData::Instance().Deck().Data()) return nullptr;
    auto& node = Engine::SceneNode::CreateUi("RewardGetPanel", &parent);
    auto& panel = RewardGetPanel::BuildForStoredRun(node, pack.get());
    panel.SetTitle(titleKey);
    return std::make_unique<BattleRewardPanel>(panel);
}

void InstallBattleRewardPanel() {
    Battle::View::Helper::RewardPanels::SetMaker(std::make_shared<BattleRewardPanelMaker>());
}

}  // namespace Zelt::App::Reward
