/*
 * Builds a hidden list-and-preview view over a reward node, then runs the player through it:
 * OpenTask makes one row per reward of the model, WaitNextButtonSubmitTask loops over submits, and
 * RewardGetTask hands a submitted row to the node and closes up the list. A row's index, its place
 * in m_buttons and its reward's place in the model are the same number, which is how a button
 * finds its reward and its neighbours. Rewards have to be appended before OpenTask, where the rows
 * are made. The panel can be destroyed while a task is suspended, so tasks test a handle to it
 * before going on.
 */
#include "run/reward/panel/RewardGetPanel.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "engine/ui/Graphic.h"
#include "run/menu/DungeonMenu.h"
#include "run/reward/RewardCommon.h"
#include "run/reward/panel/PanelWidgets.h"
#include "run/reward/panel/PanelInput.h"
#include "run/reward/panel/RewardSelectPanel.h"
#include "run/session/RunSession.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/FaceSupport.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Reward {

namespace {

using Sound::SystemSE;
using UI::TemplateLayout::Place;
// Rows 72 high at a pitch of 82 leave a gap of 10 between neighbours.
constexpr float k_buttonPitch = 82.0f;
constexpr Engine::Vector2 k_buttonSize{560.0f, 72.0f};
constexpr float k_iconSize = 56.0f;
const Engine::Color k_rewardColor{0.2f, 0.28f, 0.44f, 1.0f};
// The centre of the first row: 250 - 36 = 214. Row i sits at 214 - 82 * i, so the third row is at
// 50. OpenTask and Relayout both count from here, so an untouched list does not jump when it is
// laid out again.
constexpr float k_listTop = 250.0f - k_buttonSize.y * 0.5f;
// The list on the left half of the panel, the focused reward's preview on the right. Tall enough that,
// lifted under the battle's top band, its edge covers the battle's money box instead of leaving a sliver
// of it above.
constexpr Engine::Vector2 k_panelSize{1480.0f, 800.0f};
// A quarter of the plate's width, 1480 / 4 = 370, to the left here and to the right for the
// preview: each is centred in its own half.
constexpr float k_listX = -370.0f;
constexpr float k_titleY = 310.0f;
constexpr Engine::Vector2 k_previewCentre{370.0f, -40.0f};

// A preview shows once its face is set up, and only while shown is still wanted.
template <class TFace, class TRecord>
Engine::Task<> SetupAndShowTask(Engine::Handle<TFace> face, TRecord record, std::function<bool()> shown) {
    // A reward without a record of this kind shows nothing. Face and record are held by value, so
    // they last across the wait below.
    if (!face || !record) co_return;
    auto setup = face->SetupTask(record);
    co_await setup;
    // The face may have been destroyed during the set-up, or the focus may have moved to another
    // row; in both cases it stays as it is.
    if (face && shown()) face->GetNode().SetActive(true);
}

// A pick-one's picture: a few faces fanned behind one another, in the colours of the kind.
Engine::SceneNode& SelectImage(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 size, Engine::Color color) {
    // The node is larger than one face by the spread of the fan: the offsets run from -60 to 60
    // across and from 30 to -30 down, which adds 120 and 60.
    Engine::SceneNode& node = Place(Engine::SceneNode::CreateUi(name, &parent), k_previewCentre, {size.x + 120.0f, size.y + 60.0f});
    for (int i = 0; i < 3; ++i) {
        const float lift = 0.12f * static_cast<float>(i);
        // Later faces lie in front and are lighter: a red of 0.24 becomes 0.24, 0.36 and 0.48. The
        // mark below uses the offset of the last face, {60, -30}, so it is centred on the front
        // one.
        UI::TemplateLayout::MakePanel("Face" + std::to_string(i), node, {-60.0f + 60.0f * static_cast<float>(i), 30.0f - 30.0f * static_cast<float>(i)},
                                      size, Engine::Color(color.r + lift, color.g + lift, color.b + lift, 1.0f));
    }
    UI::TemplateLayout::MakeLabel("Mark", node, "?", {60.0f, -30.0f}, size, 160.0f);
    node.SetActive(false);
    return node;
}

// Turns a title name into the key of its text. An unknown name gives an empty string, which
// SetTitle takes as a sign to leave the title alone.
std::string TitleTextKey(const std::string& key) {
    if (key == RewardGetPanel::k_rewardGetPanelTitleCommon) return "UI_REWARD_TITLE_COMMON";
    if (key == RewardGetPanel::k_rewardGetPanelTitleTreasure) return "UI_REWARD_TITLE_TREASURE";
    if (key == RewardGetPanel::k_rewardGetPanelTitleEvent) return "UI_REWARD_TITLE_EVENT";
    if (key == RewardGetPanel::k_rewardGetPanelTitleDivination) return "UI_REWARD_TITLE_DIVINATION";
    return {};
}

}  // namespace

