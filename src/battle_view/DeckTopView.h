#pragma once
// The overlay of the deck-top ability: the next cards of the deck, the top card first, while the
// deck-top input layer holds the input. Its close button only asks that layer to leave; the overlay
// closes when the layer is left.

#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/view/ViewContract.h"
#include "battle_view/CardView.h"
#include "engine/rx/Disposables.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine::Ui {
class Button;
}

namespace Zelt::App::Battle::View {

class DeckTopView final : public Engine::Component, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_tooManyCards = "確認可能な枚数を超えています。";
    static constexpr const char* k_titleKey = "Battle_DeckTop_Title";

    struct Parts {
        Engine::RectTransform* backUIRoot = nullptr;
        std::vector<CardView*> cardViews;
        Engine::Ui::Button* closeButton = nullptr;
        Engine::SceneNode* cancelButton = nullptr;
    };
    // Builds the overlay under parent: a dimmed band across the field with its title, three card slots
    // and a close button.
    static DeckTopView& Build(Engine::SceneNode& parent, Engine::SceneNode* cancelButton);

    void SetParts(const Parts& parts);
    void Setup(IManageableBattleAction& manageable) override;

    void OnCardView(const std::vector<BattleCardPtr>& cards);
    void ShowUI();
    void HideUI();

    bool IsShown() const;
    const std::vector<Engine::Handle<CardView>>& CardViews() const { return m_cardViews; }
    Engine::Ui::Button* CloseButton() const { return m_closeButton.Get(); }

protected:
    void OnDestroy() override;

private:
    Engine::Handle<Engine::RectTransform> m_backUIRoot;
    std::vector<Engine::Handle<CardView>> m_cardViews;
    Engine::Handle<Engine::Ui::Button> m_closeButton;
    Engine::Handle<Engine::SceneNode> m_cancelButton;
    bool m_isOldActiveState = false;
    Engine::CompositeDisposable m_subscriptions;
    Engine::Connection m_closeClick;
};

}  // namespace Zelt::App::Battle::View
