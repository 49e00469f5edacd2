/*
 * Keeps one runtime state per definition in the clip set and moves the playing one forward by each
 * step's delta. Play, Stop and Rewind set times and flags; Advance acts on those flags later, and
 * NormalizedTime reads what it leaves behind.
 */
#include "engine/anim/ClipPlayer.h"

#include "engine/anim/Animation.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine {

float ClipPlayerState::NormalizedTime() const {
    // Guards the division: a state without length reads 0 until Advance has marked it ended.
    if (m_length <= 0.0f) return m_ended ? 1.0f : 0.0f;
    return static_cast<float>(m_time / m_length);
}

ClipPlayer::~ClipPlayer() { AnimDetail::Registry<ClipPlayer>::Remove(this); }

void ClipPlayer::OnEnable() { AnimDetail::Registry<ClipPlayer>::Add(this); }

void ClipPlayer::OnDisable() { AnimDetail::Registry<ClipPlayer>::Remove(this); }

void ClipPlayer::SetClipSet(std::shared_ptr<const ClipSet> clips) {
    m_clips = std::move(clips);
    // Pointers and references to the old states dangle from here on. m_plays is not reset, so
    // stamps keep rising across sets.
    m_states.clear();
    if (!m_clips) return;
    for (const auto& def : m_clips->States()) m_states.emplace_back(def);
}

void ClipPlayer::Play(std::string_view name) {
    // Looked up before anything changes, so an unknown name throws and leaves the current state
    // playing.
    ClipPlayerState& state = State(name);
    for (auto& other : m_states) other.m_playing = false;
    state.m_time = 0.0;
    state.m_ended = false;
    state.m_playing = true;
    state.m_playStamp = ++m_plays;
}

bool ClipPlayer::Play() {
    ClipPlayerState* state = DefaultState();
    if (!state) return false;
    Play(state->Name());
    return true;
}

void ClipPlayer::Stop() {
    for (auto& state : m_states) {
        state.m_playing = false;
        state.m_ended = false;
        state.m_time = 0.0;
    }
}

void ClipPlayer::Rewind() {
    for (auto& state : m_states) {
        state.m_time = 0.0;
        state.m_ended = false;
    }
}

bool ClipPlayer::IsPlaying() const {
    for (const auto& state : m_states) {
        if (state.m_playing) return true;
    }
    return false;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    const ClipPlayerState* state = FindState(name);
    return state && state->m_playing;
}

ClipPlayerState* ClipPlayer::FindState(std::string_view name) {
    for (auto& state : m_states) {
        if (state.m_name == name) return &state;
    }
    return nullptr;
}

const ClipPlayerState* ClipPlayer::FindState(std::string_view name) const {
    // The non-const overload only reads, so both share one search.
    return const_cast<ClipPlayer*>(this)->FindState(name);
}

ClipPlayerState& ClipPlayer::State(std::string_view name) {
    if (ClipPlayerState* state = FindState(name)) return *state;
    throw KeyNotFoundError("ClipPlayer on '" + GetNode().Name() + "' has no state '" + std::string(name) + "'.");
}

ClipPlayerState* ClipPlayer::DefaultState() {
    if (!m_clips || m_clips->DefaultState().empty()) return nullptr;
    return FindState(m_clips->DefaultState());
}

void ClipPlayer::Advance(float scaledDelta) {
    for (auto& state : m_states) {
        if (!state.m_playing) continue;
        state.m_time += static_cast<double>(scaledDelta) * state.m_speed;
        // A negative speed runs back to the start and waits there, still playing.
        if (state.m_time < 0.0) state.m_time = 0.0;
        // With length 0.5, a step from 0.45 by 0.1 gives 0.55, which is cut to 0.5 so that
        // NormalizedTime is exactly 1. A looping state skips this and its time keeps growing.
        if (!state.m_loop && state.m_time >= state.m_length) {
            state.m_time = state.m_length;
            state.m_ended = true;
            state.m_playing = false;
        }
    }
}

}  // namespace Zelt::Engine
