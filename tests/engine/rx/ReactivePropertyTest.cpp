/*
 * Checks when a reactive property notifies, who keeps its subscribers when it is copied, assigned
 * or moved, and how it travels through JSON. A new subscriber is sent the current value at once,
 * so recorded lists begin with the value held at subscription. Later entries come from writes that
 * differ from the held value, or from a forced notification.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "RxTestSupport.h"
#include "engine/data/Json.h"
#include "engine/rx/ReactivePropertyJson.h"

namespace Zelt::Engine::Test {
namespace {

TEST(ReactivePropertyTest, SetValueNotifiesOnlyUnequalValues) {
    ReactiveProperty<int> hp(10);
    Recorder<int> recorder(hp);
    hp.SetValue(10);
    hp.SetValue(7);
    hp.SetValue(7);
    // Forcing skips the equality check. The recorder thus holds 10 from subscribing, 7 from the
    // first change and 7 from this call; the two equal writes add nothing.
    hp.SetValueAndForceNotify(7);

    EXPECT_EQ(recorder.values, (std::vector<int>{10, 7, 7}));
    EXPECT_EQ(hp.Value(), 7);
}

// The rule is !(old == new): a NaN never equals itself, so each NaN notifies.
TEST(ReactivePropertyTest, TheEqualityRuleIsNotOperatorEquals) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ReactiveProperty<float> value(nan);
    int notified = 0;
    auto subscription = value.Subscribe([&](float) { ++notified; });
    value.SetValue(nan);
    value.SetValue(nan);
    // One notification comes from subscribing and one from each of the two writes.
    EXPECT_EQ(notified, 3);
}

TEST(ReactivePropertyTest, EachSubscriberGetsTheCurrentValueFirst) {
    ReactiveProperty<std::string> name("a");
    Recorder<std::string> first(name);
    name.SetValue("b");
    Recorder<std::string> second(name);
    name.SetValue("c");

    EXPECT_EQ(first.values, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(second.values, (std::vector<std::string>{"b", "c"}));
}

TEST(ReactivePropertyTest, TheReadOnlyViewAndTheObservableFollowTheProperty) {
    ReactiveProperty<int> gold(1);
    ReadOnlyReactiveProperty<int> view = gold;
    // The mapped stream also starts with the current value, so 1 arrives as 2 before the write of
    // 5 arrives as 10.
    Observable<int> doubled = Observable<int>(gold).Select([](int v) { return v * 2; });
    Recorder<int> viewed(view);
    Recorder<int> mapped(doubled);
    gold.SetValue(5);

    EXPECT_EQ(view.Value(), 5);
    EXPECT_EQ(viewed.values, (std::vector<int>{1, 5}));
    EXPECT_EQ(mapped.values, (std::vector<int>{2, 10}));
}

// Subscribers belong to the object: copies start with none, assignment and moves keep them.
TEST(ReactivePropertyTest, CopiesAreNewPropertiesAssignmentSetsTheValueMovesKeepSubscribers) {
    ReactiveProperty<int> original(1);
    Recorder<int> recorder(original);

    ReactiveProperty<int> copy = original;
    copy.SetValue(2);
    EXPECT_FALSE(copy.HasObservers());

    // Assignment acts like SetValue on the target: it sends 2 to the recorder, then 3, and the
    // second 3 is equal and stays silent.
    original = copy;
    original = ReactiveProperty<int>(3);
    original = ReactiveProperty<int>(3);

    std::vector<ReactiveProperty<int>> properties;
    // The recorder's subscription moves along with the property, through this push and the
    // vector's growth, so the write through front() still delivers the 4.
    properties.push_back(std::move(original));
    for (int i = 0; i < 8; ++i) properties.emplace_back(i);  // the vector grows and moves its elements
    properties.front().SetValue(4);

    EXPECT_EQ(recorder.values, (std::vector<int>{1, 2, 3, 4}));
    // A moved-from property has no value to read until a new one is assigned to it.
    EXPECT_THROW((void)original.Value(), InvalidOperationError);
    original = ReactiveProperty<int>(9);
    EXPECT_EQ(original.Value(), 9);
}

struct Hero {
    ReactiveProperty<int> m_level{1};
    ReactiveProperty<std::string> m_name{"none"};
    ZELT_JSON_FIELDS(Hero, ZELT_NO_BASE, m_level, m_name)
};

TEST(ReactivePropertyJsonTest, IsWrittenAsAValueObjectAndReadBack) {
    Hero hero;
    hero.m_level.SetValue(12);
    hero.m_name.SetValue("Ria");
    const auto text = Json::ToJson(hero);
    EXPECT_EQ(text, R"({"m_level":{"value":12},"m_name":{"value":"Ria"}})");

    auto read = Json::FromJson<Hero>(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->m_level.Value(), 12);
    EXPECT_EQ(read->m_name.Value(), "Ria");
}

TEST(ReactivePropertyJsonTest, AMismatchKeepsTheValueAndReadingNotifies) {
    std::vector<std::string> errors;
    auto read = Json::FromJson<Hero>(R"({"m_level":{"value":"high"},"m_name":7})",
                                     [&](const Json::ReadError& e) { errors.push_back(e.path); });
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->m_level.Value(), 1);
    EXPECT_EQ(read->m_name.Value(), "none");
    // The paths show how deep each mismatch lies: m_level is an object whose inner value has the
    // wrong type, while m_name is not an object at all. Neither stops the read, and both fields
    // keep their defaults.
    EXPECT_EQ(errors, (std::vector<std::string>{"m_level.value", "m_name"}));

    ReactiveProperty<int> level(1);
    Recorder<int> recorder(level);
    auto json = Json::Parse(R"({"value":3})");
    ASSERT_TRUE(json.has_value());
    // Reading into a live property goes through the normal notification, so the recorder gets 3
    // after the initial 1.
    EXPECT_TRUE(Json::ReadInto(level, *json));
    EXPECT_EQ(recorder.values, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace Zelt::Engine::Test
