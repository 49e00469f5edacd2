#pragma once
// The combatants: health, money and status container, the damage pipeline, the heal and defeat
// steps, and their events on the token's own streams and on its battle's.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <functional>
#include <utility>
#include <vector>

#include "battle/tokens/BattleEnums.h"
#include "battle/tokens/EnergyData.h"
#include "battle/tokens/Health.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/tokens/IToken.h"
#include "battle/tokens/TokenReaction.h"
#include "engine/runtime/Guid.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Subject.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/FramePool.h"
#include "engine/task/Task.h"

#include "battle/tokens/StatusAffectBase.h"

namespace Zelt::App::Battle {
class BattleActionContext;
class IManageableBattleAction;
class StatusAffect;
class ReceiveTokenReactionEvent;
namespace Helper {
class MstReactionGroup;
}
}  // namespace Zelt::App::Battle

namespace Zelt::App::Mst::Class {
class Costume;
}

namespace Zelt::App::Battle::TokenOperator {

class Token;
class TokenReactionScheduler;

using DamagedEvent = std::tuple<ITaskHandler*, Token*, std::shared_ptr<DamageResult>>;
using HealEvent = std::tuple<Token*, HealResult*>;
using DefeatEvent = std::tuple<Token*, bool>;
using StatusAffectBase = StatusAffects::StatusAffectBase;
using StatusAffectPtr = std::shared_ptr<StatusAffectBase>;
using StatusAffectEvent = std::tuple<ITaskHandler*, Token*, StatusAffectPtr>;
using StatusAffectTokenEvent = std::tuple<Token*, StatusAffectPtr>;
using ActiveChangeEvent = std::tuple<Token*, bool>;
// The reaction and the request's texts stay valid until the handle is completed.
using PlayReactionEvent = std::tuple<const TokenReaction*, ITaskHandler*>;
using PlayEffectEvent = std::tuple<Token*, std::string_view, int, ITaskHandler*>;

// What every token of one battle announces, owned by the battle's context; a token of no battle
// announces on the set of such tokens.
struct TokenEvents {
    Engine::Subject<DamagedEvent> damaged;
    Engine::Subject<HealEvent> heal;
    Engine::Subject<DefeatEvent> defeat;
    Engine::Subject<Token*> destroy;
    Engine::Subject<StatusAffectEvent> statusAffect;
    Engine::Subject<StatusAffectTokenEvent> newStatusAffect;
    Engine::Subject<StatusAffectTokenEvent> addStatusAffect;
    Engine::Subject<ActiveChangeEvent> activeChange;
    Engine::Subject<PlayReactionEvent> playReaction;
    Engine::Subject<PlayEffectEvent> playEffect;
    // Open reaction scopes of the battle's tokens.
    int openReactions = 0;
    // Reactions and animations complete at once while it is set.
    bool reactionSkip = false;
    // Rule work a defeat's subscribers started and did not finish at once (a charm's draw): the defeat
    // ends after it, so that the step which dealt the blow goes on after it too, however long a view
    // holds it up.
    std::vector<Engine::Task<>> defeatFollowUps;
};

class Token : public IToken {
public:
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    ~Token() override = default;

    const std::string& Guid() const override {
        // Drawn at construction, written out only when asked for: few tokens ever are.
        if (m_guid.empty()) m_guid = m_guidValue.ToString();
        return m_guid;
    }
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
    const Engine::PooledVector<std::shared_ptr<DamageResult>>& LatestDamageResults() const { return m_latestDamageResults; }
    void ClearLatestDamageResults() { m_latestDamageResults.clear(); }

    // The damage pipeline: status effects, the partner's damage suppression, health, events, then a
    // pause and, after a lethal hit, the defeat step.
    // The reaction ID is read before the first suspension only.
    virtual Engine::Task<> TakeDamageTask(std::shared_ptr<DamageResult> damageResult, Engine::CancellationToken ct,
                                          std::string_view reactionID = {}, DamagedOption option = DamagedOption::None);
    void Heal(HealResult& healResult);
    Engine::Task<> DefeatTask(Engine::CancellationToken ct, bool forceDefeat);
    // Takes this token's orders off the turn sequence, announces it and lets the subclass take it off
    // the field.
    Engine::Task<> DestroyTask(Engine::CancellationToken ct);

