#pragma once
// WipeManager: the persistent owner of the wipes. It spawns a wipe template under its root, plays it in,
// keeps it while the screen is covered and plays it out and releases it afterwards.

#include <functional>
#include <string>
#include <vector>

#include "app/wipe/WipeBase.h"
#include "core/util/SingletonActorDontDestroy.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Wipe {

// A keyed-asset reference to a wipe's object template, as the story's resources hold one.
struct WipeTemplateReference {
    std::string key;
    bool RuntimeKeyIsValid() const { return !key.empty(); }
};

class WipeManager : public ZeltKit::SingletonActorDontDestroy<WipeManager> {
public:
    using SpawnedCallback = std::function<void(WipeBase&)>;

    // Spawns the template and plays it in; over a shown wipe the old one goes once the new one covers.
    // Dropped (completes at once, nothing spawned) while another wipe-in or wipe-out runs.
    Engine::Task<> InTask(std::string address, SpawnedCallback onSpawned = nullptr,
                          Engine::CancellationToken ct = {});
    // The same with the template named by a reference; a reference without a key fails like an
    // address the catalogue does not know.
    Engine::Task<> InTask(WipeTemplateReference reference, SpawnedCallback onSpawned = nullptr,
                          Engine::CancellationToken ct = {});
    // Plays the current wipe out and releases it; nothing without a current wipe or while one plays.
    Engine::Task<> OutTask(Engine::CancellationToken ct = {});
    // Completes once no wipe is shown.
    Engine::Task<> WaitWipeEndTask();

    bool HasCurrentWipe() const { return m_currentWipe.Get() != nullptr; }
    WipeBase* CurrentWipe() const { return m_currentWipe.Get(); }
    bool IsPlayed() const { return m_isPlayed; }

    // Where wipes are spawned; the manager's own node when none is set.
    void SetWipeRoot(Engine::SceneNode* root) { m_wipeRoot = root; }

    // Covers the screen for a piece of work: made, it starts the wipe-in; disposed, it plays the wipe-out
    // and then reports a failure of the wipe-in.
    class WipeInOutScope {
    public:
        explicit WipeInOutScope(std::string address, SpawnedCallback onSpawned = nullptr);
        // Completes when the wipe-in has finished; may be awaited any number of times.
        Engine::Task<> WaitInTask() const { return m_inTask; }
        Engine::Task<> DisposeAsync();

    private:
        Engine::Task<> m_inTask;
    };

protected:
    void AwakeChild() override {}
    void OnDestroyChild() override;

private:
    Engine::SceneNode& WipeRoot();
    void ReleaseWipe(Engine::Handle<WipeBase>& wipe);

    Engine::Handle<Engine::SceneNode> m_wipeRoot;
    Engine::Handle<WipeBase> m_currentWipe;
    bool m_isPlayed = false;
    std::vector<Engine::Handle<WipeBase>> m_registDestroyWipeList;
};

}  // namespace Zelt::App::Wipe
