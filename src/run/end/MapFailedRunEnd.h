#pragma once
// The save effects of a run that did not clear, without a scene or a view, so that tools end whole runs
// through the same code. The flows that end such a run add its play record and clear its mission
// first; a run that reaches the failure still open (a death in an event) is closed here as a defeat.

namespace Zelt::App::MapFailed {

class MapFailedRunEnd {
public:
    // When the run's mission is still set, closes it as a defeat (clock stopped, play record, mission
    // and resume point cleared, saved); true when it did.
    static bool CloseOpenRun();
    // The run slots reset, every slot saved.
    static void ResetAndSave();
    // A whole failure without the scene: CloseOpenRun, then ResetAndSave.
    static void EndFailedRun();
};

}  // namespace Zelt::App::MapFailed
