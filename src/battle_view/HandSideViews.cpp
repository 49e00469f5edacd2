#include "battle_view/HandSideViews.h"

#include <string>
#include <vector>

#include "battle_view/TokenViews.h"
#include "ui/common/LocalizedUiText.h"
#include "ui/common/TemplateLayout.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Battle::View {

namespace {

using Engine::Color;
using Engine::SceneNode;

const std::vector<std::string> k_hudStates{UI::AnimatableUI::k_show, UI::AnimatableUI::k_showIdle,
                                           UI::AnimatableUI::k_hide, UI::AnimatableUI::k_hideIdle};
constexpr float k_showSeconds = 0.2f;


Engine::Ui::Text& Label(SceneNode& parent, Engine::Vector2 size, float fontSize) {
    auto& text = PlaceUi("Text", parent, {0.0f, 0.0f}, size).AddComponent<Engine::Ui::Text>();
    text.SetFontSize(fontSize);
    text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    text.SetRaycastTarget(false);
    return text;
}

Engine::Ui::Image& Back(SceneNode& node, Color color) {
    auto& image = node.AddComponent<Engine::Ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

// A caption from the UI text table on a dim plate, beside a HUD part and fading with it.
void Caption(SceneNode& parent, Engine::Vector2 at, Engine::Vector2 size, const char* key) {
    auto& plate = PlaceUi("Caption", parent, at, size);
    Back(plate, Color(0.16f, 0.19f, 0.26f, 0.85f));
    auto& text = Label(plate, size, 24.0f);
    text.GetNode().AddComponent<UI::LocalizedUiText>(key);
}

// A HUD part's node: its group, its show and hide player (with extra look states) and its look.
template <class View>
View& MakeHud(const char* name, SceneNode& parent, Engine::Vector2 at, Engine::Vector2 size,
              std::vector<std::string> extraStates = {}) {
    auto& node = PlaceUi(name, parent, at, size);
    auto& group = node.AddComponent<Engine::Ui::CanvasGroup>();
    auto states = k_hudStates;
    states.insert(states.end(), extraStates.begin(), extraStates.end());
    auto& player = node.AddComponent<Engine::ClipPlayer>(HudClips(states, k_showSeconds));
    auto& view = node.AddComponent<View>();
    view.SetClipPlayer(&player);
    node.AddComponent<HudLook>().SetHud(&view, &group);
    return view;
}

template <class View>
View& MakePile(const char* name, SceneNode& parent, Engine::Vector2 at, Color color) {
    auto& view = MakeHud<View>(name, parent, at, {130.0f, 120.0f});
    auto& node = view.GetNode();
    Back(node, color);
    view.Counter().SetText(&Label(node, {130.0f, 80.0f}, 52.0f));
    view.SetEntryCardPoint(&PlaceUi("EntryCardPoint", node, {0.0f, 0.0f}, {10.0f, 10.0f}).GetTransform());
    return view;
}

// The hand-card choice overlay: a frame around the hand with the title above it and the chosen card
// above the fan. Its titles are entries of the UI text table. The frame stands between the parts beside
// the hand (the energy and pile captions left, the guide right), never through them.
HandSelectView& MakeHandSelect(SceneNode& parent) {
    auto& node = Stretch(SceneNode::CreateUi("HandSelectView", &parent));
    constexpr float width = 1050.0f;
    auto& back = PlaceUi("BackUIRoot", node, {0.0f, -330.0f}, {width, 340.0f});
    const Color frame(0.95f, 0.80f, 0.35f, 1.0f);
    Back(PlaceUi("Top", back, {0.0f, 168.0f}, {width, 4.0f}), frame);
    Back(PlaceUi("Left", back, {-width / 2.0f + 2.0f, 0.0f}, {4.0f, 340.0f}), frame);
    Back(PlaceUi("Right", back, {width / 2.0f - 2.0f, 0.0f}, {4.0f, 340.0f}), frame);
    // The title along the screen's top edge: over the hand the raised card would stand in front of it.
    auto& titleNode = PlaceUi("Title", back, {0.0f, 820.0f}, {800.0f, 56.0f});
    Back(titleNode, Color(0.08f, 0.10f, 0.14f, 0.85f));
    auto& title = Label(titleNode, {800.0f, 56.0f}, 36.0f);
    auto& binding = title.GetNode().AddComponent<Engine::LocalizedStringBinding>();
    auto& cardNode = PlaceUi("Card", node, {0.0f, 120.0f}, {225.0f, 315.0f});
    auto& card = CardView::Build(cardNode);
    cardNode.SetActive(false);
    auto& view = node.AddComponent<HandSelectView>();
    view.SetParts({back.GetRectTransform(), &card, &binding, &title, nullptr});
    auto ref = [](const char* entry) { return Engine::LocalizedStringReference::Make("UI_TextTable", entry); };
    view.SetTitles({ref("Battle_HandSelect_Discard"), ref("Battle_HandSelect_Exclude"),
                    ref("Battle_HandSelect_CostChange"), ref("Battle_HandSelect_DeckTop"),
                    ref("Battle_HandSelect_Copy")});
    back.SetActive(false);
    return view;
}

}  // namespace

HandSideViews::HandSideViews(SceneNode& canvas, CardHandView& hand) {
    auto& root = Stretch(SceneNode::CreateUi("HandSideViews", &canvas));
    m_root = &root;

    // The piles beside the hand: the deck and the assignment pile left, the discard and exclusion
    // piles right.
    m_deck = &MakePile<CardDeckView>("CardDeckView", root, {-880.0f, -480.0f}, Color(0.20f, 0.32f, 0.55f, 1.0f));
    m_assignment = &MakePile<CardAssignmentView>("CardAssignmentView", root, {-880.0f, -330.0f},
                                                 Color(0.22f, 0.45f, 0.32f, 1.0f));
    Caption(m_assignment->GetNode(), {180.0f, 0.0f}, {200.0f, 56.0f}, "BATTLE_LABEL_ASSIGNMENT");
    m_cemetery =
        &MakePile<CardCemeteryView>("CardCemeteryView", root, {880.0f, -480.0f}, Color(0.50f, 0.22f, 0.22f, 1.0f));
    m_exclude =
        &MakePile<CardExcludeView>("CardExcludeView", root, {880.0f, -330.0f}, Color(0.38f, 0.25f, 0.50f, 1.0f));

    auto& flights = Stretch(SceneNode::CreateUi("CardFlights", &root));
    auto& draw = flights.AddComponent<CardDrawActionView>();
    draw.SetParts({hand.Spawner(), m_deck.Get(), &hand});
    m_draw = &draw;
    CardTrailSpawner::RegisterTemplate();
    m_trailSpawner = &flights.AddComponent<CardTrailSpawner>();
    auto& effect = flights.AddComponent<CardEffectView>();
    effect.SetParts(m_trailSpawner.Get(), &flights.GetTransform());
    m_effect = &effect;
    auto& replenish = flights.AddComponent<CardReplenishActionView>();
    replenish.SetParts({hand.Spawner(), &effect, m_cemetery.Get(), m_deck.Get()});
    m_replenish = &replenish;
    auto& destroy = flights.AddComponent<CardDestroyActionView>();
    destroy.SetHand(&hand);
    m_destroy = &destroy;

    // The energy counter above the deck.
    auto& energy = MakeHud<EnergyView>("EnergyView", root, {-860.0f, -170.0f}, {170.0f, 90.0f});
    auto& energyNode = energy.GetNode();
    Back(energyNode, Color(0.35f, 0.27f, 0.10f, 1.0f));
    auto& count = Label(energyNode, {170.0f, 90.0f}, 50.0f);
    Caption(energyNode, {170.0f, 0.0f}, {160.0f, 56.0f}, "BATTLE_LABEL_ENERGY");
    auto& updatePlayer = count.GetNode().AddComponent<Engine::ClipPlayer>(HudClips({EnergyView::k_update}, 0.3f));
    auto& statePlayer = PlaceUi("State", energyNode, {0.0f, 0.0f}, {10.0f, 10.0f})
                            .AddComponent<Engine::ClipPlayer>(
                                HudClips({EnergyView::k_valid, EnergyView::k_invalid}, 0.3f));
    energy.SetParts({&count, &statePlayer, &updatePlayer});
    auto& energyLook = *energyNode.GetComponent<HudLook>();
    energyLook.SetTint(&statePlayer, &count,
                       {{EnergyView::k_valid, Color(1.0f, 0.88f, 0.45f, 1.0f)},
                        {EnergyView::k_invalid, Color(0.55f, 0.55f, 0.58f, 1.0f)}});
    energyLook.SetPulse(&updatePlayer, EnergyView::k_update, &count.GetTransform());
    m_energy = &energy;

    // The turn-end button above the discard pile.
    auto& turnEnd = MakeHud<TurnEndButtonView>("TurnEndButtonView", root, {820.0f, -170.0f}, {250.0f, 84.0f});
    // The idle look lasts while it is the look: a state without length would end at once, before the
    // tint takes it, and leave the face in the focus's orange or the ended turn's grey.
    static const auto looks = Engine::ClipSet::FromJson(R"({"states":[
        {"name":"ShowIdle","length":1,"loop":true},{"name":"Highlight","length":0.2},
        {"name":"Invalid","length":0.2}]})");
    auto& lookPlayer = PlaceUi("Look", turnEnd.GetNode(), {0.0f, 0.0f}, {10.0f, 10.0f})
                           .AddComponent<Engine::ClipPlayer>(looks);
    turnEnd.SetLookPlayer(&lookPlayer);
    auto& elementNode = Stretch(SceneNode::CreateUi("MenuElement", &turnEnd.GetNode()));
    auto& face = elementNode.AddComponent<Engine::Ui::Image>();
    face.SetColor(Color(0.16f, 0.40f, 0.44f, 1.0f));
    // The engine button only holds the interactable flag: the hover's arming decides when a click
    // submits.
    elementNode.AddComponent<Engine::Ui::Button>().SetEnabled(false);
    auto& element = elementNode.AddComponent<MenuElementSelectorView>();
    // A white rim inside the face while the cursor is on the button, as the hand rings its card: the
    // face's tint alone is missed by a player who walks the hand with the keys. Inside, so that it
    // keeps clear of the guide just under the button.
    auto& frame = SelectBorderView::Build(elementNode, {234.0f, 68.0f}, 16.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
    element.SetParts(MenuElementSelectorView::MenuType::TurnEnd, &frame);
    Label(elementNode, {250.0f, 84.0f}, 36.0f).SetText(Mst::Detail::GlossaryName("d_turnend_confirm").Str());
    turnEnd.SetMenuElement(&element);
    turnEnd.GetNode().GetComponent<HudLook>()->SetTint(
        &lookPlayer, &face,
        {{UI::AnimatableUI::k_showIdle, Color(0.16f, 0.40f, 0.44f, 1.0f)},
         {TurnEndButtonView::k_highlight, Color(0.85f, 0.55f, 0.15f, 1.0f)},
         {TurnEndButtonView::k_invalid, Color(0.30f, 0.30f, 0.32f, 1.0f)}});
    m_turnEnd = &turnEnd;
    m_turnEndElement = &element;

    m_handSelect = &MakeHandSelect(root);
    // The operation guide under the turn-end button, above the exclusion pile's button and left of the
    // pile, both of which show once a card is excluded.
    auto& guide = MakeHud<OperationGuideRootView>("OperationGuideRootView", root, {670.0f, -289.0f}, {270.0f, 152.0f});
    auto& guideBack = Back(guide.GetNode(), Color(0.05f, 0.06f, 0.09f, 0.6f));
    auto& guideText = PlaceUi("Text", guide.GetNode(), {0.0f, 0.0f}, {254.0f, 150.0f}).AddComponent<Engine::Ui::Text>();
    // Seven hint lines at most, set close.
    guideText.SetFontSize(17.0f);
    guideText.SetLineSpacing(0.9f);
    guideText.SetAlignment(Engine::Ui::TextAnchor::MiddleLeft);
    guideText.SetRaycastTarget(false);
    guide.SetText(&guideText);
    guide.SetBack(&guideBack);
    m_guide = &guide;

    // The run's money beside the Charms button: under the black band's reach, clear of the target rows
    // along the top and of the partner's portrait.
    auto& moneyNode = PlaceUi("BattleMoneyView", root, {-570.0f, 425.0f}, {180.0f, 56.0f});
    Back(moneyNode, Color(0.16f, 0.19f, 0.26f, 0.85f));
    UI::TemplateLayout::MakeMoneyIcon(moneyNode, {-70.0f, 0.0f});
    auto& coins = PlaceUi("Value", moneyNode, {20.0f, 0.0f}, {150.0f, 50.0f}).AddComponent<Engine::Ui::Text>();
    coins.SetFontSize(30.0f);
    coins.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    coins.SetRaycastTarget(false);
    auto& money = moneyNode.AddComponent<BattleMoneyView>();
    money.SetText(&coins);
    m_money = &money;
    Stretch(SceneNode::CreateUi("BackInputArea", &root)).AddComponent<BackInputAreaView>();
}

