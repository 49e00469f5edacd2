#pragma once
// Stand-ins for the scenes around the map that are not built yet, so that a run goes from the title to
// its end: the event scene (an event passes, a story is marked read).

#include <string>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"

namespace Zelt::App::RunStubs {

// "Event": nothing plays; the event or story ends at once as the real scene's end would.
class EventStubProc : public SceneManagement::InGameSceneBase<EventStubProc> {
public:
    std::string GetSceneName() const override;
    Engine::Task<> OnStartInGameScene() override;
    void SetUpdateTimer() override;
    // Marks a story read; returns the scene to change to and sets its arguments in `next`.
    static std::string Finish(const SceneManagement::EventArgs& args, SceneManagement::SceneArgumentPtr& next);
    // A story with an unread after-ending story for the run's character: that one is marked read and
    // the ending's arguments come back; otherwise null.
    static std::shared_ptr<SceneManagement::EndingArgs> EndingAfter(const SceneManagement::EventArgs& args);

private:
    std::shared_ptr<SceneManagement::EventArgs> m_args;
};

// Registers "Event" unless a real scene took the name first.
void RegisterRunStubScenes();

}  // namespace Zelt::App::RunStubs
