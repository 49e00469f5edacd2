// The status panels and the charm tree of the player's turn: the cursor's way over the living
// enemies, the partner and the charms, what the views and the camera hear, and the charm window's
// hold on the in-run menu.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "AbilityTestSupport.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/BattleMenu.h"
#include "battle/input/BattleInputData.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerMenuStates.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "engine/rx/MessageBroker.h"
#include "engine/task/TaskCompletionSource.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Turn = PlayerThinkingHandAction;
using S = InputResultStatus;

// The in-run menu's charm window as the test drives it; its pauses are the battle's own messages here.
class FakeMenu final : public IBattleMenu {
public:
    // The function runs on each CharmViewTask call, so a test decides per install whether the
    // window stays open, closes or fails.
    explicit FakeMenu(std::function<Engine::Task<>()> charmView) : m_charmView(std::move(charmView)) {}
    void InputStop() override {}
    void InputStart() override {}
    Engine::Task<> CharmViewTask() override { return m_charmView(); }

private:
    std::function<Engine::Task<>()> m_charmView;
};

// Puts a PlayerThinkingHandAction on the battle context and writes down what it publishes. Tests
// move the cursor with Press or ImmediateSwapState, read its place with Menu and compare the
// recorded vectors.
class StatusMenuStateTest : public AbilityBattleTest {
public:
    enum class In { Up, Down, Left, Right, Submit, Cancel };

protected:
    StatusMenuStateTest() {
        handFocus = std::make_shared<PlayerFocusHandCardAction>(*context);
        turn = std::make_shared<PlayerThinkingHandAction>(*context, input);
        baseTimeline = std::make_shared<BaseTimelineExecuteAction>("");
        context->RegisterRange({handFocus, baseTimeline, turn});
        subscriptions.Add(turn->OnSelectedTokenStatusAsObservable().Subscribe(
            [this](const Turn::SelectedTokenStatusEvent& e) { selected.push_back(Name(std::get<0>(e))); }));
        subscriptions.Add(turn->OnPlayedTokenCameraAsObservable().Subscribe(
            [this](TokenOperator::Token* t) { cameras.push_back(Name(t)); }));
        subscriptions.Add(turn->OnSelectedCharmTreeAsObservable().Subscribe([this](bool on) { charmTree.push_back(on); }));
        subscriptions.Add(Engine::MessageBroker::Default().Receive<MenuPause>().Subscribe(
            [this](const MenuPause& pause) { pauses.push_back(pause.Value); }));
    }
    // The listeners are disposed before the battle is left, so messages sent while leaving are no
    // longer recorded.
    ~StatusMenuStateTest() override {
        BattleMenu::Install(nullptr);
        subscriptions.Dispose();
        LeaveBattle();
    }

