/*
 * Shows the collection of cards and special cards as tabs over a grid, with a large picture of the
 * focused entry and a full-screen detail for special cards. The builder creates the nodes and
 * hands the views to the presenter, which turns keys and clicks into changes of its model and then
 * pushes the result to the views. Tab, upgrade flag and open detail live in the model, so a
 * handler changes the model first and lets the views read from it afterwards. Loads are started
 * without waiting, so the tiles, the list and the presenter guard against being reused or
 * destroyed while one is running. Start-up shows the first tab, loads the battle voices and then
 * takes input; leaving drops the subscriptions before the home opens.
 */
#include "books/screens/CardBookScreen.h"

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/KeyHints.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Selectable.h"
#include "master/records/CardLevel.h"
#include "master/records/Character.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"
#include "master/records/Style.h"
#include "save/records/CharmData.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/KeyGuideText.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Book {

using InputManagement::KeyGuide;
using Key = InputManagement::HintKey;

using Engine::SceneNode;
using Engine::Task;
using SceneManagement::SceneName;
using Sound::SystemSE;
using UI::TemplateLayout::MakeLabel;
using UI::TemplateLayout::MakePanel;
using UI::TemplateLayout::Place;
namespace Input = InputManagement;
using CardState = BookCardData::State;

namespace {

// Six of these with the grid's 16 spacing take 6 * 160 + 5 * 16 = 1040, which fits the list's
// width of 1120.
constexpr Engine::Vector2 k_cell{160.0f, 226.0f};
// Distance of an arrow's centre from the middle. With the width of 80 the outer edges lie at 420 +
// 40 = 460 on both sides, so the commentable place is 2 * 420 + 80 = 920 wide.
constexpr float k_detailArrowX = 420.0f;
constexpr Engine::Vector2 k_detailArrowSize{80.0f, 120.0f};
constexpr float k_faceScale = 0.5f;

// The name comes from the special card's own row, or from the level 1 row of an ordinary card, so
// the upgraded view keeps the same caption. A missing table or row gives an empty name instead of
// an error.
std::string CardName(const BookCardData& data, bool isSpecialCard) {
    if (isSpecialCard) {
        const auto table = Mst::MstMemoryManager::SpecialCard();
        const auto row = table ? table->FindByID(Mst::MstString::Borrow(data.CardID)) : nullptr;
        return row ? std::string(row->Name().View()) : std::string();
    }
    const auto levels = Mst::MstMemoryManager::CardLevel();
    const auto row = levels ? levels->FindByCardIDAndLevel({Mst::MstString::Borrow(data.CardID), std::int32_t{1}}) : nullptr;
    return row ? std::string(row->Name().View()) : std::string();
}

}  // namespace

// ---- entries --------------------------------------------------------------------------------------

Task<> BookCardUI::SetupTask(BookCardData data, bool isSpecialCard, bool isUpgrade) {
    // A tile is set up again on sorting, upgrading and picking up, possibly while its last face
    // still loads. Cancelling first keeps the older load from finishing over the newer one, and
    // the fresh source gives this call a token that the next call can cancel.
    m_cts.Cancel();
    m_cts = Engine::CancellationTokenSource();
    const Engine::CancellationToken ct = m_cts.Token();
    m_data = std::move(data);
    ShowState(static_cast<int>(m_data.CardState));
    // An entry that is locked or not acquired gets an empty caption, which also clears the name a
    // reused tile had before.
    SetCaption(m_data.CardState == CardState::Acquired ? CardName(m_data, isSpecialCard) : std::string());
    // A covered entry needs no face, so nothing is built or loaded for it; ShowState has already
    // chosen its cover.
    if (m_data.CardState != CardState::Acquired) co_return;
    SceneNode* content = Content();
    if (!content) co_return;
    if (isSpecialCard) {
        // The face is built when the tile first shows an acquired special card and kept after
        // that; later set-ups just load another card into it.
        if (!m_specialFace) {
            auto& holder = SceneNode::CreateUi("Face", content);
            holder.GetTransform().SetLocalScale({k_faceScale, k_faceScale, 1});
            m_specialFace = &UI::FaceTemplates::BuildSpecialCardFace(holder, false);
        }
        Task<> load = m_specialFace->SetupTask(std::make_shared<Save::Parameter::SpecialCardData>(m_data.CardID), ct);
        co_await std::move(load);
    } else {
        if (!m_face) {
            auto& holder = SceneNode::CreateUi("Face", content);
            holder.GetTransform().SetLocalScale({k_faceScale, k_faceScale, 1});
            m_face = &UI::FaceTemplates::BuildCardFace(holder);
        }
        // The upgraded view asks the face for level 2 and the plain view for level 1. The special
        // card's face above takes no level.
        Task<> load = m_face->SetupTask(m_data.CardID, isUpgrade ? 2 : 1, ct);
        co_await std::move(load);
    }
}

// ---- the menu -------------------------------------------------------------------------------------

