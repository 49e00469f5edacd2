#include "ui/faces/FaceSupport.h"

#include <algorithm>

#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::UI::Faces {

using namespace Engine;

namespace FaceImages {

Task<bool> LoadPictureTask(Handle<Ui::Image> image, std::string key, CancellationToken ct) {
    if (key.empty()) co_return image && !image->Sprite().empty();
    AssetHandle<Asset> handle;
    try {
        handle = co_await Stowage::LoadAsync<Asset>(key, ct);
    } catch (const OperationCanceledError&) {
        throw;
    } catch (const std::exception& e) {
        Log::Warning("The picture '" + key + "' cannot be shown: " + e.what());
        co_return image && !image->Sprite().empty();
    }
    Ui::Image* target = image.Get();
    if (!target) co_return false;  // the handle gives the use back
    LoadedPicture* holder = target->GetNode().GetComponent<LoadedPicture>();
    if (!holder) holder = &target->GetNode().AddComponent<LoadedPicture>();
    holder->Hold(std::move(handle));
    target->SetSprite(key);
    co_return true;
}

void ReleasePicture(Ui::Image& image) {
    if (auto* holder = image.GetNode().GetComponent<LoadedPicture>()) holder->Release();
    image.SetSprite("");
}

bool HasPicture(const Ui::Image& image) { return !image.Sprite().empty(); }

}  // namespace FaceImages

void ScrollableFace::ScrollVertical(float value) {
    Ui::ScrollRect* area = m_scrollArea.Get();
    if (!area) return;
    area->SetVerticalNormalizedPosition(std::clamp(area->VerticalNormalizedPosition() + value, 0.0f, 1.0f));
}

}  // namespace Zelt::App::UI::Faces
