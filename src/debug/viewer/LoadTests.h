#pragma once
// Two components for trying the keyed asset system by hand in a test scene: one loads a scene-node
// template by key and places an instance of it under its own node; the other only checks that a folder
// to test was assigned.

#include <optional>
#include <string>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/Template.h"
#include "engine/scene/Component.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Viewer {

class LoadTestSceneNode final : public Engine::Component {
public:
    std::string key;
    // The load's handle, once the load has finished.
    std::optional<Engine::AssetHandle<Engine::Template>> opHandle;
    bool LoadStarted() const { return m_started; }
    bool Instantiated() const { return m_instantiated; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Task<> LoadTask();
    Engine::CancellationTokenSource m_destroy;
    bool m_started = false;
    bool m_instantiated = false;
};

class LoadTestTimeline final : public Engine::Component {
public:
    // The folder to test (a catalogue path); empty: not assigned.
    std::string m_folder;

protected:
    void Start() override;
};

}  // namespace Zelt::App::Viewer