void CardBookMenuView::SetParts(std::vector<Tab> tabs, std::vector<SceneNode*> sortLabels, SceneNode* sortTab,
                                SceneNode* upgradeButton, Engine::Ui::Text* upgradeState, Engine::Ui::Button* sortButton,
                                Engine::Ui::Button* upgrade) {
    // Both lists are emptied first, so a second call replaces the parts instead of adding to them.
    m_tabs.clear();
    for (const auto& tab : tabs) m_tabs.push_back({tab.button, tab.image, tab.text, tab.secretText});
    m_sortCategoryList.clear();
    for (auto* label : sortLabels) m_sortCategoryList.emplace_back(label);
    m_sortTab = sortTab;
    m_upgradeNode = upgradeButton;
    m_upgradeState = upgradeState;
    m_sortButton = sortButton;
    m_upgrade = upgrade;
    // The sort labels lie on top of one another, so one alone may be active. SetSortCategory hides
    // just the label at m_sortCategoryIndex, which therefore has to be 0 when this runs.
    for (std::size_t i = 0; i < m_sortCategoryList.size(); ++i)
        if (auto* node = m_sortCategoryList[i].Get()) node->SetActive(i == 0);
}

// Swaps the name and the secret label of a tab and darkens a closed one. Tabs beyond the end of
// the list count as closed: with three tabs and a list of {true, false}, the first shows its name
// and the other two the secret text.
void CardBookMenuView::SetupTab(const std::vector<bool>& tabActiveList) {
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        const bool active = i < tabActiveList.size() && tabActiveList[i];
        if (auto* text = m_tabs[i].text.Get()) text->GetNode().SetActive(active);
        if (auto* text = m_tabs[i].secretText.Get()) text->GetNode().SetActive(!active);
        if (auto* image = m_tabs[i].image.Get()) image->SetColor(active ? k_entryColor : Engine::Color{0.09f, 0.09f, 0.11f, 1.0f});
    }
}

// The old tab is repainted before the new one, so choosing the current tab again still leaves it
// highlighted. An index outside the tabs paints nothing but is stored all the same.
void CardBookMenuView::SwitchTab(int index) {
    auto paint = [this](int i, Engine::Color color) {
        if (i < 0 || i >= static_cast<int>(m_tabs.size())) return;
        if (auto* text = m_tabs[static_cast<std::size_t>(i)].text.Get()) text->SetColor(color);
    };
    paint(m_selectTabIndex, Engine::Color{0.8f, 0.82f, 0.9f, 1.0f});
    paint(index, UI::k_focusFrameColor);
    m_selectTabIndex = index;
}

// Hides the current label and shows the new one. An index without a label leaves none shown, and
// ShownSortText then gives an empty string.
void CardBookMenuView::SetSortCategory(int index) {
    if (index == m_sortCategoryIndex) return;
    auto at = [this](int i) -> SceneNode* {
        return i >= 0 && i < static_cast<int>(m_sortCategoryList.size()) ? m_sortCategoryList[static_cast<std::size_t>(i)].Get() : nullptr;
    };
    if (auto* node = at(m_sortCategoryIndex)) node->SetActive(false);
    if (auto* node = at(index)) node->SetActive(true);
    m_sortCategoryIndex = index;
}

void CardBookMenuView::ShowSortTab(bool isShow) {
    if (auto* node = m_sortTab.Get()) node->SetActive(isShow);
}
void CardBookMenuView::ShowUpgradeButton(bool isShow) {
    if (auto* node = m_upgradeNode.Get()) node->SetActive(isShow);
}
void CardBookMenuView::SetUpgradeState(bool isUpgrade) {
    // Remembered so that ShowKeys can write the caption again for another device without changing
    // the state.
    m_isUpgrade = isUpgrade;
    if (auto* text = m_upgradeState.Get())
        text->SetText(InputManagement::KeyHint(Key::West, m_keys) + " " +
                      UIText(isUpgrade ? "BOOK_LEVEL_2" : "BOOK_LEVEL_1"));
}
void CardBookMenuView::FollowKeys(std::vector<std::string> sortCaptionKeys) {
    // Stored before the device is followed, because the callback reads these keys through
    // ShowKeys. The labels are built with empty text and get their captions there.
    m_sortCaptionKeys = std::move(sortCaptionKeys);
    m_followDevice = InputManagement::FollowKeyDevice([this](InputManagement::KeyDevice device) { ShowKeys(device); });
}
// Rewrites the captions with the key names of the given device. Labels and caption keys are paired
// by position up to the shorter list, and the hidden labels are written too, so a later sort
// change needs only to switch nodes.
void CardBookMenuView::ShowKeys(InputManagement::KeyDevice device) {
    m_keys = device;
    const std::string sortKey = InputManagement::KeyHint(Key::North, device) + " ";
    for (std::size_t i = 0; i < m_sortCategoryList.size() && i < m_sortCaptionKeys.size(); ++i)
        if (auto* node = m_sortCategoryList[i].Get())
            if (auto* text = node->GetComponent<Engine::Ui::Text>()) text->SetText(sortKey + UIText(m_sortCaptionKeys[i]));
    // Called with the state unchanged, to put the new device's key in front of the upgrade
    // caption.
    SetUpgradeState(m_isUpgrade);
}
std::string CardBookMenuView::ShownSortText() const {
    const int i = m_sortCategoryIndex;
    if (i < 0 || i >= static_cast<int>(m_sortCategoryList.size())) return {};
    auto* node = m_sortCategoryList[static_cast<std::size_t>(i)].Get();
    auto* text = node ? node->GetComponent<Engine::Ui::Text>() : nullptr;
    return text ? text->GetText() : std::string();
}
std::string CardBookMenuView::UpgradeStateText() const { return m_upgradeState ? m_upgradeState->GetText() : std::string(); }
bool CardBookMenuView::IsSortTabShown() const { return m_sortTab && m_sortTab->ActiveSelf(); }
bool CardBookMenuView::IsUpgradeButtonShown() const { return m_upgradeNode && m_upgradeNode->ActiveSelf(); }
// Reads the activity of the name label, which is what SetupTab switches; the highlight of the
// selected tab plays no part.
bool CardBookMenuView::IsTabActiveShown(int index) const {
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) return false;
    const auto& text = m_tabs[static_cast<std::size_t>(index)].text;
    return text && text->GetNode().ActiveSelf();
}
Engine::Ui::Button* CardBookMenuView::TabButton(int index) const {
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) return nullptr;
    return m_tabs[static_cast<std::size_t>(index)].button.Get();
}

