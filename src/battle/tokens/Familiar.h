#pragma once
// A combatant summoned on the player's side by a special card, and the field's collection of them.

#include <memory>
#include <string>
#include <string_view>

#include "battle/tokens/Token.h"
#include "engine/rx/ReactiveCollection.h"
#include "master/records/SpecialCard.h"

namespace Zelt::App::Battle::TokenOperator {

class Familiar final : public Token {
public:
    using MstSpecialCardPtr = std::shared_ptr<const Mst::Class::SpecialCard>;

    // No name and no money of its own.
    Familiar(BattleActionContext* context, int maxHp, int hp, MstSpecialCardPtr mstSpecialCard,
             TokenOperator::TokenReactionScheduler* tokenReactionScheduler, std::unique_ptr<IStatusAffect> statusAffect = nullptr);

    const MstSpecialCardPtr& MstSpecialCard() const { return m_mstSpecialCard; }
    // Leaves with the return timeline, then the destroy step.
    Engine::Task<> ReturnTask(Engine::CancellationToken ct);

private:
    MstSpecialCardPtr m_mstSpecialCard;
};

using FamiliarPtr = std::shared_ptr<Familiar>;

// The familiars on the field; observers hear of every one added and removed.
class Familiars : public Engine::ReactiveCollection<FamiliarPtr> {};

}  // namespace Zelt::App::Battle::TokenOperator
