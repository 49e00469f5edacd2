#pragma once
// A list of the enemies for the target choice of a played card: one row per enemy with its name,
// icon, boss mark, a health gauge that previews the health a planned hit would leave, and the
// protection that would be left. Rows are focusable buttons that publish the selector's pointer
// messages. The list fills when a card's target choice begins, follows the enemy focus with its
// preview, and empties when the choice ends.

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/view/ViewContract.h"
#include "battle_view/StatusDecorators.h"
#include "battle_view/TokenViews.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/focus/SelectableButton.h"

namespace Zelt::App::Battle {
class BattleActionContext;
}

namespace Zelt::App::Battle::View {

class DamagePreviewGauge final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static DamagePreviewGauge& Build(Engine::SceneNode& node);

    void SetHpGauge(float amount);
    void SetHpText(int hp);
    void SetPreviewDamage(int currentHp, int maxHp, int afterHp);

    Engine::Ui::Image* PreviewGauge() const { return m_previewGauge.Get(); }
    Engine::Ui::Image* BaseGauge() const { return m_baseGauge.Get(); }
    Engine::Ui::Text* HpText() const { return m_hpText.Get(); }

    Engine::Color m_damagedTextColor = k_hpPreviewDamagedTextColor;
    std::string m_nonDamageTextFormat = "{0}";
    std::string m_damageTextFormat = "{0}<size=25>({1})</size>";

private:
    Engine::Handle<Engine::Ui::Image> m_previewGauge;
    Engine::Handle<Engine::Ui::Image> m_baseGauge;
    Engine::Handle<Engine::Ui::Text> m_hpText;
};

class ProtectionPreview final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static ProtectionPreview& Build(Engine::SceneNode& node);

    void SetPreviewProtectionCount(int protectionCount, int damage);
    Engine::Ui::Text* CountText() const { return m_countText.Get(); }

    Engine::Color m_damagedTextColor = k_hpPreviewDamagedTextColor;

private:
    Engine::Handle<Engine::Ui::Text> m_countText;
};

class EnemySelectorViewElement final : public UI::SelectableButtonHover {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_focus = "focus";
    static constexpr const char* k_unFocus = "unfocus";
    static constexpr const char* k_defaultIcon = "EnemyIcon/EN_orange_normal01.png";
    static constexpr const char* k_bossMarkSprite = "BattleUI/BossMark.png";

    // One flat row under node, empty.
    static EnemySelectorViewElement& Build(Engine::SceneNode& node);

    const std::string& Guid() const;
    StatusDecoratorRootView* GetStatusDecoratorRootView() const { return m_statusDecoratorRootView.Get(); }
    TokenOperator::Enemy* CurrentEnemy() const { return m_currentEnemy.get(); }

    Engine::Task<> SetEnemyDataTask(TokenOperator::EnemyPtr enemy);
    void ClearEnemyData();
    void SetFocus(bool isFocus);
    // The preview of a planned hit of damage points; isPenetration: the hit ignores protection.
    void SetDamagePreview(int damage, bool isPenetration);
    void Selected(bool fromPointer = false) override;

    Engine::SceneNode* Root() const { return m_root.Get(); }
    Engine::Ui::Text* NameText() const { return m_nameText.Get(); }
    Engine::SceneNode* BossTextMark() const { return m_bossTextMark.Get(); }
    DamagePreviewGauge* GetDamagePreviewGauge() const { return m_damagePreviewGauge.Get(); }
    ProtectionPreview* GetProtectionPreview() const { return m_protectionPreview.Get(); }
    Engine::ClipPlayer* Animator() const { return m_animator.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;
    // The frame's alpha steps toward the row's focus each frame. A fade sampled from the player's
    // states misses one that starts and ends between two samples (a slow window), and left the row
    // that lost the focus lit beside the one that took it.
    void LateUpdate() override;

private:
    static constexpr float k_frameFocusAlpha = 1.0f;
    static constexpr float k_frameIdleAlpha = 0.55f;
    static constexpr float k_frameFadeSec = 0.15f;

    Engine::Task<> LoadIconTask(std::string address);

    Engine::Handle<Engine::SceneNode> m_root;
    Engine::Handle<Engine::Ui::Text> m_nameText;
    Engine::Handle<Engine::SceneNode> m_bossTextMark;
    Engine::Handle<Engine::Ui::Image> m_iconImage;
    Engine::Handle<Engine::ClipPlayer> m_animator;
    Engine::Handle<Engine::Ui::CanvasGroup> m_frameGroup;
    bool m_focused = false;
    Engine::Handle<DamagePreviewGauge> m_damagePreviewGauge;
    Engine::Handle<ProtectionPreview> m_protectionPreview;
    Engine::Handle<StatusDecoratorRootView> m_statusDecoratorRootView;
    TokenOperator::EnemyPtr m_currentEnemy;
    std::shared_ptr<Engine::CompositeDisposable> m_disposable;
    // The pointer streams, subscribed once for the element's life.
    Engine::CompositeDisposable m_pointerSubscriptions;
    bool m_pointerSubscribed = false;
    Engine::CompositeDisposable m_submitSubscription;
};

class EnemySelectorView final : public Engine::Component, public Helper::ManagedView<TokenViewBase>::Subscriber {
public:
    static constexpr bool kCloneable = false;

    void SetParts(Engine::SceneNode* root, std::vector<EnemySelectorViewElement*> elements);
    const std::vector<Engine::Handle<EnemySelectorViewElement>>& Elements() const { return m_elements; }

    // The target choice of a card begins: one row per living enemy, in slot order.
    void OnThinkingEntry(const BattleCardPtr& card);
    // The focus moved to enemy (none: lost): the focused row previews the planned hit.
    void OnFocusEnemy(TokenOperator::Token* enemy);
    // The choice ended: every row empty and hidden.
    void OnThinkingExit();
    // The hit the stored card would deal and whether it ignores protection.
    std::pair<int, bool> PlannedDamage() const;

protected:
    void Awake() override;
    void SetupView(IManageableBattleAction& manageable) override;
    void OnDestroy() override { this->m_disposables.Dispose(); }

private:
    Engine::Handle<Engine::SceneNode> m_root;
    std::vector<Engine::Handle<EnemySelectorViewElement>> m_elements;
    // Where each row was built: row i over enemy slot i with the camera at rest.
    std::vector<Engine::Vector2> m_slotPositions;
    BattleActionContext* m_context = nullptr;
    BattleCardPtr m_selectedCardData;
};

}  // namespace Zelt::App::Battle::View
