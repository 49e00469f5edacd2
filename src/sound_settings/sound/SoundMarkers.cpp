/*
 * Turns timeline markers into system sound effects. A marker reads its fields from its JSON entry;
 * on notification the receiver casts the marker to the type it handles, takes the cue name from it
 * or from its own cue set, and plays it. RegisterSoundMarkers ties the names used in content to
 * the marker classes.
 */
#include "sound_settings/sound/SoundMarkers.h"

#include "sound_settings/sound/SystemSE.h"

namespace Zelt::App::Sound {

void PlaySEMarker::Read(const nlohmann::json& entry) {
    // A missing or non-string seName leaves the name as it was.
    if (auto it = entry.find("seName"); it != entry.end() && it->is_string()) m_seName = it->get<std::string>();
}

void PlayEnemySEMarker::Read(const nlohmann::json& entry) {
    auto it = entry.find("status");
    if (it == entry.end()) return;
    if (it->is_number_integer()) {
        // The number is not checked against the enumeration; one outside it gets an empty cue from
        // CueOf.
        m_status = static_cast<Status>(it->get<int>());
        return;
    }
    if (!it->is_string()) return;
    static constexpr std::pair<std::string_view, Status> k_names[] = {
        {"Entry", Status::Entry}, {"Attack", Status::Attack}, {"Attack2", Status::Attack2},
        {"Dead", Status::Dead},   {"DoubleAttack", Status::DoubleAttack}};
    const auto name = it->get<std::string>();
    // Names must match exactly, including case; an unknown one leaves the status unchanged.
    for (const auto& [text, status] : k_names)
        if (name == text) m_status = status;
}

void PlaySEReceiver::OnNotify(const Engine::PlayableRef&, const std::shared_ptr<Engine::Marker>& marker,
                              const Engine::NotifyContext&) {
    // Markers of other types make the cast null and are ignored.
    if (auto* se = dynamic_cast<const PlaySEMarker*>(marker.get())) Play(se->SeName());
}

void PlaySEReceiver::Play(std::string_view cueName) {
    if (!cueName.empty()) SystemSE::Play(cueName);
}

std::string_view PlayEnemySEReceiver::CueOf(PlayEnemySEMarker::Status status) const {
    using S = PlayEnemySEMarker::Status;
    switch (status) {
        // Only the entry sound has a switch; when it is off the cue is empty.
        case S::Entry: return IsPlayEntrySE ? std::string_view(m_cues.entry) : std::string_view();
        case S::Attack: return m_cues.attack;
        case S::Attack2: return m_cues.attack2;
        case S::Dead: return m_cues.dead;
        case S::DoubleAttack: return m_cues.doubleAttack;
    }
    return {};
}

void PlayEnemySEReceiver::OnNotify(const Engine::PlayableRef&, const std::shared_ptr<Engine::Marker>& marker,
                                   const Engine::NotifyContext&) {
    if (auto* enemy = dynamic_cast<const PlayEnemySEMarker*>(marker.get())) Play(CueOf(enemy->SeStatus()));
}

void RegisterSoundMarkers() {
    Engine::TimelineRegistry::RegisterMarker<PlaySEMarker>("PlaySEMarker");
    Engine::TimelineRegistry::RegisterMarker<PlayEnemySEMarker>("PlayEnemySEMarker");
    Engine::TimelineRegistry::RegisterMarker<PlayVoiceTimingMarker>("PlayVoiceTimingMarker");
}

}  // namespace Zelt::App::Sound