    // Adds a status effect by buff ID (with the partner's bonus for effects not from an enemy) or by
    // record. A debuff sent back or copied by another holder's effect is marked as a bounce.
    Engine::Task<> AddStatusAffectTask(std::string_view buffID, Token* affectFrom,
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
    // The events of every token of one battle.
    static TokenEvents& EventsOf(const IManageableBattleAction& battle);
    static Engine::Observable<Token*> OnAnyDestroyedAsObservable(const IManageableBattleAction& battle) {
        return EventsOf(battle).destroy.AsObservable();
    }
    static Engine::Observable<StatusAffectEvent> OnAnyStatusAffectAsObservable(const IManageableBattleAction& battle) {
        return EventsOf(battle).statusAffect.AsObservable();
    }
    static Engine::Observable<StatusAffectTokenEvent> OnAnyNewStatusAffectAsObservable(
        const IManageableBattleAction& battle) {
        return EventsOf(battle).newStatusAffect.AsObservable();
    }
    static Engine::Observable<DamagedEvent> OnAnyDamagedAsObservable(const IManageableBattleAction& battle) {
        return EventsOf(battle).damaged.AsObservable();
    }
    static Engine::Observable<HealEvent> OnAnyHealAsObservable(const IManageableBattleAction& battle) {
        return EventsOf(battle).heal.AsObservable();
    }
    static Engine::Observable<DefeatEvent> OnAnyDefeatAsObservable(const IManageableBattleAction& battle) {
        return EventsOf(battle).defeat.AsObservable();
    }
    static Engine::Observable<ActiveChangeEvent> OnAnyActiveChangeAsObservable(const IManageableBattleAction& battle) {
        return EventsOf(battle).activeChange.AsObservable();
    }
    static Engine::Observable<PlayReactionEvent> OnAnyReactionAsObservable(const IManageableBattleAction& battle) {
        return EventsOf(battle).playReaction.AsObservable();
    }
    static Engine::Observable<PlayEffectEvent> OnAnyPlayEffect(const IManageableBattleAction& battle) {
        return EventsOf(battle).playEffect.AsObservable();
    }
    // The same events of every battle in the process together, for observers outside any one battle
    // (test recorders, debug tools); the battle's own code listens to its battle's.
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

    // Open reaction scopes of this token and of all tokens of every battle.
    int StackExecuteReactionCount() const { return m_stackExecuteReactionCount; }
    static int TotalStackExecuteReactionCount() { return TotalReactions(); }
    static void StaticParameterInitialized() { TotalReactions() = 0; }

    class ReactionScope {
    public:
        explicit ReactionScope(Token& token) : m_token(token) {
            ++m_token.m_stackExecuteReactionCount;
            ++m_token.Events().openReactions;
            ++TotalReactions();
        }
        ~ReactionScope() {
            --m_token.m_stackExecuteReactionCount;
            --TotalReactions();
            --m_token.Events().openReactions;
        }
        ReactionScope(const ReactionScope&) = delete;
        ReactionScope& operator=(const ReactionScope&) = delete;

    private:
        Token& m_token;
    };

    // Completes once this token has no open reaction scope (tested at once, then once per frame);
    // cancelled by the battle's destroy token.
    Engine::Task<> GetCompletedReactionTask();
    // The same for every token of the battle together.
    static Engine::Task<> GetAllCompletedReactionTask(BattleActionContext& context);

    // --- Reactions, timelines, effects and voices the views carry out ---
    TokenOperator::TokenReactionScheduler* TokenReactionScheduler() const { return m_tokenReactionScheduler; }
    void SetActive(bool isActive);
    static Engine::Observable<ActiveChangeEvent> OnAnyActiveChangeAsObservable() {
        return AnyActiveChange().AsObservable();
    }
    // Reactions and animations of the battle's tokens complete at once while it is set.
    static void SetSkipReactionMode(const IManageableBattleAction& battle, bool isReactionSkip) {
        EventsOf(battle).reactionSkip = isReactionSkip;
    }
    bool IsReactionSkip() const { return Events().reactionSkip; }
    // Binds the schedule to this token and queues it on the battle's scheduler.
    void RequestScheduleReaction(ReactionSchedulePtr reactionSchedule);

    // The effect's group and the reaction are copied for the views: the caller's may go at once.
    Engine::Task<> PlayEffectTask(std::string_view groupId, int index, const Engine::CancellationToken& ct);
    Engine::Task<> PlayAnimationTask(std::string tokenTimelineName, DirectorWrapMode wrapMode,
                                     const Engine::CancellationToken& ct);
    Engine::Task<> PlayReactionTask(const TokenReaction& reaction, const Engine::CancellationToken& ct);
    // The reaction group's camera timeline with this token reacting at its first marker; holds a
    // reaction scope while it runs.
    Engine::Task<> PlayTokenTimelineTask(std::string_view reactionGroupID, std::string_view characterID,
                                         const Engine::CancellationToken& ct);
    TokenReaction GetTokenReaction(std::string triggerName, DirectorWrapMode wrapMode) {
        return TokenReaction(this, std::move(triggerName), {}, nullptr, false, 1.0f, wrapMode);
    }
    // Pooled; the caller gives it back.
    ReceiveTokenReactionEvent* GetMarkerReceiveEventByTrigger(std::string triggerName);
    ReceiveTokenReactionEvent* GetMarkerReceiveEventByGroupID(std::string_view reactionGroupID);
    // The same for a group already found (its draw is this token's timeline's).
    ReceiveTokenReactionEvent* MarkerReceiveEventOf(const Helper::MstReactionGroup& group);

    Engine::Observable<PlayReactionEvent> OnReactionAsObservable() const { return m_onPlayReaction.AsObservable(); }
    static Engine::Observable<PlayReactionEvent> OnAnyReactionAsObservable() { return AnyPlayReaction().AsObservable(); }
    static Engine::Observable<PlayEffectEvent> OnAnyPlayEffect() { return AnyPlayEffect().AsObservable(); }

    // Reactions of several tokens on the markers of one camera timeline. Copies share the list; a
    // sequence plays its reactions once.
    class CameraTimelineInfoSequence {
    public:
        CameraTimelineInfoSequence() : m_reactions(std::make_shared<std::vector<std::pair<int, TokenReaction>>>()) {}
        CameraTimelineInfoSequence& RegisterReaction(int markerIndex, TokenReaction tokenReaction);
        CameraTimelineInfoSequence& RegisterReaction(int markerIndex, Token* token, std::string timelineName,
                                                     PlayableHandle origin, const ITimelineMarker* marker,
                                                     bool isPreload, float controlReturnRate,
                                                     DirectorWrapMode wrapMode);
        // Waits on the battle's destroy token, not a caller's.
        Engine::Task<> PlayAsync(BattleActionContext& context, std::string cameraTimelineName,
                                 std::function<void()> onPlayDirectorCallBack = nullptr);
        const std::vector<std::pair<int, TokenReaction>>& Reactions() const { return *m_reactions; }

    private:
        std::shared_ptr<std::vector<std::pair<int, TokenReaction>>> m_reactions;
    };
    static CameraTimelineInfoSequence CreateCameraTimelineSequence() { return CameraTimelineInfoSequence(); }

    // Marks a voice of this token as playing until disposed (or destroyed); a second disposal does
    // nothing.
    class PlayingVoiceScope {
    public:
        PlayingVoiceScope() = default;
        explicit PlayingVoiceScope(Token* token) : m_token(token) {}
        PlayingVoiceScope(PlayingVoiceScope&& other) noexcept : m_token(std::exchange(other.m_token, nullptr)) {}
        PlayingVoiceScope& operator=(PlayingVoiceScope&& other) noexcept {
            if (this != &other) {
                Dispose();
                m_token = std::exchange(other.m_token, nullptr);
            }
            return *this;
        }
        PlayingVoiceScope(const PlayingVoiceScope&) = delete;
        PlayingVoiceScope& operator=(const PlayingVoiceScope&) = delete;
        ~PlayingVoiceScope() { Dispose(); }
        void Dispose();

    private:
        Token* m_token = nullptr;
    };
    PlayingVoiceScope CreatePlayingVoiceScope();
    bool IsPlayingVoice() const { return m_playingVoiceCount > 0; }

    // This token's own timeline for a reaction group (its kind's; empty for an empty ID or no kind,
    // the fallback when none is found).
    std::string GetTokenTimelineName(std::string_view reactionGroupID) const;
    // Which timeline of a reaction group is this token's own: the player's unless a kind says otherwise.
    virtual TokenTimelineKind TimelineKind() const { return TokenTimelineKind::Player; }

protected:
    Token(std::string name, BattleActionContext* context, int maxHp, int hp, int money,
          std::unique_ptr<IStatusAffect> statusAffect = nullptr,
          TokenOperator::TokenReactionScheduler* tokenReactionScheduler = nullptr);

    // The character whose camera timelines the damage reaction uses; none by default.
    virtual std::string DamageCharacterID() const { return {}; }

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
    static Engine::Subject<ActiveChangeEvent>& AnyActiveChange();
    static Engine::Subject<PlayReactionEvent>& AnyPlayReaction();
    static Engine::Subject<PlayEffectEvent>& AnyPlayEffect();
    // This token's battle's events (those of the tokens of no battle when it has none).
    TokenEvents& Events() const;
    static TokenEvents& UnboundEvents();

    Engine::Guid m_guidValue;
    mutable std::string m_guid;
    std::string m_name;
    Battle::Health m_health;
    Battle::Money m_money;
    std::unique_ptr<IStatusAffect> m_statusAffect;
    Battle::StatusAffect* m_container;
    BattleActionContext* m_context;
    int m_executeActionCount = 0;
    int m_stackExecuteReactionCount = 0;
    Engine::CompositeDisposable m_statusUpdateEventDisposables;
    Engine::PooledVector<std::shared_ptr<DamageResult>> m_latestDamageResults;
    Engine::Subject<std::shared_ptr<DamageResult>> m_onDamaged;
    Engine::Subject<HealResult*> m_onHeal;
    Engine::Subject<DefeatEvent> m_onDefeat;
    Engine::Subject<Token*> m_onDestroy;
    Engine::Subject<StatusAffectBase*> m_onNewStatusAffect;
    Engine::Subject<StatusAffectPtr> m_onStatusAffect;
    Engine::Subject<StatusAffectPtr> m_onAddStatusAffect;
    TokenOperator::TokenReactionScheduler* m_tokenReactionScheduler;
    Engine::Subject<PlayReactionEvent> m_onPlayReaction;
    int m_playingVoiceCount = 0;
};

// The source of hits and effects that come from nobody; nothing can be added to it.
class EmptyToken final : public Token {
public:
    static EmptyToken& Instance();

protected:
    TokenTimelineKind TimelineKind() const override { return TokenTimelineKind::None; }

private:
    EmptyToken();
};

// The player's combatant: kept in step with the run save's hit points and money, keeping the
// player's card attack values current, and clearing the turn sequence when it falls.
class Partner final : public Token, public std::enable_shared_from_this<Partner> {
public:
    using MstCostumePtr = std::shared_ptr<const Mst::Class::Costume>;

