/*
 * Erases the type of a bool callable behind a small table of function pointers. The constructor
 * puts the callable in the buffer, or on the heap with its pointer in the buffer, and m_ops
 * records which table applies. Calls, moves, copies and destruction go through that table, so
 * m_ops and the buffer must change together: a null m_ops means the buffer holds nothing.
 */
#pragma once
// A wait's predicate: any callable returning bool, kept inline when it is small (most captures are a
// few pointers or handles), so that building and parking a wait allocates nothing.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine::detail {

class WaitPredicate {
public:
    // With 8-byte pointers, a lambda capturing six of them (48 bytes) still fits, while one
    // capturing seven (56 bytes) goes to the heap.
    static constexpr std::size_t kInlineSize = 48;

    WaitPredicate() = default;
    WaitPredicate(std::nullptr_t) {}  // empty, like a null std::function

    // An empty std::function or a null function pointer gives an empty predicate.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, WaitPredicate> && std::is_invocable_r_v<bool, std::decay_t<F>&>)
    WaitPredicate(F&& f) {  // converts implicitly, like std::function
        using Fn = std::decay_t<F>;
        if constexpr (std::is_constructible_v<bool, const Fn&> && !std::is_class_v<Fn>) {
            if (!static_cast<bool>(f)) return;
        } else if constexpr (std::is_constructible_v<bool, const Fn&>) {
            // std::function and the like: an empty one stays empty.
            if constexpr (requires { f == nullptr; }) {
                if (f == nullptr) return;
            }
        }
        // A callable whose move may throw also goes to the heap, since the wrapper's own moves are
        // noexcept and a heap move only passes a pointer across.
        if constexpr (sizeof(Fn) <= kInlineSize && alignof(Fn) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<Fn>) {
            ::new (static_cast<void*>(m_buffer)) Fn(std::forward<F>(f));
            m_ops = &kInlineOps<Fn>;
        } else {
            *reinterpret_cast<Fn**>(m_buffer) = new Fn(std::forward<F>(f));
            m_ops = &kHeapOps<Fn>;
        }
    }

    WaitPredicate(WaitPredicate&& other) noexcept : m_ops(other.m_ops) {
        if (m_ops) {
            m_ops->move(other.m_buffer, m_buffer);
            other.m_ops = nullptr;
        }
    }
    WaitPredicate(const WaitPredicate& other) : m_ops(nullptr) {
        if (other.m_ops) {
            other.m_ops->copy(other.m_buffer, m_buffer);
            m_ops = other.m_ops;
        }
    }
    WaitPredicate& operator=(WaitPredicate&& other) noexcept {
        if (this == &other) return *this;
        Reset();
        if (other.m_ops) {
            other.m_ops->move(other.m_buffer, m_buffer);
            m_ops = std::exchange(other.m_ops, nullptr);
        }
        return *this;
    }
    WaitPredicate& operator=(const WaitPredicate& other) {
        // The copy is built first, so one that throws, such as that of a move-only callable,
        // leaves this predicate as it was.
        if (this != &other) *this = WaitPredicate(other);
        return *this;
    }
    ~WaitPredicate() { Reset(); }

    explicit operator bool() const { return m_ops != nullptr; }
    // Needs a non-empty predicate, because the call goes straight through m_ops; MakePredicateWait
    // turns empty ones away before a wait is made.
    bool operator()() { return m_ops->call(m_buffer); }

private:
    struct Ops {
        bool (*call)(void* buffer);
        void (*move)(void* from, void* to) noexcept;  // leaves `from` destroyed
        void (*copy)(const void* from, void* to);
        void (*destroy)(void* buffer) noexcept;
    };

    template <class Fn>
    static constexpr Ops kInlineOps{
        [](void* b) -> bool { return (*static_cast<Fn*>(b))(); },
        [](void* from, void* to) noexcept {
            auto* f = static_cast<Fn*>(from);
            ::new (to) Fn(std::move(*f));
            f->~Fn();
        },
        [](const void* from, void* to) {
            if constexpr (std::is_copy_constructible_v<Fn>) {
                ::new (to) Fn(*static_cast<const Fn*>(from));
            } else {
                // Decided at run time, so that move-only callables can be stored at all and only
                // an actual copy throws.
                throw InvalidOperationError("A wait with a move-only predicate cannot be copied.");
            }
        },
        [](void* b) noexcept { static_cast<Fn*>(b)->~Fn(); },
    };

    // The buffer holds a Fn* here. A move hands that pointer over, so the source must drop its
    // m_ops or the callable would be deleted twice.
    template <class Fn>
    static constexpr Ops kHeapOps{
        [](void* b) -> bool { return (**static_cast<Fn**>(b))(); },
        [](void* from, void* to) noexcept { *static_cast<Fn**>(to) = *static_cast<Fn**>(from); },
        [](const void* from, void* to) {
            if constexpr (std::is_copy_constructible_v<Fn>) {
                *static_cast<Fn**>(to) = new Fn(**static_cast<Fn* const*>(from));
            } else {
                throw InvalidOperationError("A wait with a move-only predicate cannot be copied.");
            }
        },
        [](void* b) noexcept { delete *static_cast<Fn**>(b); },
    };

    void Reset() {
        // m_ops is cleared before destroy runs, so the predicate already reads as empty if the
        // callable's destructor reaches back to it.
        if (auto* ops = std::exchange(m_ops, nullptr)) ops->destroy(m_buffer);
    }

    alignas(std::max_align_t) unsigned char m_buffer[kInlineSize];
    const Ops* m_ops = nullptr;
};

}  // namespace Zelt::Engine::detail
