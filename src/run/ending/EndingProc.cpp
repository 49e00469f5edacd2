/*
 * Plays the ending: a rising staff roll, then, at the end of a run, a closing text with a voice
 * and a wait for a press. OnStartScene reads the settings, builds the view, loads the voice and
 * starts PlayEndingTask detached. The director's time is the shared clock: the roll's height and
 * the end text both follow it, so setting the time to the end is enough to skip. Afterwards End
 * asks the run route for the next scene and changes to it.
 */
#include "run/ending/EndingProc.h"

#include <exception>
#include <optional>

#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "core/input/KeyHints.h"
#include "core/text/TextTable.h"
#include "core/timeline/ClipDirectorExtensions.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "run/map/RunRoute.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/KeyGuideText.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Ending {

using SceneManagement::EndingArgs;
using SceneManagement::SceneTransitionManager;

namespace {

// The roll's lines: a heading key, then the names under it.
struct RollLine {
    const char* key;
    // Chooses the larger size and the tighter row; name lines are smaller, greyer and take one and
    // a half line heights.
    bool heading;
};
// The order here is the order on screen, and each key serves as both the text key and the node
// name.
constexpr RollLine k_rollLines[] = {
    {"UI_ENDING_ROLL_TITLE", true},   {"UI_ENDING_ROLL_DESIGN", true}, {"UI_ENDING_ROLL_DESIGN_NAMES", false},
    {"UI_ENDING_ROLL_CODE", true},    {"UI_ENDING_ROLL_CODE_NAMES", false}, {"UI_ENDING_ROLL_ART", true},
    {"UI_ENDING_ROLL_ART_NAMES", false}, {"UI_ENDING_ROLL_SOUND", true},  {"UI_ENDING_ROLL_SOUND_NAMES", false},
    {"UI_ENDING_ROLL_THANKS", true},
};
constexpr float k_lineHeight = 110.0f;
constexpr float k_screenHeight = 1080.0f;

}  // namespace

// Null arguments, or arguments of another type, leave the defaults in place; an empty voice tag
// also keeps the default one.
EndingSettings ReadEndingSettings(const SceneManagement::SceneArgumentPtr& args) {
    EndingSettings settings;
    settings.voiceTag = EndingProc::k_defaultVoiceTag;
    if (auto ending = std::dynamic_pointer_cast<EndingArgs>(args)) {
        if (!ending->VoiceTag.empty()) settings.voiceTag = ending->VoiceTag;
        settings.isStaffedRollScroll = ending->IsPlayStaffedRollScroll;
        settings.isEndRun = ending->IsEndRun;
    }
    return settings;
}

// The position is worked out afresh from the director's time and not added up per frame, so it is
// right at once after a jump. It does nothing once the director or the roll is gone.
void EndingContentView::Update() {
    auto* director = m_director.Get();
    auto* roll = m_roll.Get();
    if (!director || !roll) return;
    // The roll rises from below the screen until its last line stands in the middle, just before the
    // end text comes in.
    const double span = EndingProc::k_endTextStart;
    // Runs from 0 to 1 and stays at 1 after the end text's start; a zero span gives 1 and avoids
    // the division.
    const float t = span > 0.0 ? static_cast<float>(std::min(director->Time(), span) / span) : 1.0f;
    // Half the screen plus a margin: -540 - 60 = -600. With a roll height of 1320, the halfway
    // point is -600 + 1920 * 0.5 = 360.
    const float from = -k_screenHeight * 0.5f - 60.0f;
    const float to = m_rollHeight;
    roll->GetTransform().SetLocalPosition({0.0f, from + (to - from) * t, 0.0f});
    // The roll disappears when the end text is due, even if that text is muted. This view sits on
    // the canvas and not on the roll it switches off.
    roll->SetActive(director->Time() < span);
}

// The clip's length is the remainder of the timeline, so the end text stays active until the very
// end.
nlohmann::json EndingProc::TimelineContent() {
    return nlohmann::json{
        {"duration", k_timelineSeconds},
        {"tracks",
         nlohmann::json::array({nlohmann::json{{"name", k_endTextActivateTrackName},
                                               {"kind", "activation"},
                                               {"clips", nlohmann::json::array({nlohmann::json{
                                                             {"start", k_endTextStart},
                                                             {"duration", k_timelineSeconds - k_endTextStart}}})}}})}};
}

