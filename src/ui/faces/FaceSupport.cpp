#include "ui/faces/FaceSupport.h"

#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "ui/panels/ImageExtensions.h"

namespace Zelt::App::UI::Faces {

using namespace Engine;

namespace FaceImages {

Task<bool> LoadPictureTask(Handle<Ui::Image> image, std::string key, CancellationToken ct) {
    // A face with a key the catalogue lacks keeps what it shows: content may name pictures not drawn yet.
    if (key.empty() || !image) co_return image && HasPicture(*image);
    if (!Stowage::Locate<Asset>(key)) {
        Log::Warning("The picture '" + key + "' cannot be shown: the catalogue has no such key.");
        co_return HasPicture(*image);
    }
    auto load = ImageExtensions::LoadSpriteTask(*image, key, ct);
    co_await load;
    ct.ThrowIfCancellationRequested();
    co_return image && HasPicture(*image);
}

void ReleasePicture(Ui::Image& image) { ImageExtensions::ReleaseSprite(image); }

bool HasPicture(const Ui::Image& image) { return !image.Sprite().empty(); }

}  // namespace FaceImages

}  // namespace Zelt::App::UI::Faces
