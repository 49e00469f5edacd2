#pragma once
// What the run's rules read and change: the run's records and its own random streams. A session
// (the map scene, a test, runsim) owns them; nothing here is process-wide.

#include "engine/runtime/Random.h"
#include "save/records/DeckParameter.h"
#include "save/records/LockParameter.h"
#include "save/records/MapParameter.h"
#include "save/records/StoryParameter.h"

namespace Zelt::App::Run {

class RunContext {
public:
    RunContext(Save::Parameter::MapParameter& mapRecord, Save::Parameter::DeckParameter& deckRecord,
               Engine::RandomStreams& runStreams, Save::Parameter::LockParameter* lockRecord = nullptr,
               Save::Parameter::StoryParameter* storyRecord = nullptr)
        : map(mapRecord), deck(deckRecord), lock(lockRecord), story(storyRecord), streams(runStreams) {
        treasure.SetState(Engine::RandomStreams::DeriveState(streams.SeedValue(), "treasure"));
    }

    Save::Parameter::MapParameter& map;
    Save::Parameter::DeckParameter& deck;
    Save::Parameter::LockParameter* lock;    // null: nothing is locked
    Save::Parameter::StoryParameter* story;  // null: no story waits
    Engine::RandomStreams& streams;

    Engine::IGameRandom& Random(Engine::RandomStream stream) { return streams[stream]; }
    // The treasure's draws have a stream of their own beside the engine's named ones, derived from the
    // streams' seed when the context is made.
    Engine::IGameRandom& TreasureRandom() { return treasure; }

private:
    Engine::XorShiftRandom treasure;
};

}  // namespace Zelt::App::Run
