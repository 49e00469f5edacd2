#pragma once
// Offers the battle debug page in the debug console while a battle runs: once the battle has started
// (its partner and field enemies in place) the console gets a "Battle" panel built over the battle's
// context; the panel goes when the battle ends. Does nothing while the console is off.

namespace Zelt::App::Battle {
class BattleActionContext;
}

namespace Zelt::App::DebugTools {

inline constexpr const char* k_battlePanelName = "Battle";

// For the battle scene's context hook.
void OfferBattlePanel(Battle::BattleActionContext& context);

}  // namespace Zelt::App::DebugTools
