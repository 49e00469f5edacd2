/*
 * Repeats a span of a timeline by setting the director's time when loop markers notify.
 * LoopStartTime is 0 or more while a span is open and -1 otherwise. ExitTriggered also blocks the
 * jump back, from an exit or cancel until the next loop start clears it.
 */
#include "core/timeline/TimelineRepeatController.h"

#include "engine/runtime/Log.h"

namespace Zelt::App {

using namespace Zelt::Engine;

void TimelineRepeatController::OnNotify(const PlayableRef& origin, const std::shared_ptr<Marker>& notification,
                                        const NotifyContext& context) {
    (void)origin, (void)context;
    if (dynamic_cast<const Timeline::LoopStartMarker*>(notification.get())) {
        OnLoopStart();
    } else if (dynamic_cast<const Timeline::LoopEndMarker*>(notification.get())) {
        OnLoopEnd();
    }
}

void TimelineRepeatController::OnLoopStart() {
    // Character timelines add the controller without a director: nothing to read or move then.
    const Engine::ClipDirector* director = m_clipDirector.Get();
    if (!director) return;
    LoopStartTime = director->Time();
    // Cleared so that a later span repeats even after an earlier one was left.
    ExitTriggered = false;
}

void TimelineRepeatController::OnLoopEnd() {
    Engine::ClipDirector* director = m_clipDirector.Get();
    if (!director || ExitTriggered) return;
    // A loop end before any loop start has no span to return to.
    if (LoopStartTime < 0.0) return;
    // With a start stored at 2.0, a loop end at 6.0 sends the time back to 2.0.
    director->SetTime(LoopStartTime);
}

void TimelineRepeatController::ExitLoop() {
    if (LoopStartTime < 0.0) return;
    Engine::ClipDirector* director = m_clipDirector.Get();
    if (!director) return;
    const auto marker = GetNextLoopEndMarker(director->Time());
    if (!marker) return;
    director->SetTime(marker->Time());
    // From here OnLoopEnd returns without a jump, so a notification from the marker landed on does
    // not send play back.
    ExitTriggered = true;
    LoopStartTime = -1.0;
}

void TimelineRepeatController::CancelLoop() {
    ExitTriggered = true;
    LoopStartTime = -1.0;
}

std::shared_ptr<Timeline::LoopEndMarker> TimelineRepeatController::GetNextLoopEndMarker(double time) const {
    const Engine::ClipDirector* director = m_clipDirector.Get();
    if (!director) return nullptr;
    const auto& timeline = director->GetTimeline();
    if (!timeline) {
        Log::Error("No timeline asset assigned.");
        return nullptr;
    }
    const Track* markers = timeline->MarkerTrack();
    if (!markers) return nullptr;
    for (const auto& marker : markers->Markers()) {
        auto end = std::dynamic_pointer_cast<Timeline::LoopEndMarker>(marker);
        // Strictly later, and first in listing order rather than nearest: with loop ends listed at
        // 6 and 12, time 4 gives 6, but time 6 gives 12.
        if (end && end->Time() > time) return end;
    }
    return nullptr;
}

}  // namespace Zelt::App
