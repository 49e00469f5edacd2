/*
 * Builds the node trees of the in-run menu in code and wires their components by hand. The
 * builders create nodes, add components and hand the pointers over with SetParts, often gathered
 * in a Parts struct, so that a component gets its parts directly from the builder. The order of
 * creation matters: later siblings lie over earlier ones, and the canvas relies on this for its
 * layers. Register ties the five public builders to their keys; the canvas and the charm window
 * name further templates by key instead of building them in place.
 */
#include "run/menu/MenuTemplates.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "run/menu/CharmUITree.h"
#include "run/menu/CharmWindow.h"
#include "run/menu/DungeonMenu.h"
#include "run/menu/DungeonMenuManager.h"
#include "run/status/PlayStatus.h"
#include "run/status/RunStatusViews.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/LocalizedUiText.h"
#include "ui/common/TemplateLayout.h"
#include "ui/deck/DeckTemplates.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::DungeonMenu::MenuTemplates {

using namespace Engine;
using namespace UI::FaceTemplates::Layout;

namespace {

constexpr Color k_panelColor{0.05f, 0.05f, 0.08f, 0.85f};
// The open menu's pages and windows: the scene under them must not read through beside their texts.
constexpr Color k_pageColor{0.05f, 0.05f, 0.08f, 1.0f};
// Goes to a button's Image and to its FocusHighlight alike; change the two together, or the
// highlight works from another colour than the one the button was built with.
constexpr Color k_buttonColor{0.16f, 0.18f, 0.26f, 1.0f};

// Returns the text component, not its node: callers that need the node, to hide it or to add a
// player or a localized text, go through GetNode().
Ui::Text& Label(const std::string& name, SceneNode& parent, Vector2 at, Vector2 size, float fontSize,
                Ui::TextAnchor anchor = Ui::TextAnchor::MiddleLeft) {
    auto& text = MakeText(name, parent, at, size, fontSize);
    text.SetAlignment(anchor);
    return text;
}

// A pop-up text over a value, with the change states its player plays.
std::pair<Ui::Text*, ClipPlayer*> Popup(SceneNode& parent, Vector2 at) {
    auto& text = Label("CountChange", parent, at, {160, 36}, 28, Ui::TextAnchor::MiddleCenter);
    // The player sits on the text's own node. Default has length 0, so at rest nothing runs; the
    // two change states last 0.6 each.
    auto& player = text.GetNode().AddComponent<ClipPlayer>(ClipSet::FromJson(R"({"default":"Default","states":[
        {"name":"Default","length":0},{"name":"CountChange","length":0.6},{"name":"CountDown","length":0.6}]})"));
    return {&text, &player};
}

// Repacks Popup's pair into the gauge's own struct; the gauge needs one such pop-up for the HP and
// one for the maximum.
HpGaugeViewArea::ChangeAnimationData ChangeData(SceneNode& parent, Vector2 at) {
    HpGaugeViewArea::ChangeAnimationData data;
    auto [text, player] = Popup(parent, at);
    data.m_countChangeText = text;
    data.m_countChangeClipPlayer = player;
    return data;
}

