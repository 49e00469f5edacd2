/*
 * Opens and closes the overlay for picking hand cards, sets its title by the ability, and moves
 * one card between the hand and the overlay. SetParts comes first; the methods skip a part that is
 * missing or gone. ShowUI and HideUI pair up around the cancel button's saved state, and HideCard
 * undoes ShowCard, while SubmitDiscard clears the overlay without reopening the hand card.
 */
#include "battle_view/HandSelectView.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::View {

using AbilityType = Mst::Class::CardAbility::CardAbilityType;

void HandSelectView::SetParts(const Parts& parts) {
    m_backUIRoot = parts.backUIRoot;
    m_cardView = parts.cardView;
    m_titleLocalizeEvent = parts.titleLocalizeEvent;
    m_cancelButton = parts.cancelButton;
    m_titleConnection = {};
    if (auto* binding = m_titleLocalizeEvent.Get(); binding && parts.titleText) {
        Engine::Handle<Engine::Ui::Text> text(parts.titleText);
        // Holds the text by handle, so a title delivered after the text is gone is dropped.
        m_titleConnection = binding->OnUpdateString().Connect([text](const std::string& title) {
            if (auto* t = text.Get()) t->SetText(title);
        });
    }
}

void HandSelectView::ShowUI() {
    if (auto* back = m_backUIRoot.Get()) back->GetNode().SetActive(true);
    if (auto* cancel = m_cancelButton.Get()) {
        // Saved before hiding, for HideUI to restore; a second ShowUI in between would save the
        // hidden state.
        m_isOldActiveState = cancel->ActiveSelf();
        cancel->SetActive(false);
    }
}

void HandSelectView::HideUI() {
    if (auto* cancel = m_cancelButton.Get()) cancel->SetActive(m_isOldActiveState);
    if (auto* back = m_backUIRoot.Get()) back->GetNode().SetActive(false);
}

void HandSelectView::UpdateTitle(AbilityType abilityType) {
    const TitleString* title = nullptr;
    switch (abilityType) {
        case AbilityType::Discard: title = &m_titles.discard; break;
        case AbilityType::SetCost: title = &m_titles.costChange; break;
        case AbilityType::MoveDeckTop: title = &m_titles.deckTop; break;
        case AbilityType::CopyCard: title = &m_titles.copy; break;
        case AbilityType::SelectExclude: title = &m_titles.exclude; break;
        default: return;
    }
    // An unset title, like an ability without one, leaves the current title standing.
    if (!*title) return;
    if (auto* binding = m_titleLocalizeEvent.Get()) binding->SetReference(*title);
}

void HandSelectView::ShowCard(ICardView& candidateCard, BattleCardData& battleCardData) {
    // Hidden even when there is no overlay card to take its place.
    candidateCard.Hide();
    auto* view = m_cardView.Get();
    if (!view) return;
    view->GetNode().SetActive(true);
    view->Open(&battleCardData, OpenCardAnimType::Immediate);
    // The face follows the candidate's card.
    view->SetupTask(battleCardData).Forget();
}

void HandSelectView::HideCard(const BattleCardData& battleCardData, ICardView& candidateCard) {
    PutAwayCard();
    candidateCard.Open(&battleCardData, OpenCardAnimType::Immediate);
}

void HandSelectView::SubmitDiscard() { PutAwayCard(); }

void HandSelectView::PutAwayCard() {
    if (auto* view = m_cardView.Get()) {
        view->Hide();
        view->GetNode().SetActive(false);
    }
}

}  // namespace Zelt::App::Battle::View
