#pragma once
// What a status panel shows of its combatant: the health gauge with its damage preview, and the
// decorations under the panel's decoration root: one icon per status effect the combatant holds, the
// protection gauge, and the enemy's intent icon. A listener makes a decoration when a combatant gets
// a status effect of a type it did not hold; each decoration ends itself with its effect.
//
// A status panel hosts these parts: it builds a HealthGaugeView and a StatusDecoratorRootView into
// its own nodes (Build), sets the gauge up with its combatant's Health, and hands both out so that
// StatusAffectActionView finds them through the combatant's token view.

#include <functional>
#include <memory>
#include <string>

#include "battle/view/ViewContract.h"
#include "battle_view/TokenViews.h"
#include "core/assets/SpawnerBase.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Battle {
class Health;
namespace StatusAffects {
class StatusAffectBase;
}
}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::View {

// A previewed hit: the health it would take is a dark bar, the figure it would leave a light yellow,
// which reads over that bar and over the green of what is left.
inline constexpr Engine::Color k_hpPreviewLossColor{0.55f, 0.13f, 0.12f, 1.0f};
inline constexpr Engine::Color k_hpPreviewDamagedTextColor{1.0f, 0.88f, 0.42f, 1.0f};

// The picture of a gauge's bar: its sprite (none in the flat battle) and its tint.
struct GaugeSprite {
    std::string sprite;
    Engine::Color tint = Engine::Color::White();
    bool operator==(const GaugeSprite&) const = default;
};

class HealthGaugeView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_defaultDamageTextFormat = "{0}<size=25>({1})</size>";
    // The strip right of the bars that holds the maximum ("/999" at its font size).
    static constexpr float k_maxRoom = 56.0f;
    static constexpr float k_maxFontSize = 20.0f;

    // The flat gauge under node (its size is the node's): the band, the bar, the health texts.
    static HealthGaugeView& Build(Engine::SceneNode& node);

    // Shows health and follows it (its current value and, once per frame, its maximum) until
    // disposeTarget is destroyed.
    void Setup(Engine::SceneObject& disposeTarget, const Battle::Health& health);
    void OnUpdateHealth(int newValue);
    void OnUpdateMaxHealth(int newValue);
    // The health a planned hit would leave: the bar drops to afterHp, the band keeps the last health.
    void SetPreviewDamage(int currentHp, int maxHp, int afterHp);
    void SetGaugeSprite(const GaugeSprite& newSprite);
    void ResetGaugeSprite();

    Engine::Ui::Image* GaugeImage() const { return m_gaugeImage.Get(); }
    Engine::Ui::Image* PreviewGauge() const { return m_previewGauge.Get(); }
    Engine::Ui::Text* Text() const { return m_text.Get(); }
    Engine::Ui::Text* MaxHealthText() const { return m_maxHealthText.Get(); }
    GaugeSprite CurrentGaugeSprite() const;

    Engine::Color m_damagedTextColor = k_hpPreviewDamagedTextColor;
    std::string m_damageTextFormat = k_defaultDamageTextFormat;

protected:
    void OnDestroy() override { m_subscriptions->Dispose(); }

private:
    Engine::Handle<Engine::Ui::Image> m_gaugeImage;
    Engine::Handle<Engine::Ui::Image> m_previewGauge;
    Engine::Handle<Engine::Ui::Text> m_text;
    Engine::Handle<Engine::Ui::Text> m_maxHealthText;
    GaugeSprite m_defaultGaugeSprite;
    const Battle::Health* m_health = nullptr;
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
};

// The base of every decoration. Decorations are never registered in the view registry; the
// registry's members are plain storage here.
class StatusDecoratorViewBase : public Engine::Component, public Helper::IManageableView {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_entry = "entry";
    static constexpr const char* k_exit = "exit";
    // A decoration plays "exit" this long before it is destroyed.
    static constexpr float k_removeDelaySec = 0.5f;

    const std::string& Guid() const override { return m_guid; }
    void SetMessage(Helper::CollectionReactionType messageType) override { m_message = messageType; }
    Helper::CollectionReactionType Message() const override { return m_message; }
    // The decoration removes itself.
    virtual void OnRemove() = 0;

    void SetAnimator(Engine::ClipPlayer* animator) { m_animator = animator; }
    Engine::ClipPlayer* Animator() const { return m_animator.Get(); }
    void PlayEntryAnim();
    void PlayExitAnim();

protected:
    // Plays "exit", waits, and destroys this decoration's node; a decoration destroyed first ends it.
    Engine::Task<> ExitAndDestroy();

    Engine::Handle<Engine::ClipPlayer> m_animator;

private:
    std::string m_guid;
    Helper::CollectionReactionType m_message = Helper::CollectionReactionType::Invalid;
};

class StatusAffectViewBase : public StatusDecoratorViewBase {
public:
    // Follows the effect until disposeTarget is destroyed.
    virtual void Setup(Engine::SceneObject& disposeTarget, StatusAffects::StatusAffectBase& statusAffect) = 0;
};

class BuffProtectionGaugeView;

