/*
 * Checks the lazy range helpers (Do, ExcludeLast, Shuffle), the eager ForEach and the task-based
 * AsyncForEach. The lazy ones are tested by counting what they pull from the source: nothing at
 * the call, then a full pass on each walk made through Collect. The shuffle tests swap generators
 * in and out of global slots to show which stream pays for the draws. The async tests need the app
 * of their fixture, since its frame steps resume the waiting tasks.
 */
#include <gtest/gtest.h>

#include <list>
#include <ranges>
#include <stdexcept>
#include <string>
#include <vector>

#include "RandomTestSupport.h"
#include "core/util/IEnumerableExtensions.h"
#include "engine/task/TaskCompletionSource.h"
#include "engine/testkit/TestApp.h"

namespace ZeltKit {
namespace {

using namespace IEnumerableExtensions;
using Zelt::Engine::Task;
using Zelt::Engine::TaskCompletionSource;
using Zelt::Engine::TaskStatus;

// Walks the range once and copies it out. Passing the same named range again therefore makes a
// second walk, which the laziness tests rely on.
template <class R>
std::vector<int> Collect(R&& range) {
    std::vector<int> out;
    for (auto&& x : range) out.push_back(x);
    return out;
}

TEST(ForEach, RunsInOrderAndPropagatesTheFirstFailure) {
    const std::vector<int> source{1, 2, 3};
    std::vector<int> seen;
    ForEach(source, [&](int x) { seen.push_back(x); });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    seen.clear();
    EXPECT_THROW(ForEach(source,
                         [&](int x) {
                             // The throw comes before the push, so 2 is not recorded, and 3 is
                             // never visited because the exception leaves ForEach.
                             if (x == 2) throw std::runtime_error("boom");
                             seen.push_back(x);
                         }),
                 std::runtime_error);
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST(Do, RunsNothingAtTheCallAndTheActionOnEveryWalk) {
    const std::vector<int> source{4, 5, 6};
    int count = 0;
    // Building the range must not run the action. The count then goes from 0 to 3 to 6, one full
    // pass for each Collect.
    auto result = Do(source, [&](int) { ++count; });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Collect(result), source);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Collect(result), source);
    EXPECT_EQ(count, 6);
}

TEST(Do, ActionRunsBeforeTheElementIsHandedOn) {
    const std::vector<int> source{1, 2};
    std::vector<std::string> events;
    // The action's entry and the loop body's entry alternate. An implementation that ran all
    // actions up front would give "do 1", "do 2" first.
    for (int x : Do(source, [&](int v) { events.push_back("do " + std::to_string(v)); })) {
        events.push_back("got " + std::to_string(x));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"do 1", "got 1", "do 2", "got 2"}));
}

struct ExcludeLastCase {
    std::vector<int> source;
    std::vector<int> expected;
};

class ExcludeLastTest : public ::testing::TestWithParam<ExcludeLastCase> {};

TEST_P(ExcludeLastTest, DropsOnlyTheLastElement) {
    EXPECT_EQ(Collect(ExcludeLast(GetParam().source)), GetParam().expected);
}

// A single element and an empty source both give an empty result, so there is no underflow when
// nothing is left to drop.
INSTANTIATE_TEST_SUITE_P(Cases, ExcludeLastTest,
                         ::testing::Values(ExcludeLastCase{{1, 2, 3}, {1, 2}}, ExcludeLastCase{{7}, {}},
                                           ExcludeLastCase{{}, {}}, ExcludeLastCase{{8, 9}, {8}}));

TEST(ExcludeLast, IsLazyAndReadsOneAhead) {
    // A list has no random access, so the helper has to find the end by stepping through the
    // source.
    const std::list<int> source{1, 2, 3};
    std::vector<int> pulled;
    // Do serves as a probe here: it records an element at the moment ExcludeLast pulls it.
    auto tracked = Do(source, [&](int x) { pulled.push_back(x); });
    auto result = ExcludeLast(tracked);
    EXPECT_TRUE(pulled.empty());
    auto it = result.begin();
    // Handing on the first element needs the source to show the second.
    EXPECT_EQ(*it, 1);
    // 1 can be handed on once 2 has shown that 1 is not the last. 3 has not been pulled yet.
    EXPECT_EQ(pulled, (std::vector<int>{1, 2}));
}

TEST(ExcludeLast, ComposesWithStandardViews) {
    const std::vector<int> source{1, 2, 3, 4};
    auto doubled = ExcludeLast(source) | std::views::transform([](int x) { return x * 2; });
    EXPECT_EQ(Collect(doubled), (std::vector<int>{2, 4, 6}));
}

class ShuffleTest : public ::testing::Test {
protected:
    // Sits in the game generator's slot during each test and counts draws, so a shuffle that used
    // the wrong source would show up.
    Testing::CountingScope m_random;
};

TEST_F(ShuffleTest, EmptySourceGivesEmptyResult) {
    const std::vector<int> empty;
    EXPECT_TRUE(Collect(Shuffle(empty)).empty());
}

TEST_F(ShuffleTest, KeepsTheElementsAndNeverTouchesTheGameGenerator) {
    std::vector<int> source(50);
    for (int i = 0; i < 50; ++i) source[static_cast<std::size_t>(i)] = i;
    auto shuffled = Collect(Shuffle(source));
    EXPECT_EQ(m_random.generator.Draws(), 0);
    EXPECT_NE(shuffled, source);  // 1 in 50! to fail by chance
    // Sorting takes the order away, so the comparison proves that no element was lost, repeated or
    // changed.
    std::ranges::sort(shuffled);
    EXPECT_EQ(shuffled, source);
}

