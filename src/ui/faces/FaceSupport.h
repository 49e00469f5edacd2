#pragma once
// Pictures loaded by key into the faces' images, through the shared image loader (released on
// replacement or destruction); a key the catalogue lacks leaves the image as it was.

#include <string>

#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"

namespace Zelt::App::UI::Faces {

namespace FaceImages {
// Loads the key and shows it on the image; true when the image has a picture afterwards. An empty key,
// or one the catalogue lacks (with a warning), leaves the image as it was; a failed load is logged.
Engine::Task<bool> LoadPictureTask(Engine::Handle<Engine::Ui::Image> image, std::string key,
                                   Engine::CancellationToken ct = {});
// Gives back the image's picture and clears its sprite.
void ReleasePicture(Engine::Ui::Image& image);
bool HasPicture(const Engine::Ui::Image& image);
}  // namespace FaceImages

}  // namespace Zelt::App::UI::Faces
