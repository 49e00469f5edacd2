/*
 * Builds and runs the commission board's screen: two tabs of commissions, a detail pane and the
 * collect buttons. CommissionProc creates the window, then runs a loop that takes one queued event
 * per pass; key, pointer and button callbacks mostly just add to that queue. CommissionWindowView
 * holds a fixed pool of panels and redraws them from the board through Refresh and ShowDetail. A
 * tab change or a collected reward goes through SetCommissionPanelsTask, which must drop the old
 * subscriptions, refill the window and then bind the visible panels again.
 */
#include "progress/commission/screen/CommissionScreen.h"

#include <algorithm>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/input/InputSystemManager.h"
#include "core/input/KeyHints.h"
#include "core/text/TextTable.h"
#include "engine/anim/ClipSet.h"
#include "engine/assets/Stowage.h"
#include "engine/rx/ObservableSources.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "progress/commission/CommissionCollect.h"
#include "progress/commission/CommissionManager.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/ClipStateFade.h"
#include "ui/common/TemplateLayout.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/panels/ImageExtensions.h"
#include "ui/scroll/ScrollAreaExtensions.h"

namespace Zelt::App::Commission {

namespace {

using InputManagement::HintKey;
using InputManagement::KeyHint;
using UI::TemplateLayout::MakeText;

constexpr const char* k_actionMapName = "Commission";
// The voice group the board greets the player with.
constexpr const char* k_sceneInVoiceGroupID = "home_voice_commission";
constexpr const char* k_getRewardDialog = "d_commission_get_reward_confirm";
constexpr const char* k_cannotGetRewardDialog = "d_commission_cannot_get_reward_confirm";
const Engine::Color k_dim{0.6f, 0.6f, 0.65f, 1.0f};
const Engine::Color k_lit{1.0f, 0.9f, 0.55f, 1.0f};
const Engine::Color k_importantText{1.0f, 0.78f, 0.45f, 1.0f};
const Engine::Color k_panelColor{0.16f, 0.2f, 0.3f, 0.92f};
const Engine::Color k_panelSelectedColor{0.26f, 0.36f, 0.58f, 1.0f};
const Engine::Color k_tabColor{0.12f, 0.14f, 0.2f, 1.0f};
const Engine::Color k_buttonColor{0.2f, 0.24f, 0.34f, 1.0f};
const Engine::Color k_tabSelectedColor{0.24f, 0.32f, 0.52f, 1.0f};
// The word on the stamp's band, the colour of the paper.
const Engine::Color k_stampTextColor{1.0f, 0.96f, 0.88f, 1.0f};
// Distance from one row to the next. A panel is 8 shorter than this, so rows are 64 tall with a
// gap of 8.
constexpr float k_panelStep = 72.0f;
constexpr float k_keepInViewTime = 0.15f;
constexpr const char* k_normalIconKey = "CommissionIcon/Icon_Normal.png";
constexpr const char* k_importantIconKey = "CommissionIcon/Icon_Important.png";
constexpr const char* k_newBadgeKey = "CommissionIcon/Badge_New.png";
constexpr const char* k_clearBadgeKey = "CommissionIcon/Badge_Clear.png";

// A text's laid-out glyphs keep the colour they were built with.
void Paint(Engine::Ui::Text& text, Engine::Color color) {
    text.SetColor(color);
    text.RebuildLayout();
}

// Newlines go between lines only: "a" and "b" give "a\nb", and an empty list gives an empty
// string. The test looks at the text built so far, so empty lines at the front add no newline.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

// ---- the small views ---------------------------------------------------------------------------

void CommissionTab::SetParts(Engine::Ui::Button* button, Engine::ClipPlayer* player) {
    m_button = button;
    m_player = player;
}

// With the button gone the caller gets a stream that never emits, so subscribing needs no null
// check of its own.
Engine::Observable<Engine::Unit> CommissionTab::OnClickAsObservable() const {
    Engine::Ui::Button* button = m_button.Get();
    if (!button) return Engine::Observable<Engine::Unit>::Create([](auto) { return Engine::DisposablePtr(); });
    return Engine::Rx::FromSignal(button->OnClick());
}

void CommissionTab::Selected() {
    if (Engine::ClipPlayer* player = m_player.Get()) player->Play(k_animeSelected);
}

void CommissionTab::UnSelected() {
    if (Engine::ClipPlayer* player = m_player.Get()) player->Play();
}

// Turns submits of the button group into view events. The filter matters because the key handlers
// submit buttons without asking whether they are shown; an inactive one is dropped here.
Engine::Observable<CommissionViewEventType> ButtonSubmitEvents(CommissionStaticSelectableUIGroup& group) {
    return group.OnAnySubmitAsObservable()
        .Where([](UI::SelectableUIBase* const& ui) {
            // The dynamic_cast test is what makes the static_cast in the next step valid, so the
            // two must stay together.
            return ui && ui->IsActiveAndEnabled() && dynamic_cast<CommissionSelectableButtonView*>(ui) != nullptr;
        })
        .Select([](UI::SelectableUIBase* const& ui) -> CommissionViewEventType {
            const auto type = static_cast<CommissionSelectableButtonView*>(ui)->SelectableButtonType();
            switch (type) {
                case CommissionSelectableButtonType::GetReward: return CommissionViewEventType::GetReward;
                case CommissionSelectableButtonType::GetAllReward: return CommissionViewEventType::GetAllReward;
                case CommissionSelectableButtonType::CannotGetReward: return CommissionViewEventType::CannotGetReward;
                // None leaves the switch and ends in the throw below, as would a type added
                // without a case, so a button that can't be mapped is reported instead of ignored.
                case CommissionSelectableButtonType::None: break;
            }
            throw Engine::ArgumentOutOfRangeError("CommissionSelectableButtonType " +
                                                  std::to_string(static_cast<int>(type)) + " raises no view event.");
        });
}

// ---- the window ---------------------------------------------------------------------------------

namespace {

// Parsed on the first call and shared by both tabs; the clip set is const, so neither tab can
// change the other's.
std::shared_ptr<const Engine::ClipSet> TabClips() {
    // The default state loops, so the look never misses it however long a frame lasts.
    static const auto clips = Engine::ClipSet::FromJson(
        R"({"default":"Default","states":[{"name":"Default","length":1,"loop":true},{"name":"Selected","length":0.15}]})");
    return clips;
}

// A tab: a dim plate with its caption, and over it a lit plate, caption and bar that the "Selected"
// state fades in.
CommissionTab& MakeTab(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position,
                       std::vector<Engine::Ui::Text*>& captions) {
    constexpr Engine::Vector2 size{340, 64};
    auto& node = UI::TemplateLayout::MakePanel(name, parent, position, size, k_tabColor, true);
    auto& button = node.AddComponent<Engine::Ui::Button>();
    auto& dim = MakeText("Text", node, {0, 0}, {size.x - 10, size.y - 6}, 36);
    dim.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    Paint(dim, k_dim);
    // The player has to exist before the fade is built, since the fade follows the player's state.
    auto& player = node.AddComponent<Engine::ClipPlayer>(TabClips());
    auto& lit = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Selected", &node));
    // The lit layer starts at 0, runs from 0 to 1 through the 0.15 long "Selected" state, and is
    // held at 0 by "Default". Everything placed under this node fades with it.
    UI::ClipStateFade::AddTo(lit, player, 0.0f).Map(CommissionTab::k_animeSelected, 0.0f, 1.0f).Map("Default", 0.0f, 0.0f);
    UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Plate", &lit)).AddComponent<Engine::Ui::Image>().SetColor(k_tabSelectedColor);
    UI::TemplateLayout::MakePanel("Bar", lit, {0, -size.y / 2 + 4}, {size.x, 8}, k_lit);
    auto& bright = MakeText("Text", lit, {0, 0}, {size.x - 10, size.y - 6}, 36);
    bright.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    Paint(bright, k_lit);
    // The caption exists twice, once per layer. Both are handed back so that a change of wording
    // reaches both; updating one alone would show different words as the tab lights up.
    captions = {&dim, &bright};
    auto& tab = node.AddComponent<CommissionTab>();
    tab.SetParts(&button, &player);
    return tab;
}

// Hands back the label through the reference parameter because ShowKeyTexts rewrites it when the
// device changes. The type given to the view decides which event a submit raises.
CommissionSelectableButtonView& MakeButton(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position,
                                           Engine::Vector2 size, CommissionSelectableButtonType type, Engine::Ui::Text*& text) {
    // A plate under the text, so that a pointer's player sees a button, not a key's hint; the plate
    // is the pointer's target.
    auto& node = UI::TemplateLayout::MakePanel(name, parent, position, size, k_buttonColor, true);
    text = &MakeText("Text", node, {0, 0}, {size.x - 20, size.y - 6}, 36);
    text->SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    text->SetColor(k_lit);
    node.AddComponent<Engine::Ui::Button>();
    auto& view = node.AddComponent<CommissionSelectableButtonView>(type);
    // Starts hidden; from here on ShowDetail alone decides whether the button is active.
    node.SetActive(false);
    return view;
}

}  // namespace

// Meant to run once, before any other method, since the others use these pointers unchecked for
// the most part. panelCount fixes the size of the pool: later lists reuse these panels and never
// add more.
void CommissionWindowView::Build(Engine::SceneNode& parent, int panelCount) {
    UI::TemplateLayout::MakeScreenTitle(parent, TextTable::GetUIText("COMMISSION_TITLE"));
    m_leftTab = &MakeTab("LeftTab", parent, {-710, 380}, m_leftTabTexts);
    m_rightTab = &MakeTab("RightTab", parent, {-350, 380}, m_rightTabTexts);
    m_backButton = &UI::MakeBackButton(parent);
    // The way back named at the foot, as the other home screens' guide lines name it: the buttons
    // name every other key.
    m_guideText = &MakeText("Guide", parent, {0, -500}, {1800, 50}, 28);
    m_guideText->SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    // The panels, made once, in a scroll area: each a framed button with its kind's icon, its title and
    // the new and cleared badges.
    const float contentHeight = k_panelStep * static_cast<float>(panelCount) + 8.0f;
    auto area = UI::TemplateLayout::MakeVerticalScrollArea("List", parent, {-520, 0}, {800, 660}, contentHeight);
    m_listScroll = area.scroll;
    for (int i = 0; i < panelCount; ++i) {
        // Measured from the content's centre, with up positive. With ten panels the first row sits
        // at 364 - 4 - 36 = 324 and the last at 364 - 4 - 684 = -324.
        const float y = contentHeight / 2 - 4.0f - k_panelStep * (static_cast<float>(i) + 0.5f);
        auto& node = UI::TemplateLayout::MakePanel("Panel" + std::to_string(i), *area.content, {0, y}, {780, k_panelStep - 8},
                                                   k_panelColor, true);
        PanelView view;
        view.face = node.GetComponent<Engine::Ui::Image>();
        view.icon = UI::TemplateLayout::MakePanel("Icon", node, {-350, 0}, {56, 56}, Engine::Color::White())
                         .GetComponent<Engine::Ui::Image>();
        view.newBadge = UI::TemplateLayout::MakePanel("NewBadge", node, {290, 0}, {44, 44}, Engine::Color::White())
                             .GetComponent<Engine::Ui::Image>();
        view.clearBadge = UI::TemplateLayout::MakePanel("ClearBadge", node, {345, 0}, {48, 48}, Engine::Color::White())
                               .GetComponent<Engine::Ui::Image>();
        // The badge pictures are the same on each panel, so they are loaded once here, while the
        // kind's icon waits for ShowDetail. Nothing waits for the loads; a picture appears when it
        // is ready.
        UI::ImageExtensions::LoadSpriteTask(*view.newBadge, k_newBadgeKey).Forget();
        UI::ImageExtensions::LoadSpriteTask(*view.clearBadge, k_clearBadgeKey).Forget();
        auto& label = UI::TemplateLayout::MakeLabel("Label", node, "", {-20, 0}, {560, k_panelStep - 12}, 32,
                                                    Engine::Ui::TextAnchor::MiddleLeft);
        // These four lists run in parallel: index i means the same panel in each, and the same
        // commission in m_list. Adding to one without the others would break every lookup by
        // index.
        m_panels.push_back(&label);
        m_panelViews.push_back(view);
        m_panelButtons.push_back(&node.AddComponent<Engine::Ui::Button>());
        m_panelSelectViews.push_back(&node.AddComponent<CommissionSelectPanelView>());
    }
    // Stays empty for now. SetCommissionPanelsTask gives it the visible panels each time the list
    // changes.
    m_dynamicGroup = &Engine::SceneNode::Create("CommissionDynamicSelectableUIGroup", &parent)
                          .AddComponent<CommissionDynamicSelectableUIGroup>();
    m_emptyText = &MakeText("Empty", parent, {-520, 280}, {760, 60}, 34);
    Paint(*m_emptyText, k_dim);
    m_title = &MakeText("DetailTitle", parent, {420, 380}, {900, 70}, 48);
    m_client = &MakeText("DetailClient", parent, {420, 310}, {900, 50}, 32);
    m_request = &MakeText("DetailRequest", parent, {420, 200}, {900, 150}, 34);
    m_detail = &MakeText("DetailText", parent, {420, 60}, {900, 120}, 28);
    m_progress = &MakeText("DetailProgress", parent, {420, -40}, {900, 60}, 38);
    // A fixed number of lines, going down by 50 from -130: the second is at -180. ShowDetail fills
    // as many as the commission has rewards and blanks the rest.
    for (int i = 0; i < k_rewardLines; ++i)
        m_rewards.push_back(&MakeText("Reward" + std::to_string(i), parent, {420, -130.0f - 50.0f * static_cast<float>(i)}, {900, 48}, 32));
    // The stamp pressed on the detail of a cleared commission: the picture with its word across it.
    m_clearStamp = &UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("ClearStamp", &parent), {770, 230}, {190, 190});
    // Pressed at a slant, as by hand.
    m_clearStamp->GetTransform().SetLocalEulerAngles({0, 0, 12});
    auto& stampImage = m_clearStamp->AddComponent<Engine::Ui::Image>();
    // The stamp is decoration, so pointer presses pass through its picture.
    stampImage.SetRaycastTarget(false);
    UI::ImageExtensions::LoadSpriteTask(stampImage, k_clearStampKey).Forget();
    auto& stampText = MakeText("Text", *m_clearStamp, {0, 0}, {170, 60}, 40);
    stampText.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    stampText.SetText(TextTable::GetUIText("COMMISSION_CLEAR"));
    Paint(stampText, k_stampTextColor);
    m_clearStamp->SetActive(false);
    // The buttons, hidden until a commission asks for one; collect and cannot-collect share a place.
    m_getRewardButton = &MakeButton("GetRewardButton", parent, {220, -400}, {500, 60}, CommissionSelectableButtonType::GetReward, m_rewardText);
    // Shown only while a run is under way, when collect-all is not: it may take that button's room too,
    // so the reason stays on one line in every language.
    m_cannotGetRewardButton = &MakeButton("CannotGetRewardButton", parent, {330, -400}, {720, 60},
                                          CommissionSelectableButtonType::CannotGetReward, m_cannotRewardText);
    // Its span, 500 to 940, overlaps that of the cannot-collect button, -30 to 690. That works
    // because the two are never shown together: this one needs no run under way, the other needs
    // one. The plain collect button ends at 470 and fits beside it.
    m_getAllRewardButton = &MakeButton("GetAllRewardButton", parent, {720, -400}, {440, 60},
                                       CommissionSelectableButtonType::GetAllReward, m_allRewardText);
    // The group takes its buttons when it wakes.
    auto& groupNode = Engine::SceneNode::Create("CommissionStaticSelectableUIGroup", &parent);
    groupNode.SetActive(false);
    m_staticGroup = &groupNode.AddComponent<CommissionStaticSelectableUIGroup>();
    // The list is set while the node is still inactive. On an active node the component would wake
    // as soon as it was added, before it had any buttons to take.
    m_staticGroup->SetLayoutList({m_getRewardButton, m_getAllRewardButton, m_cannotGetRewardButton});
    groupNode.SetActive(true);
    // Comes last because it writes to the tab, button and guide texts made above.
    ShowKeyTexts();
}

// Follows the cannot-collect state only, so with neither button shown it still returns the collect
// button. It doesn't tell whether anything can be pressed.
Engine::Ui::Button* CommissionWindowView::RewardButton() const {
    return (m_cannotGetReward ? m_cannotGetRewardButton : m_getRewardButton)->CachedButton();
}

void CommissionWindowView::SetCommissionShowChangeTab(bool isOnLeftTab) {
    (isOnLeftTab ? m_leftTab : m_rightTab)->Selected();
    (isOnLeftTab ? m_rightTab : m_leftTab)->UnSelected();
}

// The early return spares rewriting eight texts when the device is unchanged. m_keys is set before
// the texts are written because ShowKeyTexts reads it.
void CommissionWindowView::ShowKeys(InputManagement::KeyDevice device) {
    if (device == m_keys) return;
    m_keys = device;
    ShowKeyTexts();
}

// The left tab has its key before the caption and the right tab after it, so the hints stand at
// the outer ends of the pair.
void CommissionWindowView::ShowKeyTexts() {
    const std::string left = KeyHint(HintKey::LeftShoulder, m_keys) + " " + TextTable::GetUIText("COMMISSION_TAB_PROGRESSING");
    const std::string right = TextTable::GetUIText("COMMISSION_TAB_COMPLETED") + " " + KeyHint(HintKey::RightShoulder, m_keys);
    for (auto* text : m_leftTabTexts) text->SetText(left);
    for (auto* text : m_rightTabTexts) text->SetText(right);
    const std::string submit = KeyHint(HintKey::Submit, m_keys) + " ";
    // Collect and cannot-collect carry the same key hint, as one submit key serves both.
    m_rewardText->SetText(submit + TextTable::GetUIText("COMMISSION_GET_REWARD"));
    m_cannotRewardText->SetText(submit + TextTable::GetUIText("COMMISSION_CANNOT_GET_REWARD"));
    m_allRewardText->SetText(KeyHint(HintKey::North, m_keys) + " " + TextTable::GetUIText("COMMISSION_GET_ALL_REWARD"));
    m_guideText->SetText(KeyHint(HintKey::Cancel, m_keys) + " " + TextTable::GetUIText("Common_Back"));
}

// Lists the texts that ShowKeyTexts writes. The pointers belong to the window's nodes and are good
// only as long as it lives.
std::vector<const Engine::Ui::Text*> CommissionWindowView::KeyHintTexts() const {
    std::vector<const Engine::Ui::Text*> texts(m_leftTabTexts.begin(), m_leftTabTexts.end());
    texts.insert(texts.end(), m_rightTabTexts.begin(), m_rightTabTexts.end());
    texts.insert(texts.end(), {m_rewardText, m_cannotRewardText, m_allRewardText, m_guideText});
    return texts;
}

// Focus moves only if the selection really changed. Since m_selected is already set by then, a
// selection event coming back from the focus finds the same index and stops in SelectIndex, so the
// two can't chase each other.
void CommissionWindowView::Select(int index) {
    // The list's focus follows a selection made here.
    if (SelectIndex(index)) m_panelSelectViews[static_cast<std::size_t>(index)]->Selected(false);
}

// The way in from the list's focus: finds the panel's index and selects it. Both sizes bound the
// search, so a panel beyond the current list, or a view that isn't a panel, changes nothing.
void CommissionWindowView::SelectCommissionView(UI::SelectableUIBase* view) {
    for (std::size_t i = 0; i < m_panelSelectViews.size() && i < m_list.size(); ++i)
        if (m_panelSelectViews[i] == view) SelectIndex(static_cast<int>(i));
}

// The one place where the selection moves between refreshes. Returns false for an index outside
// the list and for the one already selected, so callers can tell whether the detail was redrawn.
bool CommissionWindowView::SelectIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_list.size()) || index == m_selected) return false;
    m_selected = index;
    ShowDetail();
    KeepInView(index);
    return true;
}