TEST_F(ShuffleTest, EveryWalkDrawsANewOrderAndNothingRunsAtTheCall) {
    std::vector<int> source(30);
    for (int i = 0; i < 30; ++i) source[static_cast<std::size_t>(i)] = i;
    int pulled = 0;
    auto result = Shuffle(Do(source, [&](int) { ++pulled; }));
    EXPECT_EQ(pulled, 0);
    const auto first = Collect(result);
    const auto second = Collect(result);
    // Two walks over 30 elements: the source is read again for each new order and not cached.
    EXPECT_EQ(pulled, 60);
    EXPECT_NE(first, second);
}

TEST_F(ShuffleTest, GameGeneratorSequenceIsUnchangedByShuffling) {
    // Both generators start from the same seed. If the shuffle drew from the game generator, game
    // would run ahead of reference and the next values would differ.
    Zelt::Engine::XorShiftRandom reference(11);
    Zelt::Engine::XorShiftRandom game(11);
    Zelt::Engine::Random::SetGame(&game);
    const std::vector<int> source{1, 2, 3, 4, 5};
    (void)Collect(Shuffle(source));
    EXPECT_EQ(Zelt::Engine::Random::Game().Range(0, 1'000'000), reference.Range(0, 1'000'000));
    // game is a local, so the fixture's generator goes back into the slot before the registered
    // pointer can dangle.
    Zelt::Engine::Random::SetGame(&m_random.generator);
}

TEST_F(ShuffleTest, KeysComeFromTheShufflesStreamOrTheStreamGiven) {
    using Zelt::Engine::RandomStream;
    namespace Random = Zelt::Engine::Random;
    // One counter for each possible source, so a draw from the wrong one is seen as well as a
    // missing draw.
    Zelt::Engine::Test::CountingRandom shuffles, cosmetics, aux;
    Random::SetStream(RandomStream::Shuffles, &shuffles);
    Random::SetStream(RandomStream::Cosmetics, &cosmetics);
    Random::SetAux(&aux);
    const std::vector<int> source{1, 2, 3, 4};
    (void)Collect(Shuffle(source));
    EXPECT_EQ(shuffles.Draws(), 4 * 8);  // one GUID of eight draws per element
    (void)Collect(Shuffle(source, RandomStream::Cosmetics));
    EXPECT_EQ(cosmetics.Draws(), 4 * 8);
    // Unchanged from before: naming a stream replaces the default one and does not draw from both.
    EXPECT_EQ(shuffles.Draws(), 4 * 8);
    EXPECT_EQ(aux.Draws(), 0);
    EXPECT_EQ(m_random.generator.Draws(), 0);
    // Takes the local counters out again before they go out of scope and before the seeded part
    // below.
    Random::SetStream(RandomStream::Shuffles, nullptr);
    Random::SetStream(RandomStream::Cosmetics, nullptr);
    Random::SetAux(nullptr);

    // The same seed gives the same order.
    Random::SeedAll(31);
    std::vector<int> many(40);
    for (int i = 0; i < 40; ++i) many[static_cast<std::size_t>(i)] = i;
    const auto order = Collect(Shuffle(many));
    // Without the second seeding the stream would carry on from where the first shuffle left it
    // and give another order.
    Random::SeedAll(31);
    EXPECT_EQ(Collect(Shuffle(many)), order);
}

class AsyncForEachTest : public ::testing::Test {
protected:
    Zelt::Engine::Test::TestApp m_app{{.seed = 7}};
};

TEST_F(AsyncForEachTest, AwaitsEachTaskBeforeTakingTheNextElement) {
    std::vector<std::string> events;
    const std::vector<int> source{1, 2, 3};
    auto task = AsyncForEach(source, [&](int x) -> Task<> {
        events.push_back("start " + std::to_string(x));
        co_await Zelt::Engine::NextFrame();
        events.push_back("end " + std::to_string(x));
    });
    // The walk starts inside the call and runs up to the first wait, with no frame stepped yet.
    EXPECT_EQ(events, (std::vector<std::string>{"start 1"}));
    // Each frame finishes one element and starts the next: the first gives "end 1" and "start 2",
    // the second "end 2" and "start 3". The task stays pending until a third frame brings "end 3".
    m_app.StepFrames(2);
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
    m_app.StepFrames(1);
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(events, (std::vector<std::string>{"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}));
}

TEST_F(AsyncForEachTest, CompletedTasksLetTheWalkGoOnAtOnce) {
    int sum = 0;
    auto task = AsyncForEach(std::vector<int>{1, 2, 3}, [&](int x) {
        sum += x;
        return Task<>::Completed();
    });
    // No frame is stepped here: tasks that are already complete let the whole walk finish inside
    // the call.
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(sum, 6);
}

TEST_F(AsyncForEachTest, FailureEndsTheWalkAndFailsTheTask) {
    std::vector<int> passed;
    TaskCompletionSource<> second;
    auto task = AsyncForEach(std::vector<int>{1, 2, 3}, [&](int x) -> Task<> {
        passed.push_back(x);
        // Element 1 completes at once, while element 2 parks the walk on a task that the test
        // finishes by hand.
        if (x == 2) co_await second.Task();
    });
    // The walk resumes within this call, so the faulted state can be read straight away. Element 3
    // is never passed to the action.
    second.TrySetException(std::make_exception_ptr(std::runtime_error("second failed")));
    EXPECT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_EQ(passed, (std::vector<int>{1, 2}));
    EXPECT_THROW(task.Result(), std::runtime_error);
}

}  // namespace
}  // namespace ZeltKit
