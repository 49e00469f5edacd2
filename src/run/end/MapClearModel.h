#pragma once
// The save effects of a won run, without a scene or a view, so that tools end whole runs through the
// same code: the commission and achievement notices and the play record when the clear starts, the
// progress, the reset and the one save when the player has closed the result window.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "save/records/MapParameter.h"
#include "save/records/PlayRecordParameter.h"

namespace Zelt::App::MapClear {

class MapClearModel {
public:
    using ReasonID = Save::Parameter::PlayRecordData::ReasonID;

    // One enemy of the last battle's group, in table order.
    struct EnemyCandidate {
        std::string enemyID;
        int targetPriority = 0;
        bool isBoss = false;
    };

    // ClearCircuit for a circuit run or any character but the default one, else ClearChapter.
    static ReasonID ClearReason(bool isCircuit, std::string_view characterID, std::string_view defaultCharacterID);
    // Highest priority first (ties keep table order); the first boss, else the first enemy; "" for none.
    static std::string PickRecordedEnemy(std::vector<EnemyCandidate> candidates);
    // The enemy of the battle just won (the level at the run's current node index, its drawn node's
    // battle, spawn and group); "" with a warning when a link of that chain is missing.
    static std::string LastBattleEnemyID(Save::Parameter::MapParameter& map);

    // Area end, then run end with the run's result (deck cards, style, equipped charms).
    static void NotifyCommission();
    // The run's play record with its reason and last boss; nothing is saved.
    static void AddPlayRecord();
    // The character's progress (not for a circuit run), the run slots reset, every slot saved.
    static void UpdateProgress();

    // The clear's start: notices and record, then shown (the scene's activity and result window), then
    // the clear achievement.
    static void BeginClear(const std::function<void()>& shown = {});
    // A whole clear without the scene: BeginClear, then UpdateProgress.
    static void EndClearedRun();
};

}  // namespace Zelt::App::MapClear
