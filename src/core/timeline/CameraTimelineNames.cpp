#include "core/timeline/CameraTimelineNames.h"

#include "engine/assets/Stowage.h"

namespace Zelt::App::Timeline {

std::string BattleCameraDirectorKey(std::string_view timelineName) {
    return "BattleCameraDirectors/" + std::string(timelineName) + ".prefab";
}

std::string BattleCameraBindingKey(std::string_view timelineName) {
    return "BattleCameraTimelines/" + std::string(timelineName) + ".playable[]";
}

std::string GetEffectiveTimelineName(std::string_view baseName, std::string_view extensionName) {
    if (extensionName.empty()) return std::string(baseName);
    std::string combined = std::string(baseName) + "_" + std::string(extensionName);
    if (Engine::Stowage::Locate<Engine::Asset>(BattleCameraDirectorKey(combined))) return combined;
    return std::string(baseName);
}

}  // namespace Zelt::App::Timeline
