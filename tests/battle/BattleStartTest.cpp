/*
 * Drives the battle's start action along its normal road, its resumed-win road and the boss
 * caption. The fixture's constructor wires the action to a timeline, a sequence and logging
 * builders, and its subscriptions complete each handler they are given at once. Builders and
 * subscriptions append to one shared log, so a test proves order by comparing a single list. Run
 * steps the app until the start task ends and passes on its failure. Suffixes read from the app's
 * own log mark entries that came after the exit line or after the sequence ran.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/DataBuilders.h"
#include "battle/flow/GameSequenceAction.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/rx/Disposables.h"
#include "master/records/MasterLanguage.h"
#include "master/records/RecordTestSupport.h"
#include "save/records/CharmData.h"

namespace Zelt::App::Battle::Testing {
namespace {

// A builder that only logs that it ran.
class LoggingBuilder final : public ContextBuilder::IDataBuilder {
public:
    LoggingBuilder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(&log) {}
    Engine::Task<> Build(BattleActionContext&, Engine::CancellationToken) override {
        m_log->push_back("build " + m_name);
        // Makes this function a coroutine, which is what gives the caller a task, already finished
        // after a single log entry.
        co_return;
    }
    // Must not write to the log: the base destructor resets the context only after this fixture's
    // members, the log among them, are gone.
    void Destroy() override {}

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class BattleStartTest : public BattleTest {
protected:
    // The context has to exist first, because the sequence and the start action take a reference
    // to it. A null battle gives a context without a battle record.
    explicit BattleStartTest(std::shared_ptr<const Mst::Class::Battle> battle = nullptr) {
        MakeContext(std::move(battle));
        timeline = std::make_shared<TimelineExecuteAction>();
        condition = std::make_shared<BattleConditionAction>();
        sequence = std::make_shared<GameSequenceAction>(*context);
        context->RegisterRange({timeline, condition, sequence});
        std::vector<std::shared_ptr<ContextBuilder::IDataBuilder>> builders;
        // The expected logs list the builds in this same order, so reordering the names breaks
        // both sequence tests.
        for (const char* name : {"partner", "enemies", "deck"})
            builders.push_back(std::make_shared<LoggingBuilder>(name, log));
        start = std::make_shared<BattleStartAction>(*context, std::move(builders));
        context->Register(start);

        // The views: every load, preparation and shot ends at once; each is logged.
        subscriptions.Add(timeline->OnPrepareCardAsObservable().Subscribe([this](const PrepareCardEvent& e) {
            log.push_back("prepare " + std::string(std::get<0>(e)));
            if (std::get<1>(e)) std::get<1>(e)->DoComplete();
        }));
        subscriptions.Add(timeline->OnLoadTimelineAsObservable().Subscribe([this](const LoadTimelineEvent& e) {
            log.push_back("load " + std::get<0>(e)->AssetAddress());
            if (std::get<1>(e)) std::get<1>(e)->DoComplete();
        }));
        subscriptions.Add(timeline->OnExecuteTimelineAsObservable().Subscribe([this](const ExecuteTimelineEvent& e) {
            const auto& [request, handler, onPlayDirector, isFirst] = e;
            // Runs before the shot is logged, so whatever the callback logs stands ahead of the
            // "play" entry. Both it and what it holds may be empty.
            if (onPlayDirector && *onPlayDirector) (*onPlayDirector)();
            log.push_back("play " + request->AssetAddress() + Exit());
            if (handler) handler->DoComplete();
        }));
        // This stream is static on Token rather than owned by the context, so the subscription
        // hears reactions from any token.
        subscriptions.Add(TokenOperator::Token::OnAnyReactionAsObservable().Subscribe(
            [](const TokenOperator::PlayReactionEvent& e) {
                if (std::get<1>(e)) std::get<1>(e)->DoComplete();
            }));
        subscriptions.Add(start->OnBattleEntryAsObservable().Subscribe(
            [this](bool cleared) { log.push_back(std::string("entry ") + (cleared ? "true" : "false")); }));
        subscriptions.Add(start->OnBattleStartAsObservable().Subscribe([this](Engine::Unit) {
            log.push_back("start" + Exit());
        }));
        subscriptions.Add(start->OnCompletedBattleSetupAsObservable().Subscribe([this](Engine::Unit) {
            log.push_back("setup-complete" + Exit() + (SequenceRan() ? " sequence-ran" : ""));
        }));
    }
    // Checks after each test of the fixture, the caption cases included, that no task handler is
    // still rented from the pool.
    ~BattleStartTest() override { EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u); }

    // Marks what was logged before: the exit line.
    std::string Exit() { return app.Log().Contains("BattleStart:Exit") ? " (after exit)" : ""; }
    // Recognises the sequence by the exact log text of the partner's action order. The
    // normal-start test expects true, which guards that text: after a change of wording, the
    // EXPECT_FALSE of the resumed win alone would still pass.
    bool SequenceRan() {
        return app.Log().Contains("<color=yellow>実行 > Zelt.App.Battle.TokenActionOrder.PartnerActionOrder</color>");
    }
    void Run(bool isCleared, std::vector<std::string> used = {}) {
        auto task = start->ExecuteAsync(isCleared, std::move(used));
        ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 600));
        // Rethrows what the start task failed with; being done does not mean it succeeded.
        task.Result();
    }

    std::vector<std::string> log;
    std::shared_ptr<TimelineExecuteAction> timeline;
    std::shared_ptr<BattleConditionAction> condition;
    std::shared_ptr<GameSequenceAction> sequence;
    std::shared_ptr<BattleStartAction> start;
    // Declared last, so it is destroyed first, ahead of the log and the actions its callbacks
    // reach through this fixture.
    Engine::CompositeDisposable subscriptions;
};

TEST_F(BattleStartTest, ANormalStartBuildsPreparesPlaysTheEntryAndThenStartsTheSequence) {
    Run(false);
    // The "setup-complete" entry below has no "sequence-ran" suffix, so the sequence had not run
    // at that moment; SequenceRan at the end shows that it did run afterwards.
    app.StepFrames(5);
    // The exit line comes after the start timeline, and the sequence runs only after the set-up is complete.
    // The battle has no record, so its entry camera timeline has no name.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "entry false", "build partner", "build enemies", "build deck", "load Timeline_bt_standardattack", "load Timeline_bt_standardattack_fade_out",
                       "load Timeline_bt_standarddamage_en", "load Timeline_bt_standarddamage_pl",
                       "load Timeline_bt_standarddamage_shake_en", "load ",
                       "start", "play ", "play Timeline_bt_start", "setup-complete (after exit)"}));
    EXPECT_TRUE(app.Log().Contains("BattleStart:Entry"));
    EXPECT_TRUE(SequenceRan());
}

TEST_F(BattleStartTest, AResumedWinRemovesTheUsedSpecialCardsAndGoesStraightToTheResult) {
    // Each used ID takes out one card, the first that matches. From sp_a, sp_b, sp_a, sp_c, using
    // sp_a leaves sp_b, sp_a, sp_c, and using sp_c then leaves sp_b, sp_a. Removing every sp_a, or
    // the last one, would give another list.
    auto& cards = Save::UserData::Instance().Deck().Data()->SpecialCardList();
    for (const char* id : {"sp_a", "sp_b", "sp_a", "sp_c"})
        cards.Add(std::make_shared<Save::Parameter::SpecialCardData>(id));
    auto result = std::make_shared<BattleResultAction>(*context);
    context->Register(result);
    subscriptions.Add(result->OnBeforeResultAsObservable().Subscribe(
        [this](const BattleResultDataPtr&) { log.push_back("result"); }));
    // Without this completion the ending would hold on to its handle until its five-second limit.
    subscriptions.Add(result->OnTimelineStartAsObservable().Subscribe([](ITaskHandler* handler) {
        if (handler) handler->DoComplete();
    }));
    Run(true, {"sp_a", "sp_c"});
    app.StepFrames(5);
    std::vector<std::string> left;
    for (int i = 0; i < cards.Count(); ++i) left.push_back(cards[i]->SpecialCardID());
    EXPECT_EQ(left, (std::vector<std::string>{"sp_b", "sp_a"}));
    // The attack and damage timelines are still loaded and "start" still fires, but the unnamed
    // entry camera and Timeline_bt_start are absent: the result follows directly.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "entry true", "build partner", "build enemies", "build deck", "load Timeline_bt_standardattack", "load Timeline_bt_standardattack_fade_out",
                       "load Timeline_bt_standarddamage_en", "load Timeline_bt_standarddamage_pl",
                       "load Timeline_bt_standarddamage_shake_en", "start",
                       "result", "play Timeline_bt_win1", "play Timeline_bt_win1_loop"}));
    EXPECT_FALSE(app.Log().Contains("BattleStart:Exit"));
    EXPECT_FALSE(SequenceRan());
}

// ---- the boss caption ----

struct CaptionCase {
    const char* name;
    int priorityOfSlot0;
    int priorityOfSlot1;
    // The whole list is compared, so a single name also demands that the caption is published
    // exactly once.
    std::vector<std::string> captions;
};

std::shared_ptr<const Mst::Class::Battle> BossBattle() {
    // Has to match the language column of the glossary rows below, through which the IDs boss_a
    // and boss_b become Boss A and Boss B.
    Mst::MasterLanguage::SetProvider([] { return std::string("ja"); });
    auto slots = Mst::Testing::EmptyTableSlots();
    slots[*Mst::TableSlot("Glossary")] = Mst::Testing::MakeTable<Mst::Tables::GlossaryTable>(
        {{"g1", "boss_a", "ja", "Boss A", "", ""}, {"g2", "boss_b", "ja", "Boss B", "", ""}});
    Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
    Mst::Class::Battle::Fields f{};
    f.ID = "battle_boss";
    f.Rank = Mst::Class::Battle::k_bossBattle;
    return std::make_shared<const Mst::Class::Battle>(std::move(f));
}

class BattleStartCaption : public BattleStartTest, public ::testing::WithParamInterface<CaptionCase> {
protected:
    // BossBattle runs as an argument, before any base constructor, so the language and the
    // glossary are in place when the context is made. It cannot use the app or the context.
    BattleStartCaption() : BattleStartTest(BossBattle()) {}
    // The base destructor drops the database but not the language provider, which would otherwise
    // carry over into later tests.
    ~BattleStartCaption() override { Mst::MasterLanguage::ResetProvider(); }
};

TEST_P(BattleStartCaption, TheCaptionNamesTheLivingBossOfTheHighestPriorityTheEarlierSlotOnATie) {
    const CaptionCase& c = GetParam();
    int slot = 0;
    for (auto [id, priority] : {std::pair{"boss_a", c.priorityOfSlot0}, std::pair{"boss_b", c.priorityOfSlot1}}) {
        // Both bosses have 30 of 30 health, so only priority and slot can decide: 5 against 9
        // names Boss B, 5 against 5 names Boss A.
        auto enemy = std::make_shared<TokenOperator::Enemy>(
            30, 30, 0, context.get(), slot, MakeEnemyRecord(id, 0, Mst::Class::Enemy::EnemyRank::Boss), 0, true,
            nullptr);
        enemy->TargetPriority = priority;
        // The slot advances only here, after the enemy was built with the same number.
        context->FieldEnemies().Set(slot++, enemy);
    }
    std::vector<std::string> captions;
    // Subscribed before Run, since the caption is published while the start is running.
    subscriptions.Add(start->OnUpdateBossTelopNameAsObservable().Subscribe(
        [&](const std::string& name) { captions.push_back(name); }));
    Run(false);
    EXPECT_EQ(captions, c.captions);
}

INSTANTIATE_TEST_SUITE_P(Table, BattleStartCaption,
                         ::testing::Values(CaptionCase{"HigherPriorityInTheLaterSlot", 5, 9, {"Boss B"}},
                                           CaptionCase{"HigherPriorityInTheEarlierSlot", 9, 5, {"Boss A"}},
                                           CaptionCase{"EqualPrioritiesTakeTheEarlierSlot", 5, 5, {"Boss A"}}),
                         [](const ::testing::TestParamInfo<CaptionCase>& info) {
                             // Becomes part of the test's name, so a case name may hold only
                             // letters, digits and underscores and must be unique.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace Zelt::App::Battle::Testing
