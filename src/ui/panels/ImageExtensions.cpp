#include "ui/panels/ImageExtensions.h"

#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::UI::ImageExtensions {

using namespace Engine;

namespace {

// One release per entry; it also removes the entry.
struct ReleaseEntry {
    std::optional<AssetHandle<Asset>> handle;
    void Run() {
        if (handle) handle->Release();
        handle.reset();
    }
};

struct Tables {
    Loader spriteLoader;
    Loader texture2DLoader;
    std::map<const Component*, std::shared_ptr<ReleaseEntry>> componentToDisposable;
};

std::unique_ptr<Tables>& TablesSlot() {
    static std::unique_ptr<Tables> tables;
    return tables;
}

Tables& Get() {
    auto& tables = TablesSlot();
    if (!tables) tables = std::make_unique<Tables>();
    return *tables;
}

}  // namespace

void OnDidReload() { TablesSlot() = std::make_unique<Tables>(); }

Task<AssetHandle<Asset>> Loader::LoadAsync(Component& component, std::string address, CancellationToken token) {
    if (auto found = m_componentToCTS.find(&component); found != m_componentToCTS.end()) found->second->Cancel();
    auto cts = std::make_shared<CancellationTokenSource>(
        CancellationTokenSource::CreateLinked({token, component.DestroyToken()}));
    m_componentToCTS[&component] = cts;
    // The asset system drops a request whose wait was cancelled, so an overtaken asset is never kept.
    return Stowage::LoadAsync<Asset>(std::move(address), cts->Token());
}

void EntryOnDestroyReleaseResource(Component& component, AssetHandle<Asset> asset) {
    auto entry = std::make_shared<ReleaseEntry>();
    entry->handle.emplace(std::move(asset));
    Get().componentToDisposable[&component] = entry;
    const Component* key = &component;
    std::weak_ptr<ReleaseEntry> weak = entry;
    component.OnEnd([key, weak] {
        if (auto live = weak.lock()) {
            live->Run();
            auto& map = Get().componentToDisposable;
            if (auto found = map.find(key); found != map.end() && found->second == live) map.erase(found);
        }
    });
}

void ReleaseComponentResource(const Component& component) {
    auto& map = Get().componentToDisposable;
    auto found = map.find(&component);
    if (found == map.end()) return;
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
    if (!image.Sprite().empty()) ReleaseSprite(image);
    Handle<Ui::Image> target(&image);
    try {
        AssetHandle<Asset> handle = co_await Get().spriteLoader.LoadAsync(image, address, token);
        if (!target) co_return;
        target->SetSprite(address);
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