    // The slot becomes a letter as ID: slot 0 is "A", slot 2 is "C". The field receives the shared
    // pointer; the returned raw pointer does not own the enemy.
    TokenOperator::Enemy* SpawnEnemy(int slot, int hp = 30) {
        Mst::Class::Enemy::Fields f{};
        f.ID = std::string(1, static_cast<char>('A' + slot));
        auto enemy = std::make_shared<TokenOperator::Enemy>(hp, hp, 0, context.get(), slot,
                                                            std::make_shared<const Mst::Class::Enemy>(std::move(f)), 0,
                                                            true, nullptr);
        context->FieldEnemies().Set(slot, enemy);
        return enemy.get();
    }
    static void Kill(TokenOperator::Token& enemy) {
        enemy.Health().ForceSetHealth(0, nullptr);
        ASSERT_TRUE(enemy.IsDead());
    }
    // The charm goes into the user's save data, reached through a singleton and not owned by the
    // fixture, so a test that needs an empty charm list has to clear it itself.
    void EquipCharm() {
        auto charm = std::make_shared<Save::Parameter::CharmData>("charm", false);
        charm->SetEquipped(true);
        ASSERT_TRUE(Save::UserData::Instance().Map().Data()->TryAddCharm(charm));
        ASSERT_FALSE(Save::UserData::Instance().Map().Data()->EquippedCharms().empty());
    }
    // Null becomes "-", so a selection of nobody can be compared as text. The partner is
    // recognised by address before the cast to Enemy is tried.
    std::string Name(TokenOperator::Token* token) const {
        if (!token) return "-";
        if (token == context->Partner()) return "partner";
        if (auto* enemy = dynamic_cast<TokenOperator::Enemy*>(token)) return std::string(enemy->MstEnemy()->ID().View());
        return "?";
    }
    // The enemy panel adds its enemy's name, because moving from C to B keeps the same state and
    // would otherwise go unnoticed.
    std::string Menu() {
        auto& m = turn->Menus();
        if (!m.HasCurrentState()) return "no menu";
        if (m.IsCurrentState<Turn::HandMenuState>()) return "hand";
        if (m.IsCurrentState<Turn::TurnEndButtonState>()) return "turn end";
        if (m.IsCurrentState<Turn::EnemyStatusMenuState>())
            return "enemy " + Name(m.GetState<Turn::EnemyStatusMenuState>().CurrentEnemy());
        if (m.IsCurrentState<Turn::PartnerStatusMenuState>()) return "partner";
        if (m.IsCurrentState<Turn::SpecialCardPanelMenuState>()) return "special panel";
        if (m.IsCurrentState<Turn::CharmMenuState>()) return "charm";
        return "?";
    }
    // Left and right return a task without a result, so status keeps its starting value Invalid,
    // which the tables read as "no answer".
    S Press(In in) {
        auto& m = turn->Menus();
        S status = S::Invalid;
        switch (in) {
            case In::Up: status = Run(m.TriggerUpAsync()); break;
            case In::Down: status = Run(m.TriggerDownAsync()); break;
            case In::Left: Run(m.TriggerLeftAsync()); break;
            case In::Right: Run(m.TriggerRightAsync()); break;
            case In::Submit: status = Run(m.TriggerSubmitAsync()); break;
            case In::Cancel: status = Run(m.TriggerCancelAsync()); break;
        }
        return status;
    }
    template <class T>
    T Run(Engine::Task<T> task) {
        EXPECT_TRUE(Finish(task));
        return task.Result();
    }
    void Run(Engine::Task<> task) { EXPECT_TRUE(Finish(task)); }

    BattleInputData input;
    std::shared_ptr<PlayerFocusHandCardAction> handFocus;
    std::shared_ptr<PlayerThinkingHandAction> turn;
    std::shared_ptr<BaseTimelineExecuteAction> baseTimeline;
    Engine::CompositeDisposable subscriptions;
    // Entering a menu by ImmediateSwapState publishes too, so a vector is cleared before the part
    // of a test that counts its entries. charmTree is the exception and is read from the start.
    std::vector<std::string> selected;
    std::vector<std::string> cameras;
    std::vector<bool> charmTree;
    std::vector<MenuPause::State> pauses;
};

// One walk of the cursor as a table: the input, the menu it leads to (with the enemy that has the
// cursor), the answer, and the combatant the status views were last told of.
struct Step {
    const char* what;
    StatusMenuStateTest::In in;
    const char* menu;
    S status;  // Invalid: no answer (left and right)
    // Compared only if the step published a selection; a step that does nothing repeats the value
    // before it and passes when no event comes.
    const char* lastSelected;
};

