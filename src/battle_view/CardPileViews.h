#pragma once
// The four piles on the battle screen (deck, discard pile, exclusion pile, assignment pile): each a
// HUD part with the number of its cards and the point where cards fly in and out.

#include <memory>
#include <optional>

#include "battle/flow/BattleCard.h"
#include "battle/view/ViewContract.h"
#include "battle_view/BattleHUD.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Battle::View {

// The number on a pile. It stands still while the model holds the pile paused (a card flying into
// it) and catches up in the first frame after the pile is observed again.
class CardCounter {
public:
    void SetText(Engine::Ui::Text* text) { m_text = text; }
    Engine::Ui::Text* Text() const { return m_text.Get(); }

    // Shows the count at once and follows it until bindTarget is destroyed.
    void Setup(Engine::SceneObject& bindTarget, const IBattleCardList& battleCardList);
    void UpdateText(int count);
    // The subscription, also to be ended with the battle that owns the pile.
    const std::shared_ptr<Engine::CompositeDisposable>& Subscriptions() const { return m_subscriptions; }

private:
    Engine::Handle<Engine::Ui::Text> m_text;
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
    std::optional<Engine::CancellationRegistration> m_bindRegistration;
};

class CardMovePointViewBase : public BattleHUD, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;

    void SetEntryCardPoint(Engine::Transform* point) { m_entryCardPoint = point; }
    // Where flights into and out of the pile start and end (its own transform without one).
    Engine::Transform& EntryCardPoint() const;
    CardCounter& Counter() { return m_cardCounter; }

    void Setup(IManageableBattleAction& manageable) override;

protected:
    virtual HUDType Kind() const = 0;
    virtual const IBattleCardList& Pile(IManageableBattleAction& manageable) const = 0;

private:
    Engine::Handle<Engine::Transform> m_entryCardPoint;
    CardCounter m_cardCounter;
};

class CardDeckView final : public CardMovePointViewBase {
protected:
    HUDType Kind() const override { return HUDType::CardDeck; }
    const IBattleCardList& Pile(IManageableBattleAction& m) const override { return m.ReadOnlyDeck(); }
};

class CardCemeteryView final : public CardMovePointViewBase {
protected:
    HUDType Kind() const override { return HUDType::CardCemetery; }
    const IBattleCardList& Pile(IManageableBattleAction& m) const override { return m.ReadOnlyCemetery(); }
};

class CardExcludeView final : public CardMovePointViewBase {
protected:
    HUDType Kind() const override { return HUDType::CardExclude; }
    const IBattleCardList& Pile(IManageableBattleAction& m) const override { return m.ReadOnlyExclude(); }
};

class CardAssignmentView final : public CardMovePointViewBase {
protected:
    HUDType Kind() const override { return HUDType::CardAssignment; }
    const IBattleCardList& Pile(IManageableBattleAction& m) const override { return m.ReadOnlyAssignment(); }
};

}  // namespace Zelt::App::Battle::View
