#pragma once
// AnimatableUI: a panel that shows and hides through the states "Show", "ShowIdle", "Hide" and
// "HideIdle" of its animation-state player, with streams before and after each change.
// ClipPlayerShowHideControl: shows or hides its object by a configurable state and its idle state.

#include <functional>
#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"

namespace Zelt::App::UI {

class AnimatableUI : public Engine::Component {
public:
    static constexpr const char* k_show = "Show";
    static constexpr const char* k_showIdle = "ShowIdle";
    static constexpr const char* k_hide = "Hide";
    static constexpr const char* k_hideIdle = "HideIdle";

    AnimatableUI() = default;
    AnimatableUI(const AnimatableUI& other) : Component(other), m_clipPlayer(other.m_clipPlayer) {}

    void SetClipPlayer(Engine::ClipPlayer* player) { m_clipPlayer = player; }
    Engine::ClipPlayer* ClipPlayer() const { return m_clipPlayer.Get(); }
    bool IsShow() const { return m_isShow; }

    Engine::Task<> Show(bool immediate, Engine::CancellationToken token = {});
    Engine::Task<> Hide(bool immediate, Engine::CancellationToken token = {});

    Engine::Observable<Engine::Unit> OnShowBeforeAsObservable() const { return m_showBefore.AsObservable(); }
    Engine::Observable<Engine::Unit> OnShowAfterAsObservable() const { return m_showAfter.AsObservable(); }
    Engine::Observable<Engine::Unit> OnHideBeforeAsObservable() const { return m_hideBefore.AsObservable(); }
    Engine::Observable<Engine::Unit> OnHideAfterAsObservable() const { return m_hideAfter.AsObservable(); }

protected:
    virtual bool IsPlayIdleAnimation() const { return true; }
    // Runs once the scene transition manager has marked the system initialised.
    virtual void OnSystemInitialized() {}
    void Awake() override;

private:
    Engine::Task<> AwaitSystemInitialized();
    Engine::Task<> Change(bool show, bool immediate, Engine::CancellationToken token);

    Engine::Handle<Engine::ClipPlayer> m_clipPlayer;
    bool m_isShow = false;
    Engine::Subject<Engine::Unit> m_showBefore;
    Engine::Subject<Engine::Unit> m_showAfter;
    Engine::Subject<Engine::Unit> m_hideBefore;
    Engine::Subject<Engine::Unit> m_hideAfter;
};

class ClipPlayerShowHideControl : public Engine::Component {
public:
    void SetClipPlayer(Engine::ClipPlayer* player) { m_clipPlayer = player; }
    void SetKeys(std::string show, std::string showIdle, std::string hide, std::string hideIdle);

    Engine::Task<> ShowTask(Engine::CancellationToken token = {}) {
        return PlayTask(m_animeKeyShow, m_animeKeyShowIdle, token);
    }
    Engine::Task<> HideTask(Engine::CancellationToken token = {}) {
        return PlayTask(m_animeKeyHide, m_animeKeyHideIdle, token);
    }
    void ShowIdle();
    void HideIdle();

private:
    // Plays key1 and waits for it; plays key2 in every case, also when the wait fails.
    Engine::Task<> PlayTask(std::string key1, std::string key2, Engine::CancellationToken token);

    Engine::Handle<Engine::ClipPlayer> m_clipPlayer;
    std::string m_animeKeyShow = "Show";
    std::string m_animeKeyShowIdle = "Show_Idle";
    std::string m_animeKeyHide = "Hide";
    std::string m_animeKeyHideIdle = "Hide_Idle";
};

}  // namespace Zelt::App::UI
