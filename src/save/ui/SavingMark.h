#pragma once
// The on-screen saving indicator: "Show" while a flush is pending, "Hide" once it is done.

#include <functional>
#include <memory>
#include <string>

#include "core/util/SingletonActorDontDestroy.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Save::UI {

// The state player the mark's template gives it (the animation-state player of the anim module).
class ISavingMarkAnimation {
public:
    virtual ~ISavingMarkAnimation() = default;
    // Plays the state and completes when it has finished; cancellation stops it.
    virtual Engine::Task<> PlayTask(const std::string& state, Engine::CancellationToken ct) = 0;
    virtual void Play(const std::string& state) = 0;
};

class SavingMark final : public ZeltKit::SingletonActorDontDestroy<SavingMark> {
public:
    static constexpr const char* k_show = "Show";
    static constexpr const char* k_showIdle = "ShowIdle";
    static constexpr const char* k_hide = "Hide";
    static constexpr const char* k_hideIdle = "HideIdle";

    void SetAnimation(std::shared_ptr<ISavingMarkAnimation> animation) { m_animation = std::move(animation); }
    // Shows why saves keep failing (an empty text: they do not); called with the store's current
    // reason at Initialize and at each change.
    void SetFailureView(std::function<void(const std::string& reason)> view) { m_failureView = std::move(view); }
    // Shows when a save is already pending, then follows every change of the store's saving flag.
    void Initialize();
    void PlayAnimation(bool isSaving);

protected:
    void AwakeChild() override {}
    void OnDestroyChild() override { ClearCts(); }

private:
    void ClearCts();
    Engine::Task<> PlayFlow(bool isSaving, Engine::CancellationToken ct);

    std::shared_ptr<ISavingMarkAnimation> m_animation;
    std::function<void(const std::string&)> m_failureView;
    std::unique_ptr<Engine::CancellationTokenSource> m_cts;
};

}  // namespace Zelt::App::Save::UI
