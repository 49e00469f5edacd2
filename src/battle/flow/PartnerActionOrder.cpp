#include "battle/flow/PartnerActionOrder.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IPlayerTurnAction.h"
#include "battle/tokens/Token.h"
#include "core/util/TypeName.h"

namespace Zelt::App::Battle::TokenActionOrder {

IToken& PartnerActionOrder::Token() const { return *m_partner; }

Engine::Task<> PartnerActionOrder::ExecuteAsync() {
    auto* thinking = m_context->GetActionAs<IPlayerTurnAction>();
    if (!thinking) co_return;
    auto task = thinking->ExecuteAsync();
    co_await task;
}

std::string_view PartnerActionOrder::ToString() const { return ZeltKit::TypeFullName<PartnerActionOrder>(); }

}  // namespace Zelt::App::Battle::TokenActionOrder
