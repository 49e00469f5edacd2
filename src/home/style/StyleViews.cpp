/*
 * Builds the exchange's node tree in code and runs the views on it. BuildStyleViews makes the
 * nodes and passes them to the views as parts; SetupTask then turns the level data into entries,
 * links them and gives them to the selectable group. Selections and submits leave as observables,
 * and the presenter answers with SelectChanged or UnlockAbility. A selection starts an
 * asynchronous charm or card preview under a cancellation source of its own, so a newer choice
 * replaces an older load. The views only display points and counts, but hiding a new mark does
 * write the player's save.
 */
#include "home/style/StyleViews.h"

#include <algorithm>
#include <utility>

#include "core/text/TextTable.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "master/records/MstMemoryManager.h"
#include "save/records/CardData.h"
#include "save/records/CharmData.h"
#include "save/store/UserData.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/KeyGuideText.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/FaceTemplates.h"
#include "ui/scroll/ScrollAreaExtensions.h"
#include "ui/scroll/SelectableScrollItemUpdater.h"

namespace Zelt::App::Home::Exchange {

using InputManagement::KeyGuide;
using Key = InputManagement::HintKey;

using Engine::SceneNode;
using Engine::Task;
using UI::TemplateLayout::MakeText;
using UI::TemplateLayout::Place;
using UI::TemplateLayout::Stretch;
using AbilityType = Mst::Class::StyleAbility::AbilityType;

namespace {

constexpr float k_entryWidth = 860.0f;
// Seven entries fill the list without scrolling; an ability text takes two lines below the top row.
constexpr float k_entryHeight = 100.0f;
// Used between the entries and also above the first and below the last: seven entries take 7 * 110
// + 10 = 780, the height given to the scroll area.
constexpr float k_entryGap = 10.0f;
constexpr Engine::Color k_entryColor{0.18f, 0.22f, 0.34f, 1.0f};
constexpr Engine::Color k_tabLit{1.0f, 0.9f, 0.55f, 1.0f};
constexpr Engine::Color k_tabDim{0.6f, 0.6f, 0.65f, 1.0f};

std::string Text(const char* key) { return TextTable::GetUIText(key); }

// A text's laid-out glyphs keep the colour they were built with.
void Paint(Engine::Ui::Text& text, Engine::Color color) {
    text.SetColor(color);
    text.RebuildLayout();
}

SceneNode& AddPanel(SceneNode& parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size, Engine::Color color) {
    return UI::TemplateLayout::MakePanel(name, parent, position, size, color);
}

Engine::Ui::Text& AddLabel(SceneNode& parent, const std::string& name, const std::string& text, Engine::Vector2 position,
                           Engine::Vector2 size, float fontSize, Engine::Ui::TextAnchor anchor = Engine::Ui::TextAnchor::MiddleCenter) {
    return UI::TemplateLayout::MakeLabel(name, parent, text, position, size, fontSize, anchor);
}

}  // namespace

// ---- one entry ----------------------------------------------------------------------------------

void StyleAbilityUI::SetParts(const Parts& parts) {
    // Two members differ only in case: m_checkMark is the mark of a set bonus, m_checkmark the bar
    // that shows the selection.
    m_abilityText = parts.abilityText;
    m_needPointText = parts.needPointText;
    m_styleText = parts.styleText;
    m_unlockUI = parts.unlockUI;
    m_unlockMark = parts.unlockMark;
    m_checkMark = parts.checkMark;
    m_checkmark = parts.selectionMark;
    m_newMark = parts.newMark;
    // Everything optional starts hidden, because UnlockAbility leaves the unlock layer of an entry
    // that was not bought untouched.
    for (auto* node : {parts.unlockUI, parts.unlockMark, parts.checkMark, parts.selectionMark, parts.newMark})
        if (node) node->SetActive(false);
}

// An empty handle is ignored, so an entry built without some part still works.
void StyleAbilityUI::Show(const Engine::Handle<SceneNode>& node, bool isActive) {
    if (auto* n = node.Get()) n->SetActive(isActive);
}

// Looked up from the level at each call and not stored. The result may be null, and callers have
// to test it.
std::shared_ptr<const Mst::Class::StyleAbility> StyleAbilityUI::Ability() const {
    if (!m_level) return nullptr;
    return Mst::MstMemoryManager::StyleAbility()->FindByID(m_level->AbilityID());
}

void StyleAbilityUI::Setup(std::shared_ptr<const Mst::Class::StyleLevel> level, const std::string& styleName,
                           Engine::RectTransform* commentaryRoot) {
    // Stored before Ability() is called below, which reads it. A null level leaves the ability
    // text and the cost empty and the new mark hidden.
    m_level = std::move(level);
    m_commentaryRoot = commentaryRoot;
    m_commentableGlossaryIDs.Clear();
    if (auto* text = m_styleText.Get()) text->SetText(styleName);
    auto ability = Ability();
    if (auto* text = m_abilityText.Get()) text->SetText(ability ? ability->Text().Str() : std::string());
    if (auto* text = m_needPointText.Get()) text->SetText(m_level ? std::to_string(m_level->NeedExp()) : std::string());
    auto player = Save::UserData::Instance().Player().Data();
    const auto& unconfirmed = player->UnconfirmedPointExchangeList();
    // The mark shows while the level's ID is in the player's saved list of unconfirmed entries;
    // HideNewMark takes it out.
    Show(m_newMark, m_level && std::find(unconfirmed.begin(), unconfirmed.end(), m_level->ID().View()) != unconfirmed.end());
    std::vector<std::string> terms;
    // Only abilities that activate a charm or a card bring terms to explain, and their type value
    // is the ID of that charm or card. For other types the list stays empty, which keeps the
    // commentary panel from opening.
    if (ability && ability->Type() == AbilityType::CharmActivate)
        terms = Save::Parameter::CharmData(ability->TypeValue().Str(), false).GetCommentaryGlossaryIDs();
    else if (ability && ability->Type() == AbilityType::CardActivate)
        terms = Save::Parameter::CardData(ability->TypeValue().Str()).GetCommentaryGlossaryIDs();
    for (auto& id : terms) m_commentableGlossaryIDs.Add(UI::CommentaryEntry{std::move(id), Engine::Guid(), {}, {}});
}

// Serves both a list built with bought levels and the moment after a purchase. The two marks lie
// inside the unlock layer, so that layer must be on for either to be seen. The cost is hidden
// because the marks take its place. An ability that is not found counts as a bonus.
void StyleAbilityUI::UnlockAbility() {
    auto ability = Ability();
    const bool permanent = ability && ability->IsPermanent();
    Show(m_unlockUI, true);
    Show(m_needPointText.Get() ? Engine::Handle<SceneNode>(&m_needPointText->GetNode()) : Engine::Handle<SceneNode>(), false);
    Show(m_unlockMark, permanent);
    Show(m_checkMark, !permanent);
}

// The first test lets the save be written only while the mark is showing, so selecting the entry
// again costs nothing. The ID leaves the player's list before the save, so the mark does not
// return when the list is rebuilt.
void StyleAbilityUI::HideNewMark() {
    if (!IsNewMarkShown() || !m_level) return;
    auto& user = Save::UserData::Instance();
    auto& list = user.Player().Data()->UnconfirmedPointExchangeList();
    std::erase(list, m_level->ID().Str());
    user.Player().Save();
    Show(m_newMark, false);
}

bool StyleAbilityUI::CheckMark() const { return m_checkmark && m_checkmark->ActiveSelf(); }
void StyleAbilityUI::SetCheckMark(bool isOn) { Show(m_checkmark, isOn); }
bool StyleAbilityUI::IsNewMarkShown() const { return m_newMark && m_newMark->ActiveSelf(); }
bool StyleAbilityUI::IsUnlockShown() const { return m_unlockUI && m_unlockUI->ActiveSelf(); }

// ---- the point preview --------------------------------------------------------------------------

void ReputationPointPreviewUI::SetTexts(Engine::Ui::Text* current, Engine::Ui::Text* after, SceneNode* afterRoot) {
    m_currentPointText = current;
    m_afterPointText = after;
    m_afterRoot = afterRoot;
    // The colour the label was built with becomes the normal one, so this must run before the text
    // is first painted for missing points.
    if (after) m_defaultColor = after->GetColor();
}

// With 500 points and a cost of 800 the second number reads -300 in the warning colour. With 800
// points and the same cost it reads 0 in the normal colour, since an exact match is enough.
void ReputationPointPreviewUI::SetupCurrentAndNeedPoint(int currentPoint, int needPoint, bool isActiveAfterPoint) {
    if (auto* text = m_currentPointText.Get()) text->SetText(std::to_string(currentPoint));
    m_isNotEnough = currentPoint < needPoint;
    if (auto* text = m_afterPointText.Get()) {
        text->SetText(std::to_string(currentPoint - needPoint));
        // Painted after the text is set, so the rebuilt layout holds the new digits in the right
        // colour.
        Paint(*text, m_isNotEnough ? k_notEnoughPointColor : m_defaultColor);
    }
    SetActiveAfterPoint(isActiveAfterPoint);
}

void ReputationPointPreviewUI::SetActiveAfterPoint(bool isActive) {
    if (auto* root = m_afterRoot.Get()) root->SetActive(isActive);
}

std::string ReputationPointPreviewUI::CurrentText() const { return m_currentPointText ? m_currentPointText->GetText() : std::string(); }
std::string ReputationPointPreviewUI::AfterText() const { return m_afterPointText ? m_afterPointText->GetText() : std::string(); }
bool ReputationPointPreviewUI::IsAfterPointActive() const { return m_afterRoot && m_afterRoot->ActiveSelf(); }

// ---- the tabs -----------------------------------------------------------------------------------

void StyleTabView::SetParts(Engine::Ui::Text* left, Engine::Ui::Text* right, Engine::Ui::Button* leftButton,
                            Engine::Ui::Button* rightButton) {
    m_left = left;
    m_right = right;
    m_leftButton = leftButton;
    m_rightButton = rightButton;
}

void StyleTabView::SetCaptions(std::string permanent, std::string bonus) {
    // Both captions are stored before the device is followed, because ShowKeys writes them into
    // the tab texts together with the key hints.
    m_permanentCaption = std::move(permanent);
    m_bonusCaption = std::move(bonus);
    m_followDevice = InputManagement::FollowKeyDevice([this](InputManagement::KeyDevice device) { ShowKeys(device); });
}

// The key hint stands on the outer side of each caption, before the left one and after the right
// one. The whole text is composed anew each time, so a change of device leaves no old hint behind.
void StyleTabView::ShowKeys(InputManagement::KeyDevice device) {
    using InputManagement::HintKey;
    m_keys = device;
    if (auto* left = m_left.Get()) left->SetText(InputManagement::KeyHint(HintKey::LeftShoulder, device) + " " + m_permanentCaption);
    if (auto* right = m_right.Get()) right->SetText(m_bonusCaption + " " + InputManagement::KeyHint(HintKey::RightShoulder, device));
}

// Changes only the colours; the captions belong to ShowKeys.
void StyleTabView::Setup(bool isPermanent) {
    m_isPermanentShown = isPermanent;
    if (auto* left = m_left.Get()) Paint(*left, isPermanent ? k_tabLit : k_tabDim);
    if (auto* right = m_right.Get()) Paint(*right, isPermanent ? k_tabDim : k_tabLit);
}

// ---- the list -----------------------------------------------------------------------------------

void StyleEnhanceView::SetParts(const Parts& parts) {
    m_selectableUIGroup = parts.group;
    m_content = parts.content;
    m_scrollArea = parts.scrollArea;
    m_pointPreviewUI = parts.pointPreview;
    m_charmInformationWindow = parts.charmWindow;
    m_commentaryAnchor = parts.commentaryAnchor;
    m_commonCardUIImage = parts.cardImage;
    m_maxUnlockCountText = parts.maxUnlockCountText;
    m_unlockCountText = parts.unlockCountText;
    m_emptyText = parts.emptyText;
    m_commentary = parts.commentary;
}

void StyleEnhanceView::OnDestroy() {
    CancelPreview();
    m_updateSelectItemDisposable.Dispose();
}

// The member is emptied before the cancel, so a preview that resumes during the cancel no longer
// finds itself current. With nothing loading the call does nothing.
void StyleEnhanceView::CancelPreview() {
    if (auto cts = std::exchange(m_cts, nullptr)) cts->Cancel();
}

// Nothing is awaited here although it is a task: the list is complete when the body has run, and
// the first preview loads on its own afterwards. The old preview is cancelled before its entry is
// destroyed.
Task<> StyleEnhanceView::SetupTask(std::vector<StyleAbilityData> abilityDataList, int reputationPoint,
                                   std::function<std::string(const std::string& styleID)> styleName) {
    m_reputationPoint = reputationPoint;
    CancelPreview();
    Clear();
    std::vector<UI::SelectableUIBase*> entries;
    for (std::size_t i = 0; i < abilityDataList.size(); ++i) {
        const auto& level = abilityDataList[i].StyleLevelInfo;
        auto* ui = CreateAbilityUI(abilityDataList[i], static_cast<int>(i),
                                   styleName && level ? styleName(level->StyleID().Str()) : std::string());
        // An entry cannot be made without a level or a content node. It is then left out of both
        // lists, so the group and the links see no null.
        if (!ui) continue;
        entries.push_back(ui);
        m_styleAbilityUIList.emplace_back(ui);
    }
    if (auto* content = m_content.Get()) {
        // Ten entries give 10 * 110 + 10 = 1110, more than the 780 of the visible area, so the
        // list scrolls.
        const float height = static_cast<float>(entries.size()) * (k_entryHeight + k_entryGap) + k_entryGap;
        content->GetRectTransform()->SetSizeDelta({0, height});
    }
    if (auto* empty = m_emptyText.Get()) empty->GetNode().SetActive(entries.empty());
    auto* group = m_selectableUIGroup.Get();
    if (group) group->Initialize(entries);
    if (entries.empty()) {
        // Nothing offered on this tab: no preview at all.
        if (auto* preview = m_pointPreviewUI.Get()) preview->GetNode().SetActive(false);
        co_return;
    }
    if (auto* preview = m_pointPreviewUI.Get()) preview->GetNode().SetActive(true);
    auto* first = m_styleAbilityUIList.front().Get();
    // Shown from here and not through SelectChanged, so merely opening a tab does not clear the
    // first entry's new mark.
    SetInfoTask(first, abilityDataList.front().IsUnlocked).Forget();
    if (auto* scroll = m_scrollArea.Get()) scroll->SetVerticalNormalizedPosition(1.0f);
    m_currentSelectUI = first;
    // The links need the full list, so they are made after the loop.
    SetButtonLinks();
    m_updateSelectItemDisposable.Dispose();
    if (group && m_scrollArea)
        m_updateSelectItemDisposable = UI::SelectableScrollItemUpdater::UpdateSelectScrollItem(*group, *m_scrollArea.Get());
}

// The nodes are hidden before they are destroyed, so the old entries cannot show beside the new
// ones whenever the destruction takes effect. Clearing the group and the current entry drops the
// references to them.
void StyleEnhanceView::Clear() {
    for (auto& handle : m_styleAbilityUIList) {
        if (auto* ui = handle.Get()) {
            ui->GetNode().SetActive(false);
            Engine::Destroy(ui->GetNode());
        }
    }
    m_styleAbilityUIList.clear();
    if (auto* group = m_selectableUIGroup.Get()) group->Clear();
    m_currentSelectUI = nullptr;
}

StyleAbilityUI* StyleEnhanceView::CreateAbilityUI(const StyleAbilityData& abilityData, int index, const std::string& styleName) {
    SceneNode* content = m_content.Get();
    if (!content || !abilityData.StyleLevelInfo) return nullptr;
    // Measured down from the top of the content to the entry's centre: index 0 gives -60, index 1
    // gives -170, index 2 gives -280.
    const float y = -(k_entryGap + k_entryHeight / 2.0f + static_cast<float>(index) * (k_entryHeight + k_entryGap));
    auto& node = Place(SceneNode::CreateUi("StyleAbilityUI_" + abilityData.StyleLevelInfo->ID().Str(), content), {0, y},
                       {k_entryWidth, k_entryHeight});
    auto* rect = node.GetRectTransform();
    // Anchored to the top centre, so the offset above stays right whatever height SetupTask gives
    // the content.
    rect->SetAnchorMin({0.5f, 1});
    rect->SetAnchorMax({0.5f, 1});
    node.AddComponent<Engine::Ui::Image>().SetColor(k_entryColor);
    node.AddComponent<UI::FocusHighlight>(k_entryColor, UI::k_focusFrameColor);
    node.AddComponent<Engine::Ui::Button>();
    StyleAbilityUI::Parts parts;
    parts.selectionMark = &AddPanel(node, "Checkmark", {-k_entryWidth / 2 + 14, 0}, {10, k_entryHeight - 20}, Engine::Color{1, 0.9f, 0.55f, 1});
    // The top row holds the new mark and the style's name; the ability text keeps below it.
    constexpr float topRowY = k_entryHeight / 2 - 15;
    // With an entry height of 100 the top row is centred at 35, and the text runs from 21 down to
    // -48. That leaves it 69 high, with its centre at -13.5.
    constexpr float textTop = topRowY - 14;
    constexpr float textBottom = -k_entryHeight / 2 + 2;
    // Left empty here like the style and cost labels, and filled by Setup below. It spans x from
    // -400 to 220, clear of the cost that starts at 260.
    parts.abilityText = &AddLabel(node, "AbilityText", "", {-90, (textTop + textBottom) / 2}, {620, textTop - textBottom}, 26,
                                  Engine::Ui::TextAnchor::MiddleLeft);
    auto& style = AddLabel(node, "StyleText", "", {-90, topRowY}, {620, 26}, 20, Engine::Ui::TextAnchor::MiddleRight);
    style.SetColor(Engine::Color{0.7f, 0.78f, 0.95f, 1.0f});
    parts.styleText = &style;
    parts.needPointText = &AddLabel(node, "NeedPointText", "", {340, 0}, {160, 60}, 34, Engine::Ui::TextAnchor::MiddleRight);
    // A dark, translucent layer over the whole entry. Its two marks are children, so switching the
    // layer off hides them as well.
    auto& unlock = AddPanel(node, "UnlockUI", {0, 0}, {k_entryWidth, k_entryHeight}, Engine::Color{0, 0, 0, 0.35f});
    parts.unlockUI = &unlock;
    parts.unlockMark = &AddLabel(unlock, "UnlockMark", Text("STYLE_UNLOCKED"), {330, 0}, {180, 60}, 28).GetNode();
    parts.checkMark = &AddLabel(unlock, "CheckMark", Text("STYLE_BONUS_SET"), {330, 0}, {180, 60}, 28).GetNode();
    auto& newMark = AddLabel(node, "NewMark", Text("STYLE_NEW"), {-k_entryWidth / 2 + 50, topRowY}, {80, 28}, 22);
    newMark.SetColor(Engine::Color{1.0f, 0.45f, 0.35f, 1.0f});
    parts.newMark = &newMark.GetNode();
    auto& ui = node.AddComponent<StyleAbilityUI>();
    // The order matters: Setup writes into these parts, and UnlockAbility reads the level that
    // Setup stores to choose between the permanent and the bonus mark.
    ui.SetParts(parts);
    // The panel opens at its anchor's top right corner and turns back left where the screen ends: an
    // anchor on the charm window's right edge turned it back over the list.
    auto* anchor = m_commentaryAnchor.Get();
    if (!anchor && m_charmInformationWindow) anchor = m_charmInformationWindow->GetNode().GetRectTransform();
    ui.Setup(abilityData.StyleLevelInfo, styleName, anchor);
    if (abilityData.IsUnlocked) ui.UnlockAbility();
    return &ui;
}

// The chain does not wrap round: the first entry gets no link up and the last none down. Old links
// are cleared first, so the function can run again on the same entries.
void StyleEnhanceView::SetButtonLinks() {
    for (std::size_t i = 0; i < m_styleAbilityUIList.size(); ++i) {
        auto* ui = m_styleAbilityUIList[i].Get();
        if (!ui) continue;
        ui->ClearLink();
        if (i > 0) ui->SetUp(m_styleAbilityUIList[i - 1].Get());
        if (i + 1 < m_styleAbilityUIList.size()) ui->SetDown(m_styleAbilityUIList[i + 1].Get());
    }
}

void StyleEnhanceView::SetUnlockCount(int unlockCount, int maxCount) {
    if (auto* text = m_unlockCountText.Get()) text->SetText(std::to_string(unlockCount));
    if (auto* text = m_maxUnlockCountText.Get()) text->SetText(std::to_string(maxCount));
}

void StyleEnhanceView::UnlockAbility(int unlockCount, int reputationPoint) {
    // Stored first, so the next selection previews its cost against the new balance.
    m_reputationPoint = reputationPoint;
    // A need of 0 keeps the current number in its plain state, and the false hides the remainder:
    // with 1200 points left only 1200 is shown.
    if (auto* preview = m_pointPreviewUI.Get()) preview->SetupCurrentAndNeedPoint(reputationPoint, 0, false);
    if (auto* text = m_unlockCountText.Get()) text->SetText(std::to_string(unlockCount));
}

// The group is made with the view (BuildStyleViews), so both streams always have their source.
Engine::Observable<StyleAbilityUI*> StyleEnhanceView::OnSelectedAbilityUI() const {
    // Selected elements that are not ability entries come out as null, so subscribers have to test
    // for it.
    return m_selectableUIGroup->OnAnySelectedAsObservable().Select(
        [](UI::SelectableUIBase* const& ui) { return dynamic_cast<StyleAbilityUI*>(ui); });
}

Engine::Observable<UI::SelectableUIBase*> StyleEnhanceView::OnAnySubmitAsObservable() const {
    return m_selectableUIGroup->OnAnySubmitAsObservable();
}

// Selecting the current entry again returns at once, which spares a reload of its preview.
// Otherwise the old load is cancelled before the new one starts, because SetInfoTask replaces the
// cancellation source without cancelling it.
void StyleEnhanceView::SelectChanged(StyleAbilityUI* ui, bool isUnlockedAbility) {
    if (!ui || ui == m_currentSelectUI.Get()) return;
    CancelPreview();
    ui->HideNewMark();
    if (auto* previous = m_currentSelectUI.Get()) previous->SetCheckMark(false);
    ui->SetCheckMark(true);
    m_currentSelectUI = ui;
    if (auto* panel = m_commentary.Get()) {
        // A panel left open follows the selection only while the entry has terms to explain.
        if (panel->IsPanelOpen() && ui->CommentableGlossaryIDs()->Count() == 0) panel->ClosePanel();
        // Done for a closed panel too, so the panel already points at this entry when it is opened
        // later.
        panel->SetupGlossaryObserver(ui);
    }
    SetInfoTask(ui, isUnlockedAbility).Forget();
}

// Callers run CancelPreview first. The points are updated before the first wait, so they follow
// the selection at once while the charm or card is still loading. For a level already bought the
// remaining points are hidden.
Task<> StyleEnhanceView::SetInfoTask(StyleAbilityUI* ui, bool isUnlockedAbility) {
    if (!ui || !ui->MstStyleLevel()) co_return;
    auto cts = std::make_shared<Engine::CancellationTokenSource>();
    m_cts = cts;
    if (auto* preview = m_pointPreviewUI.Get())
        preview->SetupCurrentAndNeedPoint(m_reputationPoint, ui->MstStyleLevel()->NeedExp(), !isUnlockedAbility);
    Engine::Handle<StyleEnhanceView> self(this);
    // Named, not temporaries of the await: the compiler mishandles those across a suspension.
    Task<> show = ShowAbilityInfomationTask(ui->Ability(), cts->Token());
    co_await std::move(show);
    // Only the source of this run may be cleared. If entry B was chosen while A was loading, m_cts
    // belongs to B, and clearing it when A ends would leave B's load impossible to cancel.
    if (self && m_cts == cts) m_cts = nullptr;
}

// Hides both previews, loads, then shows at most one. The handles and the type value are local
// copies because the view may be destroyed during the load. An ability of another type waits for
// nothing and leaves both hidden.
Task<> StyleEnhanceView::ShowAbilityInfomationTask(std::shared_ptr<const Mst::Class::StyleAbility> ability,
                                                    Engine::CancellationToken ct) {
    Engine::Handle<UI::CharmInformationWindow> charm = m_charmInformationWindow;
    Engine::Handle<UI::CommonCardUIImage> card = m_commonCardUIImage;
    if (auto* window = charm.Get()) window->GetNode().SetActive(false);
    if (auto* face = card.Get()) face->GetNode().SetActive(false);
    if (!ability) co_return;
    const std::string value = ability->TypeValue().Str();
    const bool hasPreview = ability->Type() == AbilityType::CharmActivate || ability->Type() == AbilityType::CardActivate;
    // A loader that was set replaces both built-in loads, but is called only for charm and card
    // abilities.
    if (m_previewLoader && hasPreview) {
        // Copied: the view may be gone while the load waits.
        PreviewLoader loader = m_previewLoader;
        Task<> load = loader(*ability, ct);
        co_await std::move(load);
    } else if (ability->Type() == AbilityType::CharmActivate) {
        if (auto* window = charm.Get()) {
            auto data = std::make_shared<Save::Parameter::CharmData>(value, false);
            // This load takes no token and runs to its end even when outdated; the check after the
            // branches keeps its result from being shown.
            Task<> load = window->SetupTask(std::move(data));
            co_await std::move(load);
        }
    } else if (ability->Type() == AbilityType::CardActivate) {
        if (auto* face = card.Get()) {
            Task<> load = face->SetupTask(value, 1, ct);
            co_await std::move(load);
        }
    }
    // A newer selection has already hidden or shown the windows for itself, so an outdated load
    // must not switch them any more.
    if (ct.IsCancellationRequested()) co_return;
    if (auto* window = charm.Get()) window->GetNode().SetActive(ability->Type() == AbilityType::CharmActivate);
    if (auto* face = card.Get()) face->GetNode().SetActive(ability->Type() == AbilityType::CardActivate);
}

// A closed panel does not open for an entry without terms, but an open one can still be closed
// there. The observer is set before the toggle, so the panel opens with the current entry's terms.
void StyleEnhanceView::ToggleCommentary() {
    auto* panel = m_commentary.Get();
    auto* current = m_currentSelectUI.Get();
    if (!panel || !current) return;
    if (!panel->IsPanelOpen() && current->CommentableGlossaryIDs()->Count() == 0) return;
    panel->SetupGlossaryObserver(current);
    panel->TogglePanel();
}

// Without a scroll area the returned subscription is empty, and the caller can store it like any
// other.
Engine::Subscription StyleEnhanceView::Scroll(const Engine::Observable<float>& values) {
    auto* scroll = m_scrollArea.Get();
    if (!scroll) return {};
    return UI::ScrollAreaExtensions::VerticalScroll(*scroll, values);
}

bool StyleEnhanceView::IsCharmWindowShown() const {
    return m_charmInformationWindow && m_charmInformationWindow->GetNode().ActiveSelf();
}
bool StyleEnhanceView::IsCardShown() const { return m_commonCardUIImage && m_commonCardUIImage->GetNode().ActiveSelf(); }
std::string StyleEnhanceView::UnlockCountText() const { return m_unlockCountText ? m_unlockCountText->GetText() : std::string(); }
std::string StyleEnhanceView::MaxUnlockCountText() const {
    return m_maxUnlockCountText ? m_maxUnlockCountText->GetText() : std::string();
}

// ---- the builder --------------------------------------------------------------------------------

StyleSceneViews BuildStyleViews(SceneNode& canvas) {
    StyleSceneViews views;
    AddPanel(canvas, "Background", {0, 0}, {1920, 1080}, Engine::Color{0.07f, 0.08f, 0.12f, 1.0f});
    UI::TemplateLayout::MakeScreenTitle(canvas, Text("STYLE_TITLE"));

    // The tabs, each also a pointer button.
    auto makeTab = [&](const char* name, const std::string& caption, Engine::Vector2 position) -> std::pair<Engine::Ui::Text*, Engine::Ui::Button*> {
        auto& node = Place(SceneNode::CreateUi(name, &canvas), position, {400, 64});
        node.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color{0.14f, 0.16f, 0.24f, 1.0f});
        auto& button = node.AddComponent<Engine::Ui::Button>();
        // A press on a tab is not meant to take the selection away from the list.
        button.SetSelectsOnPress(false);
        auto& text = AddLabel(node, "Text", caption, {0, 0}, {390, 60}, 34);
        return {&text, &button};
    };
    // The captions stay empty here, because ShowKeys writes them together with the key hints.
    auto [leftText, leftButton] = makeTab("PermanentTab", "", {-700, 380});
    auto [rightText, rightButton] = makeTab("BonusTab", "", {-280, 380});
    auto& tabNode = SceneNode::CreateUi("StyleTabView", &canvas);
    views.tab = &tabNode.AddComponent<StyleTabView>();
    // The texts have to be in place before the captions are set, since following the key device
    // writes into them.
    views.tab->SetParts(leftText, rightText, leftButton, rightButton);
    views.tab->SetCaptions(Text("STYLE_TAB_PERMANENT"), Text("STYLE_TAB_BONUS"));