// ---- the list ---------------------------------------------------------------------------------------

void CardListView::SetParts(BookGridArea area, UI::SelectableUIGroup* group) {
    // The area is copied along with its raw node pointers. RebuildGrid dereferences its content
    // node, so that node has to live as long as this view can be set up.
    m_area = area;
    m_group = group;
}

// Replaces the tiles for a new tab, then waits for their faces. The kind of card is kept, because
// ChangeSortTask and CardUpgrade reuse these tiles without being told it again.
Task<> CardListView::Setup(std::vector<BookCardData> entries, bool isSpecialCard, bool isUpgrade) {
    Engine::Handle<CardListView> self(this);
    // Cleared before the rebuild destroys the tile it refers to.
    m_selectCard = nullptr;
    m_isSpecialCard = isSpecialCard;
    m_isUpgrade = isUpgrade;
    // The old tiles go with their subscriptions; the group is initialised afresh with the new ones.
    const int count = static_cast<int>(entries.size());
    RebuildGrid(m_area, m_group.Get(), m_entries, count, "BookCardUI", CharmGridLinks(count, m_area.columns));
    // A running total of tiles made over the view's life. Sorting and upgrading reuse tiles and
    // leave it alone.
    m_tilesMade += count;
    std::vector<Task<>> loads;
    // RebuildGrid makes one tile per entry in the same order, so index i means the same card in
    // both lists.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (auto* ui = m_entries[i].Get()) loads.push_back(ui->SetupTask(entries[i], isSpecialCard, isUpgrade));
    // Set before the first wait, because SetupCardList reads SelectCard() right after starting
    // this task without awaiting it. An empty tab leaves it null.
    if (!m_entries.empty()) m_selectCard = m_entries.front();
    for (auto& load : loads) {
        Task<> wait = std::move(load);
        co_await std::move(wait);
        // The scene can go away while a face loads. The handle is then empty and the remaining
        // loads are not waited for.
        if (!self) co_return;
    }
}

// Puts the newly ordered entries into the existing tiles, so the group, the links and the scroll
// position stay as they are. The tile at index 3, for example, stays in place and takes the card
// that is now fourth. Entries beyond the existing tiles are not shown, so the list should be the
// same tab's cards in another order.
Task<> CardListView::ChangeSortTask(std::vector<BookCardData> entries, bool isUpgrade) {
    Engine::Handle<CardListView> self(this);
    m_isUpgrade = isUpgrade;
    std::vector<Task<>> loads;
    for (std::size_t i = 0; i < entries.size() && i < m_entries.size(); ++i)
        if (auto* ui = m_entries[i].Get()) loads.push_back(ui->SetupTask(entries[i], m_isSpecialCard, isUpgrade));
    for (auto& load : loads) {
        Task<> wait = std::move(load);
        co_await std::move(wait);
        if (!self) co_return;
    }
}

// Sets up the tiles again with their own data at the other level. SetupTask takes the data by
// value, so it works on a copy while it overwrites the tile's own. Covered tiles keep their cover.
void CardListView::CardUpgrade(bool isUpgrade) {
    m_isUpgrade = isUpgrade;
    for (auto& entry : m_entries)
        if (auto* ui = entry.Get()) ui->SetupTask(ui->Data(), m_isSpecialCard, isUpgrade).Forget();
}

// Both streams come from the group without a null check, so SetParts must have given one before
// anybody subscribes. They follow the group's current tiles, which is why SetupCardList subscribes
// anew after a rebuild.
Engine::Observable<UI::SelectableUIBase*> CardListView::OnSelectedUI() const { return m_group->OnAnySelectedAsObservable(); }
Engine::Observable<UI::SelectableUIBase*> CardListView::OnAnySubmitAsObservable() const { return m_group->OnAnySubmitAsObservable(); }

// ---- pickup and detail ----------------------------------------------------------------------------

void CardPickupView::SetParts(BookCardUI* big, Engine::Ui::Text* name) {
    // Either part may be null. The builder passes no separate name, since the big tile's caption
    // already shows it.
    m_big = big;
    m_name = name;
}

// Shows one entry large and remembers it with its kind, so that Upgrade can repeat the same pickup
// at the other level.
Task<> CardPickupView::PickupTask(BookCardData data, bool isSpecialCard, bool isUpgrade) {
    // The newest pickup wins: the big tile's own load is cancelled by a newer set-up.
    m_shown = data;
    m_isSpecialCard = isSpecialCard;
    if (auto* name = m_name.Get()) name->SetText(data.CardState == CardState::Acquired ? CardName(data, isSpecialCard) : std::string());
    // The data is moved here, at the very end, because the remembered copy and the name above
    // still need it.
    if (auto* big = m_big.Get()) co_await big->SetupTask(std::move(data), isSpecialCard, isUpgrade);
}

