#pragma once
// Stand-in for the token's effect and reaction-timeline requests until the token carries them: the
// names are the token's own, here free functions taking the token. Each request is recorded and
// completes at once.

#include <string>
#include <vector>

#include "battle/tokens/Token.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::TokenOperator::TokenTimeline {

struct PlayRequest {
    const Token* token;
    std::string name;  // the reaction group, or the effect group
    int index;         // the effect's index; -1 for a timeline
};

inline std::vector<PlayRequest>& PlayRequests() {
    static std::vector<PlayRequest> s_requests;
    return s_requests;
}

// Nothing happens for an empty reaction group.
inline Engine::Task<> PlayTokenTimelineTask(Token& token, std::string reactionGroupID, std::string /*characterID*/,
                                            Engine::CancellationToken /*ct*/) {
    if (!reactionGroupID.empty()) PlayRequests().push_back({&token, std::move(reactionGroupID), -1});
    return Engine::Task<>::Completed();
}

inline Engine::Task<> PlayEffectTask(Token& token, std::string groupId, int index, Engine::CancellationToken /*ct*/) {
    PlayRequests().push_back({&token, std::move(groupId), index});
    return Engine::Task<>::Completed();
}

}  // namespace Zelt::App::Battle::TokenOperator::TokenTimeline