    Partner(std::string name, int maxHp, int hp, int money, MstCostumePtr mstCostume, BattleActionContext* context,
            TokenOperator::TokenReactionScheduler* scheduler, std::unique_ptr<IStatusAffect> statusAffect = nullptr);
    Partner(BattleActionContext* context, int maxHp, int hp, int money,
            std::unique_ptr<IStatusAffect> statusAffect = nullptr,
            TokenOperator::TokenReactionScheduler* tokenReactionScheduler = nullptr);
    ~Partner() override;

    bool IsPartner() const override { return true; }
    const MstCostumePtr& MstCostume() const { return m_mstCostume; }
    // The player side's bonuses to effect values, given to effects that no enemy applies.
    const StatusAffects::AdditionalPackagePtr& PlayerSideAdditionalPackage() const {
        return m_playerSideAdditionalPackage;
    }
    // The record ID of the enemy whose hit reached the partner last; empty for a hit without an
    // enemy source, none before the first hit.
    std::optional<std::string> LastEnemyIDToAttack;

    Engine::Task<> TakeDamageTask(std::shared_ptr<DamageResult> damageResult, Engine::CancellationToken ct,
                                  std::string_view reactionID = {}, DamagedOption option = DamagedOption::None) override;

protected:
    void OnDamageAfter(DamageResult& damageResult) override;
    Engine::Task<> OnDefeatTask(Engine::CancellationToken ct, bool forceDefeat) override;
    Engine::Task<> OnDestroyTask(Engine::CancellationToken ct) override;

private:
    void SetupLinks();

    StatusAffects::AdditionalPackagePtr m_playerSideAdditionalPackage =
        Engine::MakePooled<StatusAffects::StatusAffectAdditionalPackage>();
    MstCostumePtr m_mstCostume;
};

}  // namespace Zelt::App::Battle::TokenOperator
