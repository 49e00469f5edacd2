#pragma once
// The camera timeline spawner's name rule, as the timeline requests need it: a character's own camera
// director when the catalogue has one, else the shared one.

#include <string>
#include <string_view>

#include "engine/assets/Stowage.h"

namespace Zelt::App::Battle::Direction {

class CameraTimelineSpawner {
public:
    static std::string GetEffectiveTimelineName(std::string_view baseName, std::string_view extensionName) {
        if (extensionName.empty()) return std::string(baseName);
        std::string combined = std::string(baseName) + "_" + std::string(extensionName);
        if (Engine::Stowage::Locate<Engine::Asset>(combined)) return combined;
        return std::string(baseName);
    }
};

}  // namespace Zelt::App::Battle::Direction