class StatusDecoratorRootView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;

    // The side of a status icon and of the protection gauge; a panel's icon row is an icon high.
    static constexpr float k_iconSize = 32.0f;
    static constexpr float k_countFontSize = 20.0f;
    static constexpr float k_gaugeSize = 30.0f;

    // The flat root under node: the gauge slot on the left, the icon row beside it, the intent slot
    // above them.
    static StatusDecoratorRootView& Build(Engine::SceneNode& node);
    // Lays the icons of an icon slot out left to right, each at its own size.
    static void MakeIconRow(Engine::SceneNode& iconSlot);
    void SetSlots(Engine::Transform* gaugeRoot, Engine::Transform* iconRoot, Engine::Transform* nextEventIconRoot);

    // Re-parents child under parent keeping its world placement, then puts it at the parent's origin.
    static void AddChild(Engine::Transform& parent, Engine::Transform& child);
    void AddStatusAffectGauge(Engine::Component& item);
    void AddStatusAffectIcon(Engine::Component& item);
    // Inactive while an equipped charm hides the enemies' actions (hidden).
    void AddNextEventIcon(Engine::Component& item, bool hidden);
    // The protection gauge in the gauge slot, or none.
    BuffProtectionGaugeView* GetBuffProtectionGaugeView();
    // Removes every active decoration, each with its exit animation.
    void Clear();

    Engine::Transform* GaugeRoot() const { return m_gaugeRoot.Get(); }
    Engine::Transform* IconRoot() const { return m_iconRoot.Get(); }
    Engine::Transform* NextEventIconRoot() const { return m_nextEventIconRoot.Get(); }

private:
    Engine::Handle<Engine::Transform> m_gaugeRoot;
    Engine::Handle<Engine::Transform> m_iconRoot;
    Engine::Handle<Engine::Transform> m_nextEventIconRoot;
    Engine::Handle<BuffProtectionGaugeView> m_buffProtectionGaugeViewCache;
};

class BuffDebuffIconView final : public StatusAffectViewBase {
public:
    void Setup(Engine::SceneObject& disposeTarget, StatusAffects::StatusAffectBase& statusAffect) override;
    void UpdateText(int value);
    void OnRemove() override;
    Engine::Task<> OnRemoveAffect();

    void SetText(Engine::Ui::Text* text) { m_text = text; }
    Engine::Ui::Text* Text() const { return m_text.Get(); }

protected:
    void OnDestroy() override { m_subscriptions->Dispose(); }

private:
    Engine::Handle<Engine::Ui::Text> m_text;
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
};

class BuffProtectionGaugeView final : public StatusAffectViewBase {
public:
    void Setup(Engine::SceneObject& disposeTarget, StatusAffects::StatusAffectBase& statusAffect) override;
    void SetCount(int value);
    // The count a planned hit of damage would leave, never below 0.
    void SetPreviewProtectionCount(int protectionCount, int damage);
    // The health bar takes the protection picture while this gauge stands.
    void BindHealthGauge(HealthGaugeView& healthGaugeView);
    void OnRemove() override;
    Engine::Task<> OnRemoveAffect();

    void SetText(Engine::Ui::Text* text) { m_text = text; }
    Engine::Ui::Text* Text() const { return m_text.Get(); }

    GaugeSprite m_healthGaugeSprite{{}, Engine::Color(0.18f, 0.40f, 0.82f, 1.0f)};
    Engine::Color m_damagedTextColor = k_hpPreviewDamagedTextColor;

protected:
    void OnDestroy() override { m_subscriptions->Dispose(); }

private:
    Engine::Handle<Engine::Ui::Text> m_text;
    Engine::Handle<HealthGaugeView> m_healthGaugeView;
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
};

class StatusAffectViewSpawner final : public ResourceManagement::SpawnerBase<StatusAffectViewBase> {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_protectionAddress = "Icon/Protection.prefab";

    // "Icon/{0}.prefab" with the buff type's name.
    static std::string IconAddress(const StatusAffects::StatusAffectBase& statusAffect);
    // The flat decorations of every buff type, once per process.
    static void RegisterTemplates();
    // The decoration under this spawner; empty when the asset cannot be made (logged).
    Engine::Task<Engine::Handle<StatusAffectViewBase>> Spawn(std::string assetAddress);
};

// The parts of a combatant's status panel the decorations go to.
struct StatusPanelParts {
    StatusDecoratorRootView* root = nullptr;
    HealthGaugeView* healthGauge = nullptr;
};
// The status panel of a token view (its StatusView); none for a combatant without one.
using StatusPanelLookup = std::function<StatusPanelParts(TokenViewBase&)>;

class StatusAffectActionView final : public Engine::Component,
                                     public Helper::ManagedView<TokenViewBase>::Subscriber {
public:
    static constexpr bool kCloneable = false;

    void SetSpawner(StatusAffectViewSpawner& spawner) { m_statusAffectViewSpawner = &spawner; }
    void SetStatusPanelLookup(StatusPanelLookup lookup) { m_lookup = std::move(lookup); }

    // A new status effect on a combatant; started by the stream, awaited by nobody; public for tests.
    Engine::Task<> OnStatusAffect(TokenOperator::Token* token, std::shared_ptr<StatusAffects::StatusAffectBase> affect);

protected:
    void SetupView(IManageableBattleAction& manageable) override;
    void OnDestroy() override { this->m_disposables.Dispose(); }

private:
    Engine::Handle<StatusAffectViewSpawner> m_statusAffectViewSpawner;
    StatusPanelLookup m_lookup;
};

}  // namespace Zelt::App::Battle::View