void CardPickupView::Upgrade(bool isUpgrade) {
    // Does nothing until a first entry has been picked up.
    if (m_shown) PickupTask(*m_shown, m_isSpecialCard, isUpgrade).Forget();
}

void CardDetailView::SetParts(SceneNode* root, UI::CommonSpecialCardUIImage* face, SceneNode* left, SceneNode* right,
                              SceneNode* commentablePlace) {
    m_root = root;
    m_face = face;
    m_left = left;
    m_right = right;
    m_commentablePlace = commentablePlace;
    // The detail starts closed. This activity flag is also what IsOpen reports.
    if (root) root->SetActive(false);
}

// The face is loaded before the root is shown, so opening does not first flash the card shown last
// time. The view may be destroyed during the load, hence the check before the root is touched.
Task<> CardDetailView::OpenTask(std::optional<BookCardData> data) {
    Engine::Handle<CardDetailView> self(this);
    co_await SetCardTask(std::move(data));
    if (!self) co_return;
    if (auto* root = m_root.Get()) root->SetActive(true);
}

Task<> CardDetailView::SetCardTask(std::optional<BookCardData> data) {
    // With no entry the detail keeps what it shows.
    if (!data) co_return;
    // Recorded before the load, so it names the requested card even while its face is still on the
    // way.
    m_shownID = data->CardID;
    if (auto* face = m_face.Get()) co_await face->SetupTask(std::make_shared<Save::Parameter::SpecialCardData>(data->CardID));
}

void CardDetailView::Close() {
    // Hides the root and nothing more; the face and the shown ID stay until the next card is set.
    if (auto* root = m_root.Get()) root->SetActive(false);
}
void CardDetailView::ShowArrows(bool left, bool right) {
    if (auto* node = m_left.Get()) node->SetActive(left);
    if (auto* node = m_right.Get()) node->SetActive(right);
}
bool CardDetailView::IsOpen() const { return m_root && m_root->ActiveSelf(); }
Engine::RectTransform* CardDetailView::CommentableRectTransform() const {
    // The place built for the commentary goes first and the face's own area is the fallback. The
    // result is null when there is neither.
    if (auto* place = m_commentablePlace.Get()) return place->GetRectTransform();
    return m_face ? m_face->CommentableRectTransform() : nullptr;
}
const UI::CommentaryEntryList* CardDetailView::CommentableGlossaryIDs() const {
    return m_face ? m_face->CommentableGlossaryIDs() : nullptr;
}
bool CardDetailView::IsLeftArrowShown() const { return m_left && m_left->ActiveSelf(); }
bool CardDetailView::IsRightArrowShown() const { return m_right && m_right->ActiveSelf(); }

// ---- the builder ----------------------------------------------------------------------------------

