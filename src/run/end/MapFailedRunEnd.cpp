#include "run/end/MapFailedRunEnd.h"

#include "app/scenes/SceneArgumentUtility.h"
#include "engine/runtime/Log.h"
#include "save/store/UserData.h"

namespace Zelt::App::MapFailed {

bool MapFailedRunEnd::CloseOpenRun() {
    auto& user = Save::UserData::Instance();
    if (user.Map().Data()->CurrentMissionID().empty()) return false;
    // Nobody recorded this run: without its own record the result window would show another run's.
    Engine::Log::Info("MapFailed: the run is still open; it ends as a defeat");
    SceneManagement::SceneArgumentUtility::ClearSceneTransitionData(Save::Parameter::PlayRecordData::ReasonID::Defeat, "");
    return true;
}

void MapFailedRunEnd::ResetAndSave() {
    auto& user = Save::UserData::Instance();
    user.Reset();
    user.Save();
}

void MapFailedRunEnd::EndFailedRun() {
    CloseOpenRun();
    ResetAndSave();
}

}  // namespace Zelt::App::MapFailed