// Reads the panels' active flags, so it describes the list as the last Refresh left it. The order
// is that of the list.
std::vector<UI::SelectableUIBase*> CommissionWindowView::GetShowCommissionPanelViews() const {
    std::vector<UI::SelectableUIBase*> views;
    for (auto* view : m_panelSelectViews)
        if (view->GetNode().ActiveSelf()) views.push_back(view);
    return views;
}

void CommissionWindowView::DisableUIs() {
    m_staticGroup->DisableUIs();
    m_dynamicGroup->DisableUIs();
}

// Null as well as out-of-range cases are ignored, so callers can pass the current selection
// without testing for a list.
void CommissionWindowView::KeepInView(int index) {
    if (!m_listScroll || index < 0 || index >= static_cast<int>(m_panelButtons.size())) return;
    if (auto* rect = m_panelButtons[static_cast<std::size_t>(index)]->GetNode().GetRectTransform())
        UI::ScrollAreaExtensions::ScrollToCentering(*m_listScroll, *rect, nullptr, 0.0f, k_keepInViewTime);
}

// Reports what the panel shows now: a badge's key is given only while its node is active,
// otherwise an empty string. An index outside the list gives an empty result.
CommissionWindowView::PanelArt CommissionWindowView::PanelArtAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_list.size())) return {};
    const auto& view = m_panelViews[static_cast<std::size_t>(index)];
    return {view.iconKey, view.newBadge->GetNode().ActiveSelf() ? k_newBadgeKey : "",
            view.clearBadge->GetNode().ActiveSelf() ? k_clearBadgeKey : ""};
}

