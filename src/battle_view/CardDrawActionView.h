#pragma once
// The draw of a deck card into the hand.

#include <memory>

#include "battle/flow/CardDrawActions.h"
#include "battle/flow/ITaskHandler.h"
#include "battle/view/ViewContract.h"
#include "battle_view/CardHandView.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Handle.h"

namespace Zelt::App::Battle::View {

// The draw of a deck card into the hand, without the flight: the card is placed at the hand's entry
// point and arranged in; a destroyed hand card leaves without one.
class CardDrawActionView final : public Helper::IViewInitializable {
public:
    explicit CardDrawActionView(CardHandView& hand) : m_hand(&hand) {}
    ~CardDrawActionView() override { m_disposables->Dispose(); }
    void Setup(IManageableBattleAction& manageable) override;
    Engine::Task<> OnCardDraw(BattleCardPtr card, ITaskHandler* handler);

private:
    Engine::Handle<CardHandView> m_hand;
    std::shared_ptr<Engine::CompositeDisposable> m_disposables =
        std::make_shared<Engine::CompositeDisposable>();
};

}  // namespace Zelt::App::Battle::View
