#pragma once
// The commands of a scenario: plain records of stored fields (m_ names, read through read-only
// properties), one class per command type. A loaded scenario never changes, so its commands may be
// shared. The runners do the work (CommandEngine.h).

#include <string>
#include <string_view>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "engine/text/EnumNames.h"

namespace Zelt::App::Event {

class BaseCommand {
public:
    virtual ~BaseCommand() = default;
    // The type name of the stored form ("SetTextBoxCommand").
    virtual std::string_view TypeName() const = 0;
};

// A command whose runner returns the label at which the walk goes on instead of doing something.
class IJumpCommand {
public:
    virtual ~IJumpCommand() = default;
};

#define ZELT_EVENT_COMMAND(Type) \
    std::string_view TypeName() const override { return #Type; }

// A jump target; nothing runs it.
class LabelCommand final : public BaseCommand {
public:
    ZELT_EVENT_COMMAND(LabelCommand)
    LabelCommand() = default;
    explicit LabelCommand(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }
    ZELT_JSON_FIELDS(LabelCommand, ZELT_NO_BASE, m_name)

private:
    std::string m_name;
};

class JumpCommand final : public BaseCommand, public IJumpCommand {
public:
    ZELT_EVENT_COMMAND(JumpCommand)
    JumpCommand() = default;
    explicit JumpCommand(std::string targetLabel) : m_targetLabel(std::move(targetLabel)) {}
    const std::string& TargetLabel() const { return m_targetLabel; }
    ZELT_JSON_FIELDS(JumpCommand, ZELT_NO_BASE, m_targetLabel)

private:
    std::string m_targetLabel;
};

class WaitSecCommand final : public BaseCommand {
public:
    ZELT_EVENT_COMMAND(WaitSecCommand)
    WaitSecCommand() = default;
    explicit WaitSecCommand(float waitSec) : m_waitSec(waitSec) {}
    float WaitSec() const { return m_waitSec; }
    ZELT_JSON_FIELDS(WaitSecCommand, ZELT_NO_BASE, m_waitSec)

private:
    float m_waitSec = 0;
};

// A one-button dialog; each entry is a glossary ID or a story text entry.
class SetSystemDialogCommand final : public BaseCommand {
public:
    ZELT_EVENT_COMMAND(SetSystemDialogCommand)
    const std::string& TitleEntry() const { return m_titleEntry; }
    const std::string& MessageEntry() const { return m_messageEntry; }
    const std::string& ButtonEntry() const { return m_buttonEntry; }
    ZELT_JSON_FIELDS(SetSystemDialogCommand, ZELT_NO_BASE, m_titleEntry, m_messageEntry, m_buttonEntry)

private:
    std::string m_titleEntry;
    std::string m_messageEntry;
    std::string m_buttonEntry;
};

enum class PlayVoiceType { Single = 0, Multiple = 1 };
ZELT_ENUM_NAMES(PlayVoiceType, (Single)(Multiple));

// One line of the text box: speaker and line as story text entries, with its voices.
class SetTextBoxCommand final : public BaseCommand {
public:
    ZELT_EVENT_COMMAND(SetTextBoxCommand)
    SetTextBoxCommand() = default;
    SetTextBoxCommand(std::string nameEntry, std::string textEntry, std::string voiceID)
        : m_nameEntry(std::move(nameEntry)), m_textEntry(std::move(textEntry)), m_voiceID(std::move(voiceID)) {}
    const std::string& SpeakerNameEntry() const { return m_nameEntry; }
    const std::string& TextEntry() const { return m_textEntry; }
    PlayVoiceType PlayType() const { return m_playType; }
    const std::string& VoiceID() const { return m_voiceID; }
    const std::vector<std::string>& MultiVoiceIDs() const { return m_multiVoiceIDs; }
    ZELT_JSON_FIELDS(SetTextBoxCommand, ZELT_NO_BASE, m_nameEntry, m_textEntry, m_playType, m_voiceID, m_multiVoiceIDs)

private:
    std::string m_nameEntry;
    std::string m_textEntry;
    PlayVoiceType m_playType = PlayVoiceType::Single;
    std::string m_voiceID;
    std::vector<std::string> m_multiVoiceIDs;
};

class SetTextBoxActiveCommand final : public BaseCommand {
public:
    ZELT_EVENT_COMMAND(SetTextBoxActiveCommand)
    bool IsActive() const { return m_isActive; }
    ZELT_JSON_FIELDS(SetTextBoxActiveCommand, ZELT_NO_BASE, m_isActive)

private:
    bool m_isActive = true;
};

// The battle the event leads to, by its battle ID.
class BattleSetCommand final : public BaseCommand {
public:
    ZELT_EVENT_COMMAND(BattleSetCommand)
    BattleSetCommand() = default;
    explicit BattleSetCommand(std::string battleID) : m_battleID(std::move(battleID)) {}
    const std::string& BattleID() const { return m_battleID; }
    ZELT_JSON_FIELDS(BattleSetCommand, ZELT_NO_BASE, m_battleID)

private:
    std::string m_battleID;
};

// A command naming stage objects that the event's stage holder loads before the scenario starts.
class IPreloadAssetCommand {
public:
    virtual ~IPreloadAssetCommand() = default;
    virtual const std::vector<std::string>& Names() const = 0;
};

#define ZELT_EVENT_SPAWN_COMMAND(Type)                                                 \
    class Type final : public BaseCommand, public IPreloadAssetCommand {               \
    public:                                                                            \
        ZELT_EVENT_COMMAND(Type)                                                       \
        Type() = default;                                                              \
        explicit Type(std::vector<std::string> names) : m_names(std::move(names)) {}   \
        const std::vector<std::string>& Names() const override { return m_names; }     \
        ZELT_JSON_FIELDS(Type, ZELT_NO_BASE, m_names)                                  \
                                                                                       \
    private:                                                                           \
        std::vector<std::string> m_names;                                              \
    };

// The stage's characters, backgrounds and icons by their names in the stage settings. The preload
// spawns them; running the command itself changes nothing.
ZELT_EVENT_SPAWN_COMMAND(SpawnCharacterCommand)
ZELT_EVENT_SPAWN_COMMAND(SpawnBackgroundCommand)
ZELT_EVENT_SPAWN_COMMAND(SpawnIconCommand)

#undef ZELT_EVENT_SPAWN_COMMAND
// One condition of a choice's option on the run's state.
class SelectConditionData {
public:
    enum class ConditionTarget {
        Money = 0,
        HP = 1,
        CardID = 2,
        CardCategory = 3,
        CardNum = 4,
        AnyCardEnhance = 5,
        AnyRarityCard = 6,
        CharmID = 7,
        CharmNum = 8,
        AnySubCharmAbility = 9,
        SpecialCardNum = 10,
        LosePossibleCharmNum = 11,
    };
    enum class ConditionFormula { GreaterThanOrEqual = 0, LessThan = 1 };
    SelectConditionData() = default;
    SelectConditionData(ConditionTarget condition, ConditionFormula formula, std::string value)
        : m_condition(condition), m_fomula(formula), m_conditionValue(std::move(value)) {}
    ConditionTarget Condition() const { return m_condition; }
    ConditionFormula Formula() const { return m_fomula; }
    const std::string& ConditionValue() const { return m_conditionValue; }
    // Whether the target is one the condition knows (any other never holds).
    bool IsKnownCondition() const;
    ZELT_JSON_FIELDS(SelectConditionData, ZELT_NO_BASE, m_condition, m_fomula, m_conditionValue)

private:
    ConditionTarget m_condition = ConditionTarget::Money;
    ConditionFormula m_fomula = ConditionFormula::GreaterThanOrEqual;
    std::string m_conditionValue;
};
ZELT_ENUM_NAMES(SelectConditionData::ConditionTarget, (Money)(HP)(CardID)(CardCategory)(CardNum)(AnyCardEnhance)(AnyRarityCard)(CharmID)(CharmNum)(AnySubCharmAbility)(SpecialCardNum)(LosePossibleCharmNum));
ZELT_ENUM_NAMES(SelectConditionData::ConditionFormula, (GreaterThanOrEqual)(LessThan));
inline bool SelectConditionData::IsKnownCondition() const { return Engine::IsEnumDefined(m_condition); }

// One option of a choice: its text, the label it leads to, and the conditions that must all hold.
class SelectData {
public:
    SelectData() = default;
    SelectData(std::string label, std::string textEntry, std::vector<SelectConditionData> conditions = {})
        : m_label(std::move(label)), m_textEntry(std::move(textEntry)), m_conditionDatas(std::move(conditions)) {}
    const std::string& Label() const { return m_label; }
    const std::string& TextEntry() const { return m_textEntry; }
    const std::vector<SelectConditionData>& ConditionDatas() const { return m_conditionDatas; }
    ZELT_JSON_FIELDS(SelectData, ZELT_NO_BASE, m_label, m_textEntry, m_conditionDatas)

private:
    std::string m_label;
    std::string m_textEntry;
    std::vector<SelectConditionData> m_conditionDatas;
};

// The player's choice among options; the chosen option's label is where the walk goes on.
class SelectCommand final : public BaseCommand, public IJumpCommand {
public:
    ZELT_EVENT_COMMAND(SelectCommand)
    SelectCommand() = default;
    explicit SelectCommand(std::vector<SelectData> options) : m_selectDatas(std::move(options)) {}
    const std::vector<SelectData>& SelectDatas() const { return m_selectDatas; }
    ZELT_JSON_FIELDS(SelectCommand, ZELT_NO_BASE, m_selectDatas)

private:
    std::vector<SelectData> m_selectDatas;
};

class RandomJumpData {
public:
    RandomJumpData() = default;
    RandomJumpData(std::string label, int weight) : m_label(std::move(label)), m_weight(weight) {}
    const std::string& Label() const { return m_label; }
    int Weight() const { return m_weight; }
    ZELT_JSON_FIELDS(RandomJumpData, ZELT_NO_BASE, m_label, m_weight)

private:
    std::string m_label;
    int m_weight = 0;
};

// A branch drawn by weight; the drawn entry's label is where the walk goes on.
class RandomJumpCommand final : public BaseCommand, public IJumpCommand {
public:
    ZELT_EVENT_COMMAND(RandomJumpCommand)
    RandomJumpCommand() = default;
    explicit RandomJumpCommand(std::vector<RandomJumpData> datas) : m_datas(std::move(datas)) {}
    const std::vector<RandomJumpData>& Datas() const { return m_datas; }
    ZELT_JSON_FIELDS(RandomJumpCommand, ZELT_NO_BASE, m_datas)

private:
    std::vector<RandomJumpData> m_datas;
};

// Money added to the run (negative takes it away); the run's limits clamp it.
class MoneyChangeCommand final : public BaseCommand {
public:
    ZELT_EVENT_COMMAND(MoneyChangeCommand)
    MoneyChangeCommand() = default;
    explicit MoneyChangeCommand(int num) : m_num(num) {}
    int Num() const { return m_num; }
    ZELT_JSON_FIELDS(MoneyChangeCommand, ZELT_NO_BASE, m_num)

private:
    int m_num = 0;
};

// The run's money times a factor, rounded half to even.
class MoneyDoubleCommand final : public BaseCommand {
public:
    ZELT_EVENT_COMMAND(MoneyDoubleCommand)
    MoneyDoubleCommand() = default;
    explicit MoneyDoubleCommand(float magnification) : m_magnification(magnification) {}
    float Magnification() const { return m_magnification; }
    ZELT_JSON_FIELDS(MoneyDoubleCommand, ZELT_NO_BASE, m_magnification)

private:
    float m_magnification = 0;
};

// How an HP command's value becomes an amount: as it is, or a percentage of the maximum or current HP.
enum class HPCalculateType { Fixed = 0, Percent = 1, CurrentHPPercent = 2 };
ZELT_ENUM_NAMES(HPCalculateType, (Fixed)(Percent)(CurrentHPPercent));

#define ZELT_EVENT_HP_COMMAND(Type)                                                            \
    class Type final : public BaseCommand {                                                    \
    public:                                                                                    \
        ZELT_EVENT_COMMAND(Type)                                                               \
        Type() = default;                                                                      \
        Type(HPCalculateType type, int value) : m_calculateType(type), m_value(value) {}       \
        HPCalculateType CalculateType() const { return m_calculateType; }                      \
        int Value() const { return m_value; }                                                  \
        ZELT_JSON_FIELDS(Type, ZELT_NO_BASE, m_calculateType, m_value)                         \
                                                                                               \
    private:                                                                                   \
        HPCalculateType m_calculateType = HPCalculateType::Fixed;                              \
        int m_value = 0;                                                                       \
    };

ZELT_EVENT_HP_COMMAND(HPChangeCommand)
ZELT_EVENT_HP_COMMAND(MaxHPChangeCommand)

#undef ZELT_EVENT_HP_COMMAND
#undef ZELT_EVENT_COMMAND

}  // namespace Zelt::App::Event
