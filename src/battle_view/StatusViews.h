#pragma once
// The combatants' status panels: one fixed panel for the partner, one spawned panel per enemy, each
// with its name, health gauge, decorations and status selector. The enemy layout view puts each enemy
// panel at the anchor of its enemy's spawn index and plays the feedback of a target choice: the damage
// preview on the panels, the focus camera and the target marker on the focused enemy.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/view/ViewContract.h"
#include "battle_view/BattleHUD.h"
#include "battle_view/NextEventViews.h"
#include "battle_view/StatusSelectorView.h"
#include "battle_view/TokenViews.h"
#include "battle_view/direction/FocusCameras.h"
#include "battle_view/StatusDecorators.h"
#include "battle_view/BattleMenuViews.h"
#include "engine/scene/Handle.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Battle {
class CardUsingAction;
class BattleActionContext;
namespace TokenOperator {
class Enemy;
class Partner;
}  // namespace TokenOperator
}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::View {

class FieldView;

class StatusViewBase : public BattleHUD {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_shake = "Shake";

    struct Parts {
        StatusSelectorView* statusSelectorView = nullptr;
        SelectBorderView* selectBorderView = nullptr;
        HealthGaugeView* healthGaugeView = nullptr;
        StatusDecoratorRootView* statusDecoratorRootView = nullptr;
        Engine::Ui::CanvasGroup* group = nullptr;  // the flat look of show and hide
        Engine::RectTransform* content = nullptr;  // what the shake moves
    };
    void SetParts(const Parts& parts);

    StatusSelectorView* GetStatusSelectorView() const { return m_statusSelectorView.Get(); }
    SelectBorderView* GetSelectBorderView() const { return m_selectBorderView.Get(); }
    HealthGaugeView* GetHealthGaugeView() const { return m_healthGaugeView.Get(); }
    StatusDecoratorRootView* GetStatusDecoratorRootView() const { return m_statusDecoratorRootView.Get(); }

    // Plays "Shake", or starts a running shake over.
    void DamagedShake();

protected:
    void Update() override;

private:
    Engine::Handle<StatusSelectorView> m_statusSelectorView;
    Engine::Handle<SelectBorderView> m_selectBorderView;
    Engine::Handle<HealthGaugeView> m_healthGaugeView;
    Engine::Handle<StatusDecoratorRootView> m_statusDecoratorRootView;
    Engine::Handle<Engine::Ui::CanvasGroup> m_group;
    Engine::Handle<Engine::RectTransform> m_content;
    Engine::Vector2 m_contentHome{0.0f, 0.0f};
};

class EnemyStatusView final : public StatusViewBase {
public:
    void SetTexts(Engine::Ui::Text* name, Engine::SceneNode* bossIcon);

    void Setup(Engine::SceneObject& disposeTarget, const std::shared_ptr<TokenOperator::Enemy>& enemy,
               bool isShowStatus, IManageableBattleAction& manageable);
    void SetPartnerView(StatusViewBase* view);
    // The health a planned hit of damage would leave; isPenetration: the hit ignores protection.
    void SetDamagePreview(int damage, bool isPenetration);

    // The enemy while it exists; null before Setup.
    TokenOperator::Enemy* Enemy() const { return m_enemy.lock().get(); }
    std::string NameText() const;
    bool IsBossIconActive() const;

private:
    Engine::Task<> RemoveTask();

    std::weak_ptr<TokenOperator::Enemy> m_enemy;
    Engine::Handle<Engine::Ui::Text> m_name;
    Engine::Handle<Engine::SceneNode> m_bossIcon;
    bool m_removing = false;
};

class PartnerStatusView final : public StatusViewBase {
public:
    void SetTexts(Engine::Ui::Text* partnerNameText, Engine::Ui::Image* iconImage);
    void Setup(Engine::SceneObject& disposeTarget, TokenOperator::Partner& partner,
               IManageableBattleAction& manageable);
    std::string NameText() const;

protected:
    void Start() override;

private:
    Engine::Task<> IconTask();

    Engine::Handle<Engine::Ui::Text> m_partnerNameText;
    Engine::Handle<Engine::Ui::Image> m_iconImage;
};

// Builds the panels in code: the flat presentation has no panel assets.
class EnemyStatusSpawner {
public:
    static constexpr const char* k_assetAddress = "UI/StatusView_enemy";
    static constexpr float k_width = 230.0f;
    static constexpr float k_height = 96.0f;
    // The partner's icon tile left of her panel.
    static constexpr float k_iconTile = 84.0f;

    explicit EnemyStatusSpawner(Engine::SceneNode& parent) : m_parent(&parent) {}
    EnemyStatusView& Spawn();
    // The partner's panel, of the same build with the character's icon at its side.
    static PartnerStatusView& BuildPartnerPanel(Engine::SceneNode& parent, Engine::Vector2 at);

private:
    Engine::Handle<Engine::SceneNode> m_parent;
};

// The panel a combatant's view carries; none for familiars and before the panel is bound.
StatusViewBase* StatusViewOf(const TokenViewBase& tokenView);
// The pointer over node acts on selector (none: on nothing) exactly as it would over its panel.
void RelayPointerToPanel(Engine::SceneNode& node, StatusSelectorView* selector);

class EnemyStatusLayoutView final : public Engine::Component, public Helper::ManagedView<TokenViewBase>::Subscriber {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_targetEffect = "Effect/ef_battle_target1.prefab";

    // One target marker on a token view.
    class TargetEffect : public std::enable_shared_from_this<TargetEffect> {
    public:
        static std::shared_ptr<TargetEffect> Create(TokenViewBase& targetTokenView);
        void Delete();
        Engine::Task<> DeleteTask();
        TokenViewBase* TargetTokenView() const { return m_target.Get(); }
        Engine::SceneNode* Marker() const { return m_marker.Get(); }

    private:
        Engine::Handle<TokenViewBase> m_target;
        Engine::Handle<Engine::SceneNode> m_marker;
        Engine::Task<> CreateTask;
    };

    struct Parts {
        std::vector<Engine::RectTransform*> points;   // the enemy anchors by spawn index
        EnemyStatusSpawner* enemyStatusSpawner = nullptr;
        PartnerStatusView* partnerStatusView = nullptr;
        FieldView* field = nullptr;  // whether enemy panels start shown
    };
    void SetParts(const Parts& parts);

    void BindStatus(EnemyStatusView& statusView, TokenOperator::Enemy& enemy);
    void OnUpdateLayout(EnemyStatusView& statusView, int index);

    void OnFocus(TokenOperator::Partner* partner, int index, TokenOperator::Enemy* enemy, bool fromPointer);
    void Focus(TokenOperator::Token* fromToken, int idx, bool isFocus);
    bool AllFocus(TokenOperator::Token* fromToken);
    void UnFocusAll();
    void OnThinkingEntry(TokenOperator::Token* token, const BattleCardPtr& card);
    void OnThinkingExit();
    void EffectOn(TokenViewBase& tokenView);
    void EffectOff();

    Direction::BattleTargetFocusCamera& FocusCamera() { return m_battleTargetFocusCamera; }
    TokenViewBase* CurrentTokenView() const { return m_currentTokenView.Get(); }
    const std::shared_ptr<TargetEffect>& CurrentEffect() const { return m_currentEffect; }
    const BattleCardPtr& SelectedCard() const { return m_selectedCardData; }
    EnemyStatusView* PanelAt(int idx) const;

protected:
    void SetupView(IManageableBattleAction& manageable) override;
    // The field's panel steps for a newly registered combatant view: its panel is bound and set up
    // before the other registry subscribers hear of the view.
    void OnAddView(TokenViewBase* view) override;
    void OnDestroy() override { this->m_disposables.Dispose(); }

private:
    void BindPanels(TokenViewBase& view);

    std::vector<Engine::Handle<Engine::RectTransform>> m_points;
    Direction::BattleTargetFocusCamera m_battleTargetFocusCamera;
    Engine::Handle<TokenViewBase> m_currentTokenView;
    std::shared_ptr<TargetEffect> m_currentEffect;
    BattleCardPtr m_selectedCardData;
    CardUsingAction* m_cardUsingAction = nullptr;
    IManageableBattleAction* m_manageable = nullptr;
    EnemyStatusSpawner* m_enemyStatusSpawner = nullptr;
    Engine::Handle<PartnerStatusView> m_partnerStatusView;
    Engine::Handle<FieldView> m_field;
    // The combatants the spawn streams announced, for the views that arrive later.
    std::map<std::string, std::weak_ptr<TokenOperator::Enemy>> m_enemies;
    TokenOperator::Partner* m_partner = nullptr;
    std::map<std::string, Engine::Handle<TokenViewBase>> m_waiting;
};

// The panels on the canvas: the partner's, the enemy anchors and the layout view. Set up after the
// field view, so that every combatant view gets its panel before the other views see it.
// The intent icons go on the panels, so they are set up after the layout view.
class StatusViewSet final : public Helper::IViewInitializable {
public:
    StatusViewSet(Engine::SceneNode& canvas, FieldView* field);
    void Setup(IManageableBattleAction& manageable) override;
    EnemyStatusLayoutView* Layout() const { return m_layout.Get(); }
    PartnerStatusView* Partner() const { return m_partner.Get(); }
    NextEventActionView* Intents() const { return m_intents.Get(); }

private:
    Engine::Handle<EnemyStatusLayoutView> m_layout;
    Engine::Handle<PartnerStatusView> m_partner;
    Engine::Handle<NextEventActionView> m_intents;
    std::unique_ptr<EnemyStatusSpawner> m_spawner;
};

// The status panels and intent icons of the view set, on its canvas.
std::unique_ptr<StatusViewSet> AddStatusViews(Engine::SceneNode& canvas, FieldView* field);

}  // namespace Zelt::App::Battle::View
