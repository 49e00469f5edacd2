#pragma once
// Whole runs, headless: a run session (run/session) from the home's new-run set-up on a fresh new
// player's save to the clear or the failure, played by a random, greedy or scripted player choosing
// among its legal moves, with no views.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/HeadlessFrames.h"
#include "master/records/DifficultyInfo.h"

namespace Zelt::App::Event {
class HeadlessEventPlayer;
}  // namespace Zelt::App::Event

namespace Zelt::Tools::RunSim {

struct WholeRunSetup {
    std::string style;
    // A new player has none, and the home's difficulty window then offers Normal first: the first run's.
    App::Mst::Class::DifficultyType difficulty = App::Mst::Class::DifficultyType::Normal;
    bool greedy = false;
    int seed = 0;
    // A run that takes more steps than this (nodes and scene changes) is cut off as an error.
    int maxSteps = 2000;
    int maxBattleFrames = 200000;
    // Set: the run follows these choices instead of the policy's (the battles still play by it): the
    // map's next nodes by index (the last repeats; an index past the choices takes the last choice),
    // every reward of a panel taken in order with the first of each pick-one, a rest's heal (its skip
    // when the heal is locked), nothing bought at a shop.
    std::vector<int> nodeChoices;
    // The divination opens straight onto the map and grants nothing, as the home's stand-in of it does.
    bool divinationStandIn = false;
    // Set: called once the run has ended, with the run's world bound (what reads the store reads the
    // run's save there).
    std::function<void()> atEnd;
    // Set: the run's events play on this player (runs one after another share one, which keeps its
    // stage and runners); none: the run makes its own. Its chooser becomes the run's policy's.
    App::Event::HeadlessEventPlayer* events = nullptr;
};

struct WholeRunRecord {
    std::string result;  // "Clear", "Failed" or "Retired"
    int floors = 0;      // map levels passed
    int battles = 0;     // battles won
    int money = 0;
    int hp = 0;  // at the run's end
    int maxHp = 0;
    std::vector<std::string> deck;
    std::vector<std::string> charms;
    int seed = 0;
    long long decisions = 0;  // battle moves and node choices
    std::vector<int> nodeChoices;  // the index taken at each map decision, among the next nodes
    long long framesRun = 0;       // the session's frames stepped, fast-forwarded ones included
    long long framesSkipped = 0;   // of those, the ones fast-forward let pass
    std::string error;        // set: the run stopped on a fault (it counts as retired)
};

// One whole run on the process's save store, which its session resets to a new player's first. The
// master data must be loaded.
WholeRunRecord PlayWholeRun(Engine::HeadlessFrames& app, const WholeRunSetup& setup);

std::string RecordJson(const WholeRunRecord& record);

// The batch form of runsim: `--style ID --policy random|greedy --count N --seed S [--difficulty ID]
// [--json]`. Returns the exit code.
int RunBatchMain(const std::vector<std::string>& args);

// runsim's usage: both forms, every switch and the exit codes.
const char* UsageText();

// Whether the arguments ask for the batch form rather than one node from a scenario.
bool IsBatchCommand(const std::vector<std::string>& args);

}  // namespace Zelt::Tools::RunSim
