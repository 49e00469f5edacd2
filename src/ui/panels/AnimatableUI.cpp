/*
 * Shows and hides objects by playing a named state on a clip player, awaiting its end and then
 * playing the matching idle state. AnimatableUI sends both directions through Change, which keeps
 * a shown flag and raises a stream before and after the wait. ClipPlayerShowHideControl keeps no
 * such flag and plays again on every call. Both ask the handle for the player again after the
 * wait, because the player can be destroyed meanwhile.
 */
#include "ui/panels/AnimatableUI.h"

#include "core/util/SystemReadiness.h"
#include "engine/scene/SceneNode.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::UI {

using namespace Engine;

void AnimatableUI::Awake() { AwaitSystemInitialized().Forget(); }

Task<> AnimatableUI::AwaitSystemInitialized() {
    co_await SystemReadiness::WaitAsync();
    OnSystemInitialized();
}

Task<> AnimatableUI::Show(bool immediate, CancellationToken token) { return Change(true, immediate, token); }
Task<> AnimatableUI::Hide(bool immediate, CancellationToken token) { return Change(false, immediate, token); }

Task<> AnimatableUI::Change(bool show, bool immediate, CancellationToken token) {
    // Asking for the current state does nothing, not even raise the streams. The flag starts
    // false, so a Hide before the first Show ends here.
    if (m_isShow == show) co_return;
    // Set before the wait: IsShow tells the new state while the animation still runs, and keeps it
    // if the wait is cancelled.
    m_isShow = show;
    Engine::ClipPlayer* player = m_clipPlayer.Get();
    const char* state = show ? k_show : k_hide;
    const char* idle = show ? k_showIdle : k_hideIdle;
    // An immediate change plays at most the idle state; none of the four streams fires.
    if (immediate) {
        if (IsPlayIdleAnimation() && player) player->Play(idle);
        co_return;
    }
    if (player) player->Play(state);
    (show ? m_showBefore : m_hideBefore).OnNext(Unit{});
    // An exception from this wait skips both the idle state and the "after" stream.
    if (player) co_await ClipPlayerExtensions::WaitForAnimationTask(*player, state, token);
    if (IsPlayIdleAnimation()) {
        if (Engine::ClipPlayer* live = m_clipPlayer.Get()) live->Play(idle);
    }
    (show ? m_showAfter : m_hideAfter).OnNext(Unit{});
}

void ClipPlayerShowHideControl::SetKeys(std::string show, std::string showIdle, std::string hide,
                                        std::string hideIdle) {
    m_animeKeyShow = std::move(show);
    m_animeKeyShowIdle = std::move(showIdle);
    m_animeKeyHide = std::move(hide);
    m_animeKeyHideIdle = std::move(hideIdle);
}

void ClipPlayerShowHideControl::ShowIdle() {
    if (ClipPlayer* player = m_clipPlayer.Get()) player->Play(m_animeKeyShowIdle);
}

void ClipPlayerShowHideControl::HideIdle() {
    if (ClipPlayer* player = m_clipPlayer.Get()) player->Play(m_animeKeyHideIdle);
}

Task<> ClipPlayerShowHideControl::PlayTask(std::string key1, std::string key2, CancellationToken token) {
    // A player must be set before this is called; ShowIdle and HideIdle do without one.
    ClipPlayer& player = *m_clipPlayer;
    player.Play(key1);
    // The wait ends on the caller's cancellation or on this component's destruction, whichever
    // comes first.
    auto linked = CancellationTokenSource::CreateLinked({token, DestroyToken()});
    std::exception_ptr failure;
    try {
        co_await ClipPlayerExtensions::WaitForAnimationTask(player, key1, linked.Token());
    } catch (...) {
        // Held back so that key2 is played before the caller sees the failure.
        failure = std::current_exception();
    }
    if (ClipPlayer* live = m_clipPlayer.Get()) live->Play(key2);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace Zelt::App::UI