// Rereads the board and resets selection, scroll position, panel links and the collect-all state.
// Call it again after anything that moves commissions between the lists, because m_list is a
// snapshot and doesn't follow the board.
void CommissionWindowView::Refresh(bool progressingTab) {
    m_progressingTab = progressingTab;
    auto& board = CommissionManager::Instance();
    m_list = progressingTab ? board.ProgressingCommissions() : board.CompletedCommissions();
    // Keeps each list index valid for the panel pool, which the loops here and in ShowDetail count
    // on.
    if (m_list.size() > m_panels.size()) m_list.resize(m_panels.size());
    // Zero is also the value for an empty list, so code that reads the selected commission has to
    // test for emptiness first.
    m_selected = 0;
    // Every list starts at its top with its first panel selected.
    if (m_listScroll) m_listScroll->SetVerticalNormalizedPosition(1.0f);
    for (std::size_t i = 0; i < m_panelButtons.size(); ++i) {
        const bool shown = i < m_list.size();
        m_panelButtons[i]->GetNode().SetActive(shown);
        // The shown panels link up and down in list order.
        auto* view = m_panelSelectViews[i];
        // The ends stay open and hidden panels lose both links. With three shown, the middle one
        // links to panels 0 and 2, and panel 2 has nothing below it, so the focus can't walk onto
        // a hidden panel left from a longer list.
        view->SetUp(shown && i > 0 ? m_panelSelectViews[i - 1] : nullptr);
        view->SetDown(shown && i + 1 < m_list.size() ? m_panelSelectViews[i + 1] : nullptr);
    }
    const bool inRun = !CanCollectRewards();
    // Worked out here and not in ShowDetail because it depends on the whole list, not on the
    // selected entry. One clear commission anywhere in the list is enough, provided rewards can be
    // collected now.
    m_canGetAllReward = !inRun && std::any_of(m_list.begin(), m_list.end(), [](ICommission* c) { return c->Data().IsClear(); });
    ShowDetail();
    KeepInView(m_selected);
}

