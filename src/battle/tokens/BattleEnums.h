#pragma once
// Small shared types of the battle: HUD requests, hit and status options, menu pause and the flag
// tests (true when the two values share any bit, not only when every bit of the flag is set).

#include <cstdint>

namespace Zelt::App::Battle {

enum class HUDType : std::int32_t {
    None = 0,
    PartnerStatus = 1,
    EnemyStatus = 2,
    Communication = 4,
    Energy = 8,
    TurnEndButton = 16,
    CardHand = 32,
    CardExclude = 64,
    CardDeck = 128,
    CardCemetery = 256,
    CardAssignment = 512,
    OperationGuide = 1024,
    PartnerDamagedEffect = 2048,
    SpecialCardConfirm = 4096,
    SpecialCardPanel = 8192,
    BlackBeltEffect = 16384,
    Default = -2053,
    All = -1,
};

enum class DamagedOption : std::int32_t {
    None = 0,
    ImmediateReaction = 1,
    SkipStatusAffect = 2,
    WaitEffect = 4,
    All = -1,
};

enum class StatusAffectedOption : std::int32_t {
    None = 0,
    WaitEffect = 1,
    PlayTokenReaction = 2,
    All = -1,
};

constexpr HUDType operator|(HUDType a, HUDType b) {
    return static_cast<HUDType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr HUDType operator&(HUDType a, HUDType b) {
    return static_cast<HUDType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr HUDType operator~(HUDType a) { return static_cast<HUDType>(~static_cast<std::int32_t>(a)); }
constexpr DamagedOption operator|(DamagedOption a, DamagedOption b) {
    return static_cast<DamagedOption>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr StatusAffectedOption operator|(StatusAffectedOption a, StatusAffectedOption b) {
    return static_cast<StatusAffectedOption>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

struct BattleEnumExtensions {
    static constexpr bool HasHUDType(HUDType value, HUDType flag) {
        return (static_cast<std::int32_t>(value) & static_cast<std::int32_t>(flag)) != 0;
    }
    static constexpr bool HasDamagedOption(DamagedOption value, DamagedOption flag) {
        return (static_cast<std::int32_t>(value) & static_cast<std::int32_t>(flag)) != 0;
    }
    static constexpr bool HasStatusAffectedOption(StatusAffectedOption value, StatusAffectedOption flag) {
        return (static_cast<std::int32_t>(value) & static_cast<std::int32_t>(flag)) != 0;
    }
};

// A request on the message broker to show or hide the HUD parts named by the flags.
struct HUDChangeData {
    HUDChangeData(Battle::HUDType hudType, bool isShow) : m_hudType(hudType), m_isShow(isShow) {}
    Battle::HUDType HUDType() const { return m_hudType; }
    bool IsShow() const { return m_isShow; }

private:
    Battle::HUDType m_hudType;
    bool m_isShow;
};

// Travels on the message broker while the player turn waits for a choice in the hand.
struct MenuPause {
    enum class State : std::int32_t { Default = 0, Stop = 1, Start = 2 };
    State Value = State::Default;
};

// The battle's fixed numbers (not the battle save slot of the same name).
struct BattleParameter {
    static constexpr int k_maxTimelineLength = 61;
    static constexpr int k_maxFieldLength = 4;
    static constexpr int k_playerMaxHandCount = 10;
    static constexpr int k_introDrawCardCount = 5;
    static constexpr float k_playerTurnDrawDelay = 0.1f;
    static constexpr float k_tokenDamageToDefeatSec = 1.0f;
    static constexpr float k_tokenDamageSec = 0.5f;
    static constexpr const char* k_tokenReactionReturn = "invitation_rev";
    static constexpr const char* k_timelineReturn = "Timeline_bt_invitation_rev";
    static constexpr const char* k_timelineStandardAttackFadeOut = "Timeline_bt_standardattack_fade_out";
    static constexpr const char* k_timelineStandardAttack = "Timeline_bt_standardattack";
    static constexpr const char* k_timelineWinPlayer = "Timeline_bt_win1";
    static constexpr const char* k_timelineWinPlayerLoop = "Timeline_bt_win1_loop";
    static constexpr const char* k_timelineLosePlayer = "Timeline_bt_lose1";
    static constexpr const char* k_timelineLosePlayerLoop = "Timeline_bt_lose1_loop";
    static constexpr const char* k_tokenReactionWin = "win";
    static constexpr const char* k_tokenReactionLose = "lose";
};

}  // namespace Zelt::App::Battle
