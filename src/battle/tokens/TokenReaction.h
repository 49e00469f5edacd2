#pragma once
// A combatant's visible reaction (one of its own timelines) and the battle's queue of reactions that
// abilities ask for and a batch later plays together on one camera timeline.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zelt::App::Battle::TokenOperator {

class Token;

// Which of a reaction group's timelines a combatant plays as its own; None plays nothing.
enum class TokenTimelineKind : unsigned char { None, Player, Enemy };

// What a timeline director does at the timeline's end.
enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };

// The timeline element that raised a reaction; empty when the model built the reaction itself.
struct PlayableHandle {
    const void* playable = nullptr;
    bool IsNull() const { return playable == nullptr; }
    bool operator==(const PlayableHandle&) const = default;
};

// A marker of a playing timeline, known only to the direction layer.
class ITimelineMarker;

class TokenReaction {
public:
    TokenReaction(TokenOperator::Token* token, std::string timelineName, PlayableHandle origin = {},
                  const ITimelineMarker* marker = nullptr, bool isPreload = false, float controlReturnRate = 1.0f,
                  DirectorWrapMode wrapMode = DirectorWrapMode::None)
        : m_token(token),
          m_timelineName(std::move(timelineName)),
          m_origin(origin),
          m_marker(marker),
          m_isPreload(isPreload),
          m_controlReturnRate(controlReturnRate),
          m_wrapMode(wrapMode) {}

    // The reaction of token playing timelineName, every other field as a fresh one's; the name's buffer stays.
    void Reset(TokenOperator::Token* token, std::string_view timelineName) {
        m_token = token;
        m_timelineName.assign(timelineName);
        m_origin = {};
        m_marker = nullptr;
        m_isPreload = false;
        m_controlReturnRate = 1.0f;
        m_wrapMode = DirectorWrapMode::None;
    }

    TokenOperator::Token* Token() const { return m_token; }
    const std::string& TimelineName() const { return m_timelineName; }
    PlayableHandle Origin() const { return m_origin; }
    void SetOrigin(PlayableHandle origin) { m_origin = origin; }
    const ITimelineMarker* Marker() const { return m_marker; }
    void SetMarker(const ITimelineMarker* marker) { m_marker = marker; }
    bool IsPreload() const { return m_isPreload; }
    void SetIsPreload(bool isPreload) { m_isPreload = isPreload; }
    float ControlReturnRate() const { return m_controlReturnRate; }
    DirectorWrapMode WrapMode() const { return m_wrapMode; }

private:
    TokenOperator::Token* m_token;
    std::string m_timelineName;
    PlayableHandle m_origin;
    const ITimelineMarker* m_marker;
    bool m_isPreload;
    float m_controlReturnRate;
    DirectorWrapMode m_wrapMode;
};

class IReactionSchedule {
public:
    virtual ~IReactionSchedule() = default;
    virtual TokenOperator::Token* Token() const = 0;
    virtual void BindToken(TokenOperator::Token* token) = 0;
};

// The reaction played for it is chosen when the batch runs, from the batch's reaction group.
class TokenReactionSchedule final : public IReactionSchedule {
public:
    TokenOperator::Token* Token() const override { return m_token; }
    void SetToken(TokenOperator::Token* token) { m_token = token; }
    void BindToken(TokenOperator::Token* token) override { m_token = token; }

private:
    TokenOperator::Token* m_token = nullptr;
};

using ReactionSchedulePtr = std::shared_ptr<IReactionSchedule>;

// One per battle, shared by every combatant; in request order, duplicates allowed.
class TokenReactionScheduler {
public:
    void AddSchedule(ReactionSchedulePtr schedule) { m_reactionSchedules.push_back(std::move(schedule)); }
    void Clear() { m_reactionSchedules.clear(); }
    int Count() const { return static_cast<int>(m_reactionSchedules.size()); }
    const std::vector<ReactionSchedulePtr>& ReactionSchedules() const { return m_reactionSchedules; }

private:
    std::vector<ReactionSchedulePtr> m_reactionSchedules;
};

}  // namespace Zelt::App::Battle::TokenOperator