// An empty string stands for no selection.
std::string CommissionWindowView::CurrentCommissionID() const {
    if (m_list.empty() || m_selected >= static_cast<int>(m_list.size())) return {};
    return m_list[static_cast<std::size_t>(m_selected)]->Master().ID().Str();
}

// Redraws the rows, the detail pane and the buttons from m_list and m_selected. The rows are
// included because a changed selection alters the colours of two of them and may take away a
// badge.
void CommissionWindowView::ShowDetail() {
    auto* firstSeen = Save::UserData::Instance().FirstSeen().Data().get();
    // Seeing the selected panel clears its new mark (written when the screen is left).
    if (!m_list.empty() && firstSeen) firstSeen->SeenCommissionData(CurrentCommissionID());
    if (m_emptyText) m_emptyText->SetText(m_list.empty() ? TextTable::GetUIText("COMMISSION_EMPTY") : "");
    for (std::size_t i = 0; i < m_panels.size() && i < m_list.size(); ++i) {
        auto* c = m_list[i];
        auto& view = m_panelViews[i];
        const std::string id = c->Master().ID().Str();
        const bool important = c->Master().Type() == CommissionRecord::RequestType::Important;
        const bool selected = static_cast<int>(i) == m_selected;
        // A new icon only when the kind changed: a reused panel keeps its loaded picture.
        const std::string icon = important ? k_importantIconKey : k_normalIconKey;
        // The key is stored before the load starts, so a redraw while the picture is still loading
        // doesn't start the same load again.
        if (view.iconKey != icon) {
            view.iconKey = icon;
            UI::ImageExtensions::LoadSpriteTask(*view.icon, icon).Forget();
        }
        view.face->SetColor(selected ? k_panelSelectedColor : k_panelColor);
        // The selected commission was marked as seen above, before this loop, so its badge goes
        // out in this same pass. Without first-seen data no badge is shown.
        view.newBadge->GetNode().SetActive(firstSeen && firstSeen->IsCommissionDataFirstSeen(id));
        view.clearBadge->GetNode().SetActive(c->Data().IsClear());
        m_panels[i]->SetText(c->Master().RequestName().Str());
        // Selected wins over important, and important over plain white, so an important commission
        // loses its own colour while it is selected.
        Paint(*m_panels[i], selected ? k_lit : (important ? k_importantText : Engine::Color::White()));
    }
    const bool inRun = !CanCollectRewards();
    bool stamp = false;
    if (m_list.empty()) {
        // The texts are reused, so an empty list has to blank them or the last tab's commission
        // would stay in view.
        for (auto* text : {m_title, m_client, m_request, m_detail, m_progress}) text->SetText("");
        for (auto* reward : m_rewards) reward->SetText("");
        m_canGetReward = m_cannotGetReward = false;
    } else {
        auto* c = m_list[static_cast<std::size_t>(m_selected)];
        const auto& master = c->Master();
        const auto& data = c->Data();
        // Set for a commission waiting to be collected and for one already collected. It also
        // hides the count below.
        stamp = data.IsClear() || data.IsCompleted();
        m_title->SetText(master.RequestName().Str());
        m_client->SetText(master.RequesterName().Str());
        m_request->SetText(master.RequestText().Str());
        m_detail->SetText(master.RequestDetailText().Str());
        // Shown as "(3/10)" for 3 counted of 10 asked, and only where the master data wants
        // progress visible.
        m_progress->SetText(master.IsVisibleProgressing() && !stamp
                                ? "(" + std::to_string(data.ProgressingValue().Value()) + "/" +
                                      std::to_string(master.RequestValue()) + ")"
                                : "");
        const auto& rewards = c->Rewards();
        // Runs over the lines and not the rewards: surplus lines are blanked so none keeps a
        // reward of the previous selection, and rewards beyond the last line are not shown.
        for (std::size_t i = 0; i < m_rewards.size(); ++i) m_rewards[i]->SetText(i < rewards.size() ? rewards[i]->Text() : "");
        // Both flags need a cleared commission and differ only in whether a run is under way, so
        // at most one of the two buttons that share a place is shown.
        m_canGetReward = !inRun && data.IsClear();
        m_cannotGetReward = inRun && data.IsClear();
    }
    m_clearStamp->SetActive(stamp);
    m_getRewardButton->SetActive(m_canGetReward);
    m_cannotGetRewardButton->SetActive(m_cannotGetReward);
    // Uses the value from the last Refresh; changing the selection doesn't alter it.
    m_getAllRewardButton->SetActive(m_canGetAllReward);
}

