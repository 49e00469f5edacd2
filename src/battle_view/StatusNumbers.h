#pragma once
// The numbers that pop up over a combatant: the damage it took, the health it got back, or the amount
// of a status effect with the effect's icon. Pooled views, staggered when several stand on one
// combatant, popped digit by digit. Damage and status numbers release their step when they end.

#include <memory>
#include <string>
#include <vector>

#include "battle/tokens/ITaskHandler.h"
#include "battle/view/ViewContract.h"
#include "battle_view/TokenViews.h"
#include "core/assets/PoolSpawnerBase.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Battle::StatusAffects {
class StatusAffectBase;
}

namespace Zelt::App::Battle::View {

// What a number follows: the point over the combatant, and the count of numbers shown on it.
class IStatusNumbersFollowable {
public:
    virtual ~IStatusNumbersFollowable() = default;
    // None once the combatant's view is gone.
    virtual Engine::Transform* ShowPosition() const = 0;
    // Raises the count and gives it as it was before: the first number on a combatant gets 0.
    virtual int IncrementShowStatusCount() = 0;
    virtual void DecrementShowStatusCount() = 0;
};

// A token view as a follow target. The view may be destroyed while a number still shows (a combatant
// hit without waiting for its view and then defeated); the target then has no point and counts
// nothing.
class TokenFollowTarget final : public IStatusNumbersFollowable {
public:
    explicit TokenFollowTarget(TokenViewBase& view) : m_view(&view) {}
    Engine::Transform* ShowPosition() const override;
    int IncrementShowStatusCount() override;
    void DecrementShowStatusCount() override;

private:
    Engine::Handle<TokenViewBase> m_view;
};

class StatusNumbersView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    enum class ShowType : int { Invalid = 0, Damage = 1, Buff = 2, Heal = 3 };
    // The slots a number has, units first.
    static constexpr int k_digitCount = 4;

    // Builds the flat number under node: the digit slots, the icon and the kind's states.
    static StatusNumbersView& Build(Engine::SceneNode& node);

    // Shows one number and ends when the kind's animation has ended.
    Engine::Task<> Show(IStatusNumbersFollowable& followTarget, ShowType showType, int value, std::string icon);
    // The world position in the local space of the rectangle this view stands in.
    Engine::Vector2 GetUIPosition(Engine::Vector3 worldPosition) const;

    // The state name of a kind; a kind outside the enumeration is an out-of-range error.
    static std::string StateName(ShowType showType);

    // After the battle camera has moved the field for the frame.
    int ExecutionOrder() const override { return Engine::CameraExecutionOrder::kBrain + 100; }

    const std::vector<Engine::Handle<Engine::Ui::Text>>& Digits() const { return m_digits; }
    // The dark plate behind the written digits.
    Engine::RectTransform* Backing() const { return m_backing.Get(); }
    Engine::Ui::Image* Icon() const { return m_icon.Get(); }
    Engine::ClipPlayer* Player() const { return m_clipPlayer.Get(); }

    float m_sequenceInterval = 0.0625f;
    float m_scale = 2.0f;
    float m_scaleTime = 0.25f;
    // "複数生成された際にずらすオフセット値": the shift per number already shown on the same combatant.
    Engine::Vector2 m_shiftOffset{10.0f, -10.0f};

protected:
    // A placed number stays over its combatant's point while the camera leans in and back: left where
    // the point was at its start, it would stand over another combatant once the field moves.
    void LateUpdate() override;

private:
    // Writes the digits of value into the slots; gives the highest slot written.
    int WriteDigits(int value);
    void PlaceAt(const IStatusNumbersFollowable& followTarget);

    // The target a placed number follows, and how many offsets it stands from the point.
    IStatusNumbersFollowable* m_following = nullptr;
    int m_shiftCount = 0;

    std::vector<Engine::Handle<Engine::Ui::Text>> m_digits;
    Engine::Handle<Engine::RectTransform> m_backing;
    Engine::Handle<Engine::Ui::Image> m_icon;
    Engine::Handle<Engine::ClipPlayer> m_clipPlayer;
};

class StatusNumbersSpawner final : public ResourceManagement::PoolSpawnerBase<StatusNumbersView> {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_assetAddress = "UI/StatusNumbersView";

    // Registers the number's template once per process.
    static void RegisterTemplate();
    // The most recently returned view, or a new one; placed under parent and active. Empty when the
    // template cannot be made.
    Engine::Task<Engine::Handle<StatusNumbersView>> Spawn(Engine::SceneNode& parent);
};

class StatusNumbersRootView final : public Engine::Component,
                                    public Helper::ManagedView<TokenViewBase>::Subscriber {
public:
    static constexpr bool kCloneable = false;

    void SetSpawner(StatusNumbersSpawner& spawner) { m_statusNumbersSpawner = &spawner; }

    // "BuffIcon/{0}.png" with the buff type's name.
    static std::string GetBuffIconAssetAddress(const StatusAffects::StatusAffectBase& statusAffect);

    // The reactions to the three streams, started by them and awaited by nobody; public for tests.
    Engine::Task<> OnDamaged(ITaskHandler* handler, TokenOperator::Token* token, int value);
    Engine::Task<> OnHeal(TokenOperator::Token* token, int value);
    Engine::Task<> OnStatusAffect(ITaskHandler* handler, TokenOperator::Token* token,
                                  std::shared_ptr<StatusAffects::StatusAffectBase> affect);
    Engine::Task<> SpawnNumbersAsync(TokenOperator::Token* token, StatusNumbersView::ShowType showType,
                                     int numberValue, std::string icon);

    // Seconds between the event and the number's rent.
    static constexpr float k_spawnDelaySec = 0.1f;

protected:
    void SetupView(IManageableBattleAction& manageable) override;
    void OnDestroy() override { this->m_disposables.Dispose(); }

private:
    Engine::Handle<StatusNumbersSpawner> m_statusNumbersSpawner;
};

}  // namespace Zelt::App::Battle::View