// The HP gauge: a bar with the HP over it; the live one pops up its changes, a status panel's does not.
HpGaugeViewArea& BuildHpGauge(SceneNode& parent, Vector2 at, bool forPlayRecord) {
    SceneNode& hp = Place(SceneNode::CreateUi("HpGauge", &parent), at, {300, 60});
    Place(SceneNode::CreateUi("Back", &hp), {0, -14}, {280, 14}).AddComponent<Ui::Image>().SetColor(Color{0.2f, 0.05f, 0.05f, 1});
    // Fill has the position and size of Back and is created after it, so it covers the dark bar;
    // as a horizontal Filled image it can uncover Back from one side while its node keeps its
    // size.
    auto& fill = Place(SceneNode::CreateUi("Fill", &hp), {0, -14}, {280, 14}).AddComponent<Ui::Image>();
    fill.SetColor(Color{0.85f, 0.15f, 0.2f, 1});
    fill.SetType(Ui::ImageType::Filled);
    fill.SetFillMethod(Ui::FillMethod::Horizontal);
    auto& gauge = hp.AddComponent<HpGaugeViewArea>();
    gauge.SetUseForPlayRecord(forPlayRecord);
    HpGaugeViewArea::Parts parts;
    parts.gaugeImage = &fill;
    // Both fields are 120 wide and 120 apart, so they sit edge to edge: the right-aligned HP and
    // the left-aligned maximum meet there, however many digits each has.
    parts.hpText = &Label("Hp", hp, {-60, 12}, {120, 34}, 28, Ui::TextAnchor::MiddleRight);
    parts.maxHPText = &Label("MaxHp", hp, {60, 12}, {120, 34}, 28);
    // With forPlayRecord the two change parts stay at their defaults and no pop-up nodes are
    // built, which is why the gauge is told of its use through SetUseForPlayRecord as well.
    if (!forPlayRecord) {
        parts.hpChange = ChangeData(hp, {-60, -60});
        parts.maxHPChange = ChangeData(hp, {60, -60});
    }
    gauge.SetParts(parts);
    return gauge;
}

}  // namespace

