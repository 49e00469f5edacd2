#pragma once
// Owners of coroutine frames, subscriptions and other disposables.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/task/CancellationToken.h"
#include "engine/task/Disposable.h"
#include "engine/task/InlineFunction.h"

namespace Zelt::Engine {

namespace detail {
class BindingList;
}

class Lifetime {
public:
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // What Bind and OnEnd leave behind: Unbind() takes the entry off its owner before the owner ends
    // (a subscription or connection that ended first does this). Dropping the handle keeps the entry
    // bound. Unbind after the entry ran, or after the owner is gone, does nothing. Copyable.
    class Binding {
    public:
        Binding() = default;
        void Unbind();
        bool IsBound() const;

    private:
        friend class Lifetime;
        Binding(std::weak_ptr<detail::BindingList> list, std::uint32_t index, std::uint32_t generation)
            : m_list(std::move(list)), m_index(index), m_generation(generation) {}

        std::weak_ptr<detail::BindingList> m_list;
        std::uint32_t m_index = 0;
        std::uint32_t m_generation = 0;
    };

    // Cancelled when the lifetime ends, before anything bound is disposed. Made on first request.
    CancellationToken DestroyToken() const;
    bool IsAlive() const { return !m_ended; }

    // Disposed when the lifetime ends, or at once if it has ended (then the handle is empty).
    Binding Bind(std::shared_ptr<IDisposable> disposable);
    // Same list as Bind, in binding order; runs at once if the lifetime has ended.
    Binding OnEnd(InlineFunction<void()> fn);
    // Entries still bound (for tests and soak checks).
    std::size_t BoundCount() const;

    // Makes owner the ambient owner for the scope's duration; scopes nest.
    class AmbientScope {
    public:
        explicit AmbientScope(Lifetime& owner);
        ~AmbientScope();
        AmbientScope(const AmbientScope&) = delete;
        AmbientScope& operator=(const AmbientScope&) = delete;

    private:
        Lifetime* m_previous;
    };

    // The owner new coroutine frames adopt when their first parameter is no Lifetime, or nullptr.
    static Lifetime* Ambient();

protected:
    Lifetime();
    // Ends the lifetime if the derived class has not; owned frames then unwind after the derived
    // part is already gone, so derived classes should end it themselves.
    virtual ~Lifetime();

    // Cancels the destroy token (owned frames resume inline with OperationCanceledError and unwind),
    // then disposes what is bound, in binding order. Failures there are logged and do not stop the
    // rest. Idempotent.
    void EndLifetime();
    // True when ending would do something: a frame or registration watches the destroy token, or
    // something is bound.
    bool HasWork() const;

private:
    detail::BindingList& Bindings();

    // Both made on first use: most nodes and components never need them.
    mutable std::optional<CancellationTokenSource> m_destroy;
    std::shared_ptr<detail::BindingList> m_bindings;
    bool m_ended = false;
};

// A plain owner for flows of objects that are neither nodes nor components.
class TaskScope : public Lifetime {
public:
    TaskScope() = default;
    void End() { EndLifetime(); }
    // Logs an error when End() was not called while something still depends on the scope, then ends it.
    ~TaskScope() override;
};

}  // namespace Zelt::Engine
