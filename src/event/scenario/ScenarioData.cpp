/*
 * Turns the JSON text of a scenario into a list of shared, read-only commands and gathers its
 * faults as issues beside the result. A table built on first use maps each stored type name to the
 * type's field names and a type-erased reader; Parse looks up every entry there, so it never names
 * a concrete command class itself. The label check and then the branch check follow, each only
 * while no issue has been found, because both rely on commands standing at their file positions.
 * The two checks append to the list they are given and leave what is already in it.
 */
#include "event/scenario/ScenarioData.h"

#include <functional>
#include <map>
#include <algorithm>
#include <charconv>

#include "engine/data/Json.h"
#include "event/scenario/DeckCommands.h"
#include "event/scenario/StageCommands.h"

namespace Zelt::App::Event {

namespace {

// What the table holds for one command type. The reader hides the concrete class behind
// BaseCommand, so Parse can treat all types alike.
struct CommandType {
    // The stored names in the order VisitFields reports them. Parse calls any other key of an
    // entry, except "type", a fault.
    std::vector<std::string> fields;
    // Reads one command object; reports through the context.
    using Report = std::function<void(std::string field, std::string message)>;
    // Enumeration faults go through the Report, which takes a bare field name; faults of form go
    // through the context, whose errors carry a path.
    std::function<std::shared_ptr<const BaseCommand>(const nlohmann::json&, Engine::Json::ReadContext&, const Report&)> read;
};

// Builds the table entry of T, which must be default constructible and declare its JSON fields.
template <class T>
CommandType Describe() {
    CommandType type;
    // Exists only so that VisitFields has an object to walk; its values are ignored.
    T probe;
    Engine::JsonAccess::VisitFields(probe, [&type](std::string_view name, auto&) { type.fields.emplace_back(name); });
    // Captures nothing from Describe, so the reader can outlive this call; T alone decides what it
    // builds.
    type.read = [](const nlohmann::json& json, Engine::Json::ReadContext& context, const CommandType::Report& report) {
        auto command = std::make_shared<T>();
        Engine::JsonTraits<T>::Read(json, *command, context);
        // Enumerations must name one of their members.
        Engine::JsonAccess::VisitFields(*command, [&json, &report](std::string_view name, auto& field) {
            using Field = std::remove_cvref_t<decltype(field)>;
            // Only the command's own fields are visited here. Enumerations inside list elements,
            // such as the target of an option's condition, are not reached by this walk.
            if constexpr (std::is_enum_v<Field>) {
                if (!Engine::IsEnumDefined(field)) {
                    // The call to at() needs the key to be present. That holds as long as the
                    // field's default is itself a member: an undefined number can then only have
                    // come from the JSON. For example, "m_playType": 7 is reported as "7 is no
                    // member of the enumeration".
                    report(std::string(name), json.at(name).dump() + " is no member of the enumeration");
                    // Falls back to the enumerator with value 0 (Single for m_playType), so the
                    // command never carries an undefined number onward. The report above still
                    // makes the read fail.
                    field = Field{};
                }
            }
        });
        return command;
    };
    return type;
}

// The one list of readable commands: a new command class needs a row here, or Parse reports its
// type as unknown. The transparent comparison lets a string_view be looked up without making a
// string.
const std::map<std::string, CommandType, std::less<>>& Types() {
    // Built once, on the first call, and kept until the program ends, so references and views into
    // it stay valid.
    static const std::map<std::string, CommandType, std::less<>> types = {
        {"LabelCommand", Describe<LabelCommand>()},
        {"JumpCommand", Describe<JumpCommand>()},
        {"WaitSecCommand", Describe<WaitSecCommand>()},
        {"SetSystemDialogCommand", Describe<SetSystemDialogCommand>()},
        {"SetTextBoxCommand", Describe<SetTextBoxCommand>()},
        {"SetTextBoxActiveCommand", Describe<SetTextBoxActiveCommand>()},
        {"BattleSetCommand", Describe<BattleSetCommand>()},
        {"SpawnCharacterCommand", Describe<SpawnCharacterCommand>()},
        {"SpawnBackgroundCommand", Describe<SpawnBackgroundCommand>()},
        {"SpawnIconCommand", Describe<SpawnIconCommand>()},
        {"SelectCommand", Describe<SelectCommand>()},
        {"RandomJumpCommand", Describe<RandomJumpCommand>()},
        {"MoneyChangeCommand", Describe<MoneyChangeCommand>()},
        {"MoneyDoubleCommand", Describe<MoneyDoubleCommand>()},
        {"HPChangeCommand", Describe<HPChangeCommand>()},
        {"MaxHPChangeCommand", Describe<MaxHPChangeCommand>()},
        // The deck, charm, reward and next-battle commands.
        {"NextBattleStartStatusAffectCommand", Describe<NextBattleStartStatusAffectCommand>()},
        {"CardLostCommand", Describe<CardLostCommand>()},
        {"CardLevelUpCommand", Describe<CardLevelUpCommand>()},
        {"CharmLostCommand", Describe<CharmLostCommand>()},
        {"CharmDuplicateCommand", Describe<CharmDuplicateCommand>()},
        {"CharmSubAbilitiesRedrawCommand", Describe<CharmSubAbilitiesRedrawCommand>()},
        {"RewardGetCommand", Describe<RewardGetCommand>()},
        // The stage, screen and sound commands.
        {"CharacterSetLayoutCommand", Describe<CharacterSetLayoutCommand>()},
        {"PlayAnimationCommand", Describe<PlayAnimationCommand>()},
        {"MoveCharacterCommand", Describe<MoveCharacterCommand>()},
        {"RotationCharacterCommand", Describe<RotationCharacterCommand>()},
        {"DisintegrateCharacterCommand", Describe<DisintegrateCharacterCommand>()},
        {"BackgroundActiveCommand", Describe<BackgroundActiveCommand>()},
        {"BackgroundColorChangeCommand", Describe<BackgroundColorChangeCommand>()},
        {"LightColorChangeCommand", Describe<LightColorChangeCommand>()},
        {"LightIntensityChangeCommand", Describe<LightIntensityChangeCommand>()},
        {"IconActiveCommand", Describe<IconActiveCommand>()},
        {"FadeCommand", Describe<FadeCommand>()},
        {"TelopCommand", Describe<TelopCommand>()},
        {"ShakeCommand", Describe<ShakeCommand>()},
        {"ChangeCameraCommand", Describe<ChangeCameraCommand>()},
        {"PlayBgmCommand", Describe<PlayBgmCommand>()},
        {"StopBgmCommand", Describe<StopBgmCommand>()},
        {"PauseBgmCommand", Describe<PauseBgmCommand>()},
        {"ResumeBgmCommand", Describe<ResumeBgmCommand>()},
        {"PlaySECommand", Describe<PlaySECommand>()},
        {"StopSECommand", Describe<StopSECommand>()},
    };
    return types;
}

}  // namespace

// The index counts from 0 and is left out when negative. A fault in the name of a.json gives
// "a.json: name: ...", and a fault of its fourth command without a field gives "a.json: command 3,
// ...".
std::string ScenarioIssue::Text() const {
    std::string text = (warning ? "warning: " : "") + file + ": ";
    if (commandIndex >= 0) text += "command " + std::to_string(commandIndex) + ", ";
    if (!field.empty()) text += field + ": ";
    return text + message;
}

// The views point into the table's keys, so they need no owner. They come in the map's sorted
// order, not in the order of the rows.
std::vector<std::string_view> ScenarioJson::TypeNames() {
    std::vector<std::string_view> names;
    for (const auto& [name, type] : Types()) names.push_back(name);
    return names;
}

// An unknown type gives an empty list, just as a type without fields would.
std::vector<std::string> ScenarioJson::FieldNames(std::string_view typeName) {
    auto it = Types().find(typeName);
    return it == Types().end() ? std::vector<std::string>{} : it->second.fields;
}

// The scenario is null only when the text is not JSON or its top level is no object. In every
// other case one is built even if it has faults, so callers must ask Ok() and not just test the
// pointer.
ScenarioRead ScenarioJson::Parse(std::string_view text, const std::string& file) {
    ScenarioRead read;
    auto issue = [&read, &file](int index, std::string field, std::string message) {
        // The warning flag keeps its default of false, so every issue raised through this helper
        // makes Ok() false.
        read.issues.push_back({file, index, std::move(field), std::move(message)});
    };
    std::string error;
    auto json = Engine::Json::Parse(text, error);
    if (!json) {
        issue(-1, {}, "not JSON: " + error);
        return read;
    }
    if (!json->is_object()) {
        issue(-1, {}, "a scenario is an object with \"name\" and \"commands\"");
        return read;
    }
    // A missing name stays empty without an issue, while a name that is null or a number is
    // reported.
    std::string name;
    if (auto it = json->find("name"); it != json->end()) {
        if (it->is_string()) name = it->get<std::string>();
        else issue(-1, "name", "expected a string, found " + it->dump());
    }
    // Without this a misspelt key would go unnoticed: "comands" would read as a scenario with no
    // commands.
    for (const auto& [key, value] : json->items())
        if (key != "name" && key != "commands") issue(-1, key, "no field of a scenario");
    std::vector<std::shared_ptr<const BaseCommand>> commands;
    // A missing or null list counts as an empty scenario and raises no issue.
    if (auto it = json->find("commands"); it != json->end() && !it->is_null()) {
        if (!it->is_array()) {
            issue(-1, "commands", "expected a list, found " + it->dump());
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const auto& entry = (*it)[i];
                // The position in the file's list, which is what issues show. Once an entry has
                // been skipped, it is ahead of the position in the built list.
                const int index = static_cast<int>(i);
                auto typeIt = entry.is_object() ? entry.find("type") : entry.end();
                // The object test comes first, so typeIt is only examined when it came from a real
                // lookup.
                if (!entry.is_object() || typeIt == entry.end() || !typeIt->is_string()) {
                    issue(index, "type", "a command is an object naming its \"type\"");
                    continue;
                }
                const std::string typeName = typeIt->get<std::string>();
                auto type = Types().find(typeName);
                if (type == Types().end()) {
                    issue(index, "type", "unknown command type \"" + typeName + "\"");
                    continue;
                }
                const auto& fields = type->second.fields;
                for (const auto& [key, value] : entry.items())
                    if (key != "type" && std::find(fields.begin(), fields.end(), key) == fields.end())
                        issue(index, key, "no field of " + typeName);
                // Made anew for each entry, so that its callback reports under this entry's index.
                Engine::Json::ReadContext context([&issue, index](const Engine::Json::ReadError& e) {
                    // The path starts at the field: "m_multiVoiceIDs[1]".
                    issue(index, e.path, e.message);
                });
                // The command is added even when its fields had faults, so only entries without a
                // usable type leave a gap.
                commands.push_back(type->second.read(entry, context, [&issue, index](std::string field, std::string message) {
                    issue(index, std::move(field), std::move(message));
                }));
            }
        }
    }
    read.scenario = std::make_shared<ScenarioData>(std::move(name), std::move(commands));
    // Skipped entries would mislead this check. If entry 0 has an unknown type and entry 1 is a
    // label, the label sits at 0 in the built list, and a skipped label would make sound jumps
    // look broken.
    if (read.issues.empty()) CheckLabels(*read.scenario, file, read.issues);
    // Runs only when the labels are in order too, so a file with a label fault does not show its
    // branch faults yet.
    if (read.issues.empty()) CheckBranches(*read.scenario, file, read.issues);
    return read;
}

