#pragma once
// Plays the reactions queued on the battle's scheduler as one batch: one camera timeline of a reaction
// group with every queued token reacting at its first marker, then a wait until the partner and the
// living enemies are quiet, then an empty queue.

#include <string>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CameraTimelineInfo.h"
#include "battle/flow/IAction.h"
#include "battle/tokens/TokenReaction.h"
#include "battle/tokens/helper/MstFinders.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class TokenReactionScheduleAction final : public IAction<BattleActionContext> {
public:
    TokenReactionScheduleAction(BattleActionContext& context, Engine::CancellationToken ct,
                                TokenOperator::TokenReactionScheduler& scheduler)
        : m_context(&context), m_ct(std::move(ct)), m_scheduler(&scheduler) {}

    // An empty queue or an empty group plays nothing and keeps the queue. Schedules queued while the
    // batch plays are emptied with it.
    Engine::Task<> ExecuteScheduledTask(std::string reactionGroupID);
    Engine::Task<> WaitAllTokenReactionTask();
    // Hooks one schedule's token onto marker 0; the event joins the batch's events.
    void OnAddMarker(const Helper::MstReactionGroup& group, CameraTimelineInfo& info,
                     const TokenOperator::IReactionSchedule& schedule, std::vector<ReceiveEvent*>& receiveEvents);

private:
    BattleActionContext* m_context;
    Engine::CancellationToken m_ct;
    TokenOperator::TokenReactionScheduler* m_scheduler;
    std::vector<TokenOperator::Token*> m_tokens;
};

}  // namespace Zelt::App::Battle
