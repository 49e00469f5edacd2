#include <gtest/gtest.h>

#include <set>

#include "engine/runtime/Guid.h"
#include "engine/runtime/Random.h"

namespace Zelt::Engine {
namespace {

TEST(RandomTest, IntRangeBounds) {
    XorShiftRandom r(42);
    struct Case {
        int min, max, lo, hi;
    };
    const Case cases[] = {
        {0, 10, 0, 9}, {-5, 5, -5, 4}, {3, 3, 3, 3}, {10, 0, 1, 10}, {0, 1, 0, 0},
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX - 1},
    };
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
            ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
            seen.insert(v);
        }
        if (c.hi - static_cast<long long>(c.lo) < 20) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo + 1)) << c.min << ".." << c.max;
        }
    }
}

TEST(RandomTest, FloatRangeInclusiveAndValueInUnitInterval) {
    XorShiftRandom r(7);
    for (int i = 0; i < 5000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        float f = r.Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
}

TEST(RandomTest, SameSeedSameSequenceAndReseedRestarts) {
    XorShiftRandom a(123), b(123), c(124);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 16; ++i) {
        sa.push_back(a.Range(0, 1000));
        sb.push_back(b.Range(0, 1000));
        sc.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    a.Seed(123);
    EXPECT_EQ(a.Range(0, 1000), sa[0]);
}

TEST(RandomTest, GuidsUseTheAuxGeneratorOnly) {
    Random::SeedAll(5);
    XorShiftRandom expected(5);
    auto g = Guid::NewGuid();
    EXPECT_EQ(Random::Game().Range(0, 1 << 30), expected.Range(0, 1 << 30));
    std::string text = g.ToString();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[14], '4');
    EXPECT_TRUE(text[19] == '8' || text[19] == '9' || text[19] == 'a' || text[19] == 'b');
    for (char ch : text) EXPECT_TRUE(ch == '-' || (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'));
    EXPECT_EQ(Guid::TryParse(text), g);
    EXPECT_NE(Guid::NewGuid(), g);
}

TEST(RandomTest, GuidParseRejectsMalformedText) {
    for (const char* bad : {"", "0123", "00000000-0000-0000-0000-00000000000g",
                            "000000000-000-0000-0000-000000000000", "00000000-0000-0000-0000-0000000000000"}) {
        EXPECT_FALSE(Guid::TryParse(bad).has_value()) << bad;
    }
    EXPECT_TRUE(Guid::TryParse("00000000-0000-0000-0000-000000000000")->IsEmpty());
    EXPECT_EQ(Guid::TryParse("ABCDEF01-2345-4789-8abc-def012345678")->ToString(),
              "abcdef01-2345-4789-8abc-def012345678");
}

TEST(RandomTest, OverrideReplacesGameGenerator) {
    XorShiftRandom custom(99);
    XorShiftRandom expected(99);
    Random::SetGame(&custom);
    EXPECT_EQ(Random::Game().Range(0, 100), expected.Range(0, 100));
    Random::SetGame(nullptr);
    EXPECT_NE(&Random::Game(), &custom);
}

}  // namespace
}  // namespace Zelt::Engine
