#pragma once
// The event's rule until events are built: an event node passes, a story is marked read, and a story
// followed by an unread after-ending story leads to the ending. The event scene's stand-in and the
// run session's players both play events through it.

#include <memory>
#include <string>

#include "app/scenes/SceneArguments.h"
#include "run/session/RunSession.h"

namespace Zelt::App::Run::Stubs {

// Marks a story read; returns the scene to change to and sets its arguments in `next`.
std::string FinishEvent(const SceneManagement::EventArgs& args, SceneManagement::SceneArgumentPtr& next);
// A story with an unread after-ending story for the run's character: that one is marked read and the
// ending's arguments come back; otherwise null.
std::shared_ptr<SceneManagement::EndingArgs> EndingAfter(const SceneManagement::EventArgs& args);

class EventStandIn final : public IRunEventPlayer {
public:
    NodeScene Play(const SceneManagement::EventArgs& args) override;
};

}  // namespace Zelt::App::Run::Stubs
