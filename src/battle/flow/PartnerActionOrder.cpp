#include "battle/flow/PartnerActionOrder.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IPlayerTurnAction.h"
#include "battle/tokens/Token.h"
#include "core/util/TypeName.h"

namespace Zelt::App::Battle::TokenActionOrder {

IToken& PartnerActionOrder::Token() const { return *m_partner; }

// The turn's own task, its status dropped: no frame of its own between the sequence and the turn.
Engine::Task<> PartnerActionOrder::ExecuteAsync() {
    auto* thinking = m_context->GetActionAs<IPlayerTurnAction>();
    if (!thinking) return Engine::Task<>::Completed();
    return thinking->ExecuteAsync().WithoutResult();
}

std::string_view PartnerActionOrder::ToString() const { return ZeltKit::TypeFullName<PartnerActionOrder>(); }

}  // namespace Zelt::App::Battle::TokenActionOrder
