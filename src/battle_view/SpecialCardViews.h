#pragma once
// Special cards in the hand: the view of one special card (a card view with the special-card face)
// and the draw that brings each unused special card into the hand at the first player turn. The
// views it made go with the battle, also those the hand parked after a use.

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/SpecialCardActions.h"
#include "battle/view/ViewContract.h"
#include "battle_view/CardHandView.h"
#include "battle_view/CardView.h"
#include "engine/anim/Ease.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle_view/BattleHUD.h"
#include "battle_view/BattleMenuViews.h"
#include "battle_view/BattleSelectableButtonHover.h"
#include "engine/task/CancellationToken.h"
#include "ui/deck/SpecialCardPanel.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"

namespace Zelt::App::Battle::View {

// A special card in the hand takes the pointer as a hand card does, but in a target choice it reports
// on the pointer's entry rather than on a click.
class SpecialCardView final : public Engine::Component, public ICardView, public CardPointerButton {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_glossaryID = "sp_commentary";
    static constexpr int k_overrideSortingOrder = 2;
    static constexpr float k_toEffectSeconds = 0.15f;

    // Builds a special card view's parts on its node.
    static SpecialCardView& Build(Engine::SceneNode& node);

    Engine::Task<> SetupTask(UI::SpecialCardDataPtr specialCardData);

    // ICardView
    const std::string& Guid() const override { return m_guid; }
    void SetMessage(Helper::CollectionReactionType messageType) override { m_message = messageType; }
    Helper::CollectionReactionType Message() const override { return m_message; }
    Engine::Transform& transform() override { return GetTransform(); }
    Engine::Task<> Use() override;
    void Show() override;
    void Hide() override;
    void Focus(bool isFocus, bool fromPointer) override;
    void ScrollVertical(float value) override;
    void Open(const BattleCardData* battleCardData, OpenCardAnimType openCardAnimType) override;
    void Close(bool isImmediate) override;
    Engine::Task<> ToEffect() override;
    void ImmediatelyToEffect() override;
    void Shake() override;
    void SetInteractable(bool isEnable) override { m_interactable = isEnable; }

    // Publishes the card's submit, only while it takes input.
    void Submit();
    bool Interactable() const { return m_interactable; }
    bool IsOpen() const { return m_open; }
    bool IsFocused() const { return m_focused; }
    const std::vector<std::string>& GlossaryIDs() const { return m_glossaryIDs; }
    UI::CommonSpecialCardUIImage* Face() const { return m_face.Get(); }

protected:
    void OnDisable() override;
    bool IsButtonInteractable() const override { return m_interactable && IsActiveAndEnabled(); }
    bool IsButtonSelected() const override { return m_focused; }
    void SelectFromPointer() override;
    void SubmitButton() override { Submit(); }

private:
    std::string m_guid;
    Helper::CollectionReactionType m_message = Helper::CollectionReactionType::Invalid;
    std::vector<std::string> m_glossaryIDs;
    bool m_interactable = false;
    bool m_open = false;
    bool m_focused = false;
    Engine::Handle<UI::CommonSpecialCardUIImage> m_face;
    Engine::Handle<Engine::SceneNode> m_selectObject;
    Engine::Handle<Engine::SceneNode> m_back;
    Engine::Handle<Engine::Ui::Canvas> m_subCanvas;
};

class SpecialCardDrawActionView final : public Engine::Component, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_prefabAddress = "UI/SpecialCardView";
    static constexpr float k_drawScale = 2.5f;
    static constexpr float k_openWaitSec = 0.5f;

    // The template of a special card view under k_prefabAddress (a second call does nothing).
    static void RegisterTemplate();

    void SetParts(Engine::Transform* spawnRoot, CardHandView* cardHandView);
    void Setup(IManageableBattleAction& manageable) override;
    Engine::Task<> OnDrawCard(SpecialCardPtr specialCard, ITaskHandler* handler);
    void OnUseCard(const SpecialCardPtr& specialCard);

    Engine::Ease m_drawCardEase = Engine::Ease::OutQuad;
    float m_drawToHandSec = 0.25f;

