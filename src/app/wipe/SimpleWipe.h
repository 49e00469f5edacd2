#pragma once
// SimpleWipe: a wipe that plays the "in" and "out" states of its animation-state player and waits for
// each to end. SimpleWipeInOutComplete adds a cut: a speed of 0 shows the end picture at once.

#include <functional>
#include <string>

#include "app/wipe/WipeBase.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Handle.h"

namespace Zelt::App::Wipe {

class SimpleWipe : public WipeBase {
public:
    void SetClipPlayer(Engine::ClipPlayer* player) { m_clipPlayer = player; }
    Engine::ClipPlayer* GetClipPlayer() const { return m_clipPlayer.Get(); }

    Engine::Task<> InTask(Engine::CancellationToken ct) override;
    Engine::Task<> OutTask(Engine::CancellationToken ct) override;

    // A value is the play time in seconds of a one-second state; 0 or less: no animation.
    float InSpeed() const { return StateSpeed(m_inStateName); }
    void SetInSpeed(float value) { SetStateSpeed(m_inStateName, value); }
    float OutSpeed() const { return StateSpeed(m_outStateName); }
    void SetOutSpeed(float value) { SetStateSpeed(m_outStateName, value); }

protected:
    // Plays the state and waits until its normalized time reaches 1 (or this wipe goes).
    Engine::Task<> WaitAnimationTask(std::string stateName, Engine::CancellationToken ct);

    std::string m_inStateName = "in";
    std::string m_outStateName = "out";

private:
    float StateSpeed(const std::string& state) const;
    void SetStateSpeed(const std::string& state, float value);

    Engine::Handle<Engine::ClipPlayer> m_clipPlayer;
};

class SimpleWipeInOutComplete : public SimpleWipe {
public:
    Engine::Task<> InTask(Engine::CancellationToken ct) override;
    Engine::Task<> OutTask(Engine::CancellationToken ct) override;

protected:
    std::string m_inCompleteStateName = "inComplete";
    std::string m_outCompleteStateName = "outComplete";
};

// The story caption wipe: an optional delay before each of its in and out, and a caption text.
class StoryTelopWipe : public SimpleWipeInOutComplete {
public:
    Engine::Task<> InTask(Engine::CancellationToken ct) override;
    Engine::Task<> OutTask(Engine::CancellationToken ct) override;

    float DelayWaitSec() const { return m_delayWaitSec; }
    void SetDelayWaitSec(float value) { m_delayWaitSec = value > 0.0f ? value : 0.0f; }
    // Shown through the caption setter when one is set.
    void SetText(const std::string& text) {
        if (m_textSetter) m_textSetter(text);
    }
    void SetTextSetter(std::function<void(const std::string&)> setter) { m_textSetter = std::move(setter); }

private:
    std::function<void(const std::string&)> m_textSetter;
    float m_delayWaitSec = 0.0f;
};

}  // namespace Zelt::App::Wipe
