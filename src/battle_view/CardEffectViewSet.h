#pragma once
// The battle views of card effects, made cards, special cards, pile lists and the hand menu's
// buttons, built on the battle canvas beside the hand; the view set adds them with one call.

#include <memory>

#include "battle/view/HeadlessViewSet.h"
#include "battle/view/ViewContract.h"
#include "battle_view/BattleMenuViews.h"
#include "battle_view/CardEffectView.h"
#include "battle_view/SpecialCardViews.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::View {

class CardEffectViewSet final : public Helper::IViewInitializable {
public:
    static constexpr HandleStream k_ownedStreams[] = {
        HandleStream::CardMake,
        HandleStream::SpecialCardDraw,
        HandleStream::CardMenus,
    };

    // deckPoint and cemeteryPoint: the piles' views, where made cards land. sharedEffect: a flight
    // service that already has its trail pool (the refill's), taken over instead of a second one.
    CardEffectViewSet(Engine::SceneNode& canvas, CardHandView& hand, CardMovePointViewBase& deckPoint,
                      CardMovePointViewBase& cemeteryPoint, CardEffectView* sharedEffect = nullptr);
    ~CardEffectViewSet() override;
    CardEffectViewSet(const CardEffectViewSet&) = delete;
    CardEffectViewSet& operator=(const CardEffectViewSet&) = delete;

    void Setup(IManageableBattleAction& manageable) override;
    // Each pile's hand-menu button shows, hides and takes the pointer with its pile's view, so that
    // it goes with the pile's HUD kind (an absent pile: the button stays as it is).
    void FollowPileViews(CardMovePointViewBase* deck, CardMovePointViewBase* cemetery, CardMovePointViewBase* exclude);

    CardEffectView* Effect() const { return m_effect.Get(); }
    CardMakeActionView* Make() const { return m_make.Get(); }
    SpecialCardDrawActionView* SpecialDraw() const { return m_specialDraw.Get(); }
    MenuElementSelectorView* MenuButton(MenuElementSelectorView::MenuType type) const;
    CharmTreeSelectorView* CharmTree() const { return m_charmTree.Get(); }
    BattleSpecialCardPanelView* SpecialCardPanel() const { return m_panel.Get(); }
    BattleSpecialCardPanelSelectorView* SpecialCardPanelButton() const { return m_panelButton.Get(); }
    BattleSpecialCardConfirmView* SpecialCardConfirm() const { return m_confirm.Get(); }
    Engine::SceneNode* Root() const { return m_root.Get(); }

private:
    // Until the pile views wire their lists themselves: each pile's list opens on its menu's request.
    void SetupPileLists(IManageableBattleAction& manageable);

    Engine::Handle<Engine::SceneNode> m_root;
    Engine::Handle<CardEffectView> m_effect;
    Engine::Handle<CardMakeActionView> m_make;
    Engine::Handle<SpecialCardDrawActionView> m_specialDraw;
    Engine::Handle<MenuElementSelectorView> m_menuButtons[4];
    Engine::Handle<CharmTreeSelectorView> m_charmTree;
    Engine::Handle<BlackBeltEffectView> m_blackBelt;
    Engine::Handle<BattleSpecialCardPanelView> m_panel;
    Engine::Handle<BattleSpecialCardPanelSelectorView> m_panelButton;
    Engine::Handle<BattleSpecialCardConfirmView> m_confirm;
};

}  // namespace Zelt::App::Battle::View
