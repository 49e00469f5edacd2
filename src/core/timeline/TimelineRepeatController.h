#pragma once
// TimelineRepeatController: beside a director, repeats the span of its timeline between a loop start
// marker and a loop end marker until its owner asks it to leave the span.

#include <memory>

#include "core/timeline/TimelineMarkers.h"
#include "engine/anim/ClipDirector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::App {

class TimelineRepeatController : public Engine::Component, public Engine::IMarkerReceiver {
public:
    void SetClipDirector(Engine::ClipDirector* director) { m_clipDirector = director; }
    Engine::ClipDirector* GetClipDirector() const { return m_clipDirector.Get(); }

    // Loop start and loop end markers run OnLoopStart and OnLoopEnd; anything else is ignored.
    void OnNotify(const Engine::PlayableRef& origin, const std::shared_ptr<Engine::Marker>& notification,
                  const Engine::NotifyContext& context) override;

    // Remembers the director's time as the span's start and re-arms the controller.
    void OnLoopStart();
    // Jumps back to the span's start unless the span was left.
    void OnLoopEnd();
    // Jumps to the next loop end marker after the current time and leaves the span there; without a
    // span or a later loop end it changes nothing.
    void ExitLoop();
    // Leaves the span without a jump: play runs on through the next loop end.
    void CancelLoop();

    bool IsLooping() const { return LoopStartTime >= 0.0; }

    // -1 while not looping.
    double LoopStartTime = -1.0;
    bool ExitTriggered = false;

private:
    std::shared_ptr<Timeline::LoopEndMarker> GetNextLoopEndMarker(double time) const;

    Engine::Handle<Engine::ClipDirector> m_clipDirector;
};

}  // namespace Zelt::App
