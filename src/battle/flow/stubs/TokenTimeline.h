#pragma once
// Stand-in for the combatants' timeline requests until the token carries them: the names are the
// token's own, here free functions taking the token. Each play lasts `PlaySeconds()`.

#include <string>
#include <utility>
#include <vector>

#include "battle/tokens/Token.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::TokenOperator::TokenTimeline {

enum class DirectorWrapMode { Hold, Loop, None };

struct Played {
    Token* token;
    std::string timelineName;
    std::string cameraTimelineName;
};

inline std::vector<Played>& PlayedTimelines() {
    static std::vector<Played> s_played;
    return s_played;
}
inline float& PlaySeconds() {
    static float s_seconds = 0.0f;
    return s_seconds;
}

inline Engine::Task<> PlayAnimationTask(Token& token, std::string tokenTimelineName, DirectorWrapMode,
                                        Engine::CancellationToken ct) {
    Token::ReactionScope scope(token);
    PlayedTimelines().push_back({&token, std::move(tokenTimelineName), {}});
    if (PlaySeconds() > 0.0f) co_await Engine::Delay(PlaySeconds(), ct);
}

inline bool IsPlayingVoice(const Token&) { return false; }

class CameraTimelineInfoSequence {
public:
    CameraTimelineInfoSequence& RegisterReaction(int /*markerIndex*/, Token* token, std::string timelineName,
                                                 float /*controlReturnRate*/, DirectorWrapMode /*wrapMode*/) {
        m_reactions.emplace_back(token, std::move(timelineName));
        return *this;
    }
    Engine::Task<> PlayAsync(BattleActionContext*, std::string cameraTimelineName, Engine::CancellationToken ct) {
        auto reactions = std::move(m_reactions);
        m_reactions.clear();
        for (auto& [token, name] : reactions) PlayedTimelines().push_back({token, name, cameraTimelineName});
        if (PlaySeconds() > 0.0f) co_await Engine::Delay(PlaySeconds(), ct);
    }

private:
    std::vector<std::pair<Token*, std::string>> m_reactions;
};

inline CameraTimelineInfoSequence CreateCameraTimelineSequence() { return {}; }

}  // namespace Zelt::App::Battle::TokenOperator::TokenTimeline