CardBookViews BuildCardBookViews(SceneNode& canvas, int tabCount, Engine::Ui::Text* guide) {
    CardBookViews views;
    // The tab bar: one button per tab row, the label by the tab's kind.
    auto& menuNode = SceneNode::CreateUi("CardBookMenuView", &canvas);
    std::vector<CardBookMenuView::Tab> tabs;
    const auto tabRows = Mst::MstMemoryManager::CardBookTab();
    for (int i = 0; i < tabCount; ++i) {
        // From the screen's margin, under the title.
        const float firstTabX = -960.0f + UI::TemplateLayout::k_screenMargin + 118.0f;
        // The canvas is 1920 wide, so -960 is its left edge, and 118 is half a tab's width, which
        // puts the first tab's left side on the margin. A step of 250 leaves 14 between tabs: the
        // third one's centre is 500 to the right of the first.
        auto& node = Place(SceneNode::CreateUi("Tab" + std::to_string(i), &menuNode), {firstTabX + 250.0f * static_cast<float>(i), 400},
                           {236, 60});
        CardBookMenuView::Tab tab;
        tab.image = &node.AddComponent<Engine::Ui::Image>();
        tab.image->SetColor(k_entryColor);
        tab.button = &node.AddComponent<Engine::Ui::Button>();
        tab.button->SetSelectsOnPress(false);
        std::string label;
        // A tab without a row in the table keeps an empty label.
        if (tabRows && i < static_cast<int>(tabRows->Records().size())) {
            const auto& row = tabRows->Records()[static_cast<std::size_t>(i)];
            using TabType = Mst::Class::CardBookTab::TabType;
            if (row->Type() == TabType::Style) {
                const auto styles = Mst::MstMemoryManager::Style();
                const auto style = styles ? styles->FindByID(row->TypeValue()) : nullptr;
                // A style missing from its table is shown by its raw ID, so the tab can still be
                // told apart.
                label = style ? std::string(style->Name().View()) : row->TypeValue().Str();
            } else {
                label = UIText(row->Type() == TabType::SpecialCard ? "BOOK_TAB_SPECIAL" : "BOOK_TAB_OTHER");
            }
        }
        // The two labels share one spot, and SetupTab leaves just one of them active.
        tab.text = &MakeLabel("Text", node, label, {0, 0}, {226, 54}, 28);
        tab.secretText = &MakeLabel("SecretText", node, "？？？", {0, 0}, {226, 54}, 28);
        tabs.push_back(tab);
    }
    // The sort and upgrade buttons end where the large picture does; each caption keeps to one line.
    auto& sortTab = Place(SceneNode::CreateUi("SortTab", &menuNode), {525, 400}, {300, 60});
    sortTab.AddComponent<Engine::Ui::Image>().SetColor(k_entryColor);
    auto& sortButton = sortTab.AddComponent<Engine::Ui::Button>();
    sortButton.SetSelectsOnPress(false);
    std::vector<SceneNode*> sortLabels;
    // The order is part of the contract with the model: SetSortCategory gets SortTypeIndex() and
    // picks the label at that position. A sort type added or moved there has to be added or moved
    // here as well.
    const std::vector<std::string> sortKeys{"BOOK_SORT_RARITY_DESC", "BOOK_SORT_RARITY_ASC", "BOOK_SORT_COST_DESC", "BOOK_SORT_COST_ASC"};
    for (const auto& key : sortKeys) sortLabels.push_back(&MakeLabel(key, sortTab, "", {0, 0}, {290, 54}, 26).GetNode());
    // The right edge is 780 + 100 = 880, the same as the pickup panel's 620 + 260. The sort button
    // ends at 525 + 150 = 675, which leaves a gap of 5 before this one starts at 680.
    auto& upgradeNode = Place(SceneNode::CreateUi("UpgradeButton", &menuNode), {780, 400}, {200, 60});
    upgradeNode.AddComponent<Engine::Ui::Image>().SetColor(k_entryColor);
    auto& upgrade = upgradeNode.AddComponent<Engine::Ui::Button>();
    upgrade.SetSelectsOnPress(false);
    auto& upgradeState = MakeLabel("CardState", upgradeNode, "", {0, 0}, {190, 54}, 26);
    views.menu = &menuNode.AddComponent<CardBookMenuView>();
    views.menu->SetParts(tabs, sortLabels, &sortTab, &upgradeNode, &upgradeState, &sortButton, &upgrade);
    views.menu->SetUpgradeState(false);
    // Has to follow SetParts, because the captions are written into the labels stored there.
    views.menu->FollowKeys(sortKeys);

    // The grid on the left.
    BookGridArea area = MakeGridArea("CardList", canvas, {-330, -60}, {1120, 820}, k_cell, {16, 16}, 6);
    // The list view and its group sit on a node of their own, while the tiles are children of the
    // area's content. This node is also the owner of the voice packs that StartTask loads.
    auto& listNode = SceneNode::CreateUi("CardListView", &canvas);
    auto& group = listNode.AddComponent<UI::SelectableUIGroup>();
    views.list = &listNode.AddComponent<CardListView>();
    views.list->SetParts(area, &group);

    // The pickup on the right.
    auto& pickupNode = Place(SceneNode::CreateUi("CardPickupView", &canvas), {620, -20}, {520, 760});
    MakePanel("Back", pickupNode, {0, 0}, {520, 760}, k_panelColor);
    auto& big = MakeEntry<BookCardUI>(pickupNode, "Pickup", {0, 0}, {k_cell.x * 2.2f, k_cell.y * 2.2f});
    // MakeEntry anchors a tile to the top centre of its parent, as the grid needs. The anchors
    // move to the middle here, so the position of {0, 20} counts from the panel's centre.
    big.GetNode().GetRectTransform()->SetAnchorMin({0.5f, 0.5f});
    big.GetNode().GetRectTransform()->SetAnchorMax({0.5f, 0.5f});
    big.GetNode().GetRectTransform()->SetAnchoredPosition({0, 20});
    big.GetNode().GetTransform().SetLocalScale({1, 1, 1});
    // The tile's rectangle is already 2.2 cells large, but a face keeps its own size inside the
    // content holder, so the holder is scaled by the same factor.
    if (auto* face = big.Content()) face->GetTransform().SetLocalScale({2.2f, 2.2f, 1});
    // The big tile only displays: it is not in the list's group and must not react as an entry.
    big.SetInteractable(false);
    // The big tile's own caption names the entry.
    views.pickup = &pickupNode.AddComponent<CardPickupView>();
    views.pickup->SetParts(&big, nullptr);

    // The special card's detail over everything.
    auto& detailRoot = UI::TemplateLayout::Stretch(SceneNode::CreateUi("CardDetailView", &canvas));
    MakePanel("Shade", detailRoot, {0, 0}, {1920, 1080}, Engine::Color{0, 0, 0, 0.8f}, true);
    auto& faceRoot = Place(SceneNode::CreateUi("Face", &detailRoot), {0, 0}, {UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight});
    // The factor of 2 appears again in the height of the commentable place, so the two have to
    // change together.
    faceRoot.GetTransform().SetLocalScale({2.0f, 2.0f, 1});
    auto& face = UI::FaceTemplates::BuildSpecialCardFace(faceRoot, false);
    auto& left = MakeLabel("LeftArrow", detailRoot, "◀", {-k_detailArrowX, 0}, k_detailArrowSize, 80).GetNode();
    auto& right = MakeLabel("RightArrow", detailRoot, "▶", {k_detailArrowX, 0}, k_detailArrowSize, 80).GetNode();
    // The face's height, from the left arrow's outer edge to the right one's.
    auto& place = Place(SceneNode::CreateUi("CommentablePlace", &detailRoot), {0, 0},
                        {2.0f * k_detailArrowX + k_detailArrowSize.x, 2.0f * UI::FaceTemplates::k_cardHeight});
    views.detail = &detailRoot.AddComponent<CardDetailView>();
    views.detail->SetParts(&detailRoot, &face, &left, &right, &place);
    // Created after the detail so that it draws above the detail's shade.
    views.commentary = &UI::FaceTemplates::BuildCommentaryPanel(SceneNode::CreateUi("CommentaryPanel", &canvas));
    // The guide was made with the frame, before these views, and would lie under the detail's
    // shade. A guide with another parent is left where it is.
    if (guide && guide->GetNode().Parent() == &canvas) guide->GetNode().GetTransform().SetAsLastSibling();
    views.guide = guide;
    return views;
}

