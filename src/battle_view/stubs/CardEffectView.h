#pragma once
// Stand-in for the shared card-flight service until the real one lands: the effect-form flight of a
// card view into a pile, as a straight move that shrinks the card.

#include "battle_view/CardPileViews.h"
#include "battle_view/CardView.h"
#include "engine/anim/Tween.h"
#include "engine/anim/Tweener.h"
#include "engine/scene/Component.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::View {

class CardEffectView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr float k_moveSeconds = 0.3f;

    // The card in its effect form (face down) flies into the pile; ends when it has landed.
    Engine::Task<> ImmediateMoveEffectAsync(ICardView& view, CardMovePointViewBase& to) {
        auto& t = view.transform();
        view.Close(true);
        Engine::Tween::Kill(t);
        Engine::Tween::Scale(t, 0.5f, k_moveSeconds);
        auto& move = Engine::Tween::Move(t, to.EntryCardPoint().Position(), k_moveSeconds);
        auto flight = move.ToTask();
        co_await flight;
    }
};

}  // namespace Zelt::App::Battle::View