TEST_F(StatusMenuStateTest, TheCursorWalksTheEnemiesThePartnerAndTheCharms) {
    using In = StatusMenuStateTest::In;
    // charm decides what lies above the first enemy: the charms if one is equipped, else the
    // special panel. playable decides what lies below the last: the hand, or the turn-end button
    // if nothing can be played.
    struct Case {
        const char* name;
        bool charm;
        bool playable;
        std::vector<Step> steps;
    };
    // The steps of a case build on each other. In the first, Up enters at the last enemy, C, and
    // goes on to B, A and the special panel; Right lands on A and Down on B. Left then goes to the
    // partner, and Right returns to B because B was the enemy left behind.
    const std::vector<Case> cases{
        {"no charm, a playable card",
         false,
         true,
         {
             {"up from the hand: the last enemy", In::Up, "enemy C", S::Skip, "C"},
             {"up", In::Up, "enemy B", S::Skip, "B"},
             {"up", In::Up, "enemy A", S::Skip, "A"},
             {"up past the first: the special panel", In::Up, "special panel", S::Skip, "-"},
             {"right: the top enemy", In::Right, "enemy A", S::Invalid, "A"},
             {"down", In::Down, "enemy B", S::Skip, "B"},
             {"right does nothing", In::Right, "enemy B", S::Invalid, "B"},
             {"submit does nothing", In::Submit, "enemy B", S::Skip, "B"},
             {"left: the partner", In::Left, "partner", S::Invalid, "partner"},
             {"right: back to the enemy left", In::Right, "enemy B", S::Invalid, "B"},
             {"down", In::Down, "enemy C", S::Skip, "C"},
             {"down past the last: the hand", In::Down, "hand", S::Skip, "-"},
             {"up", In::Up, "enemy C", S::Skip, "C"},
             {"cancel: the hand", In::Cancel, "hand", S::Skip, "-"},
         }},
        {"a charm, nothing playable",
         true,
         false,
         {
             {"up from the hand", In::Up, "enemy C", S::Skip, "C"},
             {"down past the last: the turn-end button", In::Down, "turn end", S::Skip, "-"},
             {"up from the button", In::Up, "enemy C", S::Skip, "C"},
             {"up", In::Up, "enemy B", S::Skip, "B"},
             {"up", In::Up, "enemy A", S::Skip, "A"},
             {"up past the first: the charms", In::Up, "charm", S::Skip, "-"},
             {"up does nothing", In::Up, "charm", S::Skip, "-"},
             {"down: the first enemy", In::Down, "enemy A", S::Skip, "A"},
             {"up: the charms again", In::Up, "charm", S::Skip, "-"},
             {"right: the first enemy", In::Right, "enemy A", S::Invalid, "A"},
             {"up", In::Up, "charm", S::Skip, "-"},
             {"left: the special panel", In::Left, "special panel", S::Invalid, "-"},
             {"right: the charms", In::Right, "charm", S::Invalid, "-"},
             {"cancel: the hand", In::Cancel, "hand", S::Skip, "-"},
         }},
        {"the partner's panel",
         false,
         true,
         {
             {"up", In::Up, "enemy C", S::Skip, "C"},
             {"left: the partner", In::Left, "partner", S::Invalid, "partner"},
             {"up: the special panel", In::Up, "special panel", S::Skip, "-"},
             {"down: the partner", In::Down, "partner", S::Skip, "partner"},
             {"left does nothing", In::Left, "partner", S::Invalid, "partner"},
             {"down: the hand", In::Down, "hand", S::Skip, "-"},
             {"up", In::Up, "enemy C", S::Skip, "C"},
             {"left", In::Left, "partner", S::Invalid, "partner"},
             {"cancel: the hand", In::Cancel, "hand", S::Skip, "-"},
         }},
    };
    SpawnEnemy(0);
    SpawnEnemy(1);
    SpawnEnemy(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The charm list is not emptied between cases by itself: the second case equips a charm
        // and the third must run without one.
        Save::UserData::Instance().Map().Data()->ClearCharmList();
        if (c.charm) EquipCharm();
        context->Hand().Clear();
        // Energy is set before the card is made: with 10 the card meets its condition, with 0 it
        // does not. MakeCard stands inside the assertion, which evaluates it once, so a case adds
        // one card.
        context->Energy().SetEnergy(c.playable ? 10 : 0);
        ASSERT_EQ(MakeCard("spl", {})->CardCondition() == CardCondition::Success, c.playable);
        turn->Menus().ImmediateSwapState<Turn::HandMenuState>(false);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            selected.clear();
            const S status = Press(step.in);
            EXPECT_EQ(Menu(), step.menu);
            EXPECT_EQ(status, step.status);
            // back() needs an entry, and a step that changes nothing may publish none; its menu
            // and answer are still checked.
            if (!selected.empty()) {
                EXPECT_EQ(selected.back(), step.lastSelected);
            }
        }
    }
}

