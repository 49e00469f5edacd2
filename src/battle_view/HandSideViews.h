#pragma once
// The views around the hand: the four piles with their counters, the draw, refill and destruction of
// cards, the energy counter, the turn-end button, the operation guide and the hand-card choice
// overlay. Built on the battle's
// canvas; they take over the handle streams they play from the headless view set.

#include <memory>

#include "battle/view/HeadlessViewSet.h"
#include "battle/view/ViewContract.h"
#include "battle_view/BattleButtonViews.h"
#include "battle_view/CardDrawActionView.h"
#include "battle_view/CardHandView.h"
#include "battle_view/CardPileViews.h"
#include "battle_view/CardReplenishActionView.h"
#include "battle_view/CardTrail.h"
#include "battle_view/HandSelectView.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::View {

class HandSideViews final : public Helper::IViewInitializable {
public:
    static constexpr HandleStream k_ownedStreams[] = {HandleStream::Replenish};

    HandSideViews(Engine::SceneNode& canvas, CardHandView& hand);

    // Piles first (the flights start and land on them), then the flights, then the buttons.
    void Setup(IManageableBattleAction& manageable) override;

    CardDeckView* Deck() const { return m_deck.Get(); }
    CardCemeteryView* Cemetery() const { return m_cemetery.Get(); }
    CardExcludeView* Exclude() const { return m_exclude.Get(); }
    CardAssignmentView* Assignment() const { return m_assignment.Get(); }
    CardDrawActionView* Draw() const { return m_draw.Get(); }
    CardReplenishActionView* Replenish() const { return m_replenish.Get(); }
    CardDestroyActionView* Destroy() const { return m_destroy.Get(); }
    EnergyView* Energy() const { return m_energy.Get(); }
    TurnEndButtonView* TurnEnd() const { return m_turnEnd.Get(); }
    OperationGuideRootView* Guide() const { return m_guide.Get(); }
    BattleMoneyView* Money() const { return m_money.Get(); }
    // The hand-card choice overlay, for the hand view to open and close.
    HandSelectView* HandSelect() const { return m_handSelect.Get(); }
    // The pool of the trails behind flying cards, for the card-effect flights.
    CardTrailSpawner* TrailSpawner() const { return m_trailSpawner.Get(); }
    // The flight service the refill flies with (its trails from TrailSpawner).
    CardEffectView* Effect() const { return m_effect.Get(); }
    // Every node these views made, their root first.
    Engine::SceneNode* Root() const { return m_root.Get(); }

private:
    Engine::Handle<Engine::SceneNode> m_root;
    Engine::Handle<CardDeckView> m_deck;
    Engine::Handle<CardCemeteryView> m_cemetery;
    Engine::Handle<CardExcludeView> m_exclude;
    Engine::Handle<CardAssignmentView> m_assignment;
    Engine::Handle<CardDrawActionView> m_draw;
    Engine::Handle<CardReplenishActionView> m_replenish;
    Engine::Handle<CardDestroyActionView> m_destroy;
    Engine::Handle<EnergyView> m_energy;
    Engine::Handle<TurnEndButtonView> m_turnEnd;
    Engine::Handle<MenuElementSelectorView> m_turnEndElement;
    Engine::Handle<OperationGuideRootView> m_guide;
    Engine::Handle<BattleMoneyView> m_money;
    Engine::Handle<HandSelectView> m_handSelect;
    Engine::Handle<CardTrailSpawner> m_trailSpawner;
    Engine::Handle<CardEffectView> m_effect;
};

// Builds the views on canvas and hands their streams over from headless.
std::unique_ptr<HandSideViews> AddHandSideViews(Engine::SceneNode& canvas, CardHandView& hand,
                                                HeadlessViewSet& headless);

}  // namespace Zelt::App::Battle::View
