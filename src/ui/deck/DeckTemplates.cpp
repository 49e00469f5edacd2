#include "ui/deck/DeckTemplates.h"

#include <cmath>

#include "ui/common/LocalizedUiText.h"

#include "engine/assets/Stowage.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "ui/common/FocusHighlight.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/common/PointerArea.h"
#include "ui/faces/FaceTemplates.h"
#include "ui/scroll/VerticalScrollBar.h"

namespace Zelt::App::UI::DeckTemplates {

using namespace Engine;
using namespace FaceTemplates::Layout;

// The previews' column (removals and enhancements), between the small dialog's right edge (x 350) and
// the screen's (960).
constexpr float k_removePreviewX = 655.0f;
constexpr float k_removePreviewWidth = 560.0f;
// Just right of the card area (x 60 ± 750).
constexpr float k_scrollBarX = 840.0f;

// The previews' column lies over the grid's last columns whatever the screen: behind the previews
// and the question the grid is dimmed, so that the cards in question do not read as lying on others.
void AddPreviewDim(SceneNode& window) {
    Stretch(SceneNode::CreateUi("Dim", &window)).AddComponent<Ui::Image>().SetColor(Color{0.0f, 0.0f, 0.0f, 0.75f});
}

// The cards a confirmation asks about belong to its question: they draw on a canvas of their own just
// above the dialogs', so the dialog's veil shades the grid and the screen behind them but not them.
void RaiseAboveDialogs(SceneNode& content) {
    auto& canvas = content.AddComponent<Ui::Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(Dialog::DialogTemplates::k_dialogSortingOrder + 1);
}

DeckCardUI& BuildDeckCard(SceneNode& root) {
    AddFocusFrame(root, k_focusFrameBorder, k_focusFrameColor);
    FaceTemplates::BuildCardFace(root);
    root.AddComponent<Ui::Image>().SetColor(Color{1, 1, 1, 0});
    root.AddComponent<Ui::Button>();
    root.AddComponent<ClipPlayer>(FocusClips());
    auto& card = root.AddComponent<DeckCardUI>();
    // A tick on a green badge: a bare green square read as nothing.
    SceneNode& check = Place(SceneNode::CreateUi("CheckMark", &root), {90, -140}, {48, 48});
    check.AddComponent<Ui::Image>().SetColor(Color{0.30f, 1.0f, 0.65f, 1});
    auto& tick = MakeText("Tick", check, {0, 0}, {48, 48}, 38);
    tick.SetAlignment(Ui::TextAnchor::MiddleCenter);
    tick.SetColor(Color{0.05f, 0.2f, 0.1f, 1});
    tick.SetText("\u2713");
    check.SetActive(false);
    card.SetCheckMarkObject(&check);
    return card;
}

DeckCardEnhancePreview& BuildEnhancePreview(SceneNode& root) {
    Place(root, {0, 0}, {FaceTemplates::k_cardWidth * 2 + 80, FaceTemplates::k_cardHeight});
    // A dark plate parts the preview from the deck's cards behind it.
    root.AddComponent<Ui::Image>().SetColor(Color{0.05f, 0.05f, 0.08f, 0.92f});
    // A face centres itself on its node: each stands on a holder of its own, one either side.
    SceneNode& current = Place(SceneNode::CreateUi("CurrentLevelCard", &root), {-160, 0}, {0, 0});
    SceneNode& next = Place(SceneNode::CreateUi("NextLevelCard", &root), {160, 0}, {0, 0});
    auto& currentFace = FaceTemplates::BuildCardFace(SceneNode::CreateUi("Face", &current));
    auto& nextFace = FaceTemplates::BuildCardFace(SceneNode::CreateUi("Face", &next));
    // Between the two faces, not over them: a plain image here drew as a white square on the picture.
    auto& arrow = MakeText("Arrow", root, {0, 0}, {80, 80}, 56);
    arrow.SetAlignment(Ui::TextAnchor::MiddleCenter);
    arrow.SetText("\u2192");
    auto& preview = root.AddComponent<DeckCardEnhancePreview>();
    preview.SetFaces(&currentFace, &nextFace);
    return preview;
}

DeckWindow& BuildDeckWindow(SceneNode& root) {
    Stretch(root);
    root.AddComponent<Ui::Canvas>().SetSortingOrder(50);

    SceneNode& windowRoot = Stretch(SceneNode::CreateUi("Root", &root));
    // Opaque: the scene's texts under the window must not read through it.
    windowRoot.AddComponent<Ui::Image>().SetColor(Color{0.05f, 0.05f, 0.08f, 1.0f});

    auto& titleText = MakeText("Title", windowRoot, {0, 480}, {900, 70}, 44);
    titleText.SetAlignment(Ui::TextAnchor::MiddleCenter);
    auto& titleArea = windowRoot.AddComponent<DeckWindowTitleArea>();
    titleArea.SetTitleText(&titleText);
    const char* entries[] = {"DECK_TITLE_BATTLE_DECK", "DECK_TITLE_BATTLE_CEMETERY", "DECK_TITLE_BATTLE_EXCLUDE",
                             "DECK_TITLE_MENU_DECK",   "DECK_TITLE_CARD_LEVEL_UP",   "DECK_TITLE_CARD_SELECT",
                             "DECK_TITLE_CARD_REMOVE"};
    for (int i = 0; i < DeckWindowTitleArea::k_titleCount; ++i)
        titleArea.SetTitleString(static_cast<DeckWindowTitleType>(i), LocalizedStringReference::Make(k_titleTable, entries[i]));

    auto area = MakeVerticalScrollArea("ScrollArea", windowRoot, {60, -40}, {1500, 860}, 860);
    // The wheel and a drag between the cards reach the list too.
    TakePointerOver(*area.viewport);
    // Beside the grid's right edge: a deck of more than two rows goes on below the fold.
    MakeVerticalScrollBar("ScrollBar", windowRoot, *area.scroll, {k_scrollBarX, -40}, {k_scrollBarWidth, 860},
                          k_scrollTrackColor, k_scrollHandleColor);
    auto& scroll = *area.scroll;
    SceneNode& content = *area.content;
    RectTransform& contentRect = *content.GetRectTransform();
    auto& grid = content.AddComponent<Ui::GridLayoutGroup>();
    grid.SetColumnCount(k_columnCount);
    grid.SetCellSize({FaceTemplates::k_cardWidth, FaceTemplates::k_cardHeight});
    grid.SetSpacing({40, 40});
    // The focus frame stands outside its card: a margin keeps the edge cards' frames inside the viewport.
    grid.SetPadding({k_focusFrameMargin, k_focusFrameMargin, k_focusFrameMargin, k_focusFrameMargin});
    auto& fitter = content.AddComponent<Ui::SizeFitter>();
    fitter.SetFit(Ui::FitMode::Unconstrained, Ui::FitMode::PreferredSize);
    auto& scroller = windowRoot.AddComponent<DeckWindowScroller>();
    scroller.SetScrollArea(&scroll);

    SceneNode& close = Place(SceneNode::CreateUi("CloseButton", &windowRoot), {-840, -40}, {120, 120});
    constexpr Color k_closeColor{0.6f, 0.2f, 0.2f, 1};
    close.AddComponent<Ui::Image>().SetColor(k_closeColor);
    close.AddComponent<FocusHighlight>(k_closeColor, k_focusFrameColor);
    auto& closeMark = MakeText("Text", close, {0, 0}, {120, 120}, 72);
    closeMark.SetAlignment(Ui::TextAnchor::MiddleCenter);
    closeMark.SetText("×");
    close.AddComponent<Ui::Button>();
    close.AddComponent<ClipPlayer>(FocusClips());
    auto& closeButton = close.AddComponent<SelectableButton>();
    auto& selector = windowRoot.AddComponent<DeckCardSelector>();
    selector.SetCloseButton(&closeButton);
    // An empty list says so instead of showing a bare backdrop.
    auto& emptyText = MakeText("EmptyMessage", windowRoot, {60, 0}, {1200, 80}, 40);
    emptyText.SetAlignment(Ui::TextAnchor::MiddleCenter);
    emptyText.GetNode().AddComponent<LocalizedUiText>("DECK_LIST_EMPTY");
    emptyText.GetNode().SetActive(false);

    // The enhancements stand in the same column as the removals, one under the other: at the content's
    // top left they covered the deck's first row.
    SceneNode& enhance = Stretch(SceneNode::CreateUi("CardEnhanceWindow", &root));
    AddPreviewDim(enhance);
    SceneNode& enhanceContent = Place(SceneNode::CreateUi("Content", &enhance), {k_removePreviewX, 0}, {k_removePreviewWidth, 900});
    RaiseAboveDialogs(enhanceContent);
    auto& enhanceLayout = enhanceContent.AddComponent<Ui::VerticalLayoutGroup>();
    enhanceLayout.SetChildAlignment(Ui::TextAnchor::MiddleCenter);
    enhanceLayout.SetForceExpand(false, false);
    enhanceLayout.SetSpacing(20);
    auto& enhanceWindow = enhance.AddComponent<DeckCardEnhanceWindow>();
    enhanceWindow.SetParts(enhanceContent.GetRectTransform(), k_enhancePreviewKey);
    enhance.SetActive(false);

    SceneNode& remove = Stretch(SceneNode::CreateUi("CardRemoveWindow", &root));
    AddPreviewDim(remove);
    // Right of the small confirmation dialog (700 wide at the centre), clear of the close button on the
    // left: the cards to be removed stand beside the question, centred in their own column.
    SceneNode& removeContent = Place(SceneNode::CreateUi("Content", &remove), {k_removePreviewX, 0}, {k_removePreviewWidth, 400});
    RaiseAboveDialogs(removeContent);
    auto& removeLayout = removeContent.AddComponent<Ui::HorizontalLayoutGroup>();
    removeLayout.SetChildAlignment(Ui::TextAnchor::MiddleCenter);
    removeLayout.SetForceExpand(false, false);
    removeLayout.SetSpacing(20);
    auto& removeWindow = remove.AddComponent<DeckCardRemoveWindow>();
    removeWindow.SetParts(removeContent.GetRectTransform(), FaceTemplates::k_cardFaceKey);
    remove.SetActive(false);

    auto& group = root.AddComponent<SelectableUIGroup>();
    auto& window = root.AddComponent<DeckWindow>();
    DeckWindow::Parts parts;
    parts.root = &windowRoot;
    parts.selectableUIGroup = &group;
    parts.cardButtonTemplateKey = k_deckCardKey;
    parts.content = &contentRect;
    parts.grid = &grid;
    parts.deckCardSelector = &selector;
    parts.scroller = &scroller;
    parts.cardEnhanceWindow = &enhanceWindow;
    parts.cardRemoveWindow = &removeWindow;
    parts.titleArea = &titleArea;
    parts.emptyMessage = &emptyText.GetNode();
    window.SetParts(parts);
    return window;
}

SpecialCardIconView& BuildSpecialCardIcon(SceneNode& root) {
    Place(root, {0, 0}, {96, 96});
    // A framed tile: without one the familiar's picture stood on the battle's ground like a figure.
    auto& plate = Stretch(SceneNode::CreateUi("Plate", &root)).AddComponent<Ui::Image>();
    plate.SetColor(Color{0.05f, 0.06f, 0.09f, 0.85f});
    plate.SetRaycastTarget(false);
    auto& well = Place(SceneNode::CreateUi("Well", &root), {0, 0}, {86, 86}).AddComponent<Ui::Image>();
    well.SetColor(Color{0.30f, 0.24f, 0.42f, 1});
    well.SetRaycastTarget(false);
    auto& icon = Place(SceneNode::CreateUi("Icon", &root), {0, 0}, {84, 84}).AddComponent<Ui::Image>();
    icon.SetPreserveAspect(true);
    SceneNode& marker = Place(SceneNode::CreateUi("InUse", &root), {0, 40}, {80, 16});
    marker.AddComponent<Ui::Image>().SetColor(Color{0.3f, 1.0f, 0.6f, 1});
    marker.SetActive(false);
    // The count belongs to the in-use marker: a familiar not in play shows no number.
    auto& turns = MakeText("Turns", marker, {30, -70}, {36, 36}, 24);
    auto& player = root.AddComponent<ClipPlayer>(ClipSet::FromJson(R"({"default":"UnfocusIdle","states":[
        {"name":"Focus","length":0.15},{"name":"FocusIdle","length":1,"loop":true},
        {"name":"Unfocus","length":0.15},{"name":"UnfocusIdle","length":1,"loop":true}]})"));
    auto& view = root.AddComponent<SpecialCardIconView>();
    view.SetParts(&icon, &marker, &turns, &player);
    return view;
}

