/*
 * Erases a callable's type by pairing raw storage with a pointer to a static table of three
 * functions: invoke, move and destroy. The converting constructor picks the storage form at
 * compile time and sets that table pointer last; a null pointer means empty. Calls, moves and
 * destruction then go through the table, so they need not know the stored type or where it lives.
 * Moving hands over the callable and empties the source, so each callable has one owner.
 */
#pragma once
// InlineFunction<R(A...)>: a move-only callback that keeps a callable of up to Capacity bytes in
// place, and a larger one in a pooled block, so storing a lambda with a few captures (shared
// pointers included) never goes to the heap. An empty std::function or null pointer makes it empty.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/task/FramePool.h"

namespace Zelt::Engine {

template <class Sig, std::size_t Capacity = 32>
class InlineFunction;

template <class R, class... A, std::size_t Capacity>
class InlineFunction<R(A...), Capacity> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    // The exclusion of InlineFunction itself leaves moves to the move constructor instead of
    // wrapping one wrapper in another.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, InlineFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
    InlineFunction(F&& fn) {
        using D = std::decay_t<F>;
        static_assert(alignof(D) <= alignof(std::max_align_t), "InlineFunction: over-aligned callable");
        if constexpr (IsNullable<D>::value) {
            // Returning with m_ops still null makes the wrapper test false; otherwise it would
            // look filled while holding a null callable.
            if (!fn) return;
        }
        if constexpr (kInPlace<D>) {
            ::new (static_cast<void*>(m_storage)) D(std::forward<F>(fn));
            m_ops = &kInPlaceOps<D>;
        } else {
            void* block = detail::FramePool::Allocate(sizeof(D));
            // The destructor does not run for a constructor that throws, so the block must be
            // returned here.
            try {
                ::new (block) D(std::forward<F>(fn));
            } catch (...) {
                detail::FramePool::Free(block, sizeof(D));
                throw;
            }
            *reinterpret_cast<void**>(m_storage) = block;
            m_ops = &kPooledOps<D>;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        // Without this test a self-move would destroy the callable and end up empty.
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return m_ops != nullptr; }

    R operator()(A... args) const {
        if (!m_ops) throw std::bad_function_call();
        return m_ops->invoke(m_storage, std::forward<A>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void* storage, A&&... args);
        void (*move)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <class D>
    struct IsNullable : std::bool_constant<std::is_pointer_v<D> || std::is_member_pointer_v<D>> {};
    template <class S>
    struct IsNullable<std::function<S>> : std::true_type {};

    // With the default 32 bytes, a 24-byte lambda stays in place and a 40-byte one is pooled. A
    // small callable whose move may throw is pooled too, because moving the wrapper is noexcept.
    template <class D>
    static constexpr bool kInPlace = sizeof(D) <= Capacity && std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static constexpr Ops kInPlaceOps{
        [](void* storage, A&&... args) -> R {
            return std::invoke(*static_cast<D*>(storage), std::forward<A>(args)...);
        },
        [](void* from, void* to) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* storage) noexcept { static_cast<D*>(storage)->~D(); },
    };

    template <class D>
    static constexpr Ops kPooledOps{
        [](void* storage, A&&... args) -> R {
            return std::invoke(**static_cast<D**>(storage), std::forward<A>(args)...);
        },
        [](void* from, void* to) noexcept { *static_cast<void**>(to) = *static_cast<void**>(from); },
        [](void* storage) noexcept {
            D* fn = *static_cast<D**>(storage);
            fn->~D();
            // The size must match the one given to Allocate; only this table entry still knows D.
            detail::FramePool::Free(fn, sizeof(D));
        },
    };

    // Expects this wrapper to be empty: a callable still held would be overwritten without being
    // destroyed.
    void TakeFrom(InlineFunction& other) noexcept {
        if (!other.m_ops) return;
        other.m_ops->move(other.m_storage, m_storage);
        m_ops = std::exchange(other.m_ops, nullptr);
    }
    void Reset() noexcept {
        // Cleared first: destroying the callable may reenter its holder.
        if (const Ops* ops = std::exchange(m_ops, nullptr)) ops->destroy(m_storage);
    }

    static_assert(Capacity >= sizeof(void*), "InlineFunction: capacity below a pointer");
    // Mutable because the const call operator runs the callable as non-const, so its own state may
    // change.
    alignas(std::max_align_t) mutable unsigned char m_storage[Capacity];
    const Ops* m_ops = nullptr;
};

}  // namespace Zelt::Engine
