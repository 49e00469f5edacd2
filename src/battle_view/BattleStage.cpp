/*
 * Loads a platform model by id and extension into a stage canvas that is built on the first call
 * and reused afterwards.
 */
#include "battle_view/BattleStage.h"

#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Zelt::App::Battle {

Engine::Task<> SceneBattleStage::LoadPlatform(std::string id, std::string ext) {
    if (!m_loader) {
        auto* parent = m_parent.Get();
        // With the parent gone the task ends without loading anything.
        if (!parent) co_return;
        auto& canvas = Engine::SceneNode::CreateUi("BattleStage", parent);
        if (auto* rect = canvas.GetRectTransform()) {
            // Anchors at opposite corners with no size delta keep the canvas as large as its
            // parent.
            rect->SetAnchorMin({0.0f, 0.0f});
            rect->SetAnchorMax({1.0f, 1.0f});
            rect->SetSizeDelta({0.0f, 0.0f});
        }
        canvas.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(k_sortingOrder);
        auto& ground = canvas.AddComponent<Engine::Ui::Image>();
        ground.SetColor(Engine::Color(0.10f, 0.13f, 0.18f, 1.0f));
        ground.SetRaycastTarget(false);
        m_loader = &DungeonPlatform::PlatformModelLoader::AddStage(canvas);
    }
    auto load = m_loader.Get()->TryLoadPlatform(std::move(id), std::move(ext));
    co_await load;
}

}  // namespace Zelt::App::Battle
