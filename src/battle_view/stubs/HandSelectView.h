#pragma once
// Stand-in for the overlay that frames the hand while an ability asks for a hand card: the hand view
// calls it when a hand choice starts, ends and is answered. It shows nothing yet.

#include "battle/flow/BattleCard.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle::View {

class ICardView;

class HandSelectView {
public:
    void ShowUI() {}
    void HideUI() {}
    void UpdateTitle(Mst::Class::CardAbility::CardAbilityType abilityType) { (void)abilityType; }
    void HideCard(const BattleCardPtr& battleCardData, ICardView& candidateCard) {
        (void)battleCardData;
        (void)candidateCard;
    }
    void SubmitDiscard() {}
};

}  // namespace Zelt::App::Battle::View
