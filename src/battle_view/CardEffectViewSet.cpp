#include "battle_view/CardEffectViewSet.h"

#include "battle_view/BattleButtonViews.h"
#include "battle_view/CardPileViews.h"
#include "battle_view/TokenViews.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/common/ClipStateFade.h"
#include "ui/common/LocalizedUiText.h"
#include "ui/deck/DeckTemplates.h"

namespace Zelt::App::Battle::View {

namespace {

// The black bands along the top and bottom edges.
constexpr float k_beltHeight = 70.0f;
constexpr float k_beltCentre = 540.0f - k_beltHeight / 2.0f;

constexpr const char* k_borderStates = R"({"default":"HideIdle","states":[
    {"name":"HideIdle","length":0},{"name":"Show","length":0.12},
    {"name":"ShowIdle","length":1,"loop":true},{"name":"Hide","length":0.12}]})";

constexpr const char* k_confirmStates = R"({"default":"HideIdle","states":[
    {"name":"HideIdle","length":0},{"name":"Show","length":0.12},{"name":"ShowIdle","length":1,"loop":true},
    {"name":"Hide","length":0.12},{"name":"Valid","length":0.2},{"name":"Invalid","length":0.2}]})";

// A HUD part's look: its alpha follows its show and hide states.
UI::ClipStateFade& AddHudFade(Engine::SceneNode& node, Engine::ClipPlayer& player) {
    auto& group = node.AddComponent<Engine::Ui::CanvasGroup>();
    group.SetAlpha(0.0f);
    auto& fade = node.AddComponent<UI::ClipStateFade>();
    fade.SetClipPlayer(&player);
    fade.SetGroup(&group);
    fade.Map("HideIdle", 0, 0).Map("Show", 0, 1).Map("ShowIdle", 1, 1).Map("Hide", 1, 0);
    return fade;
}

// A hand-menu button: a dim plate with an optional caption from the UI text table.
template <class TButton>
TButton& MakeButton(const char* name, Engine::SceneNode& parent, Engine::Vector2 at, Engine::Vector2 size,
                    const char* captionKey, SelectBorderView*& border) {
    auto& node = PlaceUi(name, parent, at, size);
    auto& plate = node.AddComponent<Engine::Ui::Image>();
    plate.SetColor(Engine::Color(0.16f, 0.19f, 0.26f, 0.85f));
    node.AddComponent<Engine::Ui::Button>();
    border = &SelectBorderView::Build(node, size, 16.0f);
    if (captionKey) {
        auto& captionNode = PlaceUi("Caption", node, {0.0f, 0.0f}, size);
        auto& text = captionNode.AddComponent<Engine::Ui::Text>();
        text.SetFontSize(26.0f);
        text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
        text.SetRaycastTarget(false);
        captionNode.AddComponent<UI::LocalizedUiText>(captionKey);
    }
    return node.AddComponent<TButton>();
}

}  // namespace

