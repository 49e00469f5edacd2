#pragma once
// The enemies' orders on the turn sequence: one class per enemy action type. Each carries the preview
// value the intent shows and a remove event for the views; when its slot comes up it starts the
// enemy turn, plays the enemy's reaction timeline and performs its action.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/tokens/BattleEnums.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/IActionOrder.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Subscription.h"
#include "engine/rx/Unit.h"
#include "engine/task/Task.h"
#include "master/records/Buff.h"
#include "master/records/EnemyAction.h"
#include "master/records/EnemyActionPattern.h"

namespace Zelt::App::Battle {
class BattleActionContext;
namespace TokenOperator {
class Token;
class Enemy;
}  // namespace TokenOperator
}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::TokenActionOrder {

using EnemyPtr = std::shared_ptr<TokenOperator::Enemy>;
using TokenPtr = std::shared_ptr<TokenOperator::Token>;
using MstEnemyActionPtr = std::shared_ptr<const Mst::Class::EnemyAction>;
using MstEnemyActionPatternPtr = std::shared_ptr<const Mst::Class::EnemyActionPattern>;

// The buff record an enemy action names (null when none is found) and the preview it gives, as the
// order's own look-up would find them; the thinking finds them once a battle for each action.
struct EnemyActionBuffSetup {
    MstEnemyActionPtr Action;
    std::shared_ptr<const Mst::Class::Buff> Buff;
    int PreviewValue = 0;
};

// The order of the action type InValid, and the base of every other enemy order.
class EnemyActionOrder : public IActionOrder {
public:
    struct Package {
        BattleActionContext* Context = nullptr;
        int ExecuteIndex = 0;
        bool IsMultiAction = false;
        TokenOperator::Enemy* Enemy = nullptr;
        MstEnemyActionPtr EnemyAction;
        MstEnemyActionPatternPtr EnemyActionPattern;
        // Read only while the order is made; null makes an order that names a buff look it up itself.
        const EnemyActionBuffSetup* BuffSetup = nullptr;
    };

    explicit EnemyActionOrder(Package package);
    ~EnemyActionOrder() override;

    IToken& Token() const override;
    int ExecuteIndex() const override { return m_executeIndex; }
    Engine::Task<> ExecuteAsync() override;
    void OnUpdateTimeline() override { --m_executeIndex; }
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyActionOrder"; }

    TokenOperator::Enemy& Enemy() const { return *m_enemyActionPackage.Enemy; }
    // The acting enemy while it still exists; null once it is gone.
    EnemyPtr EnemyPointer() const { return m_enemy.lock(); }
    const MstEnemyActionPtr& EnemyAction() const { return m_enemyActionPackage.EnemyAction; }
    const MstEnemyActionPatternPtr& EnemyActionPattern() const { return m_enemyActionPackage.EnemyActionPattern; }
    bool IsMultiAction() const { return m_enemyActionPackage.IsMultiAction; }
    Engine::ReadOnlyReactiveProperty<int> ReadOnlyPreviewValueRP() const { return PreviewValueRP; }
    Engine::Observable<Engine::Unit> OnRemoveAsObservable() const { return m_onRemove.AsObservable(); }

protected:
    BattleActionContext& Context() const { return *m_enemyActionPackage.Context; }
    // The package's buff setup, once: it is not kept past the order's making.
    const EnemyActionBuffSetup* TakeBuffSetup() { return std::exchange(m_enemyActionPackage.BuffSetup, nullptr); }
    virtual Engine::Task<> OnExecuteOrderTask();
    virtual void SendRemove();
    // Whether the acting enemy may still act: alive, with the partner alive, and still on the field.
    bool CanAct() const;

    Engine::ReactiveProperty<int> PreviewValueRP{0};

private:
    Engine::Subject<Engine::Unit> m_onRemove;
    Package m_enemyActionPackage;
    // The enemy owns its orders, so an order holds it only weakly.
    std::weak_ptr<TokenOperator::Enemy> m_enemy;
    int m_executeIndex;
};

using EnemyActionOrderPtr = std::shared_ptr<EnemyActionOrder>;

class EnemyNoneActionOrder final : public EnemyActionOrder {
public:
    using EnemyActionOrder::EnemyActionOrder;
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyNoneActionOrder"; }
};

class EnemyChargeActionOrder final : public EnemyActionOrder {
public:
    using EnemyActionOrder::EnemyActionOrder;
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyChargeActionOrder"; }

protected:
    Engine::Task<> OnExecuteOrderTask() override;
};

class EnemyAttackActionOrder final : public EnemyActionOrder {
public:
    // Keeps the preview equal to the enemy's current attack on this action.
    class AttackCalc final : public TokenOperator::AttackPowerFollower {
    public:
        static constexpr float k_percentToRate = 0.01f;
        AttackCalc(TokenOperator::Enemy& enemy, Engine::ReactiveProperty<int>& previewValueRP, double powerPercent);
        ~AttackCalc() = default;
        void Dispose() { Unfollow(); }
        static int Calculate(TokenOperator::Enemy& enemy, double powerPercent);

    private:
        void OnAttackPowerChanged() override;

        TokenOperator::Enemy* m_enemy;
        Engine::ReactiveProperty<int>* m_previewValueRP;
        double m_powerPercent;
    };

    // Deals the previewed attack.
    class AttackFunc {
    public:
        AttackFunc(BattleActionContext& context, EnemyActionOrder& order)
            : m_context(&context), m_enemyActionOrder(&order) {}
        Engine::Task<> Execute(int previewValue);

    private:
        BattleActionContext* m_context;
        EnemyActionOrder* m_enemyActionOrder;
    };

    explicit EnemyAttackActionOrder(Package package);
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyAttackActionOrder"; }

protected:
    Engine::Task<> OnExecuteOrderTask() override;
    void SendRemove() override;

private:
    AttackCalc m_attackCalc;
    AttackFunc m_attackFunc;
};

class EnemyLifeDrainActionOrder final : public EnemyActionOrder {
public:
    using EnemyActionOrder::EnemyActionOrder;
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyLifeDrainActionOrder"; }
};

class EnemyArmorPenetrationActionOrder final : public EnemyActionOrder {
public:
    using EnemyActionOrder::EnemyActionOrder;
    std::string_view ToString() const override {
        return "Zelt.App.Battle.TokenActionOrder.EnemyArmorPenetrationActionOrder";
    }
};

class EnemySacrificeActionOrder final : public EnemyActionOrder {
public:
    explicit EnemySacrificeActionOrder(Package package);
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemySacrificeActionOrder"; }
    static Engine::Task<> DefeatTask(EnemyPtr enemy, Engine::CancellationToken ct);

protected:
    Engine::Task<> OnExecuteOrderTask() override;
    void SendRemove() override;

private:
    EnemyAttackActionOrder::AttackCalc m_attackCalc;
    EnemyAttackActionOrder::AttackFunc m_attackFunc;
};

class EnemyHealActionOrder final : public EnemyActionOrder {
public:
    using EnemyActionOrder::EnemyActionOrder;
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyHealActionOrder"; }
    static Engine::Task<> HealSingleTask(TokenPtr to, BattleActionContext& context, MstEnemyActionPtr enemyAction,
                                         Mst::Class::EnemyAction::HealType healType, int healValue);
    // The amount a heal of this type and value gives a receiver of this maximum health.
    static int HealAmount(int maxHealth, Mst::Class::EnemyAction::HealType healType, int healValue);

protected:
    Engine::Task<> OnExecuteOrderTask() override;
};

class EnemyBuffActionOrder final : public EnemyActionOrder {
public:
    explicit EnemyBuffActionOrder(Package package);
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyBuffActionOrder"; }
    static void SetupBuff(const Mst::Class::EnemyAction& enemyAction, Engine::ReactiveProperty<int>& previewValueRP,
                          std::shared_ptr<const Mst::Class::Buff>& mstBuff);
    // The same from a setup found before, or by the look-up without one.
    static void SetupBuff(const Mst::Class::EnemyAction& enemyAction, const EnemyActionBuffSetup* setup,
                          Engine::ReactiveProperty<int>& previewValueRP, std::shared_ptr<const Mst::Class::Buff>& mstBuff);
    static EnemyActionBuffSetup FindBuffSetup(const MstEnemyActionPtr& enemyAction);
    static Engine::Task<> BuffSingleTask(std::string_view buffID, TokenPtr from, TokenPtr to,
                                         StatusAffectedOption option);

    const std::shared_ptr<const Mst::Class::Buff>& MstBuff() const { return m_mstBuff; }

protected:
    Engine::Task<> OnExecuteOrderTask() override;

private:
    std::shared_ptr<const Mst::Class::Buff> m_mstBuff;
};

class EnemyAddCardActionOrder final : public EnemyActionOrder {
public:
    using EnemyActionOrder::EnemyActionOrder;
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyAddCardActionOrder"; }

protected:
    Engine::Task<> OnExecuteOrderTask() override;
};

class EnemySummonActionOrder final : public EnemyActionOrder {
public:
    using EnemyActionOrder::EnemyActionOrder;
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemySummonActionOrder"; }
    static Engine::Task<> OnSummonTask(std::string enemyID, int index, std::string targetReactionGroupID,
                                       BattleActionContext& context);

protected:
    Engine::Task<> OnExecuteOrderTask() override;

private:
    std::vector<Engine::Task<>> m_tasks;
};

class EnemyCureActionOrder final : public EnemyActionOrder {
public:
    using EnemyActionOrder::EnemyActionOrder;
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyCureActionOrder"; }
    Engine::Task<> CureSingleTask(TokenPtr to, BattleActionContext& context, MstEnemyActionPtr enemyAction);

protected:
    Engine::Task<> OnExecuteOrderTask() override;
};

class EnemyReleaseActionOrder final : public EnemyActionOrder {
public:
    using EnemyActionOrder::EnemyActionOrder;
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyReleaseActionOrder"; }
    Engine::Task<> ReleaseSingleTask(TokenPtr to, BattleActionContext& context, MstEnemyActionPtr enemyAction);

protected:
    Engine::Task<> OnExecuteOrderTask() override;
};

class EnemyEscapeActionOrder final : public EnemyActionOrder {
public:
    using EnemyActionOrder::EnemyActionOrder;
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyEscapeActionOrder"; }

protected:
    Engine::Task<> OnExecuteOrderTask() override;
};

class EnemyStealActionOrder final : public EnemyActionOrder {
public:
    explicit EnemyStealActionOrder(Package package);
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyStealActionOrder"; }

protected:
    Engine::Task<> OnExecuteOrderTask() override;
};

class EnemySelfDestructionActionOrder final : public EnemyActionOrder {
public:
    explicit EnemySelfDestructionActionOrder(Package package);
    std::string_view ToString() const override {
        return "Zelt.App.Battle.TokenActionOrder.EnemySelfDestructionActionOrder";
    }

protected:
    Engine::Task<> OnExecuteOrderTask() override;
};

}  // namespace Zelt::App::Battle::TokenActionOrder
