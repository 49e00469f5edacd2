/*
 * Plays cards through cardUsing, and through the choice action in front of it, and checks the
 * energy paid, the ability runs, the pile the card ends in and the events sent. Recording
 * abilities write their runs into calls, and subscriptions count the events of each stage of a
 * use. The table tests run their rows in one battle, so they reset what they check before each
 * row. A second fixture installs a small card and reaction database plus a silent presentation,
 * and records the partner's reactions and the camera shots.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AbilityTestSupport.h"
#include "master/records/Card.h"
#include "battle/flow/IBattlePresentation.h"
#include "battle/view/HeadlessViewSet.h"
#include "save/store/UserData.h"
#include "save/records/SettingParameter.h"
#include "master/records/Reaction.h"
#include "master/records/CardLevel.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/abilities/card/UsingRemoveCardAbility.h"
#include "battle/input/CardChoiceAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/flow/PlayerFocusActions.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Category = Mst::Class::Card::CardCategory;

class CardUseTest : public AbilityBattleTest {
protected:
    CardUseTest() {
        // Only the damage recorder is kept in a member, because a case below hooks into its onRun;
        // the others are read through calls alone.
        damage = &Recording<Cond::CardUsing, AType::Damage>("damage");
        Recording<Cond::CardUsing, AType::Heal>("heal");
        Recording<Cond::CardUsing, AType::Discard>("discard");
        // This is the real exclusion ability, not a recorder, so an exclusion is seen in the pile
        // the card reaches and does not appear in Ran().
        AddAbility(std::make_shared<CardAbility::UsingRemoveCardAbility>(container));
        views.Setup(*context);
        subscriptions.Add(cardUsing->OnReadyCardUsingAsObservable().Subscribe([this](const auto&) { ++ready; }));
        subscriptions.Add(cardUsing->OnStartReserveCardUsing().Subscribe([this](const auto&) { ++reserve; }));
        subscriptions.Add(cardUsing->OnStartCardUsingAsObservable().Subscribe([this](const auto&) { ++start; }));
        subscriptions.Add(
            cardUsing->OnBeforeCardUsingEffectAbilityAsObservable().Subscribe([this](const auto&) { ++beforeEffect; }));
        subscriptions.Add(cardUsing->OnEndCardUsingAsObservable().Subscribe([this](const auto&) { ++end; }));
        subscriptions.Add(affect->OnAffectCardAbilityAsObservable().Subscribe([this](const auto&) { ++affected; }));
    }
    // The subscribed lambdas capture this and write to the counters. Disposing here, in the
    // destructor body, ends them before any member or the base class is torn down.
    ~CardUseTest() override { subscriptions.Dispose(); }

    // The ability names in the order they ran, one entry for each run, so a repeated ability
    // appears repeatedly.
    std::vector<std::string> Ran() const {
        std::vector<std::string> ran;
        for (const auto& call : calls) ran.push_back(call.ability);
        return ran;
    }
    // The count each run was given, in the same order as Ran(). It tells how many equal records
    // were handed over together, not how often the ability has run so far.
    std::vector<int> Counts() const {
        std::vector<int> counts;
        for (const auto& call : calls) counts.push_back(call.count);
        return counts;
    }

    RecordingAbility<Cond::CardUsing, AType::Damage>* damage = nullptr;
    View::HeadlessViewSet views;
    Engine::CompositeDisposable subscriptions;
    int ready = 0, reserve = 0, start = 0, beforeEffect = 0, end = 0, affected = 0;
};

TEST_F(CardUseTest, TheCardUseEdgeCases) {
    // Three damage records that differ only in ID. Whether effects are handed over together
    // depends on the record being the same one, so d1 twice and d1 with d2 are different cases.
    auto d1 = MakeRecord({.id = "d1"});
    auto d2 = MakeRecord({.id = "d2"});
    auto d3 = MakeRecord({.id = "d3"});
    auto heal = MakeRecord({.id = "h", .type = AType::Heal});
    auto discard = MakeRecord({.id = "disc", .type = AType::Discard});
    auto exclude = MakeRecord({.id = "ex", .type = AType::Exclude});

    struct Case {
        const char* what;
        int energy;
        // Called after the reset and after the energy is set, so a row can add hooks, pending runs
        // or flags that last into its own use.
        std::function<BattleCardPtr()> setup;
        InputResultStatus result;
        std::function<void(const BattleCardPtr&)> check;
    };
    // Gives the first pile that holds the card. The deck and the used assignment pile are not
    // looked at, so "none" means only that it is in none of these four.
    const auto pile = [this](const BattleCardPtr& card) -> std::string {
        if (context->Hand().Contains(*card)) return "hand";
        if (context->Cemetery().Contains(*card)) return "cemetery";
        if (context->Exclude().Contains(*card)) return "exclude";
        if (context->Assignment().Contains(*card)) return "assignment";
        return "none";
    };
    std::vector<Case> cases{
        {"energy 0 and cost 0: played", 0, [&] { return MakeCard("free", {d1}); }, InputResultStatus::Completed,
         [&](const BattleCardPtr& card) {
             EXPECT_EQ(context->Energy().CurrentCount(), 0);
             EXPECT_EQ(pile(card), "cemetery");
             EXPECT_EQ(Ran(), (std::vector<std::string>{"damage"}));
         }},
        {"unplayable (cost -1) passes at any energy and pays nothing", 0,
         [&] { return MakeCard("unp", {d1}); }, InputResultStatus::Completed,
         [&](const BattleCardPtr& card) {
             // A cost of -1 must not be taken as a payment: the energy stays at 0 and is not
             // changed by a negative cost.
             EXPECT_TRUE(card->IsUnplayable());
             EXPECT_EQ(context->Energy().CurrentCount(), 0);
         }},
        {"short energy: cancelled, still in the hand, nothing paid", 1, [&] { return MakeCard("atk", {d1}); },
         InputResultStatus::Canceled,
         [&](const BattleCardPtr& card) {
             EXPECT_EQ(pile(card), "hand");
             EXPECT_EQ(context->Energy().CurrentCount(), 1);
             // The ready event is sent even for a use that fails for lack of energy, while the end
             // event is not. A listener to the first cannot rely on the second.
             EXPECT_EQ(ready, 1);
             EXPECT_EQ(end, 0);
             EXPECT_TRUE(calls.empty());
             EXPECT_TRUE(LogHas("<color=red>コスト不足</color>"));
         }},
        {"a cost raised by a hook is paid as far as the energy goes", 3,
         [&] {
             auto card = MakeCard("atk", {d1});
             // The hook holds its own card by value, so if it were still in the list in a later
             // row it would change this card's cost and not that of the row's card.
             cardUsing->CardUsedBeforeStackTask().AddTask([card]() -> Engine::Task<> {
                 card->ChangeCost(5);
                 co_return;
             });
             return card;
         },
         InputResultStatus::Completed,
         [&](const BattleCardPtr&) {
             // With 3 energy and the cost raised to 5, the use is not cancelled: it pays the 3
             // there is and ends at 0, and the damage still runs.
             EXPECT_EQ(context->Energy().CurrentCount(), 0);
             EXPECT_EQ(Ran(), (std::vector<std::string>{"damage"}));
         }},
        {"two extra Attack runs: three runs, one animation, one move, one record", 5,
         [&] {
             // The two calls add up: 1 own run + 1 + 1 = 3 runs.
             cardUsing->AddAdditionalExecuteCount(Category::Attack, 1);
             cardUsing->AddAdditionalExecuteCount(Category::Attack, 1);
             return MakeCard("atk", {discard, d1});
         },
         InputResultStatus::Completed,
         [&](const BattleCardPtr& card) {
             // The whole list of effects is repeated for each run, rather than each effect three
             // times in a row. The reserve and before-effect events follow the runs, so 3 each,
             // while the start event, the move to the pile and the turn's card count happen once.
             EXPECT_EQ(Ran(), (std::vector<std::string>{"discard", "damage", "discard", "damage", "discard", "damage"}));
             EXPECT_EQ(reserve, 3);
             EXPECT_EQ(beforeEffect, 3);
             EXPECT_EQ(start, 1);
             EXPECT_EQ(context->Cemetery().Count(), 1);
             EXPECT_EQ(pile(card), "cemetery");
             EXPECT_EQ(cardUsing->GetTurnUsedCardCount(), 1);
             // The use takes up the pending runs, so the next Attack card would start again from a
             // single run.
             EXPECT_EQ(cardUsing->GetAdditionalExecuteCount(Category::Attack), 0);
         }},
        {"one record three times: handed over once with the count 3", 5, [&] { return MakeCard("atk", {d1, d1, d1}); },
         InputResultStatus::Completed,
         [&](const BattleCardPtr&) {
             EXPECT_EQ(affected, 1);
             // Being handed over once does not mean running once: the recorder is run three times,
             // and each run is told the full count of 3.
             EXPECT_EQ(Counts(), (std::vector<int>{3, 3, 3}));
         }},
        {"a leading effect runs apart; the same record after it is handed over once with the count 2", 5,
         [&] { return MakeCard("atk", {discard, d1, d1}); }, InputResultStatus::Completed,
         [&](const BattleCardPtr&) {
             EXPECT_EQ(beforeEffect, 1);
             // One hand-over for the discard and one for the pair of d1. The recorder then runs 1
             // + 2 = 3 times, with the counts 1, 2, 2.
             EXPECT_EQ(affected, 2);
             EXPECT_EQ(Ran(), (std::vector<std::string>{"discard", "damage", "damage"}));
             EXPECT_EQ(Counts(), (std::vector<int>{1, 2, 2}));
         }},
        {"A, A, B: one by one with the count 1", 5, [&] { return MakeCard("atk", {d1, d1, d2}); },
         InputResultStatus::Completed,
         [&](const BattleCardPtr&) {
             // The two d1 are not joined, because a different record follows them. Equal records
             // are counted together only when nothing else comes after the leading effect.
             EXPECT_EQ(affected, 3);
             EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1}));
         }},
        {"the last enemy falls in the second of three damages: the third is skipped, a heal still runs", 5,
         [&] {
             damage->onRun = [this] {
                 // The run in progress is already in calls at this point, so size 2 means the
                 // second damage. The battle is set to won there, before the third is reached.
                 if (calls.size() == 2) condition->SetForceCondition(BattleResultStatus::GameClear);
             };
             return MakeCard("atk", {d1, d2, d3, heal});
         },
         InputResultStatus::Completed,
         [&](const BattleCardPtr&) {
             // Winning drops the remaining damage but does not end the card's use: the heal after
             // it still runs and the use completes.
             EXPECT_EQ(Ran(), (std::vector<std::string>{"damage", "damage", "heal"}));
         }},
        {"an Assignment card goes to the assignment pile; its exclusion does not run", 5,
         [&] { return MakeCard("asg", {exclude, d1}); }, InputResultStatus::Completed,
         [&](const BattleCardPtr& card) {
             // Being an Assignment card decides the pile: the exclusion record among its effects
             // leaves no trace, neither in the pile nor in the calls.
             EXPECT_EQ(pile(card), "assignment");
             EXPECT_EQ(cardUsing->UsedAssignmentCountRP().Value(), 1);
             EXPECT_EQ(Ran(), (std::vector<std::string>{"damage"}));
         }},
        {"a card-use exclusion sends the card to the exclusion pile, not the discard pile", 5,
         [&] { return MakeCard("atk", {d1, exclude}); }, InputResultStatus::Completed,
         [&](const BattleCardPtr& card) {
             EXPECT_EQ(pile(card), "exclude");
             EXPECT_EQ(Ran(), (std::vector<std::string>{"damage"}));
         }},
        {"a fixed exclusion is never put on the discard pile", 5,
         [&] {
             auto card = MakeCard("atk", {d1});
             // The flag only keeps the card off the discard pile. With no exclusion among its
             // effects nothing moves it elsewhere, so it ends in none of the four piles.
             card->IsFixedExclude = true;
             return card;
         },
         InputResultStatus::Completed, [&](const BattleCardPtr& card) { EXPECT_EQ(pile(card), "none"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // The hook of the winning row has to go, and the condition has to return to GameLooped, or
        // the later rows would have their damage skipped.
        damage->onRun = nullptr;
        condition->SetForceCondition(BattleResultStatus::GameLooped);
        for (auto* list : {&context->Hand(), &context->Cemetery(), &context->Exclude(), &context->Assignment()}) {
            list->Clear();
        }
        ready = reserve = start = beforeEffect = end = affected = 0;
        // Starts the turn's card count at 0, so a row can expect exactly 1 after its own use.
        cardUsing->ResetTurnData();
        app.Log().Clear();
        context->Energy().SetEnergy(c.energy);
        auto card = c.setup();
        // The check further down reads the playing flag after Finish, for cancelled rows as well:
        // a use that fails must not leave cardUsing marked as playing.
        auto use = cardUsing->ExecuteAsync(card, false);
        ASSERT_TRUE(Finish(use));
        EXPECT_EQ(use.Result(), c.result);
        EXPECT_FALSE(cardUsing->IsPlaying());
        // These hold for each completed row whatever its effects: one end event, the card
        // remembered as the latest, and the card gone from the hand.
        if (c.result == InputResultStatus::Completed) {
            EXPECT_EQ(end, 1);
            EXPECT_EQ(cardUsing->LatestUsedCard(), card);
            EXPECT_NE(pile(card), "hand");
        }
        c.check(card);
    }
}

TEST_F(CardUseTest, TheTurnResetKeepsTheLatestCardTheAssignmentsAndThePendingRuns) {
    context->Energy().SetEnergy(10);
    auto card = MakeCard("free", {MakeRecord({.id = "d"})});
    auto use = cardUsing->ExecuteAsync(card, false);
    ASSERT_TRUE(Finish(use));
    cardUsing->AddAdditionalExecuteCount(Category::Spell, 2);
    // The card used here is a Spell, so the count by category rises for Spell alone; without an
    // argument the getter gives the turn's count over the categories.
    ASSERT_EQ(cardUsing->GetTurnUsedCardCount(Category::Spell), 1);
    ASSERT_EQ(cardUsing->GetTurnUsedCardCount(Category::Attack), 0);
    context->ResetTurnDataAll();
    EXPECT_EQ(cardUsing->GetTurnUsedCardCount(), 0);
    EXPECT_EQ(cardUsing->LatestUsedCard(), card);
    // Pending runs belong to the next matching card, not to the turn, so the reset leaves the 2
    // that no Spell has used yet.
    EXPECT_EQ(cardUsing->GetAdditionalExecuteCount(Category::Spell), 2);
}

TEST_F(CardUseTest, ThePendingRunsAreKeptPerCategoryAndAUseClearsOnlyItsOwn) {
    // The data's categories and values outside them each keep their own count.
    const std::vector<Category> categories = {Category::Invalid,          Category::Attack,
                                              Category::Spell,            Category::Assignment,
                                              Category::Sabotage,         static_cast<Category>(7),
                                              static_cast<Category>(-5)};
    // Category i gets i + 1 and then 10, so it must hold i + 11: 11 for Invalid, 12 for Attack, 13
    // for Spell. The totals all differ, so two categories sharing one counter would be noticed,
    // and the second call shows that counts add up instead of replacing each other.
    for (std::size_t i = 0; i < categories.size(); ++i) {
        cardUsing->AddAdditionalExecuteCount(categories[i], static_cast<int>(i) + 1);
        cardUsing->AddAdditionalExecuteCount(categories[i], 10);
    }
    for (std::size_t i = 0; i < categories.size(); ++i) {
        EXPECT_EQ(cardUsing->GetAdditionalExecuteCount(categories[i]), static_cast<int>(i) + 11) << i;
    }
    // A category that was never given runs reads as 0.
    EXPECT_EQ(cardUsing->GetAdditionalExecuteCount(static_cast<Category>(8)), 0);

    context->Energy().SetEnergy(10);
    const int reservedBefore = reserve;
    auto use = cardUsing->ExecuteAsync(MakeCard("free", {MakeRecord({.id = "d"})}), false);
    ASSERT_TRUE(Finish(use));
    // Spell is at index 2 and holds 13 pending runs; with the card's own run that makes 14.
    EXPECT_EQ(reserve - reservedBefore, 14) << "the spell's pending runs after its own";
    for (std::size_t i = 0; i < categories.size(); ++i) {
        // Only Spell, the category of the card used, falls to 0. The others must keep their i +
        // 11.
        const int expected = categories[i] == Category::Spell ? 0 : static_cast<int>(i) + 11;
        EXPECT_EQ(cardUsing->GetAdditionalExecuteCount(categories[i]), expected) << i;
    }
}

TEST_F(CardUseTest, TheChoiceRoutesACardToItsLayer) {
    BattleInputData input;
    auto choice = std::make_shared<CardChoiceAction>(*context);
    // Both layers are given the same input object, so a press sent to it can answer whichever of
    // them is accepting, and its current layer can be checked after the use.
    auto confirm = std::make_shared<PlayerConfirmFieldAffectAction>(*context, input);
    auto thinking = std::make_shared<PlayerThinkingFieldAffectAction>(*context, input);
    auto handFocus = std::make_shared<PlayerFocusHandCardAction>(*context);
    auto baseTimeline = std::make_shared<BaseTimelineExecuteAction>("");
    context->RegisterRange({choice, confirm, thinking, handFocus, baseTimeline,
                            std::make_shared<CardDestroyAction>(*context)});
    // The rows aimed at a selected enemy need one on the field to choose.
    AddEnemy("slime");
    int chosen = 0, cancelled = 0, stops = 0, confirmCalls = 0, thinkingCalls = 0;
    subscriptions.Add(baseTimeline->OnStopTimelineAsObservable().Subscribe([&](const auto&) { ++stops; }));
    subscriptions.Add(choice->OnCardChoiceAsObservable().Subscribe([&](const auto&) { ++chosen; }));
    subscriptions.Add(choice->OnCardChoiceCancelAsObservable().Subscribe([&](const auto&) { ++cancelled; }));
    subscriptions.Add(confirm->OnSelectedTokenAsObservable().Subscribe([&](const auto&) { ++confirmCalls; }));
    subscriptions.Add(thinking->OnSelectedTokenAsObservable().Subscribe([&](const auto&) { ++thinkingCalls; }));
    auto plain = MakeRecord({.id = "p", .target = ATarget::Player});
    auto aimed = MakeRecord({.id = "a", .target = ATarget::SelectedEnemy});
    enum class Press { None, Submit, Cancel };
    struct Case {
        const char* what;
        bool removal;
        int energy;
        const char* cardID;
        CardAbilityRecordPtr record;
        Press press;  // the player's answer in the target choice
        InputResultStatus result;
        // Expected number of events, in this order: the confirmation layer, the enemy choice
        // layer, timeline stops, cards chosen and choices cancelled. They are listed in the rows
        // below without names.
        int confirmCalls, thinkingCalls, stops, chosen, cancelled;
        bool stillInHand;
    };
    using S = InputResultStatus;
    // Both Retry rows reach no layer and announce no choice. They differ in the card's fate:
    // removal mode destroys it, while short energy leaves it in the hand.
    for (const auto& c : std::vector<Case>{
             {"removal mode", true, 5, "atk", plain, Press::None, S::Retry, 0, 0, 0, 0, 0, false},
             {"short energy", false, 1, "atk", plain, Press::None, S::Retry, 0, 0, 0, 0, 0, true},
             {"no enemy needed: confirmation plays it", false, 5, "atk", plain, Press::None, S::Completed, 1, 0, 0, 1, 0,
              false},
             {"a selected-enemy record: enemy choice", false, 5, "atk", aimed, Press::Submit, S::Completed, 0, 1, 1, 1, 0,
              false},
             {"cancelled in its layer", false, 5, "atk", aimed, Press::Cancel, S::Canceled, 0, 1, 1, 1, 1, true},
         }) {
        SCOPED_TRACE(c.what);
        confirmCalls = thinkingCalls = stops = chosen = cancelled = 0;
        choice->IsDestroyedSelectCard = c.removal;
        app.Log().Clear();
        context->Energy().SetEnergy(c.energy);
        auto card = MakeCard(c.cardID, {c.record});
        // The new card is the last in the hand, so the focus is put there before the choice
        // starts.
        handFocus->ForceFocus(context->Hand().Count() - 1);
        auto run = choice->ExecuteAsync(card);
        if (c.press != Press::None) {
            // The choice runs without Finish up to here, since it waits for the player. The press
            // is sent only once the enemy choice accepts input, and the test gives up if that
            // takes more than 10 frames.
            ASSERT_TRUE(app.StepUntil([&] { return thinking->IsInputAccepting(); }, 10));
            if (c.press == Press::Submit) input.OnTriggerSubmitAsync();
            else input.OnTriggerCancelAsync();
        }
        ASSERT_TRUE(Finish(run));
        EXPECT_EQ(run.Result(), c.result);
        EXPECT_EQ(confirmCalls, c.confirmCalls);
        EXPECT_EQ(thinkingCalls, c.thinkingCalls);
        EXPECT_EQ(stops, c.stops);
        // In the cancelled row both this and the next number are 1: the card is announced as
        // chosen although the choice is called off in its layer, so listeners have to handle the
        // cancel event too.
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_EQ(context->Hand().Contains(*card), c.stillInHand);
        // Whatever the outcome, no input layer may stay open, or it would take the presses meant
        // for what follows.
        EXPECT_FALSE(input.CurrentLayerType().has_value());
        if (c.removal) {
            EXPECT_TRUE(LogHas("カード抹消："));
            EXPECT_EQ(handFocus->FocusIndex, 0);
        } else {
            EXPECT_TRUE(LogHas("カード使用："));
        }
        while (context->Hand().Count() > 0) context->Hand().RemoveAt(0);
    }
}

// The views' presentation, showing nothing: what marks a battle that someone watches.
struct QuietPresentation final : View::Helper::IBattlePresentation {
    // Returns a finished task, so code that waits for the notice goes on at once and the tests
    // need no extra frames.
    Engine::Task<> ShowNoticeTask(std::string, std::string, float, std::string) override { return Engine::Task<>::Completed(); }
    void OpenCommentary() override {}
    void CloseCommentary() override {}
};

// A card's use shows the partner's reaction before the abilities: the quick one with card skip on,
// else its reaction group's camera shot, framed by the standard attack shots when the record fades out.
class CardUsePartnerReactionTest : public AbilityBattleTest {
protected:
    CardUsePartnerReactionTest() {
        using Mst::Class::Card;
        using Mst::Class::Reaction;
        using Mst::Testing::MakeTable;
        // Starts from empty slots for the tables and fills just the three this fixture needs:
        // cards, their levels and reactions.
        auto slots = Mst::Testing::EmptyTableSlots();
        auto card = [](const char* id, Card::CardCategory category, const char* group) {
            Card::Fields f{};
            f.ID = id;
            f.Category = category;
            f.PlayerReactionGroupID = group;
            return f;
        };
        // One card for each path: an Attack whose reaction fades out, a Spell whose reaction does
        // not, and a Spell without a reaction group.
        slots[*Mst::TableSlot("Card")] = MakeTable<Mst::Tables::CardTable>({card("fade", Mst::Class::Card::CardCategory::Attack, "rg_fade"),
                                                                card("plain", Mst::Class::Card::CardCategory::Spell, "rg_plain"),
                                                                card("none", Mst::Class::Card::CardCategory::Spell, "")});
        slots[*Mst::TableSlot("CardLevel")] = MakeTable<Mst::Tables::CardLevelTable>({{"fade_1", "fade", 1, 0, "", "", "", ""},
                                                                          {"plain_1", "plain", 1, 0, "", "", "", ""},
                                                                          {"none_1", "none", 1, 0, "", "", "", ""}});
        auto reaction = [](const char* group, const char* camera, bool fadeOut) {
            Reaction::Fields f{};
            // Each group gets a single record, so there is just one possible pick and the expected
            // shots are fixed.
            f.ID = std::string(group) + "_1";
            f.GroupID = group;
            f.CameraTimeline = camera;
            f.PlayerTimeline = "pl";
            f.FadeOutTrigger = fadeOut;
            f.Weight = 1;
            return f;
        };
        slots[*Mst::TableSlot("Reaction")] = MakeTable<Mst::Tables::ReactionTable>(
            {reaction("rg_fade", "Cam_Fade", true), reaction("rg_plain", "Cam_Plain", false)});
        // Set before the test bodies make cards by these IDs. The slots are moved into the
        // database and must not be used after this line.
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        timelines = Add(std::make_shared<TimelineExecuteAction>());
        Add(std::make_shared<HUDChangeAction>(*context));
        views.Setup(*context);
        // Without a presentation the use plays no reaction and no shot, as the last test shows;
        // this one only marks the battle as watched.
        context->SetPresentation(std::make_shared<QuietPresentation>());
        subscriptions.Add(timelines->OnExecuteTimelineAsObservable().Subscribe(
            [this](const ExecuteTimelineEvent& e) { shots.push_back(std::get<0>(e)->AssetAddress()); }));
        // Loads are recorded apart from shots, because a timeline can be played without having
        // announced a load.
        subscriptions.Add(timelines->OnLoadTimelineAsObservable().Subscribe(
            [this](const LoadTimelineEvent& e) { loads.push_back(std::get<0>(e)->AssetAddress()); }));
        subscriptions.Add(context->Partner()->OnReactionAsObservable().Subscribe(
            [this](const TokenOperator::PlayReactionEvent& e) { reactions.push_back(std::get<0>(e)->TimelineName()); }));
    }
    ~CardUsePartnerReactionTest() override { subscriptions.Dispose(); }

    std::shared_ptr<TimelineExecuteAction> timelines;
    View::HeadlessViewSet views;
    Engine::CompositeDisposable subscriptions;
    std::vector<std::string> shots, loads, reactions;
};

TEST_F(CardUsePartnerReactionTest, TheCardShowsThePartnersReactionOfItsKind) {
    struct Case {
        const char* name;
        const char* card;
        bool skip;
        std::vector<std::string> reactions, shots, loads;
    };
    const std::vector<Case> cases = {
        {"card skip: an attack's quick swing", "fade", true, {"BattleAttack_Short"}, {}, {}},
        {"card skip: any other card's quick cast", "plain", true, {"BattleAttack_Spell"}, {}, {}},
        {"the reaction group's shot", "plain", false, {"pl"}, {"Cam_Plain"}, {}},
        {"a fading record adds the standard attack shots", "fade", false, {"pl"},
         {"Cam_Fade", "Timeline_bt_standardattack_fade_out", "Timeline_bt_standardattack"},
         {"Timeline_bt_standardattack_fade_out", "Timeline_bt_standardattack"}},
        {"no reaction record: nothing", "none", false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored in the shared user data for each row, on as well as off, so no row inherits the
        // skip setting of the one before it.
        auto setting = std::make_shared<Save::Parameter::SettingParameter>();
        setting->SetCardSkip(c.skip ? Save::Parameter::SettingParameter::CardSkipType::On
                                    : Save::Parameter::SettingParameter::CardSkipType::Off);
        Save::UserData::Instance().Setting().SetData(setting);
        shots.clear();
        loads.clear();
        reactions.clear();
        // The card has no ability records at all. The reaction belongs to the use itself and is
        // shown even so.
        auto use = cardUsing->ExecuteAsync(MakeCard(c.card, {}), false);
        ASSERT_TRUE(Finish(use));
        EXPECT_EQ(use.Result(), InputResultStatus::Completed);
        EXPECT_EQ(reactions, c.reactions);
        // The order counts here. A fading record gives its own shot first, then the fade-out and
        // the standard attack; only those two announce a load, so the loads list is one shorter
        // than the shots.
        EXPECT_EQ(shots, c.shots);
        EXPECT_EQ(loads, c.loads);
    }
}

// A battle nobody watches (no views lent their presentation) plays no reaction and no shot.
TEST_F(CardUsePartnerReactionTest, ABattleWithoutViewsSpendsNothingOnReactions) {
    // With a presentation this card plays a reaction whether card skip is on or off, so the empty
    // lists below come from its absence and not from a setting left by another test.
    context->SetPresentation(nullptr);
    auto use = cardUsing->ExecuteAsync(MakeCard("fade", {}), false);
    ASSERT_TRUE(Finish(use));
    EXPECT_EQ(use.Result(), InputResultStatus::Completed);
    EXPECT_TRUE(reactions.empty());
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(loads.empty());
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