void BuildCanvas(SceneNode& owner) {
    // The owner is a plain node (it survives scene loads); the canvas hangs under it.
    SceneNode& root = Stretch(SceneNode::CreateUi("Canvas", &owner));
    root.AddComponent<Ui::Canvas>().SetSortingOrder(k_canvasSortingOrder);
    // Added this early because the menu button is handed to it further down, before the menu
    // itself exists; the menu then gets the same component as parts.input.
    auto& input = owner.AddComponent<DungeonMenuInput>();

    // The run status display along the top edge.
    SceneNode& bar = Place(SceneNode::CreateUi("StatusBar", &root), {0, 505}, {1920, 70});
    bar.AddComponent<Ui::Image>().SetColor(k_panelColor);
    auto& icon = Place(SceneNode::CreateUi("CharacterIcon", &bar), {-915, 0}, {60, 60}).AddComponent<Ui::Image>();
    icon.SetPreserveAspect(true);
    bar.AddComponent<PlayableCharacterIconView>().SetIconImage(&icon);

    BuildHpGauge(bar, {-700, 0}, false);

    SceneNode& money = Place(SceneNode::CreateUi("Money", &bar), {-430, 0}, {200, 60});
    UI::TemplateLayout::MakeMoneyIcon(money, {-80, 0});
    auto& moneyText = Label("Value", money, {20, 0}, {150, 40}, 30);
    auto [moneyPopup, moneyPlayer] = Popup(money, {20, -60});
    auto& moneyView = money.AddComponent<MoneyViewArea>();
    // The parts take the player before the text, the reverse of the order in Popup's pair.
    moneyView.SetParts({&moneyText, moneyPlayer, moneyPopup});

    // The charm row: the icons at a quarter of their size, newest left.
    SceneNode& charms = Place(SceneNode::CreateUi("CharmRow", &bar), {130, 0}, {840, 60});
    // The content is laid out at twice the row's size and halved on both axes: 1680 x 120 at 0.5
    // covers 840 x 60, exactly the CharmRow. Icons therefore keep their full-size layout and take
    // a quarter of the area. A change to the scale or to either size needs the others adjusted.
    SceneNode& charmContent = Place(SceneNode::CreateUi("Content", &charms), {0, 0}, {1680, 120});
    charmContent.GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    auto& row = charmContent.AddComponent<Ui::HorizontalLayoutGroup>();
    row.SetSpacing(8);
    row.SetChildAlignment(Ui::TextAnchor::MiddleLeft);
    // A child of the row and not of the scaled content, so its font size stays as given and the
    // layout group does not place it among the icons. It starts hidden.
    auto& overCount = Label("OverCount", charms, {440, 0}, {80, 40}, 28);
    overCount.GetNode().SetActive(false);
    CharmUITree::Parts treeParts;
    treeParts.iconTemplateKey = UI::FaceTemplates::k_charmIconKey;
    treeParts.content = charmContent.GetRectTransform();
    treeParts.overCountText = &overCount;
    charms.AddComponent<CharmUITree>().SetParts(treeParts);

    // The menu button at the right end of the bar; it stays when the battle hides the bar (moved over
    // the menu's page below).
    SceneNode& menuButton =
        Place(SceneNode::CreateUi("MenuButton", &root), UI::TemplateLayout::k_menuButtonPosition, UI::TemplateLayout::k_menuButtonSize);
    menuButton.AddComponent<Ui::Image>().SetColor(k_buttonColor);
    auto& menuButtonComponent = menuButton.AddComponent<Ui::Button>();
    // Pressing the button leaves the current selection where it is, so a press does not pull the
    // focus out of the page or window that holds it.
    menuButtonComponent.SetSelectsOnPress(false);
    Label("Mark", menuButton, {0, 0}, {90, 56}, 32, Ui::TextAnchor::MiddleCenter).SetText("≡");
    input.SetMenuButton(&menuButtonComponent);

    // The held special cards, outside battle.
    SceneNode& spBG = Stretch(SceneNode::CreateUi("SpecialCardBG", &root));
    spBG.AddComponent<Ui::Image>().SetColor(Color{0, 0, 0, 0.6f});
    spBG.SetActive(false);
    // The panel template centres itself, so it is placed after building: its icon row in the bottom
    // left corner, below the map's band and the scenes' wares, its card face above the row.
    SceneNode& panelNode = SceneNode::CreateUi("SpecialCardPanel", &root);
    auto& panel = UI::DeckTemplates::BuildSpecialCardPanel(panelNode);
    panelNode.GetRectTransform()->SetAnchoredPosition({-770.0f, -285.0f});
    // Both states have length 0: showing and hiding the panel are switches of state, not
    // movements.
    auto& panelPlayer = panelNode.AddComponent<ClipPlayer>(ClipSet::FromJson(R"({"default":"ShowIdle","states":[
        {"name":"ShowIdle","length":0},{"name":"HideIdle","length":0}]})"));

    SceneNode& bg = Stretch(SceneNode::CreateUi("BG", &root));
    // The menu receives this backdrop as its Image, while the special card backdrop is passed as a
    // node; both start inactive, as does the menu root.
    auto& bgImage = bg.AddComponent<Ui::Image>();
    bgImage.SetColor(Color{0, 0, 0, 0.7f});
    bg.SetActive(false);
    SceneNode& menuRoot = Stretch(SceneNode::CreateUi("MenuRoot", &root));
    menuRoot.SetActive(false);
    // Over the open menu too, which it closes; below the windows and the blocker.
    menuButton.GetTransform().SetAsLastSibling();
    // Overlay and InputBlocker are created after the button was moved to the end, so they land
    // above it. Moving the button after this point would lift it over the windows and the blocker.
    SceneNode& overlay = Stretch(SceneNode::CreateUi("Overlay", &root));
    SceneNode& blocker = Stretch(SceneNode::CreateUi("InputBlocker", &root));
    // An alpha of 0.01 leaves the screen under the blocker practically unchanged while the image
    // still covers all of it.
    blocker.AddComponent<Ui::Image>().SetColor(Color{0, 0, 0, 0.01f});
    blocker.SetActive(false);

    auto& menu = owner.AddComponent<DungeonMenu>();
    DungeonMenu::Parts parts;
    parts.input = &input;
    parts.bg = &bgImage;
    parts.spCardBG = &spBG;
    parts.overlayContent = overlay.GetRectTransform();
    parts.specialCardPanel = &panel;
    parts.menuRoot = menuRoot.GetRectTransform();
    // The button page and the windows go in as template keys, not as nodes: none of them is part
    // of this tree, so their keys must be registered by the time the menu asks for them.
    parts.menuContentTemplateKey = k_menuContentKey;
    parts.specialCardPanelAnimation = &panelPlayer;
    // Hiding the bar takes its children along, the gauge, the money and the charm row. The menu
    // button hangs under the canvas root instead and so is not affected.
    parts.hiddenInBattleObjects = {&bar};
    parts.inputBlocker = &blocker;
    parts.deckWindowTemplateKey = UI::DeckTemplates::k_deckWindowKey;
    parts.charmWindowTemplateKey = k_charmWindowKey;
    parts.specialCardWindowTemplateKey = UI::FaceTemplates::k_specialCardWindowKey;
    menu.SetParts(parts);
    // Comes after SetParts, so the manager joins a node whose menu already has its parts.
    owner.AddComponent<DungeonMenuManager>();
}

