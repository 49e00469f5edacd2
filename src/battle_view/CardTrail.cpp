/*
 * Provides the trail behind a flying card: RegisterTemplate builds its template in code, Spawn
 * creates an instance from the same address, and PlayArrivalAnimation plays the landing clip on
 * it.
 */
#include "battle_view/CardTrail.h"

#include "battle_view/BattleButtonViews.h"
#include "engine/assets/Stowage.h"
#include "engine/assets/Template.h"
#include "engine/scene/SceneNode.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::Battle::View {

void CardTrail::PlayArrivalAnimation() { ClipPlayerExtensions::SafePlay(m_clipPlayer.Get(), k_arrival); }

void CardTrailSpawner::RegisterTemplate() {
    // A template already found under the address is kept and not replaced.
    if (Engine::Stowage::Locate<Engine::Template>(k_assetAddress)) return;
    Engine::Stowage::RegisterTemplate(k_assetAddress, [](Engine::SceneNode& root) {
        auto& trail = root.AddComponent<Engine::Trail>();
        trail.SetTime(0.2f);
        // Width runs from 36 to 0 and alpha from 0.8 to 0, so the trail tapers and fades out.
        trail.SetWidths(36.0f, 0.0f);
        trail.SetColors(Engine::Color(1.0f, 0.86f, 0.45f, 0.8f), Engine::Color(1.0f, 0.86f, 0.45f, 0.0f));
        auto& player = root.AddComponent<Engine::ClipPlayer>(HudClips({CardTrail::k_arrival}, 0.3f));
        root.AddComponent<CardTrail>().SetClipPlayer(&player);
    });
}

Engine::Task<CardTrail*> CardTrailSpawner::Spawn() {
    auto instance = co_await CreateSceneNodeFromComponentAsync(k_assetAddress, &GetNode());
    CardTrail* trail = instance.Get();
    if (!trail) co_return nullptr;
    // A reused trail may still hold points of its last flight, which would be drawn as a streak to
    // the new card.
    if (auto* renderer = trail->GetNode().GetComponent<Engine::Trail>()) renderer->Clear();
    co_return trail;
}

}  // namespace Zelt::App::Battle::View