CardEffectViewSet::CardEffectViewSet(Engine::SceneNode& canvas, CardHandView& hand, CardMovePointViewBase& deckPoint,
                                     CardMovePointViewBase& cemeteryPoint, CardEffectView* sharedEffect) {
    auto& root = Stretch(Engine::SceneNode::CreateUi("CardEffectViews", &canvas));
    m_root = &root;

    // Flights: the trails, the parking place of played cards and the piles' arrival points.
    // One flight service and one trail pool for the screen: the refill's, when the hand side has one.
    auto& tempHand = PlaceUi("TempHand", root, {0.0f, -60.0f}, {10.0f, 10.0f});
    CardEffectView* shared = sharedEffect && sharedEffect->TrailSpawner() ? sharedEffect : nullptr;
    CardTrailSpawner* trailSpawner = shared ? shared->TrailSpawner() : nullptr;
    if (!trailSpawner) {
        CardTrailSpawner::RegisterTemplate();
        trailSpawner = &PlaceUi("CardTrailSpawner", root, {0.0f, -900.0f}, {10.0f, 10.0f})
                            .AddComponent<CardTrailSpawner>();
    }
    auto& effect = shared ? *shared : root.AddComponent<CardEffectView>();
    effect.SetParts(trailSpawner, &tempHand.GetTransform());
    // The flat field is in canvas units: the curve rises a visible height above the straight line.
    effect.GetSettings().upMovePosition = 60.0f;
    m_effect = &effect;

    // Made cards wait above the hand, special cards are drawn at the screen's middle.
    auto& entry = PlaceUi("CardMakeEntry", root, {0.0f, 120.0f}, {10.0f, 10.0f});
    auto& make = root.AddComponent<CardMakeActionView>();
    make.SetParts({hand.Spawner(), &effect, &hand, &deckPoint, &cemeteryPoint, &entry.GetTransform()});
    m_make = &make;
    auto& spawnRoot = PlaceUi("SpecialCardSpawnRoot", root, {0.0f, 60.0f}, {10.0f, 10.0f});
    auto& specialDraw = root.AddComponent<SpecialCardDrawActionView>();
    specialDraw.SetParts(&spawnRoot.GetTransform(), &hand);
    m_specialDraw = &specialDraw;

    // The hand menu's buttons beside the piles and the charm tree's at the top left.
    // The pile buttons stand beside the piles' views, clear of their counters.
    using MenuType = MenuElementSelectorView::MenuType;
    struct Button {
        MenuType type;
        const char* name;
        Engine::Vector2 at;
        const char* caption;
    };
    const Button buttons[] = {
        // Beside the pile views, which stand at the screen's edges.
        {MenuType::Deck, "DeckMenuButton", {-700.0f, -480.0f}, "DECK_TITLE_BATTLE_DECK"},
        {MenuType::Cemetery, "CemeteryMenuButton", {700.0f, -480.0f}, "DECK_TITLE_BATTLE_CEMETERY"},
        {MenuType::Exclude, "ExcludeMenuButton", {700.0f, -400.0f}, "DECK_TITLE_BATTLE_EXCLUDE"},
        {MenuType::TurnEnd, "TurnEndMenuButton", {820.0f, -170.0f}, nullptr},
    };
    for (const auto& b : buttons) {
        SelectBorderView* border = nullptr;
        auto& button = MakeButton<MenuElementSelectorView>(b.name, root, b.at, {200.0f, 64.0f}, b.caption, border);
        button.SetParts(b.type, border);
        m_menuButtons[static_cast<int>(b.type)] = &button;
        if (b.type == MenuType::TurnEnd) {
            // The turn-end button view draws this element and takes the pointer; this one only
            // carries the menu's focus frame over it.
            auto* plate = button.GetNode().GetComponent<Engine::Ui::Image>();
            plate->SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
            plate->SetRaycastTarget(false);
        }
    }
    SelectBorderView* charmBorder = nullptr;
    // The top-left buttons stand under the black band's reach and above the partner's portrait.
    auto& charm = MakeButton<CharmTreeSelectorView>("CharmTreeButton", root, {-800.0f, 425.0f}, {220.0f, 70.0f},
                                                    "BATTLE_BUTTON_CHARM_TREE", charmBorder);
    charm.SetParts(charmBorder);
    m_charmTree = &charm;

    // The special-card panel of the in-run menu, its hand-menu button and whether a card is there.
    UI::DeckTemplates::Register();
    auto& background = Stretch(Engine::SceneNode::CreateUi("SpecialCardPanelBG", &root));
    background.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.55f));
    background.SetActive(false);
    auto& panelNode = Engine::SceneNode::CreateUi("SpecialCardPanel", &root);
    // Its face opens between the partner and the first enemy, under the dimmed background: clear of the
    // button that opens it and of the partner's portrait and health.
    constexpr Engine::Vector2 k_panelAt{-250.0f, 150.0f};
    // The familiars' tiles stand in a column down the screen's left edge, under the Special Cards button,
    // with the lines joining them on their right: the gap between the partner's panel and the first
    // enemy's holds one tile, not three, and below the panels the raised hand card covered their counts.
    // The column ends above the energy counter and left of the partner's portrait.
    UI::DeckTemplates::SpecialCardIconRow column;
    column.first = {-905.0f - k_panelAt.x, 220.0f - k_panelAt.y};
    column.step = {0.0f, -120.0f};
    column.side = {1.0f, 0.0f};
    auto& panel = UI::DeckTemplates::BuildSpecialCardPanel(panelNode, column);
    panelNode.GetRectTransform()->SetAnchoredPosition(k_panelAt);
    auto& submitArea = PlaceUi("SubmitInputArea", panelNode, {0.0f, 0.0f}, {10.0f, 10.0f});
    submitArea.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    submitArea.SetActive(false);
    auto& panelPlayer = panelNode.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(k_borderStates));
    AddHudFade(panelNode, panelPlayer);
    auto& panelView = panelNode.AddComponent<BattleSpecialCardPanelView>();
    panelView.SetClipPlayer(&panelPlayer);
    panelView.SetParts(&panel, &background, submitArea.GetRectTransform());
    m_panel = &panelView;
    SelectBorderView* panelBorder = nullptr;
    auto& panelButton = MakeButton<BattleSpecialCardPanelSelectorView>("SpecialCardPanelButton", root,
                                                                     {-800.0f, 345.0f}, {220.0f, 70.0f},
                                                                     "BATTLE_BUTTON_SPECIAL_CARD", panelBorder);
    panelButton.SetParts(panelBorder);
    m_panelButton = &panelButton;
    // Whether a special card is there: a light along the foot of the Special Cards button, lit while
    // one is and dimmed once none is left.
    auto& confirmNode = PlaceUi("SpecialCardConfirm", panelButton.GetNode(), {0.0f, -27.0f}, {180.0f, 5.0f});
    auto& mark = confirmNode.AddComponent<Engine::Ui::Image>();
    mark.SetColor(Engine::Color(0.80f, 0.65f, 1.0f, 1.0f));
    mark.SetRaycastTarget(false);
    auto& confirmPlayer = confirmNode.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(k_confirmStates));
    AddHudFade(confirmNode, confirmPlayer).Map("Valid", 1, 1).Map("Invalid", 1, 0.3f);
    auto& confirm = confirmNode.AddComponent<BattleSpecialCardConfirmView>();
    confirm.SetClipPlayer(&confirmPlayer);
    m_confirm = &confirm;
    // The two buttons go with the battle's HUD: away while the result and its reward panel show.
    HudLook::FadeWith(charm.GetNode(), &confirm, true);
    HudLook::FadeWith(panelButton.GetNode(), &confirm, true);

    // The black bands frame the battle while its HUD is away (the entry, a special card's summon): the
    // bars leave when the HUD kind is shown and come back when it is hidden.
    auto& belts = Stretch(Engine::SceneNode::CreateUi("BlackBeltEffect", &root));
    for (float y : {k_beltCentre, -k_beltCentre}) {
        auto& bar = PlaceUi("Belt", belts, {0.0f, y}, {1920.0f, k_beltHeight}).AddComponent<Engine::Ui::Image>();
        bar.SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
        bar.SetRaycastTarget(false);
    }
    auto& beltPlayer = belts.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(k_borderStates));
    auto& beltGroup = belts.AddComponent<Engine::Ui::CanvasGroup>();
    beltGroup.SetAlpha(1.0f);
    beltGroup.SetBlocksRaycasts(false);
    auto& beltFade = belts.AddComponent<UI::ClipStateFade>();
    beltFade.SetClipPlayer(&beltPlayer);
    beltFade.SetGroup(&beltGroup);
    beltFade.Map("HideIdle", 1, 1).Map("Show", 1, 0).Map("ShowIdle", 0, 0).Map("Hide", 0, 1);
    auto& blackBelt = belts.AddComponent<BlackBeltEffectView>();
    blackBelt.SetClipPlayer(&beltPlayer);
    m_blackBelt = &blackBelt;
}