// ---- the presenter --------------------------------------------------------------------------------

CardBookPresenter::CardBookPresenter(CardBookViews views, BookServices services)
    : BookPresenterBase(std::move(services)), m_menu(views.menu), m_list(views.list), m_pickup(views.pickup),
      m_detail(views.detail), m_commentary(views.commentary), m_guide(views.guide) {}

// Dispose may have run before, through LeaveToHome or the scene's end, so it has to bear being
// called again.
CardBookPresenter::~CardBookPresenter() { Dispose(); }

void CardBookPresenter::Dispose() {
    // The button clicks are connections kept in a list of their own, outside the composite, and
    // have to be let go separately.
    for (auto& click : m_clicks) click.Dispose();
    m_clicks.clear();
    m_compositeDisposable.Dispose();
    m_subscriptionCount = 0;
}

// The count covers what passes through the two Add methods. The bindings of BindGridInput go
// straight into the composite and the clicks into m_clicks, so neither is included.
void CardBookPresenter::Add(Engine::Subscription subscription) {
    m_compositeDisposable.Add(std::move(subscription));
    ++m_subscriptionCount;
}
void CardBookPresenter::Add(Engine::DisposablePtr disposable) {
    m_compositeDisposable.Add(std::move(disposable));
    ++m_subscriptionCount;
}

Task<> CardBookPresenter::StartTask() {
    // The task can outlive the presenter. This copy keeps the flag readable after the destructor
    // has set it to false, so it can be checked before any member is touched.
    std::shared_ptr<bool> alive = m_alive;
    if (auto* menu = m_menu.Get()) menu->SetupTab(m_model.GetTabActiveList());
    // The list's streams merge the tiles on show, so each tab's build subscribes to its own tiles; the
    // slots replace the previous tab's subscriptions.
    Add(m_listSubmit);
    Add(m_listSelect);
    // The first tab is on screen before the voices load; input waits until they are ready.
    SetupCardList();
    m_model.SetupSpCardData();
    // The battle voices of every character that is not only on view, and the companion's.
    if (auto* list = m_list.Get(); list && m_services.loadVoicePacks) {
        std::vector<std::string> packs;
        if (const auto characters = Mst::MstMemoryManager::Character())
            for (const auto& row : characters->Records())
                if (row && row->UnlockType() != Mst::Class::Character::CharacterUnlockType::ViewOnly) packs.push_back(BattleVoicePack(row->ID().Str()));
        packs.push_back(BattleVoicePack(k_brochID));
        // The list's node owns the packs, so they live as long as it does.
        Task<> voices = m_services.loadVoicePacks(list->GetNode(), std::move(packs));
        co_await std::move(voices);
        // The presenter may have been destroyed during the load, and the next line would use it.
        if (!*alive) co_return;
    }
    Task<> input = FinishStartTask([this] { StartInput(); });
    co_await std::move(input);
}

// Brings the screen to the model's current tab, at the start and after a tab change. The menu and
// guide are switched first, then the tiles are rebuilt, the streams are subscribed again and the
// pickup is filled.
void CardBookPresenter::SetupCardList() {
    auto* menu = m_menu.Get();
    auto* list = m_list.Get();
    if (menu) {
        menu->SwitchTab(m_model.CurrentTabIndex);
        menu->ShowSortTab(!m_model.IsSpecialCard());
        menu->ShowUpgradeButton(!m_model.IsSpecialCard());
    }
    ShowGuide();
    auto entries = m_model.GetCardData();
    // Without data for the tab, the grid, its subscriptions and the pickup stay as they were.
    if (!entries) return;
    if (list) {
        list->Setup(*entries, m_model.IsSpecialCard(), m_model.IsUpgradeView).Forget();
        // The first tile takes the focus before the select stream is subscribed, so the pickup is
        // filled explicitly below instead of relying on OnSelect.
        if (auto* group = list->SelectableUIGroup()) group->FirstSelected();
        m_listSubmit->Set(list->OnAnySubmitAsObservable().Subscribe([this](UI::SelectableUIBase* const& ui) { OnSubmit(ui); }));
        m_listSelect->Set(list->OnSelectedUI().Subscribe([this](UI::SelectableUIBase* const& ui) { OnSelect(ui); }));
    }
    // The focused entry (the first) large; a tab without entries shows the cover.
    if (auto* pickup = m_pickup.Get()) {
        BookCardUI* selected = list ? list->SelectCard() : nullptr;
        pickup->PickupTask(selected ? selected->Data() : BookCardData{}, m_model.IsSpecialCard(), m_model.IsUpgradeView).Forget();
    }
}

