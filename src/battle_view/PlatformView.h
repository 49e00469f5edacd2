#pragma once
// The battle's background: the battle record's platform on the stage the battle scene lends.

#include "battle/view/ViewContract.h"

namespace Zelt::App::Battle::View {

class PlatformView final : public Helper::IViewInitializable {
public:
    // Starts the load and does not wait for it: the battle starts while its stage comes in. Only the
    // battle's own context names a battle record; without a stage nothing loads.
    void Setup(IManageableBattleAction& manageable) override;
};

}  // namespace Zelt::App::Battle::View
