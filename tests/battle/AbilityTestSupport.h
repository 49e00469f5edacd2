/*
 * Builds a small battle on in-memory master tables and gives tests short calls to set it up and
 * play it. The fixture's constructor installs the tables, makes the context and registers the flow
 * actions; a test then adds abilities, cards and enemies. Abilities are built on the fixture's
 * container, the one the affect action was given, which is how a run finds them. Recorders append
 * each run to the fixture's call list. The helpers that start a task step frames until it is done,
 * so a test goes on with the finished state.
 */
#pragma once
// Ability records, cards that carry them, abilities that record how they were run, and a battle
// with the card-use and ability actions registered.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/abilities/card/CardAbilityBases.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/tokens/Enemy.h"
#include "battle/flow/EnemyActionOrder.h"
#include "master/records/EnemyAction.h"
#include "master/records/EnemyActionPattern.h"
#include "battle/view/HeadlessViewSet.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::Testing {

using MstAbility = Mst::Class::CardAbility;
using Cond = MstAbility::CardAbilityCondition;
using AType = MstAbility::CardAbilityType;
using ATarget = MstAbility::CardAbilityTarget;
using Secondary = MstAbility::CardAbilitySecondaryCondition;
using Life = MstAbility::CardAbilityLife;

// What one run was given. The pointers own nothing and serve for comparing addresses, so a test
// keeps the card, record and enemy alive as long as it looks at them. Card and record are null in
// a run of a whole trigger.
struct AbilityCall {
    std::string ability;
    BattleCardData* card;
    const MstAbility* record;
    int count;
    TokenOperator::Token* damagedEnemy;
};

// Files itself under (C, Ty) and records every run; onRun runs inside each run.
template <Cond C, AType Ty, int Tag = 0>
class RecordingAbility final : public CardAbilityActionBaseOf<RecordingAbility<C, Ty, Tag>>,
                               public IEnemyDamageSelfCardAbility {
public:
    // Tag has no part in the pair. It only makes a further distinct class with the same condition
    // and type, for cases where objects are told apart by class.
    static constexpr Cond k_abilityCondition = C;
    static constexpr AType k_abilityType = Ty;

    RecordingAbility(CardAbilityContainer& container, std::vector<AbilityCall>& calls, std::string name)
        : CardAbilityActionBaseOf<RecordingAbility>(container), m_calls(calls), m_name(std::move(name)) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext&, Engine::CancellationToken, BattleCardPtr card,
                                            CardAbilityRecordPtr record, int executeCount,
                                            std::shared_ptr<CardAbilityReactionData>) override {
        // Recorded before onRun, so the callback already finds its own run at the end of the list.
        // The enemy is the one last set, or null if none was.
        m_calls.push_back({m_name, card.get(), record.get(), executeCount, m_damagedEnemy});
        if (onRun) onRun();
        // Makes the function a coroutine that ends without waiting, so a run of this class takes
        // no frames.
        co_return;
    }
    // Kept until the next call replaces it; a run does not clear it.
    void SetDamagedEnemy(TokenOperator::Token* enemy) override { m_damagedEnemy = enemy; }

    std::function<void()> onRun;

private:
    std::vector<AbilityCall>& m_calls;
    std::string m_name;
    TokenOperator::Token* m_damagedEnemy = nullptr;
};

// The defaults describe a card-use damage record without target, follow-up trigger or lifetime, so
// a test names only what differs. Designated initializers must follow the declaration order, so
// moving a field breaks the tests that name it together with its neighbours.
struct RecordFields {
    std::string id;
    Cond condition = Cond::CardUsing;
    AType type = AType::Damage;
    ATarget target = ATarget::InValid;
    std::string effectValue{};
    Secondary secondary = Secondary::InValid;
    std::string secondaryValue{};
    Life life = Life::InValid;
    std::string lifeValue{};
    std::string effectValue2{};
    std::string targetReactionGroupID{};
    std::string secondaryValue2{};
};

