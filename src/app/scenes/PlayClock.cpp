/*
 * Decides from a scene's name and arguments whether the run's play-time clock runs, stops or is
 * left alone, and applies that to the map record. PlayClockIn only computes the answer;
 * SetPlayClockFor acts on it.
 */
#include "app/scenes/PlayClock.h"

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "save/store/UserData.h"

namespace Zelt::App::SceneManagement {

PlayClock PlayClockIn(const std::string& sceneName, const SceneArgument* args) {
    if (sceneName == SceneName::k_Battle) {
        const auto* battle = dynamic_cast<const BattleArgs*>(args);
        // The last battle's clock stopped with its last boss: a resume after the win keeps it stopped.
        return battle && battle->IsCleared() && battle->IsLastBattle() ? PlayClock::Stops : PlayClock::Runs;
    }
    if (sceneName == SceneName::k_Event) {
        // Missing arguments, or ones of another class, give a null pointer here: an event then
        // stops the clock, while a battle in the same case lets it run.
        const auto* event = dynamic_cast<const EventArgs*>(args);
        return event && event->Type() != EventArgs::EventType::Story ? PlayClock::Runs : PlayClock::Stops;
    }
    if (sceneName == SceneName::k_Map || sceneName == SceneName::k_Rest || sceneName == SceneName::k_Shop ||
        sceneName == SceneName::k_Treasure)
        return PlayClock::Runs;
    return PlayClock::Untouched;
}

void SetPlayClockFor(const std::string& sceneName, const SceneArgument* args) {
    const auto& map = Save::UserData::Instance().Map().Data();
    if (!map) return;
    switch (PlayClockIn(sceneName, args)) {
        case PlayClock::Runs: map->StartUpdateTimer(); return;
        case PlayClock::Stops: map->StopUpdateTimer(); return;
        case PlayClock::Untouched: return;
    }
}

}  // namespace Zelt::App::SceneManagement
