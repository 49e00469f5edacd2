#pragma once
// Button guides: prompts that follow the kind of controller the player used last. The icon changer
// shows the one icon set of that kind; the text changer shows its controller-only hints for every kind
// but keyboard and mouse. Both stay blank until the input wrapper exists.

#include <array>
#include <vector>

#include "core/input/InputSystemManager.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::App::Settings {

using ControllerType = InputManagement::InputSystemManager::ControllerType;

// Waits, once per update, for the input wrapper, then follows its latest controller type (the current
// one at once, then every change) for as long as the component lives.
class ControllerTypeFollower : public Engine::Component {
public:
    virtual void OnChangeUI(ControllerType type) = 0;

protected:
    void StartFollowing() { SetupTask().Forget(); }
    void OnDestroy() override { m_subscription.Dispose(); }

private:
    Engine::Task<> SetupTask();
    Engine::Subscription m_subscription;
};

class GuideButtonUIChanger : public ControllerTypeFollower {
public:
    enum Root { PlayStation5 = 0, NintendoSwitch = 1, Xbox = 2, Pc = 3, SteamDeck = 4 };
    void SetRoots(std::array<Engine::SceneNode*, 5> roots);
    // Shows exactly the root of the type (none for Invalid).
    void OnChangeUI(ControllerType type) override;

protected:
    void Awake() override;

private:
    std::array<Engine::Handle<Engine::SceneNode>, 5> m_roots;
};

class GuideButtonUITextChanger : public ControllerTypeFollower {
public:
    explicit GuideButtonUITextChanger(bool valid = true) : m_valid(valid) {}
    void SetControllerOnlyUIs(std::vector<Engine::SceneNode*> nodes);
    void OnChangeUI(ControllerType type) override;

protected:
    void Awake() override;

private:
    std::vector<Engine::Handle<Engine::SceneNode>> m_controllerOnlyActiveUIs;
    bool m_valid = true;
};

}  // namespace Zelt::App::Settings