// Builds the page in two halves, the column of buttons and the run's status panel, then gives the
// content component the group, the home button and the status view. The texts of the panel stay
// empty here; the view receives them as parts.
void BuildMenuContent(SceneNode& root) {
    Stretch(root);
    struct Entry {
        SelectMode mode;
        const char* key;
    };
    // Index 2 is the map and 3 the commissions: the menu gives their focus back by index.
    const Entry entries[] = {
        {SelectMode::PossessionCardView, "MENU_BUTTON_DECK"}, {SelectMode::PossessionCharmView, "MENU_BUTTON_CHARM"},
        {SelectMode::MapView, "MENU_BUTTON_MAP"},             {SelectMode::CommissionsView, "MENU_BUTTON_COMMISSION"},
        {SelectMode::Config, "MENU_BUTTON_CONFIG"},           {SelectMode::Retire, "MENU_BUTTON_RETIRE"},
        {SelectMode::BackHome, "MENU_BUTTON_BACK_HOME"},      {SelectMode::BackTitle, "MENU_BUTTON_BACK_TITLE"},
        {SelectMode::Cancel, "MENU_BUTTON_CLOSE"},
    };
    SceneNode& page = Place(SceneNode::CreateUi("Buttons", &root), {-520, -30}, {480, 900});
    std::vector<UI::SelectableUIBase*> buttons;
    UI::SelectableButton* goHome = nullptr;
    float y = 400;
    for (const auto& entry : entries) {
        // The entry's key serves twice, as the node's name and as the localization key of its
        // label, so renaming a key also renames the node.
        SceneNode& node = Place(SceneNode::CreateUi(entry.key, &page), {0, y}, {440, 80});
        node.AddComponent<Ui::Image>().SetColor(k_buttonColor);
        node.AddComponent<UI::FocusHighlight>(k_buttonColor, UI::k_focusFrameColor);
        node.AddComponent<Ui::Button>();
        node.AddComponent<ClipPlayer>(FocusClips());
        auto& button = node.AddComponent<DungeonMenuSelectableButton>(entry.mode);
        auto& label = Label("Label", node, {0, 0}, {420, 80}, 34, Ui::TextAnchor::MiddleCenter);
        label.GetNode().AddComponent<UI::LocalizedUiText>(entry.key);
        // The home button is also passed to the content on its own, so it is picked out by its
        // mode here and not by an index.
        if (entry.mode == SelectMode::BackHome) goHome = &button;
        buttons.push_back(&button);
        // Buttons 80 high at a step of 100 leave gaps of 20. The nine entries run from y = 400
        // down to -400 and fit the page's height of 900; a tenth at -500 would fall outside.
        y -= 100;
    }
    // A second pass, because a button's lower neighbour does not exist yet while the first loop
    // builds it. The ends do not wrap: button 0 has no upper neighbour and button 8 no lower one.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->SetUp(i > 0 ? buttons[i - 1] : nullptr);
        buttons[i]->SetDown(i + 1 < buttons.size() ? buttons[i + 1] : nullptr);
    }
    auto& group = root.AddComponent<Home::SelectableUIGroupSelectArea>();
    // The list keeps the order of entries, which is what makes an index here mean the same button
    // as in that table.
    group.SetLayoutList(buttons);

    // The run's status panel beside the buttons.
    SceneNode& status = Place(SceneNode::CreateUi("PlayStatus", &root), {280, -30}, {900, 700});
    status.AddComponent<Ui::Image>().SetColor(k_pageColor);
    auto& icon = Place(SceneNode::CreateUi("Icon", &status), {-330, 230}, {180, 180}).AddComponent<Ui::Image>();
    icon.SetPreserveAspect(true);
    auto& name = Label("Name", status, {120, 290}, {600, 50}, 40);
    auto& style = Label("Style", status, {120, 230}, {600, 40}, 30);
    auto& costume = Label("Costume", status, {120, 180}, {600, 40}, 30);
    auto& difficulty = Label("Difficulty", status, {120, 130}, {600, 40}, 30);
    // Built as a play record gauge, so it has the bar and both numbers but no change pop-ups.
    auto& gauge = BuildHpGauge(status, {-150, 40}, true);
    UI::TemplateLayout::MakeMoneyIcon(status, {25, 40});
    auto& money = Label("Money", status, {200, 40}, {300, 40}, 30);
    auto& progress = Label("Progress", status, {0, -80}, {820, 120}, 30);
    auto& time = Label("Time", status, {0, -220}, {820, 40}, 30);
    auto& created = Label("CreateTime", status, {0, -280}, {820, 40}, 26);
    auto& view = status.AddComponent<PlayRecord::Status::PlayStatusView>();
    PlayRecord::Status::PlayStatusView::Parts statusParts;
    statusParts.iconImage = &icon;
    statusParts.nameText = &name;
    statusParts.styleText = &style;
    statusParts.costumeNameText = &costume;
    statusParts.difficultyText = &difficulty;
    statusParts.money = &money;
    statusParts.progressText = &progress;
    statusParts.timeText = &time;
    statusParts.createTimeText = &created;
    statusParts.hpGauge = &gauge;
    view.SetParts(statusParts);

    root.AddComponent<DungeonMenuContent>().SetParts(&group, goHome, &view);
}

