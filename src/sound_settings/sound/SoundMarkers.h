#pragma once
// Sound cues on timelines: a marker naming a sound effect, a marker naming an enemy's sound by its role
// and a marker for the moment a voice starts; the receivers on the objects the timelines drive play them.
// Content: {"type":"PlaySEMarker","time":0.2,"seName":"se_btl_Hit"},
//          {"type":"PlayEnemySEMarker","time":0,"status":"Entry"}, {"type":"PlayVoiceTimingMarker","time":1}.

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/ClipDirector.h"
#include "engine/anim/Timeline.h"
#include "engine/scene/Component.h"

namespace Zelt::App::Sound {

class PlaySEMarker : public Engine::Marker {
public:
    const std::string& SeName() const { return m_seName; }
    void SetSeName(std::string name) { m_seName = std::move(name); }

protected:
    void Read(const nlohmann::json& entry) override;

private:
    std::string m_seName;
};

class PlayEnemySEMarker final : public Engine::Marker {
public:
    enum class Status { Entry = 0, Attack = 1, Attack2 = 2, Dead = 3, DoubleAttack = 4 };
    Status SeStatus() const { return m_status; }
    void SetSeStatus(Status status) { m_status = status; }

protected:
    void Read(const nlohmann::json& entry) override;

private:
    Status m_status = Status::Entry;
};

class PlayVoiceTimingMarker : public Engine::Marker {};

class PlaySEReceiver : public Engine::Component, public Engine::IMarkerReceiver {
public:
    void OnNotify(const Engine::PlayableRef& origin, const std::shared_ptr<Engine::Marker>& marker,
                  const Engine::NotifyContext& context) override;

protected:
    // An empty name plays nothing.
    static void Play(std::string_view cueName);
};

// On an enemy's model; its cue names are content.
class PlayEnemySEReceiver : public PlaySEReceiver {
public:
    struct Cues {
        std::string entry, attack, attack2, doubleAttack, dead;
    };
    PlayEnemySEReceiver() = default;
    explicit PlayEnemySEReceiver(Cues cues) : m_cues(std::move(cues)) {}

    bool IsPlayEntrySE = true;

    void OnNotify(const Engine::PlayableRef& origin, const std::shared_ptr<Engine::Marker>& marker,
                  const Engine::NotifyContext& context) override;
    // The cue for a role; empty for an entry that must not sound or an unknown role.
    std::string_view CueOf(PlayEnemySEMarker::Status status) const;

private:
    Cues m_cues;
};

// Makes timeline content name the three markers. Safe to call again.
void RegisterSoundMarkers();

}  // namespace Zelt::App::Sound
