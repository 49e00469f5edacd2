// The command engine's walk and its director: order, jumps back and forth, labels, missing runners,
// unsupported shapes, skip, outside cancellation, reset in the middle of a run, command identity.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/scene/HeadlessFrames.h"
#include "engine/task/TaskCompletionSource.h"
#include "event/scenario/CommandEngineDirector.h"
#include "event/scenario/ScenarioRunners.h"
#include "event/scenario/EventTestSupport.h"

namespace Zelt::App::Event::Testing {
namespace {

using Engine::CancellationToken;
using Engine::LogLevel;
using Engine::Task;

// Waits and lines recorded by what they show; a line can be held open until the test lets it go.
class TraceRunner final : public BaseCommandRunner {
public:
    // Entries stand in the order the operations ran. A held line adds its text when it starts and
    // an "after" entry once its wait ends normally, so a cancelled line leaves just the first of
    // the two.
    std::vector<std::string> trace;
    // One director reset raises this by two, because the runner registers two command types and is
    // reset once for each.
    int resets = 0;
    bool holdLines = false;
    bool lineIgnoresToken = false;
    // Sources are added and not taken out again. A copy shares its state with the one the line
    // awaits, so completing the copy here resumes the line. After a reset the cancelled line's
    // source is still in front, which is why Release takes the last; it needs at least one held
    // line.
    std::vector<Engine::TaskCompletionSource<>> held;
    // Lets the line held last go on.
    void Release() { held.back().TrySetResult(); }

