#pragma once
// The run state one battle reads and changes: the run (style, partner, HP, charms), the deck, the
// battle slot, the player's records and the settings. A battle writes no save by itself: it asks its
// owner through `save`, which the game's scene turns into slot writes and a headless battle leaves empty.

#include <functional>
#include <memory>

#include "save/records/BattleParameter.h"
#include "save/records/DeckParameter.h"
#include "save/records/MapParameter.h"
#include "save/records/PlayerParameter.h"
#include "save/records/SettingParameter.h"

namespace Zelt::App::Battle {

struct BattleRunState {
    enum class Slot { Player, Deck };

    std::shared_ptr<Save::Parameter::MapParameter> map;
    std::shared_ptr<Save::Parameter::DeckParameter> deck;
    std::shared_ptr<Save::Parameter::BattleParameter> battle;
    std::shared_ptr<Save::Parameter::PlayerParameter> player;
    std::shared_ptr<const Save::Parameter::SettingParameter> setting;
    std::function<void(Slot)> save;

    void RequestSave(Slot slot) const {
        if (save) save(slot);
    }
    // The save store's slots as they are now, each written back on request.
    static BattleRunState FromUserData();
};

}  // namespace Zelt::App::Battle
