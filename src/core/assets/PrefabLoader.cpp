#include "core/assets/PrefabLoader.h"

#include <memory>
#include <utility>
#include <vector>

namespace Zelt::App::ResourceManagement {

using namespace Zelt::Engine;

namespace {

// Cancels the request when the call ends before its instance arrived (its own wait cancelled by an
// owner we do not know), so the keyed asset system never leaves an instance nobody owns.
struct CancelUnlessDone {
    std::shared_ptr<CancellationTokenSource> source;
    bool done = false;
    ~CancelUnlessDone() {
        if (!done) source->Cancel();
        source->Dispose();
    }
};

}  // namespace

Task<Handle<SceneNode>> PrefabLoader::Load(std::string assetAddress, SceneNode* parent,
                                           CancellationToken ct) {
    return LoadCore(m_bindObject, m_instances, std::move(assetAddress), parent, std::move(ct));
}

std::size_t PrefabLoader::HeldInstanceCount() const {
    std::size_t count = 0;
    for (const auto& node : m_instances->nodes) count += node ? 1 : 0;
    return count;
}

void PrefabLoader::Keep(const Handle<SceneNode>& bind, const std::shared_ptr<Instances>& instances,
                        const Handle<SceneNode>& node) {
    if (!bind || !bind->IsAlive()) {
        if (SceneNode* n = node.Get()) Stowage::ReleaseInstance(*n);
        return;
    }
    // Instances destroyed meanwhile need no release; dropping them keeps the list as long as the live ones.
    std::erase_if(instances->nodes, [](const Handle<SceneNode>& held) { return !held; });
    instances->nodes.push_back(node);
    if (std::exchange(instances->hooked, true)) return;
    bind->OnEnd([instances] {
        auto nodes = std::move(instances->nodes);
        instances->nodes.clear();
        for (const auto& held : nodes)
            if (SceneNode* n = held.Get()) Stowage::ReleaseInstance(*n);
    });
}

Task<Handle<SceneNode>> PrefabLoader::Load(std::string assetAddress) {
    return Load(std::move(assetAddress), nullptr, {});
}

Task<Handle<SceneNode>> PrefabLoader::LoadCore(Handle<SceneNode> bind, std::shared_ptr<Instances> instances,
                                               std::string address, SceneNode* parent, CancellationToken ct) {
    CancelUnlessDone linked{std::make_shared<CancellationTokenSource>(
        CancellationTokenSource::CreateLinked({ct, Detail::BindToken(bind)}))};
    try {
        ZELT_LOG_INFO("<color=cyan>PrefabLoader > 新規読み込み：" + address + "</color>");
        auto node = co_await Stowage::InstantiateAsync(address, parent, {.worldPositionStays = false},
                                                       linked.source->Token());
        linked.done = true;
        ZELT_LOG_INFO("<color=green>PrefabLoader > 新規読み込み成功：" + address + "</color>");
        Keep(bind, instances, node);
        co_return node;
    } catch (const OperationCanceledError&) {
        throw;
    } catch (const InvalidKeyError&) {
        Log::Error("PrefabLoader\u3000指定されたkeyがAssetShelfに登録されていません\u3000key: " + address);
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e);
        throw;
    }
}

}  // namespace Zelt::App::ResourceManagement