SpecialCardPanel& BuildSpecialCardPanel(SceneNode& root, const SpecialCardIconRow& row) {
    Place(root, {0, 0}, {400, 520});
    SceneNode& faces = Place(SceneNode::CreateUi("CardImages", &root), {0, 120}, {FaceTemplates::k_cardWidth, FaceTemplates::k_cardHeight});
    auto slotAt = [&](int i) { return Vector2{row.first.x + row.step.x * i, row.first.y + row.step.y * i}; };
    std::vector<RectTransform*> holders;
    for (int i = 0; i < 3; ++i)
        holders.push_back(Place(SceneNode::CreateUi("Slot" + std::to_string(i), &root), slotAt(i), {96, 96}).GetRectTransform());
    // A line between two slots' centres, just off the tiles' edge; lane k lies k lines further out, so
    // the lines of overlapping combinations stay apart.
    const bool across = std::abs(row.step.x) < std::abs(row.step.y);
    auto indicator = [&](const char* name, int a, int b, int lane) -> SceneNode& {
        const Vector2 from = slotAt(a);
        const Vector2 to = slotAt(b);
        const float out = 50.0f + 12.0f * lane;
        const Vector2 at{(from.x + to.x) / 2.0f + row.side.x * out, (from.y + to.y) / 2.0f + row.side.y * out};
        SceneNode& node = Place(SceneNode::CreateUi(name, &root), at, across ? Vector2{8, 100} : Vector2{100, 8});
        node.AddComponent<Ui::Image>().SetColor(Color{1, 0.85f, 0.3f, 1});
        node.SetActive(false);
        return node;
    };
    // Over the face's top-right corner: the keyword commentary opens beside the face, to its right or
    // its left, from the face's top edge down, and the battle lays its use area over the face itself.
    SceneNode& cancel = Place(SceneNode::CreateUi("CancelButton", &root), {95, 318}, {50, 50});
    cancel.AddComponent<Ui::Image>().SetColor(Color{0.6f, 0.2f, 0.2f, 1});
    auto& cancelMark = MakeText("Text", cancel, {0, 0}, {50, 50}, 34);
    cancelMark.SetAlignment(Ui::TextAnchor::MiddleCenter);
    cancelMark.SetText("×");
    auto& cancelButton = cancel.AddComponent<Ui::Button>();
    cancelButton.SetSelectsOnPress(false);
    cancel.SetActive(false);
    SpecialCardPanel::Parts parts;
    parts.cardImagesPlaceHolder = faces.GetRectTransform();
    parts.cardIconsPlaceHolders = holders;
    parts.indicator011 = &indicator("Group011", 0, 1, 0);
    parts.indicator110 = &indicator("Group110", 1, 2, 0);
    parts.indicator101 = &indicator("Group101", 0, 2, 1);
    parts.indicator111 = &indicator("Group111", 0, 2, 2);
    parts.iconTemplateKey = k_specialCardIconKey;
    parts.cardFaceTemplateKey = k_specialCardPanelFaceKey;
    parts.cancelButton = &cancelButton;
    auto& panel = root.AddComponent<SpecialCardPanel>();
    panel.SetParts(parts);
    return panel;
}

void Register() {
    FaceTemplates::Register();
    if (Stowage::Locate<Template>(k_deckWindowKey)) return;
    Stowage::RegisterTemplate(k_deckWindowKey, [](SceneNode& root) { BuildDeckWindow(root); });
    Stowage::RegisterTemplate(k_deckCardKey, [](SceneNode& root) { BuildDeckCard(root); });
    Stowage::RegisterTemplate(k_enhancePreviewKey, [](SceneNode& root) { BuildEnhancePreview(root); });
    Stowage::RegisterTemplate(k_specialCardPanelKey, [](SceneNode& root) { BuildSpecialCardPanel(root); });
    Stowage::RegisterTemplate(k_specialCardIconKey, [](SceneNode& root) { BuildSpecialCardIcon(root); });
    Stowage::RegisterTemplate(k_specialCardPanelFaceKey, [](SceneNode& root) {
        FaceTemplates::BuildSpecialCardFace(root, true);
        root.AddComponent<Ui::Image>().SetColor(Color{1, 1, 1, 0});
        root.AddComponent<Ui::Button>();
        root.AddComponent<CommonSpecialCardUISelectableButton>();
    });
}

}  // namespace Zelt::App::UI::DeckTemplates
