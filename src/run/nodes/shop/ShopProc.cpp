/*
 * Builds the shop's screen in code and runs one visit to it, from arrival to the change of scene.
 * OnStartInGameScene enters the shop node, lets the view build its widgets and fill in the faces,
 * and then starts RunTask, which sits in WaitCloseButtonSubmitTask until the player confirms
 * leaving. The rack inside the node is the shared state: input handlers and purchases change it,
 * and the view's Refresh copies it onto the buttons and the detail window. Build has to come
 * before SetupFacesTask, and Refresh does nothing until SetupFacesTask has handed the view its
 * rack.
 */
#include "run/nodes/shop/ShopProc.h"

#include <exception>
#include <utility>

#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/PlatformModelLoader.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "core/text/TextTable.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Shop.h"
#include "run/map/RunRoute.h"
#include "run/menu/DungeonMenu.h"
#include "run/session/RunSession.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/ContentTimelines.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/KeyGuideText.h"
#include "ui/deck/CardPreviewWindows.h"
#include "ui/deck/DeckTemplates.h"
#include "ui/deck/DeckWindow.h"
#include "ui/dialog/DialogKey.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/dialog/DialogWindowBase.h"
#include "ui/faces/FaceTemplates.h"
#include "ui/faces/MasterLookup.h"
#include "ui/focus/SelectedUIMonitor.h"
#include "ui/panels/NotificationUI.h"

