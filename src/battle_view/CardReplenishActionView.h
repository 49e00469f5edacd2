#pragma once
// The refill of the empty deck from the discard pile: one card in its effect form flies from the
// discard pile to the deck per refilled card, a short gap apart; the refill is released when the last
// one has landed.

#include <memory>
#include <vector>

#include "battle/flow/CardDrawActions.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/view/ViewContract.h"
#include "battle_view/CardPileViews.h"
#include "battle_view/CardView.h"
#include "battle_view/CardEffectView.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::App::Battle::View {

class CardReplenishActionView final : public Engine::Component, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;

    struct Parts {
        CardSpawner* cardSpawner = nullptr;
        CardEffectView* cardEffectView = nullptr;
        CardCemeteryView* cardCemeteryView = nullptr;
        CardDeckView* cardDeckView = nullptr;
    };
    void SetParts(const Parts& parts);

    void Setup(IManageableBattleAction& manageable) override;
    Engine::Task<> OnMoveCardsAsync(std::vector<BattleCardPtr> cards, ITaskHandler* handler);

    float MoveDelaySec() const { return m_moveDelaySec; }
    int MoveCompletedTaskCount() const { return m_moveCompletedTaskCount; }

protected:
    void OnDestroy() override { m_subscriptions->Dispose(); }

private:
    Engine::Task<> MoveCardTask(Engine::Vector3 from, CardMovePointViewBase* to);

    Engine::Handle<CardSpawner> m_cardSpawner;
    Engine::Handle<CardEffectView> m_cardEffectView;
    Engine::Handle<CardCemeteryView> m_cardCemeteryView;
    Engine::Handle<CardDeckView> m_cardDeckView;
    float m_moveDelaySec = 0.2f;
    int m_moveCompletedTaskCount = 0;
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
};

}  // namespace Zelt::App::Battle::View