// The pointer lights a menu; the first arrow after it goes back to the keys' menu (the enemy they
// were on included) without moving, the next one moves from there. A pointer on the keys' own menu
// or on a card takes the keys along.
TEST_F(StatusMenuStateTest, AfterThePointerLitAnotherMenuTheFirstArrowReturnsToTheKeys) {
    using In = StatusMenuStateTest::In;
    SpawnEnemy(0);
    SpawnEnemy(1);
    SpawnEnemy(2);
    // Two cards, so that the second arrow can move the hand's focus from index 0 to index 1.
    MakeCard("free", {});
    MakeCard("free", {});
    auto* enemyA = context->FieldEnemies()[0].get();
    // A case walks the keys somewhere, lets the pointer light a menu, then presses the same arrow
    // twice; first and second are the menus after those presses.
    struct Case {
        const char* name;
        std::vector<In> keys;  // from the hand
        std::function<void()> pointer;
        const char* lit;
        In arrow;
        const char* first;
        const char* second;
        int secondCard = -1;  // the hand's focus after the second arrow; -1: not asked
    };
    // Up twice from the hand puts the keys on B. With the charms or the partner lit, Down first
    // returns to B and then moves to C. If the pointer picks enemy A's panel, the keys are on A at
    // once, so Up goes straight to the special panel. In the last case four Ups reach that panel
    // by key, so Down moves on the first press already.
    const std::vector<Case> cases{
        {"charms clicked over the hand", {}, [] { UIInputMessage::CharmTree::Focus::Publish(true); }, "charm",
         In::Right, "hand", "hand", 1},
        {"charms over an enemy", {In::Up, In::Up}, [] { UIInputMessage::CharmTree::Focus::Publish(true); }, "charm",
         In::Down, "enemy B", "enemy C"},
        {"the partner's panel over an enemy", {In::Up, In::Up},
         [this] { UIInputMessage::TokenStatus::Focus::Publish(context->Partner(), true); }, "partner", In::Down,
         "enemy B", "enemy C"},
        {"the special cards' window closed again over the hand", {},
         [this] {
             // The panel's state is entered again after the pointer's message. That must not count
             // as a choice by the keys: Up still returns to the hand first, and the next Up goes
             // to C.
             UIInputMessage::SpecialCardPanel::Focus::Publish(true);
             turn->Menus().ImmediateSwapState<Turn::SpecialCardPanelMenuState>(false);
         },
         "special panel", In::Up, "hand", "enemy C"},
        {"another enemy's panel: the keys follow", {In::Up, In::Up},
         [enemyA] { UIInputMessage::TokenStatus::Focus::Publish(enemyA, true); }, "enemy A", In::Up,
         "special panel", "special panel"},
        {"the keys' own echo of a menu they chose", {In::Up, In::Up, In::Up, In::Up},
         [] { UIInputMessage::SpecialCardPanel::Focus::Publish(false); }, "special panel", In::Down, "partner",
         "hand"},
    };
    auto& m = turn->Menus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Menu and card focus are both reset, because the first case leaves the focus on index 1.
        m.ImmediateSwapState<Turn::HandMenuState>(false);
        handFocus->Focus(FocusType::First, false);
        for (In in : c.keys) Press(in);
        // The pointer's message goes out while the turn's input layer is pushed; the layer is
        // popped before the arrows. The scope object lives for one round, so push and pop must
        // stay paired inside it.
        InputLayer::InputLayerScope bare;
        input.PushInputLayer<PlayerThinkingHandAction>(bare);
        c.pointer();
        input.PopInputLayer();
        ASSERT_EQ(Menu(), c.lit);
        EXPECT_EQ(Press(c.arrow), c.arrow == In::Up || c.arrow == In::Down ? S::Skip : S::Invalid);
        EXPECT_EQ(Menu(), c.first);
        // The table holds char pointers, so one side becomes a std::string to compare text and not
        // addresses. In the first case the arrow is Right, and it must not move the focus from 0
        // to 1 yet.
        if (std::string(c.first) == "hand") {
            EXPECT_EQ(handFocus->FocusIndex, 0) << "the card is not passed";
        }
        Press(c.arrow);
        EXPECT_EQ(Menu(), c.second);
        if (c.secondCard >= 0) {
            EXPECT_EQ(handFocus->FocusIndex, c.secondCard);
        }
    }
}

