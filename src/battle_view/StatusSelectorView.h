#pragma once
// The selectable area of a status panel: the player points at a combatant through it, to inspect it
// in the hand phase or to choose it as a card's target. It keeps the combatant's commentary entries
// (announced action, status effects, and for the partner the assignment cards and active unit
// groups), shows a frame while selected, publishes focus and submit messages to the battle input, and
// is selectable only while pointing at combatants makes sense.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleCard.h"
#include "battle/flow/EnemyActionOrder.h"
#include "battle_view/BattleSelectableButtonHover.h"
#include "battle_view/BattleMenuViews.h"
#include "engine/rx/Disposables.h"
#include "engine/runtime/Guid.h"
#include "master/records/Buff.h"
#include "engine/scene/Handle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "ui/faces/ICommentableUI.h"

namespace Zelt::App::Battle {
class CardUsingAction;
class PlayerThinkingHandAction;
class PlayerThinkingFieldAffectAction;
namespace StatusAffects {
class StatusAffectBase;
}
namespace TokenOperator {
class Token;
class Enemy;
}  // namespace TokenOperator
}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::View {

class StatusSelectorView : public BattleSelectableButtonHover, public UI::ICommentableUI {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_replaceWord = "{0}";

    using ReplaceEvent = std::function<std::string(const std::string&)>;
    struct Entry {
        std::string id;
        Engine::Guid guid;
        ReplaceEvent nameReplaceEvent;
        ReplaceEvent descriptionReplaceEvent;
    };

    class CardContent {
    public:
        CardContent(BattleCardPtr battleCardData, int count)
            : BattleCardData(std::move(battleCardData)), Count(count) {}
        BattleCardPtr BattleCardData;
        int Count;
    };

    void SetParts(SelectBorderView* selectBorderView, Engine::RectTransform* commentableRectTransform);

    Engine::RectTransform* CommentableRectTransform() const override { return m_commentableRectTransform.Get(); }
    const UI::CommentaryEntryList* CommentableGlossaryIDs() const override { return &m_commentaryList; }
    // A long explanation rises rather than hide the panel the player clicks to aim at this combatant.
    Engine::RectTransform* CommentaryKeepClearBelow() const override { return GetNode().GetRectTransform(); }
    // The entries in order, as the commentary panel shows them.
    const std::vector<Entry>& Entries() const { return m_commentableGlossaryIDs; }

    void Setup(Engine::SceneObject& disposeTarget, TokenOperator::Token& token, IManageableBattleAction& manageable);
    void SetPartnerView(StatusSelectorView* view) { m_PartnerStatusSelectorView = view; }
    StatusSelectorView* PartnerStatusSelectorView() const { return m_PartnerStatusSelectorView.Get(); }

    void ShowSelectable() { SetInteractable(true); }
    void HideSelectable();
    bool IsFrameShown() const;
    // Whether the commentary panel explains this combatant now, bound by its selection.
    bool CommentaryBound() const { return m_commentaryBound; }

    void OnFocusCommentary(TokenOperator::Token* token, bool fromPointer);
    void SelectEvent(bool fromPointer);
    void DeselectEvent();

    void Selected(bool fromPointer = false) override;
    void Deselected() override;
    void Submit() override;

    // Entry maintenance.
    void RegisterStatusAffectGlossary(Engine::SceneObject& disposeTarget);
    void AddStatusAffectGlossaryObserver(StatusAffects::StatusAffectBase& effect, Engine::SceneObject& disposeTarget);
    void RemoveStatusAffectGlossaryObserver(const std::string& typeName);
    void RegisterEnemyStatusGlossary(Engine::SceneObject& disposeTarget, TokenOperator::Enemy& enemy);
    void AddEnemyActionGlossaryObserver(const TokenActionOrder::EnemyActionOrderPtr& order);
    void RemoveEnemyActionGlossaryObserver(const TokenActionOrder::EnemyActionOrderPtr& order);
    void RegisterPartnerStatusGlossary(Engine::SceneObject& disposeTarget, IManageableBattleAction& manageable);
    void UpdateGlossaryObserver(IManageableBattleAction& manageable, const Engine::Guid& assignmentCardGuid);
    void RegisterUnitAbilityGlossary(Engine::SceneObject& disposeTarget, const std::string& id);
    void RemoveUnitAbilityGlossaryObserver(const std::string& id);

private:
    bool ActionsKnown() const { return m_handAction && m_fieldAffectAction && m_cardUsingAction; }
    bool IsCardPlaying() const;
    bool IsPartner() const;
    void RemoveEntries(const std::function<bool(const Entry&)>& match);
    void Republish();

    std::vector<Entry> m_commentableGlossaryIDs;
    UI::CommentaryEntryList m_commentaryList;
    // Lets go of the commentary panel when this selector had bound it.
    void ReleaseCommentary();

    Engine::Handle<SelectBorderView> m_selectBorderView;
    bool m_commentaryBound = false;
    Engine::Handle<Engine::RectTransform> m_commentableRectTransform;
    std::map<std::string, std::shared_ptr<CardContent>> m_cardDataCache;
    std::vector<std::string> m_cardDataOrder;
    TokenOperator::Token* m_bindSelectorToken = nullptr;
    TokenOperator::Token* m_currenSelectedToken = nullptr;
    PlayerThinkingHandAction* m_handAction = nullptr;
    PlayerThinkingFieldAffectAction* m_fieldAffectAction = nullptr;
    CardUsingAction* m_cardUsingAction = nullptr;
    bool m_isHideEnemyAction = false;
    Engine::Handle<StatusSelectorView> m_PartnerStatusSelectorView;
};

}  // namespace Zelt::App::Battle::View