namespace Zelt::App::Run::Shop {

using namespace Engine;
using namespace UI::FaceTemplates::Layout;
using Mst::MstMemoryManager;
using Mst::MstString;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;
namespace Ext = InputManagement::InputActionExtensions;

namespace {

// The three hook slots are function-local statics: each is made on its first use, so a hook can be
// set however early, and it is shared by all ShopProc instances until it is replaced.
ShopMenuHooks& MenuHooks() {
    static ShopMenuHooks hooks;
    return hooks;
}
ShopProc::LeaveHook& LeaveHookSlot() {
    static ShopProc::LeaveHook hook;
    return hook;
}
ShopProc::DialogHook& DialogHookSlot() {
    static ShopProc::DialogHook hook;
    return hook;
}

// The grid is five columns by two rows. Columns 0 to 3 hold the rack's slots; column 4 holds the
// leave button in row 0 and the card removal in row 1. Build, SetupFacesTask and the board's size
// all rely on this split, so a change here has to reach all three.
constexpr int k_columns = 5;
constexpr float k_cellWidth = 250.0f;
constexpr float k_cellHeight = 430.0f;
constexpr Vector2 k_firstCell{-790.0f, 200.0f};
constexpr float k_detailX = 640.0f;
// The card view (its face 1.4 times 240 wide) ends at x 820, which leaves the keyword guide (120 wide,
// a gap beside it) room to the screen's edge; the charm window (560 by 640) is scaled to end there too,
// and to start right of the purchase question in the screen's middle.
constexpr Vector2 k_cardViewSize{360.0f, 700.0f};
constexpr float k_charmViewScale = 0.82f;
constexpr Vector2 k_charmViewSize{560.0f * k_charmViewScale, 640.0f * k_charmViewScale};
// Lines up the right edges of the charm view and the card view: the card view ends at 640 + 180 =
// 820, the scaled charm window is 560 * 0.82 = 459.2 wide, so its centre goes to 820 - 229.6 =
// 590.4.
constexpr float k_charmViewX = k_detailX + k_cardViewSize.x * 0.5f - k_charmViewSize.x * 0.5f;
// The shopkeeper below the detail window, in the corner the grid leaves free.
constexpr Vector2 k_keeperPosition{k_detailX, -405.0f};
constexpr float k_keeperSize = 240.0f;
// Less than the cell's height of 430, which leaves a gap of 30 between the rows: row 0 spans y 0
// to 400 and row 1 spans y -430 to -30.
constexpr float k_productHeight = 400.0f;
constexpr float k_rackMargin = 12.0f;
// Opaque: through a board that let a little of the stage through, the cave's glowing spots stood on
// the rack as dark dots.
constexpr Color k_rackBoardColor{0.15f, 0.11f, 0.09f, 1.0f};
constexpr Color k_pricePlateColor{0.17f, 0.14f, 0.12f, 1.0f};
constexpr float k_saleBadgeWidth = 96.0f;
// Puts the badge flush with the right end of the 240 wide price row: the centre is 120 - 48 = 72,
// so the badge covers x 24 to 120.
constexpr float k_saleBadgeX = 120.0f - k_saleBadgeWidth * 0.5f;

// Gives a cell's centre. Rows count downwards while y grows upwards, hence the subtraction: column
// 2, row 1 is at (-790 + 500, 200 - 430) = (-290, -230).
Vector2 CellPosition(int column, int row) {
    return {k_firstCell.x + static_cast<float>(column) * k_cellWidth, k_firstCell.y - static_cast<float>(row) * k_cellHeight};
}

constexpr float k_focusBorder = 8.0f;

// The widget component goes on last, when the image, the button and the clip player are already on
// the node. TButton lets a caller ask for a subclass, such as the product button that carries
// glossary entries.
template <class TButton = UI::SelectableButton>
TButton& MakeButton(SceneNode& node, Color color) {
    UI::AddFocusFrame(node, k_focusBorder, UI::k_focusFrameColor);
    node.AddComponent<Ui::Image>().SetColor(color);
    node.AddComponent<Ui::Button>();
    node.AddComponent<ClipPlayer>(FocusClips());
    return node.AddComponent<TButton>();
}

Ui::Text& MakeCaption(const std::string& name, SceneNode& parent, Vector2 position, Vector2 size, float fontSize,
                      const std::string& text) {
    auto& caption = MakeText(name, parent, position, size, fontSize);
    caption.SetAlignment(Ui::TextAnchor::MiddleCenter);
    caption.SetText(text);
    return caption;
}

// The price, badge and sold mark sit beside the button, not under it: the button's focus clips
// recolour what lies under it.
ProductButtonView MakeProductButton(const std::string& name, SceneNode& parent, Vector2 position) {
    SceneNode& node = Place(SceneNode::CreateUi(name, &parent), position, {UI::FaceTemplates::k_cardWidth, k_productHeight});
    ProductButtonView view;
    view.root = &node;
    SceneNode& buttonNode = Stretch(SceneNode::CreateUi("Button", &node));
    view.button = &MakeButton<ShopProductButton>(buttonNode, Color{1, 1, 1, 0.04f});
    view.content = &Place(SceneNode::CreateUi("Content", &buttonNode), {0, 25}, {UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight});
    // The price row keeps its dark plate under the focus, so that every price colour reads on it.
    SceneNode& plate = Place(SceneNode::CreateUi("PricePlate", &node), {0, -175}, {UI::FaceTemplates::k_cardWidth, 50});
    auto& plateImage = plate.AddComponent<Ui::Image>();
    plateImage.SetColor(k_pricePlateColor);
    // The plate is created after the button and lies over its lower end, so it must not take the
    // pointer: a click on the price row is meant for the button.
    plateImage.SetRaycastTarget(false);
    view.pricePlate = &plate;
    view.price = &MakeCaption("Price", node, {0, -175}, {240, 46}, 36, "");
    // On the price row, right of the price: over the card's top it hid the card's name. The price
    // ends left of the badge while it shows (RefreshButton), so that no digit lies under it.
    SceneNode& sale = Place(SceneNode::CreateUi("Sale", &node), {k_saleBadgeX, -175}, {k_saleBadgeWidth, 40});
    sale.AddComponent<Ui::Image>().SetColor(Color{0.85f, 0.15f, 0.2f, 1});
    MakeCaption("Text", sale, {0, 0}, {k_saleBadgeWidth, 40}, 22, TextTable::GetUIText("UI_SHOP_SALE"));
    sale.SetActive(false);
    view.saleBadge = &sale;
    SceneNode& sold = Place(SceneNode::CreateUi("SoldOut", &node), {0, 25}, {240, 120});
    sold.AddComponent<Ui::Image>().SetColor(Color{0.1f, 0.1f, 0.12f, 0.9f});
    MakeCaption("Text", sold, {0, 0}, {240, 120}, 36, TextTable::GetUIText("UI_SHOP_SOLD_OUT"));
    sold.SetActive(false);
    view.soldOut = &sold;
    // A product starts hidden. SetupFacesTask switches on the roots of the products the rack
    // shows, so a slot without one stays an empty place on the board.
    node.SetActive(false);
    return view;
}

}  // namespace

// ---- ShopRackView ----

void ShopProductButton::SetCommentary(RectTransform* anchor, const std::vector<std::string>& glossaryIDs) {
    // Replaces what was there before: the old entries are cleared first, and an empty list leaves
    // the button without any.
    m_anchor = anchor;
    m_entries.Clear();
    for (const auto& id : glossaryIDs) m_entries.Add(UI::CommentaryEntry{id, Guid(), {}, {}});
}

void ShopRackView::ControlCommentaryPanel(UI::SelectableUIBase* current, RackProduct* shown) {
    UI::CommentaryPanel* panel = m_commentary.Get();
    // The leave button needs its own test because ShowDetail keeps the last product when the focus
    // goes there: shown would still name that product, and the key would open its guide from the
    // leave button.
    if (!panel || current == m_close.Get() || !shown || shown->glossaryIDs.empty()) return;
    panel->TogglePanel();
}

// Creates the children from back to front: background, stage, shopkeeper, board, products, detail
// window, keyword guide, dimming layer, confirmation. Keep that order when adding a node, or the
// dimming no longer lies between the rack and the confirmation. Meant to run once per view, as the
// products are appended to m_products and not cleared first.
void ShopRackView::Build(int slotCount) {
    SceneNode& root = GetNode();
    Stretch(SceneNode::CreateUi("Background", &root)).AddComponent<Ui::Image>().SetColor(Color{0.09f, 0.07f, 0.06f, 1});
    // The mission's stage, and the shopkeeper standing at the counter's side.
    m_stage = &DungeonPlatform::PlatformModelLoader::AddStage(root);
    m_keeperModel = &Place(SceneNode::CreateUi("Shopkeeper", &root), k_keeperPosition, {k_keeperSize, k_keeperSize})
                         .AddComponent<Common::Character::SimpleCharacterView>();
    // The rack's board behind the grid: between the products the stage's own shapes (its moon, its
    // peaks) showed as strips that looked like parts of the rack.
    const Vector2 gridMin = CellPosition(0, 1) - Vector2{k_cellWidth, k_productHeight} * 0.5f - Vector2{k_rackMargin, k_rackMargin};
    // The corners come from the bottom left cell (0, 1) and the top right cell (4, 0), each
    // widened by half a product and the margin. That gives (-927, -442) to (347, 412), so the
    // board is 1274 by 854 around (-290, -15).
    const Vector2 gridMax = CellPosition(k_columns - 1, 0) + Vector2{k_cellWidth, k_productHeight} * 0.5f + Vector2{k_rackMargin, k_rackMargin};
    SceneNode& board = Place(SceneNode::CreateUi("RackBoard", &root), (gridMin + gridMax) * 0.5f, gridMax - gridMin);
    auto& boardImage = board.AddComponent<Ui::Image>();
    boardImage.SetColor(k_rackBoardColor);
    boardImage.SetRaycastTarget(false);
    m_rackBoard = &board;

    // Below the run's status bar (down to y 470), above the grid (up to y 400).
    m_shopkeeper = &MakeCaption("ShopkeeperName", root, {0, 435}, {1200, 60}, 34, "");

    // Slots fill four columns row by row: slot 5 goes to column 1, row 1. SetupFacesTask turns
    // cells back into slots with row * 4 + column, so the two must change together; its focus walk
    // covers two rows, which is room for eight slots.
    for (int i = 0; i < slotCount; ++i)
        m_products.push_back(MakeProductButton("ProductButton_" + std::to_string(i), root, CellPosition(i % 4, i / 4)));
    m_removal = MakeProductButton("CardRemovalButton", root, CellPosition(4, 1));
    MakeCaption("Label", *m_removal.content, {0, 0}, {220, 200}, 34, TextTable::GetUIText("UI_SHOP_CARD_REMOVAL"));
    m_removal.content->AddComponent<Ui::Image>().SetColor(Color{0.3f, 0.22f, 0.35f, 1});

    SceneNode& close = Place(SceneNode::CreateUi("ShopCloseButton", &root), CellPosition(4, 0), {220, 90});
    m_close = &MakeButton<UI::SelectableButtonHover>(close, Color{0.55f, 0.2f, 0.2f, 1});
    MakeCaption("Text", close, {0, 0}, {220, 90}, 34, TextTable::GetUIText("UI_SHOP_LEAVE"));

    // The detail window's views share a parent, so that the confirmation can stand in their place.
    SceneNode& detail = Stretch(SceneNode::CreateUi("ProductDetailWindow", &root));
    m_detailWindow = &detail;
    SceneNode& cardView = Place(SceneNode::CreateUi("CardView", &detail), {k_detailX, 60}, k_cardViewSize);
    SceneNode& face = Place(SceneNode::CreateUi("CardFace", &cardView), {0, 60},
                            {UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight});
    face.GetTransform().SetLocalScale({1.4f, 1.4f, 1});
    m_cardFace = &UI::FaceTemplates::BuildCardFace(face);
    SceneNode& upgrade = Place(SceneNode::CreateUi("UpgradeSwitch", &cardView), {0, -300}, {k_cardViewSize.x, 70});
    m_upgradeSwitch = &MakeButton(upgrade, Color{0.2f, 0.35f, 0.5f, 1});
    // The switch is not among the widgets given to the focus group, so a press on it must not
    // select it: the focus has to stay on the product whose face is being switched.
    m_upgradeSwitch->CachedButton()->SetSelectsOnPress(false);
    // The caption keeps clear of the mark at the right end.
    m_caption = &MakeCaption("Caption", upgrade, {-16, 0}, {k_cardViewSize.x - 52, 70}, 28, "");
    // The switch names its key (North) as the card book's does: nothing else tells a pad player it is there.
    m_captionKeys = &m_caption->GetNode().AddComponent<UI::KeyGuideText>();
    m_upgradeMark = &Place(SceneNode::CreateUi("UpgradeMark", &upgrade), {k_cardViewSize.x * 0.5f - 26, 0}, {24, 24});
    m_upgradeMark->AddComponent<Ui::Image>().SetColor(Color{0.4f, 1, 0.5f, 1});
    m_cardView = &cardView;
    cardView.SetActive(false);

    // The charm window is the keyword guide's anchor, and the guide hangs off its top right corner: the
    // window ends as far right as the card view does, so the guide stays on the screen.
    SceneNode& charmView =
        Place(SceneNode::CreateUi("CharmView", &detail), {k_charmViewX, 60}, k_charmViewSize);
    SceneNode& charmWindow = SceneNode::CreateUi("Window", &charmView);
    charmWindow.GetTransform().SetLocalScale({k_charmViewScale, k_charmViewScale, 1});
    m_charmWindow = &UI::FaceTemplates::BuildCharmInformationWindow(charmWindow);
    m_charmView = &charmView;
    charmView.SetActive(false);

    SceneNode& removal = Place(SceneNode::CreateUi("CardRemovalPanel", &detail), {k_detailX, 60}, {460, 300});
    removal.AddComponent<Ui::Image>().SetColor(Color{0.3f, 0.22f, 0.35f, 1});
    MakeCaption("Title", removal, {0, 80}, {440, 60}, 40, TextTable::GetUIText("UI_SHOP_CARD_REMOVAL"));
    MakeCaption("Text", removal, {0, -30}, {440, 120}, 28, TextTable::GetUIText("UI_SHOP_CARD_REMOVAL_TEXT"));
    m_removalPanel = &removal;
    removal.SetActive(false);

    m_commentary = &UI::FaceTemplates::BuildCommentaryPanel(SceneNode::CreateUi("CommentaryPanel", &root));

    // The confirmation shows the product's face in the detail window's place and size, which it hides
    // meanwhile: a backing of its own reached under the dialog beside it. Over the grid it lay across
    // other products.
    // The rack recedes behind the question, so that the question and the product it asks about stand
    // together over it.
    SceneNode& dim = Stretch(SceneNode::CreateUi("PurchaseConfirmDim", &root));
    auto& dimImage = dim.AddComponent<Ui::Image>();
    dimImage.SetColor(Color{0, 0, 0, 0.55f});
    dimImage.SetRaycastTarget(false);
    dim.SetActive(false);
    m_confirmDim = &dim;
    // Stands at the card view's centre, and its two roots repeat the detail window's offsets and
    // scales, so the face does not jump when the confirmation takes over. The charm root's x is
    // 590.4 - 640 = -49.6, which puts it back on the charm view's centre. The roots have no size
    // of their own; they only carry position and scale.
    SceneNode& confirm = Place(SceneNode::CreateUi("PurchaseConfirmWindow", &root), {k_detailX, 60}, {560, 700});
    SceneNode& cardRoot = Place(SceneNode::CreateUi("CardRoot", &confirm), {0, 60}, {0, 0});
    cardRoot.GetTransform().SetLocalScale({1.4f, 1.4f, 1});
    m_confirmCard = &UI::FaceTemplates::BuildCardFace(SceneNode::CreateUi("Face", &cardRoot));
    SceneNode& charmRoot =
        Place(SceneNode::CreateUi("CharmRoot", &confirm), {k_charmViewX - k_detailX, 0}, {0, 0});
    charmRoot.GetTransform().SetLocalScale({k_charmViewScale, k_charmViewScale, 1});
    m_confirmCharm = &UI::FaceTemplates::BuildCharmInformationWindow(SceneNode::CreateUi("Window", &charmRoot));
    m_confirmWindow = &confirm;
    confirm.SetActive(false);

    m_group = &root.AddComponent<UI::SelectableUIGroup>();
}

// Swaps the detail window for the confirmation, and does so before it awaits the face's content.
// For a removal it returns at once, with the detail window left visible and the rack not dimmed.
// HideConfirmFace undoes the swap.
Task<> ShopRackView::ShowConfirmFaceTask(const RackProduct& product) {
    SceneNode* window = m_confirmWindow.Get();
    // A removal has no face of its own to show.
    if (!window || (product.kind != ProductKind::Card && product.kind != ProductKind::Charm)) co_return;
    if (SceneNode* detail = m_detailWindow.Get()) detail->SetActive(false);
    if (SceneNode* dim = m_confirmDim.Get()) dim->SetActive(true);
    window->SetActive(true);
    auto* card = m_confirmCard.Get();
    auto* charm = m_confirmCharm.Get();
    if (card) card->GetNode().SetActive(product.kind == ProductKind::Card);
    // The charm is switched through its parent, the scaled root, while the card's face is switched
    // itself. Both are set on each call, since the window still has the state of the previous
    // question.
    if (charm) charm->GetNode().Parent()->SetActive(product.kind == ProductKind::Charm);
    if (product.kind == ProductKind::Card && card) co_await card->SetupTask(product.card);
    if (product.kind == ProductKind::Charm && charm) co_await charm->SetupTask(product.charm);
}

// May be called when nothing was swapped, as after a removal: it then sets the states that already
// hold.
void ShopRackView::HideConfirmFace() {
    if (SceneNode* window = m_confirmWindow.Get()) window->SetActive(false);
    if (SceneNode* dim = m_confirmDim.Get()) dim->SetActive(false);
    if (SceneNode* detail = m_detailWindow.Get()) detail->SetActive(true);
}

void ShopRackView::DimRack(bool on) {
    if (SceneNode* dim = m_confirmDim.Get()) dim->SetActive(on);
}

// Keeps a pointer to the rack, which belongs to the shop node, so the view must not be refreshed
// once that node is gone. Build must have run, as the faces go into the buttons it made.
Task<> ShopRackView::SetupFacesTask(ShopRack& rack) {
    m_rack = &rack;
    std::vector<Task<>> faces;
    // Stops at the shorter of the rack and the built buttons, so a differing slot count given to
    // Build cannot run past either.
    for (int i = 0; i < rack.SlotCount() && i < static_cast<int>(m_products.size()); ++i) {
        const RackProduct& product = rack.Slot(i);
        ProductButtonView& view = m_products[static_cast<std::size_t>(i)];
        if (!product.shown) continue;
        view.root->SetActive(true);
        SceneNode& faceNode = Place(SceneNode::CreateUi("Face", view.content.Get()), {0, 0},
                                    {UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight});
        // The anchor is the view in the detail window that shows this kind of product, so the
        // keyword guide opens beside the enlarged face and not beside the button in the grid.
        RectTransform* anchor = product.kind == ProductKind::Card ? m_cardView->GetRectTransform() : m_charmView->GetRectTransform();
        view.button->SetCommentary(anchor, product.glossaryIDs);
        if (product.kind == ProductKind::Card) {
            faces.push_back(UI::FaceTemplates::BuildCardFace(faceNode).SetupTask(product.card));
        } else {
            faceNode.GetTransform().SetLocalScale({1.5f, 1.5f, 1});
            faces.push_back(UI::FaceTemplates::BuildCharmIcon(faceNode).SetupTask(product.charm, true));
            // A card face carries its name; a charm's icon does not.
            const auto mst = product.charm ? UI::Faces::MasterLookup::Charm(product.charm->CharmID()) : nullptr;
            // Above the icon.
            MakeCaption("Name", *view.content, {0, 112}, {236, 50}, 26, mst ? mst->Name().Str() : std::string());
        }
    }
    m_removal.root->SetActive(rack.Removal().shown);
    // The tasks are all created before the first is awaited, and the focus links and the first
    // Refresh wait until the last face is set up.
    for (auto& face : faces) co_await face;

    // Focus moves over the grid of shown buttons; hidden slots are passed over.
    auto at = [this](int column, int row) -> UI::SelectableUIBase* {
        if (column == 4) return row == 0 ? static_cast<UI::SelectableUIBase*>(m_close.Get()) : m_removal.button;
        const int slot = row * 4 + column;
        if (slot < 0 || slot >= static_cast<int>(m_products.size()) || !m_rack->Slot(slot).shown) return nullptr;
        return m_products[static_cast<std::size_t>(slot)].button;
    };
    // Walks from a cell in one direction until it meets a widget, without wrapping or turning.
    // With slot 1 hidden, right from slot 0 leads to slot 2, and up from slot 5 leads nowhere,
    // because row 0 is the last cell that way. A null result means there is no neighbour on that
    // side.
    auto step = [&](int column, int row, int dc, int dr) -> UI::SelectableUIBase* {
        for (int c = column + dc, r = row + dr; c >= 0 && c < k_columns && r >= 0 && r < 2; c += dc, r += dr)
            if (UI::SelectableUIBase* ui = at(c, r)) return ui;
        return nullptr;
    };
    std::vector<UI::SelectableUIBase*> widgets;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < k_columns; ++column) {
            UI::SelectableUIBase* ui = at(column, row);
            if (!ui) continue;
            ui->SetLeft(step(column, row, -1, 0));
            ui->SetRight(step(column, row, 1, 0));
            ui->SetUp(step(column, row, 0, -1));
            ui->SetDown(step(column, row, 0, 1));
            widgets.push_back(ui);
        }
    m_group->Initialize(widgets);
    // No version has been drawn yet. With -1 here even version 0 counts as a change, so the
    // Refresh below draws the detail window once.
    m_shownDetailVersion = -1;
    Refresh();
    if (auto* panel = m_commentary.Get()) {
        panel->OpenPanel();
        panel->ClosePanel();
    }
}