    // The list.
    auto area = UI::TemplateLayout::MakeVerticalScrollArea("ScrollArea", canvas, {-420, -60}, {k_entryWidth + 40, 780}, 0);
    StyleEnhanceView::Parts parts;
    parts.content = area.content;
    parts.scrollArea = area.scroll;
    parts.emptyText = &AddLabel(canvas, "EmptyText", Text("STYLE_EMPTY"), {-420, 200}, {800, 60}, 34);
    // Hidden until SetupTask finds that a tab offers nothing.
    parts.emptyText->GetNode().SetActive(false);

    // The points, the counter and the unlock preview on the right.
    auto& right = Place(SceneNode::CreateUi("Detail", &canvas), {520, 0}, {760, 1000});
    AddLabel(right, "PointLabel", Text("STYLE_POINT"), {-160, 400}, {400, 60}, 32, Engine::Ui::TextAnchor::MiddleLeft);
    auto& previewNode = Place(SceneNode::CreateUi("ReputationPointPreviewUI", &right), {0, 340}, {760, 70});
    auto& current = AddLabel(previewNode, "CurrentPoint", "", {-200, 0}, {240, 64}, 44, Engine::Ui::TextAnchor::MiddleRight);
    // Arrow and remaining points share this node, so one switch hides both.
    auto& afterRoot = Place(SceneNode::CreateUi("AfterPoint", &previewNode), {120, 0}, {400, 64});
    AddLabel(afterRoot, "Arrow", "→", {-120, 0}, {80, 64}, 40);
    auto& after = AddLabel(afterRoot, "AfterPointText", "", {60, 0}, {240, 64}, 44, Engine::Ui::TextAnchor::MiddleLeft);
    auto& preview = previewNode.AddComponent<ReputationPointPreviewUI>();
    // Also records the colour of the second label as its normal one, so any restyling of that
    // label belongs before this call.
    preview.SetTexts(&current, &after, &afterRoot);
    parts.pointPreview = &preview;
    AddLabel(right, "UnlockCountLabel", Text("STYLE_UNLOCK_COUNT"), {-160, 260}, {400, 50}, 28, Engine::Ui::TextAnchor::MiddleLeft);
    // The zeros here and below stand only until the presenter calls SetUnlockCount after the list
    // setup.
    parts.unlockCountText = &AddLabel(right, "UnlockCount", "0", {110, 260}, {100, 50}, 32, Engine::Ui::TextAnchor::MiddleRight);
    AddLabel(right, "Slash", "/", {180, 260}, {40, 50}, 32);
    parts.maxUnlockCountText = &AddLabel(right, "MaxUnlockCount", "0", {250, 260}, {100, 50}, 32, Engine::Ui::TextAnchor::MiddleLeft);

