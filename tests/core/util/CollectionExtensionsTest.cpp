/*
 * Checks the helpers that extend queues, dictionaries, sets, arrays and lists, with the weight on
 * edge cases: duplicates, empty input and collections closed to adding. Most tests fill a standard
 * container, call one helper and compare the whole container afterwards. The random picks run on a
 * counting or scripted generator, so a test can also check how many draws a call takes from the
 * sequence.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "RandomTestSupport.h"
#include "core/util/ArrayExtensions.h"
#include "core/util/DictionaryExtensions.h"
#include "core/util/HashSetExtensions.h"
#include "core/util/ListExtensions.h"
#include "core/util/QueueExtensions.h"
#include "engine/runtime/Errors.h"

namespace ZeltKit {
namespace {

TEST(QueueExtensions, AddRangeEnqueuesInOrder) {
    std::queue<int> queue;
    queue.push(1);
    QueueExtensions::AddRange(queue, std::vector<int>{2, 3});
    std::vector<int> drained;
    while (!queue.empty()) {
        drained.push_back(queue.front());
        queue.pop();
    }
    EXPECT_EQ(drained, (std::vector<int>{1, 2, 3}));
}

TEST(QueueExtensions, AddRangeOnABlockingCollectionFeedsAConsumerThreadInOrder) {
    BlockingCollection<int> collection;
    std::vector<int> taken;
    bool endedByCompletion = false;
    // The loop has no end condition: the error that Take throws once the collection is completed
    // and drained is its way out. The flag records that it ended like this.
    std::thread consumer([&] {
        try {
            while (true) taken.push_back(collection.Take());
        } catch (const Zelt::Engine::InvalidOperationError&) {
            endedByCompletion = true;
        }
    });
    // Two producers at once: each one's items keep their order, none is lost.
    std::vector<int> odd, even;
    // Parity marks the producer: odd numbers go in from the second thread and even ones from this
    // thread, so the two streams can be told apart after they mix.
    for (int i = 0; i < 2000; ++i) (i % 2 ? odd : even).push_back(i);
    std::thread producer([&] { QueueExtensions::AddRange(collection, odd); });
    QueueExtensions::AddRange(collection, even);
    // The producer must be done before CompleteAdding. An add after completion throws, and an
    // exception that leaves a thread function ends the process.
    producer.join();
    collection.CompleteAdding();
    // taken and endedByCompletion have no lock of their own. The join is what makes reading them
    // here free of a data race.
    consumer.join();

    EXPECT_TRUE(endedByCompletion);
    ASSERT_EQ(taken.size(), 2000u);
    std::vector<int> takenOdd, takenEven;
    // The interleaving of the two producers differs from run to run, so the order is compared
    // within each parity and not over the whole list.
    for (int v : taken) (v % 2 ? takenOdd : takenEven).push_back(v);
    EXPECT_EQ(takenOdd, odd);
    EXPECT_EQ(takenEven, even);
}

TEST(QueueExtensions, AddRangeOnACompletedBlockingCollectionFailsAndAddsNothing) {
    BlockingCollection<std::string> collection;
    QueueExtensions::AddRange(collection, std::vector<std::string>{"a", "b"});
    collection.CompleteAdding();
    EXPECT_THROW(QueueExtensions::AddRange(collection, std::vector<std::string>{"c"}), Zelt::Engine::InvalidOperationError);
    // Still the two items from before the completion: the refused call left no "c" behind.
    EXPECT_EQ(collection.Count(), 2u);
    // What was added before the completion can still be taken.
    EXPECT_EQ(collection.Take(), "a");
    std::string item;
    EXPECT_TRUE(collection.TryTake(item));
    EXPECT_EQ(item, "b");
    // On a completed and drained collection the two ways of taking differ: TryTake reports false,
    // while Take throws.
    EXPECT_FALSE(collection.TryTake(item));
    EXPECT_THROW(collection.Take(), Zelt::Engine::InvalidOperationError);
}

TEST(QueueExtensions, DequeueTupleTakesTheFrontOrGivesDefaultAndFalse) {
    std::queue<int> queue;
    // The flag is needed to tell an empty queue from one whose front really is 0.
    EXPECT_EQ(QueueExtensions::DequeueTuple(queue), std::make_pair(0, false));
    EXPECT_TRUE(queue.empty());

    queue.push(5);
    queue.push(6);
    EXPECT_EQ(QueueExtensions::DequeueTuple(queue), std::make_pair(5, true));
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front(), 6);

    std::queue<std::string> names;
    EXPECT_EQ(QueueExtensions::DequeueTuple(names), std::make_pair(std::string(), false));
}

TEST(DictionaryExtensions, AddRangeStopsAtTheFirstDuplicateKeepingEarlierPairs) {
    std::map<std::string, int> dst{{"b", 20}};
    // std::map walks its keys in order, so "a" is added before "b" collides, and "c" is never
    // reached. The result below depends on this order.
    const std::map<std::string, int> src{{"a", 1}, {"b", 2}, {"c", 3}};
    try {
        DictionaryExtensions::AddRange(dst, src);
        FAIL() << "expected a duplicate-key error";
    } catch (const Zelt::Engine::DuplicateKeyError& e) {
        EXPECT_EQ(std::string(e.what()), "An item with the same key has already been added. Key: b");
    }
    // "b" keeps its old value 20, and "a" stays although the call failed: there is no rollback.
    EXPECT_EQ(dst, (std::map<std::string, int>{{"a", 1}, {"b", 20}}));
}

TEST(DictionaryExtensions, AddRangeAddsEveryPair) {
    std::unordered_map<int, int> dst{{1, 1}};
    DictionaryExtensions::AddRange(dst, std::map<int, int>{{2, 4}, {3, 9}});
    EXPECT_EQ(dst, (std::unordered_map<int, int>{{1, 1}, {2, 4}, {3, 9}}));
}

TEST(DictionaryExtensions, SafeGetSafeAddAndSafeSetOrAdd) {
    std::map<std::string, int> map{{"x", 1}};
    EXPECT_EQ(DictionaryExtensions::SafeGet(map, "x", -1), 1);
    EXPECT_EQ(DictionaryExtensions::SafeGet(map, "missing", -1), -1);
    EXPECT_EQ(map.size(), 1u);  // a miss adds nothing

    // SafeAdd leaves an existing value alone and returns false. SafeSetOrAdd below also returns
    // false for an existing key but overwrites the value, so there false means replaced and not
    // refused.
    EXPECT_FALSE(DictionaryExtensions::SafeAdd(map, "x", 2));
    EXPECT_EQ(map.at("x"), 1);
    EXPECT_TRUE(DictionaryExtensions::SafeAdd(map, "y", 3));
    EXPECT_EQ(map.at("y"), 3);

    EXPECT_FALSE(DictionaryExtensions::SafeSetOrAdd(map, "x", 9));
    EXPECT_EQ(map.at("x"), 9);
    EXPECT_TRUE(DictionaryExtensions::SafeSetOrAdd(map, "z", 4));
    EXPECT_EQ(map.at("z"), 4);
}

TEST(HashSetExtensions, AddRangePassesOverItemsAlreadyPresent) {
    std::set<int> set{1, 2};
    // 2 is already in the set and the second 3 repeats within the range itself. Neither is an
    // error, unlike a repeated key in the dictionary's AddRange.
    HashSetExtensions::AddRange(set, std::vector<int>{2, 3, 3});
    EXPECT_EQ(set, (std::set<int>{1, 2, 3}));
}

TEST(ArrayExtensions, IsEmptyAndIsBlankDifferOnlyForAnAbsentArray) {
    const std::vector<int>* absent = nullptr;
    const std::vector<int> empty;
    const std::vector<int> one{1};
    EXPECT_TRUE(ArrayExtensions::IsEmpty(absent));
    EXPECT_FALSE(ArrayExtensions::IsBlank(absent));
    EXPECT_TRUE(ArrayExtensions::IsEmpty(&empty));
    EXPECT_TRUE(ArrayExtensions::IsBlank(&empty));
    EXPECT_FALSE(ArrayExtensions::IsEmpty(&one));
    EXPECT_FALSE(ArrayExtensions::IsBlank(&one));
}

TEST(ElementAtRandom, EmptyGivesDefaultWithoutADraw) {
    Testing::CountingScope random;
    EXPECT_EQ(ArrayExtensions::ElementAtRandom(std::span<const int>(), random.generator), 0);
    EXPECT_EQ(ListExtensions::ElementAtRandom(std::vector<std::string>{}, random.generator), "");
    // No draw for empty input, so such a call does not shift later results of a seeded sequence.
    EXPECT_EQ(random.generator.Draws(), 0);
}

TEST(ElementAtRandom, OneElementStillTakesOneDraw) {
    Testing::CountingScope random;
    EXPECT_EQ(ListExtensions::ElementAtRandom(std::vector<int>{42}, random.generator), 42);
    EXPECT_EQ(ArrayExtensions::ElementAtRandom(std::array<int, 1>{43}, random.generator), 43);
    // One draw for each of the two picks, even though a single element leaves no choice. Skipping
    // it would change the numbers that later callers get.
    EXPECT_EQ(random.generator.intRangeCalls, 2);
}

TEST(ElementAtRandom, IndexIsTheDrawOverTheWholeLength) {
    Testing::ScriptedScope random;
    // Scripted draws come out in the order they were pushed: 2 picks index 2, which is 30, and
    // then 0 picks index 0, which is 10.
    random.generator.PushInt(2).PushInt(0);
    const int values[] = {10, 20, 30};
    EXPECT_EQ(ArrayExtensions::ElementAtRandom(values, random.generator), 30);
    EXPECT_EQ(ListExtensions::ElementAtRandom(std::vector<int>{10, 20, 30}, random.generator), 10);
}

}  // namespace
}  // namespace ZeltKit
