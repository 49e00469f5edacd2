#pragma once
// The debug page of a running battle: seven panels of controls on a UI operator that act on the
// battle's context only through the operations and flags the battle already offers (make and draw
// cards, the hand-card destroy mode, energy, invincibility, health, buffs, enemies, a forced result,
// timeline skip and the clear condition).

#include <string>
#include <utility>
#include <vector>

#include "battle/flow/CardMakeAction.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::App::DebugTools {
class UIOperator;
}

namespace Zelt::App::Battle {
class BattleActionContext;
namespace TokenOperator {
class Token;
}
}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::DebugMenu {

class IDebugMenuRoot {
public:
    virtual ~IDebugMenuRoot() = default;
    virtual DebugTools::UIOperator& UIOperator() const = 0;
    virtual BattleActionContext& Context() const = 0;
    virtual Engine::CancellationToken CancellationToken() const = 0;
};

// Builds the whole page on construction; the controls belong to the operator.
class BattleDebugMenuRoot final : public IDebugMenuRoot {
public:
    BattleDebugMenuRoot(DebugTools::UIOperator& uiOperator, BattleActionContext& context, Engine::CancellationToken cancellationToken);
    DebugTools::UIOperator& UIOperator() const override { return *m_uiOperator; }
    BattleActionContext& Context() const override { return *m_context; }
    Engine::CancellationToken CancellationToken() const override { return m_cancellationToken; }

private:
    DebugTools::UIOperator* m_uiOperator;
    BattleActionContext* m_context;
    Engine::CancellationToken m_cancellationToken;
};

namespace Helper {

struct ItemGroup {
    ItemGroup(std::string label, std::vector<std::string> items, std::vector<std::string> itemNames)
        : Label(std::move(label)), Items(std::move(items)), ItemNames(std::move(itemNames)) {}
    std::string Label;
    std::vector<std::string> Items;
    std::vector<std::string> ItemNames;
    std::string SelectItem;
};

// "<color=red>DebugMenu:</color>label 実行", with "[item]" before " 実行" when there is an item.
void PanelDebugLog(const std::string& label, const std::string& item = {});

}  // namespace Helper

// The master lists: (IDs, texts) over a whole table in its stored order.
using IdsAndTexts = std::pair<std::vector<std::string>, std::vector<std::string>>;
IdsAndTexts GetAllMstCardData();
IdsAndTexts GetAllMstEnemyData();
IdsAndTexts GetAllMstBuffData();

// The selections every page shares (set again when a page is built).
struct Selections {
    ToMovePointType toMovePointType = ToMovePointType::Hand;
    std::string enemySelect;
    bool enemyRemove = false;
    std::string buffSelect;
};
Selections& CurrentSelections();

// The operations behind the controls.
void AddCard(const IDebugMenuRoot& owner, const std::string& cardID);
void ApplyEnergy(const IDebugMenuRoot& owner, int value);
void AddEnergy(const IDebugMenuRoot& owner, int value);
void OnAddBuff(const IDebugMenuRoot& owner, TokenOperator::Token* token);
void OnPartnerAffectAction(const IDebugMenuRoot& owner);
void OnEnemyAffectAction(const IDebugMenuRoot& owner, int position);
void OnEnemyPositionAction(const IDebugMenuRoot& owner, int position);
void ForceWin(const IDebugMenuRoot& owner);
void ForceLose(const IDebugMenuRoot& owner);
void UpdateCondition(const IDebugMenuRoot& owner);

}  // namespace Zelt::App::Battle::DebugMenu
