#pragma once
// One button of the reward panel and the things it hands out, rebuilt from a drawn reward whenever a
// panel is filled. A charm gets its sub-abilities drawn when its element is built.

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Random.h"
#include "master/records/Reward.h"
#include "save/records/BattleParameter.h"
#include "save/records/CardData.h"
#include "save/records/CharmData.h"

namespace Zelt::App::Run::RewardItems {

using MstReward = Mst::Class::Reward;
using RewardType = MstReward::RewardType;

class RewardDataElement {
public:
    // styleID and random serve a charm's sub-ability draw (none without a generator).
    RewardDataElement(const MstReward& row, const std::string& styleID, Engine::IGameRandom* random);

    const std::string& MasterID() const { return m_masterID; }
    RewardType GetRewardType() const { return m_rewardType; }
    const std::shared_ptr<Save::Parameter::CharmData>& RewardCharmData() const { return m_charm; }
    const std::shared_ptr<Save::Parameter::CardData>& RewardCardData() const { return m_card; }
    const std::shared_ptr<Save::Parameter::SpecialCardData>& RewardSpecialCardData() const { return m_specialCard; }
    bool ForceGet() const { return m_forceGet; }
    int Count() const { return m_count; }

private:
    std::string m_masterID;
    RewardType m_rewardType;
    std::shared_ptr<Save::Parameter::CharmData> m_charm;
    std::shared_ptr<Save::Parameter::CardData> m_card;
    std::shared_ptr<Save::Parameter::SpecialCardData> m_specialCard;
    bool m_forceGet;
    int m_count;
};

class RewardData {
public:
    using ElementPtr = std::shared_ptr<RewardDataElement>;

    RewardData() = default;
    // Select kinds: one element per candidate whose row exists; other kinds: one element.
    RewardData(const Save::Parameter::DrawnRewardPackData::DrawnReward& drawn, const std::string& styleID,
               Engine::IGameRandom& random);

    static RewardData CreateMoneyReward(int money);
    static RewardData CreateCardReward(const std::string& cardID, bool isForceGet);
    static RewardData CreateCharmReward(const std::string& charmID, bool isForceGet, const std::string& styleID,
                                        Engine::IGameRandom& random);

    const std::vector<ElementPtr>& Rewards() const { return m_rewards; }
    RewardType GetRewardType() const { return m_rewardType; }
    bool IsGet() const { return m_isGet; }
    void SetIsGet(bool value) { m_isGet = value; }
    const std::string& Name() const { return m_name; }
    const std::string& Icon() const { return m_icon; }
    bool ForceGet() const;

private:
    static RewardData FromOneOffRow(RewardType type, std::string masterID, int count, bool forceGet,
                                    const std::string& styleID, Engine::IGameRandom* random);
    static std::string GetRewardButtonTitle(const MstReward& row);

    std::vector<ElementPtr> m_rewards;
    RewardType m_rewardType = RewardType::Invalid;
    bool m_isGet = false;
    std::string m_name;
    std::string m_icon;
};

}  // namespace Zelt::App::Run::RewardItems
