#pragma once
// The master-data questions the save records ask, behind one small interface: the game answers them
// from the master database (MstSaveMaster.h), tests with their own rows.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zelt::App::Save::Parameter {

struct MstCharacterRow {
    std::string id;
    int order = 0;        // index into the dungeon progress table, 0..8
    int unlockType = 0;   // Default 0, DLC 1, ViewOnly 2
};
struct MstCostumeRow {
    std::string id;
    std::string characterID;
    int unlockType = 0;   // Invalid -1, Default 0, Request 1, DLC 2
};
struct MstStyleLevelRow {
    std::string id;
    std::string styleID;
    std::string abilityID;
    std::string condition;
};
struct MstStyleAbilityRow {
    std::string id;
    int type = -1;        // StyleAbility.AbilityType (MaxHP 0)
    std::string typeValue;
};
struct MstCardRow {
    std::string id;
    int category = -1;    // Attack 0
    int rarity = 0;
    int unlockCondition = -1;  // -1: not lockable
    std::string targetReactionGroupID;
};
struct MstCardLevelRow {
    std::string cardID;
    int level = 1;
    int cost = 0;
    std::string abilityID;  // comma list
    std::string id;         // names the level's glossary entry (the card's name at that level)
    std::string textGlossaryID;
    std::string battleTextGlossaryID;
    std::string targetReactionGroupID;
};
struct MstCardAbilityRow {
    std::string id;
    int abilityType = 0;   // Damage 9, CardMake 10, CardMakeCemetery 30, CardMakeDeck 33
    int condition = 0;
    int target = 0;        // Player 0
    std::string effectValue;
    std::string commentaryGlossaryID;  // comma list
    std::string buffTypeName;          // member name of the buff type it applies; empty for none
};
struct MstSpecialCardRow {
    std::string id;
    std::string abilityID;  // comma list
    std::string background;
    std::string textGlossarySummonID;
    std::string textGlossaryPassiveID;
    int turn = 0;
};
struct MstCharmRow {
    std::string id;
    std::string abilityID;             // comma list
    std::string subAbilityLotteryID;   // comma list
    int unlockCondition = -1;
};
struct MstCharmAbilityRow {
    std::string id;
    int type = 0;         // MaxHP 3, IgnoreCharmLost 27
    std::string typeValue;
    int timing = 0;       // Passive 0
    int target = 0;       // Card 1
    std::string targetValue;           // comma list
    std::string commentaryGlossaryID;  // comma list
    std::string buffTypeName;          // member name of the buff type it applies; empty for none
};
struct MstCharmAbilityPackRow {
    std::string groupID;
    std::string abilityID;
    int weight = 0;
    std::string styleID;  // empty: any style
};
struct MstSpecialCardGroupRow {
    std::string id;
    std::vector<std::string> targetIDs;  // member special cards
    std::string combinationAbilityText;  // glossary text in the current language; a format over the other members' names
};
struct MstStoryRow {
    std::string id;
    std::string address;
    int timing = -1;      // Story.TimingType
};
struct MstMissionLevelRow {
    std::string id;
    int index = 0;
    int level = 1;
};

class ISaveMaster {
public:
    virtual ~ISaveMaster() = default;

    // The Setting row converted to an integer; the default when missing or not a number.
    virtual int SettingInt(std::string_view key, int defaultValue) const = 0;

    virtual std::vector<MstCharacterRow> Characters() const { return {}; }  // table order
    virtual std::vector<MstCostumeRow> Costumes() const { return {}; }      // table order
    virtual std::vector<MstStyleLevelRow> StyleLevels() const { return {}; }
    // Appends the IDs of the style levels whose condition is exactly `condition`, in table order.
    virtual void AppendStyleLevelIDsUnlockedBy(std::string_view condition, std::vector<std::string>& out) const;
    virtual std::optional<MstStyleAbilityRow> FindStyleAbility(std::string_view) const { return std::nullopt; }
    virtual std::optional<int> StyleMaxHP(std::string_view) const { return std::nullopt; }

