/*
 * Turns the battle model's event streams into views on the field and tells the model when each
 * step is finished. SetParts builds the spawners first; SetupView then subscribes to the streams,
 * and their callbacks start coroutines that are not awaited. A spawn coroutine creates a view,
 * waits for its setup, registers it with AddToken and only then completes its handler, so the
 * model's next step can already find the view by GUID. Activation, destruction, reactions and
 * effects all look the view up through Find and do nothing visible when there is none.
 */
#include "battle_view/FieldView.h"

#include "battle/flow/EnemySpawnAction.h"
#include "battle/flow/FamiliarActions.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/tokens/Familiar.h"
#include "battle/tokens/StatusAffectClasses.h"
#include "battle/tokens/Token.h"
#include "battle_view/direction/TimelineMarkers.h"
#include "engine/anim/Tween.h"
#include "engine/anim/UiTween.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/Waits.h"
#include "master/records/SpecialCard.h"

namespace Zelt::App::Battle::View {

namespace {

// One completion for a handler, whichever of its two paths comes first: the pool hands a completed
// handler to the next step, so a second call would release a step this reaction never owned.
struct CompleteOnce {
    // May be null: the call then only marks itself done.
    ITaskHandler* handler = nullptr;
    bool done = false;
    void operator()() {
        if (done) return;
        done = true;
        if (handler) handler->DoComplete();
    }
};

// Takes its own share of the completion because the reaction that started it may have ended by the
// time the wait is over. If the play has already completed the handler, the call after the wait
// does nothing.
Engine::Task<> ReleaseEarly(float seconds, std::shared_ptr<CompleteOnce> complete,
                            Engine::CancellationToken ct) {
    auto wait = Engine::Delay(seconds, ct);
    co_await wait;
    (*complete)();
}

}  // namespace

// Must run before SetupView, which passes the battle on to the enemy spawner only if that spawner
// exists. A part left null leaves its spawner null, and a spawn of that kind then completes its
// handler without creating a view.
void FieldView::SetParts(const Parts& parts) {
    m_partnerSpawnPoint = parts.partnerSpawnPoint;
    if (parts.partnerSpawnPoint)
        m_partnerSpawner = std::make_unique<PartnerSpawner>(*parts.partnerSpawnPoint);
    if (parts.enemyLayoutGroup) m_enemySpawner = std::make_unique<EnemySpawner>(*parts.enemyLayoutGroup);
    if (parts.familiarLayout) m_familiarSpawner = std::make_unique<FamiliarSpawner>(*parts.familiarLayout);
}

// Returns null for a null token and for one whose view is not registered, which includes the time
// in which a spawned view is still being set up.
TokenViewBase* FieldView::Find(const TokenOperator::Token* token) const {
    TokenViewBase* view = nullptr;
    if (!token || !TryGetView(token->Guid(), view)) return nullptr;
    return view;
}

// An action the battle does not have is skipped, so its stream simply never fires here. The
// callbacks capture this, so their subscriptions go into m_disposables, which OnDestroy disposes.
void FieldView::SetupView(IManageableBattleAction& manageable) {
    auto& d = this->m_disposables;
    if (auto* spawn = manageable.GetAction<PartnerSpawnAction>()) {
        d.Add(spawn->OnSpawnAsObservable().Subscribe(
            [this](const SpawnPartnerEvent& e) { OnSpawnPartner(std::get<0>(e), std::get<1>(e)).Forget(); }));
    }
    if (auto* spawn = manageable.GetAction<EnemySpawnAction>()) {
        d.Add(spawn->OnSpawnEnemyAsObservable().Subscribe([this](const SpawnEnemyEvent& e) {
            OnSpawnEnemy(std::get<0>(e), std::get<1>(e), std::get<2>(e)).Forget();
        }));
    }
    if (auto* spawn = manageable.GetAction<FamiliarSpawnAction>()) {
        d.Add(spawn->OnSpawnFamiliarAsObservable().Subscribe(
            [this](const FamiliarEvent& e) { OnSpawnFamiliar(std::get<0>(e), std::get<1>(e)).Forget(); }));
    }
    d.Add(TokenOperator::Token::OnAnyActiveChangeAsObservable(manageable).Subscribe(
        [this](const TokenOperator::ActiveChangeEvent& e) {
            OnActiveChangeToken(std::get<0>(e), std::get<1>(e));
        }));
    d.Add(TokenOperator::Token::OnAnyDestroyedAsObservable(manageable).Subscribe(
        [this](TokenOperator::Token* token) { OnDestroyToken(token); }));
    d.Add(TokenOperator::Token::OnAnyReactionAsObservable(manageable).Subscribe(
        [this](const TokenOperator::PlayReactionEvent& e) {
            const auto* reaction = std::get<0>(e);
            // Without a reaction there is nothing to play, but the handler still has to be
            // completed or the step waiting on it would not go on.
            if (!reaction) {
                if (auto* handler = std::get<1>(e)) handler->DoComplete();
                return;
            }
            // Copied: the model's reaction may go back to its pool before the play ends.
            OnPlayTokenReaction(*reaction, std::get<1>(e)).Forget();
        }));
    d.Add(TokenOperator::Token::OnAnyPlayEffect(manageable).Subscribe([this](const TokenOperator::PlayEffectEvent& e) {
        OnPlayTokenEffect(std::get<0>(e), std::string(std::get<1>(e)), std::get<2>(e), std::get<3>(e))
            .Forget();
    }));
    if (auto* turnEnd = manageable.GetAction<PlayerTurnEndAction>()) {
        d.Add(turnEnd->OnTurnEndAsObservable().Subscribe(
            [this](const Engine::Unit&) { OnPlayIdleAnimation(); }));
    }
    if (auto* thinking = manageable.GetAction<PlayerThinkingHandAction>()) {
        d.Add(thinking->OnEntryAsObservable().Subscribe([this](const Engine::Unit&) { OnPlayerCardSelecting(); }));
    }
    d.Add(Engine::MessageBroker::Default().Receive<HUDChangeData>().Subscribe(
        [this](const HUDChangeData& data) {
            // A message may concern other HUD parts; the flag changes only when its type includes
            // the enemy status.
            if (BattleEnumExtensions::HasHUDType(data.HUDType(), HUDType::EnemyStatus))
                m_isShowEnemyHUD = data.IsShow();
        }));
    if (m_enemySpawner) m_enemySpawner->Setup(manageable);
}

Engine::Task<> FieldView::OnSpawnPartner(TokenOperator::Partner* partner, ITaskHandler* handler) {
    if (!partner || !m_partnerSpawner) {
        if (handler) handler->DoComplete();
        co_return;
    }
    auto& view = m_partnerSpawner->Spawn();
    // Set before the setup wait, so the idle calls can reach the partner's view before Find can.
    m_partnerViewInst = &view;
    auto setup = view.Setup(*partner, m_tokenModelSpawner, partner->Context());
    co_await setup;
    AddToken(view);
    if (handler) handler->DoComplete();
}

Engine::Task<> FieldView::OnSpawnEnemy(TokenOperator::EnemyPtr enemy, std::string effectAddress,
                                       ITaskHandler* handler) {
    if (!enemy || !m_enemySpawner) {
        if (handler) handler->DoComplete();
        co_return;
    }
    auto& view = m_enemySpawner->Spawn(enemy->SpawnIndex(), effectAddress);
    auto setup = view.Setup(*enemy, m_tokenModelSpawner);
    co_await setup;
    AddToken(view);
    // An enemy that gains a shielding effect shields the others: each other enemy shows it.
    if (auto* status = dynamic_cast<StatusAffect*>(&enemy->StatusAffect())) {
        // The callback keeps the GUID rather than the enemy, so it does not depend on the enemy
        // still existing when it runs.
        const std::string guid = enemy->Guid();
        this->m_disposables.Add(status->OnAddSelfAsObservable().Subscribe(
            [this, guid](const StatusAffect::AffectEvent& e) {
                if (!dynamic_cast<StatusAffects::BuffShielding*>(std::get<0>(e))) return;
                OnEnemyShielding(guid);
            }));
    }
    if (handler) handler->DoComplete();
}

Engine::Task<> FieldView::OnSpawnFamiliar(TokenOperator::Familiar* familiar, ITaskHandler* handler) {
    if (!familiar || !m_familiarSpawner) {
        if (handler) handler->DoComplete();
        co_return;
    }
    // A familiar without a special card takes position 0.
    const int index = familiar->MstSpecialCard() ? familiar->MstSpecialCard()->SpawnPositionIndex() : 0;
    auto& view = m_familiarSpawner->Spawn(index);
    // Invisible until the model activates the familiar.
    view.GetNode().SetActive(false);
    auto setup = view.Setup(*familiar, m_tokenModelSpawner);
    co_await setup;
    AddToken(view);
    // Completed after registration, because OnActiveChangeToken finds the view through Find and
    // could not show an unregistered familiar.
    if (handler) handler->DoComplete();
}

// Skips the shielding enemy itself and any view that is not an enemy's. With enemies A, B and C
// and a partner registered, a shield gained by A plays the effect on B and C only.
void FieldView::OnEnemyShielding(const std::string& shieldingGuid) {
    for (const auto& [guid, view] : Views) {
        if (guid == shieldingGuid || !dynamic_cast<EnemyView*>(view)) continue;
        view->CreateEffect("Shielding", 1);
    }
}

void FieldView::OnPlayerCardSelecting() {
    if (auto* partner = m_partnerViewInst.Get()) partner->PlayIdle();
}

void FieldView::OnActiveChangeToken(TokenOperator::Token* token, bool isActive) {
    if (auto* view = Find(token)) view->GetNode().SetActive(isActive);
}

// Unregistering comes first because it needs the GUID entry and a live view; a token without a
// view is ignored.
void FieldView::OnDestroyToken(TokenOperator::Token* token) {
    auto* view = Find(token);
    if (!view) return;
    // Subscribers see the view with Removed while it still exists.
    Unregister(token->Guid());
    Engine::Destroy(view->GetNode());
}

Engine::Task<> FieldView::OnPlayTokenReaction(TokenOperator::TokenReaction reaction, ITaskHandler* handler) {
    // Shared with ReleaseEarly, so both paths see the same done flag and the handler is completed
    // once.
    auto complete = std::make_shared<CompleteOnce>(CompleteOnce{handler});
    auto* view = Find(reaction.Token());
    if (!view || reaction.TimelineName().empty() || !view->TimelineEventView()) {
        (*complete)();
        co_return;
    }
    ITimelineDirector* director = nullptr;
    if (m_directorLookup && !reaction.Origin().IsNull()) director = m_directorLookup(reaction.Origin());
    // Holds the director while the timeline loads, so its time does not run ahead of the
    // combatant. A preload neither pauses nor resumes it: it returns before the Resume below.
    if (!reaction.IsPreload() && director) director->Pause();
    // Read before any wait: the camera's preload markers do not outlive it.
    auto* marker = dynamic_cast<const Engine::Marker*>(reaction.Marker());
    const std::optional<double> markerTime = marker ? std::optional<double>(marker->Time()) : std::nullopt;
    auto* timeline = view->TimelineEventView();
    auto load = timeline->LoadTask(reaction.TimelineName(), reaction.IsPreload());
    // Held until the play: a reaction dropped before it never blocks the combatant's later ones.
    auto request = co_await load;
    if (reaction.IsPreload()) {
        (*complete)();
        co_return;
    }
    if (director) director->Resume();
    const float rate = reaction.ControlReturnRate();
    // A rate of zero or less releases the step once loading is done and plays nothing; the loaded
    // request is dropped.
    if (rate <= 0.0f) {
        (*complete)();
        co_return;
    }
    // The rate is the share of the director's duration after which the step is released while the
    // play goes on: 0.25 of an 8 second director releases it after 2 seconds. At 1 or more, or
    // without a director, the step is released when the play ends.
    if (rate < 1.0f && director)
        ReleaseEarly(rate * director->DurationSec(), complete, DestroyToken()).Forget();
    // Without a director the play gets an invalid graph reference and follows nothing. Wrap modes
    // other than Loop and Hold become None.
    auto play = timeline->PlayTask(std::move(request), reaction.TimelineName(),
                                   director ? director->Playable() : Engine::PlayableRef{}, markerTime,
                                   reaction.WrapMode() == TokenOperator::DirectorWrapMode::Loop   ? Engine::DirectorWrapMode::Loop
                                   : reaction.WrapMode() == TokenOperator::DirectorWrapMode::Hold ? Engine::DirectorWrapMode::Hold
                                                                                   : Engine::DirectorWrapMode::None);
    co_await play;
    (*complete)();
}

// With a view, the handler is completed 0.2 seconds after the effect starts, whatever the effect's
// own length; without one, at once.
Engine::Task<> FieldView::OnPlayTokenEffect(TokenOperator::Token* token, std::string groupId, int index,
                                            ITaskHandler* handler) {
    if (auto* view = Find(token)) {
        // The flat field's effect: a short flash of the combatant's sprite.
        view->CreateEffect(groupId, index);
        auto wait = Engine::Delay(0.2f, DestroyToken());
        co_await wait;
    }
    if (handler) handler->DoComplete();
}

void FieldView::OnPlayIdleAnimation() {
    // Empty until the first partner spawn, so a turn end before that does nothing.
    if (auto* partner = m_partnerViewInst.Get()) {
        partner->ResetDamageTrigger();
        partner->PlayIdle();
    }
}

}  // namespace Zelt::App::Battle::View