// To be called after a change of tab or of the open detail, since the choice is made from the
// model at that moment. The detail is tested first because it opens on the special cards' tab,
// where the second condition holds too.
void CardBookPresenter::ShowGuide() {
    auto* guide = m_guide.Get();
    if (!guide) return;
    auto* keys = guide->GetNode().GetComponent<UI::KeyGuideText>();
    if (!keys) keys = &guide->GetNode().AddComponent<UI::KeyGuideText>();
    // Only the keys that do something here: the shoulders step through the entries in the detail,
    // and the special cards have no sort or upgraded view.
    if (m_model.IsOpenDetail)
        keys->SetEntries({KeyGuide(Key::LeftShoulder, Key::RightShoulder, "BOOK_GUIDE_CHOOSE"), KeyGuide(Key::Cancel, "Common_Back")});
    else if (m_model.IsSpecialCard())
        keys->SetEntries({KeyGuide(Key::LeftShoulder, Key::RightShoulder, "BOOK_GUIDE_TABS"), KeyGuide(Key::Submit, "BOOK_GUIDE_DETAILS"),
                          KeyGuide(Key::Cancel, "Common_Back")});
    else
        keys->SetEntries({KeyGuide(Key::LeftShoulder, Key::RightShoulder, "BOOK_GUIDE_TABS"), KeyGuide(Key::North, "BOOK_GUIDE_SORT"),
                          KeyGuide(Key::West, "BOOK_GUIDE_UPGRADED"), KeyGuide(Key::Submit, "BOOK_GUIDE_SELECT"),
                          KeyGuide(Key::Cancel, "Common_Back")});
}

void CardBookPresenter::StartInput() {
    auto actions = SwitchActionMap(k_actionMapName, "Book");
    // Without the map the method ends here, so the mouse clicks further down are not connected
    // either.
    if (!actions) return;
    namespace Ext = Input::InputActionExtensions;
    auto* list = m_list.Get();
    auto* group = list ? list->SelectableUIGroup() : nullptr;
    // While the detail is open a submit is refused, or it would open the tile focused behind the
    // detail once more.
    BindGridInput(m_compositeDisposable, *actions, group, list ? list->ScrollArea() : nullptr, [this] { return !m_model.IsOpenDetail; });
    Add(actions->CancelOnStarted([this] { OnCancelButton(); }));
    if (auto* left = actions->LeftShoulder()) Add(Ext::OnStarted(*left, [this] { OnLRTrigger(false); }));
    if (auto* right = actions->RightShoulder()) Add(Ext::OnStarted(*right, [this] { OnLRTrigger(true); }));
    // The special cards' tab hides the upgrade and sort buttons, but their keys still arrive, so
    // the handlers check the tab themselves.
    if (auto* west = actions->West())
        Add(Ext::OnStarted(*west, [this] {
            if (!m_model.IsSpecialCard()) OnUpgrade();
        }));
    if (auto* north = actions->North())
        Add(Ext::OnStarted(*north, [this] {
            if (!m_model.IsSpecialCard() && !m_model.IsOpenDetail) OnSort();
        }));
    if (auto* menu = m_menu.Get()) {
        // The index is captured by value, so a button keeps its own tab number after the loop has
        // moved on.
        for (int i = 0; i < static_cast<int>(menu->TabCount()); ++i)
            if (auto* button = menu->TabButton(i)) m_clicks.push_back(button->OnClick().Connect([this, i] { OnClickTab(i); }));
        if (auto* button = menu->SortButton()) m_clicks.push_back(button->OnClick().Connect([this] { OnSort(); }));
        if (auto* button = menu->UpgradeButton())
            m_clicks.push_back(button->OnClick().Connect([this] {
                if (!m_model.IsSpecialCard()) OnUpgrade();
            }));
    }
}

// Follows the focus: the list remembers the tile, the model its card ID, and the pickup loads it
// large. Moving on quickly is fine, since the big tile cancels its previous load. Widgets that are
// not card tiles are ignored.
void CardBookPresenter::OnSelect(UI::SelectableUIBase* ui) {
    auto* entry = dynamic_cast<BookCardUI*>(ui);
    if (!entry) return;
    if (auto* list = m_list.Get()) list->SetSelectCard(entry);
    m_model.SetSelectCard(entry->GetCardID());
    if (auto* pickup = m_pickup.Get()) pickup->PickupTask(entry->Data(), m_model.IsSpecialCard(), m_model.IsUpgradeView).Forget();
}

// The shoulder keys have two uses: with the detail open they step through the cards, otherwise
// they change the tab.
void CardBookPresenter::OnLRTrigger(bool isRight) {
    PlaySE(SystemSE::k_switching);
    if (m_model.IsOpenDetail) {
        // The step comes before the arrows, which are read from the model's position. If there is
        // no further card the entry is empty, and SetCardTask then keeps the one on show.
        auto entry = isRight ? m_model.GetNextCard() : m_model.GetPrevCard();
        if (auto* detail = m_detail.Get()) {
            detail->ShowArrows(!m_model.IsFirstCard(), !m_model.IsLastCard());
            detail->SetCardTask(entry).Forget();
            if (auto* panel = m_commentary.Get()) panel->SetupGlossaryObserver(detail);
        }
        return;
    }
    // The tiles are rebuilt only when the model reports a change of tab.
    if (m_model.ChangeTab(isRight, 1)) SetupCardList();
}

void CardBookPresenter::OnClickTab(int index) {
    // A click is refused while the detail is open, because changing the tab would rebuild the grid
    // behind it.
    if (m_isEnded || m_model.IsOpenDetail) return;
    PlaySE(SystemSE::k_switching);
    if (m_model.ChangeTab(index)) SetupCardList();
}