    virtual std::vector<MstCardRow> Cards() const { return {}; }
    virtual std::vector<MstCardLevelRow> CardLevels(std::string_view) const { return {}; }
    // The card's highest level; nothing when it has no level row.
    virtual std::optional<int> MaxCardLevel(std::string_view cardID) const {
        std::optional<int> highest;
        for (const auto& row : CardLevels(cardID))
            if (!highest || row.level > *highest) highest = row.level;
        return highest;
    }
    // The card's first row of exactly that level, or null; read it before the next call.
    virtual const MstCardLevelRow* FindCardLevel(std::string_view cardID, int level) const {
        for (auto& row : CardLevels(cardID)) {
            if (row.level != level) continue;
            m_foundLevel = std::move(row);
            return &*m_foundLevel;
        }
        return nullptr;
    }
    virtual std::optional<MstCardAbilityRow> FindCardAbility(std::string_view) const { return std::nullopt; }
    // The same row without a copy, or null; read it before the next call.
    virtual const MstCardAbilityRow* FindCardAbilityRow(std::string_view id) const;
    virtual std::optional<MstSpecialCardRow> FindSpecialCard(std::string_view) const { return std::nullopt; }
    // Glossary name and text of a master ID in the current language; nullopt when there is no entry.
    virtual std::optional<std::string> GlossaryName(std::string_view) const { return std::nullopt; }
    virtual std::optional<std::string> GlossaryText(std::string_view) const { return std::nullopt; }
    virtual std::vector<MstCharmRow> Charms() const { return {}; }
    virtual std::optional<MstCharmAbilityRow> FindCharmAbility(std::string_view) const { return std::nullopt; }
    virtual std::vector<MstCharmAbilityPackRow> CharmAbilityPacks(std::string_view) const { return {}; }
    // Kept by the master: the reference holds until another master, table or language is in use.
    virtual const std::vector<MstSpecialCardGroupRow>& SpecialCardGroups() const;

    virtual std::optional<MstStoryRow> FindStory(std::string_view, int, std::string_view) const {
        return std::nullopt;
    }
    virtual std::optional<std::string> MissionAreaNameID(std::string_view) const { return std::nullopt; }
    virtual std::vector<MstMissionLevelRow> MissionLevels(std::string_view) const { return {}; }

    // By ID; by default a scan of the rows above, which a master with key lookups replaces.
    virtual std::optional<MstCharacterRow> FindCharacter(std::string_view id) const;
    virtual std::optional<MstCostumeRow> FindCostume(std::string_view id) const;
    virtual std::optional<MstStyleLevelRow> FindStyleLevel(std::string_view id) const;
    // The card's row, or null; read it before the next call.
    virtual const MstCardRow* FindCard(std::string_view id) const;
    virtual std::optional<MstCharmRow> FindCharm(std::string_view id) const;
    // IDs of the cards and charms that can be locked (an unlock condition other than -1), in table
    // order; read them before the next call.
    virtual const std::vector<std::string>& LockableCardIDs() const;
    virtual const std::vector<std::string>& LockableCharmIDs() const;
    // The Default character of lowest order; empty when there is none.
    std::string DefaultCharacterID() const;
    // The first Default character in table order; empty when there is none.
    virtual std::string FirstDefaultCharacterID() const;

private:
    mutable std::optional<MstCardLevelRow> m_foundLevel;
    mutable std::optional<MstCardRow> m_foundCard;
    mutable std::optional<MstCardAbilityRow> m_foundAbility;
    mutable std::vector<std::string> m_lockableIDs;
};

// The master the records consult: by default the loaded master database.
class SaveMaster {
public:
    static const ISaveMaster& Get();
    static void Set(std::shared_ptr<const ISaveMaster> master);
    static void ResetToDefault();
    // Changes whenever another master is installed: what was read from the one before no longer holds.
    static unsigned Generation();
};

// Splits a comma list, dropping empty parts.
std::vector<std::string> SplitIDs(std::string_view list);
// The same into out, whose strings are reused (a caller splitting list after list allocates once).
void SplitIDs(std::string_view list, std::vector<std::string>& out);

}  // namespace Zelt::App::Save::Parameter
