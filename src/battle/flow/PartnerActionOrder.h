#pragma once
// The partner's order: the whole player turn, run once at the end of every pass of the turn sequence.

#include <string_view>

#include "battle/tokens/IActionOrder.h"

namespace Zelt::App::Battle {
class BattleActionContext;
namespace TokenOperator {
class Partner;
}
}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::TokenActionOrder {

class PartnerActionOrder final : public IActionOrder {
public:
    PartnerActionOrder(BattleActionContext& context, int executeIndex, TokenOperator::Partner& partner)
        : m_executeIndex(executeIndex), m_context(&context), m_partner(&partner) {}

    IToken& Token() const override;
    int ExecuteIndex() const override { return m_executeIndex; }
    Engine::Task<> ExecuteAsync() override;
    std::string_view ToString() const override;

private:
    int m_executeIndex;
    BattleActionContext* m_context;
    TokenOperator::Partner* m_partner;
};

}  // namespace Zelt::App::Battle::TokenActionOrder
