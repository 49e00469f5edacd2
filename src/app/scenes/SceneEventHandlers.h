#pragma once
// Scene-side hooks of the scene transition manager, implemented by scene components.

#include <string>

#include "app/scenes/SceneArgs.h"

namespace Zelt::App::SceneManagement {

// Called before the scene that holds the component is replaced or unloaded.
class IBeforeDestroyEventHandler {
public:
    virtual ~IBeforeDestroyEventHandler() = default;
    virtual void OnBeforeDestroy() = 0;
};

// Called when the scene that holds the component becomes current again through a return.
class IReturnFromEventHandler {
public:
    virtual ~IReturnFromEventHandler() = default;
    virtual void OnReturnFrom(const std::string& fromSceneName, const SceneArgumentPtr& args) = 0;
};

}  // namespace Zelt::App::SceneManagement