    // The views this draw made that still exist.
    int LiveViewCount() const;

protected:
    void OnDestroy() override;

private:
    // Takes every view it made out of the hand and destroys it.
    void DestroyViews();

    Engine::Handle<Engine::Transform> m_spawnRoot;
    Engine::Handle<CardHandView> m_cardHandView;
    std::vector<Engine::Handle<SpecialCardView>> m_views;
    std::shared_ptr<Engine::CompositeDisposable> m_battleSubscriptions;
};

// The button on a panel icon or on the panel's large card image: it publishes the choice of a slot or
// the confirmation of the focused card. Added by the panel for each battle and removed after it.
class BattleSpecialCardIconSelectorView final : public UI::SelectableButtonHover {
public:
    static constexpr bool kCloneable = false;
    void SetupMiniIconSubmit(IManageableBattleAction& manageable, int index);
    void SetupCardSubmit(IManageableBattleAction& manageable);
};

// The special-card panel of the in-run menu while the battle runs: it opens on the special-card
// focus and closes on its loss; the icons take the pointer only on the special-card layer.
class BattleSpecialCardPanelView final : public BattleHUD,
                                         public Helper::IViewInitializable,
                                         public Helper::IViewBattleDisconnector {
public:
    static constexpr bool kCloneable = false;

    void SetParts(UI::SpecialCardPanel* panel, Engine::SceneNode* background, Engine::RectTransform* submitInputArea);
    void Setup(IManageableBattleAction& manageable) override;
    void DisconnectBattle() override;
    void OnFocus(int index, bool fromPointer);
    void OnLostFocus();
    void OnScrollVertical(float value);
    bool IsFocus() const { return m_isFocus; }
    // Done once the panel is wired for the battle.
    bool IsSetUp() const { return m_isSetUp; }

protected:
    // A face is made on its first focus, after the focus: the area takes its plate once it is there.
    void LateUpdate() override {
        if (m_isFocus && !m_areaFitted) FitSubmitArea();
    }

private:
    Engine::Task<> SetupAsync(IManageableBattleAction& manageable, Engine::CancellationToken battle);
    Engine::Ui::Image* CachedBackground();
    void SetIconHitTest(bool isEnable);
    void FitSubmitArea();

    Engine::Handle<UI::SpecialCardPanel> m_specialCardPanel;
    Engine::Handle<Engine::SceneNode> m_BG;
    Engine::Handle<Engine::Ui::Image> m_cachedBackground;
    Engine::Handle<Engine::RectTransform> m_submitInputArea;
    bool m_isFocus = false;
    bool m_isSetUp = false;
    bool m_areaFitted = false;
    std::shared_ptr<Engine::CancellationTokenSource> m_battleCts;
};

// The hand-menu button that opens the special-card panel and explains the run's special cards.
class BattleSpecialCardPanelSelectorView final : public BattleSelectableButtonHover,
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
    void ShowSelectable();
    void HideSelectable();
    // One commentary entry per special card of the run, by master ID.
    const std::vector<std::string>& CommentableGlossaryIDs() const { return m_commentableGlossaryIDs; }
    bool IsHitTestable() const;

private:
    bool IsHandLayerCurrent() const;
    void SetHitTest(bool isEnable);

    std::vector<std::string> m_commentableGlossaryIDs;
    Engine::Handle<SelectBorderView> m_selectBorderView;
    Engine::Handle<Engine::Ui::Image> m_rayCastImage;
    PlayerThinkingHandAction* m_handAction = nullptr;
};

// Whether any special card is there: "Valid" or "Invalid", on changes of their number while shown.
class BattleSpecialCardConfirmView final : public BattleHUD, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_valid = "Valid";
    static constexpr const char* k_invalid = "Invalid";

    void Setup(IManageableBattleAction& manageable) override;
    // The state last played, empty before the first change.
    const std::string& LastState() const { return m_lastState; }

private:
    std::string m_lastState;
};

}  // namespace Zelt::App::Battle::View