    // Card and charm preview are centred on the same spot, which works because at most one of them
    // is shown at a time.
    auto& cardRoot = Place(SceneNode::CreateUi("CardFace", &right), {0, -80}, {UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight});
    cardRoot.GetTransform().SetLocalScale({1.3f, 1.3f, 1});
    parts.cardImage = &UI::FaceTemplates::BuildCardFace(cardRoot);
    cardRoot.SetActive(false);
    auto& charmRoot = Place(SceneNode::CreateUi("CharmView", &right), {0, -80}, {500, 600});
    parts.charmWindow = &UI::FaceTemplates::BuildCharmInformationWindow(SceneNode::CreateUi("Window", &charmRoot));
    // The window's own node is hidden and not its CharmView parent, because the preview code
    // switches the window's node; a hidden parent would keep it out of sight.
    parts.charmWindow->GetNode().SetActive(false);
    // A point without size at x = 520 - 380 = 140 on the canvas. The list ends at -420 + 450 = 30,
    // so the panel opens to the right of it.
    parts.commentaryAnchor = Place(SceneNode::CreateUi("CommentaryAnchor", &right), {-380, 220}, {0, 0}).GetRectTransform();
    AddLabel(canvas, "Guide", "", {0, -500}, {1800, 50}, 28)
        .GetNode()
        .AddComponent<UI::KeyGuideText>()
        .SetEntries({KeyGuide(Key::Submit, "STYLE_GUIDE_EXCHANGE"),
                     KeyGuide(Key::LeftShoulder, Key::RightShoulder, "STYLE_GUIDE_TABS"),
                     KeyGuide(Key::Commentary, "STYLE_GUIDE_TERMS"),
                     KeyGuide(Key::Cancel, "Common_Back")});
    views.back = &UI::MakeBackButton(canvas);
    parts.commentary = &UI::FaceTemplates::BuildCommentaryPanel(SceneNode::CreateUi("CommentaryPanel", &canvas));

    auto& enhanceNode = SceneNode::CreateUi("StyleEnhanceView", &canvas);
    parts.group = &enhanceNode.AddComponent<UI::SelectableUIGroup>();
    views.enhance = &enhanceNode.AddComponent<StyleEnhanceView>();
    // SetParts copies the pointers one by one, so every part has to be filled in before this call.
    views.enhance->SetParts(parts);
    // The node tree owns the components; the returned struct only refers to them.
    return views;
}

}  // namespace Zelt::App::Home::Exchange
