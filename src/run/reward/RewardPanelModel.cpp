/*
 * Holds the panel's list of rewards and carries out the takes on the run's map and deck records.
 * The AppendReward overloads turn packs, lottery IDs, cards or charms into RewardData and pass
 * each through Add, which also rebuilds the focus links. Take then dispatches by kind to one of
 * the Get functions and, only on success, marks the reward and closes the links around it.
 * Rewards, links and logged flags are parallel lists sharing one index, and taken rewards stay in
 * place, so an index keeps its meaning. Fill the list before the first take, since Add links all
 * entries afresh.
 */
#include "run/reward/RewardPanelModel.h"

#include <algorithm>

#include "charm/CharmAbilityShortCut.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"
#include "engine/text/NumberParse.h"
#include "progress/commission/ProgressEvents.h"
#include "run/reward/RewardCommon.h"
#include "save/store/UserData.h"

namespace Zelt::App::Run::RewardItems {

namespace {

using CharmCommon::AbilityTiming;
using CharmCommon::AbilityType;
using CharmCommon::CharmAbilityShortCut;

bool CharmEquipped(const Save::Parameter::MapParameter& map, const std::string& charmID) {
    for (const auto& charm : map.EquippedCharms())
        if (charm && charm->CharmID() == charmID) return true;
    return false;
}

}  // namespace

// Exact halves go to the even neighbour: 25 percent of 50 is 12.5 and gives 12, while 25 percent
// of 30 is 7.5 and gives 8.
int RewardPanelModel::MoneyBonus(float percent, int money) {
    const float bonus = (percent * static_cast<float>(money)) * 0.01f;
    return static_cast<int>(Engine::RoundHalfToEven(bonus));
}

void RewardPanelModel::Add(RewardData reward) {
    // Every take and every button reads the first element: a select reward whose draw gave no
    // candidate would have none.
    if (reward.Rewards().empty()) {
        ZELT_LOG_WARNING("<color=red>[Reward]</color> a reward without contents is left out: [" + reward.Name() + "]");
        return;
    }
    m_rewards.push_back(std::move(reward));
    m_blockedLogged.push_back(false);
    // Links over the whole list; taking a reward closes them around it.
    const int n = static_cast<int>(m_rewards.size());
    // All links are made anew because the former last entry now has one below it. With three
    // rewards, up is -1, 0, 1 and down is 1, 2, -1.
    m_links.assign(m_rewards.size(), Link{});
    for (int i = 0; i < n; ++i) {
        m_links[i].up = i > 0 ? i - 1 : k_none;
        m_links[i].down = i < n - 1 ? i + 1 : k_none;
        // A forced reward offers no way right to the next button.
        m_links[i].right = !m_rewards[i].ForceGet();
    }
    m_nextLeft = 0;
}

// The charms' percentages are summed before the one rounding. With 10 and 15 percent on 50 the
// bonus is 12, so the button offers 62; rounding each charm by itself would give 5 + 8 = 13. An
// amount of zero or less adds no button.
void RewardPanelModel::AppendRewardMoney(int rewardMoney) {
    if (rewardMoney <= 0) return;
    auto pairs = CharmAbilityShortCut::FindEquippedCharmAbilities(AbilityType::AddMoney, AbilityTiming::Passive, &m_run.map);
    if (!pairs.empty()) {
        float percent = 0.0f;
        for (const auto& pair : pairs) percent += pair.ability->ParseTypeValue<float>(0.0f);
        const int bonus = MoneyBonus(percent, rewardMoney);
        CharmAbilityShortCut::UseAbilityNotifications(pairs, &m_run.map);
        ZELT_LOG_INFO(Engine::Format("チャームによるお金増加：before={0}after={1}", rewardMoney, rewardMoney + bonus));
        rewardMoney += bonus;
    }
    Add(RewardData::CreateMoneyReward(rewardMoney));
}

// Money goes in first so that it heads the list. Building a charm element draws its sub-abilities
// from the run's Rewards stream, so filling a panel can advance that stream.
RewardPanelModel& RewardPanelModel::AppendReward(const Save::Parameter::DrawnRewardPackData& drawnRewardPack) {
    AppendRewardMoney(drawnRewardPack.DropMoney());
    auto& random = m_run.Random(Engine::RandomStream::Rewards);
    for (const auto& drawn : drawnRewardPack.DrawnRewards()) {
        if (!drawn.IsValid()) continue;
        Add(RewardData(drawn, m_run.map.StyleID(), random));
    }
    return *this;
}

// All lottery draws are finished before the pack is turned into buttons. The charms' sub-abilities
// come from the same stream, so mixing the two steps would change the results for a given seed.
RewardPanelModel& RewardPanelModel::AppendReward(const std::vector<std::string>& rewardIDs) {
    auto& random = m_run.Random(Engine::RandomStream::Rewards);
    std::vector<Save::Parameter::DrawnRewardPackData::DrawnReward> drawn;
    IDList drawnMasterIDs;
    for (const auto& id : rewardIDs) {
        // The exclusion keeps a master ID from coming twice; a repeat that slips through is drawn again
        // (bounded, so a group that keeps giving it cannot hang the panel).
        for (int attempt = 0; attempt < 16; ++attempt) {
            // The exclusion list grows with each accepted draw, so later IDs are drawn against all
            // earlier ones. The -1 leaves the number of candidates unlimited.
            auto reward = RewardCommon::GetDrawnReward(m_run, random, id, -1, &drawnMasterIDs);
            // No result means nothing can be drawn for this ID, so it is given up at once instead
            // of using up the attempts. An ID that repeats 16 times is likewise left out.
            if (!reward) break;
            if (std::find(drawnMasterIDs.begin(), drawnMasterIDs.end(), reward->DrawRewardMasterID()) !=
                drawnMasterIDs.end())
                continue;
            drawnMasterIDs.push_back(reward->DrawRewardMasterID());
            drawn.push_back(std::move(*reward));
            break;
        }
    }
    Save::Parameter::DrawnRewardPackData pack;
    pack.SetDrawnRewards(std::move(drawn));
    return AppendReward(pack);
}

RewardPanelModel& RewardPanelModel::AppendReward(bool isForceGet,
                                                 const std::vector<std::shared_ptr<Save::Parameter::CardData>>& cards) {
    for (const auto& card : cards)
        if (card) Add(RewardData::CreateCardReward(card->CardID(), isForceGet));
    return *this;
}

RewardPanelModel& RewardPanelModel::AppendReward(const std::vector<std::shared_ptr<Save::Parameter::CharmData>>& charms) {
    auto& random = m_run.Random(Engine::RandomStream::Rewards);
    for (const auto& charm : charms) {
        if (!charm) continue;
        // Creating the reward draws sub-abilities, which the copy below then replaces with those
        // of the given charm. The draw still moves the Rewards stream on, so leaving it out would
        // shift later results.
        RewardData reward = RewardData::CreateCharmReward(charm->CharmID(), false, m_run.map.StyleID(), random);
        if (!reward.Rewards().empty() && reward.Rewards().front()->RewardCharmData())
            reward.Rewards().front()->RewardCharmData()->CopySubAbility(*charm);
        Add(std::move(reward));
    }
    return *this;
}

// An empty list counts as all taken.
bool RewardPanelModel::AllTaken() const {
    return std::all_of(m_rewards.begin(), m_rewards.end(), [](const RewardData& r) { return r.IsGet(); });
}

// Asks the same questions as the Get functions but writes nothing. Cards and special cards depend
// only on room in the deck, charms on having a record and not being equipped yet.
bool RewardPanelModel::CanTake(const RewardData& reward) const {
    if (reward.Rewards().empty()) return false;
    const auto& first = *reward.Rewards().front();
    switch (reward.GetRewardType()) {
        case RewardType::Card:
        case RewardType::CardSelect: return !m_run.deck.IsCapacityCardMax();
        case RewardType::SpecialCard:
        case RewardType::SpecialCardSelect: return !m_run.deck.IsCapacitySpecialCardMax();
        case RewardType::Charm: return first.RewardCharmData() && !CharmEquipped(m_run.map, first.MasterID());
        case RewardType::CharmSelect:
            // One candidate that can still be equipped is enough, even if the others are already
            // held.
            return std::any_of(reward.Rewards().begin(), reward.Rewards().end(), [&](const auto& e) {
                return e && e->RewardCharmData() && !CharmEquipped(m_run.map, e->MasterID());
            });
        case RewardType::Money:
        case RewardType::Costume: return true;
        default: return false;
    }
}

// The loop runs on after finding a reward that keeps the button closed, so that blocked rewards
// further down are still logged. The flag per reward keeps repeated calls from logging it again.
bool RewardPanelModel::NextInteractable() {
    bool open = true;
    for (std::size_t i = 0; i < m_rewards.size(); ++i) {
        const RewardData& reward = m_rewards[i];
        if (reward.IsGet() || !reward.ForceGet()) continue;
        if (CanTake(reward)) {
            open = false;
            continue;
        }
        if (!m_blockedLogged[i]) {
            m_blockedLogged[i] = true;
            ZELT_LOG_WARNING("<color=red>[Reward]</color> a reward that must be taken cannot be taken; the player may go on: [" +
                                 reward.Name() + "]");
        }
    }
    return open;
}

// Room is checked before the write, so a full deck is left unchanged and the caller gets false.
bool RewardPanelModel::GetCard(const std::string& cardID) {
    if (m_run.deck.IsCapacityCardMax()) {
        ZELT_LOG_INFO("<color=red>[Reward]card:</color> 最大所持しているため取得失敗");
        return false;
    }
    m_run.deck.CardDataList().Add(std::make_shared<Save::Parameter::CardData>(cardID, 1));
    ZELT_LOG_INFO("<color=red>[Reward]card:</color> [" + cardID + "]");
    return true;
}

bool RewardPanelModel::GetSpecialCard(const std::string& specialCardID) {
    if (m_run.deck.IsCapacitySpecialCardMax()) {
        ZELT_LOG_INFO("<color=red>[Reward]SpecialCard:</color> 最大所持しているため取得失敗");
        return false;
    }
    m_run.deck.SpecialCardList().Add(std::make_shared<Save::Parameter::SpecialCardData>(specialCardID));
    ZELT_LOG_INFO("<color=red>[Reward]SpecialCard:</color> [" + specialCardID + "]");
    return true;
}

// The new total is written before the event is raised.
bool RewardPanelModel::GetMoney(int count) {
    m_run.map.SetMoney(m_run.map.Money() + count);
    Progress::RaiseAddMoney(count);
    ZELT_LOG_INFO(Engine::Format("<color=red>[Reward]item:</color> [お金（{0}）]", count));
    return true;
}

bool RewardPanelModel::GetCharm(const std::shared_ptr<Save::Parameter::CharmData>& charm) {
    return charm && m_run.map.GainCharm(charm);
}

// A costume goes to the player's own save data, not to the run, and the take fails when that data
// is absent.
bool RewardPanelModel::GetCostume(const std::string& costumeID) {
    auto player = Save::UserData::Instance().Player().Data();
    if (!player) return false;
    player->UnlockCostume(costumeID, false);
    Progress::RaiseCostumeUnlocked();
    ZELT_LOG_INFO("<color=red>[Reward]costume:</color> [" + costumeID + "]");
    return true;
}

// Single kinds use their first element and ignore chosen; select kinds fail without it. A second
// take of the same reward is refused, so nothing is granted twice.
bool RewardPanelModel::Take(std::size_t index, const RewardDataElement* chosen) {
    if (index >= m_rewards.size()) return false;
    RewardData& reward = m_rewards[index];
    if (reward.IsGet() || reward.Rewards().empty()) return false;
    const RewardDataElement& first = *reward.Rewards().front();
    bool taken = false;
    switch (reward.GetRewardType()) {
        case RewardType::Card: taken = GetCard(first.MasterID()); break;
        case RewardType::SpecialCard: taken = GetSpecialCard(first.MasterID()); break;
        case RewardType::Money: taken = GetMoney(first.Count()); break;
        case RewardType::Charm: taken = GetCharm(first.RewardCharmData()); break;
        case RewardType::Costume: taken = GetCostume(first.MasterID()); break;
        case RewardType::CardSelect: taken = chosen && GetCard(chosen->MasterID()); break;
        case RewardType::SpecialCardSelect: taken = chosen && GetSpecialCard(chosen->MasterID()); break;
        case RewardType::CharmSelect: taken = chosen && GetCharm(chosen->RewardCharmData()); break;
        default: break;
    }
    // A failed take leaves the mark and the links alone, so the reward can be tried again, for
    // instance once the deck has room.
    if (!taken) return false;
    reward.SetIsGet(true);
    RelinkAfter(index);
    return true;
}

// Must run after the reward is marked, or the search for the next button's left neighbour could
// find the reward just taken. With three rewards, taking 1 links 0 and 2 to each other and sends
// the focus to 2; taking 2 next sends it up to 0, and taking 0 leaves k_none, the next button.
void RewardPanelModel::RelinkAfter(std::size_t index) {
    const int above = m_links[index].up, below = m_links[index].down;
    if (above != k_none) m_links[above].down = below;
    if (below != k_none) m_links[below].up = above;
    // The next button's left link moves only when its target was taken, and then to the first
    // untaken reward from the top.
    if (m_nextLeft == static_cast<int>(index)) {
        m_nextLeft = k_none;
        for (std::size_t i = 0; i < m_rewards.size(); ++i) {
            if (!m_rewards[i].IsGet()) {
                m_nextLeft = static_cast<int>(i);
                break;
            }
        }
    }
    m_selectAfterTake = below != k_none ? below : above;
}

}  // namespace Zelt::App::Run::RewardItems