void HandSideViews::Setup(IManageableBattleAction& manageable) {
    for (CardMovePointViewBase* pile : {static_cast<CardMovePointViewBase*>(m_deck.Get()),
                                        static_cast<CardMovePointViewBase*>(m_cemetery.Get()),
                                        static_cast<CardMovePointViewBase*>(m_exclude.Get()),
                                        static_cast<CardMovePointViewBase*>(m_assignment.Get())})
        if (pile) pile->Setup(manageable);
    if (auto* v = m_draw.Get()) v->Setup(manageable);
    if (auto* v = m_replenish.Get()) v->Setup(manageable);
    if (auto* v = m_destroy.Get()) v->Setup(manageable);
    if (auto* v = m_energy.Get()) v->Setup(manageable);
    if (auto* v = m_turnEndElement.Get()) v->Setup(manageable);
    if (auto* v = m_turnEnd.Get()) v->Setup(manageable);
    if (auto* v = m_guide.Get()) v->Setup(manageable);
    if (auto* v = m_money.Get()) v->Setup(manageable);
}

std::unique_ptr<HandSideViews> AddHandSideViews(SceneNode& canvas, CardHandView& hand, HeadlessViewSet& headless) {
    for (HandleStream stream : HandSideViews::k_ownedStreams) headless.LeaveTo(stream);
    return std::make_unique<HandSideViews>(canvas, hand);
}

}  // namespace Zelt::App::Battle::View