// Finds the rack's product by the identity of its button. The result is null for the leave button,
// for a null widget and before SetupFacesTask, and callers use that to tell a product from
// anything else. ShowUpgrade gets the result as it is, null included.
RackProduct* ShopRackView::ProductOf(UI::SelectableUIBase* widget) const {
    if (!m_rack || !widget) return nullptr;
    if (widget == m_removal.button) return &m_rack->Removal();
    for (std::size_t i = 0; i < m_products.size(); ++i)
        if (m_products[i].button == widget) return &m_rack->Slot(static_cast<int>(i));
    return nullptr;
}

Color ShopRackView::ColorOf(PriceTone tone) const {
    switch (tone) {
        case PriceTone::NotEnough: return notAvailableForPurchaseColor;
        case PriceTone::Discount: return discountPriceColor;
        case PriceTone::Normal: break;
    }
    return normalColor;
}

void ShopRackView::RefreshButton(const RackProduct& product, const ProductButtonView& view) {
    if (!product.shown) return;
    // Once sold, the plate, the price, the badge and the face give way to the sold mark. The
    // button itself stays, so the focus links made in SetupFacesTask still hold after a purchase.
    const bool sold = product.executed;
    if (SceneNode* plate = view.pricePlate.Get()) plate->SetActive(!sold);
    if (Ui::Text* price = view.price.Get()) {
        // Reads the shown text back as a number and compares it with the price, so the label has
        // to print bare digits: "1,200" would read as 1, and the text would be built again on each
        // refresh.
        price->GetNode().SetActive(!sold);
        // The text only when the number changed: a frame's poll builds no string.
        if (price->GetText().empty() || product.Price() != std::atoi(price->GetText().c_str()))
            price->SetText(product.label.Text());
        price->SetColor(ColorOf(product.label.Tone()));
    }
    const bool badge = product.saleBadge && !sold;
    if (SceneNode* sale = view.saleBadge.Get()) sale->SetActive(badge);
    if (Ui::Text* price = view.price.Get()) {
        // Beside the badge the price is right-aligned in the space left of it.
        const float width = badge ? 240.0f - k_saleBadgeWidth - 8.0f : 240.0f;
        if (auto* rect = price->GetNode().GetRectTransform(); rect && rect->SizeDelta().x != width) {
            rect->SetSizeDelta({width, 46});
            rect->SetAnchoredPosition({(width - 240.0f) * 0.5f, -175});
            price->SetAlignment(badge ? Ui::TextAnchor::MiddleRight : Ui::TextAnchor::MiddleCenter);
        }
    }
    if (SceneNode* soldOut = view.soldOut.Get()) soldOut->SetActive(sold);
    if (SceneNode* content = view.content.Get()) content->SetActive(!sold);
    // The count is tested so that the entries are cleared once, on the first refresh after the
    // sale, and not on every later one.
    if (sold && view.button && view.button->CommentableGlossaryIDs()->Count() > 0) view.button->ClearCommentary();
}