// A pick-one kind shares the icon of the kind it offers. The empty result of the default case
// makes LoadIconTask leave the icon hidden.
std::string RewardGetButton::DefaultIconAddress(RewardType kind) {
    switch (kind) {
        case RewardType::Card:
        case RewardType::CardSelect: return "RewardIcon/Icon_Card.png";
        case RewardType::Money: return "RewardIcon/Icon_Money.png";
        case RewardType::Charm:
        case RewardType::CharmSelect: return "RewardIcon/Icon_Charm.png";
        case RewardType::SpecialCard:
        case RewardType::SpecialCardSelect: return "RewardIcon/Icon_SpecialCard.png";
        default: return {};
    }
}

// BindParts has to come first: parts that are not bound yet are skipped here without a word, and
// the row would stay blank. The index is the reward's position in the model, and previews and
// takes look the reward up by it.
void RewardGetButton::Setup(int index, const RewardData& reward) {
    m_index = index;
    if (auto* text = m_nameText.Get()) text->SetText(reward.Name());
    if (auto* mark = m_dontSkipMark.Get()) mark->GetNode().SetActive(reward.ForceGet());
    // The reward's own icon wins over the one of its kind.
    m_iconAddress = reward.Icon().empty() ? DefaultIconAddress(reward.GetRewardType()) : reward.Icon();
    if (auto* icon = m_icon.Get()) icon->GetNode().SetActive(false);
    // Not awaited, so the list opens without waiting for pictures; the icon was hidden above and
    // turns up when its load is done.
    LoadIconTask().Forget();
}

// Works on its own copy of the icon handle and touches no member after the wait, because the row
// may be gone by then. The destroy token ties the load to the row's life.
Engine::Task<> RewardGetButton::LoadIconTask() {
    // Hidden until a picture is in; a kind without one (a costume) keeps it hidden.
    const Engine::Handle<Engine::Ui::Image> icon = m_icon;
    if (!icon || m_iconAddress.empty()) co_return;
    auto load = UI::Faces::FaceImages::LoadPictureTask(icon, m_iconAddress, DestroyToken());
    const bool shown = co_await load;
    if (auto* live = icon.Get()) live->GetNode().SetActive(shown);
}

// The panel keeps a plain pointer to the node and also owns it. Moving the unique_ptr into the
// panel does not move the node itself, so the pointer set by Attach stays valid.
RewardGetPanel& RewardGetPanel::Build(Engine::SceneNode& node, Run::RunContext& run) {
    auto own = std::make_unique<Run::RewardNode>(run);
    auto& panel = BuildView(node);
    panel.Attach(*own);
    panel.m_ownNode = std::move(own);
    return panel;
}

RewardGetPanel& RewardGetPanel::Build(Engine::SceneNode& node, Run::RewardNode& rewards) {
    auto& panel = BuildView(node);
    panel.Attach(rewards);
    return panel;
}

