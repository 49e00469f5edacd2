#pragma once
// Owners of coroutine frames, subscriptions and other disposables.

#include <functional>
#include <memory>
#include <vector>

#include "engine/task/CancellationToken.h"
#include "engine/task/Disposable.h"

namespace Zelt::Engine {

class Lifetime {
public:
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // Cancelled when the lifetime ends, before anything bound is disposed.
    CancellationToken DestroyToken() const { return m_destroy.Token(); }
    bool IsAlive() const { return !m_ended; }

    // Disposed when the lifetime ends, or at once if it has ended.
    void Bind(std::shared_ptr<IDisposable> disposable);
    // Same list as Bind, in binding order; runs at once if the lifetime has ended.
    void OnEnd(std::function<void()> fn);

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

private:
    CancellationTokenSource m_destroy;
    std::vector<std::function<void()>> m_bound;
    bool m_ended = false;
};

// A plain owner for flows of objects that are neither nodes nor components.
class TaskScope : public Lifetime {
public:
    TaskScope() = default;
    void End() { EndLifetime(); }
    ~TaskScope() override;  // ends the scope if End() was not called
};

}  // namespace Zelt::Engine