// Copies the fields into a read-only shared record. The reference is fixed at InValid, so a test
// that needs one has to fill in MstAbility::Fields itself.
inline CardAbilityRecordPtr MakeRecord(const RecordFields& fields) {
    MstAbility::Fields f{};
    f.ID = fields.id;
    f.Condition = fields.condition;
    f.AbilityType = fields.type;
    f.Target = fields.target;
    f.EffectValue = fields.effectValue;
    f.EffectValue2 = fields.effectValue2;
    f.SecondaryCondition = fields.secondary;
    f.SecondaryConditionValue = fields.secondaryValue;
    f.SecondaryConditionValue2 = fields.secondaryValue2;
    f.Life = fields.life;
    f.LifeValue = fields.lifeValue;
    f.TargetReactionGroupID = fields.targetReactionGroupID;
    f.Reference = MstAbility::CardAbilityReference::InValid;
    return std::make_shared<const MstAbility>(std::move(f));
}

// The order in the constructor matters: the master tables come first because cards are looked up
// in them, then the context, then the actions that are built on it. All of it is ready before a
// test body or a derived fixture's constructor runs.
class AbilityBattleTest : public BattleTest {
protected:
    AbilityBattleTest() {
        using namespace Mst::Class;
        using namespace Mst::Tables;
        using Mst::Testing::MakeTable;
        // Three slots are filled below: cards, card levels and buffs. The others stay as
        // EmptyTableSlots gives them.
        auto slots = Mst::Testing::EmptyTableSlots();
        auto card = [](const char* id, Card::CardCategory category) {
            Card::Fields f{};
            f.ID = id;
            f.Category = category;
            // Compared as string_view, since == on two char pointers would compare addresses. The
            // cards brc and brh carry the same word, one as personality and the other as
            // character, so a test can tell which of the two fields a rule reads.
            if (std::string_view(id) == "hot") f.Personality = "fire";
            if (std::string_view(id) == "brc") f.Personality = "broch";
            if (std::string_view(id) == "brh") f.Character = "broch";
            return f;
        };
        slots[*Mst::TableSlot("Card")] = MakeTable<CardTable>(
            {card("asg", Card::CardCategory::Assignment), card("atk", Card::CardCategory::Attack),
             card("brc", Card::CardCategory::Attack), card("brh", Card::CardCategory::Attack),
             card("free", Card::CardCategory::Spell), card("hot", Card::CardCategory::Attack),
             card("spl", Card::CardCategory::Spell), card("unp", Card::CardCategory::Spell)});
        // There is one row for each of the eight cards, tied to it by the second column. A card
        // added above needs its row here as well to have a level.
        slots[*Mst::TableSlot("CardLevel")] = MakeTable<CardLevelTable>({
            {"asg_1", "asg", 1, 1, "", "", "", ""},
            {"atk_1", "atk", 1, 2, "", "", "", ""},
            {"brc_1", "brc", 1, 0, "", "", "", ""},
            {"brh_1", "brh", 1, 0, "", "", "", ""},
            {"free_1", "free", 1, 0, "", "", "", ""},
            {"hot_1", "hot", 1, 0, "", "", "", ""},
            {"spl_1", "spl", 1, 3, "", "", "", ""},
            {"unp_1", "unp", 1, -1, "", "", "", ""},
        });
        auto buff = [](const char* id, Buff::BuffType type, const char* value, const char* value2 = "") {
            Buff::Fields f{};
            f.ID = id;
            f.Type = type;
            f.EffectValue = value;
            f.EffectValue2 = value2;
            f.Option = Buff::BuffDebuffOption::InValid;
            return f;
        };
        // Only hound has a second value; for the other two it is the empty default of the helper.
        slots[*Mst::TableSlot("Buff")] = MakeTable<BuffTable>(
            {buff("hound", Buff::BuffType::HoundDogFang, "2", "4"), buff("prot", Buff::BuffType::Protection, "5"),
             buff("soft", Buff::BuffType::Softening, "1")});
        // The manager is one shared instance, so this replaces the tables left by an earlier test,
        // and every test starts from the same ones.
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        // The partner starts at 50 health, the number from which the lifetime tests count down.
        MakeContext(nullptr, 50, 50);
        // Gets the fixture's container by name, so abilities filed there later, in a test body,
        // are found as well.
        affect = std::make_shared<CardAbilityAffectAction>(*context, container);
        cardUsing = std::make_shared<CardUsingAction>(*context);
        condition = std::make_shared<BattleConditionAction>();
        // Registered but empty, as a battle start with nothing to hold leaves them; a forced result
        // then decides the battle.
        condition->SetGameClearCondition({});
        condition->SetGameOverCondition({});
        focus = std::make_shared<PlayerFocusFieldEnemyAction>(*context);
        turnEnd = std::make_shared<PlayerTurnEndAction>(*context);
        enemyTurnEnd = std::make_shared<EnemyTurnEndAction>(*context);
        turnStart = std::make_shared<PlayerTurnStartAction>(*context);
        draw = std::make_shared<CardDrawAction>(*context);
        cemetery = std::make_shared<CardToCemeteryAction>(*context, scene.Token());
        // The members and the context share these actions, so a test can start one directly while
        // other actions find it through the context. The two built in place have no member because
        // tests reach them only through the context.
        context->RegisterRange({affect, cardUsing, condition, focus, turnEnd, enemyTurnEnd, turnStart, draw,
                                std::make_shared<CardDrawMultiAction>(*context),
                                cemetery,
                                std::make_shared<CardToAssignmentAction>(*context, scene.Token())});
    }