// Makes the parts that do not depend on the rewards. It leaves m_node null, so each builder
// attaches a node before it hands the panel out; Model() and the AppendReward calls dereference
// that pointer unchecked.
RewardGetPanel& RewardGetPanel::BuildView(Engine::SceneNode& node) {
    UI::TemplateLayout::Stretch(node);
    auto& panel = node.AddComponent<RewardGetPanel>();
    Widgets::MakeScreenDim(node);
    auto& root = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Root", &node), {0.0f, 0.0f}, k_panelSize);
    // Opaque: the battle's figures and status panel stand right behind the rows.
    root.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.05f, 0.06f, 0.09f, 1.0f));
    // Low enough that a tutorial window over the panel hides it whole rather than cutting it in half.
    panel.m_titleText = &UI::TemplateLayout::MakeText("Title", root, {0.0f, k_titleY}, {1200.0f, 70.0f}, 48.0f);
    panel.m_titleText->SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    panel.m_content = &UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Content", &root), {k_listX, 10.0f}, {580.0f, 520.0f});
    auto next = Widgets::MakeButton<UI::SelectableButtonHover>("NextButton", root, {k_listX + 170.0f, -320.0f}, {220.0f, 76.0f},
                                                                Widgets::k_nextButtonColor, 36.0f);
    next.text->SetText(Widgets::UiText("UI_REWARD_NEXT"));
    panel.m_nextButton = next.button;

    // The faces centre themselves on their node: each hangs under a holder placed at the preview.
    auto holder = [&root](const char* name, float scale) -> Engine::SceneNode& {
        // The scale sits on the holder and the face is built on a child, so the face can place
        // itself on its node without undoing the scale or the position.
        Engine::SceneNode& node = Place(Engine::SceneNode::CreateUi(name, &root), k_previewCentre, {0.0f, 0.0f});
        node.GetTransform().SetLocalScale({scale, scale, 1.0f});
        return Engine::SceneNode::CreateUi("Face", &node);
    };
    panel.m_cardPreview = &UI::FaceTemplates::BuildCardFace(holder("CardUIImage", 1.6f));
    panel.m_specialCardPreview = &UI::FaceTemplates::BuildSpecialCardFace(holder("SpecialCardUIImage", 1.6f), false);
    panel.m_charmPreview = &UI::FaceTemplates::BuildCharmInformationWindow(holder("CharmInformationWindow", 0.95f));
    panel.m_selectCardImage = &SelectImage("SelectCardImage", root, {240.0f, 340.0f}, {0.24f, 0.32f, 0.52f, 1.0f});
    panel.m_selectCharmImage = &SelectImage("SelectCharmImage", root, {260.0f, 260.0f}, {0.22f, 0.42f, 0.36f, 1.0f});

    // The group has no controls yet; OpenTask hands them over once the rows exist.
    panel.m_group = &node.AddComponent<UI::SelectableUIGroup>();
    panel.HideRewardPreview();
    node.SetActive(false);
    return panel;
}

// Turns off all five pictures, not just the last one shown, so callers need not know which kind
// was up. Handles that are empty or whose object is gone are skipped.
void RewardGetPanel::HideRewardPreview() {
    if (auto* face = m_cardPreview.Get()) face->GetNode().SetActive(false);
    if (auto* face = m_specialCardPreview.Get()) face->GetNode().SetActive(false);
    if (auto* window = m_charmPreview.Get()) window->GetNode().SetActive(false);
    if (auto* image = m_selectCardImage.Get()) image->SetActive(false);
    if (auto* image = m_selectCharmImage.Get()) image->SetActive(false);
}

// The same widget reported twice changes nothing, so a preview is not set up again. The new focus
// is stored before ShowPreviewTask starts, since the task compares against it when its set-up
// ends.
void RewardGetPanel::SelectChanged(UI::SelectableUIBase* widget) {
    if (widget == m_currentSelectUI.Get()) return;
    m_currentSelectUI = widget;
    HideRewardPreview();
    ShowPreviewTask(Engine::Handle<UI::SelectableUIBase>(widget)).Forget();
}

