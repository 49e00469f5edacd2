#pragma once
// The point exchange's model: the style levels of the current tab (permanent abilities or next-run
// bonuses) with their bought state, the permanent purchase counters, and the purchase itself, which
// spends reputation points behind a confirmation and saves at once.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/task/Task.h"
#include "master/records/StyleLevel.h"

namespace Zelt::App::Home::Exchange {

struct StyleAbilityData {
    std::shared_ptr<const Mst::Class::StyleLevel> StyleLevelInfo;
    bool IsUnlocked = false;
};

class StyleModel {
public:
    using LevelPtr = std::shared_ptr<const Mst::Class::StyleLevel>;
    // What a purchase asks of its screen, which shows the dialog and plays the cues (the model calls
    // no dialog or sound service): the confirmation with the ability's text, answered with the pressed
    // button's index, and a system sound effect by cue.
    using ConfirmDialog = std::function<Engine::Task<int>(std::string message)>;
    using PlaySE = std::function<void(const std::string& cue)>;

    static constexpr const char* k_confirmDialogID = "d_pointexchange_confirm";

    // Without a dialog nothing is bought; without a sound player the cues are silent.
    StyleModel(ConfirmDialog confirm, PlaySE playSE);

    bool IsPermanent() const { return m_isPermanent; }
    bool IsUnlockedAbility(const std::string& styleLevelID) const;
    bool CanUnlockAbility(const Mst::Class::StyleLevel& styleLevel) const;
    // The style's name, or the unknown mark while the player does not own the style.
    std::string GetStyleName(const std::string& styleID) const;
    int GetUnlockCount() const;
    int GetMaxUnlockCount() const;
    std::vector<StyleAbilityData> GetAbilityDataList() const;
    bool ChangeTab(bool isPermanent);
    int ReputationPoint() const;
    // True when the level was bought.
    Engine::Task<bool> UnlockAbilityTask(LevelPtr styleLevelInfo);

private:
    ConfirmDialog m_confirm;
    PlaySE m_playSE;
    bool m_isPermanent = true;
};

}  // namespace Zelt::App::Home::Exchange
