#pragma once
// Stand-in for the combatants' reaction and timeline members until the token carries them: the
// token's own names, here free functions taking the token. Each play lasts `PlaySeconds()` and is
// recorded.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/flow/stubs/CameraTimelineInfo.h"
#include "battle/tokens/Token.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::TokenOperator {

enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };

struct TokenReaction {
    Token* token = nullptr;
    std::string timelineName;
    float controlReturnRate = 1.0f;
    DirectorWrapMode wrapMode = DirectorWrapMode::None;
};

namespace TokenCalls {

struct Played {
    Token* token;
    std::string kind;  // "animation", "reaction", "timeline", "sequence", "active"
    std::string name;
};

inline std::vector<Played>& PlayedLog() {
    static std::vector<Played> s_played;
    return s_played;
}
inline float& PlaySeconds() {
    static float s_seconds = 0.0f;
    return s_seconds;
}

inline Engine::Task<> PlayFor(Engine::CancellationToken ct) {
    if (PlaySeconds() > 0.0f) co_await Engine::Delay(PlaySeconds(), ct);
    ct.ThrowIfCancellationRequested();
}

inline void SetActive(Token& token, bool isActive) {
    PlayedLog().push_back({&token, "active", isActive ? "true" : "false"});
}
inline ReceiveTokenReactionEvent* GetMarkerReceiveEventByTrigger(Token& token, std::string triggerName) {
    return ReceiveEventPool::RentTokenReaction(&token, std::move(triggerName));
}
inline Engine::Task<> PlayAnimationTask(Token& token, std::string tokenTimelineName, DirectorWrapMode,
                                        Engine::CancellationToken ct) {
    PlayedLog().push_back({&token, "animation", std::move(tokenTimelineName)});
    auto play = PlayFor(ct);
    co_await play;
}
inline Engine::Task<> PlayReactionTask(Token& token, TokenReaction reaction, Engine::CancellationToken ct) {
    PlayedLog().push_back({&token, "reaction", std::move(reaction.timelineName)});
    auto play = PlayFor(ct);
    co_await play;
}
inline Engine::Task<> PlayTokenTimelineTask(Token& token, std::string reactionGroupID, std::string /*characterID*/,
                                            Engine::CancellationToken ct) {
    Token::ReactionScope scope(token);
    PlayedLog().push_back({&token, "timeline", std::move(reactionGroupID)});
    auto play = PlayFor(ct);
    co_await play;
}

class CameraTimelineInfoSequence {
public:
    CameraTimelineInfoSequence& RegisterReaction(int /*markerIndex*/, TokenReaction reaction) {
        m_reactions.push_back(std::move(reaction));
        return *this;
    }
    Engine::Task<> PlayAsync(BattleActionContext& context, std::string cameraTimelineName,
                             std::function<void()> onPlayDirectorCallBack = nullptr);

private:
    std::vector<TokenReaction> m_reactions;
};
inline CameraTimelineInfoSequence CreateCameraTimelineSequence() { return {}; }

}  // namespace TokenCalls
}  // namespace Zelt::App::Battle::TokenOperator

#include "battle/flow/BattleActionContext.h"

namespace Zelt::App::Battle::TokenOperator::TokenCalls {

inline Engine::Task<> CameraTimelineInfoSequence::PlayAsync(BattleActionContext& context, std::string cameraTimelineName,
                                                            std::function<void()> onPlayDirectorCallBack) {
    auto reactions = std::move(m_reactions);
    m_reactions.clear();
    for (auto& reaction : reactions) PlayedLog().push_back({reaction.token, "sequence", cameraTimelineName + ":" + reaction.timelineName});
    if (onPlayDirectorCallBack) onPlayDirectorCallBack();
    auto play = PlayFor(context.DestroyCancelToken);
    co_await play;
}

}  // namespace Zelt::App::Battle::TokenOperator::TokenCalls
