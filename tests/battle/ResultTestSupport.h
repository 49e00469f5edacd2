/*
 * Plays the part of the views so that the ending, special card and familiar flows can run to their
 * end in a test. The constructor records what tokens publish, Register builds the actions and
 * files them with the context, and CompleteHandlesAtOnce and CompleteTimelinesAtOnce subscribe to
 * those actions and finish the handles they send out. Register has to come first, because the
 * action pointers are null until then. A flow whose handle nobody completes keeps waiting, and
 * StepUntilDone then gives up at its frame limit.
 */
#pragma once
// A battle with the actions the ending, the special cards and the familiars reach, views that
// complete their handles when told, and a step-until-done helper on the virtual clock.

#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/FamiliarActions.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/CameraTimelineInfo.h"
#include "battle/flow/helper/TaskHandler.h"
#include "engine/rx/Disposables.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Testing {

class ResultFlowTest : public BattleTest {
protected:
    ResultFlowTest() {
        // A deck read back from its slot, as in a run: only then does it follow its special cards.
        auto& deck = Save::UserData::Instance().Deck();
        deck.Save();
        deck.Load();
        // What the tokens ask the views to play, by kind; reactions end at once.
        recorder.Add(TokenOperator::Token::OnAnyActiveChangeAsObservable().Subscribe(
            [this](const TokenOperator::ActiveChangeEvent& e) {
                played.push_back({std::get<0>(e), "active", std::get<1>(e) ? "true" : "false"});
            }));
        recorder.Add(TokenOperator::Token::OnAnyReactionAsObservable().Subscribe(
            [this](const TokenOperator::PlayReactionEvent& e) {
                const auto* reaction = std::get<0>(e);
                played.push_back({reaction->Token(), "reaction", reaction->TimelineName()});
                // Recorded first, so the entry is there before completion lets the waiting flow go
                // on. Tests that clear completeReactions have to complete the handle elsewhere; an
                // event without a handle is only recorded.
                if (completeReactions && std::get<1>(e)) std::get<1>(e)->DoComplete();
            }));
        recorder.Add(TokenOperator::Token::OnAnyDestroyedAsObservable().Subscribe([this](TokenOperator::Token* token) {
            if (auto* familiar = dynamic_cast<TokenOperator::Familiar*>(token)) returned.push_back(familiar);
        }));
    }

    // Registers the actions; the reward gets the pack and the flags.
    void Register(std::shared_ptr<Save::Parameter::DrawnRewardPackData> pack = nullptr, bool isLastBattle = false,
                  bool isLastMap = false) {
        auto& c = *context;
        condition = std::make_shared<BattleConditionAction>();
        result = std::make_shared<BattleResultAction>(c);
        turnEnd = std::make_shared<EnemyTurnEndAction>(c);
        timeline = std::make_shared<TimelineExecuteAction>();
        hud = std::make_shared<HUDChangeAction>(c);
        specialDraw = std::make_shared<SpecialCardDrawAction>(c);
        specialUsing = std::make_shared<SpecialCardUsingAction>(c);
        affect = std::make_shared<CardAbilityAffectAction>(c, abilities);
        spawn = std::make_shared<FamiliarSpawnAction>(c, nullptr);
        familiarReturn = std::make_shared<FamiliarReturnAction>(c);
        reward = std::make_shared<BattleRewardGetAction>(c, std::move(pack), isLastBattle, isLastMap);
        // Registered together after the last one is built, so the constructors above cannot yet
        // find these objects in the context.
        c.RegisterRange({condition, result, turnEnd, timeline, hud, specialDraw, specialUsing, affect, spawn,
                         familiarReturn, reward});
    }

    // Views that complete the result timeline's, the reward's, the spawn's and the dealing's handles.
    void CompleteHandlesAtOnce(bool timelineHandle = true) {
        // With false the result's timeline handle stays open, and the test decides when the ending
        // goes on.
        if (timelineHandle) {
            views->Add(result->OnTimelineStartAsObservable().Subscribe([](ITaskHandler* h) { h->DoComplete(); }));
        }
        views->Add(reward->OnRewardGetAsObservable().Subscribe([this](const RewardGetEvent& e) {
            // The pack is null when Register was called without one, so rewarded can hold null
            // entries and its size still counts the rewards.
            rewarded.push_back(std::get<0>(e));
            std::get<1>(e)->DoComplete();
        }));
        views->Add(spawn->OnSpawnFamiliarAsObservable().Subscribe([](const FamiliarEvent& e) { std::get<1>(e)->DoComplete(); }));
        views->Add(specialDraw->OnCardDrawAsObservable().Subscribe(
            [](const SpecialCardDrawEvent& e) { std::get<1>(e)->DoComplete(); }));
        // Shots are included here, so calling CompleteTimelinesAtOnce as well would record and
        // complete each shot twice.
        CompleteTimelinesAtOnce();
    }
    // Shots play for `seconds` (at once for 0): the director callback runs, the shot and its markers'
    // reactions are recorded, and the shot ends.
    void CompleteTimelinesAtOnce(float seconds = 0.0f) {
        views->Add(timeline->OnExecuteTimelineAsObservable().Subscribe([this, seconds](const ExecuteTimelineEvent& e) {
            const auto& [request, handler, onPlayDirector, isFirst] = e;
            // The callback comes as a pointer to a function object, so both the pointer and the
            // function may be empty. It runs before the shot is recorded, so entries it causes
            // come ahead of the shot's own.
            if (onPlayDirector && *onPlayDirector) (*onPlayDirector)();
            played.push_back({nullptr, "sequence", request->AssetAddress()});
            for (const auto& entry : request->Events())
                if (auto* marker = dynamic_cast<ReceiveTokenReactionEvent*>(entry.event))
                    played.push_back({marker->Reaction().Token(), "marker", marker->Reaction().TimelineName()});
            if (!handler) return;
            // At 0 the handle completes inside this handler; above 0 a detached task does it once
            // the app's frames have covered the delay.
            if (seconds <= 0.0f) {
                handler->DoComplete();
            } else {
                CompleteAfter(handler, seconds).Forget();
            }
        }));
        views->Add(timeline->OnLoadTimelineAsObservable().Subscribe([this](const LoadTimelineEvent& e) {
            played.push_back({nullptr, "load", std::get<0>(e)->AssetAddress()});
            if (std::get<1>(e)) std::get<1>(e)->DoComplete();
        }));
        views->Add(timeline->OnPrepareCardAsObservable().Subscribe([this](const PrepareCardEvent& e) {
            played.push_back({nullptr, "prepare", std::string(std::get<0>(e))});
            if (std::get<1>(e)) std::get<1>(e)->DoComplete();
        }));
    }
    // Takes its arguments by value, since the coroutine goes on after the caller has returned. The
    // handler is a plain pointer and must live until the delay has passed.
    static Engine::Task<> CompleteAfter(ITaskHandler* handler, float seconds) {
        auto wait = Engine::Delay(seconds, Engine::CancellationToken{});
        co_await wait;
        handler->DoComplete();
    }