// Works in two passes, since a jump may lead forward to a label further down: all names are
// gathered before any target is looked up.
void ScenarioJson::CheckLabels(const ScenarioData& scenario, const std::string& file, std::vector<ScenarioIssue>& issues) {
    std::map<std::string, int> labels;
    const auto& commands = scenario.Commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        auto* label = dynamic_cast<const LabelCommand*>(commands[i].get());
        if (!label) continue;
        // A repeated name leaves the first entry in place, so with "end" at commands 2, 5 and 9
        // the issues at 5 and 9 both point to 2.
        auto [it, fresh] = labels.emplace(label->Name(), static_cast<int>(i));
        if (!fresh)
            issues.push_back({file, static_cast<int>(i), "m_name",
                              "duplicate label \"" + label->Name() + "\" (first at command " + std::to_string(it->second) + ")"});
    }
    // An empty target gets no special treatment: it passes only if some label has an empty name.
    auto check = [&](std::size_t i, const std::string& field, const std::string& label) {
        if (!labels.contains(label)) issues.push_back({file, static_cast<int>(i), field, "no label \"" + label + "\""});
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto* command = commands[i].get();
        // Targets are read by concrete type because IJumpCommand offers no way to list them.
        if (auto* jump = dynamic_cast<const JumpCommand*>(command)) check(i, "m_targetLabel", jump->TargetLabel());
        if (auto* select = dynamic_cast<const SelectCommand*>(command))
            for (std::size_t o = 0; o < select->SelectDatas().size(); ++o)
                check(i, "m_selectDatas[" + std::to_string(o) + "].m_label", select->SelectDatas()[o].Label());
        if (auto* random = dynamic_cast<const RandomJumpCommand*>(command))
            for (std::size_t o = 0; o < random->Datas().size(); ++o)
                check(i, "m_datas[" + std::to_string(o) + "].m_label", random->Datas()[o].Label());
    }
}

