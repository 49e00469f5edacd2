#pragma once
// Stand-in for the camera shot action until the real one lands: records what was prepared and played;
// a requested shot lasts `PlaySeconds` on the virtual clock.

#include <functional>
#include <string>
#include <vector>

#include "battle/flow/IAction.h"
#include "battle/flow/stubs/CameraTimelineInfo.h"
#include "battle/flow/stubs/CameraTimelineSpawner.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle {

class BattleActionContext;

using PlayDirectorCallback = std::function<void()>;

class TimelineExecuteAction final : public IAction<BattleActionContext> {
public:
    Engine::Task<> PrepareAsync(std::string timelineName, std::string characterID, Engine::CancellationToken ct) {
        ct.ThrowIfCancellationRequested();
        Prepared.push_back(Direction::CameraTimelineSpawner::GetEffectiveTimelineName(timelineName, characterID));
        co_return;
    }
    Engine::Task<> ExecuteAsync(CameraTimelineInfo& request, Engine::CancellationToken ct, bool /*isFirstReaction*/,
                                PlayDirectorCallback onPlayDirector) {
        Executed.push_back(request.AssetAddress());
        for (const auto& marker : request.MarkerEvents()) {
            if (auto* reaction = dynamic_cast<ReceiveTokenReactionEvent*>(marker.receiveEvent))
                MarkerTriggers.push_back(reaction->Trigger());
        }
        if (onPlayDirector) onPlayDirector();
        if (PlaySeconds > 0.0f) co_await Engine::Delay(PlaySeconds, ct);
        ct.ThrowIfCancellationRequested();
    }
    Engine::Task<> ExecuteAsync(std::string timelineName, std::string characterID, Engine::CancellationToken ct) {
        Executed.push_back(Direction::CameraTimelineSpawner::GetEffectiveTimelineName(timelineName, characterID));
        ct.ThrowIfCancellationRequested();
        co_return;
    }

    // Seen by tests.
    std::vector<std::string> Prepared;
    std::vector<std::string> Executed;
    std::vector<std::string> MarkerTriggers;
    float PlaySeconds = 0.0f;
};

}  // namespace Zelt::App::Battle