// Changes the JSON in place, so it must run before the timeline is built from it. Only the first
// track of that name is changed; false means there was no track list or no match.
bool EndingProc::SetTrackMuted(nlohmann::json& content, const std::string& name, bool muted) {
    if (!content.contains("tracks") || !content["tracks"].is_array()) return false;
    for (auto& track : content["tracks"]) {
        if (track.value("name", std::string()) != name) continue;
        track["muted"] = muted;
        return true;
    }
    return false;
}

// Finds the track by name in the timeline that the director holds, so it gives null until
// SetTimeline has run.
const Engine::Track* EndingProc::EndTextTrack() const {
    auto* director = m_director.Get();
    if (!director || !director->GetTimeline()) return nullptr;
    for (const auto* track : director->GetTimeline()->OutputTracks())
        if (track->Name() == k_endTextActivateTrackName) return track;
    return nullptr;
}

// The order counts: the roll's lines give its height, the end text must exist before it is bound,
// and the track is muted before the JSON becomes a timeline.
void EndingProc::BuildView() {
    auto& canvas = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("EndingCanvas", &GetNode()));
    canvas.AddComponent<Engine::Ui::Canvas>();
    canvas.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.03f, 0.03f, 0.06f, 1.0f));

    auto& roll = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("StaffRoll", &canvas), {0.0f, 0.0f}, {1600.0f, 100.0f});
    // Rows go downwards from zero. Six headings at 110 and four name lines at 165 bring it to
    // -1320, which is passed on below as a positive height.
    float y = 0.0f;
    for (const auto& line : k_rollLines) {
        auto& text = UI::TemplateLayout::MakeText(line.key, roll, {0.0f, y}, {1600.0f, k_lineHeight}, line.heading ? 56.0f : 40.0f);
        text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
        text.SetText(TextTable::GetUIText(line.key));
        if (!line.heading) text.SetColor(Engine::Color(0.8f, 0.8f, 0.85f, 1.0f));
        y -= line.heading ? k_lineHeight : k_lineHeight * 1.5f;
    }

    auto& endText = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("EndText", &canvas), {0.0f, 0.0f}, {1600.0f, 300.0f});
    auto& thanks = UI::TemplateLayout::MakeText("Thanks", endText, {0.0f, 40.0f}, {1600.0f, 140.0f}, 84.0f);
    thanks.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    thanks.SetText(TextTable::GetUIText("UI_ENDING_END_TEXT"));
    auto& guide = UI::TemplateLayout::MakeText("Guide", endText, {0.0f, -120.0f}, {1600.0f, 70.0f}, 36.0f);
    guide.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    // The way on names the key of the device in hand, as every other guide line does.
    guide.GetNode().AddComponent<UI::KeyGuideText>().SetEntries(
        {InputManagement::KeyGuide(InputManagement::HintKey::Submit, k_endGuideTextKey)});
    // Hidden from the start; from here on only the activation track brings it up, so a muted track
    // leaves it hidden.
    endText.SetActive(false);
    m_endText = &endText;

    auto& directorNode = Engine::SceneNode::Create("EndingTimeline", &GetNode());
    auto& director = directorNode.AddComponent<Engine::ClipDirector>();
    // Holding the last frame keeps the closing picture up while the task waits for the player.
    director.SetWrapMode(Engine::DirectorWrapMode::Hold);
    nlohmann::json content = TimelineContent();
    // Only the end of a run shows the end text.
    SetTrackMuted(content, k_endTextActivateTrackName, !m_settings.isEndRun);
    director.SetTimeline(Engine::Timeline::FromJson(content));
    m_director = &director;
    if (const auto* track = EndTextTrack()) director.Bind(*track, &endText);
    canvas.AddComponent<EndingContentView>().Bind(director, roll, -y);
}

// The voice group is awaited before playback starts, so it has been requested and loaded by the
// time the closing line is played. Without a voice manager the ending still runs.
Engine::Task<> EndingProc::OnStartScene() {
    m_args = std::dynamic_pointer_cast<EndingArgs>(GetArgs());
    m_settings = ReadEndingSettings(m_args);
    if (!m_args) Engine::Log::Warning("EndingProc: the scene has no ending arguments; it stays on its last frame");
    BuildView();
    if (auto* voices = Sound::VoiceManager::TryInstance()) {
        auto load = voices->AddSystemVoiceDynamicSoundGroupCreatorTask(GetNode(), {m_settings.voiceTag});
        co_await load;
    }
    const Engine::Handle<EndingProc> self(this);
    // The handle is a parameter and not a capture: the lambda object dies at the end of this
    // statement, while a parameter lives on in the coroutine's frame. The task is detached, so its
    // exceptions are caught and logged here, and cancellation ends it quietly.
    [](Engine::Handle<EndingProc> proc) -> Engine::Task<> {
        try {
            if (auto* manager = SceneTransitionManager::TryInstance()) co_await manager->WaitInputStartTask();
            // The scene may have been destroyed during the wait for input.
            if (proc) co_await proc->PlayEndingTask();
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            Engine::Log::Exception(e);
        }
    }(self).Forget();
}