// Builds one row of the charm window's list. The root itself is the button, and the icon and the
// name hang under it.
void BuildCharmWindowItem(SceneNode& root) {
    Place(root, {0, 0}, {760, 110});
    // The lambda runs on the spot and returns the row component, which is added last, after the
    // image, highlight, button and clip player on the same node.
    auto& button = [&]() -> CharmUI::CharmWindowItem& {
        root.AddComponent<Ui::Image>().SetColor(k_buttonColor);
        root.AddComponent<UI::FocusHighlight>(k_buttonColor, UI::k_focusFrameColor);
        root.AddComponent<Ui::Button>();
        root.AddComponent<ClipPlayer>(FocusClips());
        return root.AddComponent<CharmUI::CharmWindowItem>();
    }();
    // The face builders place their own root at the centre: each hangs under a holder placed here.
    SceneNode& iconHolder = Place(SceneNode::CreateUi("IconHolder", &root), {-320, 0}, {120, 120});
    // The 120 holder shrinks to 96, so the icon stays within the row's height of 110.
    iconHolder.GetTransform().SetLocalScale({0.8f, 0.8f, 1.0f});
    auto& icon = UI::FaceTemplates::BuildCharmIcon(SceneNode::CreateUi("Icon", &iconHolder));
    auto& name = Label("Name", root, {60, 0}, {560, 60}, 34);
    button.SetParts(&name, &icon);
}

