/*
 * Drives one player turn of the battle against real actions and a headless view set, and checks
 * which layer waits for input, which menu is current and what was played. The fixture builds the
 * actions around a single BattleInputData, so a press, a pointer message, a scripted player or a
 * BattleDecisions move all end up at the layer that is waiting. A test usually starts the turn's
 * task, steps the app until a layer waits, acts, and steps again before it reads the result. Other
 * tests skip the loop and call the menus or focus actions directly. Recorded ability calls,
 * turn-end flags and pause messages are the evidence the tests judge.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AbilityTestSupport.h"
#include "battle/input/CardChoiceAction.h"
#include "battle/input/ScriptedPlayer.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/input/BattleDecisions.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/PlayerMenuStates.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/UIInputMessage.h"
#include "engine/rx/MessageBroker.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Turn = PlayerThinkingHandAction;
using S = InputResultStatus;

// Common ground for the tests below. The base class supplies the battle context, the app that
// steps frames and the recorded ability calls; this class adds the input, the turn's actions and
// the listeners.
class PlayerTurnTest : public AbilityBattleTest {
protected:
    PlayerTurnTest() {
        damage = &Recording<Cond::CardUsing, AType::Damage>("damage");
        handFocus = Add(std::make_shared<PlayerFocusHandCardAction>(*context));
        normalFocus = Add(std::make_shared<PlayerFocusHandNormalCardAction>(*context));
        choice = Add(std::make_shared<CardChoiceAction>(*context));
        Add(std::make_shared<BaseTimelineExecuteAction>(""));
        Add(std::make_shared<HUDChangeAction>(*context));
        Add(std::make_shared<CardDestroyAction>(*context));
        Add(std::make_shared<CardDiscardAction>(*cemetery));
        // The five actions from here to the discard choice get the same input object. That sharing
        // is what lets one press reach whichever of them is waiting, and lets Layer() name it.
        confirm = Add(std::make_shared<PlayerConfirmFieldAffectAction>(*context, input));
        target = Add(std::make_shared<PlayerThinkingFieldAffectAction>(*context, input));
        turn = Add(std::make_shared<PlayerThinkingHandAction>(*context, input));
        select = Add(std::make_shared<PlayerThinkingHandSelectAction>(*context, input));
        discard = Add(std::make_shared<PlayerThinkingHandDiscardAction>(*context, input));
        views.Setup(*context);
        // The flag tells the two ends of a turn apart: true when the turn ends by itself, false
        // when the button or an end-turn move ends it.
        subscriptions.Add(turn->OnTurnEndAsObservable().Subscribe([this](bool automatic) { turnEnds.push_back(automatic); }));
        subscriptions.Add(Engine::MessageBroker::Default().Receive<MenuPause>().Subscribe(
            [this](const MenuPause& pause) { pauses.push_back(pause.Value); }));
    }
    // The listeners capture this and write into the vectors below, so they are dropped first;
    // leaving the battle can then no longer reach them.
    ~PlayerTurnTest() override {
        subscriptions.Dispose();
        LeaveBattle();
    }

    // A controller press past the gate (a current layer that waits).
    void Press(void (BattleInputData::*dispatch)()) {
        // With the gate closed the press is dropped without a word, so a test has to step until a
        // layer waits before it presses, or the step quietly does nothing.
        if (input.PassesGate()) (input.*dispatch)();
    }
    void Down() {
        // Down is the negative direction of the vertical axis.
        if (input.PassesGate()) input.OnUpDownSelect(-1.0f);
    }
    void Right() {
        // Right is the positive direction of the horizontal axis and Left the negative one.
        if (input.PassesGate()) input.OnSideSelect(1.0f);
    }
    void Left() {
        if (input.PassesGate()) input.OnSideSelect(-1.0f);
    }
    // Steps until some layer waits for input again, or the turn is over.
    void Settle(const Engine::Task<S>& run) {
        // Gives up after 600 and does not report it, so callers find a stuck turn through their
        // own checks on the run, the layer or the menu.
        app.StepUntil([&] { return run.IsDone() || input.PassesGate(); }, 600);
    }
    std::string Layer() const {
        // No current layer means that nothing is asking the player, as before a turn and after it
        // has ended. This has to be tested first because the comparisons below dereference the
        // value.
        if (!input.CurrentLayerType()) return "none";
        if (*input.CurrentLayerType() == typeid(PlayerThinkingHandAction)) return "hand layer";
        if (*input.CurrentLayerType() == typeid(PlayerThinkingFieldAffectAction)) return "target";
        if (*input.CurrentLayerType() == typeid(PlayerThinkingHandSelectAction)) return "select";
        if (*input.CurrentLayerType() == typeid(PlayerThinkingHandDiscardAction)) return "discard";
        return "other";
    }
    std::string Menu() {
        // The menu is a state inside the hand layer, so it keeps its value while a target choice
        // lies on top: the scripted turn expects layer "target" together with menu "hand".
        auto& m = turn->Menus();
        if (!m.HasCurrentState()) return "no menu";
        if (m.IsCurrentState<Turn::HandMenuState>()) return "hand";
        if (m.IsCurrentState<Turn::TurnEndButtonState>()) return "turn end";
        if (m.IsCurrentState<Turn::EnemyStatusMenuState>()) return "enemy status";
        if (m.IsCurrentState<Turn::PartnerStatusMenuState>()) return "partner status";
        if (m.IsCurrentState<Turn::SpecialCardPanelMenuState>()) return "special panel";
        if (m.IsCurrentState<Turn::CharmMenuState>()) return "charm";
        return "?";
    }
    void SetAutoTurnEnd(bool on) {
        auto& setting = Save::UserData::Instance().Setting();
        // The setting lives in the user data and not in the fixture, and there may be no setting
        // data yet, so it is created before the flag is written.
        if (!setting.Data()) setting.SetData(std::make_shared<Save::Parameter::SettingParameter>());
        setting.Data()->SetAutoTurnEnd(on ? Save::Parameter::SettingParameter::AutoTurnEndType::On
                                          : Save::Parameter::SettingParameter::AutoTurnEndType::Off);
    }
    // An enemy whose spawn index is its slot, as the spawn makes them.
    TokenOperator::Enemy* SpawnEnemy(int slot, int hp = 30) {
        Mst::Class::Enemy::Fields f{};
        f.ID = "enemy" + std::to_string(slot);
        // The slot goes in as the spawn index and is used again for the place on the field, so
        // both agree. The hp is passed twice, so the enemy starts with both values equal; an hp of
        // 0 gives an enemy that is dead from the start.
        auto enemy = std::make_shared<TokenOperator::Enemy>(hp, hp, 0, context.get(), slot,
                                                            std::make_shared<const Mst::Class::Enemy>(std::move(f)), 0,
                                                            true, nullptr);
        context->FieldEnemies().Set(slot, enemy);
        // The caller gets a plain pointer that owns nothing; the shared pointer handed to the
        // field is what keeps the enemy alive.
        return enemy.get();
    }
    std::shared_ptr<const Mst::Class::Buff> CurseRecord() {
        // Only the fields the curse test needs are set; the rest stay value-initialized.
        Mst::Class::Buff::Fields f{};
        f.ID = "curse";
        f.Type = Mst::Class::Buff::BuffType::Curse;
        f.EffectValue = "1";
        f.Option = Mst::Class::Buff::BuffDebuffOption::InValid;
        return std::make_shared<const Mst::Class::Buff>(std::move(f));
    }

    // Holds the stack of layers and the gate. It is declared before the actions that are built on
    // it, so it is destroyed after the fixture's own pointers to them.
    BattleInputData input;
    // Points at the recording ability made in the constructor and does not own it.
    RecordingAbility<Cond::CardUsing, AType::Damage>* damage = nullptr;
    std::shared_ptr<PlayerFocusHandCardAction> handFocus;
    std::shared_ptr<PlayerFocusHandNormalCardAction> normalFocus;
    std::shared_ptr<CardChoiceAction> choice;
    std::shared_ptr<PlayerConfirmFieldAffectAction> confirm;
    std::shared_ptr<PlayerThinkingFieldAffectAction> target;
    std::shared_ptr<PlayerThinkingHandAction> turn;
    std::shared_ptr<PlayerThinkingHandSelectAction> select;
    std::shared_ptr<PlayerThinkingHandDiscardAction> discard;
    View::HeadlessViewSet views;
    Engine::CompositeDisposable subscriptions;
    // One entry for each turn end heard, so a comparison with a one-element vector also proves
    // that the turn did not end twice.
    std::vector<bool> turnEnds;
    std::vector<MenuPause::State> pauses;
};

// Walks one turn from the first focus to its end. The hand is the aimed card at index 0 and the
// plain card at index 1, and each step names the layer, menu and hand size it must leave behind.
TEST_F(PlayerTurnTest, AScriptedTurnLeadsThroughTheLayersAndMenus) {
    SpawnEnemy(0);
    SpawnEnemy(1);
    auto aimedRecord = MakeRecord({.id = "aimed", .target = ATarget::SelectedEnemy});
    auto plainRecord = MakeRecord({.id = "plain", .target = ATarget::Player});
    auto run = turn->ExecuteAsync();
    Settle(run);
    // The turn start has drawn nothing; the hand is given now, as a fixed pair.
    auto aimed = MakeCard("free", {aimedRecord});
    auto plain = MakeCard("free", {plainRecord});

    // One row of the script: the act, and the state expected once the turn has settled after it.
    struct Step {
        const char* input;
        std::function<void()> act;
        const char* layer;
        const char* menu;
        int handFocusIndex;  // -1: not checked
        int handCount;
    };
    // The rows depend on each other and cannot be reordered. For example, "right" leads to the
    // turn-end button only because the aimed card has been played by then, which leaves one card,
    // and that card is the last entry.
    const std::vector<Step> steps{
        {"pointer focus on the first card", [] { UIInputMessage::Card::Focus::Publish(0, true); }, "hand layer", "hand", 0, 2},
        {"right", [&] { Right(); }, "hand layer", "hand", 1, 2},
        {"left", [&] { Left(); }, "hand layer", "hand", 0, 2},
        {"submit the aimed card: the target choice", [&] { Press(&BattleInputData::OnTriggerSubmitAsync); }, "target",
         "hand", 0, 2},
        {"down: the next enemy, the choice goes on (retry)", [&] { Down(); }, "target", "hand", 0, 2},
        {"cancel: back in the hand, nothing played", [&] { Press(&BattleInputData::OnTriggerCancelAsync); },
         "hand layer", "hand", 0, 2},
        {"submit again", [&] { Press(&BattleInputData::OnTriggerSubmitAsync); }, "target", "hand", -1, 2},
        {"submit the target: played", [&] { Press(&BattleInputData::OnTriggerSubmitAsync); }, "hand layer", "hand", -1, 1},
        {"right on the last entry: the turn-end button", [&] { Right(); }, "hand layer", "turn end", -1, 1},
        {"cancel: back on the hand", [&] { Press(&BattleInputData::OnTriggerCancelAsync); }, "hand layer", "hand", -1, 1},
        {"north: the turn-end button, the turn goes on", [&] { Press(&BattleInputData::OnTriggerTurnEndAsync); },
         "hand layer", "turn end", -1, 1},
        {"submit on the button: the turn ends", [&] { Press(&BattleInputData::OnTriggerSubmitAsync); }, "none",
         "turn end", -1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.input);
        step.act();
        // Needed after each act, because the next row's press would be lost while the layers are
        // still changing.
        Settle(run);
        EXPECT_EQ(Layer(), step.layer);
        EXPECT_EQ(Menu(), step.menu);
        if (step.handFocusIndex >= 0) {
            EXPECT_EQ(handFocus->FocusIndex, step.handFocusIndex);
        }
        EXPECT_EQ(context->Hand().Count(), step.handCount);
    }
    ASSERT_TRUE(run.IsDone());
    // Canceled is the ordinary result of a turn that was ended, not a sign of failure.
    EXPECT_EQ(run.Result(), S::Canceled);
    EXPECT_EQ(turnEnds, std::vector<bool>{false});
    // The card was submitted twice but the first target choice was cancelled, so exactly one call
    // shows that backing out played nothing.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ability, "damage");
    // The move from enemy 0 to enemy 1 was made in the target choice that was then cancelled; the
    // index is still 1 when the second choice is confirmed.
    EXPECT_EQ(focus->FocusIndex, 1) << "played against the enemy the down move chose";
    EXPECT_TRUE(context->Hand().Contains(*plain));
    EXPECT_FALSE(context->Hand().Contains(*aimed));
}

// Checks where each menu sends each input, without running the turn's loop: the states are entered
// by hand and the triggers called directly. The hand holds two cards, so index 0 has a neighbour
// on the right and index 1 is the last.
TEST_F(PlayerTurnTest, TheCursorMapsOfTheHandPanelAndTurnEndMenus) {
    MakeCard("free", {});
    MakeCard("free", {});
    // The trace below prints these as numbers, so a failure marked "hand > 3" is the row with
    // Right.
    enum class In { Up, Down, Left, Right, Submit, Cancel };
    struct Case {
        const char* from;
        std::function<void()> enter;
        int handFocus;
        In input;
        const char* to;
        S status;  // Invalid: no status (left and right)
    };
    auto& m = turn->Menus();
    auto hand = [&] { m.ImmediateSwapState<Turn::HandMenuState>(false); };
    auto panel = [&] { m.ImmediateSwapState<Turn::SpecialCardPanelMenuState>(false); };
    auto button = [&] { m.ImmediateSwapState<Turn::TurnEndButtonState>(false); };
    const std::vector<Case> cases{
        {"hand", hand, 0, In::Up, "enemy status", S::Skip},
        {"hand", hand, 0, In::Down, "hand", S::Skip},
        {"hand", hand, 1, In::Left, "hand", S::Invalid},
        {"hand", hand, 0, In::Right, "hand", S::Invalid},
        {"hand, on the last card", hand, 1, In::Right, "turn end", S::Invalid},
        {"hand", hand, 0, In::Cancel, "hand", S::Skip},
        {"special panel", panel, 0, In::Up, "special panel", S::Skip},
        {"special panel", panel, 0, In::Down, "partner status", S::Skip},
        {"special panel", panel, 0, In::Left, "partner status", S::Invalid},
        {"special panel, no charm", panel, 0, In::Right, "enemy status", S::Invalid},
        {"special panel, no special card", panel, 0, In::Submit, "special panel", S::Skip},
        {"special panel", panel, 0, In::Cancel, "hand", S::Skip},
        {"turn end", button, 0, In::Up, "enemy status", S::Skip},
        {"turn end", button, 0, In::Down, "turn end", S::Skip},
        {"turn end", button, 0, In::Left, "hand", S::Invalid},
        {"turn end", button, 0, In::Right, "turn end", S::Invalid},
        {"turn end", button, 0, In::Cancel, "hand", S::Skip},
        {"turn end", button, 0, In::Submit, "turn end", S::Canceled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " > " + std::to_string(static_cast<int>(c.input)));
        c.enter();
        // Set after the swap, so the row starts from its own index whatever entering the menu did
        // to the focus.
        handFocus->ForceFocus(c.handFocus);
        // The left and right triggers give no status, so this start value is what their rows
        // compare with.
        S status = S::Invalid;
        switch (c.input) {
            // No frame is stepped between the call and the read of its result, so the rows count
            // on the trigger finishing at once.
            case In::Up: status = m.TriggerUpAsync().Result(); break;
            case In::Down: status = m.TriggerDownAsync().Result(); break;
            case In::Left: m.TriggerLeftAsync().Result(); break;
            case In::Right: m.TriggerRightAsync().Result(); break;
            case In::Submit: status = m.TriggerSubmitAsync().Result(); break;
            case In::Cancel: status = m.TriggerCancelAsync().Result(); break;
        }
        EXPECT_EQ(Menu(), c.to);
        EXPECT_EQ(status, c.status);
        // Matches only the plain "hand" row that starts at index 1: the menu stays the same there,
        // so the index is the only proof that the cursor moved from 1 to 0.
        if (c.input == In::Left && std::string(c.from) == "hand") {
            EXPECT_EQ(handFocus->FocusIndex, 0);
        }
    }
    EXPECT_TRUE(app.Log().Contains("<color=orange>１枚もスペシャルカードを持っていません</color>"));
    // Just one row submits on the turn-end button, so one end is expected from the whole table.
    EXPECT_EQ(turnEnds, std::vector<bool>{false});
}

// Runs the same turn with an empty hand under both settings. With the setting on, the turn ends by
// itself after the Down; with it off, the cursor goes to the turn-end button and the turn waits
// for a submit.
TEST_F(PlayerTurnTest, AHandThatCannotPlayEndsTheTurnByItselfOnlyWhenTheSettingSaysSo) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "auto turn end on" : "auto turn end off");
        SetAutoTurnEnd(on);
        // Both passes write to the same vector, so the end recorded by the first pass has to go
        // before the second expects none.
        turnEnds.clear();
        auto run = turn->ExecuteAsync();
        Settle(run);
        UIInputMessage::Card::Focus::Publish(0, true);  // the cursor comes to the (empty) hand
        // Cleared just before the Down, so that pauses published while the turn started do not
        // count against the automatic end.
        pauses.clear();
        Down();  // a Skip: the loop looks at the rule again
        Settle(run);
        if (on) {
            ASSERT_TRUE(run.IsDone());
            EXPECT_EQ(run.Result(), S::Canceled);
            EXPECT_EQ(turnEnds, std::vector<bool>{true});
            EXPECT_EQ(pauses, std::vector<MenuPause::State>{}) << "the automatic end publishes no Stop";
            continue;
        }
        EXPECT_FALSE(run.IsDone());
        EXPECT_EQ(Menu(), "turn end");
        EXPECT_TRUE(turnEnds.empty());
        // The menu is already on the turn-end button, so a single submit ends the turn, and this
        // end is reported as not automatic.
        Press(&BattleInputData::OnTriggerSubmitAsync);
        Settle(run);
        ASSERT_TRUE(run.IsDone());
        EXPECT_EQ(turnEnds, std::vector<bool>{false});
        EXPECT_EQ(pauses.back(), MenuPause::State::Stop);
    }
}

// Submits one card that the choice destroys and one that is really played. Both answer Retry, so
// the status cannot tell them apart and the partner's health is what decides.
TEST_F(PlayerTurnTest, TheCurseActsOnlyAfterACardThatWasPlayed) {
    auto& partner = *context->Partner();
    auto curse = partner.AddStatusAffectTask(CurseRecord(), nullptr, nullptr, StatusAffectedOption::None);
    ASSERT_TRUE(Finish(curse));
    // Read after the curse was put on, so the later comparisons see only what the curse does
    // afterwards.
    const int hp = partner.Health().CurrentValue();
    auto& m = turn->Menus();
    m.ImmediateSwapState<Turn::HandMenuState>(false);
    auto plain = MakeRecord({.id = "plain", .target = ATarget::Player});

    // A card the choice refuses (here: it is destroyed instead) answers Retry, but nothing was played.
    choice->IsDestroyedSelectCard = true;
    MakeCard("free", {plain});
    handFocus->ForceFocus(0);
    auto refused = m.TriggerSubmitAsync();
    ASSERT_TRUE(Finish(refused));
    EXPECT_EQ(refused.Result(), S::Retry);
    // Gives damage that would arrive after the submit has finished the time to show up, before the
    // health is declared unchanged.
    app.StepFrames(5);
    EXPECT_EQ(partner.Health().CurrentValue(), hp) << "the curse acted for a card that was not played";

    choice->IsDestroyedSelectCard = false;
    // The first card is gone from the hand, so a second one is made and becomes index 0 again.
    MakeCard("free", {plain});
    handFocus->ForceFocus(0);
    auto played = m.TriggerSubmitAsync();
    ASSERT_TRUE(Finish(played));
    EXPECT_EQ(played.Result(), S::Retry);
    app.StepFrames(5);
    EXPECT_LT(partner.Health().CurrentValue(), hp);
    EXPECT_EQ(context->Hand().Count(), 0);
}

TEST_F(PlayerTurnTest, ARefusedCardShowsItsReasonAndIsNotPlayed) {
    context->Energy().SetEnergy(0);
    auto card = MakeCard("atk", {MakeRecord({.id = "d"})});
    // Makes sure the card is refused for its cost; without this check the test could pass for some
    // other reason.
    ASSERT_EQ(card->CardCondition(), CardCondition::CostOver);
    std::vector<BattleCardPtr> failed;
    subscriptions.Add(turn->OnFailedUseCardAsObservable().Subscribe([&](const BattleCardPtr& c) { failed.push_back(c); }));
    auto& m = turn->Menus();
    m.ImmediateSwapState<Turn::HandMenuState>(false);
    handFocus->ForceFocus(0);
    auto submit = m.TriggerSubmitAsync();
    ASSERT_TRUE(Finish(submit));
    // Skip leaves the player in the hand with the turn going on, unlike the Retry that a played
    // card answers.
    EXPECT_EQ(submit.Result(), S::Skip);
    // Compares the pointers, so the listener must have been handed the refused card itself, and
    // exactly once.
    EXPECT_EQ(failed, std::vector<BattleCardPtr>{card});
    EXPECT_TRUE(calls.empty());
}

TEST_F(PlayerTurnTest, AConfirmationThatKeepsBeingRefusedGivesUp) {
    // The card choice checks the energy first; called without that check, the card use refuses the
    // play every time.
    context->Energy().SetEnergy(0);
    MakeCard("atk", {MakeRecord({.id = "d"})});
    handFocus->ForceFocus(0);
    auto run = confirm->ExecuteAsync();
    // The bound of 50 turns a confirmation that retries for ever into a failed check instead of a
    // test that hangs.
    ASSERT_TRUE(Finish(run, 50));
    EXPECT_EQ(run.Result(), S::Canceled);
    EXPECT_TRUE(LogHas("the play is dropped"));
    EXPECT_EQ(context->Hand().Count(), 1);
}

// Follows three focus models, for enemies, for the whole hand and for ordinary cards, over ranges
// that have gaps, are empty, or change while they are in use. The parts build on each other, so
// their order matters.
TEST_F(PlayerTurnTest, FocusModelsMoveOverTheirRanges) {
    // Four enemies with the middle two dead: Next and Prev step over them and wrap.
    std::vector<TokenOperator::Enemy*> enemies;
    for (int slot = 0; slot < 4; ++slot) enemies.push_back(SpawnEnemy(slot));
    for (int slot : {1, 2}) {
        // Damage of 99 against 30 health kills the enemy but leaves it in its slot, which makes a
        // gap the focus has to step over.
        auto kill = enemies[static_cast<std::size_t>(slot)]->TakeDamageTask(
            std::make_shared<DamageResult>(99, context->Partner()), {}, {}, DamagedOption::None);
        ASSERT_TRUE(Finish(kill));
    }
    struct Move {
        int from;
        FocusType type;
        int to;
    };
    // With 0 and 3 alive, Next from 0 passes 1 and 2 and stops at 3, and Next from 3 wraps to 0.
    // ReSelection brings 7 back to 3 and -1 up to 0. NonSelect keeps index 2 even though the enemy
    // there is dead.
    for (const Move& move : {Move{0, FocusType::Next, 3}, Move{3, FocusType::Next, 0}, Move{0, FocusType::Prev, 3},
                             Move{3, FocusType::Prev, 0}, Move{7, FocusType::ReSelection, 3},
                             Move{-1, FocusType::ReSelection, 0}, Move{2, FocusType::NonSelect, 2}}) {
        // ForceFocus takes the index as it is, even 7 or -1, which is how the rows can start out
        // of range.
        focus->ForceFocus(move.from);
        focus->Focus(move.type, false);
        EXPECT_EQ(focus->FocusIndex, move.to) << move.from << " by " << static_cast<int>(move.type);
    }
    EXPECT_THROW(focus->Focus(FocusType::Invalid, false), Engine::ArgumentOutOfRangeError);

    // With no living enemy and with an empty hand the search for an item ends.
    for (int slot : {0, 3}) {
        auto kill = enemies[static_cast<std::size_t>(slot)]->TakeDamageTask(
            std::make_shared<DamageResult>(99, context->Partner()), {}, {}, DamagedOption::None);
        ASSERT_TRUE(Finish(kill));
    }
    // Nothing is expected of the index here; the check is that the four calls return, since a
    // search that ran until it met something to focus would never end.
    focus->ForceFocus(0);
    focus->Focus(FocusType::Next, false);
    focus->Focus(FocusType::Prev, false);
    normalFocus->Focus(FocusType::Next, false);
    normalFocus->Focus(FocusType::Prev, false);

    // Two special cards not in effect lead the hand: the hand focus counts 0 to 4, its primary is the
    // first hand card, and the ordinary-card focus counts 2 to 4.
    auto& specials = Save::UserData::Instance().Deck().Data()->SpecialCardList();
    specials.Add(std::make_shared<Save::Parameter::SpecialCardData>("sp1"));
    specials.Add(std::make_shared<Save::Parameter::SpecialCardData>("sp2"));
    for (int i = 0; i < 3; ++i) MakeCard("free", {});
    // Special cards take indices 0 and 1, so the primary entry, the first card of the hand, is 2.
    handFocus->Focus(FocusType::Primary, false);
    EXPECT_EQ(handFocus->FocusIndex, 2);
    BattleCardPtr entry;
    handFocus->ForceFocus(1);
    ASSERT_TRUE(handFocus->TryGetFocusData(entry));
    EXPECT_EQ(entry->Guid(), "sp2");
    // A null master record is what marks a special entry; a card of the hand has one. The
    // listeners further down tell the two apart the same way.
    EXPECT_EQ(entry->MstCard(), nullptr);
    handFocus->ForceFocus(7);
    handFocus->Focus(FocusType::ReSelection, false);
    // The last index is 2 special cards plus 3 hand cards minus 1, so 7 is clamped to 4.
    EXPECT_EQ(handFocus->FocusIndex, 4);
    EXPECT_TRUE(handFocus->IsFocusLast());
    normalFocus->ForceFocus(2);
    normalFocus->Focus(FocusType::Prev, false);
    EXPECT_EQ(normalFocus->FocusIndex, 4) << "wraps over the ordinary cards, never onto a special card";
    normalFocus->Focus(0, true);
    EXPECT_EQ(normalFocus->FocusIndex, 2) << "a special entry is clamped to the first ordinary card";
    int events = 0;
    // This listener belongs to the fixture and stays for the rest of the test, so the hand focus
    // has someone to hear its moves from here on.
    subscriptions.Add(handFocus->OnFocusAsObservable().Subscribe([&](const auto&) { ++events; }));
    handFocus->Focus(4, true);
    EXPECT_EQ(events, 0) << "the index already focused";

    // The special entries follow the cards' state at each query, in list order, however the list
    // shrinks and grows between queries.
    specials.Add(std::make_shared<Save::Parameter::SpecialCardData>("sp3"));
    // A special card with turns left is in effect and drops out of the list; at 0 it comes back.
    // With sp1 out, sp2 and sp3 move up and the primary index goes from 3 special entries to 2.
    specials[0]->TurnsLeft().SetValue(2);
    handFocus->SetSpecialCards();
    EXPECT_EQ(handFocus->SpecialIDs(), (std::vector<std::string>{"sp2", "sp3"}));
    EXPECT_EQ(handFocus->PrimaryIndex, 2);
    specials[1]->TurnsLeft().SetValue(1);
    specials[2]->TurnsLeft().SetValue(1);
    handFocus->SetSpecialCards();
    EXPECT_TRUE(handFocus->SpecialIDs().empty());
    EXPECT_EQ(handFocus->PrimaryIndex, 0);
    // Once all three are back they stand in the order of the deck's list and not in the order they
    // returned, and the primary index is 3.
    for (int i = 0; i < 3; ++i) specials[i]->TurnsLeft().SetValue(0);
    handFocus->SetSpecialCards();
    EXPECT_EQ(handFocus->SpecialIDs(), (std::vector<std::string>{"sp1", "sp2", "sp3"}));
    EXPECT_EQ(handFocus->PrimaryIndex, 3);

    // A focus notice that changes the special cards is read against the changed list.
    std::string seen;
    // Kept apart from the fixture's subscriptions so that this listener, which changes the cards
    // on each notice, can be removed as soon as its one move is done.
    Engine::CompositeDisposable notices;
    notices.Add(handFocus->OnFocusAsObservable().Subscribe([&](const auto&) {
        // Before this line index 2 is sp3, behind sp1 and sp2. Once sp1 goes into effect the list
        // is sp2, sp3, and index 2 is the first hand card, so a lookup in the old list would
        // report "sp3".
        specials[0]->TurnsLeft().SetValue(1);
        BattleCardPtr focused;
        if (handFocus->TryGetFocusData(focused)) seen = focused->MstCard() ? "hand card" : focused->Guid();
    }));
    handFocus->ForceFocus(2);
    handFocus->Focus(FocusType::ReSelection, false);
    notices.Dispose();
    EXPECT_EQ(seen, "hand card") << "sp1 left the list: index 2 is the first hand card";
}

// The hand focus passes over the moves no one hears of; what a listener or a later query sees is
// the same as if every move had counted the special cards.
TEST_F(PlayerTurnTest, HandFocusMovesNoOneHearsOfKeepWhatLaterQueriesSee) {
    auto& specials = Save::UserData::Instance().Deck().Data()->SpecialCardList();
    specials.Add(std::make_shared<Save::Parameter::SpecialCardData>("sp1"));
    specials.Add(std::make_shared<Save::Parameter::SpecialCardData>("sp2"));
    for (int i = 0; i < 3; ++i) MakeCard("free", {});

    // Unheard re-selections still clamp into the range of 2 special and 3 hand cards.
    struct Move {
        int from;
        int to;
    };
    for (const Move& move : {Move{7, 4}, Move{-1, 0}, Move{2, 2}, Move{4, 4}}) {
        handFocus->ForceFocus(move.from);
        handFocus->Focus(FocusType::ReSelection, false);
        EXPECT_EQ(handFocus->FocusIndex, move.to) << "from " << move.from;
        handFocus->Focus(FocusType::NonSelect, false);
        EXPECT_EQ(handFocus->FocusIndex, move.to) << "leaving keeps the index";
    }

    // A special card goes into effect between unheard moves: the primary and the focused item follow it.
    handFocus->ForceFocus(2);
    handFocus->Focus(FocusType::ReSelection, false);
    // Nothing calls SetSpecialCards after this change; the moves and queries below have to notice
    // it themselves.
    specials[0]->TurnsLeft().SetValue(1);
    handFocus->Focus(FocusType::NonSelect, false);
    handFocus->Focus(FocusType::ReSelection, false);
    BattleCardPtr focused;
    ASSERT_TRUE(handFocus->TryGetFocusData(focused));
    // With two special cards index 2 was the hand's card 0; with one left it is the hand's card 1,
    // although the index itself never moved.
    EXPECT_EQ(focused, context->Hand()[1]) << "index 2 is now the second hand card";
    handFocus->Focus(FocusType::Primary, false);
    EXPECT_EQ(handFocus->FocusIndex, 1);

    // A listener of either kind hears each move, read against the current special cards.
    std::vector<std::string> heard;
    Engine::CompositeDisposable listeners;
    // Only lost focus is listened to at first, so leaving adds "lost" and the re-selection after
    // it adds nothing.
    listeners.Add(handFocus->OnLostFocusAsObservable().Subscribe([&](const Engine::Unit&) { heard.push_back("lost"); }));
    handFocus->Focus(FocusType::NonSelect, false);
    handFocus->Focus(FocusType::ReSelection, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"lost"}));
    // With sp1 back in the list the focused index 1 no longer means the first hand card but sp2,
    // which is why the next notice has to read "1:sp2".
    specials[0]->TurnsLeft().SetValue(0);
    listeners.Add(handFocus->OnFocusAsObservable().Subscribe([&](const PlayerFocusHandCardAction::FocusEvent& e) {
        const auto& item = std::get<2>(e);
        // The event carries the index as its second element and the focused item as its third; an
        // entry without a master record is written by its Guid, anything else as "card".
        heard.push_back(std::to_string(std::get<1>(e)) + ":" + (item && !item->MstCard() ? item->Guid() : "card"));
    }));
    handFocus->Focus(FocusType::ReSelection, true);
    handFocus->Focus(FocusType::NonSelect, false);
    listeners.Dispose();
    EXPECT_EQ(heard, (std::vector<std::string>{"lost", "1:sp2", "lost"}));
}

// Compares three choices under the same ways of backing out: the hand choice and the discard made
// for an ability ignore them, while the target choice of a card being played is cancelled.
TEST_F(PlayerTurnTest, ChoicesForAbilitiesCannotBeCancelledButTheTargetChoiceCan) {
    auto first = MakeCard("free", {});
    auto second = MakeCard("free", {});
    std::vector<AType> entries;
    subscriptions.Add(select->OnAbilityEntryAsObservable().Subscribe([&](AType t) { entries.push_back(t); }));
    auto run = select->ExecuteAsync(AType::CopyCard);
    // The choice takes input only once its layer is waiting; a press before that would be dropped,
    // and the test would then prove nothing about cancelling.
    ASSERT_TRUE(app.StepUntil([&] { return input.PassesGate(); }, 10));
    EXPECT_EQ(Layer(), "select");
    Press(&BattleInputData::OnTriggerCancelAsync);
    UIInputMessage::TokenStatus::Unfocus::Publish();
    app.StepFrames(3);
    // Both the controller's cancel and the pointer's unfocus were sent, and neither may end the
    // choice.
    EXPECT_FALSE(run.IsDone()) << "a hand choice has no way back";
    Right();
    Press(&BattleInputData::OnTriggerSubmitAsync);
    ASSERT_TRUE(Finish(run));
    EXPECT_EQ(run.Result(), S::Completed);
    // The cursor starts on the first card, so one move to the right makes the submit pick the
    // second.
    EXPECT_EQ(select->LastSelectCard, second);
    EXPECT_EQ(entries, std::vector<AType>{AType::CopyCard});

    // The discard: pointer focus and submit pick the card, which leaves the hand for the discard pile.
    auto pick = discard->ExecuteAsync(AType::Discard);
    ASSERT_TRUE(app.StepUntil([&] { return input.PassesGate(); }, 10));
    Press(&BattleInputData::OnTriggerCancelAsync);
    app.StepFrames(2);
    EXPECT_FALSE(pick.IsDone());
    // Pointer messages are published directly and do not go through Press, so they test the other
    // way into the same choice.
    UIInputMessage::Card::Focus::Publish(0, true);
    UIInputMessage::Card::Submit::Publish();
    ASSERT_TRUE(Finish(pick));
    EXPECT_FALSE(context->Hand().Contains(*first));
    EXPECT_TRUE(context->Cemetery().Contains(*first));

    // The card's own target choice backs out with the hand's cancel button.
    SpawnEnemy(0);
    auto aimed = MakeCard("free", {MakeRecord({.id = "aimed", .target = ATarget::SelectedEnemy})});
    // The aimed card was made last, so the last index of the hand is its place.
    handFocus->ForceFocus(context->Hand().Count() - 1);
    auto choose = target->ExecuteAsync();
    ASSERT_TRUE(app.StepUntil([&] { return input.PassesGate(); }, 10));
    EXPECT_EQ(Layer(), "target");
    // The same message that the hand choice ignored ends this one.
    UIInputMessage::TokenStatus::Unfocus::Publish();
    ASSERT_TRUE(Finish(choose));
    EXPECT_EQ(choose.Result(), S::Canceled);
    EXPECT_TRUE(context->Hand().Contains(*aimed));
    // The cancelled choice must also take its layer away; a layer left behind would go on
    // receiving the input.
    EXPECT_EQ(Layer(), "none");
}

// An ability that asks the player for a hand card while its card is played.
class SelectingAbility final : public CardAbilityActionBaseOf<SelectingAbility> {
public:
    // Pairs with the records of type CopyCard that the tests put on their "free" card; playing
    // that card is what runs this ability.
    static constexpr Cond k_abilityCondition = Cond::CardUsing;
    static constexpr AType k_abilityType = AType::CopyCard;
    explicit SelectingAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken, BattleCardPtr,
                                            CardAbilityRecordPtr, int, std::shared_ptr<CardAbilityReactionData>) override {
        // Relies on the fixture having added the select action to the battle.
        auto* select = context.GetAction<PlayerThinkingHandSelectAction>();
        auto run = select->ExecuteAsync(AType::CopyCard);
        // The card's play stays open until the player has chosen, so the select layer waits in the
        // middle of the turn. The chosen card may be read only after this.
        co_await run;
        chosen.push_back(select->LastSelectCard->MstCard()->ID().Str());
    }
    std::vector<std::string> chosen;
};

// The script plays the card that asks for a choice, answers it, and then holds one Choose too
// many. The last move has to fail with a reason and the turn still has to end.
TEST_F(PlayerTurnTest, TheScriptedPlayerAnswersAHandChoiceThroughTheInput) {
    auto& selecting = AddAbility(std::make_shared<SelectingAbility>(container));
    SpawnEnemy(0);
    auto run = turn->ExecuteAsync();
    MakeCard("free", {MakeRecord({.id = "copy", .type = AType::CopyCard, .target = ATarget::Self})});
    MakeCard("hot", {});
    MakeCard("atk", {});
    auto player = std::make_shared<ScriptedPlayer>(
        *context, std::vector<ScriptedMove>{{ScriptedMove::Kind::Play, "free", std::nullopt, {}},
                                            {ScriptedMove::Kind::Choose, "", std::nullopt, {"atk"}},
                                            {ScriptedMove::Kind::Choose, "", std::nullopt, {"hot"}}});
    // Installed once the three cards are in the hand, so that the first move finds "free" to play.
    ScriptedPlayer::Install(player);
    ASSERT_TRUE(app.StepUntil([&] { return run.IsDone() || player->Failed(); }, 600));
    // The first choice was answered; the second found none pending and the turn was ended.
    EXPECT_EQ(selecting.chosen, std::vector<std::string>{"atk"});
    // The index counts from 0, so this is the third move; the two before it are the decisions
    // counted as taken.
    EXPECT_EQ(player->FailedIndex(), 2);
    EXPECT_EQ(player->FailureReason(), "no choice is pending");
    EXPECT_EQ(player->Decisions(), 2);
    ASSERT_TRUE(app.StepUntil([&] { return run.IsDone(); }, 100));
    EXPECT_EQ(turnEnds, std::vector<bool>{false});
}

// A turn played through the decisions alone: at each point the legal moves, a move of another point
// refused, and each move taking the battle to the next point.
TEST_F(PlayerTurnTest, TheDecisionsListTheLegalMovesAndTakeOneAtATime) {
    using K = BattleMove::Kind;
    SpawnEnemy(0);
    auto* second = SpawnEnemy(1);
    // Starts with no health, so it stands on the field as a dead enemy that must be left out of
    // the targets and refused by name.
    SpawnEnemy(2, 0);
    BattleDecisions decisions(*context);
    std::vector<BattleMove> legal;
    std::string why;
    // Also refills the shared legal list, so the indexed reads after a call see the moves of the
    // current decision.
    auto kinds = [&] {
        decisions.LegalMoves(legal);
        std::vector<K> out;
        for (const auto& move : legal) out.push_back(move.kind);
        return out;
    };
    EXPECT_EQ(decisions.Pending(), DecisionKind::None);
    EXPECT_FALSE(decisions.Submit(BattleMove{}, &why));
    EXPECT_EQ(why, "no decision is pending");

    auto run = turn->ExecuteAsync();
    // Steps on to the next decision whether or not the move was taken. The refusals in this test
    // call decisions.Submit directly, so that the battle stays where it is.
    auto submit = [&](BattleMove move) {
        const bool taken = decisions.Submit(move, &why);
        app.StepUntil([&] { return decisions.Pending() != DecisionKind::None || run.IsDone(); }, 600);
        return taken;
    };

    auto aimed = MakeCard("free", {MakeRecord({.id = "aimed", .target = ATarget::SelectedEnemy})});
    auto costly = MakeCard("atk", {});
    auto kept = MakeCard("hot", {});  // keeps the turn from ending by itself after the play
    // Set after the turn has started and the cards exist. One energy pays for "free" and "hot" but
    // not for "atk", so two plays are listed and the third card is not.
    context->Energy().SetEnergy(1);
    auto wait = decisions.WaitDecisionAsync(context->DestroyCancelToken);
    ASSERT_TRUE(app.StepUntil([&] { return wait.IsDone(); }, 600));
    ASSERT_EQ(decisions.Pending(), DecisionKind::Turn);
    EXPECT_EQ(kinds(), (std::vector<K>{K::Play, K::Play, K::EndTurn}))
        << "the card that costs more than is left is no move";
    // The plays come in hand order with the unaffordable card left out, so the kept card moves
    // from hand index 2 to list index 1.
    EXPECT_EQ(legal[0].card, aimed);
    EXPECT_EQ(legal[1].card, kept);
    BattleMove choose{K::Choose, aimed, nullptr, -1, {}};
    // The card is legal to play, but a Choose answers a different kind of decision, so it is the
    // kind of the move that is refused.
    EXPECT_FALSE(decisions.Submit(choose, &why));
    EXPECT_EQ(why, "the move does not answer the pending turn");

    ASSERT_TRUE(submit({K::Play, aimed, nullptr, -1, {}}));
    ASSERT_EQ(decisions.Pending(), DecisionKind::Target);
    EXPECT_EQ(kinds(), (std::vector<K>{K::Target, K::Target, K::Target, K::Cancel}))
        << "the two living enemies, the choice's own default, backing out";
    auto* dead = context->FieldEnemies()[2].get();
    EXPECT_FALSE(decisions.Submit({K::Target, nullptr, dead, -1, {}}, &why));
    EXPECT_EQ(why, "enemy in slot 2 is dead");
    // The refused target must not have used up the card; the choice stays open for the legal
    // target that follows.
    EXPECT_TRUE(calls.empty());

    ASSERT_TRUE(submit({K::Target, nullptr, second, -1, {}}));
    EXPECT_EQ(decisions.Pending(), DecisionKind::Turn);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(focus->FocusIndex, 1) << "played at the enemy the move named";
    EXPECT_FALSE(context->Hand().Contains(*aimed));
    EXPECT_TRUE(context->Hand().Contains(*costly));

    ASSERT_TRUE(submit({K::EndTurn, nullptr, nullptr, -1, {}}));
    ASSERT_TRUE(app.StepUntil([&] { return run.IsDone(); }, 100));
    EXPECT_EQ(turnEnds, std::vector<bool>{false});
    // The end of the turn has to close the decisions as well, or a policy would go on asking for
    // moves.
    EXPECT_FALSE(decisions.TurnActive());
    EXPECT_EQ(decisions.Pending(), DecisionKind::None);
}

// Without views the layers' waits end as their answers arrive: a whole turn of moves runs without a
// frame, and each move finds the battle at the next decision at once.
TEST_F(PlayerTurnTest, WithoutViewsEachMoveReachesTheNextDecisionWithinTheFrame) {
    using K = BattleMove::Kind;
    // Switched on before the turn starts, so that its first wait already uses the direct way.
    input.SetDirectHandOff(true);
    SpawnEnemy(0);
    auto* second = SpawnEnemy(1);
    BattleDecisions decisions(*context);
    auto aimed = MakeCard("free", {MakeRecord({.id = "aimed", .target = ATarget::SelectedEnemy})});
    MakeCard("hot", {});  // keeps the turn from ending by itself after the play
    auto run = turn->ExecuteAsync();
    ASSERT_TRUE(app.StepUntil([&] { return decisions.Pending() != DecisionKind::None; }, 600));
    // Taken once the first decision is open, because reaching it may need frames; only the moves
    // after it are held to the same frame.
    const int frame = Engine::Time::FrameCount();
    ASSERT_EQ(decisions.Pending(), DecisionKind::Turn);
    // No stepping follows a move here, unlike in the test above. Each check reads the next
    // decision straight after Submit returns, so a wait that still needed a frame would fail it.
    ASSERT_TRUE(decisions.Submit({K::Play, aimed, nullptr, -1, {}}));
    ASSERT_EQ(decisions.Pending(), DecisionKind::Target);
    ASSERT_TRUE(decisions.Submit({K::Target, nullptr, second, -1, {}}));
    ASSERT_EQ(decisions.Pending(), DecisionKind::Turn) << "the hand layer waits again once the card is used";
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(focus->FocusIndex, 1);
    EXPECT_FALSE(context->Hand().Contains(*aimed));
    ASSERT_TRUE(decisions.Submit({K::EndTurn, nullptr, nullptr, -1, {}}));
    ASSERT_TRUE(run.IsDone());
    EXPECT_EQ(run.Result(), S::Canceled);
    EXPECT_EQ(turnEnds, std::vector<bool>{false});
    EXPECT_EQ(Engine::Time::FrameCount(), frame) << "no frame ran between the moves";
}

// The end of the battle closes the decision a layer still asks: no move is listed or taken there, and
// the combined ask reports the end with no decision.
TEST_F(PlayerTurnTest, ADecidedBattleClosesTheDecisionItsLayerStillAsks) {
    using K = BattleMove::Kind;
    input.SetDirectHandOff(true);
    SpawnEnemy(0);
    auto card = MakeCard("free", {});
    MakeCard("hot", {});
    BattleDecisions decisions(*context);
    auto run = turn->ExecuteAsync();
    ASSERT_TRUE(app.StepUntil([&] { return decisions.Pending() != DecisionKind::None; }, 600));
    // Starts as the opposite of the expected value, so the check fails if Pending leaves it
    // untouched.
    bool ended = true;
    EXPECT_EQ(decisions.Pending(ended), DecisionKind::Turn);
    EXPECT_FALSE(ended);
    std::vector<BattleMove> legal;
    decisions.LegalMoves(legal);
    EXPECT_FALSE(legal.empty());

    condition->SetForceCondition(BattleResultStatus::GameClear);
    // An open gate is therefore not enough to say that a decision is pending: the layer waits, yet
    // the result of the battle already closes it.
    EXPECT_TRUE(input.PassesGate()) << "the hand layer still waits";
    EXPECT_EQ(decisions.Pending(ended), DecisionKind::None);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(decisions.IsBattleEnd());
    // The list still holds the moves from before the end, so it has to be emptied and not merely
    // left without additions.
    decisions.LegalMoves(legal);
    EXPECT_TRUE(legal.empty());
    std::string why;
    EXPECT_FALSE(decisions.Submit({K::Play, card, nullptr, -1, {}}, &why));
    EXPECT_EQ(why, "no decision is pending");
    EXPECT_TRUE(context->Hand().Contains(*card));
    // The turn's task is still waiting in the hand layer; cancelling the scene ends it before the
    // locals it was used with go away.
    scene.Cancel();
}

// A wait that no answer ends still ends with the battle, as the frame wait it replaces did.
TEST_F(PlayerTurnTest, WithoutViewsAnOpenDecisionEndsWithTheBattle) {
    input.SetDirectHandOff(true);
    SpawnEnemy(0);
    MakeCard("hot", {});
    auto run = turn->ExecuteAsync();
    ASSERT_TRUE(app.StepUntil([&] { return input.PassesGate(); }, 600));
    EXPECT_FALSE(run.IsDone());
    scene.Cancel();
    // No frame is stepped after the cancel, so the wait must end inside it.
    ASSERT_TRUE(run.IsDone()) << "the hand layer's wait was left open";
    // This is the status of a cancelled task, not the Canceled result that a normally ended turn
    // returns.
    EXPECT_EQ(run.Status(), Engine::TaskStatus::Canceled);
    EXPECT_EQ(input.LayerDepth(), 0u) << "the layer was left on the stack";
}

// The same ability as in the scripted test, answered through the decisions: one Choose is offered
// for each card left in the hand, with no Cancel among the moves.
TEST_F(PlayerTurnTest, AHandChoiceOffersEachHandCardAndTakesTheChosenOne) {
    using K = BattleMove::Kind;
    auto& selecting = AddAbility(std::make_shared<SelectingAbility>(container));
    SpawnEnemy(0);
    BattleDecisions decisions(*context);
    auto run = turn->ExecuteAsync();
    auto copy = MakeCard("free", {MakeRecord({.id = "copy", .type = AType::CopyCard, .target = ATarget::Self})});
    auto hot = MakeCard("hot", {});
    auto atk = MakeCard("atk", {});
    auto settle = [&] {
        app.StepUntil([&] { return decisions.Pending() != DecisionKind::None || run.IsDone(); }, 600);
    };
    settle();
    ASSERT_TRUE(decisions.Submit({K::Play, copy, nullptr, -1, {}}));
    settle();
    ASSERT_EQ(decisions.Pending(), DecisionKind::HandChoice);
    std::vector<BattleMove> legal;
    decisions.LegalMoves(legal);
    std::vector<BattleCardPtr> offered;
    for (const auto& move : legal) {
        EXPECT_EQ(move.kind, K::Choose);
        offered.push_back(move.card);
    }
    EXPECT_EQ(offered, (std::vector<BattleCardPtr>{hot, atk})) << "the played card has left the hand";
    // The offers follow hand order, "hot" then "atk", so index 1 is the card whose ID the ability
    // must record.
    ASSERT_TRUE(decisions.Submit(legal[1]));
    settle();
    EXPECT_EQ(selecting.chosen, std::vector<std::string>{"atk"});
    EXPECT_EQ(decisions.Pending(), DecisionKind::Turn);
    ASSERT_TRUE(decisions.Submit({K::EndTurn, nullptr, nullptr, -1, {}}));
    ASSERT_TRUE(app.StepUntil([&] { return run.IsDone(); }, 100));
}

// Lets the greedy policy play a whole turn by itself. Health and damage are laid out so that
// neither the slot order nor the order of the hand gives the expected answer.
TEST_F(PlayerTurnTest, TheGreedyPolicyPlaysTheMostDamageFirstAtTheWeakestEnemy) {
    SpawnEnemy(0, 30);
    SpawnEnemy(1, 10);
    SpawnEnemy(2, 20);
    auto aimed = [](const char* id) { return MakeRecord({.id = id, .target = ATarget::SelectedEnemy}); };
    auto weak = MakeCard("free", {aimed("w")});
    auto strong = MakeCard("free", {aimed("s1"), aimed("s2")});
    // The strong card has the smaller bonus, 3 against 4 for the middle one, but two damage
    // records. It must come first, so a policy that looked at the bonus alone would fail.
    strong->AttackPower().Add(3);
    auto middle = MakeCard("atk", {aimed("m")});
    middle->AttackPower().Add(4);
    // Gives enough energy for all three cards when the hand loop starts, so that cost does not
    // decide the order.
    subscriptions.Add(turn->OnStartThinkingHandLoopAsObservable().Subscribe(
        [this](const Engine::Unit&) { context->Energy().SetEnergy(3); }));
    // A fixed seed keeps the run repeatable.
    Engine::XorShiftRandom stream(5);
    auto player = std::make_shared<ScriptedPlayer>(*context, stream, ScriptedPlayer::Policy::Greedy);
    ScriptedPlayer::Install(player);
    auto run = turn->ExecuteAsync();
    ASSERT_TRUE(app.StepUntil([&] { return run.IsDone(); }, 900));
    std::vector<BattleCardData*> order;
    // Calls in a row from the same card are counted once: the strong card's two records give two
    // calls, and the order still has three entries.
    for (const auto& call : calls)
        if (order.empty() || order.back() != call.card) order.push_back(call.card);
    EXPECT_EQ(order, (std::vector<BattleCardData*>{strong.get(), middle.get(), weak.get()}));
    // Slot 1 starts with 10 health against 30 and 20, so it is neither the first slot nor the
    // last.
    EXPECT_EQ(focus->FocusIndex, 1) << "the enemy with the least health";
    EXPECT_EQ(turnEnds, std::vector<bool>{true}) << "nothing left to play";
    EXPECT_EQ(player->Decisions(), 4);
    EXPECT_FALSE(player->Failed());
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
