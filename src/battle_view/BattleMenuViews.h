#pragma once
// The battle's small menu pieces: the card list of a pile (to look at it or to pick from it), the
// hand-menu buttons for the piles, the turn end and the charm tree with their highlight frame, and the
// HUD part of the black bands.

#include <cstdint>

#include "battle/flow/BattleCard.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/view/ViewContract.h"
#include "battle_view/BattleHUD.h"
#include "battle_view/BattleSelectableButtonHover.h"
#include "engine/rx/Observable.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "ui/deck/DeckWindow.h"
#include "ui/dialog/SystemDialog.h"
#include "ui/panels/AnimatableUI.h"

namespace Zelt::App::Battle::View {

class CardListViewer {
public:
    enum class SortMode : std::int32_t { Default = 0, CardID = 1 };

    // Every handler of showEvent opens the pile's list; the subscription ends with bindTarget.
    static void Setup(Engine::SceneObject& bindTarget, UI::DeckWindowTitleType deckWindowTitleType,
                      const Engine::Observable<ITaskHandler*>& showEvent, const IBattleCardList& battleCardList,
                      SortMode sortMode);
    // The same for picking cards for the deck search.
    static void SetupSelectView(Engine::SceneObject& bindTarget, UI::DeckWindowTitleType deckWindowTitleType,
                                const Engine::Observable<ITaskHandler*>& showEvent,
                                const IBattleCardList& battleCardList, CardDeckSearchMenuAction& searchAction,
                                SortMode sortMode);

    static Engine::Task<> ShowCardListTask(UI::DeckWindowTitleType deckWindowTitleType,
                                           const IBattleCardList& battleCardList, ITaskHandler* taskHandler,
                                           SortMode sortMode);
    static Engine::Task<> ShowCardSelectTask(UI::DeckWindowTitleType deckWindowTitleType,
                                             const IBattleCardList& battleCardList, ITaskHandler* taskHandler,
                                             CardDeckSearchMenuAction& searchAction, SortMode sortMode);

    // The pile's owned cards in pile order, or by card ID (a stable sort).
    static std::vector<UI::CardDataPtr> Cards(const IBattleCardList& battleCardList, SortMode sortMode);
};

// The animated highlight frame of a battle menu button.
class SelectBorderView final : public UI::AnimatableUI {
public:
    static constexpr bool kCloneable = false;
    // The highlight frame behind parent's other children: a bright rim, margin wider and higher than
    // size, that fades in and out with its show and hide states (its node stays active).
    static SelectBorderView& Build(Engine::SceneNode& parent, Engine::Vector2 size, float margin,
                                   Engine::Color color = Engine::Color(1.0f, 0.85f, 0.35f, 1.0f));
    void Show() { UI::AnimatableUI::Show(false).Forget(); }
    void Hide() { UI::AnimatableUI::Hide(false).Forget(); }

    void SetGroup(Engine::Ui::CanvasGroup* group) { m_group = group; }

protected:
    // The rim's alpha steps toward its own flag each frame: a fade sampled from the player's states
    // misses a state that starts and ends between two samples (in a slow window one frame holds the
    // whole fade), and a show's idle played when its wait ends stands over a hide that came meanwhile;
    // either left the old frame standing beside the new one.
    void LateUpdate() override;

private:
    static constexpr float k_fadeSec = 0.12f;
    Engine::Handle<Engine::Ui::CanvasGroup> m_group;
};

class MenuElementSelectorView final : public BattleSelectableButtonHover, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_turnEndDialog = "d_turnend_confirm";
    // How long the turn-end question shows before it takes a key.
    static constexpr float k_turnEndDialogGuardSec = 0.3f;
    enum class MenuType : std::int32_t { Deck = 0, Cemetery = 1, Exclude = 2, TurnEnd = 3 };

    void SetParts(MenuType menuType, SelectBorderView* selectBorderView);
    MenuType GetMenuType() const { return m_menuType; }

    void Setup(IManageableBattleAction& manageable) override;
    bool CanPointerExit() const override { return true; }
    void Select(bool fromPointer);
    void Deselect();
    void Selected(bool fromPointer = false) override;
    void Deselected() override;
    Engine::Task<> OpenMenuTask();

private:
    bool IsHandLayerCurrent() const;
    // Takes the turn-end question off the screen when the turn goes on without its answer.
    void CloseTurnEndQuestion();

    MenuType m_menuType = MenuType::Deck;
    Engine::Handle<SelectBorderView> m_selectBorderView;
    PlayerThinkingHandAction* m_handAction = nullptr;
    // The dialog while it asks about the turn end.
    Engine::Handle<Dialog::SystemDialog> m_turnEndQuestion;
};

class CharmTreeSelectorView final : public BattleSelectableButtonHover,
                                    public Helper::IViewInitializable,
                                    public Helper::IViewBattleDisconnector {
public:
    static constexpr bool kCloneable = false;

    void SetParts(SelectBorderView* selectBorderView) { m_selectBorderView = selectBorderView; }
    void Setup(IManageableBattleAction& manageable) override;
    void DisconnectBattle() override;
    void Selected(bool fromPointer = false) override;
    void Deselected() override;
    void OpenMenu();
    // Never filled: the button shows no commentary.
    const std::vector<std::string>& CommentableGlossaryIDs() const { return m_commentableGlossaryIDs; }

private:
    bool IsHandLayerCurrent() const;

    std::vector<std::string> m_commentableGlossaryIDs;
    Engine::Handle<SelectBorderView> m_selectBorderView;
    PlayerThinkingHandAction* m_handAction = nullptr;
};

class BlackBeltEffectView final : public BattleHUD, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    void Setup(IManageableBattleAction& manageable) override;
    // Once the battle's result has begun the bands stay away: they would cover the result and the
    // reward, which the HUD's hiding makes way for.
    void OnChange(const HUDChangeData& data, HUDType selfHUDType) override;

private:
    bool m_resultBegun = false;
};

}  // namespace Zelt::App::Battle::View