void ShopRackView::RefreshDetail() {
    const ProductDetail& detail = m_rack->Detail();
    // The detail carries a version number, and comparing it makes a repeated refresh cheap: faces
    // are set up again only after the detail has changed. Whatever alters what is shown must
    // therefore also change the version, or the window keeps its old content.
    if (detail.Version() == m_shownDetailVersion) return;
    m_shownDetailVersion = detail.Version();
    const auto view = detail.Shown();
    if (SceneNode* node = m_cardView.Get()) node->SetActive(view == ProductDetail::View::Card);
    if (SceneNode* node = m_charmView.Get()) node->SetActive(view == ProductDetail::View::Charm);
    if (SceneNode* node = m_removalPanel.Get()) node->SetActive(view == ProductDetail::View::Removal);
    if (view == ProductDetail::View::Card && detail.FaceCard()) {
        // Not awaited, because Refresh is an ordinary function and has to return at once; the face
        // fills in when its task gets there.
        if (auto* face = m_cardFace.Get()) face->SetupTask(detail.FaceCard()).Forget();
        if (auto* keys = m_captionKeys.Get())
            keys->SetEntries({InputManagement::KeyGuide(InputManagement::HintKey::North, detail.CaptionKey())});
        if (SceneNode* mark = m_upgradeMark.Get()) mark->SetActive(detail.UpgradeMark());
    } else if (view == ProductDetail::View::Charm && detail.FocusCharm()) {
        if (auto* window = m_charmWindow.Get()) window->SetupTask(detail.FocusCharm()).Forget();
    }
}

