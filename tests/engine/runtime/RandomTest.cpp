/*
 * Checks the seeded generator, the process-wide Random built on it, and the GUIDs drawn from
 * either. Most cases run a second generator with the same seed beside the one under test and
 * compare draws, so an extra or missing draw shows up as a mismatch. The stream cases compare
 * named streams with a fresh RandomStreams of the same seed. Because Random's state is shared by
 * the whole process, those cases use a fixture that resets it before and after.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/runtime/Guid.h"
#include "engine/runtime/Random.h"

namespace Zelt::Engine {
namespace {

TEST(RandomTest, IntRangeBounds) {
    XorShiftRandom r(42);
    struct Case {
        int min, max, lo, hi;
    };
    // The second bound is excluded whichever way the range runs: 0 to 10 gives 0..9, and 10 to 0
    // gives 1..10. An empty range returns its single value, and the widest one stops at INT32_MAX
    // - 1.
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
        // The subtraction is done in long long because the widest range would overflow an int.
        // Only narrow ranges must have produced every value, which 2000 draws from at most ten
        // candidates make a fair demand; the fixed seed keeps the outcome the same on each run.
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
        // Both ends are allowed here, unlike for integers, so a caller that scales Value to an
        // array index must cope with exactly 1.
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
    // Reseeding must discard the 16 draws already made, so the next draw is the first of the
    // recorded sequence.
    a.Seed(123);
    EXPECT_EQ(a.Range(0, 1000), sa[0]);
}

// Marsaglia's xor128 from his paper's start state: the member and the step on a state held elsewhere
// give his words, and the step leaves the state where the generator's own draws leave it.
TEST(RandomTest, XorShiftWordsAreMarsagliasXor128) {
    const XorShiftRandom::State start{123456789u, 362436069u, 521288629u, 88675123u};
    const std::uint32_t expected[] = {3701687786u, 458299110u, 2500872618u, 3633119408u};
    XorShiftRandom member;
    member.SetState(start);
    XorShiftRandom::State held = start;
    // Both forms advance together, so a divergence is reported at the first word that differs.
    for (const std::uint32_t word : expected) {
        EXPECT_EQ(member.NextUInt(), word);
        EXPECT_EQ(XorShiftRandom::Step(held), word);
    }
    EXPECT_EQ(held, member.GetState());
}

// The engine's generator is drawn from directly; any other generator through Range: both must give the
// GUID the draws of Range(0, 65536) give.
TEST(RandomTest, AGuidFromTheEnginesGeneratorMatchesOneDrawnThroughRange) {
    // Wrapping the generator hides its concrete type, so NewGuid sees only the interface and has
    // to draw through Range.
    class Forwarding final : public IGameRandom {
    public:
        explicit Forwarding(int seed) : m_inner(seed) {}
        int Range(int min, int max) override { return m_inner.Range(min, max); }
        float Range(float min, float max) override { return m_inner.Range(min, max); }
        float Value() override { return m_inner.Value(); }
        void Seed(int seed) override { m_inner.Seed(seed); }

    private:
        XorShiftRandom m_inner;
    };
    for (const int seed : {0, 1, 77, -5}) {
        XorShiftRandom direct(seed);
        Forwarding forwarded(seed);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Guid::NewGuid(direct), Guid::NewGuid(forwarded)) << seed;
        // Equal GUIDs alone would not show that both paths used up the same amount of randomness.
        // The next draw does, because one word more or less would shift it.
        EXPECT_EQ(direct.Range(0, 1000000), forwarded.Range(0, 1000000)) << "both drew as many words";
    }
}

TEST(RandomTest, GuidsUseTheAuxGeneratorOnly) {
    Random::SeedAll(5);
    XorShiftRandom expected(5);
    auto g = Guid::NewGuid();
    // SeedAll gives the game generator the plain seed. If NewGuid had drawn from it, this would be
    // its second or later draw and would not match the first draw of the reference.
    EXPECT_EQ(Random::Game().Range(0, 1 << 30), expected.Range(0, 1 << 30));
    std::string text = g.ToString();
    ASSERT_EQ(text.size(), 36u);
    // Index 14 holds the version digit of a random UUID. Index 19 starts the variant, whose top
    // two bits are 10, which leaves 8, 9, a or b.
    EXPECT_EQ(text[14], '4');
    EXPECT_TRUE(text[19] == '8' || text[19] == '9' || text[19] == 'a' || text[19] == 'b');
    for (char ch : text) EXPECT_TRUE(ch == '-' || (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'));
    EXPECT_EQ(Guid::TryParse(text), g);
    EXPECT_NE(Guid::NewGuid(), g);
}

TEST(RandomTest, GuidParseRejectsMalformedText) {
    // After the empty and the short text come a letter that is not a hex digit, a first dash one
    // place too late in text of the right length, and one digit too many at the end.
    for (const char* bad : {"", "0123", "00000000-0000-0000-0000-00000000000g",
                            "000000000-000-0000-0000-000000000000", "00000000-0000-0000-0000-0000000000000"}) {
        EXPECT_FALSE(Guid::TryParse(bad).has_value()) << bad;
    }
    EXPECT_TRUE(Guid::TryParse("00000000-0000-0000-0000-000000000000")->IsEmpty());
    // Upper-case digits are accepted when parsing, but the text form is lower case, so a round
    // trip need not return the same characters.
    EXPECT_EQ(Guid::TryParse("ABCDEF01-2345-4789-8abc-def012345678")->ToString(),
              "abcdef01-2345-4789-8abc-def012345678");
}

TEST(RandomTest, OverrideReplacesGameGenerator) {
    XorShiftRandom custom(99);
    XorShiftRandom expected(99);
    Random::SetGame(&custom);
    EXPECT_EQ(Random::Game().Range(0, 100), expected.Range(0, 100));
    // Random refers to the caller's object and does not copy it, so the override has to be lifted
    // before custom goes out of scope. Null brings back the built-in generator.
    Random::SetGame(nullptr);
    EXPECT_NE(&Random::Game(), &custom);
}

// Random's process-wide state back to its start around each case.
class RandomStreamsTest : public ::testing::Test {
protected:
    RandomStreamsTest() { Random::Reset(); }
    ~RandomStreamsTest() override { Random::Reset(); }

    // The bound of 1 << 30 makes a chance match between two sequences very unlikely. A count of 0
    // returns an empty list and leaves the generator untouched.
    static std::vector<std::uint32_t> Draw(IGameRandom& random, int count) {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint32_t>(random.Range(0, 1 << 30)));
        return out;
    }
};

TEST_F(RandomStreamsTest, DerivationIsStable) {
    // Saved runs and replays rest on these: a change here changes every seeded run.
    struct Case {
        int seed;
        RandomStream stream;
        XorShiftRandom::State state;
    };
    const Case cases[] = {
        {0, RandomStream::Map, {0x6170C65Fu, 0x6DCDB2B7u, 0x7AFF6B08u, 0x020658CFu}},
        {12345, RandomStream::Map, {0x80198870u, 0x2C30E043u, 0x4B20DAA3u, 0x8BB2E286u}},
        {12345, RandomStream::Cosmetics, {0xD602DA78u, 0xB3134759u, 0xC873E7EEu, 0xFD0008CAu}},
        {-1, RandomStream::BattleAi, {0xC202093Bu, 0xA6D59BC3u, 0x7E4ABF07u, 0x532617CCu}},
        {7, RandomStream::Shuffles, {0x1733C610u, 0x7303FCB0u, 0x6FA51D67u, 0x5AF7C40Fu}},
    };
    for (const auto& c : cases) {
        // The state is derived from the seed and the stream's name, so renaming a stream changes
        // its sequence just as a change to the derivation would.
        EXPECT_EQ(RandomStreams::DeriveState(c.seed, RandomStreamName(c.stream)), c.state)
            << c.seed << " " << RandomStreamName(c.stream);
        // The same state must come out of the constructed set, which ties the enum value to the
        // right name.
        EXPECT_EQ(RandomStreams(c.seed)[c.stream].GetState(), c.state) << c.seed;
    }
    // The names stand in enum order, since the loop turns each index into a stream.
    const char* names[] = {"map", "rewards", "shop", "events", "battle-ai", "shuffles", "cosmetics", "commissions", "charm-targets"};
    for (std::size_t i = 0; i < kRandomStreamCount; ++i)
        EXPECT_EQ(RandomStreamName(static_cast<RandomStream>(i)), names[i]);
}

TEST_F(RandomStreamsTest, StreamsStartApartFromEachOtherAndFromTheGameGenerator) {
    Random::SeedAll(99);
    // A set drops duplicates, so reaching the number of streams plus two proves that no two
    // sequences are equal.
    std::set<std::vector<std::uint32_t>> sequences;
    sequences.insert(Draw(Random::Game(), 8));
    sequences.insert(Draw(Random::Aux(), 8));
    for (std::size_t i = 0; i < kRandomStreamCount; ++i) sequences.insert(Draw(Random::Stream(static_cast<RandomStream>(i)), 8));
    EXPECT_EQ(sequences.size(), kRandomStreamCount + 2);
    // Neighbouring seeds give unrelated streams.
    EXPECT_NE(RandomStreams(1)[RandomStream::Map].GetState(), RandomStreams(2)[RandomStream::Map].GetState());
}

TEST_F(RandomStreamsTest, DrawingFromOneStreamLeavesTheOthersSequencesAlone) {
    // The reference set never draws from Cosmetics, so it shows what the map stream gives when
    // nothing else is going on.
    RandomStreams reference(42);
    XorShiftRandom referenceGame(42);
    Random::SeedAll(42);
    std::vector<std::uint32_t> map, expected;
    for (int i = 0; i < 20; ++i) {
        // Animations run a varying number of times between two gameplay draws.
        (void)Draw(Random::Stream(RandomStream::Cosmetics), i % 4);
        map.push_back(static_cast<std::uint32_t>(Random::Stream(RandomStream::Map).Range(0, 1 << 30)));
        expected.push_back(static_cast<std::uint32_t>(reference[RandomStream::Map].Range(0, 1 << 30)));
    }
    EXPECT_EQ(map, expected);
    // The game generator has not been used until now, so it must still be at the start of seed 42
    // after all the stream draws.
    EXPECT_EQ(Draw(Random::Game(), 4), Draw(referenceGame, 4));
}

TEST_F(RandomStreamsTest, SeedAllRestartsEveryStreamAndTheClockGivesWayToAFixedSeed) {
    EXPECT_FALSE(Random::IsSeedFixed());
    // The return value says whether the clock seed was taken. Taking it does not mark the seed as
    // fixed, so a later clock seed could still replace it.
    EXPECT_TRUE(Random::SeedFromClock(500));
    EXPECT_EQ(Random::RunSeed(), 500);
    EXPECT_FALSE(Random::IsSeedFixed());
    EXPECT_EQ(Random::BuiltInStreams()[RandomStream::Events].GetState(),
              RandomStreams(500)[RandomStream::Events].GetState());

    // An explicit seed also fixes it, which is why the clock seed further down is refused and the
    // run seed stays 3.
    Random::SeedAll(3);
    const auto first = Draw(Random::Stream(RandomStream::Rewards), 5);
    (void)Draw(Random::Stream(RandomStream::Shop), 5);
    (void)Draw(Random::Game(), 5);
    // The boot scene's clock seed must not override a fixed seed.
    EXPECT_FALSE(Random::SeedFromClock(777));
    EXPECT_EQ(Random::RunSeed(), 3);
    Random::SeedAll(3);
    // Three generators had moved on before the reseed, so matching a fresh set shows that each
    // stream is back at its start.
    for (std::size_t i = 0; i < kRandomStreamCount; ++i) {
        auto stream = static_cast<RandomStream>(i);
        EXPECT_EQ(Random::BuiltInStreams()[stream].GetState(), RandomStreams(3)[stream].GetState())
            << RandomStreamName(stream);
    }
    EXPECT_EQ(Draw(Random::Stream(RandomStream::Rewards), 5), first);
    // Reset lifts the fixed mark as well and returns the streams to the state of seed 0.
    Random::Reset();
    EXPECT_FALSE(Random::IsSeedFixed());
    EXPECT_EQ(Random::BuiltInStreams()[RandomStream::Map].GetState(), RandomStreams(0)[RandomStream::Map].GetState());
}

TEST_F(RandomStreamsTest, AnInjectedStreamReplacesOnlyThatStream) {
    XorShiftRandom custom(5), expected(5);
    Random::SeedAll(8);
    Random::SetStream(RandomStream::Cosmetics, &custom);
    EXPECT_EQ(&Random::Stream(RandomStream::Cosmetics), &custom);
    EXPECT_EQ(Draw(Random::Stream(RandomStream::Cosmetics), 3), Draw(expected, 3));
    // The built-in stream still has its starting state for seed 8, so the three draws went to the
    // injected generator alone.
    EXPECT_EQ(Random::BuiltInStreams()[RandomStream::Cosmetics].GetState(),
              RandomStreams(8)[RandomStream::Cosmetics].GetState());
    Random::SetStream(RandomStream::Cosmetics, nullptr);
    EXPECT_NE(&Random::Stream(RandomStream::Cosmetics), &custom);
}

TEST_F(RandomStreamsTest, GuidsFromAGivenGeneratorFollowItsSeed) {
    XorShiftRandom a(21), b(21);
    Random::SeedAll(1);
    const auto auxBefore = Draw(Random::Aux(), 1);
    // Drawing the reference value moved the aux generator, so it is rewound with the same seed
    // before the GUIDs are made.
    Random::SeedAll(1);
    EXPECT_EQ(Guid::NewGuid(a), Guid::NewGuid(b));
    EXPECT_EQ(Draw(Random::Aux(), 1), auxBefore);  // the aux generator did not move
}

}  // namespace
}  // namespace Zelt::Engine
