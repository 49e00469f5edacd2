/*
 * Plays the splash state and waits for whichever comes first, its end or a button press. Both
 * waits share one cancellation source, so the loser stops once the race is decided. The button
 * scan reads the state of the current frame only and must be asked every frame.
 */
#include "app/boot/Splash.h"

#include "app/boot/BootServices.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Waits.h"
#include "engine/task/WhenAll.h"

namespace Zelt::App {

bool AnyButtonPressedThisFrame() {
    for (auto* device : Engine::InputSystem::Devices()) {
        for (const auto& control : device->Controls()) {
            if (control->Kind() == Engine::ControlKind::Button && control->PressedThisFrame()) return true;
        }
    }
    return false;
}

void SplashController::Play() {
    if (auto* animator = m_splashAnimator.Get(); animator && animator->HasState(k_in)) animator->Play(k_in);
}

Engine::Task<> SplashController::WaitEndTask() {
    // Moves the first look at the buttons past the frame in which the wait was requested.
    co_await Engine::NextFrame();
    auto source = std::make_shared<Engine::CancellationTokenSource>();
    Engine::Handle<Engine::ClipPlayer> animator = m_splashAnimator;
    auto button = Engine::WaitUntil([] { return AnyButtonPressedThisFrame(); }, Engine::FramePhase::Update, source->Token());
    auto animation = Engine::WaitUntil(
        [animator] {
            auto* a = animator.Get();
            const auto* state = a ? a->FindState(k_in) : nullptr;
            // A destroyed animator, a missing state or an inactive node counts as finished;
            // otherwise only a button could end the splash.
            return !state || !a->GetNode().ActiveInHierarchy() || state->NormalizedTime() >= 1.0f;
        },
        Engine::FramePhase::Update, source->Token());
    auto wait = [](Engine::FrameWait w) -> Engine::Task<> { co_await std::move(w); };
    auto first = wait(std::move(button));
    auto second = wait(std::move(animation));
    try {
        (void)co_await Engine::WhenAny(first, second);
    } catch (const Engine::OperationCanceledError&) {
        source->Cancel();
        throw;
    }
    // Ends the wait that lost, which would otherwise go on polling each frame.
    source->Cancel();
}

void Splash::VoiceCall() { BootServices::Current().playSystemVoice(k_companyVoiceID); }

}  // namespace Zelt::App