// Lays out a scrolling list on the left, the detail of a charm on the right and a close button in
// the corner. The list is empty in the template: the window gets the rows' key and the content
// node to put them under.
void BuildCharmWindow(SceneNode& root) {
    Stretch(root);
    // Opaque: the menu page under it read through beside the list and the detail.
    root.AddComponent<Ui::Image>().SetColor(k_pageColor);
    auto& title = Label("Title", root, {0, 460}, {900, 70}, 44, Ui::TextAnchor::MiddleCenter);
    title.GetNode().AddComponent<UI::LocalizedUiText>("BATTLE_BUTTON_CHARM_TREE");
    auto area = MakeVerticalScrollArea("ScrollArea", root, {-380, -40}, {800, 820}, 820);
    SceneNode& content = *area.content;
    auto& list = content.AddComponent<Ui::VerticalLayoutGroup>();
    list.SetSpacing(12);
    auto& fitter = content.AddComponent<Ui::SizeFitter>();
    // The width stays as placed and the height follows the rows, so the scroll range grows with
    // the list: three rows of 110 with gaps of 12 take 354.
    fitter.SetFit(Ui::FitMode::Unconstrained, Ui::FitMode::PreferredSize);

    // The holder carries the position, since the information window's builder centres its own
    // root.
    SceneNode& infoHolder = Place(SceneNode::CreateUi("InformationHolder", &root), {480, -40}, {560, 640});
    auto& info = UI::FaceTemplates::BuildCharmInformationWindow(SceneNode::CreateUi("Information", &infoHolder));

    SceneNode& close = Place(SceneNode::CreateUi("CloseButton", &root), {-860, 440}, {120, 120});
    constexpr Color k_closeColor{0.6f, 0.2f, 0.2f, 1};
    close.AddComponent<Ui::Image>().SetColor(k_closeColor);
    close.AddComponent<UI::FocusHighlight>(k_closeColor, UI::k_focusFrameColor);
    Label("Text", close, {0, 0}, {120, 120}, 72, Ui::TextAnchor::MiddleCenter).SetText("×");
    close.AddComponent<Ui::Button>();
    close.AddComponent<ClipPlayer>(FocusClips());
    auto& closeButton = close.AddComponent<UI::SelectableButton>();

    // The group gets no list here, unlike the one on the menu page, because the rows it would name
    // are not built yet.
    auto& group = root.AddComponent<UI::SelectableUIGroup>();
    auto& window = root.AddComponent<CharmUI::CharmWindow>();
    CharmUI::CharmWindow::Parts parts;
    parts.selectableUIGroup = &group;
    parts.cancelButton = &closeButton;
    parts.informationWindow = &info;
    parts.scrollArea = area.scroll;
    parts.content = content.GetRectTransform();
    parts.rowTemplateKey = k_charmWindowItemKey;
    window.SetParts(parts);
}

// Shows two information windows side by side, before and after. At 560 wide and 640 apart they
// leave a gap of 80. The backdrop is translucent, so the screen below stays visible, and SetParts
// takes the before window first.
void BuildCharmPreviewWindow(SceneNode& root) {
    Stretch(root);
    root.AddComponent<Ui::Image>().SetColor(Color{0, 0, 0, 0.6f});
    SceneNode& beforeHolder = Place(SceneNode::CreateUi("BeforeHolder", &root), {-320, 0}, {560, 640});
    SceneNode& afterHolder = Place(SceneNode::CreateUi("AfterHolder", &root), {320, 0}, {560, 640});
    auto& before = UI::FaceTemplates::BuildCharmInformationWindow(SceneNode::CreateUi("Before", &beforeHolder));
    auto& after = UI::FaceTemplates::BuildCharmInformationWindow(SceneNode::CreateUi("After", &afterHolder));
    root.AddComponent<CharmUI::CharmPreviewWindow>().SetParts(&before, &after);
}

void Register() {
    UI::DeckTemplates::Register();
    // The canvas key stands for all five: they are registered together below, so finding it means
    // the others were registered too. A new template belongs after this check with the rest. The
    // deck templates' registration runs ahead of it, on repeated calls as well.
    if (Stowage::Locate<Template>(k_canvasKey)) return;
    Stowage::RegisterTemplate(k_canvasKey, [](SceneNode& root) { BuildCanvas(root); });
    Stowage::RegisterTemplate(k_menuContentKey, [](SceneNode& root) { BuildMenuContent(root); });
    Stowage::RegisterTemplate(k_charmWindowKey, [](SceneNode& root) { BuildCharmWindow(root); });
    Stowage::RegisterTemplate(k_charmWindowItemKey, [](SceneNode& root) { BuildCharmWindowItem(root); });
    Stowage::RegisterTemplate(k_charmPreviewWindowKey, [](SceneNode& root) { BuildCharmPreviewWindow(root); });
}

}  // namespace Zelt::App::DungeonMenu::MenuTemplates