// Every wait can outlive the scene, so the handle is checked again after the long waits and before
// members are touched.
Engine::Task<> EndingProc::PlayEndingTask() {
    const Engine::Handle<EndingProc> self(this);
    const Engine::CancellationToken ct = DestroyToken();
    // The map goes back when the task ends, however it ends.
    std::optional<InputManagement::InputSystemManager::SwitchActionMapScope> scope;
    if (InputManagement::InputSystemManager::TryInstance()) scope.emplace(k_actionMapName);
    // Lives in the coroutine's frame and is set by the input callback, which holds a reference to
    // it.
    bool submitted = false;
    Engine::DisposablePtr submit;
    if (scope && scope->ActionGroup().Submit())
        submit = InputManagement::InputActionExtensions::OnStarted(*scope->ActionGroup().Submit(), [&submitted] { submitted = true; });
    // Declared last so that it is destroyed first: the callback is removed before the flag it
    // writes to and before the action map is switched back.
    struct Unbind {
        Engine::DisposablePtr& submit;
        ~Unbind() {
            if (submit) submit->Dispose();
        }
    } unbind{submit};

    auto* director = m_director.Get();
    director->SetTime(0.0);
    director->Play();
    if (m_settings.isStaffedRollScroll) {
        auto ended = ClipDirectorExtensions::WaitEndTask(*director, Engine::FramePhase::Update, ct);
        // Three things end this wait: the scene is gone, the player presses submit, or the
        // timeline finishes. Only a press makes the sound below.
        co_await Engine::WaitUntil([&] { return !self || submitted || ended.IsDone(); }, ct);
        if (!self) co_return;
        if (submitted) Sound::SystemSE::Play(Sound::SystemSE::k_decision);
    }
    // Covers a skipped roll and a scene that shows no roll; after a full roll it changes nothing
    // visible.
    if (auto* live = m_director.Get()) live->SetTime(live->Duration());
    if (m_settings.isEndRun) {
        m_playedVoiceGroup = k_thankyouForPlayingVoice;
        Sound::SystemVoice::PlayForMaster(k_thankyouForPlayingVoice, m_settings.voiceTag, Mst::Tables::VoiceFormulaValue{}, {}, false);
        // A press that skipped the roll does not leave too.
        co_await Engine::NextFrame(ct);
        // Cleared after the frame has passed, so only a press from now on ends the wait below,
        // which has no time limit.
        submitted = false;
        m_waitingLastSubmit = true;
        co_await Engine::WaitUntil([&] { return !self || submitted; }, ct);
        if (!self) co_return;
        m_waitingLastSubmit = false;
        Sound::SystemSE::Play(Sound::SystemSE::k_decision);
    }
    End();
}

// Without arguments, or without a next scene, it returns and the last frame stays.
void EndingProc::End() {
    if (!m_args) return;
    const Run::NodeScene next = Run::SceneAfterEnding(m_args.get());
    if (next.sceneName.empty()) {
        Engine::Log::Warning("EndingProc: the ending names no next scene; it stays on its last frame");
        return;
    }
    auto* manager = SceneTransitionManager::TryInstance();
    if (!manager) return;
    // The arguments are stored under the scene's name first, because the change itself is given
    // only the name and the wipe.
    manager->Args().Set(next.sceneName, next.args);
    manager->ChangeSceneWithWipe(next.sceneName, SceneTransitionManager::k_defaultWipeAddress);
}

// Calling it again does nothing, since a key that is already located is left alone. The builder
// below runs when the scene is loaded, not at registration.
void RegisterEndingScene() {
    const std::string key = SceneTransitionManager::GetStowageKey(SceneManagement::SceneName::k_Ending);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneManagement::SceneName::k_Ending, [](Engine::Scene&) {
        auto& root = Engine::SceneNode::Create("EndingProc");
        // The camera is there when the scene loads, for the camera stack.
        auto& camera = Engine::SceneNode::Create("Main Camera", &root);
        camera.AddComponent<Engine::Camera>();
        camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
            SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
        root.AddComponent<EndingProc>();
    });
}

}  // namespace Zelt::App::Ending
