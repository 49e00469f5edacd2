#pragma once
// The player's hand on a fan (see HandLayout): the publisher of the hand's card views by GUID and the
// HUD part of kind CardHand. It plays the moves of a card out of the hand to a pile and of a deck card
// into it, and the start of a play, releasing each waiting step once its look is over. The draw view
// adds drawn cards through AddCard.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "battle/flow/CardDrawActions.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/view/ViewContract.h"
#include "battle_view/BattleHUD.h"
#include "battle_view/CardView.h"
#include "battle_view/HandLayout.h"
#include "battle_view/HandSelectView.h"
#include "engine/scene/Component.h"
#include "engine/runtime/Signal.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View {

class CardEffectView;
class CardMovePointViewBase;

class CardHandView final : public BattleHUD, public Helper::ManagedView<ICardView>::Publisher {
public:
    static constexpr bool kCloneable = false;

    struct Parts {
        Engine::RectTransform* root = nullptr;
        CardSpawner* cardSpawner = nullptr;
        // The hand-card choice overlay and the button that leaves a target choice.
        HandSelectView* handSelectView = nullptr;
        Engine::SceneNode* cancelButton = nullptr;
    };
    void SetParts(const Parts& parts);
    // The screen's flight service, which plays the use and carries the cards out of the hand along
    // its trail, and the piles' views it carries them to. Without a service a play only plays the
    // card's use and a card leaves the hand at once.
    struct Flights {
        CardEffectView* cardEffectView = nullptr;
        CardMovePointViewBase* cemetery = nullptr;
        CardMovePointViewBase* exclude = nullptr;
        CardMovePointViewBase* assignment = nullptr;
        CardMovePointViewBase* deck = nullptr;
    };
    void SetFlights(const Flights& flights);
    void SetHandSelectView(HandSelectView* view) { m_handSelectView = view; }
    // A button under parent that leaves a target choice when clicked (hidden until one begins).
    static Engine::SceneNode& BuildCancelButton(Engine::SceneNode& parent, Engine::Vector2 at);

    HandLayout& Layout() { return m_layout; }
    float ArrangeTime() const { return m_arrangeTime; }
    int FocusIndex() const { return m_focusIndex; }
    int CardCount() const { return static_cast<int>(Views.Count()); }
    Engine::Transform* Root() const;

    void ArrangeHand(int focus, bool fromPointer);
    void AddCard(ICardView& newCardView);
    void RemoveAndArrangeCard(const std::string& guid);
    Engine::Vector3 CardEntryPoint() const;
    ICardView* GetFocusedCardView() const;
    bool TryGetCard(const std::string& guid, ICardView*& view) const { return TryGetView(guid, view); }
    CardSpawner* Spawner() const { return m_cardSpawner.Get(); }

    // The reactions, started by the streams and awaited by nobody; public for tests.
    Engine::Task<> CardMoveAsync(BattleCardPtr card, ITaskHandler* handler, CardMovePointViewBase* pile);
    Engine::Task<> OnDeckToHand(BattleCardPtr card, ITaskHandler* handler);
    Engine::Task<> OnCardUsing(BattleCardPtr card, ITaskHandler* handler);
    Engine::Task<> OnBeforeCardUsingEffectAbility(BattleCardPtr card);
    void AllSelectableChange(IManageableBattleAction& manageable, bool isSelectable);
    void AllOpen(IManageableBattleAction& manageable);
    // The played card pulses while its use waits for confirmation, and settles when it ends.
    void OnConfirmToUseCard(bool isConfirm);
    // Leaves the target choice of a played card.
    void OnCancelButton();
    // A newly current input layer: the cards take the hand's input on a hand layer, else they only
    // report the clicks of a target choice.
    void OnChangedInputLayer(IManageableBattleAction& manageable, bool isHandLayer);
    Engine::SceneNode* CancelButton() const { return m_cancelButton.Get(); }

protected:
    void SetupView(IManageableBattleAction& manageable) override;
    void OnDestroy() override { this->m_disposables.Dispose(); }

private:
    int ChildIndex(ICardView& view) const;
    Engine::Vector3 Origin();
    float FocusCardPositionY();
    void PlayCardChoiceAnimation(const BattleCardPtr& card, bool isPlay);
    Engine::Task<> OpenNextFrame(IManageableBattleAction& manageable);
    void ForEachButton(const std::function<void(ICardView&, CardPointerButton&)>& fn) const;
    // A click on a hand card while a played card resolves waits for the hand's turn input.
    void KeepBusyClick(const CardPointerButton* button);
    Engine::Task<> ReplayKeptClickNextFrame(IManageableBattleAction& manageable);

    HandLayout m_layout;
    float m_arrangeTime = 0.5f;
    int m_focusIndex = -1;
    bool m_playResolving = false;
    std::string m_keptClickGuid;
    std::optional<Engine::Vector3> m_origin;
    std::optional<float> m_focusCardPositionY;
    Engine::Handle<Engine::RectTransform> m_root;
    Engine::Handle<Engine::SceneNode> m_tempRoot;
    Engine::Handle<Engine::Ui::CanvasGroup> m_rootGroup;
    Engine::Handle<CardSpawner> m_cardSpawner;
    HandSelectView* m_handSelectView = nullptr;
    Engine::Handle<Engine::SceneNode> m_cancelButton;
    Engine::Connection m_cancelClick;
    Engine::Handle<CardEffectView> m_cardEffectView;
    Engine::Handle<CardMovePointViewBase> m_cardCemeteryView, m_cardExcludeView, m_cardAssignmentView,
        m_cardDeckView;
};

}  // namespace Zelt::App::Battle::View