TEST_F(StatusMenuStateTest, PresetsAndDeadEnemiesDecideWhereTheEnemyPanelOpens) {
    auto* a = SpawnEnemy(0);
    auto* b = SpawnEnemy(1);
    SpawnEnemy(2);
    MakeCard("free", {});
    auto& m = turn->Menus();
    // A reference to the state object itself: a preset is laid on it first and takes effect when
    // the state is next entered.
    auto& enemies = m.GetState<Turn::EnemyStatusMenuState>();

    // A pointer on an enemy's panel selects that enemy.
    m.ImmediateSwapState<Turn::HandMenuState>(false);
    InputLayer::InputLayerScope bare;
    input.PushInputLayer<PlayerThinkingHandAction>(bare);
    UIInputMessage::TokenStatus::Focus::Publish(a, true);
    EXPECT_EQ(Menu(), "enemy A");
    UIInputMessage::TokenStatus::Focus::Publish(context->Partner(), true);
    EXPECT_EQ(Menu(), "partner");
    input.PopInputLayer();

    // The preset is used once.
    enemies.ForceSelectedTokenStatus(b);
    m.ImmediateSwapState<Turn::EnemyStatusMenuState>(false);
    EXPECT_EQ(Menu(), "enemy B");
    // Swapping to the state that is already current enters it again. The first entry used up the
    // preset B, so this one falls back to C in slot 2.
    m.ImmediateSwapState<Turn::EnemyStatusMenuState>(false);
    EXPECT_EQ(Menu(), "enemy C") << "without a preset the last living enemy";
    enemies.ForceTopSelectedTokenStatus();
    m.ImmediateSwapState<Turn::EnemyStatusMenuState>(false);
    EXPECT_EQ(Menu(), "enemy A");
    enemies.ForceBottomSelectedTokenStatus();
    m.ImmediateSwapState<Turn::EnemyStatusMenuState>(false);
    EXPECT_EQ(Menu(), "enemy C");

    // The enemy left for the partner has died meanwhile: the partner's right still goes back to it.
    enemies.ForceSelectedTokenStatus(b);
    m.ImmediateSwapState<Turn::EnemyStatusMenuState>(false);
    Press(In::Left);
    ASSERT_EQ(Menu(), "partner");
    // B dies while the cursor is on the partner, so the enemy that Right goes back to is a dead
    // one.
    Kill(*b);
    Press(In::Right);
    EXPECT_EQ(Menu(), "enemy B");
    // C in slot 2 is still alive here, but the walk from a dead enemy does not look for it and
    // drops to the hand.
    Press(In::Down);
    EXPECT_EQ(Menu(), "hand") << "a dead enemy has no living neighbour";

    // No living enemy: the panel selects nobody, and up and down leave at once.
    Kill(*a);
    Kill(*context->FieldEnemies()[2]);
    selected.clear();
    m.ImmediateSwapState<Turn::EnemyStatusMenuState>(false);
    // Exactly one event, with a null token: the views hear that nobody is selected, and no dead
    // enemy is offered instead.
    EXPECT_EQ(selected, std::vector<std::string>{"-"});
    Press(In::Up);
    EXPECT_EQ(Menu(), "special panel");
}

