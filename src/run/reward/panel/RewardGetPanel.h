#pragma once
// The reward panel: one button per reward in a vertical list and a next button. Taking a reward
// writes into the run at once and hides its button; a choice reward opens a pick-one panel beside the
// panel. The panel is a view over a reward node: it shows the node's rewards and submits the player's
// takes and the next button's leave to it, and the node's rules decide what a take does and when the
// next button opens.

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "run/reward/RewardPanelModel.h"
#include "run/reward/panel/PanelWidgets.h"
#include "run/reward/RunContext.h"
#include "run/session/RunNodes.h"
#include "save/records/BattleParameter.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CharmAndSpecialCardWindows.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Reward {

using Run::RewardItems::RewardData;
using Run::RewardItems::RewardDataElement;
using Run::RewardItems::RewardPanelModel;
using Run::RewardItems::RewardType;

// A row takes the pointer only once it moves on it: a panel opened, or uncovered by a tutorial, under a
// resting pointer leaves the keys their first row.
class RewardGetButton final : public Widgets::RestingPointerHoverButton {
public:
    static constexpr bool kCloneable = false;
    int Index() const { return m_index; }
    // The picture of a kind without one of its own (a charm shows its own); empty for none.
    static std::string DefaultIconAddress(RewardType kind);

    void Setup(int index, const RewardData& reward);
    void BindParts(Engine::Ui::Image* icon, Engine::Ui::Text* name, Engine::Ui::Text* forcedMark) {
        m_icon = icon;
        m_nameText = name;
        m_dontSkipMark = forcedMark;
    }
    Engine::Ui::Image* Icon() const { return m_icon.Get(); }
    // The address the icon shows or waits for; empty when the kind has none.
    const std::string& IconAddress() const { return m_iconAddress; }

private:
    Engine::Task<> LoadIconTask();

    int m_index = -1;
    std::string m_iconAddress;
    Engine::Handle<Engine::Ui::Image> m_icon;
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
    ~RewardGetPanel() override;

    // The panel under node, hidden, over a reward node of its own that the AppendReward calls fill. It
    // hands out into run, which must outlive it.
    static RewardGetPanel& Build(Engine::SceneNode& node, Run::RunContext& run);
    // The same over an open reward node of its caller's (a treasure's), which must outlive it.
    static RewardGetPanel& Build(Engine::SceneNode& node, Run::RewardNode& rewards);
    // A reward step's panel over the game's run session's reward node, holding the pack the step hands
    // out (none: empty); the node goes with the panel.
    static RewardGetPanel& BuildForStoredRun(Engine::SceneNode& node, const Save::Parameter::DrawnRewardPackData* pack);
    // The same over a reward node the game's run session has opened (the divination's grant).
    static RewardGetPanel& BuildForSession(Engine::SceneNode& node, Run::RewardNode& rewards);

    RewardGetPanel& SetTitle(const std::string& key);
    RewardGetPanel& AppendReward(const Save::Parameter::DrawnRewardPackData& drawnRewardPack);
    RewardGetPanel& AppendReward(const std::vector<std::string>& rewardIDs);
    RewardGetPanel& AppendReward(bool isForceGet, const std::vector<std::shared_ptr<Save::Parameter::CardData>>& cards);
    RewardGetPanel& AppendReward(const std::vector<std::shared_ptr<Save::Parameter::CharmData>>& charms);

    Engine::Task<> OpenTask();
    // Until the next button is pressed or every reward is taken.
    Engine::Task<> WaitNextButtonSubmitTask(Engine::CancellationToken ct = {});
    Engine::Task<> CloseTask();

    const RewardPanelModel& Model() const { return *m_node->Panel(); }
    const Run::RewardNode& Node() const { return *m_node; }
    UI::SelectableUIGroup* Group() const { return m_group.Get(); }
    UI::SelectableButtonHover* NextButton() const { return m_nextButton.Get(); }
    RewardGetButton* Button(std::size_t index) const {
        return index < m_buttons.size() ? m_buttons[index].Get() : nullptr;
    }
    const std::string& TitleKey() const { return m_titleKey; }
    bool IsWaiting() const { return m_waiting; }

    // The preview of the focused reward: its card face, special-card face, charm window, or the
    // picture of a pick-one; at most one shows.
    UI::CommonCardUIImage* CardPreview() const { return m_cardPreview.Get(); }
    UI::CommonSpecialCardUIImage* SpecialCardPreview() const { return m_specialCardPreview.Get(); }
    UI::CharmInformationWindow* CharmPreview() const { return m_charmPreview.Get(); }
    Engine::SceneNode* SelectCardImage() const { return m_selectCardImage.Get(); }
    Engine::SceneNode* SelectCharmImage() const { return m_selectCharmImage.Get(); }

private:
    static RewardGetPanel& BuildView(Engine::SceneNode& node);
    void Attach(Run::RewardNode& rewards);
    void Relink();
    void Relayout();
    void RefreshNext();
    void HideRewardPreview();
    void SelectChanged(UI::SelectableUIBase* widget);
    Engine::Task<> ShowPreviewTask(Engine::Handle<UI::SelectableUIBase> widget);
    Engine::Task<> RewardGetTask(RewardGetButton& button);
    Engine::Task<bool> WaitSelectRewardTask(std::size_t index);
    // Submits the take to the node; true when the reward was taken into the run.
    bool TakeInto(std::size_t index, int pick);

    std::unique_ptr<Run::RewardNode> m_ownNode;
    // The node is the game's run session's.
    bool m_sessionNode = false;
    Run::RewardNode* m_node = nullptr;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    Engine::Handle<UI::SelectableButtonHover> m_nextButton;
    Engine::Handle<Engine::SceneNode> m_content;
    Engine::Handle<Engine::Ui::Text> m_titleText;
    std::vector<Engine::Handle<RewardGetButton>> m_buttons;
    Engine::Handle<UI::CommonCardUIImage> m_cardPreview;
    Engine::Handle<UI::CommonSpecialCardUIImage> m_specialCardPreview;
    Engine::Handle<UI::CharmInformationWindow> m_charmPreview;
    Engine::Handle<Engine::SceneNode> m_selectCardImage;
    Engine::Handle<Engine::SceneNode> m_selectCharmImage;
    Engine::Handle<UI::SelectableUIBase> m_currentSelectUI;
    std::string m_titleKey;
    bool m_waiting = false;
};

}  // namespace Zelt::App::Reward
