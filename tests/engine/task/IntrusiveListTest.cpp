#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/task/IntrusiveList.h"

namespace Zelt::Engine::Test {
namespace {

using detail::IntrusiveList;

struct Node : detail::ListNode<Node> {
    explicit Node(char n) : name(n) {}
    char name;
};
using List = IntrusiveList<Node>;

// Walks forward and backward, so that a broken prev link shows as well as a broken next link.
std::string Forward(const List& list) {
    std::string out;
    for (Node* n = list.Front(); n; n = List::Next(*n)) out += n->name;
    return out;
}
std::string Backward(const List& list) {
    std::string out;
    for (Node* n = list.Back(); n; n = List::Prev(*n)) out.insert(out.begin(), n->name);
    return out;
}

struct Abcd {
    Node a{'a'}, b{'b'}, c{'c'}, d{'d'};
    List list;
    Abcd() {
        for (Node* n : {&a, &b, &c, &d}) list.PushBack(*n);
    }
    Node& operator[](char name) { return name == 'a' ? a : name == 'b' ? b : name == 'c' ? c : d; }
};

TEST(IntrusiveListTest, RemovingAtHeadMiddleAndTailKeepsBothDirectionsLinked) {
    struct Case {
        std::string remove;
        std::string left;
    };
    const std::vector<Case> cases = {
        {"a", "bcd"}, {"b", "acd"}, {"d", "abc"}, {"bc", "ad"}, {"ad", "bc"}, {"dcba", ""}, {"abcd", ""},
    };
    for (const auto& c : cases) {
        Abcd f;
        for (char name : c.remove) {
            f.list.Remove(f[name]);
            EXPECT_EQ(List::Next(f[name]), nullptr) << c.remove;
            EXPECT_EQ(List::Prev(f[name]), nullptr) << c.remove;
        }
        EXPECT_EQ(Forward(f.list), c.left) << "removing " << c.remove;
        EXPECT_EQ(Backward(f.list), c.left) << "removing " << c.remove;
        EXPECT_EQ(f.list.Empty(), c.left.empty());
        // A removed node can be linked again, at either end.
        f.list.PushFront(f[c.remove[0]]);
        EXPECT_EQ(Forward(f.list), c.remove.substr(0, 1) + c.left);
        EXPECT_EQ(Backward(f.list), c.remove.substr(0, 1) + c.left);
    }
}

TEST(IntrusiveListTest, PushFrontAndPopFrontWorkOnAnEmptyList) {
    List list;
    EXPECT_EQ(list.PopFront(), nullptr);
    Node x{'x'}, y{'y'};
    list.PushFront(x);
    list.PushFront(y);
    EXPECT_EQ(Forward(list), "yx");
    EXPECT_EQ(Backward(list), "yx");
    EXPECT_EQ(list.PopFront(), &y);
    EXPECT_EQ(list.PopFront(), &x);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Back(), nullptr);
}

TEST(IntrusiveListTest, SwapWithNextAtEveryPosition) {
    struct Case {
        char node;
        std::string order;
    };
    for (const Case& c : std::vector<Case>{{'a', "bacd"}, {'b', "acbd"}, {'c', "abdc"}}) {
        Abcd f;
        f.list.SwapWithNext(f[c.node]);
        EXPECT_EQ(Forward(f.list), c.order) << c.node;
        EXPECT_EQ(Backward(f.list), c.order) << c.node;
    }
    Node x{'x'}, y{'y'};
    List two;
    two.PushBack(x);
    two.PushBack(y);
    two.SwapWithNext(x);
    EXPECT_EQ(Forward(two), "yx");
    EXPECT_EQ(Backward(two), "yx");
}

// The walks the engine makes: popping the front while a callback removes others (cancellation,
// continuations), and a cursor stepping past each node while the node removes itself or its neighbours
// (frame waits).
TEST(IntrusiveListTest, WalksSurviveRemovalsMadeByTheVisitedNode) {
    {
        Abcd f;
        std::string visited;
        while (Node* n = f.list.PopFront()) {
            visited += n->name;
            if (n == &f.a) f.list.Remove(f.c);
        }
        EXPECT_EQ(visited, "abd");
    }
    {
        Abcd f;
        Node cursor{'|'};
        f.list.PushFront(cursor);
        std::string visited;
        while (Node* n = List::Next(cursor)) {
            f.list.SwapWithNext(cursor);
            visited += n->name;
            if (n == &f.b) {
                f.list.Remove(f.b);  // itself, right behind the cursor
                f.list.Remove(f.c);  // the next one, right ahead of it
            }
        }
        f.list.Remove(cursor);
        EXPECT_EQ(visited, "abd");
        EXPECT_EQ(Forward(f.list), "ad");
        EXPECT_EQ(Backward(f.list), "ad");
    }
}

}  // namespace
}  // namespace Zelt::Engine::Test