    // Steps frame by frame and returns how many it took: 0 for a task already done. A result equal
    // to limit does not show whether the task finished on the last frame or not at all, so check
    // IsDone too.
    template <class T>
    int StepUntilDone(const Engine::Task<T>& task, int limit = 2000) {
        int frames = 0;
        while (!task.IsDone() && frames < limit) {
            app.StepFrames(1);
            ++frames;
        }
        return frames;
    }

    // An enemy on the field, or one killed holding coins.
    TokenPtr AddEnemy(int slot, int hp = 10) {
        auto enemy = std::make_shared<TestEnemy>("enemy" + std::to_string(slot), context.get(), hp, hp);
        context->FieldEnemies().Set(slot, enemy);
        return enemy;
    }
    // The enemy does not enter a field slot; made with 10 and 0 hp, it goes straight to the killed
    // list, its coins already set.
    void AddKilledEnemy(int coins) {
        auto enemy = std::make_shared<TestEnemy>("killed", context.get(), 10, 0);
        enemy->Money().Set(coins);
        context->FieldEnemies().AddKillEnemy(enemy);
    }

    static SpecialCardPtr AddSpecialCard(const std::string& id, int turnsLeft = 0) {
        auto card = std::make_shared<Save::Parameter::SpecialCardData>(id);
        // Goes into the shared user data, not into the fixture. The turns are set only once the
        // card is in the list, so that change happens to a listed card.
        Save::UserData::Instance().Deck().Data()->SpecialCardList().Add(card);
        card->TurnsLeft().SetValue(turnsLeft);
        return card;
    }
    static std::vector<std::string> SpecialCardIDs() {
        std::vector<std::string> ids;
        for (const auto& card : Save::UserData::Instance().Deck().Data()->SpecialCardList())
            ids.push_back(card->SpecialCardID());
        return ids;
    }
    // Requests and marker events waiting in their pools for the next rent.
    static int IdleRequests() { return CameraTimelineInfoPool::Instance().RentCount<CameraTimelineInfo>(); }
    // Both pools are shared by the process, so objects left idle by an earlier test count as well.
    static int IdleMarkerEvents() { return ReceiveEventPool::Instance().RentCount<ReceiveTokenReactionEvent>(); }
    // Keeps the order within one kind; for the order between kinds or the token concerned, read
    // played itself.
    std::vector<std::string> Played(const std::string& kind) const {
        std::vector<std::string> names;
        for (const auto& entry : played)
            if (entry.kind == kind) names.push_back(entry.name);
        return names;
    }

    struct PlayedEntry {
        const TokenOperator::Token* token;
        std::string kind;  // "active", "reaction", "sequence" (a shot), "marker", "load", "prepare"
        std::string name;
    };
    std::vector<PlayedEntry> played;
    // Addresses of tokens that have reported their destruction: compare them, do not follow them.
    std::vector<const TokenOperator::Familiar*> returned;
    bool completeReactions = true;  // off where a view set completes them
    // Kept apart from views, so dropping the view set does not end the recording.
    Engine::CompositeDisposable recorder;
    CardAbilityContainer abilities;
    std::shared_ptr<BattleConditionAction> condition;
    std::shared_ptr<BattleResultAction> result;
    std::shared_ptr<EnemyTurnEndAction> turnEnd;
    std::shared_ptr<TimelineExecuteAction> timeline;
    std::shared_ptr<HUDChangeAction> hud;
    std::shared_ptr<SpecialCardDrawAction> specialDraw;
    std::shared_ptr<SpecialCardUsingAction> specialUsing;
    std::shared_ptr<CardAbilityAffectAction> affect;
    std::shared_ptr<FamiliarSpawnAction> spawn;
    std::shared_ptr<FamiliarReturnAction> familiarReturn;
    std::shared_ptr<BattleRewardGetAction> reward;
    std::vector<std::shared_ptr<Save::Parameter::DrawnRewardPackData>> rewarded;
    std::unique_ptr<Engine::CompositeDisposable> views = std::make_unique<Engine::CompositeDisposable>();
    void ResetViews() { views = std::make_unique<Engine::CompositeDisposable>(); }
};

}  // namespace Zelt::App::Battle::Testing