// ---- the scene ----------------------------------------------------------------------------------

void CommissionProc::OnAwakeScene(const SceneManagement::SceneArgumentPtr& args) {
    // Null arguments or arguments of another type fail the cast and leave the members as they
    // were.
    if (auto commission = std::dynamic_pointer_cast<SceneManagement::CommissionArgs>(args)) {
        m_preSceneName = commission->PreSceneName;
        m_callFromMenu = commission->CallFromMenu;
    }
    // Home is the way back when no caller was named. A call from the menu needs no name, since
    // Leave then returns to the scene underneath.
    if (m_preSceneName.empty() && !m_callFromMenu) m_preSceneName = SceneManagement::SceneName::k_Home;
}

// Order matters: canvas, window, device follower, first list, voices, and last the input loop,
// which uses all that was made before it.
Engine::Task<> CommissionProc::OnStartScene() {
    auto& canvas = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Canvas", &GetNode()));
    canvas.AddComponent<Engine::Ui::Canvas>();
    if (m_callFromMenu) {
        // Over the run's scene, which stays loaded underneath.
        canvas.GetComponent<Engine::Ui::Canvas>()->SetSortingOrder(SceneManagement::k_calledFromMenuSortingOrder);
        // The run's scene and the open menu stay underneath: the board hides them.
        UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Backdrop", &canvas))
            .AddComponent<Engine::Ui::Image>()
            .SetColor(Engine::Color{0.05f, 0.06f, 0.08f, 1.0f});
    }
    m_window = &canvas.AddComponent<CommissionWindowView>();
    // Sized from the board's full count, so one pool serves both tabs. The minimum of 1 keeps the
    // pool from being empty on a board without commissions.
    m_window->Build(canvas, std::max(1, CommissionManager::Instance().CommissionCount()));
    // The key hints name the keys of the device the player used last.
    m_followDevice = InputManagement::FollowKeyDevice([this](InputManagement::KeyDevice device) { m_window->ShowKeys(device); });
    // The screen opens on the tab of running commissions.
    Engine::Task<> panels = SetCommissionPanelsTask(true);
    co_await std::move(panels);
    // The player's character greets the board once its voices are loaded.
    if (auto* voices = Sound::VoiceManager::TryInstance()) {
        // Needs the player's save data to be present, as the character's ID picks the voices to
        // load.
        std::vector<std::string> characters(1, Save::UserData::Instance().Player().Data()->PlayableCharacterID());
        Engine::Task<> load = voices->AddSystemVoiceDynamicSoundGroupCreatorTask(GetNode(), std::move(characters));
        co_await std::move(load);
    }
    // Not awaited: the loop lasts until the player leaves, and waiting for it would keep the
    // scene's start from ever finishing before that.
    RunTask().Forget();
}

