#pragma once
// Stand-in for the familiar combatant until the real class lands: a token with its special card's
// record whose return only records itself.

#include <memory>
#include <string>
#include <vector>

#include "battle/tokens/Token.h"
#include "engine/task/Task.h"
#include "master/records/SpecialCard.h"

namespace Zelt::App::Battle::TokenOperator {

class TokenReactionScheduler;

class Familiar final : public Token {
public:
    using MstSpecialCardPtr = std::shared_ptr<const Mst::Class::SpecialCard>;

    Familiar(BattleActionContext* context, int maxHp, int hp, MstSpecialCardPtr mstSpecialCard,
             TokenReactionScheduler* /*tokenReactionScheduler*/, std::unique_ptr<IStatusAffect> statusAffect = nullptr)
        : Token(std::string(), context, maxHp, hp, 0, std::move(statusAffect)),
          m_mstSpecialCard(std::move(mstSpecialCard)) {}

    const MstSpecialCardPtr& MstSpecialCard() const { return m_mstSpecialCard; }
    Engine::Task<> ReturnTask(Engine::CancellationToken ct) {
        ct.ThrowIfCancellationRequested();
        Returned().push_back(this);
        co_return;
    }
    // Seen by tests: every familiar whose return ran.
    static std::vector<const Familiar*>& Returned() {
        static std::vector<const Familiar*> s_returned;
        return s_returned;
    }

private:
    MstSpecialCardPtr m_mstSpecialCard;
};

using FamiliarPtr = std::shared_ptr<Familiar>;

}  // namespace Zelt::App::Battle::TokenOperator
