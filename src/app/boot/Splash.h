#pragma once
// The boot scene's splash: it plays its "in" state and ends when the state has played out or at the
// first press of any button.

#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"

namespace Zelt::App {

class SplashController : public Engine::Component {
public:
    static constexpr const char* k_in = "in";

    void SetAnimator(Engine::ClipPlayer* animator) { m_splashAnimator = animator; }
    void Play();
    Engine::Task<> WaitEndTask();

private:
    Engine::Handle<Engine::ClipPlayer> m_splashAnimator;
};

class Splash : public Engine::Component {
public:
    static constexpr const char* k_companyVoiceID = "company_call";
    // Called by the splash animation at its key frame.
    void VoiceCall();
};

// True in the frame any button of any device was pressed.
bool AnyButtonPressedThisFrame();

}  // namespace Zelt::App