    // A hand card of a master card with the given records, in that order.
    BattleCardPtr MakeCard(const std::string& id, std::vector<CardAbilityRecordPtr> records, bool inHand = true) {
        // The id has to be one of the cards in the table above, as the master record is looked up
        // by it. The records passed in become the card's abilities, and the partner is its owner.
        // With inHand false the card is in no pile until the caller adds it.
        auto data = std::make_shared<Save::Parameter::CardData>(id);
        auto mst = Mst::MstMemoryManager::Card()->FindByID(Mst::MstString::Borrow(id));
        auto card = std::make_shared<BattleCardData>(*context, mst, data, std::move(records), context->Partner());
        if (inHand) context->Hand().Add(card);
        return card;
    }
    // An enemy in the next free field slot, written there as the spawn does.
    TokenOperator::Enemy* AddEnemy(const std::string& name, int hp = 30) {
        // Takes the first empty slot and starts the enemy at full health. The slot owns the enemy
        // and the caller gets a plain pointer; null means that every slot is taken.
        auto& group = context->FieldEnemies();
        for (int i = 0; i < group.Count(); ++i) {
            if (group[i]) continue;
            group.Set(i, std::make_shared<TestEnemy>(name, context.get(), hp, hp));
            return group[i].get();
        }
        return nullptr;
    }
    // Puts the enemy focus on the field slot that holds enemy.
    void FocusEnemy(const TokenOperator::Token* enemy) {
        // The focus is set by slot number, so the enemy is searched by address. One that is not on
        // the field leaves the focus as it is.
        auto& group = context->FieldEnemies();
        for (int i = 0; i < group.Count(); ++i)
            if (group[i].get() == enemy) focus->ForceFocus(i);
    }
    // The enemy's announced next action: an attack on the partner, or a heal of its own.
    void Announce(TokenOperator::Enemy* enemy, bool attack) {
        Mst::Class::EnemyAction::Fields action{};
        action.ID = attack ? "announced_attack" : "announced_heal";
        action.Type = attack ? Mst::Class::EnemyAction::ActionType::Attack : Mst::Class::EnemyAction::ActionType::Heal;
        Mst::Class::EnemyActionPattern::Fields pattern{};
        pattern.ID = "announced";
        pattern.Priority = 1;
        // The list passed on holds a single order, built from copies of the action and pattern, so
        // the local objects may go when the function returns.
        enemy->SetNextActions({std::make_shared<TokenActionOrder::EnemyActionOrder>(TokenActionOrder::EnemyActionOrder::Package{
            context.get(), 1, false, enemy, std::make_shared<const Mst::Class::EnemyAction>(action),
            std::make_shared<const Mst::Class::EnemyActionPattern>(pattern)})});
    }
    // Whether some log line holds text.
    bool LogHas(std::string_view text) {
        // Part of a line is enough, which suits messages that carry an ID or colour tags around
        // the text.
        for (const auto& line : app.Log().Lines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    template <class A>
    A& AddAbility(std::shared_ptr<A> ability) {
        // Registers the object; its filing in the container already happened when it was built.
        // The reference returned depends on the context holding the object after the parameter is
        // gone.
        context->Register(ability);
        return *ability;
    }
    template <Cond C, AType Ty, int Tag = 0>
    RecordingAbility<C, Ty, Tag>& Recording(std::string name) {
        // Every recorder gets the same call list, so calls shows the order across different
        // abilities.
        return AddAbility(std::make_shared<RecordingAbility<C, Ty, Tag>>(container, calls, std::move(name)));
    }
    // Steps frames until the task is done; false when it is not done within limit frames.
    template <class Task>
    bool Finish(const Task& task, int limit = 3000) {
        // The second check covers a task that is done although the stepping reports false. Done
        // includes failed, so a caller that must know the difference reads the task's result.
        return app.StepUntil([&] { return task.IsDone(); }, limit) || task.IsDone();
    }
    // Plays the card (put in the hand first when it is not there); the use ends as expected.
    void Use(const BattleCardPtr& card, InputResultStatus expected = InputResultStatus::Completed) {
        // Adding a card that is already there would put it in the hand twice. A failed ASSERT
        // below leaves only this helper; the test itself goes on.
        if (!context->Hand().Contains(*card)) context->Hand().Add(card);
        auto use = cardUsing->ExecuteAsync(card, false);
        ASSERT_TRUE(Finish(use));
        ASSERT_EQ(use.Result(), expected);
    }
    // One run of a record for a card, outside a card use.
    void Run(const CardAbilityRecordPtr& record, const BattleCardPtr& card = nullptr) {
        // Always fires the card-use trigger, so a record with another condition runs nothing and
        // the helper still succeeds.
        auto task = affect->ExecuteCardAbilityTask(Cond::CardUsing, record, card, 1, nullptr);
        ASSERT_TRUE(Finish(task));
    }
    // A whole player turn start, also when no enemy turn came before it.
    void StartTurn() {
        // The turn data is reset and the enter flag set before the action starts, because the
        // action runs with whatever it finds at that moment.
        context->ResetTurnDataAll();
        turnStart->SetIsEnterExecute(true);
        auto start = turnStart->ExecuteAsync();
        ASSERT_TRUE(Finish(start));
    }
    // The player's turn end, with the frames its follow-ups take.
    void EndTurn() {
        auto end = turnEnd->ExecuteAsync();
        ASSERT_TRUE(Finish(end));
        app.StepFrames(5);
    }

    // Shared by the affect action and the abilities. An ability built on another container would
    // never be found by a run started through affect.
    CardAbilityContainer container;
    std::vector<AbilityCall> calls;
    std::shared_ptr<CardAbilityAffectAction> affect;
    std::shared_ptr<CardUsingAction> cardUsing;
    std::shared_ptr<BattleConditionAction> condition;
    std::shared_ptr<PlayerFocusFieldEnemyAction> focus;
    std::shared_ptr<PlayerTurnEndAction> turnEnd;
    std::shared_ptr<EnemyTurnEndAction> enemyTurnEnd;
    std::shared_ptr<PlayerTurnStartAction> turnStart;
    std::shared_ptr<CardDrawAction> draw;
    std::shared_ptr<CardToCemeteryAction> cemetery;
};

}  // namespace Zelt::App::Battle::Testing