// Shows the picture for a focused row. The next button is no RewardGetButton and ends at the cast,
// which leaves the preview side empty after SelectChanged has cleared it.
Engine::Task<> RewardGetPanel::ShowPreviewTask(Engine::Handle<UI::SelectableUIBase> widget) {
    const Engine::Handle<RewardGetPanel> self(this);
    auto* button = dynamic_cast<RewardGetButton*>(widget.Get());
    if (!button) co_return;
    // A button that was never set up has index -1, which turns into a huge unsigned number and
    // fails the range test below.
    const auto index = static_cast<std::size_t>(button->Index());
    if (index >= Model().Rewards().size() || Model().Rewards()[index].Rewards().empty()) co_return;
    const RewardData& reward = Model().Rewards()[index];
    // A single reward is previewed by its first element. The pick-one kinds below show a stock
    // picture instead, which needs no set-up and so no focus test.
    const auto element = reward.Rewards().front();
    // Shown after its set-up, unless the focus has moved on meanwhile.
    const std::function<bool()> stillFocused = [self, widget] { return self && widget && self->m_currentSelectUI.Get() == widget.Get(); };
    switch (reward.GetRewardType()) {
        case RewardType::Card: co_await SetupAndShowTask(m_cardPreview, element->RewardCardData(), stillFocused); break;
        case RewardType::SpecialCard:
            co_await SetupAndShowTask(m_specialCardPreview, element->RewardSpecialCardData(), stillFocused);
            break;
        case RewardType::Charm: co_await SetupAndShowTask(m_charmPreview, element->RewardCharmData(), stillFocused); break;
        case RewardType::CardSelect:
            if (auto* image = m_selectCardImage.Get()) image->SetActive(true);
            break;
        case RewardType::CharmSelect:
            if (auto* image = m_selectCharmImage.Get()) image->SetActive(true);
            break;
        default: break;
    }
}

RewardGetPanel& RewardGetPanel::BuildForStoredRun(Engine::SceneNode& node, const Save::Parameter::DrawnRewardPackData* pack) {
    return BuildForSession(node, Run::RunSession::Game().EnterRewards(pack));
}

RewardGetPanel& RewardGetPanel::BuildForSession(Engine::SceneNode& node, Run::RewardNode& rewards) {
    auto& panel = BuildView(node);
    panel.Attach(rewards);
    // Marks the node as the session's, so that the destructor closes it there. A node passed to
    // Build by its caller is left alone, and one of the panel's own goes with m_ownNode.
    panel.m_sessionNode = true;
    return panel;
}

RewardGetPanel::~RewardGetPanel() {
    if (m_sessionNode) Run::RunSession::Game().CloseNode(m_node);
}

// Takes no ownership: the node has to stay alive as long as the panel uses it.
void RewardGetPanel::Attach(Run::RewardNode& rewards) { m_node = &rewards; }

// An unknown name keeps both the title shown and the stored key, so TitleKey() names the last
// title that was really set.
RewardGetPanel& RewardGetPanel::SetTitle(const std::string& key) {
    const std::string textKey = TitleTextKey(key);
    if (textKey.empty()) return *this;
    m_titleKey = key;
    if (auto* text = m_titleText.Get()) text->SetText(Widgets::UiText(textKey));
    return *this;
}

// Like the other AppendReward forms, passes the rewards to the node's contents and does nothing
// when the node has none. No row is made here, so a reward added after OpenTask would have no
// button.
RewardGetPanel& RewardGetPanel::AppendReward(const Save::Parameter::DrawnRewardPackData& drawnRewardPack) {
    if (auto* contents = m_node->Contents()) contents->AppendReward(drawnRewardPack);
    return *this;
}
RewardGetPanel& RewardGetPanel::AppendReward(const std::vector<std::string>& rewardIDs) {
    if (auto* contents = m_node->Contents()) contents->AppendReward(rewardIDs);
    return *this;
}
RewardGetPanel& RewardGetPanel::AppendReward(bool isForceGet,
                                             const std::vector<std::shared_ptr<Save::Parameter::CardData>>& cards) {
    if (auto* contents = m_node->Contents()) contents->AppendReward(isForceGet, cards);
    return *this;
}
RewardGetPanel& RewardGetPanel::AppendReward(const std::vector<std::shared_ptr<Save::Parameter::CharmData>>& charms) {
    if (auto* contents = m_node->Contents()) contents->AppendReward(charms);
    return *this;
}