// False means that the condition can never be met; true only means that nothing here rules it out.
// Each condition is judged alone, so money of at least 100 together with money below 50 still
// passes.
bool ScenarioJson::CanEverHold(const SelectConditionData& condition) {
    using Target = SelectConditionData::ConditionTarget;
    if (!condition.IsKnownCondition()) return false;
    switch (condition.Condition()) {
        case Target::Money:
        case Target::HP:
        case Target::CardNum:
        case Target::CharmNum:
        case Target::SpecialCardNum:
        case Target::LosePossibleCharmNum: {
            // Counts are never negative: "below 0 or less" never holds.
            if (condition.Formula() == SelectConditionData::ConditionFormula::GreaterThanOrEqual) return true;
            // Text that is not wholly a number that fits an int counts as 0. "1" can hold, since a
            // count of 0 is below it; "0" cannot. "5a" parses as 5 but stops early, so n is set
            // back to 0.
            int n = 0;
            const auto& text = condition.ConditionValue();
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (ec != std::errc() || end != text.data() + text.size()) n = 0;
            return n > 0;
        }
        // The remaining targets are not counts with a lower bound of 0, so they are taken as
        // possible under either formula.
        default: return true;
    }
}

void ScenarioJson::CheckBranches(const ScenarioData& scenario, const std::string& file, std::vector<ScenarioIssue>& issues) {
    const auto& commands = scenario.Commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (auto* select = dynamic_cast<const SelectCommand*>(commands[i].get())) {
            const auto& options = select->SelectDatas();
            // An option without conditions is enough, as all_of holds for an empty list. A choice
            // without options is reported as well, as any_of fails for one.
            const bool any = std::any_of(options.begin(), options.end(), [](const SelectData& option) {
                const auto& conditions = option.ConditionDatas();
                return std::all_of(conditions.begin(), conditions.end(), CanEverHold);
            });
            if (!any) issues.push_back({file, static_cast<int>(i), "m_selectDatas", "the choice has no option that can ever be usable"});
        }
        // The cast result is tested before Datas() is read, so other command types drop out here.
        if (auto* random = dynamic_cast<const RandomJumpCommand*>(commands[i].get()); random && random->Datas().empty())
            issues.push_back({file, static_cast<int>(i), "m_datas", "the random jump has no entries"});
    }
}

}  // namespace Zelt::App::Event
