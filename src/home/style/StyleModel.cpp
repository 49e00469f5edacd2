/*
 * Lists the style levels on offer and sells their abilities for reputation points. Permanent
 * abilities and strategy bonuses share the same path: the ability's permanence decides which tab
 * shows a level and which player list records the purchase. Those lists hold style level IDs, not
 * ability IDs. UnlockAbilityTask checks the purchase, waits for the dialog, checks again, and only
 * then grants, records, charges and saves.
 */
#include "home/style/StyleModel.h"

#include <algorithm>

#include "core/text/TextTable.h"
#include "engine/runtime/Log.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Style.h"
#include "master/records/StyleAbility.h"
#include "progress/commission/ProgressEvents.h"
#include "save/store/UserData.h"

namespace Zelt::App::Home::Exchange {

using Mst::MstMemoryManager;
using Mst::MstString;
using AbilityType = Mst::Class::StyleAbility::AbilityType;

namespace {

std::shared_ptr<const Mst::Class::StyleAbility> AbilityOf(const Mst::Class::StyleLevel& level) {
    return MstMemoryManager::StyleAbility()->FindByID(level.AbilityID());
}

bool Contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// A level is offered once its story is finished (an empty condition: always).
bool IsOffered(const Mst::Class::StyleLevel& level) {
    const auto condition = level.Condition().View();
    if (condition.empty()) return true;
    auto story = Save::UserData::Instance().Story().Data();
    return story && story->IsFinishedStory(std::string(condition));
}

constexpr const char* k_errorSE = "se_sys_Error";

// Returns 0, which UnlockAbilityTask takes as a decline, so a model built without a dialog buys
// nothing.
Engine::Task<int> NoConfirmation(std::string) { co_return 0; }

}  // namespace

StyleModel::StyleModel(ConfirmDialog confirm, PlaySE playSE) : m_confirm(std::move(confirm)), m_playSE(std::move(playSE)) {
    // Empty callbacks are replaced here, so the other methods can call both members without
    // testing them.
    if (!m_confirm) m_confirm = NoConfirmation;
    if (!m_playSE) m_playSE = [](const std::string&) {};
}

// A level or ability that the master data lacks counts as not unlocked.
bool StyleModel::IsUnlockedAbility(const std::string& styleLevelID) const {
    auto level = MstMemoryManager::StyleLevel()->FindByID(MstString::Borrow(styleLevelID));
    if (!level) return false;
    auto ability = AbilityOf(*level);
    if (!ability) return false;
    auto player = Save::UserData::Instance().Player().Data();
    return Contains(ability->IsPermanent() ? player->PointUnlockAbilityList() : player->StrategyBonusList(), styleLevelID);
}

bool StyleModel::CanUnlockAbility(const Mst::Class::StyleLevel& styleLevel) const {
    // Points equal to the price are enough: 50 points buy a level that costs 50 and leave 0.
    return !IsUnlockedAbility(styleLevel.ID().Str()) && ReputationPoint() >= styleLevel.NeedExp();
}

std::string StyleModel::GetStyleName(const std::string& styleID) const {
    auto style = MstMemoryManager::Style()->FindByID(MstString::Borrow(styleID));
    if (!style) return {};
    // A style not owned yet keeps its name hidden, as the run preparation hides it.
    auto player = Save::UserData::Instance().Player().Data();
    if (!player || !player->HasStyle(styleID)) return TextTable::GetUIText("Home_Prep_Unknown");
    return style->Name().Str();
}

// Counts permanent abilities whichever tab is open, unlike GetAbilityDataList, which follows the
// tab.
int StyleModel::GetUnlockCount() const {
    int count = 0;
    for (const auto& level : MstMemoryManager::StyleLevel()->Records()) {
        auto ability = AbilityOf(*level);
        if (ability && ability->IsPermanent() && IsUnlockedAbility(level->ID().Str())) ++count;
    }
    return count;
}

int StyleModel::GetMaxUnlockCount() const {
    int count = 0;
    for (const auto& level : MstMemoryManager::StyleLevel()->Records()) {
        auto ability = AbilityOf(*level);
        // Levels whose story is unfinished are left out, so the maximum grows as the player
        // finishes stories.
        if (ability && ability->IsPermanent() && IsOffered(*level)) ++count;
    }
    return count;
}

std::vector<StyleAbilityData> StyleModel::GetAbilityDataList() const {
    std::vector<StyleAbilityData> list;
    for (const auto& level : MstMemoryManager::StyleLevel()->Records()) {
        auto ability = AbilityOf(*level);
        if (!ability || ability->IsPermanent() != m_isPermanent || !IsOffered(*level)) continue;
        list.push_back({level, IsUnlockedAbility(level->ID().Str())});
    }
    // Levels of equal order keep their place in the table, so the list does not jump between
    // calls.
    std::stable_sort(list.begin(), list.end(), [](const StyleAbilityData& l, const StyleAbilityData& r) {
        return l.StyleLevelInfo->Order() < r.StyleLevelInfo->Order();
    });
    return list;
}

// False means the tab was already open and nothing changed.
bool StyleModel::ChangeTab(bool isPermanent) {
    if (m_isPermanent == isPermanent) return false;
    m_isPermanent = isPermanent;
    return true;
}

int StyleModel::ReputationPoint() const { return Save::UserData::Instance().Player().Data()->ReputationPoint(); }

// True comes back only after a purchase has been recorded and saved; a refusal or a decline
// returns false and leaves the player's data as it was.
Engine::Task<bool> StyleModel::UnlockAbilityTask(LevelPtr styleLevelInfo) {
    auto ability = styleLevelInfo ? AbilityOf(*styleLevelInfo) : nullptr;
    // The order of the tests matters: a null level has to stop here before CanUnlockAbility
    // dereferences it.
    if (!styleLevelInfo || !ability || !CanUnlockAbility(*styleLevelInfo)) {
        if (styleLevelInfo && !ability)
            Engine::Log::Error("<color=red>マスターデータ取得失敗：スタイルアビリティ[" + styleLevelInfo->AbilityID().Str() + "]</color>");
        m_playSE(k_errorSE);
        co_return false;
    }
    // Named, not temporaries of the await: the compiler mishandles those across a suspension.
    std::string message = ability->Text().Str();
    Engine::Task<int> confirm = m_confirm(std::move(message));
    const int pressed = co_await std::move(confirm);
    // Only a buy button buys: a decline (0) or a dialog closed another way (negative) changes nothing.
    if (pressed < 1) co_return false;

    auto& user = Save::UserData::Instance();
    auto player = user.Player().Data();
    // The dialog may have been up for a while: the points and the lists are read again.
    if (!CanUnlockAbility(*styleLevelInfo)) {
        m_playSE(k_errorSE);
        co_return false;
    }
    const std::string levelID = styleLevelInfo->ID().Str();
    if (ability->IsPermanent()) {
        auto lock = user.Lock().Data();
        const std::string value = ability->TypeValue().Str();
        // Costumes, cards and charms are opened at the moment of purchase. Other types need no
        // action here; being on the list below is what marks them as owned.
        switch (ability->Type()) {
            case AbilityType::CostumeActivate:
                player->UnlockCostume(value, false);
                Progress::RaiseCostumeUnlocked();
                break;
            case AbilityType::CardActivate: lock->UnlockCard(value); break;
            case AbilityType::CharmActivate: lock->UnlockCharm(value); break;
            default: break;
        }
        player->PointUnlockAbilityList().push_back(levelID);
    } else {
        player->StrategyBonusList().push_back(levelID);
    }
    // The check after the dialog keeps this from going below zero: 120 points less a price of 50
    // leave 70.
    player->SetReputationPoint(player->ReputationPoint() - styleLevelInfo->NeedExp());
    // Points, costumes and both ability lists belong to the player data, card and charm unlocks to
    // the lock data, so both are written.
    user.Player().Save();
    user.Lock().Save();
    co_return true;
}

}  // namespace Zelt::App::Home::Exchange