// An ordinary card just plays its voice, while a special card plays its voice and opens the
// detail. Entries that are locked or not acquired do nothing, not even a sound.
void CardBookPresenter::OnSubmit(UI::SelectableUIBase* ui) {
    auto* entry = dynamic_cast<BookCardUI*>(ui);
    if (!entry || entry->CardState() != CardState::Acquired || m_isEnded) return;
    // Stops the voice of an earlier submit, so that pressing quickly does not stack voices.
    if (m_services.stopVoices) m_services.stopVoices();
    PlaySE(SystemSE::k_decision);
    if (!m_model.IsSpecialCard()) {
        const auto cards = Mst::MstMemoryManager::Card();
        const auto card = cards ? cards->FindByID(Mst::MstString::Borrow(entry->GetCardID())) : nullptr;
        if (card && m_services.playVoice) m_services.playVoice(card->CardVoiceGroupID().Str(), k_tirwenID, {k_tirwenID});
        return;
    }
    const auto specials = Mst::MstMemoryManager::SpecialCard();
    const auto special = specials ? specials->FindByID(Mst::MstString::Borrow(entry->GetCardID())) : nullptr;
    if (special && m_services.playVoice)
        m_services.playVoice(k_spCardVoiceID, special->Character().Str(), {k_tirwenID, entry->GetCardID()});
    // Selected before the arrows and the detail are filled, as both are read from the model's
    // selection.
    m_model.SetSelectCard(entry->GetCardID());
    // Set at once, without waiting for the face to load: from here on submit, sort and tab clicks
    // are refused and cancel closes the detail.
    m_model.IsOpenDetail = true;
    if (auto* detail = m_detail.Get()) {
        detail->ShowArrows(!m_model.IsFirstCard(), !m_model.IsLastCard());
        detail->OpenTask(m_model.SelectCardData()).Forget();
        if (auto* panel = m_commentary.Get()) {
            panel->SetupGlossaryObserver(detail);
            panel->OpenPanel();
        }
    }
    ShowGuide();
}

void CardBookPresenter::OnUpgrade() {
    if (m_isEnded) return;
    PlaySE(SystemSE::k_switching);
    // The flag stays in the model across tabs, and SetupCardList passes it on, so a newly built
    // grid comes up at the chosen level.
    m_model.IsUpgradeView = !m_model.IsUpgradeView;
    if (auto* menu = m_menu.Get()) menu->SetUpgradeState(m_model.IsUpgradeView);
    if (m_model.IsOpenDetail) {
        if (auto* detail = m_detail.Get()) detail->SetCardTask(m_model.SelectCardData()).Forget();
        return;
    }
    if (auto* list = m_list.Get()) list->CardUpgrade(m_model.IsUpgradeView);
    if (auto* pickup = m_pickup.Get()) pickup->Upgrade(m_model.IsUpgradeView);
}

void CardBookPresenter::OnSort() {
    if (m_isEnded || m_model.IsOpenDetail) return;
    PlaySE(SystemSE::k_switching);
    // The order has to change before the index and the entries are read, or the label and the
    // tiles would show the previous sort.
    m_model.ChangeSort();
    if (auto* menu = m_menu.Get()) menu->SetSortCategory(m_model.SortTypeIndex());
    auto entries = m_model.GetCardData();
    if (entries)
        if (auto* list = m_list.Get()) list->ChangeSortTask(*entries, m_model.IsUpgradeView).Forget();
}

// Works in two steps: the first cancel closes an open detail, and one without a detail leaves for
// the home.
void CardBookPresenter::OnCancelButton() {
    if (m_isEnded) return;
    if (m_model.IsOpenDetail) {
        PlaySE(SystemSE::k_cancel);
        if (auto* detail = m_detail.Get()) detail->Close();
        // Cleared before ShowGuide, which chooses the keys by this flag.
        m_model.IsOpenDetail = false;
        if (auto* panel = m_commentary.Get()) {
            // The panel lets go of the detail before it closes, undoing what OnSubmit set up.
            panel->SetupGlossaryObserver(nullptr);
            panel->ClosePanel();
        }
        ShowGuide();
        return;
    }
    auto* list = m_list.Get();
    // Dispose is passed as a callback so that LeaveToHome can run it at its own point, after the
    // entries stop reacting and before the home opens.
    LeaveToHome(SceneName::k_CardBook, list ? list->SelectableUIGroup() : nullptr, [this] { Dispose(); });
}

// ---- the scene ------------------------------------------------------------------------------------

void RegisterCardBookScene() {
    RegisterBookScene(SceneName::k_CardBook, [] {
        // The presenter fills the guide by what the screen shows.
        const BookFrame frame = BuildBookFrame("CardBookProc", UIText("BOOK_CARD_TITLE"), {});
        const auto tabs = Mst::MstMemoryManager::CardBookTab();
        // The presenter is made together with this component and gets its views here. Without the
        // tab table the count is 0 and the screen is built with no tabs.
        frame.root->AddComponent<BookProc<CardBookPresenter>>(
            BuildCardBookViews(*frame.canvas, tabs ? static_cast<int>(tabs->Records().size()) : 0, frame.guide));
        // Has to come after the views: the builder moves the guide to the end of the canvas, and a
        // button made earlier would lie beneath them.
        AddBookBackButton(*frame.canvas);
    });
}

}  // namespace Zelt::App::Book