TEST_F(StatusMenuStateTest, TheCameraTurnsToTheSelectedPanelAndTheCueReturnsAfterTheCursorLeaves) {
    SpawnEnemy(0);
    SpawnEnemy(1);
    int cues = 0;
    int stops = 0;
    subscriptions.Add(baseTimeline->OnPlayTimelineCueAsObservable().Subscribe([&](const Engine::Unit&) { ++cues; }));
    subscriptions.Add(baseTimeline->OnStopTimelineAsObservable().Subscribe([&](const Engine::Unit&) { ++stops; }));
    auto& m = turn->Menus();
    m.ImmediateSwapState<Turn::HandMenuState>(false);
    cameras.clear();
    // With two enemies Up enters at B and moves to A, and Left takes the partner: three
    // selections, hence three cameras and three stops.
    Press(In::Up);
    Press(In::Up);
    Press(In::Left);
    EXPECT_EQ(cameras, (std::vector<std::string>{"B", "A", "partner"})) << "each selection turns the camera";
    EXPECT_EQ(stops, 3) << "the idle presentation stops for each";
    Press(In::Cancel);
    EXPECT_EQ(cameras.size(), 3u) << "leaving ends no camera at once";
    // A frame is 1/60 s, so 1.2 s are 72 frames: after 60 the cue is still due, after 60 + 15 = 75
    // it has played once.
    app.StepFrames(60);  // 1.0 s
    EXPECT_EQ(cues, 0);
    app.StepFrames(15);  // past 1.2 s
    EXPECT_EQ(cues, 1) << "the cue plays again 1.2 s after the cursor left the panels";
}

TEST_F(StatusMenuStateTest, TheCharmWindowHoldsTheInRunMenuForAsLongAsItIsOpen) {
    SpawnEnemy(0);
    EquipCharm();
    auto& m = turn->Menus();
    m.ImmediateSwapState<Turn::CharmMenuState>(false);
    EXPECT_EQ(charmTree, std::vector<bool>{true});

    // Keeps the window open until the test sets the result. The lambda holds its own shared
    // pointer, so the source lives as long as the installed fake.
    auto window = std::make_shared<Engine::TaskCompletionSource<>>();
    BattleMenu::Install(std::make_shared<FakeMenu>([window] { return window->Task(); }));
    pauses.clear();
    // Not sent through Press, which expects the task to finish, while this one has to wait for the
    // window. Until that closes, Stop must be the only message.
    auto submit = m.TriggerSubmitAsync();
    app.StepFrames(3);
    EXPECT_FALSE(submit.IsDone());
    EXPECT_EQ(pauses, std::vector<MenuPause::State>{MenuPause::State::Stop});
    window->TrySetResult();
    ASSERT_TRUE(Finish(submit));
    EXPECT_EQ(submit.Result(), S::Skip);
    EXPECT_EQ(pauses, (std::vector<MenuPause::State>{MenuPause::State::Stop, MenuPause::State::Start}));
    EXPECT_EQ(Menu(), "charm");

    // A window that ends by an error must not leave the in-run menu blocked.
    BattleMenu::Install(std::make_shared<FakeMenu>(
        [] { return Engine::Task<>::FromException(std::make_exception_ptr(Engine::InvalidOperationError("closed"))); }));
    pauses.clear();
    // The result is not read; what counts is that the submit ends and that Start follows Stop on
    // the error path too.
    auto failed = m.TriggerSubmitAsync();
    app.StepFrames(2);
    EXPECT_TRUE(failed.IsDone());
    EXPECT_EQ(pauses, (std::vector<MenuPause::State>{MenuPause::State::Stop, MenuPause::State::Start}));

    Press(In::Cancel);
    EXPECT_EQ(Menu(), "hand");
    // The vector was not cleared since the start, so this also shows that opening the window twice
    // sent no further values: one true for entering the menu, one false for leaving it.
    EXPECT_EQ(charmTree, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
