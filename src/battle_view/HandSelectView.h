#pragma once
// The overlay that frames the hand while the player picks hand cards for an ability (discard,
// exclusion, cost change, move to the deck top, copy): its background, its title by the ability, and
// one card shown on it. The battle's cancel button is hidden while it is open.

#include <memory>

#include "battle_view/CardView.h"
#include "engine/locale/LocalizedString.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle::View {

class HandSelectView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    using TitleString = std::shared_ptr<const Engine::LocalizedStringReference>;

    struct Parts {
        Engine::RectTransform* backUIRoot = nullptr;
        CardView* cardView = nullptr;
        Engine::LocalizedStringBinding* titleLocalizeEvent = nullptr;
        // Shows the title the binding delivers.
        Engine::Ui::Text* titleText = nullptr;
        Engine::SceneNode* cancelButton = nullptr;
    };
    struct Titles {
        TitleString discard, exclude, costChange, deckTop, copy;
    };
    void SetParts(const Parts& parts);
    void SetTitles(Titles titles) { m_titles = std::move(titles); }

    void ShowUI();
    void HideUI();
    void UpdateTitle(Mst::Class::CardAbility::CardAbilityType abilityType);
    void ShowCard(ICardView& candidateCard, BattleCardData& battleCardData);
    void HideCard(const BattleCardData& battleCardData, ICardView& candidateCard);
    void SubmitDiscard();

    CardView* ShownCard() const { return m_cardView.Get(); }
    Engine::RectTransform* BackUIRoot() const { return m_backUIRoot.Get(); }

private:
    void PutAwayCard();

    Engine::Handle<Engine::RectTransform> m_backUIRoot;
    Engine::Handle<CardView> m_cardView;
    Engine::Handle<Engine::LocalizedStringBinding> m_titleLocalizeEvent;
    Engine::Handle<Engine::SceneNode> m_cancelButton;
    Titles m_titles;
    bool m_isOldActiveState = false;
    Engine::Connection m_titleConnection;
};

}  // namespace Zelt::App::Battle::View
