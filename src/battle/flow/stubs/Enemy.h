#pragma once
// Stand-in for the enemy combatant until the real class lands: a token on the enemies' side with its
// master record. Only what the turn flow reads.

#include <memory>
#include <string>

#include "battle/tokens/Token.h"
#include "master/records/Enemy.h"

namespace Zelt::App::Battle::TokenOperator {

class Enemy : public Token {
public:
    Enemy(BattleActionContext* context, std::shared_ptr<const Mst::Class::Enemy> mstEnemy, int maxHp, int hp,
          std::unique_ptr<IStatusAffect> statusAffect = nullptr)
        : Token(mstEnemy ? mstEnemy->ID().Str() : std::string(), context, maxHp, hp, 0,
                std::move(statusAffect)),
          MstEnemy(std::move(mstEnemy)) {}
    bool IsEnemy() const override { return true; }

    std::shared_ptr<const Mst::Class::Enemy> MstEnemy;
};

}  // namespace Zelt::App::Battle::TokenOperator
