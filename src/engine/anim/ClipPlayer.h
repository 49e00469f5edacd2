#pragma once
// ClipPlayer: plays the named states of a ClipSet one at a time. A state's time advances by the scaled
// delta times its speed in the animation step; a non-looping state stops at its length.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ClipSet.h"
#include "engine/scene/Component.h"

namespace Zelt::Engine {

class ClipPlayerState {
public:
    explicit ClipPlayerState(const ClipStateDef& def)
        : m_name(def.name), m_length(def.length), m_loop(def.loop), m_speed(def.speed) {}

    const std::string& Name() const { return m_name; }
    float Length() const { return m_length; }
    bool Loop() const { return m_loop; }
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    // Seconds into the state; grows past the length while a looping state repeats.
    double Time() const { return m_time; }
    void SetTime(double seconds) { m_time = seconds; }
    // Time over length: 1 at the end of the first pass; 1 for a state of length 0 that has ended.
    float NormalizedTime() const;
    void SetNormalizedTime(float t) { m_time = static_cast<double>(t) * m_length; }
    bool IsPlaying() const { return m_playing; }
    // 1 while playing, else 0.
    float Weight() const { return m_playing ? 1.0f : 0.0f; }
    // The player's count of plays when this state last started; 0 before its first play. The state
    // with the highest is the latest played, even when it started and ended within one step.
    unsigned long long PlayStamp() const { return m_playStamp; }

private:
    friend class ClipPlayer;

    std::string m_name;
    float m_length;
    bool m_loop;
    float m_speed;
    double m_time = 0.0;
    bool m_playing = false;
    bool m_ended = false;
    unsigned long long m_playStamp = 0;
};

class ClipPlayer : public Component {
public:
    ClipPlayer() = default;
    explicit ClipPlayer(std::shared_ptr<const ClipSet> clips) { SetClipSet(std::move(clips)); }
    ClipPlayer(const ClipPlayer& other) = default;
    ~ClipPlayer() override;

    // Stops everything and takes the states of the new set.
    void SetClipSet(std::shared_ptr<const ClipSet> clips);
    const std::shared_ptr<const ClipSet>& GetClipSet() const { return m_clips; }

    // Plays the state from its start and stops every other. Unknown name: KeyNotFoundError.
    void Play(std::string_view name);
    // Plays the default state; false (nothing played) when the set has none.
    bool Play();
    // Stops every state and rewinds it.
    void Stop();
    // Every state back to its start; playing states go on playing.
    void Rewind();

    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    bool HasState(std::string_view name) const { return FindState(name) != nullptr; }
    ClipPlayerState* FindState(std::string_view name);
    const ClipPlayerState* FindState(std::string_view name) const;
    // Unknown name: KeyNotFoundError.
    ClipPlayerState& State(std::string_view name);
    // nullptr when the set has no default state.
    ClipPlayerState* DefaultState();
    const std::vector<ClipPlayerState>& States() const { return m_states; }

    // The animation step.
    void Advance(float scaledDelta);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const ClipSet> m_clips;
    std::vector<ClipPlayerState> m_states;
    unsigned long long m_plays = 0;
};

}  // namespace Zelt::Engine
