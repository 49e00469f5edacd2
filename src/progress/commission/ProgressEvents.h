#pragma once
// One plain door for the code where progress happens: each raiser tells the commission board first and
// the achievement hub second, as the notice requires. The battle reaches both through its own
// interfaces (BattleHubs); the run's scenes call the raisers below.

#include <string>

#include "battle/flow/BattleServices.h"
#include "engine/task/Task.h"
#include "progress/commission/CommissionManager.h"

namespace Zelt::App::Progress {

// The battle's neighbours over the process's hubs (they live as long as the program).
Battle::BattleServices BattleHubs();

// The boot's wait: the platform handler, then (once the save has loaded) the board's creation, release
// and filling, then every achievement restored from the save, set up and connected. Progress of either
// is written to the save as it happens.
Engine::Task<> StartupTask();
// The hooks between the hubs and the save (the all-commissions event, the achievements' writes).
void ConnectHubs();
// The same without waiting, over a save already loaded (tools): hooks, board, achievements.
void SetupHubs();

// A run continued at its resume point: the board's and the hub's progress goes back to what the point
// kept, so the scene that replays counts once what an interrupted play of it had already saved. What
// cannot be undone stays: a commission cleared or collected since (its notice shown, its reward
// given), a commission no longer running, a completed achievement, and achievements also fed outside
// a run. Nothing changes for a point written without progress (older saves). Then saves the slot.
void RestoreResumePointProgress();

// Map scene: the player decided on a node, after the run stored it and its kind.
void RaiseEnterSpace(Commission::NodeType nodeType);
// Map scene after the last level of a mission (next mission drawn and stored): area end, then start.
void RaiseAreaEnd();
void RaiseAreaStart(const std::string& missionID);
// New-run set-up: run start (commissions, then achievements) just before the first area start.
void RaiseDungeonStart();
// Clear scene: area end, then run end with its result; DungeonClear after the play record.
void RaiseDungeonEnd(const Commission::DungeonResult& result);
void RaiseDungeonClear();
// Run menu: a charm added to the run or switched to equipped. newlyGained: a charm the run did not hold
// (the achievement counts only those; the new-run set-up's starting charms pass false).
void RaiseCharmEquipmentChanged(bool newlyGained);
// Shop: a confirmed purchase, after the price was taken.
void RaisePayMoney(int price);
// Rest site: the heal was carried out / the card to enhance was confirmed.
void RaiseRest();
void RaiseCardUpgrade();
// Reward panel and the scenario's money command: money added to the run (signed).
void RaiseAddMoney(int amount);
// Treasure: opened, before its animation.
void RaiseTreasureOpened();
// Closet: the worn costume changed. Event scene: an option of a choice was picked.
void RaiseCostumeChanged();
// A costume was added to the owned ones (reward panel, point exchange, commission reward).
void RaiseCostumeUnlocked();
void RaiseChoose();

}  // namespace Zelt::App::Progress