// Makes the rows and shows the panel. Meant to run once per panel: m_buttons is only ever added
// to, and its positions have to match the reward indices.
Engine::Task<> RewardGetPanel::OpenTask() {
    const Engine::Handle<RewardGetPanel> self(this);
    // Not over an open menu or a scene it added.
    co_await DungeonMenu::DungeonMenu::WaitInactive();
    // The wait for the menu can last as long as the player likes, and the panel may be destroyed
    // meanwhile.
    if (!self) co_return;
    std::vector<UI::SelectableUIBase*> controls;
    const auto& rewards = Model().Rewards();
    const float top = k_listTop;
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        Engine::SceneNode& node = Widgets::ButtonNode("Reward" + std::to_string(i), *m_content,
                                                      {0.0f, top - k_buttonPitch * static_cast<float>(i)}, k_buttonSize,
                                                      k_rewardColor);
        auto& button = node.AddComponent<RewardGetButton>();
        // The icon's centre is at -280 + 16 + 28 = -236, so it covers -264 to -208. The caption is
        // 560 - 2 * 88 = 384 wide and covers -192 to 192, clear of the icon and of the mark, which
        // starts at 230.
        auto& icon = Place(Engine::SceneNode::CreateUi("Icon", &node), {-k_buttonSize.x * 0.5f + 16.0f + k_iconSize * 0.5f, 0.0f},
                           {k_iconSize, k_iconSize})
                         .AddComponent<Engine::Ui::Image>();
        icon.SetPreserveAspect(true);
        icon.SetRaycastTarget(false);
        // Between the icon and the forced mark.
        auto& name = Widgets::Caption(node, {k_buttonSize.x - 2.0f * (k_iconSize + 32.0f), k_buttonSize.y}, 32.0f);
        auto& mark = UI::TemplateLayout::MakeText("DontSkipMark", node, {k_buttonSize.x * 0.5f - 30.0f, 0.0f}, {40.0f, 60.0f}, 40.0f);
        mark.SetText("!");
        mark.SetColor(Engine::Color(1.0f, 0.35f, 0.3f, 1.0f));
        mark.SetRaycastTarget(false);
        // Before Setup, which writes through these handles.
        button.BindParts(&icon, &name, &mark);
        button.Setup(static_cast<int>(i), rewards[i]);
        m_buttons.emplace_back(&button);
        controls.push_back(&button);
    }
    // Last, so that the rewards come before the next button in the group's order.
    controls.push_back(m_nextButton.Get());
    GetNode().SetActive(true);
    m_group->Initialize(controls);
    Relink();
    SystemSE::Play(SystemSE::k_windowOpen);
    co_return;
}

// Sets the key navigation from the model's answers, and is run again after each take because the
// neighbours change. An index below zero or past the end becomes null, meaning no neighbour on
// that side.
void RewardGetPanel::Relink() {
    auto at = [this](int index) -> UI::SelectableUIBase* {
        return index >= 0 && static_cast<std::size_t>(index) < m_buttons.size() ? m_buttons[index].Get() : nullptr;
    };
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto* button = m_buttons[i].Get();
        if (!button) continue;
        button->SetUp(at(Model().Up(i)));
        button->SetDown(at(Model().Down(i)));
        // Set to null as well as to the button, so a link from an earlier run does not linger.
        button->SetRight(Model().RightToNext(i) ? m_nextButton.Get() : nullptr);
    }
    m_nextButton->SetLeft(at(Model().NextLeft()));
}

// Rows keep their index and their place in m_buttons; only positions change. With four rows and
// the second taken, the others go to 214, 132 and 50.
void RewardGetPanel::Relayout() {
    // The list closes up over a taken reward, as a vertical layout does.
    int shown = 0;
    for (auto& handle : m_buttons) {
        auto* button = handle.Get();
        // A taken row is recognised by its own active flag, which RewardGetTask clears. The flag
        // of the row itself is read, so a hidden panel does not count as all taken.
        if (!button || !button->GetNode().ActiveSelf()) continue;
        if (auto* rect = button->GetNode().GetRectTransform())
            rect->SetAnchoredPosition({0.0f, k_listTop - k_buttonPitch * static_cast<float>(shown)});
        ++shown;
    }
}