void ShopRackView::Refresh() {
    if (!m_rack) return;
    // Comes before the buttons are drawn, so that what it changes in the labels, such as a price's
    // tone, shows in the same refresh.
    m_rack->ObserveMoney();
    for (std::size_t i = 0; i < m_products.size() && static_cast<int>(i) < m_rack->SlotCount(); ++i)
        RefreshButton(m_rack->Slot(static_cast<int>(i)), m_products[i]);
    RefreshButton(m_rack->Removal(), m_removal);
    RefreshDetail();
}

// ---- ShopProc ----

void ShopProc::SetMenuHooks(ShopMenuHooks hooks) { MenuHooks() = std::move(hooks); }
// An empty function takes a hook out again: the code tests each one before calling it and
// otherwise goes its usual way.
void ShopProc::SetLeaveHook(LeaveHook hook) { LeaveHookSlot() = std::move(hook); }
void ShopProc::SetDialogHook(DialogHook hook) { DialogHookSlot() = std::move(hook); }

ShopProc::ShopProc() = default;
// The node is closed here and not in OnDestroyScene, so the rack that the view points to is still
// there while the scene is being taken down. m_node is null if the shop never opened.
ShopProc::~ShopProc() { RunSession::Game().CloseNode(m_node); }

void ShopProc::OnAwakeScene(const SceneManagement::SceneArgumentPtr& args) {
    // Arguments of another type leave m_args null, and EnterShop is then called with that.
    m_args = std::dynamic_pointer_cast<SceneManagement::ShopArgs>(args);
}

std::string ShopProc::GetSceneName() const { return SceneName::k_Shop; }

void ShopProc::OnDestroyScene() {
    // Ends the three things that can still be running: waits on the token are cancelled, a later
    // purchase no longer reaches PurchaseTask, and an idle loop finds a generation that is not its
    // own.
    m_destroy.Cancel();
    m_purchaseConnection = {};
    ++m_idleGeneration;
}

std::string ShopProc::ShopkeeperName() const {
    // The keeper's name plate stands in for its model: a name from the text table, never a raw key.
    if (!m_mstShopChara) return {};
    const std::string key = "UI_SHOP_KEEPER_" + m_mstShopChara->CharacterID().Str();
    std::string name = TextTable::GetUIText(key);
    // A text equal to its key is taken as missing. The plate is then empty.
    return name == key ? std::string() : name;
}

