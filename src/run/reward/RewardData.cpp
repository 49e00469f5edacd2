/*
 * Builds what one reward button shows and hands out, either from a stored draw or from a type and
 * an ID given directly. A stored draw is looked up in the reward table by primary ID, while the
 * Create functions go through FromOneOffRow, which fills a row in memory. Both ways end in
 * RewardDataElement, which makes the save record for its kind, so the two behave alike from there
 * on. Charm elements draw from the generator they are given, so the order in which elements are
 * built decides which sub-abilities come out.
 */
#include "run/reward/RewardData.h"

#include <algorithm>

#include "core/text/TextTable.h"
#include "engine/text/Format.h"
#include "master/records/Card.h"
#include "master/records/Charm.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"
#include "run/reward/RewardCommon.h"
#include "save/records/CharmSubAbilityDraw.h"

namespace Zelt::App::Run::RewardItems {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;

// A table that is not there counts the same as an unknown ID: both give false.
template <class TTable>
bool Exists(const std::shared_ptr<const TTable>& table, const std::string& id) {
    return table && table->FindByID(MstString::Borrow(id)) != nullptr;
}

}  // namespace

// An ID without a master row still gives an element with its type, count and force flag; only the
// record pointer stays null. Users of a charm therefore have to test the pointer, as CanTake does.
RewardDataElement::RewardDataElement(const MstReward& row, const std::string& styleID, Engine::IGameRandom* random)
    : m_masterID(row.MasterID().Str()), m_rewardType(row.Type()), m_forceGet(row.ForceGet()), m_count(row.Count()) {
    switch (m_rewardType) {
        case RewardType::Card:
            if (Exists(MstMemoryManager::Card(), m_masterID))
                m_card = std::make_shared<Save::Parameter::CardData>(m_masterID);
            break;
        case RewardType::Charm:
            if (Exists(MstMemoryManager::Charm(), m_masterID)) {
                auto sub = std::make_shared<std::vector<std::string>>();
                // Without a generator the list stays empty, but the charm still receives a list
                // rather than null.
                if (random) *sub = Save::Parameter::DrawSubCharmAbilityIDs(m_masterID, styleID, *random);
                m_charm = std::make_shared<Save::Parameter::CharmData>(m_masterID, std::move(sub));
            }
            break;
        case RewardType::SpecialCard:
            if (Exists(MstMemoryManager::SpecialCard(), m_masterID))
                m_specialCard = std::make_shared<Save::Parameter::SpecialCardData>(m_masterID);
            break;
        default: break;
    }
}

RewardData::RewardData(const Save::Parameter::DrawnRewardPackData::DrawnReward& drawn, const std::string& styleID,
                       Engine::IGameRandom& random) {
    auto table = MstMemoryManager::Reward();
    auto row = table ? table->FindByID(MstString::Borrow(drawn.DrawRewardPrimaryID())) : nullptr;
    // A record written against other master data shows as an empty, invalid button.
    if (!row) return;
    m_rewardType = row->Type();
    m_name = GetRewardButtonTitle(*row);
    if (RewardCommon::IsSelectKind(m_rewardType)) {
        // Candidates whose row is gone are dropped, so three IDs with one unknown give two
        // elements, and none known gives none. RewardPanelModel::Add turns that last case away.
        for (const auto& id : drawn.SubRewardPrimaryIDs()) {
            if (auto sub = table->FindByID(MstString::Borrow(id)))
                m_rewards.push_back(std::make_shared<RewardDataElement>(*sub, styleID, &random));
        }
        return;
    }
    m_rewards.push_back(std::make_shared<RewardDataElement>(*row, styleID, &random));
    if (m_rewardType == RewardType::Charm) {
        if (auto charm = MstMemoryManager::Charm()->FindByID(row->MasterID())) m_icon = charm->Image().Str();
    }
}

// The row lives only for this call. The element and the title copy what they need from it, so
// nothing refers to it afterwards.
RewardData RewardData::FromOneOffRow(RewardType type, std::string masterID, int count, bool forceGet,
                                     const std::string& styleID, Engine::IGameRandom* random) {
    MstReward::Fields fields{};
    fields.Type = type;
    fields.MasterID = masterID;
    fields.Count = count;
    fields.ForceGet = forceGet;
    const MstReward row(std::move(fields));
    RewardData data;
    data.m_rewardType = type;
    data.m_name = GetRewardButtonTitle(row);
    data.m_rewards.push_back(std::make_shared<RewardDataElement>(row, styleID, random));
    return data;
}

// The amount travels as the count, which both the button title and the later take read. "Money"
// only fills the master ID.
RewardData RewardData::CreateMoneyReward(int money) {
    return FromOneOffRow(RewardType::Money, "Money", money, false, std::string(), nullptr);
}

RewardData RewardData::CreateCardReward(const std::string& cardID, bool isForceGet) {
    return FromOneOffRow(RewardType::Card, cardID, 1, isForceGet, std::string(), nullptr);
}

RewardData RewardData::CreateCharmReward(const std::string& charmID, bool isForceGet, const std::string& styleID,
                                         Engine::IGameRandom& random) {
    return FromOneOffRow(RewardType::Charm, charmID, 1, isForceGet, styleID, &random);
}

// One forced element forces the whole reward. For a select kind the candidates' flags decide,
// because the select row itself is not kept as an element. Without elements the result is false.
bool RewardData::ForceGet() const {
    return std::any_of(m_rewards.begin(), m_rewards.end(), [](const ElementPtr& e) { return e && e->ForceGet(); });
}

std::string RewardData::GetRewardButtonTitle(const MstReward& row) {
    switch (row.Type()) {
        case RewardType::CardSelect: return TextTable::GetUIText("UI_REWARD_BUTTON_CARDSELECT");
        case RewardType::Money: return Engine::Format(TextTable::GetUIText("UI_REWARD_BUTTON_MONEY"), row.Count());
        case RewardType::SpecialCardSelect: return TextTable::GetUIText("UI_REWARD_BUTTON_SPECIALCARDSELECT");
        case RewardType::CharmSelect: return TextTable::GetUIText("UI_REWARD_BUTTON_CHARMSELECT");
        default: return row.Name().Str();
    }
}

}  // namespace Zelt::App::Run::RewardItems
