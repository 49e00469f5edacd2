/*
 * Keeps one current wipe and a list of replaced ones that still await release. InTask spawns a
 * wipe, makes it current and plays it in; OutTask plays the current one out and releases
 * everything. Both hold m_isPlayed while they run, so an overlapping call returns at once instead
 * of queueing. WipeInOutScope pairs the two around a piece of work.
 */
#include "app/wipe/WipeManager.h"

#include <exception>

#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Wipe {

using Engine::Task;

namespace {

// Clears the playing flag on every way out: a failed spawn or a cancelled animation must not block
// every later wipe.
class PlayedScope {
public:
    // Sets the flag without testing it, so callers check it first: a second scope would clear the
    // flag while the first still runs.
    explicit PlayedScope(bool& flag) : m_flag(&flag) { *m_flag = true; }
    PlayedScope(const PlayedScope&) = delete;
    PlayedScope& operator=(const PlayedScope&) = delete;
    ~PlayedScope() { *m_flag = false; }

private:
    bool* m_flag;
};

}  // namespace

Engine::SceneNode& WipeManager::WipeRoot() {
    if (auto* root = m_wipeRoot.Get()) return *root;
    return GetNode();
}

// Takes the handle by reference to empty the caller's own, which happens even when the wipe is
// already gone.
void WipeManager::ReleaseWipe(Engine::Handle<WipeBase>& wipe) {
    if (auto* w = wipe.Get()) {
        Engine::SceneNode& node = w->GetNode();
        if (!Engine::Stowage::ReleaseInstance(node)) Engine::Destroy(node);
    }
    wipe = nullptr;
}

Task<> WipeManager::InTask(std::string address, SpawnedCallback onSpawned, Engine::CancellationToken ct) {
    if (m_isPlayed) co_return;
    PlayedScope played(m_isPlayed);
    Engine::Handle<Engine::SceneNode> node = co_await Engine::Stowage::InstantiateAsync(address, &WipeRoot(), {}, ct);
    WipeBase* spawned = node ? node->GetComponent<WipeBase>() : nullptr;
    if (!spawned) {
        if (node) Engine::Stowage::ReleaseInstance(*node.Get());
        throw Engine::InvalidOperationError("WipeBaseを継承したコンポーネントが取得できませんでした");
    }
    Engine::Handle<WipeBase> wipe(spawned);
    // Runs before the frame wait and the animation, so the callback can still set speeds or a
    // caption for this wipe-in.
    if (onSpawned) onSpawned(*spawned);
    co_await Engine::NextFrame(Engine::FramePhase::Update);
    // The old wipe stays up until the new one covers: with A shown and B requested, the list holds
    // A while B plays in. If that animation throws, A stays listed until a later wipe-in or
    // wipe-out completes, or the manager is destroyed.
    if (m_currentWipe) m_registDestroyWipeList.push_back(m_currentWipe);
    m_currentWipe = wipe;
    if (auto* current = m_currentWipe.Get()) {
        co_await current->InTask(ct);
        for (auto& old : m_registDestroyWipeList) ReleaseWipe(old);
        m_registDestroyWipeList.clear();
    }
}

Task<> WipeManager::InTask(WipeTemplateReference reference, SpawnedCallback onSpawned, Engine::CancellationToken ct) {
    co_await InTask(std::move(reference.key), std::move(onSpawned), ct);
}

Task<> WipeManager::OutTask(Engine::CancellationToken ct) {
    if (!m_currentWipe || m_isPlayed) co_return;
    PlayedScope played(m_isPlayed);
    co_await m_currentWipe.Get()->OutTask(ct);
    for (auto& old : m_registDestroyWipeList) ReleaseWipe(old);
    m_registDestroyWipeList.clear();
    ReleaseWipe(m_currentWipe);
}

Task<> WipeManager::WaitWipeEndTask() {
    co_await Engine::WaitUntil([this] { return !m_currentWipe; }, Engine::FramePhase::Update);
}

void WipeManager::OnDestroyChild() {
    // An instance that is not the registered one leaves its wipes alone here.
    if (TryInstance() != this) return;
    for (auto& old : m_registDestroyWipeList) ReleaseWipe(old);
    m_registDestroyWipeList.clear();
    ReleaseWipe(m_currentWipe);
}

WipeManager::WipeInOutScope::WipeInOutScope(std::string address, SpawnedCallback onSpawned) {
    auto* manager = WipeManager::Instance();
    m_inTask = manager->InTask(std::move(address), std::move(onSpawned), {});
}

Task<> WipeManager::WipeInOutScope::DisposeAsync() {
    // A handler cannot contain co_await, so the failure is kept and rethrown after the wipe-out.
    // The wipe-in is awaited first because OutTask does nothing while m_isPlayed is set; a wipe
    // whose animation failed is still current and gets released.
    std::exception_ptr failure;
    try {
        co_await m_inTask;
    } catch (...) {
        failure = std::current_exception();
    }
    if (auto* manager = WipeManager::TryInstance()) co_await manager->OutTask({});
    if (failure) std::rethrow_exception(failure);
}

}  // namespace Zelt::App::Wipe