std::string ShopProc::VoiceTag() const {
    return m_mstShopChara ? m_mstShopChara->CharacterID().Str() : std::string();
}

Task<> ShopProc::OnStartInGameScene() {
    auto& session = RunSession::Game();
    // Passes this object on as the host, through which the node asks its questions and shows its
    // messages during a purchase. Without a view the shop is not entered at all, and the branch
    // below sends the run on.
    m_node = m_view ? session.EnterShop(m_args, static_cast<IShopHost&>(*this)) : nullptr;
    if (!m_node) {
        // Nothing to sell: the run goes on at the map rather than stopping in an empty shop.
        Log::Error("ShopProc: the shop cannot open (no drawn shop, shop record or run records).");
        Leave(session.EndNode().sceneName);
        co_return;
    }
    const auto& drawn = *m_args->DrawnShopData();
    m_view->Build(ShopRack::k_slotCount);
    // May find no record. The name and the voice tag are then empty and the animations are
    // skipped, but the shop still opens and sells.
    m_mstShopChara = MstMemoryManager::ShopChara()->FindByID(MstString::Borrow(drawn.CharacterID()));
    if (auto* keeper = m_view->m_shopkeeper.Get()) keeper->SetText(ShopkeeperName());
    if (auto* stage = m_view->m_stage.Get()) {
        auto platform = stage->TryLoadPlatform(m_args->Background());
        co_await platform;
    }
    if (auto* model = m_view->m_keeperModel.Get(); model && m_mstShopChara) {
        auto setup = model->TrySetupTask(m_mstShopChara->Prefab().Str(), "ShopProc");
        co_await setup;
    }
    co_await m_view->SetupFacesTask(m_node->rack);

    m_node->Arrive();
    Sound::SystemBGM::DungeonBgmPlay();
    // Connected before RunTask starts taking input, so the first purchase is not missed. The
    // connection is dropped when leaving is confirmed or the scene is destroyed.
    m_purchaseConnection = m_node->rack.OnPurchase().Connect([this](const RackProduct&, int) { PurchaseTask().Forget(); });
    StartIntervalStream();
    RunTask().Forget();
}

