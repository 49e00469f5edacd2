#pragma once
// The trail drawn behind a flying card and its pool. The card flights rent a trail, let it follow the
// card and play its "Arrival" when the card lands.

#include "core/assets/PoolSpawnerBase.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/render/Trail.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::View {

class CardTrail final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_arrival = "Arrival";

    void SetClipPlayer(Engine::ClipPlayer* player) { m_clipPlayer = player; }
    Engine::ClipPlayer* ClipPlayer() const { return m_clipPlayer.Get(); }
    void PlayArrivalAnimation();

private:
    Engine::Handle<Engine::ClipPlayer> m_clipPlayer;
};

class CardTrailSpawner final : public ResourceManagement::PoolSpawnerBase<CardTrail> {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_assetAddress = "UI/CardTrail";

    // The trail template under k_assetAddress, when the catalogue has none: a trail renderer and a
    // player with "Arrival".
    static void RegisterTemplate();

    // The most recently returned trail, or a new one under this spawner; active, its old points gone.
    Engine::Task<CardTrail*> Spawn();
};

}  // namespace Zelt::App::Battle::View