    void ResetRunner() override { ++resets; }
    // Both operations capture this, so the runner has to outlive every walk that uses it. The line
    // is a coroutine that can suspend the walk; the wait is a plain function that returns at once,
    // so no test really waits.
    void RegisterOperations(RunnerRegistry& registry) override {
        registry.Add<SetTextBoxCommand>([this](const SetTextBoxCommand& c, CancellationToken ct) -> Task<> {
            // Recorded before the hold is looked at, so a test can see that a line has started
            // while it is still waiting.
            trace.push_back(c.TextEntry());
            if (!holdLines) co_return;
            Engine::TaskCompletionSource<> line;
            held.push_back(line);
            if (!lineIgnoresToken) {
                // Cancelling the token cancels the source, the await below throws, and the "after"
                // entry is not reached. The registration is kept in a local so that it lasts as
                // long as the wait.
                auto reg = ct.Register([line, ct]() mutable { line.TrySetCanceled(ct); });
                co_await line.Task();
            } else {
                // Only Release ends this wait. A cancelled token goes unnoticed here, so the line
                // runs to its end and the engine can stop only after it.
                co_await line.Task();
            }
            trace.push_back("after " + c.TextEntry());
        });
        registry.Add<WaitSecCommand>([this](const WaitSecCommand& c) { trace.push_back("wait " + std::to_string(int(c.WaitSec()))); });
    }
};

// Kept apart from TraceRunner so that a test can leave jumps without a runner, or answer them with
// a runner of its own.
class JumpOnly final : public BaseCommandRunner {
public:
    void RegisterOperations(RunnerRegistry& registry) override { registry.Add<JumpCommand>(&JumpCommandRunner::DoJump); }
};

// A scenario from its commands without the label check: faulty labels are what some cases test.
std::shared_ptr<const ScenarioData> Raw(const std::string& commands) {
    // The argument is pasted in as a JSON value, so it must be a whole array with its brackets.
    // Only the scenario is returned; issues found by the parser are dropped.
    return ScenarioJson::Parse(R"({"name": "Event_t", "commands": )" + commands + "}", "t.json").scenario;
}

// The engine is given raw pointers to members and the notice callbacks capture this, so an object
// of this type must stay where it was built.
struct Engineered {
    explicit Engineered(const std::string& commands, bool withJumps = true) {
        scenario = Raw(commands);
        // The same pointer twice registers its operations once. Two separate TraceRunner objects
        // here would make Initialize throw DuplicateKeyError.
        std::vector<BaseCommandRunner*> runners{&trace, &trace};
        if (withJumps) runners.push_back(&jumps);
        engine.Initialize(scenario.get(), runners);
        starts = engine.OnStart().Connect([this] { ++startCount; });
        ends = engine.OnEnd().Connect([this] { ++endCount; });
    }
    std::shared_ptr<const ScenarioData> scenario;
    TraceRunner trace;
    JumpOnly jumps;
    CommandEngine engine;
    Engine::Connection starts, ends;
    int startCount = 0, endCount = 0;
};

// These helpers paste their text in unescaped, so a quote or backslash in an argument would break
// the JSON.
std::string Line(const std::string& text) { return R"({"type": "SetTextBoxCommand", "m_textEntry": ")" + text + R"("})"; }
std::string Label(const std::string& name) { return R"({"type": "LabelCommand", "m_name": ")" + name + R"("})"; }
std::string Jump(const std::string& name) { return R"({"type": "JumpCommand", "m_targetLabel": ")" + name + R"("})"; }
std::string Wait(int n) { return R"({"type": "WaitSecCommand", "m_waitSec": )" + std::to_string(n) + "}"; }

TEST(CommandEngine, WalksAsATable) {
    struct Case {
        const char* what;
        std::string commands;
        bool withJumps;
        std::vector<std::string> trace;
        // Zero for the empty list: a run with no commands raises neither notice, though its task
        // still completes.
        int notices;  // start and end each
        const char* error;
    };
    // In the duplicate label row the jump lands on the first "d", so "first" runs, the second
    // label is passed by and "second" runs too. Landing on the last "d" would leave "second" alone
    // in the trace.
    const Case cases[] = {
        {"empty", "[]", true, {}, 0, nullptr},
        {"in order, a label passed by", "[" + Line("a") + "," + Label("x") + "," + Wait(2) + "]", true, {"a", "wait 2"}, 1, nullptr},
        {"forward jump skips", "[" + Jump("end") + "," + Line("skipped") + "," + Label("end") + "," + Line("b") + "]", true, {"b"}, 1, nullptr},
        {"duplicate label: the first wins",
         "[" + Jump("d") + "," + Label("d") + "," + Line("first") + "," + Label("d") + "," + Line("second") + "]", true,
         {"first", "second"}, 1, nullptr},
        {"missing runner for a jump", "[" + Jump("x") + "," + Label("x") + "," + Line("a") + "]", false, {"a"}, 1,
         "There is no Runner to process the command. [JumpCommand]"},
    };
    for (const auto& c : cases) {
        // A new log for each row, so an error kept from an earlier row cannot satisfy a later one.
        KeptLog log;
        Engineered e(c.commands, c.withJumps);
        auto run = e.engine.RunTask({});
        // No line is held here, so the whole walk finishes inside the RunTask call and its results
        // can be checked straight away.
        EXPECT_TRUE(run.IsDone()) << c.what;
        EXPECT_EQ(e.trace.trace, c.trace) << c.what;
        EXPECT_EQ(e.startCount, c.notices) << c.what;
        EXPECT_EQ(e.endCount, c.notices) << c.what;
        if (c.error) {
            EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << c.what;
        }
    }
}

TEST(CommandEngine, BackwardJumpRunsTheCommandsBetweenAgain) {
    // Answers the jump with "top" twice, then with "out".
    class Counter final : public BaseCommandRunner {
    public:
        int calls = 0;
        void RegisterOperations(RunnerRegistry& registry) override {
            // A jump operation answers with the name of the label to go to, and this one ignores
            // the command's own target. Calls 1 and 2 give "top" and call 3 gives "out", so "x"
            // runs once before each of the three answers.
            registry.Add<JumpCommand>([this](const JumpCommand&) { return std::string(++calls < 3 ? "top" : "out"); });
        }
    } counter;
    TraceRunner trace;
    auto scenario = Raw("[" + Label("top") + "," + Line("x") + "," + Jump("top") + "," + Label("out") + "," + Line("end") + "]");
    CommandEngine engine;
    engine.Initialize(scenario.get(), {&trace, &counter});
    engine.RunTask({}).Forget();
    EXPECT_EQ(trace.trace, (std::vector<std::string>{"x", "x", "x", "end"}));
}

TEST(CommandEngine, AMissingLabelGoesOnAfterTheJump) {
    KeptLog log;
    TraceRunner trace;
    JumpOnly jumps;
    auto scenario = Raw("[" + Jump("nowhere") + "," + Line("next") + "]");
    CommandEngine engine;
    engine.Initialize(scenario.get(), {&trace, &jumps});
    engine.RunTask({}).Forget();
    EXPECT_EQ(trace.trace, (std::vector<std::string>{"next"}));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Not found Label [nowhere]"));
}

TEST(CommandEngine, UnsupportedShapes) {
    // An ordinary operation returning a number is passed over; a jump operation returning one ends the run.
    class Odd final : public BaseCommandRunner {
    public:
        int ordinaryCalls = 0;
        void RegisterOperations(RunnerRegistry& registry) override {
            // The count is both the unsupported return value and the proof: it stays 0 because the
            // engine passes the operation over without calling it.
            registry.Add<WaitSecCommand>([this](const WaitSecCommand&) { return ++ordinaryCalls; });
            registry.Add<JumpCommand>([](const JumpCommand&) { return 3; });
        }
    } odd;
    TraceRunner trace;
    // TraceRunner cannot be registered beside Odd, since both serve WaitSecCommand and the second
    // would be refused. This runner serves lines only and writes into the other's trace.
    class LinesOnly final : public BaseCommandRunner {
    public:
        TraceRunner* trace = nullptr;
        void RegisterOperations(RunnerRegistry& registry) override {
            registry.Add<SetTextBoxCommand>([this](const SetTextBoxCommand& c) { trace->trace.push_back(c.TextEntry()); });
        }
    } lines;
    lines.trace = &trace;
    KeptLog log;
    auto scenario = Raw("[" + Wait(1) + "," + Line("a") + "," + Jump("x") + "," + Label("x") + "," + Line("never") + "]");
    CommandEngine engine;
    engine.Initialize(scenario.get(), {&odd, &lines});
    int ends = 0;
    auto end = engine.OnEnd().Connect([&ends] { ++ends; });
    auto run = engine.RunTask({});
    EXPECT_TRUE(run.IsDone());
    EXPECT_EQ(odd.ordinaryCalls, 0);
    EXPECT_EQ(trace.trace, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(log.Has(LogLevel::Exception, "予期せぬエラーが発生しました。") || log.Has(LogLevel::Error, "予期せぬエラーが発生しました。"));
    // The end notice is raised even when the run stops on an error.
    EXPECT_EQ(ends, 1);
}

TEST(CommandEngine, ASecondOperationForOneTypeIsRefused) {
    TraceRunner a, b;
    auto scenario = Raw("[" + Line("a") + "]");
    CommandEngine engine;
    EXPECT_THROW(engine.Initialize(scenario.get(), {&a, &b}), Engine::DuplicateKeyError);
    // The same runner twice counts once.
    EXPECT_NO_THROW(engine.Initialize(scenario.get(), {&a, &a}));
}

TEST(CommandEngine, SkipAndOutsideCancel) {
    struct Case {
        const char* what;
        bool ignoresToken;
        bool outside;
        std::vector<std::string> trace;
        const char* warning;
    };
    const Case cases[] = {
        {"skip ends the waiting line", false, false, {"a"}, "Skipped."},
        {"skip waits for a line that ignores it, then stops", true, false, {"a", "after a"}, "Skipped."},
        {"outside cancel", false, true, {"a"}, "External CancellationToken cancelled."},
    };
    for (const auto& c : cases) {
        KeptLog log;
        // Two lines, so that the absence of "b" from each expected trace shows the walk stopped at
        // the first.
        Engineered e("[" + Line("a") + "," + Line("b") + "]");
        e.trace.holdLines = true;
        e.trace.lineIgnoresToken = c.ignoresToken;
        Engine::CancellationTokenSource outside;
        auto run = e.engine.RunTask(outside.Token());
        EXPECT_FALSE(run.IsDone()) << c.what;
        if (c.outside) outside.Cancel();
        else e.engine.Skip();
        // The cancel has been asked for, but the walk is still inside the line. It can finish only
        // once the line is released, which also adds "after a".
        if (c.ignoresToken) {
            EXPECT_FALSE(run.IsDone()) << c.what;
            e.trace.Release();
        }
        EXPECT_TRUE(run.IsDone()) << c.what;
        EXPECT_EQ(e.trace.trace, c.trace) << c.what;
        EXPECT_TRUE(log.Has(LogLevel::Warning, c.warning)) << c.what;
        EXPECT_EQ(e.endCount, 1) << c.what;
        // Once skipped, a run without a new initialisation stops before its first command.
        if (!c.outside) {
            // Cleared so that the check below speaks of the second run alone. That run plays
            // nothing yet still raises its end notice, taking the count from 1 to 2.
            e.trace.trace.clear();
            e.engine.RunTask({}).Forget();
            EXPECT_TRUE(e.trace.trace.empty()) << c.what;
            EXPECT_EQ(e.endCount, 2) << c.what;
        }
    }
}

TEST(CommandEngine, AWalkKeepsItsCommandsWhenTheEngineTakesOthers) {
    // The walk's scenario is let go and another taken while its first line waits: it still ends
    // with its own commands, and the next run walks the new ones.
    Engineered e("[" + Line("a") + "," + Line("b") + "]");
    e.trace.holdLines = true;
    auto run = e.engine.RunTask({});
    // Gives up the test's own reference while the walk is suspended, so "b" can still run only if
    // the walk keeps its commands alive itself.
    e.scenario.reset();
    auto other = Raw("[" + Line("x") + "]");
    e.engine.TakeCommands(other.get());
    // Must come before Release, which resumes the walk inside the call: "b" would otherwise be
    // held in its turn and the run would not be done. As "b" is not held, it leaves no "after b".
    e.trace.holdLines = false;
    e.trace.Release();
    EXPECT_TRUE(run.IsDone());
    EXPECT_EQ(e.trace.trace, (std::vector<std::string>{"a", "after a", "b"}));
    e.trace.trace.clear();
    e.engine.RunTask({}).Forget();
    EXPECT_EQ(e.trace.trace, (std::vector<std::string>{"x"}));
}

TEST(CommandEngineDirector, ResetInTheMiddleReplaysFromTheStart) {
    TraceRunner trace;
    JumpOnly jumps;
    // The runners are supplied by a callback that captures by reference, so both are declared
    // before the director and outlive it.
    CommandEngineDirector director([&] { return std::vector<BaseCommandRunner*>{&trace, &jumps}; });
    int rawEnds = 0, ends = 0, completed = 0;
    // Two ways to hear an end: this list hears every run stop, including one stopped by a reset,
    // while the OnEnd signal below stays silent for that one.
    director.onEnd.push_back([&rawEnds] { ++rawEnds; });
    auto end = director.OnEnd().Connect([&ends] { ++ends; });
    auto done = director.OnResetCompleted().Connect([&completed] { ++completed; });
    director.Initialize(Raw("[" + Line("a") + "," + Line("b") + "]"));
    trace.holdLines = true;
    director.Play({});
    EXPECT_EQ(trace.trace, (std::vector<std::string>{"a"}));
    // The reset stops the run (its end heard raw only), resets the ordinary runners once per type
    // they serve, and plays again from the first command.
    director.ResetFlow();
    EXPECT_EQ(rawEnds, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(trace.resets, 2);
    // The second "a" is the replay. There is no "after a" between the two, because the first line
    // was cancelled rather than let go.
    EXPECT_EQ(trace.trace, (std::vector<std::string>{"a", "a"}));
    trace.holdLines = false;
    // Releases the replay's line, the last one held; the source before it belongs to the cancelled
    // run.
    trace.Release();
    EXPECT_EQ(trace.trace, (std::vector<std::string>{"a", "a", "after a", "b"}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(rawEnds, 2);
}

TEST(CommandEngineDirector, CommandIdentity) {
    CommandEngineDirector director([] { return std::vector<BaseCommandRunner*>{}; });
    auto scenario = Raw("[" + Line("same") + "," + Line("same") + "]");
    // Starts at a value that is neither a valid index nor -1, so the check below shows that a
    // failed lookup writes -1 itself.
    int index = 7;
    EXPECT_FALSE(CommandEngineDirector::TryGetCommandIndex(director, *scenario->Commands()[0], index));
    EXPECT_EQ(index, -1);
    director.Initialize(scenario);
    // The very object, not the first equal one.
    EXPECT_TRUE(CommandEngineDirector::TryGetCommandIndex(director, *scenario->Commands()[1], index));
    EXPECT_EQ(index, 1);
    // Equal text in another scenario is still not found, because commands are matched as objects
    // and not by content.
    auto other = Raw("[" + Line("same") + "]");
    EXPECT_FALSE(CommandEngineDirector::TryGetCommandIndex(director, *other->Commands()[0], index));
    EXPECT_EQ(index, -1);
    // A skip before anything was initialised does nothing.
    CommandEngineDirector idle([] { return std::vector<BaseCommandRunner*>{}; });
    EXPECT_NO_THROW(idle.Skip());
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
