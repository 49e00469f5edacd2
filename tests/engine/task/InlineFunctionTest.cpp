#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "engine/task/FramePool.h"
#include "engine/task/InlineFunction.h"

namespace Zelt::Engine::Test {
namespace {

using detail::FramePool;

// A callable that owns a counted value and pads itself to `Pad` bytes.
template <std::size_t Pad>
struct PaddedAdder {
    std::shared_ptr<int> base;
    std::array<char, Pad> pad{};
    int operator()(int x) const { return *base + x; }
};

TEST(InlineFunctionTest, SmallCallablesStayInPlaceAndLargeOnesTakeOnePoolBlock) {
    auto base = std::make_shared<int>(10);
    // Warm the pool's class for the large callable, so the count below shows one block moving.
    { InlineFunction<int(int)> warm = PaddedAdder<64>{base}; }
    const std::size_t idle = FramePool::IdleBlocks();
    {
        InlineFunction<int(int)> small = [base](int x) { return *base + x; };
        EXPECT_EQ(FramePool::IdleBlocks(), idle);
        EXPECT_EQ(small(5), 15);

        InlineFunction<int(int)> large = PaddedAdder<64>{base};
        EXPECT_EQ(FramePool::IdleBlocks(), idle - 1);
        EXPECT_EQ(large(1), 11);
        EXPECT_EQ(base.use_count(), 3);
    }
    // Both callables died with their holders, and the block went back.
    EXPECT_EQ(base.use_count(), 1);
    EXPECT_EQ(FramePool::IdleBlocks(), idle);
}

TEST(InlineFunctionTest, MovingCarriesTheCallableAndLeavesTheSourceEmpty) {
    auto base = std::make_shared<int>(1);
    auto check = [&](InlineFunction<int(int)> fn, int expected) {
        InlineFunction<int(int)> moved = std::move(fn);
        EXPECT_FALSE(fn);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved(1), expected);
        InlineFunction<int(int)> assigned;
        assigned = std::move(moved);
        EXPECT_FALSE(moved);
        EXPECT_EQ(assigned(2), expected + 1);
        // The callable lives exactly once: in `assigned` (plus the test's own reference).
        EXPECT_EQ(base.use_count(), 2);
    };
    check([base](int x) { return *base + x; }, 2);
    check(PaddedAdder<100>{base}, 2);
    EXPECT_EQ(base.use_count(), 1);
}

TEST(InlineFunctionTest, EmptySourcesMakeAnEmptyFunctionThatThrowsWhenCalled) {
    InlineFunction<void()> fromDefault;
    InlineFunction<void()> fromNull = nullptr;
    InlineFunction<void()> fromEmptyStd = std::function<void()>{};
    void (*nullPointer)() = nullptr;
    InlineFunction<void()> fromNullPointer = nullPointer;
    for (const auto* fn : {&fromDefault, &fromNull, &fromEmptyStd, &fromNullPointer}) {
        EXPECT_FALSE(*fn);
        EXPECT_THROW((*fn)(), std::bad_function_call);
    }
    int calls = 0;
    InlineFunction<void()> fromStd = std::function<void()>([&calls] { ++calls; });
    fromStd();
    EXPECT_EQ(calls, 1);
    fromStd = nullptr;
    EXPECT_FALSE(fromStd);
}

TEST(InlineFunctionTest, AMutableCallableKeepsItsStateAcrossCalls) {
    InlineFunction<int()> counter = [n = 0]() mutable { return ++n; };
    counter();
    counter();
    EXPECT_EQ(counter(), 3);
}

}  // namespace
}  // namespace Zelt::Engine::Test
