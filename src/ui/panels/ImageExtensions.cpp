/*
 * Loads sprites and textures for image elements and ties each loaded asset to the element that
 * shows it. A load goes through a Loader, which cancels the element's earlier request; the
 * finished handle then becomes the element's release entry, run by an explicit release or at the
 * element's end. The tables are keyed by instance id and sit in one shared block, and a hook on
 * the component's end removes its rows from them.
 */
#include "ui/panels/ImageExtensions.h"

#include <set>

#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::UI::ImageExtensions {

using namespace Engine;

namespace {

// One release per entry; it also removes the entry.
struct ReleaseEntry {
    // Empty once Run has released it, so a second Run does nothing.
    std::optional<AssetHandle<Asset>> handle;
    void Run() {
        if (handle) handle->Release();
        handle.reset();
    }
};

struct Tables {
    Loader spriteLoader;
    Loader texture2DLoader;
    std::map<std::uint64_t, std::shared_ptr<ReleaseEntry>> componentToDisposable;
    // Components whose end already clears their entries: one hook per component, not one per load.
    std::set<std::uint64_t> watched;
};

// The block is held by shared_ptr so that end hooks can keep a weak reference and notice that it
// was replaced.
std::shared_ptr<Tables>& TablesSlot() {
    static std::shared_ptr<Tables> tables;
    return tables;
}

Tables& Get() {
    auto& tables = TablesSlot();
    if (!tables) tables = std::make_shared<Tables>();
    return *tables;
}

// When the component ends, its entries go and its release runs. Tables dropped by a reload are left
// alone (their entries went with them).
void Watch(Component& component) {
    Tables& tables = Get();
    const std::uint64_t id = component.InstanceId();
    if (!tables.watched.insert(id).second) return;
    // After a reload the new block has an empty watched set, so a component loading again gets a
    // second hook. Its first hook then finds the old block gone and returns.
    std::weak_ptr<Tables> weak = TablesSlot();
    component.OnEnd([weak, id] {
        auto live = weak.lock();
        if (!live) return;
        live->watched.erase(id);
        live->spriteLoader.Forget(id);
        live->texture2DLoader.Forget(id);
        if (auto found = live->componentToDisposable.find(id); found != live->componentToDisposable.end()) {
            // The local pointer keeps the entry alive while it leaves the map. It is erased before
            // it runs, so a release that comes back into these tables cannot find it again.
            std::shared_ptr<ReleaseEntry> entry = found->second;
            live->componentToDisposable.erase(found);
            entry->Run();
        }
    });
}

}  // namespace

void OnDidReload() { TablesSlot() = std::make_shared<Tables>(); }

TableSizes Sizes() {
    Tables& tables = Get();
    return {tables.spriteLoader.EntryCount(), tables.texture2DLoader.EntryCount(), tables.componentToDisposable.size(),
            tables.watched.size()};
}

Task<AssetHandle<Asset>> Loader::LoadAsync(Component& component, std::string address, CancellationToken token) {
    const std::uint64_t id = component.InstanceId();
    // When an image asks for A and then for B while A is pending, B's call cancels A's source, and
    // only B goes on to be shown. A source stays in the map after its load has ended, until the
    // next load replaces it or Forget removes it.
    if (auto found = m_componentToCTS.find(id); found != m_componentToCTS.end()) found->second->Cancel();
    // Three things can stop the load: the caller's token, the component's destruction and, through
    // this source, a newer load.
    auto cts = std::make_shared<CancellationTokenSource>(
        CancellationTokenSource::CreateLinked({token, component.DestroyToken()}));
    m_componentToCTS[id] = cts;
    if (component.IsAlive()) Watch(component);
    // The asset system drops a request whose wait was cancelled, so an overtaken asset is never kept.
    return Stowage::LoadAsync<Asset>(std::move(address), cts->Token());
}

void EntryOnDestroyReleaseResource(Component& component, AssetHandle<Asset> asset) {
    auto entry = std::make_shared<ReleaseEntry>();
    entry->handle.emplace(std::move(asset));
    // A component that has already ended has no end left to wait for, so the asset is released at
    // once.
    if (!component.IsAlive()) {
        entry->Run();
        return;
    }
    Get().componentToDisposable[component.InstanceId()] = entry;
    Watch(component);
}

void ReleaseComponentResource(const Component& component) {
    auto& map = Get().componentToDisposable;
    auto found = map.find(component.InstanceId());
    if (found == map.end()) return;
    // Taken out of the map before it runs, as in the end hook.
    std::shared_ptr<ReleaseEntry> entry = found->second;
    map.erase(found);
    entry->Run();
}

void ReleaseSprite(Ui::Image& image) {
    ReleaseComponentResource(image);
    image.SetSprite("");
}

Task<> LoadSpriteTask(Ui::Image& image, std::string address, CancellationToken token) {
    if (address.empty()) {
        Log::Warning("画像のアドレスが指定されていません");
        co_return;
    }
    // The old asset goes before the new load starts, so a failed or cancelled load leaves the
    // element without a picture, not with its former one.
    if (!image.Sprite().empty()) ReleaseSprite(image);
    // The element can be destroyed during the wait, so after it the code uses this handle and not
    // the reference.
    Handle<Ui::Image> target(&image);
    // Exceptions derived from std::exception stop here. A cancellation is swallowed without a log
    // line, an unknown key is logged with its address, and the rest go to the exception log.
    try {
        AssetHandle<Asset> handle = co_await Get().spriteLoader.LoadAsync(image, address, token);
        if (!target) co_return;
        target->SetSprite(address);
        // From here the entry owns the asset, for as long as the element shows it.
        EntryOnDestroyReleaseResource(*target, std::move(handle));
    } catch (const OperationCanceledError&) {
    } catch (const InvalidKeyError&) {
        Log::Error("指定されたkeyがStowageに登録されていません key: " + address);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void ReleaseRawImage(Ui::TextureImage& rawImage) {
    ReleaseComponentResource(rawImage);
    rawImage.SetTexture("");
}

Task<> LoadRawImageTask(Ui::TextureImage& rawImage, std::string address, CancellationToken token) {
    if (address.empty()) {
        Log::Warning("アドレスが指定されていません");
        co_return;
    }
    // No check for a current texture is needed: without a release entry, ReleaseComponentResource
    // simply returns.
    ReleaseRawImage(rawImage);
    Handle<Ui::TextureImage> target(&rawImage);
    try {
        AssetHandle<Asset> handle = co_await Get().texture2DLoader.LoadAsync(rawImage, address, token);
        if (!target) co_return;
        target->SetTexture(address);
        EntryOnDestroyReleaseResource(*target, std::move(handle));
    } catch (const OperationCanceledError&) {
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

}  // namespace Zelt::App::UI::ImageExtensions
