/*
 * Checks which events the reactive collection and dictionary send for each change, in what order,
 * and what they hold afterwards. The two log classes subscribe to all the event streams a test
 * cares about and write them as text into one list, so the order between different streams can be
 * compared directly. A log sees only what happens after it is built, so tests fill the container
 * first when the setup should stay out of the log. Some tests pin finer ordering: changes made
 * inside a handler, and the moment a removed element is destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RxTestSupport.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveDictionary.h"

namespace Zelt::Engine::Test {
namespace {

using Events = std::vector<std::string>;

// Every event of a collection, as text, in the order it was sent.
class CollectionLog {
public:
    // The handlers capture this, so a log must stay at one address while it is subscribed. They
    // all push into one vector, which keeps the relative order of events from different streams.
    explicit CollectionLog(const ReactiveCollection<std::string>& list) {
        list.ObserveAdd()
            .Subscribe([this](const auto& e) { Push("add " + std::to_string(e.index) + " " + e.value); })
            .AddTo(m_subscriptions);
        list.ObserveRemove()
            .Subscribe([this](const auto& e) { Push("remove " + std::to_string(e.index) + " " + e.value); })
            .AddTo(m_subscriptions);
        list.ObserveMove()
            .Subscribe([this](const auto& e) {
                Push("move " + std::to_string(e.oldIndex) + "->" + std::to_string(e.newIndex) + " " +
                     e.value);
            })
            .AddTo(m_subscriptions);
        list.ObserveReplace()
            .Subscribe([this](const auto& e) {
                Push("replace " + std::to_string(e.index) + " " + e.oldValue + "->" + e.newValue);
            })
            .AddTo(m_subscriptions);
        list.ObserveReset().Subscribe([this](Unit) { Push("reset"); }).AddTo(m_subscriptions);
        list.ObserveCountChanged()
            .Subscribe([this](int count) { Push("count " + std::to_string(count)); })
            .AddTo(m_subscriptions);
    }
    const Events& Get() const { return m_events; }

private:
    void Push(std::string event) { m_events.push_back(std::move(event)); }
    Events m_events;
    // Declared after m_events so that it is destroyed first: the handlers are gone before the
    // vector they write to.
    CompositeDisposable m_subscriptions;
};

std::vector<std::string> Items(const ReactiveCollection<std::string>& list) {
    return {list.begin(), list.end()};
}

// One change applied to a fresh list of a, b, c, with the exact events it must send and the items
// it must leave.
struct MutationCase {
    const char* name;
    std::function<void(ReactiveCollection<std::string>&)> mutate;
    Events events;
    std::vector<std::string> items;
};

TEST(ReactiveCollectionTest, EachMutationSendsItsEventThenTheCountChange) {
    // The target index of Move counts positions after the element is taken out: Move(0, 2) takes a
    // from a, b, c, leaving b, c, and puts it at 2, giving b, c, a. Move and Set keep the size, so
    // no count event follows. A second Clear still sends reset, but the count stays 0 and is not
    // sent again.
    const std::vector<MutationCase> cases = {
        {"Add", [](auto& l) { l.Add("d"); }, {"add 3 d", "count 4"}, {"a", "b", "c", "d"}},
        {"Insert", [](auto& l) { l.Insert(1, "z"); }, {"add 1 z", "count 4"}, {"a", "z", "b", "c"}},
        {"RemoveAt", [](auto& l) { l.RemoveAt(0); }, {"remove 0 a", "count 2"}, {"b", "c"}},
        {"Remove", [](auto& l) { EXPECT_TRUE(l.Remove("c")); }, {"remove 2 c", "count 2"}, {"a", "b"}},
        {"RemoveMissing", [](auto& l) { EXPECT_FALSE(l.Remove("x")); }, {}, {"a", "b", "c"}},
        {"MoveForward", [](auto& l) { l.Move(0, 2); }, {"move 0->2 a"}, {"b", "c", "a"}},
        {"MoveBack", [](auto& l) { l.Move(2, 0); }, {"move 2->0 c"}, {"c", "a", "b"}},
        {"Set", [](auto& l) { l.Set(1, "y"); }, {"replace 1 b->y"}, {"a", "y", "c"}},
        {"SetEqual", [](auto& l) { l.Set(1, "b"); }, {"replace 1 b->b"}, {"a", "b", "c"}},
        {"Clear", [](auto& l) { l.Clear(); }, {"reset", "count 0"}, {}},
        {"ClearTwice",
         [](auto& l) {
             l.Clear();
             l.Clear();
         },
         {"reset", "count 0", "reset"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReactiveCollection<std::string> list({"a", "b", "c"});
        // Built after the list, so the three starting items do not show up as add events.
        CollectionLog log(list);
        c.mutate(list);
        EXPECT_EQ(log.Get(), c.events);
        EXPECT_EQ(Items(list), c.items);
    }
}

TEST(ReactiveCollectionTest, ABadIndexThrowsAndChangesNothing) {
    ReactiveCollection<std::string> list({"a", "b"});
    CollectionLog log(list);
    EXPECT_THROW(list.Insert(3, "x"), ArgumentOutOfRangeError);
    EXPECT_THROW(list.Insert(-1, "x"), ArgumentOutOfRangeError);
    // Index 2 equals the count, so it is one past the last element. The bad cases cover both ends
    // of the range, and the checks after them show that a refused call sends no event and leaves
    // the items alone.
    EXPECT_THROW(list.RemoveAt(2), ArgumentOutOfRangeError);
    EXPECT_THROW(list.Move(0, 2), ArgumentOutOfRangeError);
    EXPECT_THROW(list.Set(-1, "x"), ArgumentOutOfRangeError);
    EXPECT_THROW((void)list[2], ArgumentOutOfRangeError);
    EXPECT_TRUE(log.Get().empty());
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b"}));
}

TEST(ReactiveCollectionTest, NothingIsReplayedToANewSubscriber) {
    ReactiveCollection<std::string> list;
    list.Add("a");
    CollectionLog log(list);
    list.Add("b");
    // The log knows nothing of a, but the index 1 and the count 2 still reflect it.
    EXPECT_EQ(log.Get(), (Events{"add 1 b", "count 2"}));
}

// A subscriber may change the collection while it is told of a change.
TEST(ReactiveCollectionTest, AChangeMadeWhileNotifyingIsReportedInOrder) {
    ReactiveCollection<std::string> list;
    // This handler must subscribe before the log does, because the expected order depends on it
    // being told of the add first.
    auto trim = list.ObserveAdd().Subscribe([&](const auto& e) {
        if (e.value == "overflow") list.RemoveAt(e.index);
    });
    CollectionLog log(list);
    list.Add("overflow");
    // The nested RemoveAt sends its remove and count events in full while the add is still being
    // delivered, so the log gets them before the add itself. The outer count event comes last and
    // carries the count at that time, which is 0 again.
    EXPECT_EQ(log.Get(), (Events{"remove 0 overflow", "count 0", "add 0 overflow", "count 0"}));
    EXPECT_EQ(list.Count(), 0);
}

// The events are made only for someone to see; a removed element is released before the count is
// told either way, so a count observer never sees it still alive.
TEST(ReactiveCollectionTest, ARemovedElementIsReleasedBeforeTheCountChangeWatchedOrNot) {
    for (const bool watchRemove : {false, true}) {
        SCOPED_TRACE(watchRemove ? "remove watched" : "remove unwatched");
        // Declared before the list because the element's deleter writes to it, so it must outlive
        // the element.
        Events log;
        ReactiveCollection<std::shared_ptr<int>> list;
        // The list receives the only reference, so the deleter runs at the moment the list, and
        // any event carrying the element, lets go of it.
        list.Add(std::shared_ptr<int>(new int(7), [&](int* p) {
            log.push_back("released");
            delete p;
        }));
        CompositeDisposable subscriptions;
        if (watchRemove) {
            list.ObserveRemove()
                .Subscribe([&](const auto& e) { log.push_back("remove " + std::to_string(*e.value)); })
                .AddTo(subscriptions);
        }
        list.ObserveCountChanged()
            .Subscribe([&](int count) { log.push_back("count " + std::to_string(count)); })
            .AddTo(subscriptions);
        list.RemoveAt(0);
        // When the removal is watched, the event holds the element while its handlers run, so the
        // release comes after "remove 7" but still before the count. Unwatched, the release is the
        // first thing logged.
        const Events expected = watchRemove ? Events{"remove 7", "released", "count 0"} : Events{"released", "count 0"};
        EXPECT_EQ(log, expected);
    }
}

// Every event of a dictionary, as text.
class DictionaryLog {
public:
    // As in the collection log, the handlers capture this and share one vector, so the log must
    // not move. Events name the key, as a dictionary entry has no index.
    explicit DictionaryLog(const ReactiveDictionary<std::string, int>& map) {
        map.ObserveAdd()
            .Subscribe([this](const auto& e) { Push("add " + e.key + "=" + std::to_string(e.value)); })
            .AddTo(m_subscriptions);
        map.ObserveRemove()
            .Subscribe([this](const auto& e) { Push("remove " + e.key + "=" + std::to_string(e.value)); })
            .AddTo(m_subscriptions);
        map.ObserveReplace()
            .Subscribe([this](const auto& e) {
                Push("replace " + e.key + " " + std::to_string(e.oldValue) + "->" +
                     std::to_string(e.newValue));
            })
            .AddTo(m_subscriptions);
        map.ObserveReset().Subscribe([this](Unit) { Push("reset"); }).AddTo(m_subscriptions);
        map.ObserveCountChanged()
            .Subscribe([this](int count) { Push("count " + std::to_string(count)); })
            .AddTo(m_subscriptions);
    }
    const Events& Get() const { return m_events; }

private:
    void Push(std::string event) { m_events.push_back(std::move(event)); }
    Events m_events;
    // Destroyed before m_events, so no handler can outlive the vector it pushes to.
    CompositeDisposable m_subscriptions;
};

// Returns the keys in the order the map iterates them, which lets tests check the order as well as
// the contents.
std::vector<std::string> Keys(const ReactiveDictionary<std::string, int>& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(ReactiveDictionaryTest, EveryWriteOfAPresentKeyIsAReplaceEvenWhenEqual) {
    ReactiveDictionary<std::string, int> map;
    DictionaryLog log(map);
    map.Add("hp", 10);
    // Set on a missing key acts as an add, with a count event after it. The two later writes to hp
    // find the key present, so they send a replace without a count, and hp keeps its place ahead
    // of mp.
    map.Set("mp", 3);
    map.Set("hp", 10);
    map.Set("hp", 8);

    EXPECT_EQ(log.Get(), (Events{"add hp=10", "count 1", "add mp=3", "count 2", "replace hp 10->10",
                                 "replace hp 10->8"}));
    EXPECT_EQ(map.At("hp"), 8);
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"hp", "mp"}));
}

TEST(ReactiveDictionaryTest, RemoveAndClearReportThenCountAndOrderIsInsertionOrder) {
    ReactiveDictionary<std::string, int> map;
    map.Add("c", 1);
    map.Add("a", 2);
    map.Add("b", 3);
    DictionaryLog log(map);
    EXPECT_TRUE(map.Remove("c"));
    // The second removal finds nothing and sends nothing, so the log goes straight from "count 2"
    // to "add c=4".
    EXPECT_FALSE(map.Remove("c"));
    map.Add("c", 4);
    // A key that is removed and added again goes to the end; it does not get its old first place
    // back.
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"a", "b", "c"}));
    map.Clear();
    map.Clear();

    EXPECT_EQ(log.Get(),
              (Events{"remove c=1", "count 2", "add c=4", "count 3", "reset", "count 0", "reset"}));
    EXPECT_EQ(map.Count(), 0);
}

TEST(ReactiveDictionaryTest, LookupsAndBadWrites) {
    ReactiveDictionary<std::string, int> map;
    map.Add("hp", 10);
    DictionaryLog log(map);
    int value = -1;
    EXPECT_TRUE(map.TryGetValue("hp", value));
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(map.TryGetValue("mp", value));
    // A failed lookup leaves the output argument as it was, so the 10 from the earlier hit is
    // still there.
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(map.ContainsKey("hp"));
    EXPECT_THROW((void)map.At("mp"), KeyNotFoundError);
    // Add refuses a key that is present, before changing the value or sending an event;
    // overwriting is the job of Set.
    EXPECT_THROW(map.Add("hp", 1), DuplicateKeyError);
    EXPECT_EQ(map.At("hp"), 10);
    EXPECT_TRUE(log.Get().empty());
}

}  // namespace
}  // namespace Zelt::Engine::Test
