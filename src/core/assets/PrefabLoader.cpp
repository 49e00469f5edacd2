#include "core/assets/PrefabLoader.h"

#include <memory>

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
    return LoadCore(m_bindObject, std::move(assetAddress), parent, std::move(ct));
}

Task<Handle<SceneNode>> PrefabLoader::Load(std::string assetAddress) {
    return Load(std::move(assetAddress), nullptr, {});
}

Task<Handle<SceneNode>> PrefabLoader::LoadCore(Handle<SceneNode> bind, std::string address, SceneNode* parent,
                                               CancellationToken ct) {
    CancelUnlessDone linked{std::make_shared<CancellationTokenSource>(
        CancellationTokenSource::CreateLinked({ct, Detail::BindToken(bind)}))};
    try {
        Log::Info("<color=cyan>PrefabLoader > 新規読み込み：" + address + "</color>");
        auto node = co_await Stowage::InstantiateAsync(address, parent, {.worldPositionStays = false},
                                                       linked.source->Token());
        linked.done = true;
        Log::Info("<color=green>PrefabLoader > 新規読み込み成功：" + address + "</color>");
        auto release = [node] {
            if (SceneNode* n = node.Get()) Stowage::ReleaseInstance(*n);
        };
        if (bind) {
            bind->OnEnd(release);
        } else {
            release();
        }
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