// Polled each frame during the wait, so the button is written to only when the node's answer has
// changed.
void RewardGetPanel::RefreshNext() {
    const bool open = m_node->CanLeave();
    if (m_nextButton->Interactable() != open) m_nextButton->SetInteractable(open);
}

// Runs the panel until the node ends, the node accepts a leave, the token is cancelled or the
// panel is destroyed. A submit is merely noted by the subscription and handled in the loop, so a
// take, which may itself wait, does not run inside the callback.
Engine::Task<> RewardGetPanel::WaitNextButtonSubmitTask(Engine::CancellationToken ct) {
    const Engine::Handle<RewardGetPanel> self(this);
    m_waiting = true;
    struct Waiting {
        Engine::Handle<RewardGetPanel> panel;
        // Runs on all ways out of the coroutine. The panel may already be gone then, hence the
        // handle instead of this.
        ~Waiting() {
            if (auto* live = panel.Get()) live->m_waiting = false;
        }
    } waiting{self};
    PanelWaitInput input(k_actionMapName, m_group);
    UI::SelectableUIBase* submitted = nullptr;
    auto submits = m_group->OnAnySubmitAsObservable().Subscribe([&submitted](UI::SelectableUIBase* ui) { submitted = ui; });
    RefreshNext();
    auto previews = m_group->OnAnySelectedAsObservable().Subscribe([self](UI::SelectableUIBase* const& ui) {
        if (auto* live = self.Get()) live->SelectChanged(ui);
    });
    // Forgets the focus of an earlier wait; otherwise SelectChanged would take the first control
    // for unchanged and show no preview.
    m_currentSelectUI = nullptr;
    m_group->FirstSelected();
    // The first control was made current while the panel was hidden: show its preview now.
    if (UI::SelectableUIBase* current = nullptr; m_group->TryGetCurrentUI(current)) SelectChanged(current);
    // The menu is usable while the panel waits for the player: one pause of the caller's is lent
    // and taken back on the ways out the player makes (an outside cancellation takes nothing back).
    DungeonMenu::DungeonMenu::InputStart();
    // On entering each pass the menu is usable. The branches below stop it before they leave or
    // start a take, so starts and stops stay paired.
    while (self && !ct.IsCancellationRequested()) {
        // Everything taken (or nothing to take): the panel is done without a press.
        if (m_node->Ended()) {
            DungeonMenu::DungeonMenu::InputStop();
            break;
        }
        // Clears the submit already handled, and any that came in during a take, so the wait below
        // needs a fresh press.
        submitted = nullptr;
        co_await Engine::WaitUntil(
            [&] {
                // A destroyed panel ends the wait, as no submit could come any more.
                if (!self) return true;
                self->RefreshNext();
                return submitted != nullptr;
            },
            Engine::FramePhase::Update, ct);
        if (!self) co_return;
        // The node refuses the leave while a reward that must be taken can be: the wait goes on.
        if (submitted == m_nextButton.Get() && m_node->Leave()) {
            SystemSE::Play(SystemSE::k_decision);
            DungeonMenu::DungeonMenu::InputStop();
            break;
        }
        // If the wait ended without a submit, the pointer is null, the cast gives null and the
        // loop condition decides.
        if (auto* button = dynamic_cast<RewardGetButton*>(submitted)) {
            const auto index = static_cast<std::size_t>(button->Index());
            // A reward already taken is ignored, so a second submit of the same row cannot take it
            // twice.
            if (index < Model().Rewards().size() && !Model().Rewards()[index].IsGet()) {
                // The menu stays shut during the take, which may open the pick-one panel. If the
                // panel dies meanwhile, the return below leaves the menu stopped, as the caller
                // had it.
                DungeonMenu::DungeonMenu::InputStop();
                auto take = RewardGetTask(*button);
                co_await take;
                if (!self) co_return;
                DungeonMenu::DungeonMenu::InputStart();
            }
        }
    }
}

