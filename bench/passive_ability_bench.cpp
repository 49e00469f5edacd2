// A battle's steady cost with passive card abilities in play against the same battle without them:
// each iteration is one frame plus the pile changes a turn brings (cards into and out of the hand
// and the discard pile), an idle frame, and a whole card use. "allocs" counts allocations per iteration.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AllocCount.h"
#include "battle/abilities/card/CardAbilityCatalogue.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "battle/view/HeadlessViewSet.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/task/FrameScheduler.h"
#include "master/db/MemoryDatabase.h"
#include "master/db/TableNames.h"
#include "master/records/DeclaredTables.h"
#include "master/records/MstMemoryManager.h"
#include "save/records/MstSaveMaster.h"
#include "save/store/UserData.h"

using namespace Zelt;
using namespace Zelt::App;
using namespace Zelt::App::Battle;

namespace {

using MstAbility = Mst::Class::CardAbility;
using Cond = MstAbility::CardAbilityCondition;
using AType = MstAbility::CardAbilityType;
using Ref = MstAbility::CardAbilityReference;
using Secondary = MstAbility::CardAbilitySecondaryCondition;
using Category = Mst::Class::Card::CardCategory;

// Reads the global allocation count when built and, when destroyed, writes the difference into the
// state's counters. It measures whatever happens between those two points, so its scope must open
// after warm-up and close before the battle is torn down.
class AllocationMeter {
public:
    explicit AllocationMeter(benchmark::State& state) : m_state(state), m_before(Bench::Allocations()) {}
    ~AllocationMeter() {
        const auto allocations = Bench::Allocations() - m_before;
        // With kAvgIterations the library divides the total by the iteration count: 1200
        // allocations over 400 iterations are reported as 3.
        m_state.counters["allocs"] =
            benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& m_state;
    std::uint64_t m_before;
};

// The clock moves on by a fixed step before the Update phase runs, so updates see the new frame's
// time and results don't depend on real elapsed time.
void RunFrame() {
    Engine::Time::BeginFrame(Engine::Time::kHeadlessFrameSeconds);
    Engine::FrameScheduler::Instance().RunPhase(Engine::FramePhase::Update);
}

// Turns plain field rows into a table of shared, immutable records. The rows are taken by value
// and each one is moved from, so callers hand over lists they no longer need.
template <class TTable>
std::shared_ptr<const TTable> MakeTable(std::vector<typename TTable::Record::Fields> rows) {
    std::vector<typename TTable::Ptr> records;
    for (auto& fields : rows) records.push_back(std::make_shared<const typename TTable::Record>(std::move(fields)));
    return std::make_shared<const TTable>(std::move(records));
}

// Builds one ability row with the parts every row here shares: passive condition, target Self, no
// life limit. The secondary condition defaults to InValid, so rows that don't depend on one leave
// the last three arguments out.
MstAbility::Fields Passive(const char* id, AType type, Ref reference, const char* value,
                           Secondary secondary = Secondary::InValid, const char* secondaryValue = "",
                           const char* secondaryValue2 = "") {
    MstAbility::Fields f{};
    f.ID = id;
    f.Condition = Cond::Passive;
    f.AbilityType = type;
    f.Target = MstAbility::CardAbilityTarget::Self;
    f.EffectValue = value;
    f.Reference = reference;
    // Set on every row, including those whose Reference is InValid or counts something other than
    // a card category.
    f.ReferenceValue = "Attack";
    f.SecondaryCondition = secondary;
    f.SecondaryConditionValue = secondaryValue;
    f.SecondaryConditionValue2 = secondaryValue2;
    f.Life = MstAbility::CardAbilityLife::InValid;
    return f;
}

// Every passive binding there is, one master card each (sorted by ID), plus a plain card.
const std::vector<std::string> k_passiveCards{"p01", "p02", "p03", "p04", "p05", "p06",
                                              "p07", "p08", "p09", "p10", "p11"};

// Builds a complete in-memory master database. Every declared table gets an empty version first,
// then the three card tables are replaced with filled ones; in the opposite order the empty
// versions would overwrite the data.
void InstallMaster() {
    Mst::MemoryDatabase::Slots slots;
// The table name is turned into a string to look up its slot, and the result is dereferenced, so
// each declared name must have a slot.
#define ZELT_BENCH_EMPTY(name) \
    slots[*Mst::TableSlot(#name)] = std::make_shared<const Mst::Tables::name##Table>(std::vector<Mst::Tables::name##Table::Ptr>{});
    ZELT_MST_DECLARED_TABLES(ZELT_BENCH_EMPTY)
#undef ZELT_BENCH_EMPTY
    std::vector<MstAbility::Fields> abilities{
        Passive("p01", AType::AttackChange, Ref::TurnCardUseNum, "1"),
        Passive("p02", AType::AttackUp, Ref::TurnCardUseNum, "1"),
        Passive("p03", AType::AttackChange, Ref::EnemyNum, "1"),
        Passive("p04", AType::AttackChange, Ref::ProtectionNum, "1"),
        Passive("p05", AType::AttackChange, Ref::HandCardCategoryNum, "1"),
        Passive("p06", AType::CostChange, Ref::InValid, "1", Secondary::TurnUsedCardCategoryCountBorder, "Attack", "2"),
        Passive("p07", AType::CostChange, Ref::ExcludeNum, "-1"),
        Passive("p08", AType::CostChange, Ref::TotalCardDumpNum, "-1"),
        Passive("p09", AType::CostChange, Ref::CemeteryNum, "-1"),
        Passive("p10", AType::CostChange, Ref::InValid, "-1", Secondary::UsingAssignmentStep, "2"),
        Passive("p11", AType::CardLock, Ref::InValid, "", Secondary::HandCategoryOtherThan, "Attack"),
    };
    std::vector<Mst::Class::Card::Fields> cards;
    std::vector<Mst::Class::CardLevel::Fields> levels;
    // Adds a card together with its single level row, which is what carries the ability: card
    // "p03" gets level row "p03_1" at level 1 and cost 1, pointing to ability "p03". It appends to
    // both lists by reference, so it must not be called once they are moved into tables.
    auto addCard = [&](const std::string& id, const std::string& abilityID) {
        Mst::Class::Card::Fields c{};
        c.ID = id;
        c.Category = Category::Attack;
        cards.push_back(c);
        Mst::Class::CardLevel::Fields l{};
        l.ID = id + "_1";
        l.CardID = id;
        l.Level = 1;
        l.Cost = 1;
        l.AbilityID = abilityID;
        levels.push_back(l);
    };
    // Each passive card shares its ID with its ability, so the names in k_passiveCards must match
    // the ability rows above.
    for (const auto& id : k_passiveCards) addCard(id, id);
    addCard("plain", "");
    slots[*Mst::TableSlot("Card")] = MakeTable<Mst::Tables::CardTable>(std::move(cards));
    slots[*Mst::TableSlot("CardLevel")] = MakeTable<Mst::Tables::CardLevelTable>(std::move(levels));
    slots[*Mst::TableSlot("CardAbility")] = MakeTable<Mst::Tables::CardAbilityTable>(std::move(abilities));
    Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
}

class BenchEnemy final : public TokenOperator::Enemy {
public:
    BenchEnemy(BattleActionContext* context) : Enemy(30, 30, 0, context, 0, Record(), 0, true, nullptr, nullptr) {}

private:
    // Static because it is called while the base constructor's arguments are being evaluated,
    // before the enemy object exists.
    static std::shared_ptr<const Mst::Class::Enemy> Record() {
        Mst::Class::Enemy::Fields f{};
        f.ID = Mst::MstString("bench");
        f.Rank = Mst::Class::Enemy::EnemyRank::Normal;
        return std::make_shared<const Mst::Class::Enemy>(f);
    }
};

// A 30-card battle against four enemies; with passive, every card carries one passive record
// (all eleven kinds in turn), otherwise none.
struct BenchBattle {
    // Global state comes first (preferences, save data, master tables), because the battle is
    // built on top of it. Actions, abilities and views are then set up before any card is dealt,
    // so the cards enter a battle that is already wired.
    explicit BenchBattle(bool passive) {
        Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        Save::UserData::ResetInstance();
        auto& user = Save::UserData::Instance();
        user.Battle().SetData(std::make_shared<Save::Parameter::BattleParameter>());
        user.Map().SetData(std::make_shared<Save::Parameter::MapParameter>());
        user.Deck().SetData(std::make_shared<Save::Parameter::DeckParameter>());
        InstallMaster();
        Save::Parameter::InstallMstSaveMaster();
        context = std::make_unique<BattleActionContext>(std::make_shared<Engine::CompositeDisposable>(), nullptr,
                                                        scene.Token(), random);
        context->SetPartner(std::make_shared<TokenOperator::Partner>(context.get(), 50, 50, 0, nullptr));
        for (int i = 0; i < 4; ++i) context->FieldEnemies().Set(i, std::make_shared<BenchEnemy>(context.get()));
        // Kept in a local because the discard action is built on this same object, which is also
        // registered in its own right.
        auto cemetery = std::make_shared<CardToCemeteryAction>(*context, scene.Token());
        context->RegisterRange({std::make_shared<CardAbilityAffectAction>(*context, container),
                                std::make_shared<CardUsingAction>(*context), cemetery,
                                std::make_shared<CardToExcludeAction>(*context, scene.Token()),
                                std::make_shared<CardDiscardAction>(*cemetery)});
        context->RegisterRange(CardAbilityCatalogue::CreateCardAbilities(*context, container));
        views.Setup(*context);
        context->Energy().SetEnergy(999);
        CardMakeAction make(*context);
        for (int i = 0; i < 30; ++i) {
            // Thirty cards over eleven kinds: p01 to p08 appear three times, p09 to p11 twice. The
            // first five cards go to the hand, so a passive battle opens with p01 to p05 there and
            // 25 cards in the deck.
            const std::string id = passive ? k_passiveCards[i % k_passiveCards.size()] : "plain";
            BattleCardPtr card;
            make.TryMakeBattleCardData(std::make_shared<Save::Parameter::CardData>(id), card);
            if (i < 5) {
                context->Hand().Add(card);
            } else {
                context->Deck().Add(card);
            }
        }
        RunFrame();
    }
    // Battle-end disposables run while the context still exists, and the context goes before the
    // scheduler, clock, save data and master database are reset. The next benchmark then starts
    // without this battle's global state.
    ~BenchBattle() {
        context->BattleEndDisposables().Dispose();
        context.reset();
        Engine::FrameScheduler::Instance().Reset();
        Engine::Time::Reset();
        Save::UserData::ResetInstance();
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    }
    // One frame and the pile traffic of a busy turn: a card drawn and discarded, one returned.
    void Step() {
        auto& deck = context->Deck();
        auto& hand = context->Hand();
        auto& cemetery = context->Cemetery();
        // The local keeps hold of the card while it is in no pile, between each removal and the
        // next addition.
        BattleCardPtr card = deck[deck.Count() - 1];
        deck.RemoveAt(deck.Count() - 1);
        hand.Add(card);
        hand.Remove(card);
        cemetery.Add(card);
        cemetery.Remove(card);
        // The card ends where it began, leaving every pile the size it was, so each step does
        // comparable work however many iterations run.
        deck.Add(std::move(card));
        RunFrame();
    }

    // A whole card use: drawn, played to the discard pile, shuffled back; a new turn every five.
    void Use() {
        auto& deck = context->Deck();
        // A stride of 7 shares no factor with the 25 cards dealt to the deck, so the positions run
        // 0, 7, 14, 21, 3 and so on, reaching all 25 before one repeats.
        BattleCardPtr card = deck[(m_uses * 7) % deck.Count()];
        deck.Remove(card);
        context->Hand().Add(card);
        auto* cardUsing = context->GetAction<CardUsingAction>();
        auto use = cardUsing->ExecuteAsync(card, false);
        // The use is driven by hand: frames run until the task reports done, with 600 as the upper
        // limit. A task that is done at once runs none here, but the extra frame below still makes
        // every use cost at least one.
        for (int i = 0; i < 600 && !use.IsDone(); ++i) RunFrame();
        RunFrame();
        context->Cemetery().Remove(card);
        deck.Add(std::move(card));
        // The count is raised before the test, so the reset follows the fifth use, the tenth and
        // so on, not the first.
        if (++m_uses % 5 == 0) cardUsing->ResetTurnData();
        // Refilled after each use so that card costs can't add up over a long measurement.
        context->Energy().SetEnergy(999);
    }

    // A fixed seed gives each battle the same random sequence, so the runs with and without
    // passives start alike. The context is handed this generator, the scene token and the
    // container, which is why they are declared before it.
    Engine::XorShiftRandom random{11};
    Engine::CancellationTokenSource scene;
    CardAbilityContainer container;
    View::HeadlessViewSet views;
    std::unique_ptr<BattleActionContext> context;
    int m_uses = 0;
};

void BM_BattleStep(benchmark::State& state) {
    BenchBattle battle(state.range(0) != 0);
    for (int i = 0; i < 10; ++i) battle.Step();  // warm-up
    {
        // The inner scope ends the meter before the battle's destructor runs, which keeps teardown
        // out of the count; set-up and warm-up are already over.
        AllocationMeter meter(state);
        for (auto _ : state) battle.Step();
    }
}
// Registers two runs, passive 0 and passive 1; the difference between them is the cost of the
// abilities.
BENCHMARK(BM_BattleStep)->ArgName("passive")->Arg(0)->Arg(1);

// A frame with nothing else happening: only the per-frame polls run.
void BM_IdleFrame(benchmark::State& state) {
    // No card is moved here, so the hand stays as the constructor dealt it.
    BenchBattle battle(state.range(0) != 0);
    for (int i = 0; i < 10; ++i) RunFrame();
    {
        AllocationMeter meter(state);
        for (auto _ : state) RunFrame();
    }
}
BENCHMARK(BM_IdleFrame)->ArgName("passive")->Arg(0)->Arg(1);

void BM_CardUse(benchmark::State& state) {
    BenchBattle battle(state.range(0) != 0);
    // Ten uses are exactly two turns, so measuring starts at the beginning of a turn.
    for (int i = 0; i < 10; ++i) battle.Use();  // warm-up
    {
        AllocationMeter meter(state);
        for (auto _ : state) battle.Use();
    }
}
BENCHMARK(BM_CardUse)->ArgName("passive")->Arg(0)->Arg(1);

// A player turn as a battle has them: five card uses, the draw and discard traffic of a hand, and
// the frames its pauses and animations take (a second of them).
void BM_Turn(benchmark::State& state) {
    BenchBattle battle(state.range(0) != 0);
    for (int i = 0; i < 10; ++i) battle.Use();  // warm-up
    {
        AllocationMeter meter(state);
        for (auto _ : state) {
            // With ten warm-up uses behind it, each iteration's fifth use closes a turn. An
            // iteration covers at least 70 frames: one or more per use, one per step and the 60
            // below. Its figures are therefore per turn, not per use or per frame.
            for (int i = 0; i < 5; ++i) battle.Use();
            for (int i = 0; i < 5; ++i) battle.Step();
            for (int i = 0; i < 60; ++i) RunFrame();
        }
    }
}
BENCHMARK(BM_Turn)->ArgName("passive")->Arg(0)->Arg(1);

}  // namespace
// The benchmarks run one after another in one process and share the global singletons, so each
// relies on the previous battle's destructor having reset them.
BENCHMARK_MAIN();
