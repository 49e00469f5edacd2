/*
 * Runs the builders that fill a battle context with its deck, partner and enemies, and checks what
 * they leave in the context and in the log. A test first writes the save data or the master
 * tables, both reached through process-wide instances, then passes a builder to Build, which sets
 * up headless views on the current context and runs the task to its end. A builder that cannot do
 * its work still ends with a succeeded task, so a refusal shows as a log line and an unchanged
 * context. A test that needs another context must replace it before the build, with the old views
 * already dropped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CardFlowSupport.h"
#include "battle/flow/DataBuilders.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/flow/EnemySpawnAction.h"

namespace Zelt::App::Battle::Testing {
namespace {

using namespace ContextBuilder;
using Save::Parameter::CardData;

// Base fixture for the deck and partner tests; the enemy tests derive from it and bring their own
// tables and context.
class DataBuilderTest : public CardFlowTest {
protected:
    // The null second argument is the place of the battle record. The deck and partner builds do
    // without one, while UseBattle below passes a real record when the rank matters.
    DataBuilderTest() {
        // The builders start from a context without a partner.
        context = std::make_unique<BattleActionContext>(std::make_shared<Engine::CompositeDisposable>(), nullptr,
                                                        scene.Token(), random);
    }
    // Gives the live save object and not a copy: cards added through it are what DeckBuilder reads
    // when BuildDeck passes it the same save's deck slot.
    Save::Parameter::DeckParameter& Deck() { return *Save::UserData::Instance().Deck().Data(); }
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves this method alone,
    // and the calling test goes on to its own checks.
    void Build(IDataBuilder& builder) {
        // Views that complete the spawns' hand-offs at once.
        views.reset();
        // The old set is gone before this line runs. A plain assignment would construct the new
        // set while the old one was still alive.
        views = std::make_unique<View::HeadlessViewSet>(View::HeadlessViewSet::Options{});
        views->Setup(*context);
        auto task = builder.Build(*context, scene.Token());
        ASSERT_TRUE(Finish(task));
        EXPECT_EQ(task.Status(), Engine::TaskStatus::Succeeded);
    }
    // The builder gets the address of the save slot, which is why a null slot can stand for a
    // failed look-up in the dummy deck test.
    void BuildDeck() {
        DeckBuilder builder(&Save::UserData::Instance().Deck());
        Build(builder);
    }
    // Makes a card for an ID without looking it up, so an unknown ID such as "nothing" gets as far
    // as the builder.
    static std::vector<std::shared_ptr<CardData>> Cards(std::initializer_list<const char*> ids) {
        std::vector<std::shared_ptr<CardData>> cards;
        for (const char* id : ids) cards.push_back(std::make_shared<CardData>(id));
        return cards;
    }
    // Changes the user data's map in place and returns that same object, so a second call
    // overwrites the values of the first.
    std::shared_ptr<Save::Parameter::MapParameter> Run(int hp, int maxHp, int money, std::string costume,
                                                       std::string style) {
        // The run's own save: the partner follows its money.
        auto map = Save::UserData::Instance().Map().Data();
        // The maximum is written before the current value, so 40 hit points are set against this
        // run's 60 and not against the maximum the save held before.
        map->SetMaxHP(maxHp);
        map->SetHP(hp);
        map->SetMoney(money);
        map->SetCostumeID(std::move(costume));
        map->SetStyleID(std::move(style));
        return map;
    }
};

// Both saved lists are filled with the same IDs in different orders, which shows that the shuffled
// list wins. Its last entry, c0002, lands at index 3, the top of the deck, and is the card the
// draw at the end puts in the hand.
TEST_F(DataBuilderTest, TheDeckKeepsTheSavedShuffledOrderSoItsLastCardIsDrawnFirst) {
    RegisterCardActions();
    for (auto& card : Cards({"c0001", "c0002", "c0003", "c0004"})) Deck().CardDataList().Add(card);
    auto shuffled = Cards({"c0003", "c0001", "c0004", "c0002"});
    for (auto& card : shuffled) Deck().ShuffledCardDataList().Add(card);
    int shuffles = 0;
    // Subscribed before the build, so that a shuffle during the build would be counted too.
    auto sub = context->Deck().OnShuffleAsObservable().Subscribe([&](auto) { ++shuffles; });

    BuildDeck();
    EXPECT_EQ(Ids(context->Deck()), (std::vector<std::string>{"c0003", "c0001", "c0004", "c0002"}));
    // Compares pointers, not IDs: a battle card must carry the very CardData object of the
    // shuffled list, and a copy with the same ID would fail here.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(context->Deck()[i]->CardData(), shuffled[static_cast<std::size_t>(i)]);
    EXPECT_EQ(shuffles, 0) << "the battle deck is never shuffled here";
    EXPECT_TRUE(app.Log().Contains("シャッフル済みカード一覧構築対象：ユーザーデータ"));
    EXPECT_TRUE(app.Log().Contains("<color=yellow>DeckBuilder > 山札構築完了</color>"));

    // The order of IDs alone does not tell which end is the top, so one card is really drawn.
    auto draw = Action<CardDrawAction>().DrawTask(CardDrawAction::DrawType::System, scene.Token());
    ASSERT_TRUE(Finish(draw));
    EXPECT_EQ(context->Hand()[0]->CardData()->CardID(), "c0002");
}

// The shuffled list stays empty here, so the builder falls back to the plain list. The unknown ID
// in the middle is dropped with an error and the order around it is kept: three saved cards give a
// deck of two.
TEST_F(DataBuilderTest, WithoutAShuffledListThePlainListIsUsedAndUnknownCardsAreLeftOut) {
    RegisterCardActions();
    for (auto& card : Cards({"c0007", "nothing", "c0002"})) Deck().CardDataList().Add(card);
    BuildDeck();
    EXPECT_EQ(Ids(context->Deck()), (std::vector<std::string>{"c0007", "c0002"}));
    EXPECT_TRUE(app.Log().Contains("カード一覧構築対象：ユーザーデータ"));
    EXPECT_TRUE(app.Log().Contains("<color=red>マスターデータ取得失敗：カード[nothing]</color>"));
}

// Covers both ways to the dummy deck, a save with zero cards and no save slot at all. The two give
// the same cards and differ in the log line that tells the reason.
TEST_F(DataBuilderTest, AnEmptyOrMissingDeckGivesTwentyDummiesWithTheLastOnTop) {
    RegisterCardActions();
    std::vector<std::string> dummies;
    for (int i = 1; i <= 20; ++i) {
        char id[8];
        // Pads the number to four digits, so 1 gives c0001 and 20 gives c0020. That is five
        // characters and the terminator, which fits the eight bytes.
        std::snprintf(id, sizeof id, "c%04d", i);
        dummies.push_back(id);
    }
    BuildDeck();
    EXPECT_EQ(Ids(context->Deck()), dummies);
    for (const auto& card : context->Deck()) EXPECT_EQ(card->CardData()->Level(), 1);
    // Dummies are separate cards with their own identity, not one record added twenty times.
    EXPECT_NE(context->Deck()[0]->CardData()->Guid(), context->Deck()[1]->CardData()->Guid());
    EXPECT_TRUE(app.Log().Contains(
        "<color=yellow>カード一覧構築対象：セーブデータのカード枚数が0のため、ダミーのカード一覧構築</color>"));

    // Takes out the twenty cards of the first build, so that the next comparison sees the second
    // build's result alone.
    context->Deck().Clear();
    DeckBuilder noSlot(nullptr);
    Build(noSlot);
    EXPECT_EQ(Ids(context->Deck()), dummies);
    EXPECT_TRUE(app.Log().Contains(
        "<color=yellow>カード一覧構築対象：カード一覧の取得失敗のため、ダミーのカード一覧構築</color>"));
}

// One row of the partner table below: the IDs given to the run, the energy given to the builder,
// and what must come out.
struct PartnerCase {
    const char* name;
    const char* costume;
    const char* style;
    // Zero leaves the energy to the style: with style s0002 an entry of 0 ends at 5, while an
    // entry of 4 ends at 4.
    int entryEnergy;
    bool built;
    int energy;  // the default energy afterwards
    const char* line;  // a line the build must log
};

// Joins the fixture with a PartnerCase parameter, so that each row runs as a test of its own with
// a fresh context.
class PartnerBuildTest : public DataBuilderTest, public ::testing::WithParamInterface<PartnerCase> {};

TEST_P(PartnerBuildTest, ThePartnerComesFromTheRunAndTheEnergyFromTheEntryOrTheStyle) {
    const PartnerCase c = GetParam();
    // Must be registered before the build, as the builder creates the partner through this action
    // of the context.
    context->Register(std::make_shared<PartnerSpawnAction>(*context));
    auto run = Run(40, 60, 120, c.costume, c.style);
    PartnerDataBuilder builder("tirwen", run, c.entryEnergy, nullptr);
    run->SetHP(1);  // copied at construction: later changes do not reach the build
    Build(builder);
    // An ASSERT and not an EXPECT, because the checks below dereference the partner and must not
    // be reached without one.
    ASSERT_EQ(context->Partner() != nullptr, c.built);
    EXPECT_EQ(context->Energy().DefaultCount(), c.energy);
    if (c.built) {
        EXPECT_EQ(context->Partner()->Health().CurrentValue(), 40);
        EXPECT_EQ(context->Partner()->Health().Max(), 60);
        EXPECT_EQ(context->Partner()->Money().TotalCoin(), 120);
        EXPECT_TRUE(app.Log().Contains("<color=yellow>PartnerDataBuilder > パートナー構築完了</color>"));
    }
    EXPECT_TRUE(app.Log().Contains(c.line)) << c.line;
}

// The first two rows differ in the entry energy alone; the other two each spoil one ID, so a
// failure points at one fallback. With the unknown style the energy is 3, the value of the
// fallback style and not the 5 of s0002. The row names become part of the test names, so they must
// be unique and hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartnerBuildTest,
    ::testing::Values(
        PartnerCase{"StyleEnergy", "costume_tirwen_1", "s0002", 0, true, 5,
                    "<color=yellow>PartnerDataBuilder > パートナー構築開始</color>"},
        PartnerCase{"EntryEnergy", "costume_tirwen_1", "s0002", 4, true, 4,
                    "<color=yellow>PartnerDataBuilder > パートナー構築開始</color>"},
        PartnerCase{"FallbackCostume", "costume_none", "s0002", 0, true, 5,
                    "<color=yellow>PartnerDataBuilder > コスチュームのマスタ取得に失敗。定義済みのマスタを取得実行</color>"},
        PartnerCase{"FallbackStyle", "costume_tirwen_1", "s_none", 0, true, 3,
                    "<color=yellow>PartnerDataBuilder > スタイルのマスタ取得に失敗。定義済みのマスタを取得実行</color>"}),
    [](const ::testing::TestParamInfo<PartnerCase>& info) { return std::string(info.param.name); });

// The entry energy of 3 must not reach the context either: the default count stays 0, so the
// energy is not applied ahead of the look-ups that can fail.
TEST_F(DataBuilderTest, WithoutTheFallbackRecordsThePartnerBuildEndsWithoutAPartnerOrEnergy) {
    // The fixture's style table has s0001; a database without styles has no fallback.
    auto slots = Mst::Testing::EmptyTableSlots();
    // Replaces the database for the whole process. The builder looks its records up when it runs,
    // so this has to come before Build.
    Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
    PartnerDataBuilder builder("tirwen", Run(40, 60, 0, "costume_tirwen_1", "s0001"), 3, nullptr);
    Build(builder);
    EXPECT_EQ(context->Partner(), nullptr);
    EXPECT_EQ(context->Energy().DefaultCount(), 0);
    EXPECT_TRUE(app.Log().Contains(
        "<color=red>PartnerDataBuilder > 定義済みのID経由マスタ取得に失敗。マスタを見直すのを検討</color>"));
}

// A scene opened without a run (no run save) gives the builder no hit points: it refuses with an
// error instead of building a partner from nothing.
TEST_F(DataBuilderTest, WithoutARunSaveNoPartnerIsBuiltAndTheBuildSaysWhy) {
    // With the spawn action in place, the null run is what stops the build, and not a missing
    // action.
    context->Register(std::make_shared<PartnerSpawnAction>(*context));
    PartnerDataBuilder builder("tirwen", nullptr, 3, nullptr);
    Build(builder);
    EXPECT_EQ(context->Partner(), nullptr);
    EXPECT_EQ(context->Energy().DefaultCount(), 0);
    // Compares the whole list of errors, so a second error line would fail the test as well.
    EXPECT_EQ(app.Log().Lines(Engine::LogLevel::Error),
              std::vector<std::string>{
                  "<color=red>PartnerDataBuilder > ランのセーブデータがないためパートナーを構築できません</color>"});
}

// Fixture with small enemy, group and spawn tables of its own, so the expected errors and counts
// depend on nothing but the rows below.
class EnemyBuildTest : public DataBuilderTest {
protected:
    EnemyBuildTest() {
        using namespace Mst::Class;
        using namespace Mst::Tables;
        using Mst::Testing::MakeTable;
        auto slots = Mst::Testing::EmptyTableSlots();
        // Value-initialises the fields first, so whatever is not set here is zero or empty and not
        // undefined.
        auto enemy = [](const char* id, Enemy::EnemyRank rank) {
            Enemy::Fields f{};
            f.ID = id;
            f.Rank = rank;
            f.BaseHP = 10;
            return f;
        };
        slots[*Mst::TableSlot("Enemy")] =
            MakeTable<EnemyTable>({enemy("e_boss", Enemy::EnemyRank::Boss), enemy("e_crab", Enemy::EnemyRank::Normal)});
        // Of the two groups g_boss alone contains the boss. g_crabs names the same enemy twice,
        // which must give two enemies and not one.
        slots[*Mst::TableSlot("EnemyGroup")] = MakeTable<EnemyGroupTable>({
            {"r1", "g_boss", "e_crab", 0, 1},
            {"r2", "g_boss", "e_boss", 1, 5},
            {"r3", "g_crabs", "e_crab", 0, 1},
            {"r4", "g_crabs", "e_crab", 1, 2},
        });
        // The spawn rows lead from the ID a battle names to a group: sp_boss to g_boss and
        // sp_crabs to g_crabs.
        slots[*Mst::TableSlot("EnemySpawn")] = MakeTable<EnemySpawnTable>({
            {"sp_boss", "layout_2", "g_boss", ""},
            {"sp_crabs", "layout_2", "g_crabs", ""},
            {"sp_empty", "layout_0", "", ""},
        });
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
    }
    // Starts a fresh battle of the given rank, where rank 3 is a boss battle and rank 1 is not.
    // The views go first because they were set up on the context that is about to be destroyed.
    // The new context starts without actions, so the spawn action is registered again each time.
    void UseBattle(int rank, const char* spawnID) {
        Mst::Class::Battle::Fields f{};
        f.ID = "b1";
        f.Rank = rank;
        f.SpawnEnemyID = spawnID;
        views.reset();
        context = std::make_unique<BattleActionContext>(std::make_shared<Engine::CompositeDisposable>(),
                                                        std::make_shared<const Mst::Class::Battle>(std::move(f)),
                                                        scene.Token(), random);
        context->Register(std::make_shared<EnemySpawnAction>(*context, nullptr, 1));
    }
    // The error lines in the order they were written. They add up over several builds within a
    // test unless the log is cleared.
    std::vector<std::string> Errors() { return app.Log().Lines(Engine::LogLevel::Error); }
};

// The second builder argument marks the battle as already won and the third is its kill count. The
// count decides the flag: 0 kills leave AnyKillEnemy false and 2 kills set it, though no enemy is
// created in either round.
TEST_F(EnemyBuildTest, AResumedWonBattleBuildsNoEnemiesAndKeepsItsKill) {
    for (int kills : {0, 2}) {
        UseBattle(1, "sp_crabs");
        EnemyDataBuilder builder("sp_crabs", true, kills);
        Build(builder);
        EXPECT_EQ(context->FieldEnemies().AnyKillEnemy, kills > 0);
    }
    EXPECT_FALSE(app.Log().Contains("<color=yellow>EnemyDataBuilder > エネミー構築開始</color>"));
}

// The battle's boss caption and the last battle's clock look for a boss; a boss battle whose group has
// none is reported where the data is wrong, and the group still spawns.
TEST_F(EnemyBuildTest, ABossBattleWhoseGroupHasNoBossIsReported) {
    UseBattle(3, "sp_crabs");
    // Secures the premise: if rank 3 stopped meaning a boss battle, the missing report would
    // otherwise look like a fault of the builder.
    ASSERT_TRUE(context->IsBossBattle());
    EnemyDataBuilder builder("sp_crabs", false, 0);
    Build(builder);
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "<color=red>EnemyDataBuilder > ボス戦の敵グループにボスがいません：グループ[g_crabs]</color>"});
    EXPECT_TRUE(app.Log().Contains("<color=yellow>EnemyDataBuilder > エネミー構築完了</color>"));
    // The line names each row's enemy with its record's values; the group still spawns.
    EXPECT_TRUE(app.Log().Contains("エネミー生成：ID[e_crab] 名前[] HP[0] 攻撃力[0]"));
    // Both rows of g_crabs spawn although they share one enemy ID.
    EXPECT_EQ(context->FieldEnemies().AliveEnemyCount(), 2);
}

// The counterpart of the test before: a boss group in a boss battle and a group without a boss in
// an ordinary battle must both stay silent. The errors are read once after the loop, so a line
// from any of the three builds fails the test.
TEST_F(EnemyBuildTest, GroupsWithTheirBossOrOutsideBossBattlesAreNotReported) {
    struct Case {
        int rank;
        const char* spawn;
    };
    for (Case c : {Case{3, "sp_boss"}, Case{1, "sp_crabs"}, Case{3, "sp_empty"}}) {
        UseBattle(c.rank, c.spawn);
        EnemyDataBuilder builder(c.spawn, false, 0);
        Build(builder);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Both builders run on a context without the spawn action, yet the second one reports its missing
// record. The spawn record is therefore looked up before the action, and the action is asked for
// once a record was found.
TEST_F(EnemyBuildTest, WithoutTheSpawnActionOrTheSpawnRecordTheBuildEndsWithALine) {
    views.reset();
    context = std::make_unique<BattleActionContext>(std::make_shared<Engine::CompositeDisposable>(), nullptr,
                                                    scene.Token(), random);
    EnemyDataBuilder noAction("sp_crabs", false, 0);
    Build(noAction);
    EnemyDataBuilder noRecord("", false, 0);
    Build(noRecord);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "<color=red>EnemyDataBuilder > エネミーの生成アクションが登録されていません</color>",
                            "<color=red>マスターデータ取得失敗：エネミー出現[]</color>"}));
}

// One enemy made directly, at each level: a missing record is reported once (and before a missing spawn
// action), and a found one is looked up by the builder and by the spawn, each look-up writing its line.
TEST_F(EnemyBuildTest, OneEnemyIsReportedAlikeAtEveryLevel) {
    // The minimum log level is shared by the whole process. The destructor puts it back even when
    // a failed ASSERT leaves the test early, so later tests do not run at the level set here.
    struct LevelRestore {
        // Read when the object is created, which is before the loop changes the level.
        Engine::LogLevel level = Engine::Log::MinLevel();
        ~LevelRestore() { Engine::Log::SetMinLevel(level); }
    } restore;
    struct Case {
        const char* enemyID;
        bool withAction;
        std::vector<std::string> errors;
    };
    // The two e_ghost rows expect the same single error with and without the action, which fixes
    // the order of the checks: first the record, then the action.
    const Case cases[] = {
        {"e_ghost", true, {"<color=red>マスターデータ取得失敗：エネミー[e_ghost]</color>"}},
        {"e_ghost", false, {"<color=red>マスターデータ取得失敗：エネミー[e_ghost]</color>"}},
        {"e_crab", false, {"<color=red>EnemyDataBuilder > エネミーの生成アクションが登録されていません</color>"}},
        {"e_crab", true, {}},
    };
    // At Warning the info lines are dropped while errors still pass, so the expected errors are
    // the same in both rounds and the look-up count falls to 0.
    for (const auto level : {Engine::LogLevel::Info, Engine::LogLevel::Warning}) {
        Engine::Log::SetMinLevel(level);
        const bool info = level == Engine::LogLevel::Info;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.enemyID) + (c.withAction ? " with" : " without") + (info ? " info" : ""));
            UseBattle(1, "sp_crabs");
            // Swaps in a context with nothing registered. UseBattle has already dropped the views,
            // so none of them points at the context destroyed here.
            if (!c.withAction) {
                context = std::make_unique<BattleActionContext>(std::make_shared<Engine::CompositeDisposable>(),
                                                                nullptr, scene.Token(), random);
            }
            views = std::make_unique<View::HeadlessViewSet>(View::HeadlessViewSet::Options{});
            views->Setup(*context);
            // Clears what the set-up wrote and what earlier cases left, so that the exact
            // comparisons below see this one call.
            app.Log().Clear();
            // Called without a builder object and without Build, so the views had to be set up by
            // hand above.
            auto task = EnemyDataBuilder::CreateEnemyData(*context, scene.Token(), c.enemyID, 0, 0, true);
            ASSERT_TRUE(Finish(task));
            // The string_view makes this a comparison of text; two const char pointers would be
            // compared by address.
            const bool spawned = c.withAction && std::string_view(c.enemyID) == "e_crab";
            EXPECT_EQ(task.Result() != nullptr, spawned);
            EXPECT_EQ(context->FieldEnemies().AliveEnemyCount(), spawned ? 1 : 0);
            EXPECT_EQ(Errors(), c.errors);
            const auto found = app.Log().Lines(Engine::LogLevel::Info);
            const auto lookUps = std::count(found.begin(), found.end(),
                                            "<color=green>マスターデータ取得成功：エネミー[" + std::string(c.enemyID) +
                                                "]</color>");
            // Reads as 0 at Warning or for e_ghost, otherwise 2 with the action and 1 without it.
            // For e_crab at Info with the action, the builder and the spawn each write a line,
            // hence 2.
            EXPECT_EQ(lookUps, !info || c.enemyID == std::string_view("e_ghost") ? 0 : c.withAction ? 2 : 1);
            // The record's values before the spawn set its level (this fixture's first spawn).
            EXPECT_EQ(app.Log().Contains("エネミー生成：ID[e_crab] 名前[] HP[0] 攻撃力[0]"), info && spawned);
        }
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