CardEffectViewSet::~CardEffectViewSet() = default;

void CardEffectViewSet::FollowPileViews(CardMovePointViewBase* deck, CardMovePointViewBase* cemetery,
                                        CardMovePointViewBase* exclude) {
    using MenuType = MenuElementSelectorView::MenuType;
    const std::pair<MenuType, CardMovePointViewBase*> piles[] = {
        {MenuType::Deck, deck}, {MenuType::Cemetery, cemetery}, {MenuType::Exclude, exclude}};
    for (const auto& [type, pile] : piles) {
        auto* button = MenuButton(type);
        if (button && pile) HudLook::FadeWith(button->GetNode(), pile, true);
    }
}

MenuElementSelectorView* CardEffectViewSet::MenuButton(MenuElementSelectorView::MenuType type) const {
    const int i = static_cast<int>(type);
    return i >= 0 && i < 4 ? m_menuButtons[i].Get() : nullptr;
}

void CardEffectViewSet::SetupPileLists(IManageableBattleAction& manageable) {
    auto* root = m_root.Get();
    if (!root) return;
    using Sort = CardListViewer::SortMode;
    using Title = UI::DeckWindowTitleType;
    if (auto* menu = manageable.GetAction<CardDeckMenuAction>())
        CardListViewer::Setup(*root, Title::BattleDeck, menu->OnShowCardMenuAsObservable(), manageable.ReadOnlyDeck(),
                              Sort::CardID);
    if (auto* search = manageable.GetAction<CardDeckSearchMenuAction>())
        CardListViewer::SetupSelectView(*root, Title::CardSelect, search->OnShowCardMenuAsObservable(),
                                        manageable.ReadOnlyDeck(), *search, Sort::Default);
    if (auto* menu = manageable.GetAction<CardCemeteryMenuAction>())
        CardListViewer::Setup(*root, Title::BattleCemetery, menu->OnShowCardMenuAsObservable(),
                              manageable.ReadOnlyCemetery(), Sort::Default);
    if (auto* menu = manageable.GetAction<CardExcludeMenuAction>())
        CardListViewer::Setup(*root, Title::BattleExclude, menu->OnShowCardMenuAsObservable(),
                              manageable.ReadOnlyExclude(), Sort::Default);
    if (auto* menu = manageable.GetAction<CardAssignmentMenuAction>())
        CardListViewer::Setup(*root, Title::BattleDeck, menu->OnShowCardMenuAsObservable(),
                              manageable.ReadOnlyAssignment(), Sort::Default);
}

void CardEffectViewSet::Setup(IManageableBattleAction& manageable) {
    if (auto* make = m_make.Get()) make->Setup(manageable);
    if (auto* draw = m_specialDraw.Get()) draw->Setup(manageable);
    SetupPileLists(manageable);
    for (auto& button : m_menuButtons)
        if (auto* b = button.Get()) b->Setup(manageable);
    if (auto* charm = m_charmTree.Get()) charm->Setup(manageable);
    if (auto* belt = m_blackBelt.Get()) belt->Setup(manageable);
    if (auto* panel = m_panel.Get()) panel->Setup(manageable);
    if (auto* button = m_panelButton.Get()) button->Setup(manageable);
    if (auto* confirm = m_confirm.Get()) confirm->Setup(manageable);
}

}  // namespace Zelt::App::Battle::View