Task<> ShopProc::RunTask() {
    // Nobody awaits this task, so its exceptions have to end here. A cancellation is the ordinary
    // end when the scene is destroyed during the visit and is passed over in silence; other errors
    // are logged.
    try {
        if (auto* manager = SceneTransitionManager::TryInstance()) co_await manager->WaitInputStartTask();
        const std::string tag = VoiceTag();
        Sound::SystemVoice::PlayForMaster(k_sceneInVoiceGroupID, tag, Mst::Tables::VoiceFormulaValue{});
        if (m_mstShopChara) PlayAnimationTask(m_mstShopChara->EnterAnime().Str()).Forget();
        co_await WaitCloseButtonSubmitTask(m_destroy.Token());
        // Set before the farewell begins: a PurchaseTask still under way could otherwise start a
        // new idle loop. Raising the generation ends the loop that already runs, so no idle
        // animation cuts into the leaving one.
        m_leaving = true;
        ++m_idleGeneration;
        auto voice = Sound::SystemVoice::PlayForMasterTask(k_sceneOutVoiceGroupID, tag, Mst::Tables::VoiceFormulaValue{}, false,
                                                           m_destroy.Token());
        if (m_mstShopChara) co_await PlayAnimationTask(m_mstShopChara->LeaveAnime().Str());
        // The scene changes only after both the animation and the farewell voice have finished,
        // whichever takes longer.
        co_await voice;
        if (auto* monitor = UI::SelectedUIMonitor::Instance()) monitor->DeselectAll();
        Leave(RunSession::Game().EndNode().sceneName);
    } catch (const OperationCanceledError&) {
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void ShopProc::Leave(const std::string& next) {
    // The hook decides by its result: true means it has taken care of the move, false lets the
    // normal change of scene go ahead.
    if (auto& hook = LeaveHookSlot(); hook && hook(next)) return;
    if (auto* manager = SceneTransitionManager::TryInstance()) manager->ChangeSceneWithWipe(next, k_leaveWipeAddress);
}

void ShopProc::ShowDetail(UI::SelectableUIBase* widget) {
    // The leave button has no product. The detail window and m_selectUI then keep the last one, so
    // the window does not go blank while the focus rests there.
    RackProduct* product = m_view->ProductOf(widget);
    if (!product) return;
    m_selectUI = product;
    m_node->rack.Detail().ShowProduct(*product);
    if (auto* panel = m_view->Commentary(); panel && dynamic_cast<UI::ICommentableUI*>(widget))
        panel->SetupGlossaryObserver(dynamic_cast<UI::ICommentableUI*>(widget));
}

Task<> ShopProc::WaitCloseButtonSubmitTask(CancellationToken ct) {
    ShopRackView& view = *m_view;
    UI::SelectableUIGroup& group = *view.Group();
    InputManagement::InputSystemManager::SwitchActionMapScope scope(ShopRackView::k_actionMapName);
    const InputManagement::InputActionGroup& actions = scope.ActionGroup();
    // Declared after the scope, so it is destroyed first: the handlers are gone before the
    // switched action map ends. They capture the local submitted by reference and so must not
    // outlive this coroutine.
    CompositeDisposable bindings;
    // The handlers reach the group and the leave button through handles and test them on each
    // call, so an input that arrives after the widget has gone does nothing.
    Handle<UI::SelectableUIGroup> groupHandle(&group);
    Handle<UI::SelectableButton> closeHandle(view.CloseButton());
    UI::SelectableUIBase* submitted = nullptr;
    if (InputAction* select = actions.Select())
        bindings.Add(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*select, group));
    bindings.Add(group.OnAnySelectedAsObservable().Subscribe([this](UI::SelectableUIBase* const& widget) {
        if (widget == m_currentButton) return;
        // Runs before ShowDetail, while m_selectUI still names the product being left, so the
        // toggle closes the guide that was opened for that one.
        if (auto* panel = m_view->Commentary(); panel && panel->IsPanelOpen()) m_view->ControlCommentaryPanel(widget, m_selectUI);
        ShowDetail(widget);
    }));
    if (InputAction* commentary = actions.Commentary()) {
        bindings.Add(Ext::OnStarted(*commentary, [this, groupHandle] {
            UI::SelectableUIBase* current = nullptr;
            if (auto* g = groupHandle.Get()) g->TryGetCurrentUI(current);
            m_view->ControlCommentaryPanel(current, m_selectUI);
        }));
    }
    // A click on the panel's key hint does what the key does; the click took the focus off the rack,
    // so the current widget is marked again first.
    if (UI::CommentaryPanel* panel = view.Commentary()) {
        bindings.Add(panel->OnOpenButtonClickAsObservable().Subscribe([this, groupHandle](const Unit&) {
            UI::SelectableUIBase* current = nullptr;
            if (auto* g = groupHandle.Get(); g && g->TryGetCurrentUI(current) && current) current->Selected();
            m_view->ControlCommentaryPanel(current, m_selectUI);
        }));
    }
    // Keeps the first submit only. The value stays set through the dialog or purchase that
    // follows, so further presses are ignored until the loop clears it again.
    bindings.Add(group.OnAnySubmitAsObservable().Subscribe([&submitted](UI::SelectableUIBase* const& widget) {
        if (!submitted) submitted = widget;
    }));
    if (InputAction* submit = actions.Submit()) {
        bindings.Add(Ext::OnStarted(*submit, [groupHandle] {
            if (auto* g = groupHandle.Get()) g->Submit();
        }));
    }
    // Cancel acts as a press of the leave button.
    if (actions.Cancel()) {
        // Goes through the button's own submit, so the key and the click share one path and both
        // get the leave question.
        bindings.Add(actions.CancelOnStarted([closeHandle] {
            if (auto* close = closeHandle.Get()) close->Submit();
        }));
    }
    if (InputAction* north = actions.North()) {
        bindings.Add(Ext::OnStarted(*north, [this, groupHandle] {
            UI::SelectableUIBase* current = nullptr;
            if (auto* g = groupHandle.Get(); g && g->TryGetCurrentUI(current)) m_node->rack.ShowUpgrade(m_view->ProductOf(current));
        }));
    }
    if (UI::SelectableButton* upgrade = view.UpgradeSwitch()) {
        bindings.Add(upgrade->OnSubmit().Subscribe([this](UI::SelectableUIBase* const&) {
            m_node->rack.UpgradeSwitch();
            // The click may have moved the focus, so the product is marked as selected again.
            if (m_currentButton) m_currentButton->Selected();
        }));
    }
    // Comes after the subscriptions, so that they see the first selection. ShowDetail is also
    // called directly below, so the first detail does not depend on that event.
    group.FirstSelected();
    group.TryGetCurrentUI(m_currentButton);
    ShowDetail(m_currentButton);

    while (true) {
        // Repeated on every turn because a declined leave question comes back here with the run's
        // menu still stopped.
        MenuInputStart();
        submitted = nullptr;
        co_await WaitUntil([&submitted] { return submitted != nullptr; }, ct);
        if (submitted == view.CloseButton()) {
            Sound::SystemSE::Play("se_sys_Decision01");
            // Keeps the run's menu from opening over the question. When leaving is confirmed it is
            // not started again, so it stays shut during the farewell as well.
            MenuInputStop();
            // The rack recedes behind the question as it does behind the purchase question.
            m_view->DimRack(true);
            // Like the run's other ways out, the question waits a moment before it takes a key: the
            // Escape or Enter that asked it, held or repeated, must not answer it unseen.
            const int index = co_await DialogTask(Dialog::DialogKey::k_shopLeaveConfirm, false,
                                                  Dialog::DialogWindowBase::k_questionKeysAfterSec);
            m_view->DimRack(false);
            // Index 1 is the confirming answer, here as in the purchase and removal questions; any
            // other index counts as no. The move is submitted to the session before the widgets
            // are disabled, and returning hands control back to RunTask for the farewell.
            if (index == 1) {
                RunSession::Game().Submit(RunMove::Of(RunMove::Kind::LeaveShop));
                if (auto* panel = view.Commentary()) panel->HidePanel();
                group.DisableUIs();
                if (auto* upgrade = view.UpgradeSwitch()) upgrade->SetInteractable(false);
                m_purchaseConnection = {};
                co_return;
            }
            if (m_currentButton) m_currentButton->Selected();
            continue;
        }
        // A submit on a widget that is not the current one only makes it current. With slot 0
        // current, the first submit on slot 3 buys nothing and the second one starts the purchase.
        if (submitted != m_currentButton) {
            m_currentButton = submitted;
            continue;
        }
        if (RackProduct* product = view.ProductOf(submitted)) {
            co_await m_node->BuyTask(*product);
            // A dialog or the removal's deck window took the focus: give it back to the product.
            if (m_currentButton) m_currentButton->Selected();
        }
    }
}

// Returns the index of the chosen answer. The key is taken by value because a coroutine may
// outlive the string its caller passed. A hook replaces the whole dialog, and then neither the
// size nor the delay has any effect.
Task<int> ShopProc::DialogTask(std::string key, bool mini, float keysAfterSec) {
    if (auto& hook = DialogHookSlot()) co_return co_await hook(key);
    auto& dialog = mini ? Dialog::DialogManager::GetMiniSystemDialog(key) : Dialog::DialogManager::GetSystemDialog(key);
    co_return co_await dialog.WaitClickTask(true, true, 0, keysAfterSec);
}

void ShopProc::MenuInputStop() {
    // Each menu hook stands alone: if only the stop is replaced, the start still goes to the run's
    // menu. Replace them as a pair to keep both on the same menu.
    if (auto& stop = MenuHooks().inputStop) stop();
    else DungeonMenu::DungeonMenu::InputStop();
}

void ShopProc::MenuInputStart() {
    if (auto& start = MenuHooks().inputStart) start();
    else DungeonMenu::DungeonMenu::InputStart();
}

void ShopProc::PlaySe(std::string_view cue) { Sound::SystemSE::Play(cue); }

void ShopProc::ShowNotEnoughMoney(const std::string& iconAddress, const std::string& text) {
    UI::NotificationUI::ShowTask(iconAddress, text, 3.0f, "se_sys_Negative").Forget();
}

// Creates the question first, then sets up the product's face beside it, and only then waits for
// the answer. HideConfirmFace has to follow a no as well as a yes, because ShowConfirmFaceTask has
// hidden the detail window.
Task<bool> ShopProc::ConfirmPurchaseTask(const RackProduct& product) {
    auto dialog = DialogTask(Dialog::DialogKey::k_shopConfirm, true);
    co_await m_view->ShowConfirmFaceTask(product);
    const int index = co_await dialog;
    m_view->HideConfirmFace();
    co_return index == 1;
}

Task<bool> ShopProc::CardRemovalTask(int count) {
    // Tries three ways in turn: the hook, the run's menu if there is one, and last a deck window
    // of the shop's own. The result tells the caller whether the removal took place.
    if (auto& removal = MenuHooks().cardRemoval) co_return co_await removal(count);
    if (auto* menu = DungeonMenu::DungeonMenu::Find()) co_return co_await menu->CardRemovalTask(count);
    co_return co_await DeckWindowRemovalTask(count);
}

Task<bool> ShopProc::DeckWindowRemovalTask(int count) {
    Handle<SceneNode> node = co_await Stowage::InstantiateAsync(UI::DeckTemplates::k_deckWindowKey, &m_view->GetNode());
    auto* window = node ? node->GetComponent<UI::DeckWindow>() : nullptr;
    if (!window) co_return false;
    co_await window->OpenTask(UI::DeckWindowTitleType::CardRemove, true);
    bool removed = false;
    // Repeats until a removal is confirmed or the selection is given up. A no to the question
    // leads back to the selection, with the deck window still open.
    while (!removed) {
        auto picked = co_await window->WaitSelectCardUITask(count, {}, m_destroy.Token());
        // Nothing was picked because the player backed out: the window closes and the result is
        // false.
        if (!picked) break;
        auto* preview = window->CardRemoveWindow();
        if (preview) co_await preview->OpenTask(*picked);
        const int index = co_await DialogTask(Dialog::DialogKey::k_cardRemoveConfirm, true);
        if (preview) co_await preview->CloseTask();
        if (index != 1) continue;
        std::vector<std::shared_ptr<Save::Parameter::CardData>> cards;
        // Turns the marked indexes into card pointers before anything is removed, since a removal
        // shifts the cards behind it: with 2 and 5 marked, taking out 2 first would move card 5 to
        // index 4. An index outside the deck is skipped.
        for (UI::DeckCardUI* card : *picked)
            if (card->Index() >= 0 && card->Index() < m_node->Run().deck.CardDataList().Count())
                cards.push_back(m_node->Run().deck.CardDataList()[card->Index()]);
        RemoveDeckCards(m_node->Run(), cards);
        removed = true;
    }
    co_await window->CloseTask();
    // The window is held by a handle across the waits, and is released only if it still exists by
    // then.
    if (SceneNode* n = node.Get()) Stowage::ReleaseInstance(*n);
    co_return removed;
}

Task<> ShopProc::PurchaseTask() {
    Sound::SystemVoice::PlayForMaster(k_buyVoiceGroupID, VoiceTag(), Mst::Tables::VoiceFormulaValue{});
    // Starts the idle wait afresh, so the next idle animation is counted from the purchase and
    // does not follow right behind it.
    StartIntervalStream();
    if (m_mstShopChara) co_await PlayAnimationTask(m_mstShopChara->PurchaseAnime().Str());
}

void ShopProc::StartIntervalStream() {
    if (m_leaving) return;
    // Raising the number retires the loop before this one without having to track its task: a loop
    // started as 1 wakes after a purchase has made it 2, sees the difference and ends.
    IntervalTask(++m_idleGeneration, m_destroy.Token()).Forget();
}

Task<> ShopProc::IntervalTask(int generation, CancellationToken ct) {
    while (generation == m_idleGeneration) {
        co_await Delay(k_intervalEffectTime, ct);
        // Tested again after the delay, because a purchase or the farewell may have raised the
        // generation while the loop slept.
        if (generation != m_idleGeneration || !m_mstShopChara) break;
        PlayAnimationTask(m_mstShopChara->TimeAnime().Str()).Forget();
    }
}

// The shopkeeper's animation states are stage timelines of its picture ("Timeline/Shopkeeper_" and the
// state); a state the content lacks still takes its half second.
Task<> ShopProc::PlayAnimationTask(std::string state) {
    // Recorded before anything is looked up or awaited, so the list holds each requested state in
    // order, including those that have no timeline.
    m_playedAnimations.push_back(state);
    const std::string key = "Timeline/Shopkeeper_" + state;
    auto* model = m_view ? m_view->m_keeperModel.Get() : nullptr;
    if (!model || !Stowage::Locate<TextAsset>(key)) {
        co_await Delay(0.5f, m_destroy.Token());
        co_return;
    }
    co_await Sound::PlayStageTimelineTask(model->GetNode(), key);
}

void RegisterShopScene() {
    // The faces, banners and the deck window the shop builds from.
    UI::DeckTemplates::Register();
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_Shop);
    // Makes a repeated call harmless: once something is found under the scene's key, no second
    // scene is registered. The templates above are registered on every call.
    if (Stowage::Locate(key, "Scene")) return;
    Scenes::Register(key, SceneName::k_Shop, [](Scene&) {
        auto& root = SceneNode::Create("ShopProc");
        auto& camera = SceneNode::Create("Main Camera", &root);
        camera.AddComponent<Camera>();
        camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
            SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
        auto& canvas = Stretch(SceneNode::CreateUi("ShopCanvas"));
        canvas.AddComponent<Ui::Canvas>().SetSortingOrder(5);
        auto& view = canvas.AddComponent<ShopRackView>();
        Dialog::DialogTemplates::BuildDialogManager(SceneNode::CreateUi("DialogManager", &root));
        // The view is handed over here, before the scene starts: OnStartInGameScene treats a
        // missing view as a shop that cannot open. The view itself is still empty at this point
        // and gets its widgets from Build.
        root.AddComponent<ShopProc>().SetView(&view);
    });
}

}  // namespace Zelt::App::Run::Shop