// Takes one reward and moves the focus on. The caller has checked the row's index and that the
// reward is untaken.
Engine::Task<> RewardGetPanel::RewardGetTask(RewardGetButton& button) {
    const Engine::Handle<RewardGetPanel> self(this);
    const auto index = static_cast<std::size_t>(button.Index());
    const bool select = Run::RewardCommon::IsSelectKind(Model().Rewards()[index].GetRewardType());
    bool taken = false;
    if (select) {
        SystemSE::Play(SystemSE::k_decision);
        auto pick = WaitSelectRewardTask(index);
        taken = co_await pick;
        if (!self) co_return;
    } else {
        // -1 stands for no choice: the reward is taken as it is.
        taken = TakeInto(index, -1);
    }
    if (!taken) {
        // A pick-one that was skipped or refused sounds like a window closing; a plain reward the
        // rules refuse sounds the error. The row stays and can be tried again.
        SystemSE::Play(select ? SystemSE::k_windowClose : SystemSE::k_error);
        co_return;
    }
    SystemSE::Play(SystemSE::k_decision);
    // Hiding comes before Relayout, which counts the active rows.
    button.GetNode().SetActive(false);
    HideRewardPreview();
    // Also stops a preview still being set up for the taken row: its focus test now fails, so it
    // does not appear after the row is gone.
    m_currentSelectUI = nullptr;
    Relayout();
    Relink();
    // A negative answer means no row is left to focus, and the next button gets the focus.
    const int next = Model().SelectAfterTake();
    if (next >= 0 && m_buttons[static_cast<std::size_t>(next)]) m_buttons[static_cast<std::size_t>(next)]->Selected(false);
    else m_nextButton->Selected(false);
}

// Opens the pick-one panel, waits for a choice and takes it; false when the player skipped or the
// node refused.
Engine::Task<bool> RewardGetPanel::WaitSelectRewardTask(std::size_t index) {
    const Engine::Handle<RewardGetPanel> self(this);
    const RewardData& reward = Model().Rewards()[index];
    // Made beside the panel, under the same parent, so it is drawn over it; a panel without a
    // parent takes it as a child.
    Engine::SceneNode* parent = GetNode().Parent() ? GetNode().Parent() : &GetNode();
    Engine::SceneNode& node = Engine::SceneNode::CreateUi("RewardSelectPanel", parent);
    const Engine::Handle<Engine::SceneNode> instance(&node);
    auto& picker = BaseRewardSelectPanel::Build(node, reward.GetRewardType());
    picker.AppendRewards(reward.Rewards());
    bool taken = false;
    auto open = picker.OpenTask();
    co_await open;
    auto wait = picker.WaitSelectTask();
    const auto chosen = co_await wait;
    // The take runs while the pick-one panel still shows.
    if (self && chosen) {
        const auto& choices = reward.Rewards();
        // The position is looked up by the element, since the picker drops null entries and may
        // count differently. With {null, A, B} the picker holds {A, B}: B is its second choice but
        // is taken as pick 2.
        const auto at = std::find(choices.begin(), choices.end(), chosen);
        if (at != choices.end()) taken = TakeInto(index, static_cast<int>(at - choices.begin()));
    }
    // The picker is closed and destroyed even when the reward panel is gone, because nothing else
    // here removes it. It is tested again after the close, which is another wait.
    if (instance) {
        auto close = instance->GetComponent<BaseRewardSelectPanel>()->CloseTask();
        co_await close;
    }
    if (instance) Engine::Destroy(*instance);
    co_return taken;
}

// The pick is a position in the reward's own list, or -1 for none. The index has to be in range,
// as it is used unchecked.
bool RewardGetPanel::TakeInto(std::size_t index, int pick) {
    // A take the rules refuse (a full deck, a charm held) is submitted and leaves the reward untaken.
    return m_node->Take(index, pick) && Model().Rewards()[index].IsGet();
}

// Only hides the panel. The node and its rewards stay until the panel is destroyed, where a
// session's node is closed.
Engine::Task<> RewardGetPanel::CloseTask() {
    SystemSE::Play(SystemSE::k_windowClose);
    GetNode().SetActive(false);
    co_return;
}

}  // namespace Zelt::App::Reward