// Cancelling comes first so that tasks waiting on the token end. The subscriptions go next because
// their callbacks hold this object and its window.
void CommissionProc::OnDestroyScene() {
    m_destroy.Cancel();
    m_input.Dispose();
    if (m_repeat) m_repeat->Dispose();
    if (m_followDevice) m_followDevice->Dispose();
}

// Shows one tab's list and binds it to input. It runs in two halves around a frame wait: unbind
// and redraw first, then bind the panels that ended up visible.
Engine::Task<> CommissionProc::SetCommissionPanelsTask(bool progressingTab) {
    const Engine::CancellationToken ct = m_destroy.Token();
    auto* group = m_window->DynamicGroup();
    group->Clear();
    for (auto* view : m_window->GetShowCommissionPanelViews())
        if (view->IsSelected()) view->Deselected();
    // The old subscriptions go before the redraw, so a selection event raised while the list is
    // rebuilt can't reach SelectCommissionView with a panel of the old list.
    if (m_repeat) m_repeat->Dispose();
    m_repeat.reset();
    m_window->SetCommissionShowChangeTab(progressingTab);
    m_window->Refresh(progressingTab);
    const auto views = m_window->GetShowCommissionPanelViews();
    // An empty list takes no submits: its buttons stay unbound.
    if (views.empty()) co_return;
    co_await Engine::NextFrame(ct);
    // Asks for the visible panels again after the wait and doesn't reuse the earlier answer, so
    // the group gets what is shown at this moment.
    group->Initialize(m_window->GetShowCommissionPanelViews());
    SetupRepeatEvent();
}

