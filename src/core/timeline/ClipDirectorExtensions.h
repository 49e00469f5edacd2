#pragma once
// Operations on a timeline director that the timeline-playing scenes share: binding objects to the
// timeline's outputs by stream name, handing an object to a control clip, finding the first marker of
// a kind and waiting for the end.

#include <memory>
#include <string>
#include <string_view>

#include "core/util/TypeName.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipDirector.h"
#include "engine/task/Task.h"

namespace Zelt::App::ClipDirectorExtensions {

// Completes once the timeline has finished: under Hold when the time reaches the duration, under None
// when the director stops playing. A Loop director logs an error and completes at once, and so does
// a wait whose director switches to Loop or goes away. The token cancels the wait.
Engine::Task<> WaitEndTask(Engine::ClipDirector& director, Engine::FramePhase phase = Engine::FramePhase::Update,
                           Engine::CancellationToken cancellationToken = {});

// The first marker of kind TMarker on the timeline's own marker track, in the track's listing order;
// nullptr without director, timeline or marker track.
template <class TMarker>
std::shared_ptr<TMarker> FindFirstMarker(const Engine::ClipDirector* director) {
    if (!director || !director->GetTimeline()) return nullptr;
    const Engine::Track* markers = director->GetTimeline()->MarkerTrack();
    if (!markers) return nullptr;
    for (const auto& marker : markers->Markers()) {
        if (auto found = std::dynamic_pointer_cast<TMarker>(marker)) return found;
    }
    return nullptr;
}

// Binds the animator to the first output named streamName, whatever its target type. No such output:
// InvalidOperationError ("Sequence contains no matching element"), nothing bound.
void BindAnimator(Engine::ClipDirector& director, std::string_view streamName, Engine::Animator* animator);

// The name an output states as its target type for objects of type T ("Animator", "SceneNode").
template <class T>
std::string TargetTypeName() {
    const std::string& full = ZeltKit::TypeFullName<T>();
    const auto dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

namespace Detail {
void BindExact(Engine::ClipDirector& director, std::string_view trackName, const std::string& targetType,
               Engine::SceneObject* object);
}

// Binds the object to the first output whose target type is exactly TObject's and whose stream name is
// trackName; without one nothing is bound and nothing fails.
template <class TObject>
void Bind(Engine::ClipDirector& director, std::string_view trackName, TObject* object) {
    Detail::BindExact(director, trackName, TargetTypeName<TObject>(), object);
}

// The first control clip (unmuted control tracks in order, clips in track order) whose display name is
// controlClipName gets obj as its controlled object; without one nothing happens.
void BindControlTrack(Engine::ClipDirector& director, std::string_view controlClipName, Engine::SceneObject* obj);

}  // namespace Zelt::App::ClipDirectorExtensions
