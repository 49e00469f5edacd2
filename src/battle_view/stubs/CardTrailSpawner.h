/*
 * Lends out glowing squares that follow flying cards and takes them back for reuse. Spawn hands
 * over a pooled trail or builds a new one, in both cases visible and at full colour. The borrower
 * fades it with PlayArrivalAnimation and gives it back through Return, which hides it and parks it
 * under the spawner. The pool holds only trails that are not lent out.
 */
#pragma once
// Stand-in until the draw flights land: the trail behind a flying card and its pool. A trail is a
// small glowing square; its arrival is a short fade.

#include <vector>

#include "battle_view/TokenViews.h"
#include "engine/anim/Tween.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"

namespace Zelt::App::Battle::View {

class CardTrail final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void PlayArrivalAnimation() {
        if (auto* image = GetNode().GetComponent<Engine::Ui::Image>()) {
            image->SetColor(Engine::Color(1.0f, 0.9f, 0.5f, 0.9f));
            Engine::Tween::Color(
                *image, [image] { return image->GetColor(); }, [image](Engine::Color c) { image->SetColor(c); },
                Engine::Color(1.0f, 0.9f, 0.5f, 0.0f), 0.4f);
        }
    }
};

class CardTrailSpawner final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_assetAddress = "UI/CardTrail";

    Engine::Task<CardTrail*> Spawn() {
        CardTrail* trail = nullptr;
        // A pooled handle that no longer resolves is dropped and the next one tried, so a pool of
        // dead trails just empties and a new trail is built.
        while (!m_pool.empty() && !trail) {
            trail = m_pool.back().Get();
            m_pool.pop_back();
        }
        if (!trail) {
            auto& node = PlaceUi("CardTrail", GetNode(), {0.0f, 0.0f}, {40.0f, 40.0f});
            node.AddComponent<Engine::Ui::Image>().SetRaycastTarget(false);
            trail = &node.AddComponent<CardTrail>();
        }
        // A reused trail may still have the zero alpha its arrival fade ended on, so the colour is
        // set before it is shown.
        if (auto* image = trail->GetNode().GetComponent<Engine::Ui::Image>())
            image->SetColor(Engine::Color(1.0f, 0.9f, 0.5f, 0.9f));
        trail->GetNode().SetActive(true);
        co_return trail;
    }
    // Call it once per Spawn: the pool does not look for duplicates, and a trail returned twice
    // could be lent to two cards.
    void Return(CardTrail& trail) {
        Engine::Tween::Kill(trail.GetTransform());
        trail.GetNode().SetActive(false);
        trail.GetTransform().SetParent(&GetTransform(), true);
        m_pool.emplace_back(&trail);
    }
    std::size_t PooledCount() const { return m_pool.size(); }

private:
    std::vector<Engine::Handle<CardTrail>> m_pool;
};

}  // namespace Zelt::App::Battle::View
