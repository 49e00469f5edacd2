/*
 * Sets up a token tied to its special card and runs its departure, a return animation followed by
 * destruction.
 */
#include "battle/tokens/Familiar.h"

#include "battle/tokens/helper/MstFinders.h"

namespace Zelt::App::Battle::TokenOperator {

Familiar::Familiar(BattleActionContext* context, int maxHp, int hp, MstSpecialCardPtr mstSpecialCard,
                   TokenOperator::TokenReactionScheduler* tokenReactionScheduler,
                   std::unique_ptr<IStatusAffect> statusAffect)
    : Token({}, context, maxHp, hp, 0, std::move(statusAffect), tokenReactionScheduler), m_mstSpecialCard(std::move(mstSpecialCard)) {}

Engine::Task<> Familiar::ReturnTask(Engine::CancellationToken ct) {
    // Without a context the animation is skipped, yet the destroy step below still runs.
    if (Context()) {
        auto sequence = CreateCameraTimelineSequence();
        sequence.RegisterReaction(0, this, BattleParameter::k_tokenReactionReturn, {}, nullptr, false, 1.0f,
                                  DirectorWrapMode::None);
        auto play = sequence.PlayAsync(*Context(), BattleParameter::k_timelineReturn);
        // Waiting here keeps the destroy step from starting until the timeline has finished.
        co_await play;
    }
    auto destroy = DestroyTask(ct);
    co_await destroy;
}

}  // namespace Zelt::App::Battle::TokenOperator
