/*
 * Builds the overlay from plain UI nodes and drives it by the deck-top action's events. Setup
 * subscribes to both: a new card set turns the band on and then fills the slots, and the exit
 * turns them off again. ShowUI and HideUI share the cancel button's earlier active flag, which one
 * saves and the other puts back. They switch the band, the slots and that button, not the
 * overlay's own node.
 */
#include "battle_view/DeckTopView.h"

#include <string>

#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "battle/input/UIInputMessage.h"
#include "battle_view/TokenViews.h"
#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/common/LocalizedUiText.h"

namespace Zelt::App::Battle::View {

DeckTopView& DeckTopView::Build(Engine::SceneNode& parent, Engine::SceneNode* cancelButton) {
    auto& node = PlaceUi("DeckTopView", parent, {0.0f, 0.0f}, {1920.0f, 1080.0f});
    auto& back = PlaceUi("BackUIRoot", node, {0.0f, 60.0f}, {1920.0f, 520.0f});
    auto& shade = back.AddComponent<Engine::Ui::Image>();
    shade.SetColor(Engine::Color(0.02f, 0.03f, 0.06f, 0.82f));
    // The title says what the three cards are: the next draws, the top card first.
    auto& title = PlaceUi("Title", back, {0.0f, 215.0f}, {1200.0f, 56.0f}).AddComponent<Engine::Ui::Text>();
    title.SetFontSize(36.0f);
    title.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    title.SetRaycastTarget(false);
    title.GetNode().AddComponent<UI::LocalizedUiText>(k_titleKey);
    Parts parts;
    parts.backUIRoot = back.GetRectTransform();
    // The slot centres fall at x = -300, 0 and 300, which leaves 75 between cards 225 wide. The
    // order of the pushes is the order OnCardView fills them in.
    for (int i = 0; i < 3; ++i) {
        auto& slot = PlaceUi("Card" + std::to_string(i), back, {-300.0f + 300.0f * static_cast<float>(i), 0.0f},
                             {225.0f, 315.0f});
        parts.cardViews.push_back(&CardView::Build(slot));
    }
    auto& close = PlaceUi("CloseButton", back, {700.0f, 180.0f}, {96.0f, 96.0f});
    close.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.55f, 0.16f, 0.16f, 0.95f));
    parts.closeButton = &close.AddComponent<Engine::Ui::Button>();
    parts.closeButton->SetSelectsOnPress(false);
    auto& mark = PlaceUi("Mark", close, {0.0f, 0.0f}, {96.0f, 96.0f}).AddComponent<Engine::Ui::Text>();
    mark.SetText("X");
    mark.SetFontSize(56.0f);
    mark.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    mark.SetRaycastTarget(false);
    parts.cancelButton = cancelButton;
    auto& view = node.AddComponent<DeckTopView>();
    // Comes last because it ends in HideUI, which needs the finished band and slots to switch them
    // off.
    view.SetParts(parts);
    return view;
}

void DeckTopView::SetParts(const Parts& parts) {
    m_backUIRoot = parts.backUIRoot;
    m_cardViews.clear();
    for (auto* card : parts.cardViews) m_cardViews.emplace_back(card);
    m_closeButton = parts.closeButton;
    m_cancelButton = parts.cancelButton;
    // Hidden from the start; the cancel button comes back inactive if the overlay never opened.
    m_isOldActiveState = false;
    HideUI();
}

void DeckTopView::Setup(IManageableBattleAction& manageable) {
    if (auto* action = manageable.GetAction<PlayerThinkingDeckTopViewAction>()) {
        // The band goes on first, so that the cards open under an active parent.
        m_subscriptions.Add(action->OnCardSetAsObservable().Subscribe([this, action](const Engine::Unit&) {
            ShowUI();
            OnCardView(action->ViewCards());
        }));
        m_subscriptions.Add(action->OnExitAsObservable().Subscribe([this](const Engine::Unit&) { HideUI(); }));
    }
    if (auto* close = m_closeButton.Get())
        m_closeClick = close->OnClick().Connect([] { UIInputMessage::BackArea::Submit::Publish(); });
}

void DeckTopView::OnCardView(const std::vector<BattleCardPtr>& cards) {
    // All or nothing: four cards for three slots log the error and open none, not the first three.
    // The check also keeps the index below within m_cardViews.
    if (cards.size() > m_cardViews.size()) {
        Engine::Log::Error(k_tooManyCards);
        return;
    }
    // With two cards only slots 0 and 1 are touched; slot 2 keeps the state it has, which is
    // inactive after HideUI.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        auto* view = m_cardViews[i].Get();
        if (!view || !cards[i]) continue;
        // Not waited for: the slot is activated and opened whether or not the setup has finished.
        view->SetupTask(*cards[i]).Forget();
        view->GetNode().SetActive(true);
        view->Open(cards[i].get(), OpenCardAnimType::Normal);
    }
}

void DeckTopView::ShowUI() {
    if (auto* back = m_backUIRoot.Get()) back->GetNode().SetActive(true);
    if (auto* cancel = m_cancelButton.Get()) {
        // Read before the button goes off; the other way round it would record false, and HideUI
        // would leave the button hidden.
        m_isOldActiveState = cancel->ActiveSelf();
        cancel->SetActive(false);
    }
}

void DeckTopView::HideUI() {
    for (auto& card : m_cardViews)
        if (auto* view = card.Get()) view->GetNode().SetActive(false);
    if (auto* cancel = m_cancelButton.Get()) cancel->SetActive(m_isOldActiveState);
    if (auto* back = m_backUIRoot.Get()) back->GetNode().SetActive(false);
}

bool DeckTopView::IsShown() const {
    auto* back = m_backUIRoot.Get();
    return back && back->GetNode().ActiveSelf();
}

void DeckTopView::OnDestroy() {
    // The card-set and exit callbacks hold a bare this, so they must end with the component.
    m_subscriptions.Dispose();
    m_closeClick = {};
}

}  // namespace Zelt::App::Battle::View
