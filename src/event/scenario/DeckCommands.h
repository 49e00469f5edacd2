#pragma once
// The event commands that change the run's deck, charms and rewards, and the next battle's status
// effects. The card and charm commands may open the in-run windows; the stage answers them (the
// event scene's windows, or the headless stage's picks).

#include <string>
#include <vector>

#include "event/scenario/ScenarioCommands.h"

namespace Zelt::App::Event {

#define ZELT_EVENT_DECK_COMMAND(Type) \
    std::string_view TypeName() const override { return #Type; }

// Status effects the next battle gives the partner at its first turn, by master buff ID.
class NextBattleStartStatusAffectCommand final : public BaseCommand {
public:
    ZELT_EVENT_DECK_COMMAND(NextBattleStartStatusAffectCommand)
    NextBattleStartStatusAffectCommand() = default;
    explicit NextBattleStartStatusAffectCommand(std::vector<std::string> buffIDs) : m_buffIDs(std::move(buffIDs)) {}
    const std::vector<std::string>& BuffIDs() const { return m_buffIDs; }
    ZELT_JSON_FIELDS(NextBattleStartStatusAffectCommand, ZELT_NO_BASE, m_buffIDs)

private:
    std::vector<std::string> m_buffIDs;
};

enum class CardLostType { Random = 0, Fixed = 1, Select = 2, SelectRarity = 3 };
ZELT_ENUM_NAMES(CardLostType, (Random)(Fixed)(Select)(SelectRarity));

// One card leaves the deck: at random, the first copy of an ID, or the player's pick (of a rarity or more).
class CardLostCommand final : public BaseCommand {
public:
    ZELT_EVENT_DECK_COMMAND(CardLostCommand)
    CardLostCommand() = default;
    CardLostCommand(CardLostType type, std::string cardID, int rarity = 1)
        : m_type(type), m_cardID(std::move(cardID)), m_cardRarity(rarity) {}
    CardLostType Type() const { return m_type; }
    const std::string& CardID() const { return m_cardID; }
    int CardRarity() const { return m_cardRarity; }
    ZELT_JSON_FIELDS(CardLostCommand, ZELT_NO_BASE, m_type, m_cardID, m_cardRarity)

private:
    CardLostType m_type = CardLostType::Random;
    std::string m_cardID;
    int m_cardRarity = 1;
};

enum class CardLevelUpType { Random = 0, Select = 1, All = 2 };
ZELT_ENUM_NAMES(CardLevelUpType, (Random)(Select)(All));

class CardLevelUpCommand final : public BaseCommand {
public:
    ZELT_EVENT_DECK_COMMAND(CardLevelUpCommand)
    CardLevelUpCommand() = default;
    explicit CardLevelUpCommand(CardLevelUpType type) : m_type(type) {}
    CardLevelUpType Type() const { return m_type; }
    ZELT_JSON_FIELDS(CardLevelUpCommand, ZELT_NO_BASE, m_type)

private:
    CardLevelUpType m_type = CardLevelUpType::Random;
};

enum class CharmLostType { Random = 0, SelectOne = 1 };
ZELT_ENUM_NAMES(CharmLostType, (Random)(SelectOne));

// An equipped charm is taken off (it stays in the run's list, unequipped).
class CharmLostCommand final : public BaseCommand {
public:
    ZELT_EVENT_DECK_COMMAND(CharmLostCommand)
    CharmLostCommand() = default;
    explicit CharmLostCommand(CharmLostType type) : m_charmLostType(type) {}
    CharmLostType Type() const { return m_charmLostType; }
    ZELT_JSON_FIELDS(CharmLostCommand, ZELT_NO_BASE, m_charmLostType)

private:
    CharmLostType m_charmLostType = CharmLostType::Random;
};

// A copy of a random equipped charm (with its sub-abilities) offered on the reward panel.
class CharmDuplicateCommand final : public BaseCommand {
public:
    ZELT_EVENT_DECK_COMMAND(CharmDuplicateCommand)
    ZELT_JSON_FIELDS(CharmDuplicateCommand, ZELT_NO_BASE)
};

enum class CharmSelectType { All = 0, SelectOne = 1 };
ZELT_ENUM_NAMES(CharmSelectType, (All)(SelectOne));

class CharmSubAbilitiesRedrawCommand final : public BaseCommand {
public:
    ZELT_EVENT_DECK_COMMAND(CharmSubAbilitiesRedrawCommand)
    CharmSubAbilitiesRedrawCommand() = default;
    explicit CharmSubAbilitiesRedrawCommand(CharmSelectType type) : m_charmSelectType(type) {}
    CharmSelectType Type() const { return m_charmSelectType; }
    ZELT_JSON_FIELDS(CharmSubAbilitiesRedrawCommand, ZELT_NO_BASE, m_charmSelectType)

private:
    CharmSelectType m_charmSelectType = CharmSelectType::All;
};

enum class RewardSelectType { Single = 0, Multi = 1 };
ZELT_ENUM_NAMES(RewardSelectType, (Single)(Multi));

// Rewards drawn from the reward lottery by ID, on the reward panel. An empty m_rewardID shows nothing,
// for either select type.
class RewardGetCommand final : public BaseCommand {
public:
    ZELT_EVENT_DECK_COMMAND(RewardGetCommand)
    RewardGetCommand() = default;
    RewardGetCommand(RewardSelectType type, std::string rewardID, std::vector<std::string> multi = {})
        : m_selectType(type), m_rewardID(std::move(rewardID)), m_multiRewardIDs(std::move(multi)) {}
    RewardSelectType SelectType() const { return m_selectType; }
    const std::string& RewardID() const { return m_rewardID; }
    const std::vector<std::string>& MultiRewardIDs() const { return m_multiRewardIDs; }
    ZELT_JSON_FIELDS(RewardGetCommand, ZELT_NO_BASE, m_selectType, m_rewardID, m_multiRewardIDs)

private:
    RewardSelectType m_selectType = RewardSelectType::Single;
    std::string m_rewardID;
    std::vector<std::string> m_multiRewardIDs;
};

#undef ZELT_EVENT_DECK_COMMAND

}  // namespace Zelt::App::Event