// Holds the subscriptions that last for one filling of the list; those that last as long as the
// screen are in m_input.
void CommissionProc::SetupRepeatEvent() {
    m_repeat = std::make_unique<Engine::CompositeDisposable>();
    // The collect buttons raise their events; the list's focus chooses the detail.
    m_repeat->Add(ButtonSubmitEvents(*m_window->StaticGroup()).Subscribe([this](const CommissionViewEventType& event) {
        // Only queued here. The dialogs and the rebuild run later in the loop, outside the
        // button's own callback, which matters because handling the event disposes this very
        // subscription.
        m_events.push_back(event);
    }));
    m_repeat->Add(m_window->DynamicGroup()->OnAnySelectedAsObservable().Subscribe(
        [this](UI::SelectableUIBase* const& view) { m_window->SelectCommissionView(view); }));
}

// Waits until the transition allows input, greets the player, binds the inputs and then handles
// events until Cancel or the scene's end.
Engine::Task<> CommissionProc::RunTask() {
    const Engine::CancellationToken ct = m_destroy.Token();
    if (auto* manager = SceneManagement::SceneTransitionManager::Instance()) {
        Engine::Task<> ready = manager->WaitInputStartTask();
        co_await std::move(ready);
    }
    // The wait above doesn't take the token, so the scene may have gone in the meantime. The token
    // is a local copy and can be read before any member is touched.
    if (ct.IsCancellationRequested()) co_return;
    Sound::SystemVoice::PlayForMaster(k_sceneInVoiceGroupID, Save::UserData::Instance().Player().Data()->PlayableCharacterID(),
                                      Mst::Tables::VoiceFormulaValue{});
    auto* input = InputManagement::InputSystemManager::Instance();
    std::optional<InputManagement::InputActionGroup> group;
    // Without the action map the loop is not entered and no input is bound; the warning is the
    // only sign of it.
    if (!input || !input->TrySwitchCurrentActionMap(k_actionMapName, group) || !group) {
        Engine::Log::Warning("Commissionのアクションマップが定義されていません。");
        co_return;
    }
    using InputManagement::InputActionExtensions::OnStarted;
    // Makes a callback for one event. The event is captured by value, as the callback outlives
    // this expression.
    auto push = [this](CommissionViewEventType event) { return [this, event] { m_events.push_back(event); }; };
    // Submit presses both single buttons: only the one shown passes the button group.
    if (auto* a = group->Submit()) m_input.Add(OnStarted(*a, [this] {
        m_window->GetRewardButton()->Submit();
        m_window->CannotGetRewardButton()->Submit();
    }));
    // Pressed whether or not the button is shown: while it is hidden, ButtonSubmitEvents drops the
    // submit.
    if (auto* a = group->North()) m_input.Add(OnStarted(*a, [this] { m_window->GetAllRewardButton()->Submit(); }));
    // Cancel, or the back button's cancel command.
    m_input.Add(group->CancelOnStarted(push(CommissionViewEventType::Cancel)));
    if (auto* a = group->LeftShoulder()) m_input.Add(OnStarted(*a, push(CommissionViewEventType::LeftTab)));
    if (auto* a = group->RightShoulder()) m_input.Add(OnStarted(*a, push(CommissionViewEventType::RightTab)));
    if (auto* a = group->Select())
        m_input.Add(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*a, *m_window->DynamicGroup()));
    // The pointer: a panel pressed takes the list's focus, the tabs act as their keys, the buttons
    // submit through their group (the wheel reaches the list's scroll area). The scroll keys move the list.
    m_input.Add(m_window->LeftTab()->OnClickAsObservable().Subscribe(
        [this](const Engine::Unit&) { m_events.push_back(CommissionViewEventType::LeftTab); }));
    m_input.Add(m_window->RightTab()->OnClickAsObservable().Subscribe(
        [this](const Engine::Unit&) { m_events.push_back(CommissionViewEventType::RightTab); }));
    // Needs both the action and a scroll area. The filter lets only non-zero values through, so a
    // control at rest doesn't act on the list.
    if (auto* a = group->ScrollVertical(); a && m_window->ListScroll())
        m_input.Add(UI::ScrollAreaExtensions::VerticalScroll(
            *m_window->ListScroll(), InputManagement::InputActionExtensions::OnReadValueAsObservable<float>(
                                         *a, InputManagement::InputPredicateUtility::NotZero<float>())));
    // Checks the queue once a frame. Since a handler is awaited before the next pass, two events
    // are never handled at the same time.
    while (!ct.IsCancellationRequested()) {
        co_await Engine::NextFrame(ct);
        if (m_events.empty()) continue;
        // Copied before the queue is cleared. The earliest wins: if a tab key and Cancel arrive in
        // the same frame in that order, the tab changes and the Cancel is lost.
        const CommissionViewEventType event = m_events.front();
        // One event at a time: what came in meanwhile is dropped.
        m_events.clear();
        Engine::Task<> handle = HandleTask(event);
        co_await std::move(handle);
        // Drops what was pressed while the handler ran, so a key used to close a dialog doesn't
        // also act on the board afterwards.
        m_events.clear();
        // Leave has released the inputs by now, so nothing could fill the queue again.
        if (event == CommissionViewEventType::Cancel) co_return;
    }
}

