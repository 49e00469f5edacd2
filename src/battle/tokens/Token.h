#pragma once
// The combatants: health, money and status container, the damage pipeline, the heal and defeat
// steps, and their events on the token's own streams and on class-wide ones.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/flow/BattleEnums.h"
#include "battle/flow/EnergyData.h"
#include "battle/flow/Health.h"
#include "battle/flow/ITaskHandler.h"
#include "battle/tokens/IToken.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Subject.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include "battle/flow/StatusAffectBase.h"

namespace Zelt::App::Battle {
class BattleActionContext;
class StatusAffect;
}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::TokenOperator {

class Token;

using DamagedEvent = std::tuple<ITaskHandler*, Token*, std::shared_ptr<DamageResult>>;
using HealEvent = std::tuple<Token*, HealResult*>;
using DefeatEvent = std::tuple<Token*, bool>;
using StatusAffectBase = StatusAffects::StatusAffectBase;
using StatusAffectPtr = std::shared_ptr<StatusAffectBase>;
using StatusAffectEvent = std::tuple<ITaskHandler*, Token*, StatusAffectPtr>;
using StatusAffectTokenEvent = std::tuple<Token*, StatusAffectPtr>;

class Token : public IToken {
public:
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    ~Token() override = default;

    const std::string& Guid() const override { return m_guid; }
    const std::string& Name() const { return m_name; }
    Battle::Health& Health() override { return m_health; }
    const Battle::Health& Health() const { return m_health; }
    IStatusAffect& StatusAffect() override { return *m_statusAffect; }
    // The full container; null only where a test put a stand-in in its place.
    Battle::StatusAffect* Container() const { return m_container; }
    Battle::Money& Money() { return m_money; }
    BattleActionContext* Context() const { return m_context; }
    const std::vector<StatusAffects::BuffType>* SkipBuffTypes() const override { return nullptr; }
    Engine::CompositeDisposable& StatusUpdateEventDisposables() { return m_statusUpdateEventDisposables; }
    void DisposeUpdateEvent() { m_statusUpdateEventDisposables.Dispose(); }

    virtual bool IsPartner() const { return false; }
    virtual bool IsEnemy() const { return false; }
    bool IsDead() const { return !m_health.IsAlive(); }
    int ExecuteActionCount() const { return m_executeActionCount; }
    void SetExecuteActionCount(int value) { m_executeActionCount = value; }
    void AddExecuteActionCount() { ++m_executeActionCount; }
    const std::vector<std::shared_ptr<DamageResult>>& LatestDamageResults() const { return m_latestDamageResults; }
    void ClearLatestDamageResults() { m_latestDamageResults.clear(); }

    // The damage pipeline: status effects, the partner's damage suppression, health, events, then a
    // pause and, after a lethal hit, the defeat step.
    virtual Engine::Task<> TakeDamageTask(std::shared_ptr<DamageResult> damageResult, Engine::CancellationToken ct,
                                          std::string reactionID = {}, DamagedOption option = DamagedOption::None);
    void Heal(HealResult& healResult);
    Engine::Task<> DefeatTask(Engine::CancellationToken ct, bool forceDefeat);
    // Takes this token's orders off the turn sequence, announces it and lets the subclass take it off
    // the field.
    Engine::Task<> DestroyTask(Engine::CancellationToken ct);

    // Adds a status effect by buff ID (with the partner's bonus for effects not from an enemy) or by
    // record. A debuff sent back or copied by another holder's effect is marked as a bounce.
    Engine::Task<> AddStatusAffectTask(std::string buffID, Token* affectFrom,
                                       StatusAffects::AdditionalPackagePtr baseAdditionalPackage,
                                       StatusAffectedOption option);
    Engine::Task<> AddStatusAffectTask(std::shared_ptr<const Mst::Class::Buff> mstBuff, Token* affectFrom,
                                       StatusAffects::AdditionalPackagePtr additionalPackage,
                                       StatusAffectedOption option, bool isBounce = false);

    // Announces the first effect of a type on this token (views and cards follow it).
    void NotifyNewStatusAffect(StatusAffectBase* affect);

    Engine::Observable<std::shared_ptr<DamageResult>> OnDamagedAsObservable() const { return m_onDamaged.AsObservable(); }
    Engine::Observable<HealResult*> OnHealAsObservable() const { return m_onHeal.AsObservable(); }
    Engine::Observable<DefeatEvent> OnDefeatAsObservable() const { return m_onDefeat.AsObservable(); }
    Engine::Observable<Token*> OnDestroyedAsObservable() const { return m_onDestroy.AsObservable(); }
    static Engine::Observable<Token*> OnAnyDestroyedAsObservable() { return AnyDestroy().AsObservable(); }
    Engine::Observable<StatusAffectBase*> OnNewStatusAffectAsObservable() const {
        return m_onNewStatusAffect.AsObservable();
    }
    Engine::Observable<StatusAffectPtr> OnStatusAffectAsObservable() const { return m_onStatusAffect.AsObservable(); }
    Engine::Observable<StatusAffectPtr> OnAddStatusAffectAsObservable() const {
        return m_onAddStatusAffect.AsObservable();
    }
    static Engine::Observable<StatusAffectEvent> OnAnyStatusAffectAsObservable() { return AnyStatusAffect().AsObservable(); }
    static Engine::Observable<StatusAffectTokenEvent> OnAnyNewStatusAffectAsObservable() {
        return AnyNewStatusAffect().AsObservable();
    }
    static Engine::Observable<StatusAffectTokenEvent> OnAnyAddStatusAffectAsObservable() {
        return AnyAddStatusAffect().AsObservable();
    }
    static Engine::Observable<DamagedEvent> OnAnyDamagedAsObservable() { return AnyDamaged().AsObservable(); }
    static Engine::Observable<HealEvent> OnAnyHealAsObservable() { return AnyHeal().AsObservable(); }
    static Engine::Observable<DefeatEvent> OnAnyDefeatAsObservable() { return AnyDefeat().AsObservable(); }

    // Open reaction scopes of this token and of all tokens.
    int StackExecuteReactionCount() const { return m_stackExecuteReactionCount; }
    static int TotalStackExecuteReactionCount() { return TotalReactions(); }
    static void StaticParameterInitialized() { TotalReactions() = 0; }

    class ReactionScope {
    public:
        explicit ReactionScope(Token& token) : m_token(token) {
            ++m_token.m_stackExecuteReactionCount;
            ++TotalReactions();
        }
        ~ReactionScope() {
            --m_token.m_stackExecuteReactionCount;
            --TotalReactions();
        }
        ReactionScope(const ReactionScope&) = delete;
        ReactionScope& operator=(const ReactionScope&) = delete;

    private:
        Token& m_token;
    };

protected:
    Token(std::string name, BattleActionContext* context, int maxHp, int hp, int money,
          std::unique_ptr<IStatusAffect> statusAffect = nullptr);

    virtual void OnDamageBefore(DamageResult&) {}
    virtual void OnDamageAfter(DamageResult&) {}
    virtual Engine::Task<> OnDefeatTask(Engine::CancellationToken ct, bool forceDefeat);
    virtual Engine::Task<> OnDestroyTask(Engine::CancellationToken ct);

private:
    static int& TotalReactions();
    static Engine::Subject<DamagedEvent>& AnyDamaged();
    static Engine::Subject<HealEvent>& AnyHeal();
    static Engine::Subject<DefeatEvent>& AnyDefeat();
    static Engine::Subject<Token*>& AnyDestroy();
    static Engine::Subject<StatusAffectEvent>& AnyStatusAffect();
    static Engine::Subject<StatusAffectTokenEvent>& AnyNewStatusAffect();
    static Engine::Subject<StatusAffectTokenEvent>& AnyAddStatusAffect();

    std::string m_guid;
    std::string m_name;
    Battle::Health m_health;
    Battle::Money m_money;
    std::unique_ptr<IStatusAffect> m_statusAffect;
    Battle::StatusAffect* m_container;
    BattleActionContext* m_context;
    int m_executeActionCount = 0;
    int m_stackExecuteReactionCount = 0;
    Engine::CompositeDisposable m_statusUpdateEventDisposables;
    std::vector<std::shared_ptr<DamageResult>> m_latestDamageResults;
    Engine::Subject<std::shared_ptr<DamageResult>> m_onDamaged;
    Engine::Subject<HealResult*> m_onHeal;
    Engine::Subject<DefeatEvent> m_onDefeat;
    Engine::Subject<Token*> m_onDestroy;
    Engine::Subject<StatusAffectBase*> m_onNewStatusAffect;
    Engine::Subject<StatusAffectPtr> m_onStatusAffect;
    Engine::Subject<StatusAffectPtr> m_onAddStatusAffect;
};

// The source of hits and effects that come from nobody; nothing can be added to it.
class EmptyToken final : public Token {
public:
    static EmptyToken& Instance();

private:
    EmptyToken();
};

// The player's combatant, set up from the run: hit points, maximum and money.
class Partner final : public Token {
public:
    Partner(BattleActionContext* context, int maxHp, int hp, int money,
            std::unique_ptr<IStatusAffect> statusAffect = nullptr);
    bool IsPartner() const override { return true; }
    // The player side's bonuses to effect values, given to effects that no enemy applies.
    const StatusAffects::AdditionalPackagePtr& PlayerAdditionalPackage() const { return m_playerAdditionalPackage; }

protected:
    Engine::Task<> OnDefeatTask(Engine::CancellationToken ct, bool forceDefeat) override;

private:
    StatusAffects::AdditionalPackagePtr m_playerAdditionalPackage =
        std::make_shared<StatusAffects::StatusAffectAdditionalPackage>();
};

}  // namespace Zelt::App::Battle::TokenOperator
