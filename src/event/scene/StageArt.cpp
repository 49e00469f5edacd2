#include "event/scene/StageArt.h"

#include "engine/assets/Stowage.h"
#include "engine/render/SpriteView.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"
#include "event/scene/StageRunners.h"

namespace Zelt::App::Event {

namespace {

using Engine::SceneNode;
using Engine::Stowage;

std::string TileKey(const std::string& key, int row, int column) {
    return key + "/" + std::to_string(row) + "_" + std::to_string(column) + ".png";
}

bool IsPicture(const std::string& key) { return Stowage::Locate<Engine::Sprite>(key) || Stowage::Locate<Engine::Texture>(key); }

// A picture of `pixels` high drawn `units` high.
Engine::SpriteView& AddSprite(SceneNode& node, const std::string& key, float pixels, float units, int order) {
    node.SetLayer(StageArt::k_stageLayer);
    auto& view = node.AddComponent<Engine::SpriteView>();
    view.SetSprite(key);
    view.SetPixelsPerUnit(pixels / units);
    view.SetSortingOrder(order);
    return view;
}

void BuildBackdrop(SceneNode& root, const std::string& key) {
    root.AddComponent<BackgroundController>();
    // 1920 x 1080 in 480 x 270 tiles, somewhat larger than the view, so a camera that pans or
    // closes in still sees the backdrop at its edges.
    constexpr int n = StageArt::k_backdropTiles;
    const float tileH = StageArt::k_viewHeight * 1.4f / n;
    const float tileW = tileH * 16.0f / 9.0f;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column) {
            auto& tile = SceneNode::Create("Tile", &root);
            tile.GetTransform().SetLocalPosition({(column - (n - 1) * 0.5f) * tileW, ((n - 1) * 0.5f - row) * tileH, 10.0f});
            // A hair larger than its cell: neighbouring tiles overlap, so no seam shows between them.
            AddSprite(tile, TileKey(key, row, column), 270.0f, tileH * 1.01f, StageArt::k_backdropOrder);
        }
}

void BuildFigure(SceneNode& root, const std::string& key) {
    // Drawn from its feet: the picture's centre stands half its height above the node.
    constexpr float height = StageArt::k_viewHeight * 0.6f;
    auto& figure = SceneNode::Create("Figure", &root);
    figure.GetTransform().SetLocalPosition({0.0f, height * 0.5f, 0.0f});
    AddSprite(figure, key, 256.0f, height, 0);
}

void BuildIcon(SceneNode& root, const std::string& key) {
    AddSprite(SceneNode::Create("Badge", &root), key, 64.0f, 1.2f, 50);
}

}  // namespace

std::string StageArt::TemplateFor(const std::string& key) {
    if (key.empty() || Stowage::Locate<Engine::Template>(key)) return key;
    const bool tiled = IsPicture(TileKey(key, 0, 0));
    if (!tiled && !IsPicture(key)) return key;
    // Icons are the pictures named as such; every other single picture is a figure.
    const bool icon = !tiled && key.find("Icon") != std::string::npos;
    const std::string templateKey = std::string(k_templatePrefix) + (tiled ? "Backdrop/" : icon ? "Icon/" : "Figure/") + key;
    if (!Stowage::Locate<Engine::Template>(templateKey))
        Stowage::RegisterTemplate(templateKey, [key, tiled, icon](SceneNode& root) {
            if (tiled) BuildBackdrop(root, key);
            else if (icon) BuildIcon(root, key);
            else BuildFigure(root, key);
        });
    return templateKey;
}

void StageArt::SendBehindScenarioBackdrops(SceneNode& backdrop) {
    for (auto* view : backdrop.GetComponentsInChildren<Engine::SpriteView>(Engine::IncludeInactive::Yes)) view->SetSortingOrder(k_nodeBackdropOrder);
}

}  // namespace Zelt::App::Event