// Carries out one event and returns when its dialog or list rebuild is done; the loop depends on
// that to keep events apart.
Engine::Task<> CommissionProc::HandleTask(CommissionViewEventType event) {
    switch (event) {
        case CommissionViewEventType::LeftTab:
        case CommissionViewEventType::RightTab: {
            const bool progressing = event == CommissionViewEventType::LeftTab;
            // Pressing the tab already open makes no sound and keeps the selection and scroll
            // position.
            if (m_window->IsProgressingTab() == progressing) break;
            Sound::SystemSE::Play("se_sys_Switching");
            Engine::Task<> panels = SetCommissionPanelsTask(progressing);
            co_await std::move(panels);
            break;
        }
        case CommissionViewEventType::GetReward: {
            Sound::SystemSE::Play("se_sys_Decision01");
            // The reward is collected before the dialog opens. The dialog only reports it, which
            // is why its answer is not looked at. The message holds its own copy of the text.
            const std::string text = Join(CollectReward(CommissionManager::Instance(), m_window->CurrentCommissionID()));
            auto& dialog = Dialog::DialogManager::GetSystemDialog(k_getRewardDialog);
            dialog.SetMessage([text](const std::string&) { return text; });
            Engine::Task<int> wait = dialog.WaitClickTask(true, true, 0);
            co_await std::move(wait);
            // Collecting has changed the board, so the list is read again; the selection goes back
            // to the first entry.
            Engine::Task<> panels = SetCommissionPanelsTask(true);
            co_await std::move(panels);
            break;
        }
        case CommissionViewEventType::GetAllReward: {
            Sound::SystemSE::Play("se_sys_Decision01");
            const std::string text = Join(CollectAllRewards(CommissionManager::Instance()));
            // The scrolling form of the same dialog, because the joined text of many rewards can
            // be longer than a plain one holds.
            auto& dialog = Dialog::DialogManager::GetScrollSystemDialog(k_getRewardDialog);
            dialog.SetMessage([text](const std::string&) { return text; });
            Engine::Task<int> wait = dialog.WaitClickTask(true, true, 0);
            co_await std::move(wait);
            Engine::Task<> panels = SetCommissionPanelsTask(true);
            co_await std::move(panels);
            break;
        }
        case CommissionViewEventType::CannotGetReward: {
            Sound::SystemSE::Play("se_sys_Error");
            // Nothing on the board changes here, so the list isn't rebuilt and the selection
            // stays.
            Engine::Task<int> wait = Dialog::DialogManager::GetSystemDialog(k_cannotGetRewardDialog).WaitClickTask(true, true, 0);
            co_await std::move(wait);
            break;
        }
        case CommissionViewEventType::Cancel:
            // Writes the seen marks that ShowDetail has only set in memory, before the scene
            // starts to close.
            Save::UserData::Instance().FirstSeen().Save();
            Sound::SystemSE::Play("se_sys_Cancel");
            m_window->DisableUIs();
            Leave();
            break;
        case CommissionViewEventType::None: break;
    }
}

// Input is released before the transition starts, so keys pressed during the wipe can't act on a
// screen that is closing.
void CommissionProc::Leave() {
    m_input.Dispose();
    if (m_repeat) m_repeat->Dispose();
    auto* manager = SceneManagement::SceneTransitionManager::Instance();
    if (!manager) return;
    // The run's scene is still loaded underneath, so this goes back to it and doesn't load a scene
    // by name.
    if (m_callFromMenu) {
        manager->ReturnSceneWithWipe(SceneManagement::SceneTransitionManager::k_defaultWipeAddress);
        return;
    }
    // Home is told which scene the player comes from. The arguments have to be set before the
    // change is asked for; another target scene gets none from here.
    if (m_preSceneName == SceneManagement::SceneName::k_Home) {
        auto home = std::make_shared<SceneManagement::HomeArgs>();
        home->SetPrevSceneName(SceneManagement::SceneName::k_Commission);
        manager->Args().Set(m_preSceneName, home);
    }
    manager->ChangeSceneWithWipe(m_preSceneName, SceneManagement::SceneTransitionManager::k_defaultWipeAddress);
}

// Can be called more than once: a key that is already known is left as it is.
void RegisterCommissionScene() {
    const std::string key = SceneManagement::SceneTransitionManager::GetStowageKey(SceneManagement::SceneName::k_Commission);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    // Runs when the scene is created, not at registration. The dialog manager hangs under the same
    // root as the board, so the dialogs HandleTask opens share the scene's lifetime.
    Engine::Scenes::Register(key, SceneManagement::SceneName::k_Commission, [](Engine::Scene&) {
        auto& root = Engine::SceneNode::Create("CommissionProc");
        root.AddComponent<CommissionProc>();
        Dialog::DialogTemplates::BuildDialogManager(Engine::SceneNode::CreateUi("DialogManager", &root));
    });
}

}  // namespace Zelt::App::Commission
