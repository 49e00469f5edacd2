#pragma once
// Small helpers the faces share: pictures loaded by key into images (one counted use per image,
// released on replacement or destruction), master lookups by text ID, and the scrollable text base.

#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/Asset.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

namespace Zelt::App::UI::Faces {

// Holds the use of the picture an image shows; lives on the image's node.
class LoadedPicture : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void Hold(Engine::AssetHandle<Engine::Asset> handle) { m_handle = std::move(handle); }
    void Release() { m_handle = {}; }
    const std::string& Key() const { return m_handle.Key(); }

protected:
    void OnDestroy() override { Release(); }

private:
    Engine::AssetHandle<Engine::Asset> m_handle;
};

namespace FaceImages {
// Loads the key and shows it on the image; true when the image has a picture afterwards. An empty or
// unknown key, or one that fails to load, leaves the image as it was (logged as a warning).
Engine::Task<bool> LoadPictureTask(Engine::Handle<Engine::Ui::Image> image, std::string key,
                                   Engine::CancellationToken ct = {});
// Gives back the image's picture and clears its sprite.
void ReleasePicture(Engine::Ui::Image& image);
bool HasPicture(const Engine::Ui::Image& image);
}  // namespace FaceImages

// The scrollable description of a face: scrolls its scroll area, when it has one, by a normalised step.
class ScrollableFace : public Engine::Component {
public:
    void SetScrollArea(Engine::Ui::ScrollRect* area) { m_scrollArea = area; }
    Engine::Ui::ScrollRect* ScrollArea() const { return m_scrollArea.Get(); }
    // Moves the vertical position by value, kept within 0..1.
    void ScrollVertical(float value);

private:
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
};

}  // namespace Zelt::App::UI::Faces
