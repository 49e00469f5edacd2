/*
 * Waits for a timeline to finish, and hands scene objects to its outputs and control clips. The
 * wait is a condition on the director, checked through a handle. The binding functions scan the
 * timeline's outputs or tracks in order and stop at the first match. They differ on a miss:
 * BindAnimator throws, while BindExact and BindControlTrack return with nothing changed.
 */
#include "core/timeline/ClipDirectorExtensions.h"

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Handle.h"

namespace Zelt::App::ClipDirectorExtensions {

using namespace Zelt::Engine;

namespace {

// Held by handle: a director destroyed mid-wait ends the wait instead of being read after it is gone.
Task<> WaitEndCore(Handle<ClipDirector> director, FramePhase phase, CancellationToken ct) {
    // Built outside the co_await expression: the compiler mishandles temporaries with non-trivial
    // captures there.
    FrameWait running = WaitWhile(
        [director] {
            const ClipDirector* d = director.Get();
            if (!d) return false;
            switch (d->WrapMode()) {
                // Hold goes by time: with a duration of 5.0, the wait goes on at 4.9 and ends at
                // 5.0.
                case DirectorWrapMode::Hold: return d->Time() < d->Duration();
                case DirectorWrapMode::None: return d->IsPlaying();
                case DirectorWrapMode::Loop: return false;
            }
            return false;
        },
        phase, ct);
    co_await std::move(running);
}

}  // namespace

Task<> WaitEndTask(ClipDirector& director, FramePhase phase, CancellationToken cancellationToken) {
    // WaitEndCore's condition would end the wait for Loop too, but silently; testing here first
    // gets the error logged.
    if (director.WrapMode() == DirectorWrapMode::Loop) {
        Log::Error("LoopのClipDirectorは待機することが出来ません");
        return Task<>::Completed();
    }
    return WaitEndCore(Handle<ClipDirector>(&director), phase, std::move(cancellationToken));
}

void BindAnimator(ClipDirector& director, std::string_view streamName, Animator* animator) {
    if (const auto& timeline = director.GetTimeline()) {
        for (const TimelineOutput& output : timeline->Outputs()) {
            if (output.streamName == streamName) {
                director.Bind(*output.track, animator);
                return;
            }
        }
    }
    // Reached both when the director has no timeline and when no stream name matches.
    throw InvalidOperationError("Sequence contains no matching element");
}

void Detail::BindExact(ClipDirector& director, std::string_view trackName, const std::string& targetType,
                       SceneObject* object) {
    const auto& timeline = director.GetTimeline();
    if (!timeline) return;
    for (const TimelineOutput& output : timeline->Outputs()) {
        // An output with the right name but another target type is passed over, and the search
        // goes on.
        if (output.targetType == targetType && output.streamName == trackName) {
            director.Bind(*output.track, object);
            return;
        }
    }
}

void BindControlTrack(ClipDirector& director, std::string_view controlClipName, SceneObject* obj) {
    const auto& timeline = director.GetTimeline();
    if (!timeline) return;
    for (const Track* track : timeline->OutputTracks()) {
        // A muted track is skipped with all its clips, so a clip of the same name on a later
        // unmuted track can still match.
        if (track->Kind() != TrackKind::Control || track->IsMuted()) continue;
        for (const TimelineClip& clip : track->Clips()) {
            if (clip.kind != "control") continue;
            if (clip.displayName == controlClipName) {
                // The display name only finds the clip; the object is set under the clip's exposed
                // name.
                director.SetExposed(clip.exposedName, obj);
                return;
            }
        }
    }
}

}  // namespace Zelt::App::ClipDirectorExtensions
