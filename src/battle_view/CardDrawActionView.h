#pragma once
// The card flights the hand does not drive itself: a drawn card flies from the deck pile into the
// hand; a destroyed hand card leaves the fan without one.

#include <memory>

#include "battle/flow/CardDrawActions.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/view/ViewContract.h"
#include "battle_view/CardHandView.h"
#include "battle_view/CardPileViews.h"
#include "engine/anim/Ease.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::App::Battle::View {

class CardDrawActionView final : public Engine::Component, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;

    struct Parts {
        CardSpawner* cardSpawner = nullptr;
        CardDeckView* cardDeckView = nullptr;
        CardHandView* cardHandView = nullptr;
    };
    void SetParts(const Parts& parts);

    void Setup(IManageableBattleAction& manageable) override;
    // The draw step is released once the card is in the hand; the flight goes on by itself.
    Engine::Task<> OnDrawCard(BattleCardPtr card, ITaskHandler* handler, CardDrawAction::DrawType drawType);

    float DrawToHandSec() const { return m_drawToHandSec; }

protected:
    void OnDestroy() override { m_subscriptions->Dispose(); }

private:
    Engine::Handle<CardSpawner> m_cardSpawner;
    Engine::Handle<CardDeckView> m_cardDeckView;
    Engine::Handle<CardHandView> m_cardHandView;
    Engine::Ease m_drawCardEase = Engine::Ease::OutQuad;
    float m_drawToHandSec = 0.25f;
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
};

class CardDestroyActionView final : public Engine::Component, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;

    void SetHand(CardHandView* hand) { m_cardHandView = hand; }
    void Setup(IManageableBattleAction& manageable) override;
    void OnDestroyHandCard(const BattleCardData& card);

protected:
    void OnDestroy() override { m_subscriptions->Dispose(); }

private:
    Engine::Handle<CardHandView> m_cardHandView;
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
};

}  // namespace Zelt::App::Battle::View
