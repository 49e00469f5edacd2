#pragma once
// The dependency-scope bases of the scope scenes: the proc starts the screen's scope with arguments, the
// scene's start-up ends when every object of the scope that reports readiness is ready, and the scope
// ends with a result that the proc turns into the next scene's arguments.

#include <functional>
#include <memory>
#include <vector>

#include "app/scenes/SceneBase.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/IEntryPoint.h"
#include "engine/di/LifetimeScope.h"
#include "engine/di/Resolver.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/ObservableSources.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/task/Disposable.h"
#include "engine/task/Waits.h"

namespace Zelt::App {

// The readiness flag of the objects of a screen's scope.
class IZeltLifetimeScopeInitializedFlag {
public:
    virtual ~IZeltLifetimeScopeInitializedFlag() = default;
    virtual bool IsInitialized() const = 0;
};

// Fires its callback once, the first frame in which every flag is ready (at once without flags).
class ZeltLifetimeScopeInitializationMonitor : public Engine::IEntryPoint, public Engine::IDisposable {
public:
    ZeltLifetimeScopeInitializationMonitor(std::vector<std::shared_ptr<IZeltLifetimeScopeInitializedFlag>> flags,
                                           std::function<void()> onInitializationComplete)
        : m_initializedFlags(std::move(flags)), m_onInitializationComplete(std::move(onInitializationComplete)) {}

    void Initialize() override {
        if (m_initializedFlags.empty() || AllReady()) {
            OnInitializationComplete(true);
            return;
        }
        m_compositeDisposable.Add(Engine::Rx::EveryFrame().Subscribe([this](int) {
            if (!m_done && AllReady()) OnInitializationComplete(true);
        }));
    }
    void Dispose() override { m_compositeDisposable.Dispose(); }

private:
    bool AllReady() const {
        for (const auto& flag : m_initializedFlags)
            if (!flag || !flag->IsInitialized()) return false;
        return true;
    }
    void OnInitializationComplete(bool) {
        if (m_done) return;
        m_done = true;
        if (m_onInitializationComplete) m_onInitializationComplete();
        m_compositeDisposable.Dispose();
    }

    const std::vector<std::shared_ptr<IZeltLifetimeScopeInitializedFlag>> m_initializedFlags;
    std::function<void()> m_onInitializationComplete;
    Engine::CompositeDisposable m_compositeDisposable;
    bool m_done = false;
};

template <class TArgs, class TResult>
class ZeltLifetimeScopeBase : public Engine::LifetimeScope {
public:
    using Args = TArgs;
    using Result = TResult;

    // Builds the scope and completes once its readiness monitor has fired.
    Engine::Task<> StartLifetimeScopeTask(TArgs lifetimeScopeArgs, std::function<void(std::shared_ptr<TResult>)> onResult) {
        m_lifetimeScopeArgs = std::move(lifetimeScopeArgs);
        m_onLifetimeScopeResult = std::move(onResult);
        Build();
        co_await Engine::WaitWhile([this] { return !m_isInitialized.Value(); });
    }

    // Hands the scope's result to the proc.
    void EndLifetimeScope() {
        if (!m_onLifetimeScopeResult) return;
        m_onLifetimeScopeResult(Container().template Resolve<TResult>());
    }

    bool IsScopeInitialized() const { return m_isInitialized.Value(); }

protected:
    void Awake() override {
        m_isInitialized.SetValue(false);
        SetAutoRun(false);
        Engine::LifetimeScope::Awake();
    }

    void Configure(Engine::ContainerBuilder& builder) override {
        builder.RegisterEntry<ZeltLifetimeScopeInitializationMonitor>([this](const Engine::Resolver& resolver) {
            return std::make_shared<ZeltLifetimeScopeInitializationMonitor>(
                resolver.ResolveAll<IZeltLifetimeScopeInitializedFlag>(), [this] { OnInitializationComplete(); });
        });
        builder.Register<TResult>(Engine::Reuse::Singleton,
                                  [](const Engine::Resolver&) { return std::make_shared<TResult>(); });
        ConfigureImpl(builder);
    }

    virtual void ConfigureImpl(Engine::ContainerBuilder& builder) = 0;

    void OnInitializationComplete() { m_isInitialized.SetValue(true); }

    Engine::ReactiveProperty<bool> m_isInitialized{false};
    TArgs m_lifetimeScopeArgs{};

private:
    std::function<void(std::shared_ptr<TResult>)> m_onLifetimeScopeResult;
};

// A scope scene's proc: its start-up is the start of its scope.
template <class TLifetimeScope, class TArgs, class TResult>
class ZeltSceneLifetimeScopeBase
    : public SceneManagement::SceneBase<ZeltSceneLifetimeScopeBase<TLifetimeScope, TArgs, TResult>> {
public:
    void SetLifetimeScope(TLifetimeScope* scope) { m_lifetimeScope = scope; }

    Engine::Task<> OnStartScene() override {
        TLifetimeScope* scope = m_lifetimeScope.Get();
        if (!scope) throw Engine::InvalidOperationError("The scene's lifetime scope is not set.");
        TArgs args = CreateLifetimeScopeArgs();
        std::function<void(std::shared_ptr<TResult>)> onResult = [this](std::shared_ptr<TResult> result) {
            OnLifetimeScopeResult(result);
        };
        co_await scope->StartLifetimeScopeTask(std::move(args), std::move(onResult));
    }

protected:
    virtual TArgs CreateLifetimeScopeArgs() { return TArgs{}; }
    virtual void OnLifetimeScopeResult(std::shared_ptr<TResult> result) = 0;

    Engine::Handle<TLifetimeScope> m_lifetimeScope;
};

}  // namespace Zelt::App
