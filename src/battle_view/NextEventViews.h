#pragma once
// The enemies' intent icons: at the start of every player turn each enemy announces its next orders,
// and one icon per announcement goes onto its status panel, with a picture by the kind of action and,
// for attacks and buffs, a number that follows the order's preview value. The icon stays until the
// announced order (the last one of a multi-action) is carried out.

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/EnemyActionOrder.h"
#include "battle/view/ViewContract.h"
#include "battle_view/TokenViews.h"
#include "battle_view/StatusDecorators.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Battle::View {

using EnemyActionOrders = std::vector<TokenActionOrder::EnemyActionOrderPtr>;

class NextEventView final : public StatusDecoratorViewBase {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_addressHead = "NextEventIcon/Next_";

    void SetParts(Engine::Ui::Text* text, Engine::Ui::Image* icon);

    // The icon key of an order by its exact class; an order of no known class is out of range.
    static std::string GetIconAssetAddress(const TokenActionOrder::EnemyActionOrder* order);
    // The intent pictures by kind; GetIconAssetAddress names only these.
    static constexpr const char* k_iconNames[] = {"None", "Charge", "Attack", "LifeDrain", "ArmorPenetration",
                                                  "Protection", "Buff", "Debuff", "Heal", "AddCard", "Summon",
                                                  "Cure", "Release", "Escape", "SelfDestruction", "Sacrifice", "Steal"};
    static std::vector<std::string> IconAssetAddresses();

    Engine::Task<> SetupSingleAsync(TokenActionOrder::EnemyActionOrderPtr order);
    void SetupSingle(const TokenActionOrder::EnemyActionOrderPtr& order, const std::string& sprite);
    Engine::Task<> SetupMultipleAsync(EnemyActionOrders orders);
    void SetupMultiple(const EnemyActionOrders& orders, const std::string& sprite);
    void SetupValueNumberText(const TokenActionOrder::EnemyActionOrderPtr& order);
    void SetupMultipleValueNumberText(const TokenActionOrder::EnemyActionOrderPtr& order, int count);
    void SetupMultipleActionCountText(int count);

    Engine::Task<> Remove();
    void OnRemove() override { Remove().Forget(); }

    // Loads the picture at address into the icon (a flat colour by kind when no such picture exists).
    Engine::Task<> LoadSprite(std::string address);

    bool IsAssetLoaded() const { return m_isAssetLoaded; }
    const std::string& IconAddress() const { return m_iconAddress; }
    // The number as written, empty while the text is off.
    std::string Text() const;
    int EntryCount() const { return m_entryCount; }

    std::string m_actionTextFormat = "{0}";
    std::string m_multiAttackTextFormat = "<size=30>{0}</size> <size=20>x{1}</size>";
    std::string m_multiActionTextFormat = "x{0}";

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override { m_disposables.Dispose(); }

private:
    void PlayEntry();
    void SetIcon(const std::string& sprite);

    bool m_isAssetLoaded = false;
    Engine::Handle<Engine::Ui::Text> m_text;
    Engine::Handle<Engine::Ui::Image> m_icon;
    std::string m_iconAddress;
    int m_entryCount = 0;
    Engine::CompositeDisposable m_disposables;
};

class NextEventViewSpawner {
public:
    static constexpr const char* k_assetAddress = "UI/NextEventViewBase";
    explicit NextEventViewSpawner(Engine::SceneNode& parent) : m_parent(&parent) {}
    NextEventView& Spawn();
    Engine::SceneNode* Parent() const { return m_parent.Get(); }

private:
    Engine::Handle<Engine::SceneNode> m_parent;
};

class NextEventActionSetter {
public:
    // hideEnemyActions: the icons are placed inactive (a charm of the battle's run hides the actions).
    NextEventActionSetter(NextEventViewSpawner& spawner, Engine::SceneObject& bindTarget, bool hideEnemyActions);

    Engine::Task<> SetSingleEvent(StatusDecoratorRootView& rootView, TokenActionOrder::EnemyActionOrderPtr order);
    Engine::Task<> SetMultipleEvent(StatusDecoratorRootView& rootView, EnemyActionOrders orders);

private:
    // Waits until the panel holding root is active; false when the panel is gone first.
    Engine::Task<bool> WaitPanelActive(StatusDecoratorRootView& rootView);

    NextEventViewSpawner* m_nextEventViewSpawner;
    Engine::Handle<Engine::SceneObject> m_bindTarget;
    bool m_hideEnemyActions;
};

class NextEventActionView final : public Engine::Component, public Helper::ManagedView<TokenViewBase>::Subscriber {
public:
    static constexpr bool kCloneable = false;

    void SetSpawnerParent(Engine::SceneNode& parent) { m_nextEventViewSpawner = std::make_unique<NextEventViewSpawner>(parent); }
    Engine::Task<> OnNextEvent(EnemyActionOrders orders);

protected:
    void SetupView(IManageableBattleAction& manageable) override;
    void OnDestroy() override { this->m_disposables.Dispose(); }

private:
    std::unique_ptr<NextEventViewSpawner> m_nextEventViewSpawner;
    std::unique_ptr<NextEventActionSetter> m_nextEventActionSetter;
};

}  // namespace Zelt::App::Battle::View
