#pragma once
// The ending: the staff roll on the ending timeline, then, at the end of a run, the end text, a voice
// of thanks and a wait for Submit, and on to the scene named in the arguments. It writes nothing to
// the save store; the scene that follows closes the run.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"
#include "engine/anim/ClipDirector.h"
#include "engine/scene/Handle.h"

namespace Zelt::App::Ending {

// The flags the scene plays with, from its arguments (defaults without EndingArgs).
struct EndingSettings {
    std::string voiceTag;
    bool isStaffedRollScroll = true;
    bool isEndRun = true;
};
EndingSettings ReadEndingSettings(const SceneManagement::SceneArgumentPtr& args);

// Where the staff roll and the end text stand at time t of the ending timeline.
class EndingContentView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void Bind(Engine::ClipDirector& director, Engine::SceneNode& roll, float rollHeight) {
        m_director = &director;
        m_roll = &roll;
        m_rollHeight = rollHeight;
    }
    void Update() override;

private:
    Engine::Handle<Engine::ClipDirector> m_director;
    Engine::Handle<Engine::SceneNode> m_roll;
    float m_rollHeight = 0.0f;
};

class EndingProc final : public SceneManagement::SceneBase<EndingProc> {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "Ending";
    static constexpr const char* k_endTextActivateTrackName = "EndText";
    static constexpr const char* k_thankyouForPlayingVoice = "thankyouForPlaying_voice";
    static constexpr const char* k_defaultVoiceTag = "tirwen";
    // What the last Submit does, shown after the key of the device in hand.
    static constexpr const char* k_endGuideTextKey = "UI_ENDING_END_GUIDE";
    static constexpr double k_timelineSeconds = 20.0;
    static constexpr double k_endTextStart = 16.0;

    Engine::Task<> OnStartScene() override;
    // Goes on to the next scene with its arguments; nothing without EndingArgs.
    void End();

    const EndingSettings& Settings() const { return m_settings; }
    Engine::ClipDirector* Director() const { return m_director.Get(); }
    // The end-text track as the timeline now has it (null when it has none).
    const Engine::Track* EndTextTrack() const;
    Engine::SceneNode* EndText() const { return m_endText.Get(); }
    // Waiting for the last Submit, on the timeline's last frame.
    bool IsWaitingLastSubmit() const { return m_waitingLastSubmit; }
    // The voice group asked for at the end ("" when none).
    const std::string& PlayedVoiceGroup() const { return m_playedVoiceGroup; }

    // The ending timeline's content: the staff roll's length and the "EndText" activation track.
    static nlohmann::json TimelineContent();
    // The first track named name gets muted; false when there is none.
    static bool SetTrackMuted(nlohmann::json& content, const std::string& name, bool muted);

private:
    void BuildView();
    Engine::Task<> PlayEndingTask();

    std::shared_ptr<SceneManagement::EndingArgs> m_args;
    EndingSettings m_settings;
    Engine::Handle<Engine::ClipDirector> m_director;
    Engine::Handle<Engine::SceneNode> m_endText;
    bool m_waitingLastSubmit = false;
    std::string m_playedVoiceGroup;
};

void RegisterEndingScene();

}  // namespace Zelt::App::Ending
