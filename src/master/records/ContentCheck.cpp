/*
 * Reads a directory of JSON master tables and returns readable lines for content the game could
 * not load, resolve or use. CheckContentDirectory runs a Checker, which loads the tables into
 * memory, passes the same rows through checks of keys, references, values, chains and texts, and
 * gathers the problems in one list; four free functions that reopen the files then add theirs. The
 * other free reports, on content that is unreachable, unused or inert, are not part of that run.
 * In the Checker, loading has to come first, because the later checks see only the rows it kept
 * and key sets are cached on first use.
 */
#include "master/records/ContentCheck.h"

#include "engine/text/EnumNames.h"
#include "master/records/Commission.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "master/db/DatabaseBuilder.h"
#include "master/db/MemoryDatabase.h"
#include "master/records/HomeTimelines.h"
#include "master/records/MasterCatalog.h"
#include "master/records/MasterDbTool.h"
#include "master/records/RunRecordCheck.h"
#include "master/records/TutorialCondition.h"

namespace Zelt::App::Mst::Tool {
namespace {

namespace fs = std::filesystem;

// Required texts and tutorials must exist in all of these codes, compared exactly with the
// Laungage column. A code added here is at once demanded throughout the content; the message in
// CheckReferences spells the codes out again and has to be kept in step.
constexpr const char* kLanguages[] = {"ja", "en_US", "zh_TW", "zh_CN"};
// The program names these directly: the default character, its fixed costume and the fallback style.
constexpr const char* kDefaultCharacterID = "tirwen";
// CheckDefaultCharacter wants this costume to exist, to belong to the default character and to
// have UnlockType Default.
constexpr const char* kDefaultCostumeID = "costume_tirwen_1";
constexpr const char* kDefaultStyleID = "s0001";
// The sound of a destructive dialog choice (discard, retire).
constexpr const char* kDestructiveSound = "se_sys_Negative";
// Values above this in authored number texts are typos, never balance.
constexpr double kValueLimit = 100000.0;

// Each key is needed twice: as a Dialog row, checked in CheckReferences, and as a glossary text in
// every language, requested in CheckGlossary.
const char* const kDialogKeys[] = {
    "d_home_continue_confirm", "d_home_discard_confirm", "d_home_discard_completed",
    "d_home_release_button_confirm", "d_home_release_magician_style_confirm", "d_home_quit_game_confirm",
    "d_home_resume_unusable", "d_home_run_discarded", "d_home_quit_unsaved",
    "d_commission_get_reward_confirm", "d_commission_cannot_get_reward_confirm", "d_shop_confirm",
    "d_shop_leave_confirm", "d_rest_heal_completed", "d_rest_cardenhance_completed", "d_story_skip_confirm",
    "d_menu_titleback_confirm", "d_menu_homeback_confirm", "d_card_enhance_confirm", "d_card_remove_confirm",
    "d_charm_subability_redraw", "d_charm_subability_redraw_next", "d_charm_subability_redraw_back_next",
    "d_setting_modify_confirm", "d_closet_interruption_confirm", "d_turnend_confirm", "d_tutorial_end_confirm",
    "d_bgmchange_confirm", "d_bgmchange_recommend_confirm", "d_pointexchange_confirm", "d_steamcloud_check",
    "d_steamcloud_confirm_local", "d_steamcloud_confirm_cloud"};

// Glossary keys that code composes rather than a record naming them.
const char* const kFixedGlossaryKeys[] = {"requestRevive", "Difficulty_Normal", "Difficulty_Easy",
                                          "Difficulty_VeryEasy"};

// The battle's notices look these up with "_" and the playable character's ID after them.
const char* const kBattleNoticeKeys[] = {"Notif_BattleHandMax", "Notif_BattleCardLock", "Notif_BattleNotEnergy",
                                         "Notif_BattleHasProvocation", "Notif_BattleHasRestraint",
                                         "Notif_BattleHasSealing"};

// Suffixes joined with an underscore to a placeholder word of a tutorial text. A word Jump in
// braces asks the glossary for Jump_PC, Jump_Switch and so on, five keys for one word.
const char* const kPlatformWords[] = {"PS5", "Xbox", "Switch", "PC", "SteamDeck"};

// The names an operand may use for a buff type. The list is wider than kBuffClassTypes further
// down: Paralysis, Slow, Bind, LifeTime and ArmorBreak pass here although they have no entry
// there.
const char* const kBuffTypeNames[] = {
    "AttackUp", "AttackDown", "Paralysis", "Antibody", "Regene", "Slow", "Poison", "Confusion", "Bind",
    "LifeTime", "ArmorBreak", "Invincible", "Softening", "Protection", "HoundDogFang", "Strength",
    "Dexterity", "ToxicCalamity", "Reflection", "Provocation", "Restraint", "Sealing", "Flight", "Curse",
    "Endurance", "Counterplot", "Alignment", "Shielding", "AttackDownImmunity", "SofteningImmunity",
    "MoneyFluctuation", "SpecialDamage", "BuffDebuffGuard", "DamageSkip", "DebuffSkip", "Guts"};
const char* const kCardCategories[] = {"Attack", "Spell", "Assignment", "Sabotage"};

// A borrowed view of one record. json points into the array held by m_tables, so a Row is usable
// only while that array is neither resized nor replaced. index is the zero-based position in the
// file and goes into the messages.
struct Row {
    std::string table;
    std::size_t index;
    const Json* json;
};

// Collects problems instead of stopping at the first, so one run shows the state of the whole
// content. An instance serves a single Run: the problem list, the key cache and the needed texts
// are filled as it goes and are not reset.
class Checker {
public:
    explicit Checker(fs::path dir) : m_dir(std::move(dir)) {}

    // Without a directory the one problem is returned at once. Otherwise LoadTables fills m_tables
    // and the later steps read from it. A table that failed to load is absent there: its own rows
    // are simply not visited, while references that point to it are reported, since its key set is
    // empty.
    std::vector<std::string> Run() {
        if (!fs::is_directory(m_dir)) {
            m_problems.push_back(m_dir.string() + ": not a directory");
            return m_problems;
        }
        LoadTables();
        // Building the database needs files and records the reader accepts, so one refused record
        // or absent table skips this step. The checks after it work on the raw JSON and run on
        // whatever was loaded.
        if (m_shapeOk) CheckUnique();
        CheckKeysAscii();
        CheckReferences();
        CheckRewardCycles();
        CheckValues();
        CheckChains();
        CheckLimitsAndSettings();
        CheckDefaultCharacter();
        CheckCancelEnabledDialogs();
        CheckHomeCompanions();
        CheckGlossary();
        CheckTutorials();
        CheckEffectAssets();
        return m_problems;
    }

private:
    // ---- loading -------------------------------------------------------------------------------

    void LoadTables() {
        // The first pass looks for files with no table behind them. A misspelled file name would
        // otherwise show up only as an absent table, because the second pass starts from the
        // catalogue and does not look at what else lies in the directory. Subdirectories are not
        // entered.
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            if (entry.path().extension() != ".json") continue;
            if (!MasterCatalog().Find(entry.path().stem().string())) {
                Problem(entry.path().filename().string() + ": no master table is named '" +
                        entry.path().stem().string() + "'");
                m_shapeOk = false;
            }
        }
        for (std::size_t slot = 0; slot < kTableCount; ++slot) {
            const TableDescriptor* descriptor = MasterCatalog().At(slot);
            // A slot without a descriptor is passed over; it does not count as an absent table.
            if (!descriptor) continue;
            std::string name(descriptor->name);
            fs::path path = m_dir / (name + ".json");
            MetaTable meta = descriptor->createMetaTable();
            // The first index supplies the fields that identify a record in messages. It has to be
            // known before the rows are read, since the reader's errors are already labelled
            // through Where.
            if (!meta.indexes.empty()) m_primaryKey[name] = meta.indexes.front().keyProperties;
            if (!fs::exists(path)) {
                Problem(name + ".json: the table file is missing");
                m_shapeOk = false;
                continue;
            }
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            Json array;
            try {
                array = Json::parse(text.str());
            } catch (const Json::exception& e) {
                Problem(name + ".json: not valid JSON: " + e.what());
                m_shapeOk = false;
                continue;
            }
            // The rows are addressed by position below, so a document that is valid JSON but has
            // an object or a plain value at the top is refused here.
            if (!array.is_array()) {
                Problem(name + ".json: the table must be a JSON array of records");
                m_shapeOk = false;
                continue;
            }
            auto& rows = m_tables[name];
            // The rows are kept even if the reader refuses some of them below. Later checks
            // therefore see the whole table and have to cope with absent fields, wrong types and
            // rows that are no objects; ForRows, Str and Int take care of that.
            rows = std::move(array);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // The record reader refuses unknown properties, wrong types and unwritten enumerations.
                DatabaseBuilder scratch;
                // Each record goes alone into a fresh builder, so a refused one yields its own
                // message and the rows after it are still tried.
                try {
                    descriptor->appendFromJson(scratch, Json::array({rows[i]}));
                } catch (const std::exception& e) {
                    // The reader numbers records within the one-record array it was given.
                    std::string message = e.what();
                    // The prefix is ten characters long and its number is meaningless here,
                    // because Where writes the real position. For the eighth row, "record 0: bad
                    // type" becomes "bad type" behind a label that says record 7.
                    if (message.rfind("record 0: ", 0) == 0) message.erase(0, 10);
                    Problem(Where({name, i, &rows[i]}) + ": " + message);
                    m_shapeOk = false;
                }
            }
        }
    }

    // Every effect address a row names has its asset: an "Effect" entry of the hand-made catalogue beside
    // the tables (content/assets/catalogue.json) whose file exists. Without that catalogue nothing is checked.
    void CheckEffectAssets() {
        const fs::path assets = m_dir / ".." / "assets";
        const fs::path catalogue = assets / "catalogue.json";
        if (!fs::is_regular_file(catalogue)) return;
        std::map<std::string, std::pair<std::string, std::string>> entries;  // key -> type, path
        try {
            std::ifstream in(catalogue);
            const Json json = Json::parse(in);
            for (const auto& entry : json.at("entries")) {
                const std::string key = entry.value("key", std::string());
                // An entry without a path uses its key as the path below the assets directory. If
                // a key occurs twice, the last entry wins.
                entries[key] = {entry.value("type", std::string()), entry.value("path", key)};
            }
        } catch (const std::exception& e) {
            // A catalogue that exists but cannot be read is a problem of its own. The address
            // checks are then skipped, as they would have nothing complete to compare with.
            Problem(catalogue.string() + ": not a readable catalogue: " + e.what());
            return;
        }
        ForRows("Effect", [&](const Row& row) {
            const std::string address = Str(*row.json, "AssetAddress");
            // An effect may go without an address; only a named one has to be found.
            if (address.empty()) return;
            auto it = entries.find(address);
            // The type has to match as well as the key, so an address whose entry is of another
            // type is reported as having no Effect asset.
            if (it == entries.end() || it->second.first != "Effect") {
                Problem(Where(row) + ": AssetAddress '" + address + "' has no Effect asset in the catalogue");
            } else if (!fs::is_regular_file(assets / it->second.second)) {
                Problem(Where(row) + ": the asset file '" + it->second.second + "' of '" + address + "' is missing");
            }
        });
    }

    // Builds the real database from the directory, which reads the files a second time, and lets
    // it validate itself; this covers what only shows across records. CheckRunRecords then
    // examines the same database. An exception anywhere in here becomes one problem line, and the
    // steps after it still run.
    void CheckUnique() {
        try {
            auto db = MemoryDatabase::FromBytes(BuildFromDirectory(m_dir), MasterCatalog());
            auto report = db->Validate();
            for (const auto& failure : report.Failures()) {
                // The record type is the full class name; its last part names the table file.
                std::string table = failure.recordType.substr(failure.recordType.rfind('.') + 1);
                // The table is what follows the last dot, so a record type "A.B.Card" gives
                // "Card". A name without a dot is kept whole, because npos + 1 wraps round to 0.
                Problem(table + ".json: " + failure.message);
            }
            for (auto& problem : CheckRunRecords(*db)) Problem(std::move(problem));
        } catch (const std::exception& e) {
            Problem(std::string("building the database failed: ") + e.what());
        }
    }

    // ---- helpers -------------------------------------------------------------------------------

    void Problem(std::string line) {
        // One problem is one line of output. Exception texts and field values may hold line
        // breaks, which become spaces here.
        for (char& c : line) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        m_problems.push_back(std::move(line));
    }

    // Labels a record by table, position and primary key. Key fields are joined with commas,
    // strings bare and other values as JSON text: with the two key fields "a" and 2, row 4 is
    // labelled record 4 'a,2'. Key fields the row lacks are left out, so even a damaged record can
    // be named.
    std::string Where(const Row& row) const {
        std::string key;
        auto pk = m_primaryKey.find(row.table);
        if (pk != m_primaryKey.end() && row.json->is_object()) {
            for (const auto& field : pk->second) {
                auto it = row.json->find(field);
                if (it == row.json->end()) continue;
                if (!key.empty()) key += ",";
                key += it->is_string() ? it->get<std::string>() : it->dump();
            }
        }
        return row.table + ".json: record " + std::to_string(row.index) + (key.empty() ? "" : " '" + key + "'");
    }

    // An absent field, a value that is no string and a row that is no object all give an empty
    // string, and callers cannot tell them from an empty text. Numbers are not converted: a field
    // stored as 3 reads as empty here.
    static std::string Str(const Json& row, const char* field) {
        if (!row.is_object()) return {};
        auto it = row.find(field);
        return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    // A malformed number counts as 0 here; the record reader has reported it already.
    static long long Int(const Json& row, const char* field) {
        // The row has to be an object, which ForRows ensures for its callers. An absent field and
        // a fraction such as 2.5 read as 0 too.
        auto it = row.find(field);
        return it != row.end() && it->is_number_integer() ? it->get<long long>() : 0;
    }

    // Splits at commas and line breaks and drops empty pieces, so "a,,b" gives a and b. Spaces
    // stay part of an item: "a, b" gives "a" and " b", and the second matches no key b.
    static std::vector<std::string> SplitList(const std::string& text) {
        std::vector<std::string> items;
        std::string item;
        for (char c : text) {
            if (c == ',' || c == '\n' || c == '\r') {
                if (!item.empty()) items.push_back(item);
                item.clear();
            } else {
                item += c;
            }
        }
        if (!item.empty()) items.push_back(item);
        return items;
    }

    // Calls f for the rows of a table in file order. A table that was not loaded means no calls,
    // so callers need no test of their own. Rows that are no objects are passed over but still
    // counted, which keeps index equal to the position in the file.
    template <class F>
    void ForRows(const std::string& table, F&& f) {
        auto it = m_tables.find(table);
        if (it == m_tables.end()) return;
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            if (it->second[i].is_object()) f(Row{table, i, &it->second[i]});
        }
    }

    // The set of values a field takes in a table, built on the first request and cached under
    // "table.field". Values that are no strings are kept as JSON text, so an Order of 3 is found
    // as "3"; nulls and absent fields add nothing. The cache is not rebuilt, so m_tables must be
    // complete before the first call. A returned reference survives later calls, since std::map
    // does not move its elements.
    const std::set<std::string>& Keys(const std::string& table, const std::string& field) {
        // try_emplace puts in an empty set and tells whether it is new, so the table is scanned
        // once even if no value is found.
        auto [it, added] = m_keys.try_emplace(table + "." + field);
        if (added) {
            ForRows(table, [&](const Row& row) {
                auto v = row.json->find(field);
                if (v == row.json->end()) return;
                if (v->is_string()) it->second.insert(v->get<std::string>());
                else if (!v->is_null()) it->second.insert(v->dump());
            });
        }
        return it->second;
    }

    // ---- keys ----------------------------------------------------------------------------------

    static bool IsKeyField(const std::string& table, const std::string& field) {
        if (table == "Glossary" && (field == "Name" || field == "Text" || field == "Icon")) return false;
        if (field == "Laungage") return true;
        auto ends = [&](const char* suffix) {
            std::string s(suffix);
            return field.size() >= s.size() && field.compare(field.size() - s.size(), s.size(), s) == 0;
        };
        // Names such as CardID or RewardIDs are recognised by their ending; the other key fields
        // have to be listed one by one. A new key column that follows neither way is not examined
        // until it is added here.
        return ends("ID") || ends("IDs") || field == "Personality" || field == "Character" ||
               field == "MasterID" || field == "IgnoreCharacters" || field == "CombinationTargetIDs" ||
               field == "AbilityID" || field == "Tag" || field == "ActionGroup" || field == "Category" ||
               field == "CV" || field == "VoiceTag";
    }

    void CheckKeysAscii() {
        for (auto& [table, rows] : m_tables) {
            ForRows(table, [&](const Row& row) {
                for (auto it = row.json->begin(); it != row.json->end(); ++it) {
                    if (!it->is_string() || !IsKeyField(table, it.key())) continue;
                    const std::string& value = it->get_ref<const std::string&>();
                    // Read as unsigned so that the bytes of a non-ASCII UTF-8 character compare as
                    // 0x80 or more, whatever the sign of the platform's char.
                    for (unsigned char c : value) {
                        // Line breaks separate list items in DungeonEvent, so they are allowed in
                        // that table alone. A space is refused in every table, because Keys and
                        // Resolve compare without trimming.
                        bool listBreak = (c == '\n' || c == '\r') && table == "DungeonEvent";
                        if (c >= 0x80 || (c < 0x20 && !listBreak) || c == ' ') {
                            Problem(Where(row) + ": " + it.key() + " '" + value + "' is not a plain ASCII key");
                            // The first bad byte ends the scan, so a field is reported once
                            // however many it holds.
                            break;
                        }
                    }
                }
            });
        }
    }

    // ---- references ----------------------------------------------------------------------------

    struct Ref {
        // table and field are the side that names a record, target and targetField the side that
        // must contain it.
        const char* table;
        const char* field;
        const char* target;
        const char* targetField;
        // A list is split and its items are looked up one by one; otherwise the whole text is a
        // single key, commas included.
        bool list = false;
        // Makes an empty field a problem. Without it an empty field means that nothing is named.
        bool required = false;
        // Left empty, the rule covers every row of the table. Otherwise it covers only the rows
        // the function accepts, which lets one column point to different tables depending on a
        // type column beside it.
        std::function<bool(const Json&)> when = nullptr;
    };

    // The field name is captured as a pointer, so it must outlive the rule, as the string literals
    // in the rule table do. The set is moved into the function and belongs to it.
    static std::function<bool(const Json&)> FieldIs(const char* field, std::set<std::string> values) {
        return [field, values = std::move(values)](const Json& row) { return values.count(Str(row, field)) > 0; };
    }

    // A row without the field passes, since its empty text is in none of the sets used here. The
    // rules for EnemyAction.BuffID pair it with FieldIs: the three listed types must name a buff,
    // other types may, and in both cases the buff has to exist.
    static std::function<bool(const Json&)> FieldIsNot(const char* field, std::set<std::string> values) {
        return [field, values = std::move(values)](const Json& row) { return values.count(Str(row, field)) == 0; };
    }

    // Applies one rule to its whole table. Within a row the condition comes first, then the test
    // for an empty field, then the lookup of each item. If a list field holds "c1,c2" and only c1
    // exists, there is one problem, and it names c2.
    void Resolve(const Ref& ref) {
        const auto& keys = Keys(ref.target, ref.targetField);
        ForRows(ref.table, [&](const Row& row) {
            if (ref.when && !ref.when(*row.json)) return;
            std::string value = Str(*row.json, ref.field);
            if (value.empty()) {
                if (ref.required) Problem(Where(row) + ": " + ref.field + " is empty");
                return;
            }
            std::vector<std::string> items = ref.list ? SplitList(value) : std::vector<std::string>{value};
            for (const auto& item : items) {
                if (!keys.count(item)) {
                    Problem(Where(row) + ": " + ref.field + " '" + item + "' names no " + ref.target + "." +
                            ref.targetField);
                }
            }
        });
    }

    // What the commission board cannot build fails its load: a row of no kind, a condition or a
    // rarity that does not read (points that are no number are checked with the rewards' values).
    void CheckCommissionParameters() {
        // Accepts an optional minus and at least one digit and nothing else: "-2" passes, while
        // "-", "+2" and "2.0" do not.
        auto whole = [](const std::string& text) {
            if (text.empty()) return false;
            std::size_t i = text[0] == '-' ? 1 : 0;
            if (i == text.size()) return false;
            for (; i < text.size(); ++i)
                if (text[i] < '0' || text[i] > '9') return false;
            return true;
        };
        ForRows("Commission", [&](const Row& row) {
            const std::string kind = Str(*row.json, "RequestElement1");
            const std::string value = Str(*row.json, "RequestElement2");
            // Both names are members of the enumeration in Commission.h, so being a valid name is
            // not enough to pass here.
            if (kind == "None" || kind == "ClearWithOutEnteringSpecifiedSpaceSpecifiedNumberOfTime")
                Problem(Where(row) + ": RequestElement1 '" + kind + "' is no commission kind");
            if (kind == "ClearWithSpecifiedNumberOfCards" && value != "GreaterThanOrEqual" && value != "LessThanOrEqual" &&
                value != "Invalid")
                Problem(Where(row) + ": RequestElement2 '" + value + "' is no condition (GreaterThanOrEqual, LessThanOrEqual)");
            // RequestElement2 is a text column shared by all kinds, so its type says nothing about
            // the content; for these two kinds it has to read as a whole number.
            if ((kind == "ClearWithSpecifiedRarityOnly" || kind == "EquipSpecifiedRarity") && !whole(value))
                Problem(Where(row) + ": RequestElement2 '" + value + "' is no whole rarity");
        });
    }

    void CheckReferences() {
        // An entry reads: table, field, target table, target field, list, required, condition.
        // Flags left out are false, and without a condition the rule covers every row. Several
        // entries may share a column, as for MissionNode.StageID, which leads to Battle,
        // DungeonEvent, Treasure, Shop or Rest depending on Type. A new column that names another
        // record is looked up only once it has an entry here.
        const std::vector<Ref> refs = {
            // Run road: map, mission, level, node, stage.
            {"MissionLottery", "MapID", "Map", "MapID", false, true},
            {"MissionLottery", "MissionID", "Mission", "MissionID", false, true},
            {"MissionLevel", "MissionID", "Mission", "MissionID", false, true},
            {"MissionLevel", "GroupID", "MissionNode", "GroupID", false, true},
            {"MissionLevel", "NextMissionLevelID", "MissionLevel", "ID", true},
            {"MissionNodeLimit", "MissionID", "Mission", "MissionID", false, true},
            {"Mission", "DivinationGroupID", "Divination", "GroupID"},
            {"MissionNode", "StageID", "Battle", "ID", false, true, FieldIs("Type", {"Battle"})},
            {"MissionNode", "StageID", "DungeonEvent", "ID", false, true, FieldIs("Type", {"Event"})},
            {"MissionNode", "StageID", "Treasure", "GroupID", false, true, FieldIs("Type", {"Treasure"})},
            {"MissionNode", "StageID", "Shop", "ID", false, true, FieldIs("Type", {"Shop"})},
            {"MissionNode", "StageID", "Rest", "ID", false, true, FieldIs("Type", {"Rest"})},
            {"HomeTimelineConfig", "NotEnterMapID1", "Map", "MapID"},
            {"HomeTimelineConfig", "NotEnterMapID2", "Map", "MapID"},
            // Battle road: battle, spawn, group, enemy, pattern, action.
            {"Battle", "SpawnEnemyID", "EnemySpawn", "ID", false, true},
            {"Battle", "EntryReactionGroupID", "Reaction", "GroupID"},
            {"Battle", "RewardCardID", "Reward", "RewardID"},
            {"Battle", "RewardCharmID", "Reward", "RewardID"},
            {"Battle", "RewardSpecialCardID", "Reward", "RewardID"},
            {"EnemySpawn", "EnemyGroupID", "EnemyGroup", "GroupID", false, true},
            {"EnemyGroup", "EnemyID", "Enemy", "ID", false, true},
            {"Enemy", "ActionPatternID", "EnemyActionPattern", "PatternID", false, true},
            {"Enemy", "EntryReactionGroupID", "Reaction", "GroupID"},
            {"Enemy", "DefeatReactionGroupID", "Reaction", "GroupID"},
            {"EnemyActionPattern", "ActionID", "EnemyAction", "ID", true, true},
            {"EnemyActionPattern", "EnemyReactionGroupID", "Reaction", "GroupID"},
            {"EnemyActionPattern", "VoiceGroupID", "Voice", "GroupID"},
            {"EnemyAction", "BuffID", "Buff", "ID", false, false,
             FieldIsNot("Type", {"BuffDebuff", "Steal", "SelfDestruction"})},
            {"EnemyAction", "BuffID", "Buff", "ID", false, true, FieldIs("Type", {"BuffDebuff", "Steal", "SelfDestruction"})},
            {"EnemyAction", "AddCardID", "Card", "ID", true, true, FieldIs("Type", {"AddCard"})},
            {"EnemyAction", "SummonEnemyID", "Enemy", "ID", true, true, FieldIs("Type", {"Summon"})},
            {"EnemyAction", "EnemyReactionGroupID", "Reaction", "GroupID"},
            {"EnemyAction", "TargetReactionGroupID", "Reaction", "GroupID"},
            {"EnemyAction", "VoiceGroupID", "Voice", "GroupID"},
            // Deck road: style, deck, card, level, ability, buff.
            {"Style", "DeckID", "Deck", "DeckID", false, true},
            {"Deck", "CardID", "Card", "ID", false, true},
            {"StyleLevel", "StyleID", "Style", "ID", false, true},
            {"StyleLevel", "AbilityID", "StyleAbility", "ID", false, true},
            {"Card", "StyleID", "Style", "ID"},
            {"Card", "Character", "Character", "ID"},
            {"Card", "PlayerReactionGroupID", "Reaction", "GroupID"},
            {"Card", "TargetReactionGroupID", "Reaction", "GroupID"},
            {"Card", "PlayerEndReactionGroupID", "Reaction", "GroupID"},
            {"Card", "CardVoiceGroupID", "Voice", "GroupID"},
            {"Card", "VoiceGroupID", "Voice", "GroupID"},
            {"CardLevel", "CardID", "Card", "ID", false, true},
            {"CardLevel", "AbilityID", "CardAbility", "ID", true, true},
            {"CardLevel", "TargetReactionGroupID", "Reaction", "GroupID"},
            {"CardAbility", "TargetReactionGroupID", "Reaction", "GroupID"},
            {"CardAbility", "EffectValue", "Buff", "ID", false, true,
             FieldIs("AbilityType", {"BuffDebuff", "ProgressValueBuffDebuff", "CopyBuffDebuff"})},
            {"CardAbility", "EffectValue", "Card", "ID", true, true,
             FieldIs("AbilityType", {"CardMake", "CardMakeCemetery", "CardMakeDeck"})},
            {"CardAbility", "EffectValue", "Style", "ID", false, true, FieldIs("AbilityType", {"CardMakeStyle"})},
            {"CardAbility", "TargetValue", "Card", "ID", true, true, FieldIs("Target", {"IDCard"})},
            {"Buff", "TargetReactionGroupID", "Reaction", "GroupID"},
            {"Buff", "EnemyReactionGroupID", "Reaction", "GroupID"},
            {"Buff", "PlayerReactionGroupID", "Reaction", "GroupID"},
            // Charms and special cards.
            {"Charm", "AbilityID", "CharmAbility", "ID", true, true},
            {"Charm", "SubAbilityLotteryID", "CharmAbilityPack", "GroupID"},
            {"Charm", "StyleID", "Style", "ID"},
            {"CharmAbility", "TypeValue", "Buff", "ID", false, true,
             FieldIs("Type", {"BuffDebuff", "DuringConditionBuffDebuff"})},
            {"CharmAbility", "TargetValue", "Card", "ID", true, true, FieldIs("Type", {"CardMake"})},
            {"CharmAbility", "TargetValue", "Card", "ID", true, true, FieldIs("Target", {"Card"})},
            {"CharmAbilityPack", "AbilityID", "CharmAbility", "ID", false, true},
            {"CharmAbilityPack", "StyleID", "Style", "ID"},
            {"CharmAbilityTypeReaction", "BattleReactionGroupID", "Reaction", "GroupID"},
            {"CharmAbilityTypeReaction", "BattleTargetReactionGroupID", "Reaction", "GroupID"},
            {"CharmInitialize", "CharmID", "Charm", "ID", false, true},
            {"DifficultyInfo", "CharmID", "Charm", "ID"},
            {"SpecialCard", "AbilityID", "CardAbility", "ID", true, true},
            {"SpecialCard", "Character", "Character", "ID"},
            {"SpecialCard", "PlayerReactionGroupID", "Reaction", "GroupID"},
            {"SpecialCard", "TargetReactionGroupID", "Reaction", "GroupID"},
            {"SpecialCard", "PlayerEndReactionGroupID", "Reaction", "GroupID"},
            {"SpecialCard", "VoiceGroupID", "Voice", "GroupID"},
            {"SpecialCardGroup", "CombinationTargetIDs", "SpecialCard", "ID", true, true},
            {"SpecialCardGroup", "AbilityID", "CardAbility", "ID", true, true},
            {"SpecialCardGroup", "VoiceGroupID", "Voice", "GroupID"},
            // Rewards, shops, treasures, rests, events.
            {"Reward", "MasterID", "Reward", "RewardID", false, true,
             FieldIs("Type", {"Reward", "CardSelect", "SpecialCardSelect", "CharmSelect"})},
            {"Reward", "MasterID", "Card", "ID", false, true, FieldIs("Type", {"Card"})},
            {"Reward", "MasterID", "Charm", "ID", false, true, FieldIs("Type", {"Charm"})},
            {"Reward", "MasterID", "Costume", "ID", false, true, FieldIs("Type", {"Costume"})},
            {"Reward", "MasterID", "SpecialCard", "ID", false, true, FieldIs("Type", {"SpecialCard"})},
            {"Shop", "RackID", "ShopRack", "RackID", false, true},
            {"ShopRack", "ProductID", "ShopProduct", "ProductID", false, true},
            {"ShopProduct", "MasterID", "Card", "ID", false, true, FieldIs("Type", {"Card"})},
            {"ShopProduct", "MasterID", "Charm", "ID", false, true, FieldIs("Type", {"Charm"})},
            {"Treasure", "RewardID", "Reward", "RewardID", true},
            {"Divination", "RewardID", "Reward", "RewardID"},
            {"DungeonEvent", "RewardIDs", "Reward", "RewardID", true},
            {"DungeonEvent", "IgnoreCharacters", "Character", "ID", true},
            // Meta progression, costumes, books, dialogs, tutorials.
            {"Commission", "RewardID", "CommissionReward", "RewardID", false, true},
            {"CommissionReward", "Value", "Card", "ID", false, true, FieldIs("Type", {"Card"})},
            {"CommissionReward", "Value", "Charm", "ID", false, true, FieldIs("Type", {"Charm"})},
            {"CommissionReward", "Value", "Costume", "ID", false, true, FieldIs("Type", {"Costume"})},
            {"StyleAbility", "TypeValue", "Charm", "ID", false, true, FieldIs("Type", {"CharmActivate"})},
            {"StyleAbility", "TypeValue", "Card", "ID", false, true, FieldIs("Type", {"CardActivate"})},
            {"StyleAbility", "TypeValue", "Costume", "ID", false, true, FieldIs("Type", {"CostumeActivate"})},
            {"StyleAbility", "TypeValue", "Reward", "RewardID", false, true, FieldIs("Type", {"AddRareCard"})},
            {"StyleAbility", "TypeValue", "Buff", "ID", false, true, FieldIs("Type", {"BattleStartBuff"})},
            {"StyleAbility", "TypeValue2", "Card", "ID", false, true, FieldIs("Type", {"SwapCard"})},
            {"Costume", "CharacterID", "Character", "ID", false, true},
            {"Costume", "CostumeSetID", "CostumeSet", "GroupID"},
            {"Costume", "AddCardID", "Card", "ID"},
            {"Costume", "CharmID", "Charm", "ID"},
            {"CostumeSet", "PlayerReactionGroupID", "Reaction", "GroupID"},
            {"CardBookTab", "TypeValue", "Style", "ID", false, true, FieldIs("Type", {"Style"})},
            {"CharaBook", "ActionGroup", "CharaBookAction", "GroupID"},
            {"CharaBook", "ConditionValue", "Story", "ID", false, true, FieldIs("Condition", {"StoryEnd"})},
            {"CharaBook", "ConditionValue", "Enemy", "ID", false, true, FieldIs("Condition", {"EnemyDefeat"})},
            {"Story", "Character", "Character", "ID"},
            {"Story", "TimingValue", "Map", "MapID", false, true, FieldIs("Timing", {"DungeonStart"})},
            {"Story", "TimingValue", "MissionLevel", "ID", false, true,
             FieldIs("Timing", {"MissionLevelBefore", "MissionLevelAfter"})},
            {"Story", "TimingValue", "Story", "ID", false, true, FieldIs("Timing", {"StoryAfterEnding"})},
            {"Commission", "RequestElement2", "Enemy", "ID", false, true, FieldIs("RequestElement1", {"DefeatEnemyID"})},
            {"Dialog", "ButtonID", "DialogButton", "ButtonID", false, true},
            {"TutorialPage", "TutorialID", "Tutorial", "TutorialID", false, true},
        };
        for (const auto& ref : refs) Resolve(ref);
        CheckCommissionParameters();

        // A damage charm without the reaction of its (type, target) pair deals no damage at all.
        std::set<std::pair<std::string, std::string>> reactions;
        ForRows("CharmAbilityTypeReaction", [&](const Row& row) {
            reactions.emplace(Str(*row.json, "Type"), Str(*row.json, "Target"));
        });
        ForRows("CharmAbility", [&](const Row& row) {
            if (Str(*row.json, "Type") != "Damage") return;
            if (!reactions.count({"Damage", Str(*row.json, "Target")}))
                Problem(Where(row) + ": no CharmAbilityTypeReaction row has Type Damage and Target " +
                        Str(*row.json, "Target") + ", so the charm would deal no damage");
        });

        // This is the opposite direction of the rules above. They show that each lottery row names
        // an existing map; this finds the maps no lottery row names. The check of Card against
        // CardLevel below works in the same way.
        const auto& lotteryMaps = Keys("MissionLottery", "MapID");
        ForRows("Map", [&](const Row& row) {
            if (!lotteryMaps.count(Str(*row.json, "MapID")))
                Problem(Where(row) + ": the map has no MissionLottery row");
        });
        const auto& levelCards = Keys("CardLevel", "CardID");
        ForRows("Card", [&](const Row& row) {
            if (!levelCards.count(Str(*row.json, "ID"))) Problem(Where(row) + ": the card has no CardLevel row");
        });
        const auto& dialogs = Keys("Dialog", "ID");
        for (const char* key : kDialogKeys) {
            if (!dialogs.count(key)) Problem(std::string("Dialog.json: no row for the dialog key '") + key + "'");
        }
        ForRows("Glossary", [&](const Row& row) {
            // CheckGlossary looks texts up by exact language, so a row with a misspelled code
            // would show up there only as an absent text. Here the row itself is named.
            std::string language = Str(*row.json, "Laungage");
            bool known = false;
            for (const char* l : kLanguages) known = known || language == l;
            if (!known) Problem(Where(row) + ": Laungage '" + language + "' is none of ja, en_US, zh_TW, zh_CN");
        });
    }

    // Rows of these types draw from another group; a loop would never end.
    void CheckRewardCycles() {
        // Only for these types does MasterID hold another reward group. For the others it is the
        // ID of a card, a charm and so on, which must not become an edge of the graph.
        static const std::set<std::string> kNesting = {"Reward", "CardSelect", "SpecialCardSelect", "CharmSelect"};
        std::map<std::string, std::set<std::string>> edges;
        ForRows("Reward", [&](const Row& row) {
            if (kNesting.count(Str(*row.json, "Type")))
                edges[Str(*row.json, "RewardID")].insert(Str(*row.json, "MasterID"));
        });
        // operator[] creates an absent group with 0, which means not visited yet. Meeting a 1
        // closes a loop; a 2 can be skipped because everything below it has been walked.
        std::map<std::string, int> state;  // 1 on the path, 2 done
        std::set<std::string> reported;
        // A std::function, because the lambda has to call itself by name. path holds the groups
        // from the start to the current one, in step with state 1, so its push and pop must stay
        // paired or the printed loop would be wrong.
        std::function<void(const std::string&, std::vector<std::string>&)> visit =
            [&](const std::string& node, std::vector<std::string>& path) {
                state[node] = 1;
                path.push_back(node);
                // A group without nested rows gets an empty set here. Inserting into a std::map
                // leaves references and iterators valid, so neither this loop nor the outer one
                // over edges is disturbed.
                for (const auto& next : edges[node]) {
                    if (state[next] == 1) {
                        // A group is reported once as the point where a loop closes, even if
                        // several paths lead back to it.
                        if (reported.insert(next).second) {
                            std::string loop;
                            // Whatever lies on the path before the repeated group is not part of
                            // the loop. With the path X, A, B and an edge from B to A, the text is
                            // "A -> B -> A" and X is left out.
                            auto from = std::find(path.begin(), path.end(), next);
                            for (auto it = from; it != path.end(); ++it) loop += *it + " -> ";
                            Problem("Reward.json: the reward group '" + next + "' reaches itself: " + loop + next);
                        }
                    } else if (state[next] == 0) {
                        visit(next, path);
                    }
                }
                path.pop_back();
                state[node] = 2;
            };
        for (const auto& [node, targets] : edges) {
            std::vector<std::string> path;
            if (state[node] == 0) visit(node, path);
        }
    }

    // ---- values --------------------------------------------------------------------------------

    static bool IsDecimal(const std::string& text, bool integerOnly) {
        // Stricter than std::stod, which also takes exponents, hexadecimal, leading blanks, a plus
        // sign and trailing text. "-12" passes, and so does "1.50" unless integerOnly is set;
        // "+1", ".5", "5." and "1e3" are refused.
        std::size_t i = 0;
        if (i < text.size() && text[i] == '-') ++i;
        std::size_t digits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
        if (digits == 0) return false;
        if (i < text.size() && text[i] == '.' && !integerOnly) {
            ++i;
            std::size_t fraction = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++fraction;
            if (fraction == 0) return false;
        }
        // Anything after the number, such as a unit, a second dot or, with integerOnly, the first
        // dot, leaves i short of the end.
        return i == text.size();
    }

    // Tells whether a text is meant as a number, not whether it is a proper one. The first
    // character decides, so "3x" counts as numeric and is then refused by Number, whereas "Poison"
    // is left alone as a name. nan and infinity are caught by their spelling, since they start
    // with a letter.
    static bool LooksNumeric(const std::string& text) {
        if (text.empty()) return false;
        unsigned char c = static_cast<unsigned char>(text[0]);
        if (std::isdigit(c) || c == '-' || c == '+' || c == '.') return true;
        std::string lower;
        for (char ch : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return lower == "nan" || lower == "inf" || lower == "infinity" || lower == "-nan";
    }

    // Empty passes unless required; anything else must be a plain decimal within the limit.
    void Number(const Row& row, const char* field, bool integerOnly, bool required = false) {
        // The columns checked here hold numbers as text. A field stored as a JSON number reads as
        // empty and is treated like an absent one.
        std::string text = Str(*row.json, field);
        if (text.empty()) {
            if (required) Problem(Where(row) + ": " + field + " is empty; a number is expected");
            return;
        }
        // Returning here means that std::stod below sees only plain decimals; it would throw on
        // text without a number.
        if (!IsDecimal(text, integerOnly)) {
            Problem(Where(row) + ": " + field + " '" + text + "' is not a plain decimal " +
                    (integerOnly ? "integer" : "number"));
            return;
        }
        // The limit holds for both signs and is itself allowed: "-100000" passes and "100001" does
        // not.
        if (std::fabs(std::stod(text)) > kValueLimit)
            Problem(Where(row) + ": " + field + " '" + text + "' is out of range");
    }

    // Parameter texts that may hold names: whatever looks like a number must be a plain one.
    void NumberIfNumeric(const Row& row, const char* field) {
        if (LooksNumeric(Str(*row.json, field))) Number(row, field, false);
    }

    // The field has to equal one of the names exactly, upper and lower case included. allowEmpty
    // decides whether an empty or absent field passes as well.
    void Name(const Row& row, const char* field, std::initializer_list<const char*> names, bool allowEmpty) {
        std::string text = Str(*row.json, field);
        if (text.empty() && allowEmpty) return;
        for (const char* n : names) {
            if (text == n) return;
        }
        Problem(Where(row) + ": " + field + " '" + text + "' is no known name");
    }

    // An empty or absent field is reported too, as it equals none of the names. Callers use this
    // only where the operand has to be a buff type.
    void BuffTypeName(const Row& row, const char* field) {
        std::string text = Str(*row.json, field);
        for (const char* n : kBuffTypeNames) {
            if (text == n) return;
        }
        Problem(Where(row) + ": " + field + " '" + text + "' is no buff type");
    }

    // Both bounds belong to the range. Absent fields and values that are no numbers pass, because
    // only the size is judged here. The comparison is made in double, so a fraction between the
    // bounds is accepted, for instance a LeftMotor of 0.5 within 0..1.
    void IntRange(const Row& row, const char* field, long long lo, long long hi) {
        auto it = row.json->find(field);
        if (it == row.json->end() || !it->is_number()) return;
        double v = it->get<double>();
        if (!std::isfinite(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi))
            Problem(Where(row) + ": " + field + " " + it->dump() + " is outside " + std::to_string(lo) + ".." +
                    std::to_string(hi));
    }

    void CheckValues() {
        // Types whose EffectValue is a whole amount. Other types keep a buff ID, card IDs, a style
        // ID or a buff type name in the same column; those are covered by the branches below or by
        // the reference rules.
        static const std::set<std::string> kIntegerAbilities = {
            "AttackUp", "CostDown", "Discard", "RandomDiscard", "Draw", "AddEnergy", "SetCost", "CostChange",
            "AttackChange", "DeckTopView", "ReduceHP", "MaxHPUp", "Search", "CopyCard", "SuppressDamage",
            "SelectExclude", "AddAbilityExecuteCount", "Damage", "ProgressReduceHP"};
        ForRows("CardAbility", [&](const Row& row) {
            std::string type = Str(*row.json, "AbilityType");
            // The number branches run without the required flag, so an empty EffectValue passes
            // for these types, while the buff type branch refuses one.
            if (kIntegerAbilities.count(type)) Number(row, "EffectValue", true);
            else if (type == "Heal") Number(row, "EffectValue", false);
            else if (type == "MagnificationBuffDebuff" || type == "EnhanceBuffDebuff" || type == "BuffDebuffDamage")
                BuffTypeName(row, "EffectValue");
            // Decided apart from EffectValue, because the types group differently here.
            // EnhanceBuffDebuff, for example, has a buff type name in the first value and needs a
            // whole number in the second.
            if (type == "ProgressValueBuffDebuff" || type == "EnhanceBuffDebuff" || type == "BuffDebuffDamage" ||
                type == "PersonalityUsingDamage" || type == "ProgressReduceHP")
                Number(row, "EffectValue2", true, true);
            else if (type == "MagnificationBuffDebuff") Number(row, "EffectValue2", false, true);
            else if (type == "CardMakeStyle") Name(row, "EffectValue2", {"Attack", "Spell", "Assignment", "Sabotage"}, false);
            else NumberIfNumeric(row, "EffectValue2");
            std::string life = Str(*row.json, "Life");
            // A life counted in turns needs its count, so for these two LifeValue may not be
            // empty; under other lives the column is not looked at.
            if (life == "TurnCount" || life == "EnemyTurnCount") Number(row, "LifeValue", true, true);
            for (const char* f : {"SecondaryConditionValue", "SecondaryConditionValue2", "TargetValue", "ReferenceValue"})
                NumberIfNumeric(row, f);
        });
        ForRows("Buff", [&](const Row& row) {
            std::string value = Str(*row.json, "EffectValue");
            // A buff's value is either a number or the name of a buff type. A digit anywhere
            // selects the number check, so "Poison2" is reported as a malformed number. An empty
            // value goes to the name check and fails there.
            bool hasDigit = value.find_first_of("0123456789") != std::string::npos;
            if (hasDigit || LooksNumeric(value)) Number(row, "EffectValue", true, true);
            else BuffTypeName(row, "EffectValue");
            Number(row, "EffectValue2", true);
        });
        // For these types TypeValue is a buff ID, which the reference rules resolve, so the number
        // check has to leave it alone.
        static const std::set<std::string> kCharmIdOperand = {"BuffDebuff", "DuringConditionBuffDebuff"};
        ForRows("CharmAbility", [&](const Row& row) {
            if (!kCharmIdOperand.count(Str(*row.json, "Type"))) Number(row, "TypeValue", false);
            // The personality timing names the personality of the cards it follows, not a count.
            if (Str(*row.json, "Timing") == "UsingPersonality") {
                std::string personality = Str(*row.json, "TimingValue");
                // Keys scans Card on the first request only, so asking again for each row costs a
                // lookup and no more.
                if (!Keys("Card", "Personality").count(personality))
                    Problem(Where(row) + ": TimingValue '" + personality + "' is the personality of no Card");
            } else {
                Number(row, "TimingValue", true);
            }
            Number(row, "ConditionValue", true);
            // TargetValue is read according to Target: a buff type, a card category, or free text
            // that has to be well formed only if it looks like a number. Card IDs in it are
            // resolved by the reference rules.
            if (Str(*row.json, "Target") == "BuffDebuff") BuffTypeName(row, "TargetValue");
            else if (Str(*row.json, "Target") == "CardCategory")
                Name(row, "TargetValue", {"Attack", "Spell", "Assignment", "Sabotage"}, false);
            else NumberIfNumeric(row, "TargetValue");
        });
        static const std::set<std::string> kStyleIntegers = {"MaxHP", "EnemyHp1", "FreeBuy", "Revival", "AddMoney",
                                                             "CardUpgrade", "RestRateUP", "EnergyPlus"};
        ForRows("StyleAbility", [&](const Row& row) {
            std::string type = Str(*row.json, "Type");
            if (kStyleIntegers.count(type)) Number(row, "TypeValue", true, true);
            // SwapCard keeps a card category in TypeValue and the card itself in TypeValue2; the
            // reference rules look up the latter.
            if (type == "SwapCard") Name(row, "TypeValue", {"Attack", "Spell", "Assignment", "Sabotage"}, false);
        });
        ForRows("Setting", [&](const Row& row) { Number(row, "Value", true, true); });
        ForRows("CommissionReward", [&](const Row& row) {
            if (Str(*row.json, "Type") == "ReputationPoint") Number(row, "Value", true, true);
        });
        ForRows("EnemyActionPattern", [&](const Row& row) {
            NumberIfNumeric(row, "FormulaValue");
            NumberIfNumeric(row, "FormulaValue2");
        });
        ForRows("Voice", [&](const Row& row) { NumberIfNumeric(row, "FormulaValue"); });
        ForRows("EnemyAction", [&](const Row& row) {
            IntRange(row, "PowerPercent", 0, 1000);
            IntRange(row, "HealValue", 0, 9999);
        });
        ForRows("Enemy", [&](const Row& row) {
            IntRange(row, "BaseHP", 1, 9999);
            IntRange(row, "LvUpHP", 0, 999);
            IntRange(row, "BaseAttackPower", 0, 999);
            IntRange(row, "LvUpAttackPower", 0, 99);
        });
        ForRows("CardLevel", [&](const Row& row) {
            IntRange(row, "Level", 1, 9);
            IntRange(row, "Cost", 0, 9);
        });
        ForRows("Vibration", [&](const Row& row) {
            IntRange(row, "LeftMotor", 0, 1);
            IntRange(row, "RightMotor", 0, 1);
            IntRange(row, "WaitSec", 0, 10);
        });
        // A weight of 0 is valid and keeps a row from being drawn. Whether a node group has any
        // weight left is checked in CheckChains.
        for (const char* table : {"Reward", "MissionLottery", "MissionNode", "ShopProduct", "Treasure",
                                  "Divination", "Voice", "Reaction", "CharmAbilityPack"}) {
            ForRows(table, [&](const Row& row) { IntRange(row, "Weight", 0, 100000); });
        }
        for (const char* table : {"Treasure", "Divination"}) {
            ForRows(table, [&](const Row& row) {
                // Absent fields read as 0, so a row without both has the valid range 0..0. A range
                // of 5..3 or -1..4 is reported.
                auto min = Int(*row.json, "DropMoneyMin"), max = Int(*row.json, "DropMoneyMax");
                if (min < 0 || max < min) Problem(Where(row) + ": DropMoneyMin..DropMoneyMax is no valid range");
            });
        }
        ForRows("MissionNodeLimit", [&](const Row& row) {
            auto min = Int(*row.json, "Min"), max = Int(*row.json, "Max");
            if (min < 0 || max < 0) Problem(Where(row) + ": Min and Max must not be negative");
        });
    }

    // Every mission has levels, and every level can draw a node: a group of zero weights draws nothing.
    void CheckChains() {
        // The rows are grouped once, so that a mission finds its levels and a level its nodes
        // without scanning the tables again. The pointers lead into m_tables, which does not
        // change after loading.
        std::map<std::string, std::vector<const Json*>> nodesByGroup;
        ForRows("MissionNode", [&](const Row& row) { nodesByGroup[Str(*row.json, "GroupID")].push_back(row.json); });
        std::map<std::string, std::vector<Row>> levelsByMission;
        ForRows("MissionLevel", [&](const Row& row) { levelsByMission[Str(*row.json, "MissionID")].push_back(row); });
        ForRows("Mission", [&](const Row& row) {
            auto levels = levelsByMission.find(Str(*row.json, "MissionID"));
            if (levels == levelsByMission.end() || levels->second.empty()) {
                Problem(Where(row) + ": the mission has no MissionLevel rows");
                return;
            }
            std::map<long long, std::string> indexes;
            std::set<std::string> own;
            // All level IDs of the mission are collected before any level is examined, since a
            // level may lead on to one that comes later in the file.
            for (const auto& level : levels->second) own.insert(Str(*level.json, "ID"));
            for (const auto& level : levels->second) {
                // emplace keeps the first level at an index: if A and B both have index 2, B is
                // reported and A named as the holder. An absent Index reads as 0 and competes for
                // that place.
                auto [at, added] = indexes.emplace(Int(*level.json, "Index"), Str(*level.json, "ID"));
                if (!added) Problem(Where(level) + ": Index " + std::to_string(at->first) + " is also the index of '" +
                                    at->second + "' in the same mission");
                for (const auto& next : SplitList(Str(*level.json, "NextMissionLevelID"))) {
                    // An ID that exists nowhere was reported by the reference rules. What is new
                    // here is a level that exists but lies outside this mission.
                    if (Keys("MissionLevel", "ID").count(next) && !own.count(next))
                        Problem(Where(level) + ": NextMissionLevelID '" + next + "' belongs to another mission");
                }
                auto nodes = nodesByGroup.find(Str(*level.json, "GroupID"));
                if (nodes == nodesByGroup.end()) continue;  // reported as a broken reference
                long long weight = 0;
                // The weights are summed over the group, so nodes with a weight of 0 are accepted
                // beside one that can be drawn.
                for (const Json* node : nodes->second) weight += Int(*node, "Weight");
                if (weight <= 0) Problem(Where(level) + ": the node group '" + Str(*level.json, "GroupID") +
                                         "' has no node with a positive weight");
            }
        });
    }

    // The settings name maps by Order; map bosses name node candidates.
    void CheckLimitsAndSettings() {
        // Keys turns a numeric Order into JSON text, which makes it comparable with the textual
        // Value of a setting: an Order of 4 matches "4" but not "04".
        const auto& orders = Keys("Map", "Order");
        ForRows("Setting", [&](const Row& row) {
            std::string id = Str(*row.json, "ID");
            // Other settings name no map order; they only have to be whole numbers, which
            // CheckValues has covered.
            if (id != "CircuitMapNumber" && id != "DLCMapNumber" && id != "MaxMapNumber" && id != "MaxDLCMapNumber") return;
            if (!orders.count(Str(*row.json, "Value")))
                Problem(Where(row) + ": no Map has the Order " + Str(*row.json, "Value"));
        });
        ForRows("MapBoss", [&](const Row& row) {
            if (!Keys("MissionNode", "ID").count(Str(*row.json, "ID")))
                Problem(Where(row) + ": ID '" + Str(*row.json, "ID") + "' names no MissionNode.ID");
        });
    }

    // The default character is the lowest-ordered Default character, and the program also names it.
    // Other readers take the first Default character in ID order (a saved run without a character,
    // older saves): content where the two differ would give a player two default characters.
    void CheckDefaultCharacter() {
        const Json* best = nullptr;
        const Json* firstByID = nullptr;
        ForRows("Character", [&](const Row& row) {
            if (Str(*row.json, "UnlockType") != "Default") return;
            // best takes the lowest Order and, among equal ones, the row that comes first in the
            // file. firstByID on the next line goes by the text order of the IDs. Characters with
            // another UnlockType take no part in either.
            if (!best || Int(*row.json, "Order") < Int(*best, "Order")) best = row.json;
            if (!firstByID || Str(*row.json, "ID") < Str(*firstByID, "ID")) firstByID = row.json;
        });
        std::string found = best ? Str(*best, "ID") : std::string();
        // With character a at Order 2 and b at Order 1, the first by ID is a and the lowest by
        // Order is b, which is reported. Comparing the pointers first settles the case where one
        // row wins both ways, and also the one with no Default character, where both are null.
        if (firstByID && firstByID != best && Int(*firstByID, "Order") != Int(*best, "Order")) {
            Problem("Character.json: the first Default character by ID is '" + Str(*firstByID, "ID") +
                    "' but the lowest-Order one is '" + found + "': both must be the same character");
        }
        // found is empty when there is no Default character, so this comparison reports that case
        // as well.
        if (found != kDefaultCharacterID) {
            Problem(std::string("Character.json: the default character by Order and UnlockType is '") + found +
                    "', but the program's default character is '" + kDefaultCharacterID + "'");
        }
        bool costumeOk = false;
        // costumeOk starts as false and is set only by the row with the right ID, so an absent
        // costume, a wrong owner and a wrong UnlockType all end in the same problem below.
        ForRows("Costume", [&](const Row& row) {
            if (Str(*row.json, "ID") == kDefaultCostumeID)
                costumeOk = Str(*row.json, "CharacterID") == kDefaultCharacterID &&
                            Str(*row.json, "UnlockType") == "Default";
        });
        if (!costumeOk)
            Problem(std::string("Costume.json: '") + kDefaultCostumeID + "' must exist as a Default costume of '" +
                    kDefaultCharacterID + "'");
        if (!Keys("Style", "ID").count(kDefaultStyleID))
            Problem(std::string("Style.json: the fallback style '") + kDefaultStyleID + "' is missing");
    }

    // The program turns the cancel button on for these dialogs, and the cancel press submits the last
    // button of a set of two: that button must never be the destructive choice (the one that plays the
    // negative sound).
    void CheckCancelEnabledDialogs() {
        static const char* const kCancelEnabledDialogs[] = {"d_home_continue_confirm", "d_home_discard_confirm",
                                                            "d_home_resume_unusable"};
        for (const char* key : kCancelEnabledDialogs) {
            std::string buttonSet;
            ForRows("Dialog", [&](const Row& row) {
                if (Str(*row.json, "ID") == key) buttonSet = Str(*row.json, "ButtonID");
            });
            if (buttonSet.empty()) continue;  // reported with the dialog keys
            std::vector<const Json*> buttons;
            ForRows("DialogButton", [&](const Row& row) {
                if (Str(*row.json, "ButtonID") == buttonSet) buttons.push_back(row.json);
            });
            // As the dialog shows them: by ID, then by Order.
            std::stable_sort(buttons.begin(), buttons.end(),
                             [](const Json* a, const Json* b) { return Str(*a, "ID") < Str(*b, "ID"); });
            // This sort has to be stable: it arranges by Order and leaves equal Orders in the ID
            // order made by the first one. Buttons b and a with Order 1 and c with Order 0 end up
            // as c, a, b, so b is the one a cancel press submits.
            std::stable_sort(buttons.begin(), buttons.end(),
                             [](const Json* a, const Json* b) { return Int(*a, "Order") < Int(*b, "Order"); });
            // Only the last position counts; a destructive button earlier in the set is accepted.
            if (buttons.empty() || Str(*buttons.back(), "SE") != kDestructiveSound) continue;
            Problem("DialogButton.json: the set '" + buttonSet + "' of '" + key + "' ends with the destructive button '" +
                    Str(*buttons.back(), "ID") + "', which the cancel press would submit (its cancel button is on)");
        }
    }

    // Every character who may stand on the home stage beside the default character needs its idle
    // scene and a model for each of the default character's costumes (the costume's set, else the
    // character's own first costume).
    void CheckHomeCompanions() {
        // For each costume set, the characters that have a row in it.
        std::map<std::string, std::set<std::string>> setMembers;
        ForRows("CostumeSet", [&](const Row& row) {
            setMembers[Str(*row.json, "GroupID")].insert(Str(*row.json, "CharacterID"));
        });
        std::set<std::string> ownCostume;
        std::vector<std::pair<std::string, std::string>> defaultCostumes;  // ID, set
        ForRows("Costume", [&](const Row& row) {
            // One pass collects both sides of the comparison: who owns any costume at all, and
            // which costumes the default character has, with the set of each.
            ownCostume.insert(Str(*row.json, "CharacterID"));
            if (Str(*row.json, "CharacterID") == kDefaultCharacterID)
                defaultCostumes.emplace_back(Str(*row.json, "ID"), Str(*row.json, "CostumeSetID"));
        });
        ForRows("HomeTimelineConfig", [&](const Row& row) {
            const std::string member = Str(*row.json, "CharacterID");
            const std::string id = Str(*row.json, "ID");
            if (!FindHomeTimeline(member + "_idle"))
                Problem("HomeTimelineConfig.json: '" + id + "' names '" + member + "', who has no home timeline '" + member + "_idle'");
            // A costume of one's own settles the matter for every costume of the default
            // character. Only characters without one depend on the sets, and they need a row in
            // each of them.
            if (ownCostume.count(member)) return;
            for (const auto& [costume, set] : defaultCostumes) {
                auto found = setMembers.find(set);
                if (found == setMembers.end() || !found->second.count(member))
                    Problem("HomeTimelineConfig.json: '" + id + "' names '" + member + "', who has no model beside costume '" +
                            costume + "' (no CostumeSet row in '" + set + "' and no costume of its own)");
            }
        });
    }

    // ---- glossary ------------------------------------------------------------------------------

    void NeedText(const std::string& key, const std::string& owner) {
        if (key.empty()) return;
        // try_emplace keeps the first owner, so a text wanted by many rows is reported once and
        // named after the first that asked. The texts are looked up only at the end of
        // CheckGlossary.
        m_neededTexts.try_emplace(key, owner);
    }

    // The tutorial manager stops at a condition line no state can make hold, and pages through a title
    // row and at least one page in the player's language.
    void CheckTutorials() {
        std::map<std::pair<std::string, std::string>, int> pages;
        ForRows("TutorialPage", [&](const Row& row) {
            // The title row is counted like a page, which is why the test below asks for at least
            // two rows: one title and one page.
            ++pages[{Str(*row.json, "TutorialID"), Str(*row.json, "Laungage")}];
        });
        ForRows("Tutorial", [&](const Row& row) {
            const std::string id = Str(*row.json, "TutorialID");
            const std::vector<std::string> lines = Tutorials::Lines(Str(*row.json, "Condition"));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                std::string error;
                // A line is reported only if the parser also gave a reason; a failure with an
                // empty error text is let through. The message counts lines from 1.
                if (!Tutorials::ParseConditionLine(lines[i], &error) && !error.empty())
                    Problem(Where(row) + ": tutorial '" + id + "' Condition line " + std::to_string(i + 1) + ": " + error);
            }
            for (const char* language : kLanguages) {
                // A language without any row has no entry in the map and counts as 0, so it is
                // reported like one with too few rows.
                auto found = pages.find({id, language});
                const int count = found == pages.end() ? 0 : found->second;
                if (count < 2)
                    Problem(Where(row) + ": tutorial '" + id + "' has " + std::to_string(count) + " page row(s) in " +
                            language + "; it needs its title row and at least one page");
            }
        });
    }

    void CheckGlossary() {
        // A rule like Ref but without a target, because the value is a glossary key in every case.
        // list means that the field may name several texts.
        struct TextRef {
            const char* table;
            const char* field;
            bool list;
        };
        // Where the field is the record's own ID, that ID doubles as its glossary key. The rules
        // only gather keys; the lookup comes last, so a text shared by several records leads to
        // one problem.
        const std::vector<TextRef> textRefs = {
            {"Dialog", "ID", false}, {"DialogButton", "ID", false}, {"Map", "MapID", false},
            {"BGM", "ID", false}, {"CardBookTab", "ID", false}, {"CardLevel", "ID", false},
            {"CardLevel", "TextGlossaryID", false}, {"CardLevel", "BattleTextGlossaryID", false},
            {"Charm", "ID", false}, {"CharmAbility", "ID", false}, {"CharmAbility", "CommentaryGlossaryID", true},
            {"CardAbility", "CommentaryGlossaryID", true}, {"Costume", "ID", false}, {"Enemy", "ID", false},
            {"Style", "ID", false}, {"StyleAbility", "ID", false}, {"Character", "ID", false},
            {"Story", "ID", false}, {"CharaBook", "ID", false}, {"CharaBook", "CV", false},
            {"CharaBook", "Category", false}, {"Card", "Personality", false},
            {"EnemyActionPattern", "ID", false}, {"SpecialCard", "ID", false},
            {"SpecialCard", "NotificationTextGlossaryID", false}, {"SpecialCard", "TextGlossarySummonID", false},
            {"SpecialCard", "TextGlossaryPassiveID", false},
            {"SpecialCardGroup", "CombinationAbilityTextGlossaryID", false},
            {"SpecialCardGroup", "CommentaryLabelID", false}, {"Commission", "ID", false},
            {"Commission", "RequesterNameID", false}, {"Commission", "RequestTextID", false},
            {"Commission", "RequestDetailTextID", false},
        };
        for (const auto& ref : textRefs) {
            ForRows(ref.table, [&](const Row& row) {
                std::string value = Str(*row.json, ref.field);
                std::string owner = Where(row) + " " + ref.field;
                if (ref.list) {
                    for (const auto& item : SplitList(value)) NeedText(item, owner);
                } else {
                    NeedText(value, owner);
                }
            });
        }
        ForRows("Buff", [&](const Row& row) { NeedText(Str(*row.json, "Type"), Where(row) + " Type"); });
        // A card reward is named by the card's level-1 row, every other kind by its MasterID.
        ForRows("Reward", [&](const Row& row) {
            std::string type = Str(*row.json, "Type");
            if (type != "Card" && type != "Invalid") NeedText(Str(*row.json, "MasterID"), Where(row) + " MasterID");
        });
        ForRows("CommissionReward", [&](const Row& row) { NeedText(Str(*row.json, "Type"), Where(row) + " Type"); });
        // Tutorial windows swap each "{Word}" for that word's text on the controller in use.
        ForRows("TutorialPage", [&](const Row& row) {
            for (const char* field : {"Text", "SmartPhoneText"}) {
                std::string value = Str(*row.json, field);
                // The search goes on one character after the opening brace, so an unclosed brace
                // cannot hide a later placeholder: in "{a {OK}" the first one is given up at the
                // space and OK is still found.
                for (std::size_t open = value.find('{'); open != std::string::npos; open = value.find('{', open + 1)) {
                    std::size_t close = open + 1;
                    while (close < value.size() &&
                           (std::isalnum(static_cast<unsigned char>(value[close])) || value[close] == '_'))
                        ++close;
                    if (close == open + 1 || close >= value.size() || value[close] != '}') continue;
                    // In "Press {Jump}" open is 6 and close is 11, so the word is the four
                    // characters from position 7.
                    std::string word = value.substr(open + 1, close - open - 1);
                    for (const char* device : kPlatformWords)
                        NeedText(word + "_" + device, Where(row) + " " + field);
                }
            }
        });
        for (const char* key : kFixedGlossaryKeys) NeedText(key, "the program");
        // Only a character a run can be played with is ever the playable one.
        ForRows("Character", [&](const Row& row) {
            if (Str(*row.json, "UnlockType") == "ViewOnly") return;
            for (const char* key : kBattleNoticeKeys)
                NeedText(std::string(key) + "_" + Str(*row.json, "ID"), "the battle notices for " + Where(row));
        });
        for (const char* key : kDialogKeys) NeedText(key, "the dialog keys");

        // Only the existence of a row for key and language counts; whether its Text or Name is
        // filled is not looked at.
        std::set<std::pair<std::string, std::string>> present;
        ForRows("Glossary", [&](const Row& row) {
            present.emplace(Str(*row.json, "MasterID"), Str(*row.json, "Laungage"));
        });
        for (const auto& [key, owner] : m_neededTexts) {
            // The absent languages of a key are gathered into one problem, so a forgotten text
            // takes one line and not one for each language.
            std::string missing;
            for (const char* language : kLanguages) {
                if (!present.count({key, language})) missing += std::string(missing.empty() ? "" : ", ") + language;
            }
            if (!missing.empty())
                Problem("Glossary.json: no text '" + key + "' in " + missing + " (named by " + owner + ")");
        }
    }

    fs::path m_dir;
    std::vector<std::string> m_problems;
    // Turns false on a file or record that cannot be loaded and is not set back. It decides
    // whether the database is built.
    bool m_shapeOk = true;
    // The rows by table name, filled by LoadTables and left unchanged afterwards, because Row and
    // the grouping maps keep pointers into these arrays.
    std::map<std::string, Json> m_tables;
    // The key fields of each table, used to name records in messages.
    std::map<std::string, std::vector<std::string>> m_primaryKey;
    // The cache of Keys, addressed by "table.field".
    std::map<std::string, std::set<std::string>> m_keys;
    // Each glossary key the content or the program needs, with the first place that named it.
    std::map<std::string, std::string> m_neededTexts;
};

}  // namespace

// The Checker's problems come first, followed by those of four further checks in the order of the
// list. These reopen the files through the readers below, where an unreadable table simply has no
// rows; the Checker is what reports the unreadable file itself.
std::vector<std::string> CheckContentDirectory(const std::filesystem::path& dir) {
    auto problems = Checker(dir).Run();
    // The functions share one signature, which is what allows them in one list of pointers. The
    // other reports in this namespace are left to their callers.
    for (auto* check : {&UncompletableCommissions, &CardTextsShowingZero, &MissingCameraTimelines,
                        &MissingCombatantTimelines}) {
        auto more = check(dir);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return problems;
}

// ---- battle classes the content reaches ----------------------------------------------------------

namespace {

// A match is made on the pair, with Condition first and AbilityType second; the class name serves
// the messages. InertBattleRows calls a used row without its pair here inert, apart from FirstHand
// rows, and UnusedBattleClasses reports the pairs that no used row has. A new ability class
// therefore needs its line in this list.
constexpr BattleClassKey kCardAbilityClassKeys[] = {
    {"UsingBuffDebuffCardAbility", "CardUsing", "BuffDebuff"},
    {"UsingDamageCardAbility", "CardUsing", "Damage"},
    {"TurnEndRemoveCardAbility", "PlayerTurnEnd", "Exclude"},
    {"UsingRemoveCardAbility", "CardUsing", "Exclude"},
    {"UsingCostDownCardAbility", "CardUsing", "CostDown"},
    {"UsingHealCardAbility", "CardUsing", "Heal"},
    {"UsingDrawCardAbility", "CardUsing", "Draw"},
    {"UsingReloadCardAbility", "CardUsing", "Reload"},
    {"UsingRandomDiscardAbility", "CardUsing", "RandomDiscard"},
    {"UsingDiscardCardAbility", "CardUsing", "Discard"},
    {"PassiveAttackUpCardAbility", "Passive", "AttackUp"},
    {"UsingAttackUpCardAbility", "CardUsing", "AttackUp"},
    {"UsingCardMakeCardAbility", "CardUsing", "CardMake"},
    {"UsingCopyBuffDebuffAbility", "CardUsing", "CopyBuffDebuff"},
    {"UsingPersonalityUsingDamageCardAbility", "CardUsing", "PersonalityUsingDamage"},
    {"DumpSelfRemoveCardAbility", "DumpSelf", "Exclude"},
    {"UsingAddEnergyCardAbility", "CardUsing", "AddEnergy"},
    {"EnemyKillSelfAddEnergyCardAbility", "EnemyKillSelf", "AddEnergy"},
    {"UsingSetCostCardAbility", "CardUsing", "SetCost"},
    {"EnemyDamageSelfAddEnergyCardAbility", "EnemyDamageSelf", "AddEnergy"},
    {"UsingCardMakeStyleCardAbility", "CardUsing", "CardMakeStyle"},
    {"PlayerDamageCostChangeCardAbility", "PlayerDamage", "CostChange"},
    {"PassiveCostChangeCardAbility", "Passive", "CostChange"},
    {"UsingProgressValueBuffDebuffCardAbility", "CardUsing", "ProgressValueBuffDebuff"},
    {"UsingAttackChangeCardAbility", "CardUsing", "AttackChange"},
    {"UsingCostChangeCardAbility", "CardUsing", "CostChange"},
    {"UsingDrawLockCardAbility", "CardUsing", "DrawLock"},
    {"PassiveAttackChangeCardAbility", "Passive", "AttackChange"},
    {"UsingDeckTopViewCardAbility", "CardUsing", "DeckTopView"},
    {"PassiveEnhanceBuffDebuffCardAbility", "Passive", "EnhanceBuffDebuff"},
    {"UsingClearCardAbility", "CardUsing", "Clear"},
    {"UsingReduceHPCardAbility", "CardUsing", "ReduceHP"},
    {"EnemyKillSelfMaxHPUpCardAbility", "EnemyKillSelf", "MaxHPUp"},
    {"PassiveCardLockCardAbility", "Passive", "CardLock"},
    {"DumpSelfBuffDebuffCardAbility", "DumpSelf", "BuffDebuff"},
    {"UsingProgressReduceHPCardAbility", "CardUsing", "ProgressReduceHP"},
    {"UsingMoveDeckTopCardAbility", "CardUsing", "MoveDeckTop"},
    {"UsingMagnificationBuffDebuffCardAbility", "CardUsing", "MagnificationBuffDebuff"},
    {"UsingCardMakeCemeteryCardAbility", "CardUsing", "CardMakeCemetery"},
    {"UsingSearchCardAbility", "CardUsing", "Search"},
    {"AddToHandSelfBuffDebuffCardAbility", "AddToHandSelf", "BuffDebuff"},
    {"BuffDebuffDamageCardAbility", "CardUsing", "BuffDebuffDamage"},
    {"UsingCardMakeDeckCardAbility", "CardUsing", "CardMakeDeck"},
    {"UsingDiscardAllCardAbility", "CardUsing", "DiscardAll"},
    {"UsingAddAbilityExecuteCountCardAbility", "CardUsing", "AddAbilityExecuteCount"},
    {"UsingCopyCardCardAbility", "CardUsing", "CopyCard"},
    {"CardMakeSelfAttackChangeCardAbility", "CardMakeSelf", "AttackChange"},
    {"DrawSelfAddEnergyCardAbility", "DrawSelf", "AddEnergy"},
    {"FormedUnitBuffDebuffCardAbility", "FormedUnit", "BuffDebuff"},
    {"FormedUnitAddEnergyCardAbility", "FormedUnit", "AddEnergy"},
    {"FormedUnitDrawCardAbility", "FormedUnit", "Draw"},
    {"FormedUnitSuppressDamageCardAbility", "FormedUnit", "SuppressDamage"},
    {"FormedUnitCardMakeCardAbility", "FormedUnit", "CardMake"},
    {"EnemyDamageSelfBuffDebuffCardAbility", "EnemyDamageSelf", "BuffDebuff"},
    {"UsingSelectRemoveCardAbility", "CardUsing", "SelectExclude"},
    {"TurnEndDamageCardAbility", "PlayerTurnEnd", "Damage"},
    {"DrawSelfBuffDebuffCardAbility", "DrawSelf", "BuffDebuff"},
};

// The pair is built differently from the card list: here the ability's Type comes first and its
// Timing second. UnusedBattleClasses gathers the pairs of the rows in the same order, and the two
// have to agree.
constexpr BattleClassKey kCharmAbilityClassKeys[] = {
    {"BattleTurnDamageCharmAbility", "Damage", "BattleTurn"},
    {"BattleTurnBuffDebuffCharmAbility", "BuffDebuff", "BattleTurn"},
    {"BattleEndHealCharmAbility", "Heal", "BattleEnd"},
    {"BattleTurnStepBuffDebuffCharmAbility", "BuffDebuff", "BattleTurnStep"},
    {"BattleTurnAddEnergyCharmAbility", "AddEnergy", "BattleTurn"},
    {"BattleTurnStepAddEnergyCharmAbility", "AddEnergy", "BattleTurnStep"},
    {"EnemyDeadAddEnergyCharmAbility", "AddEnergy", "EnemyDead"},
    {"TurnAttackBuffDebuffCharmAbility", "BuffDebuff", "TurnAttack"},
    {"TurnSpellBuffDebuffCharmAbility", "BuffDebuff", "TurnSpell"},
    {"PassiveAttackUpCharmAbility", "AttackUp", "Passive"},
    {"PassiveDefenceUpCharmAbility", "DefenseUp", "Passive"},
    {"TurnSpellDamageCharmAbility", "Damage", "TurnSpell"},
    {"BattleCardDiscardBuffDebuffCharmAbility", "BuffDebuff", "BattleCardDiscard"},
    {"BattleTurnCardMakeCharmAbility", "CardMake", "BattleTurn"},
    {"BattleTurnStepCardMakeCharmAbility", "CardMake", "BattleTurnStep"},
    {"BattleTurnDrawCharmAbility", "Draw", "BattleTurn"},
    {"EnemyDeadDrawCharmAbility", "Draw", "EnemyDead"},
    {"BattleTurnStepDrawCharmAbility", "Draw", "BattleTurnStep"},
    {"TurnAttackNextTurnAddEnergyCharmAbility", "AddEnergy", "TurnAttackNextTurn"},
    {"TurnSpellNextTurnAddEnergyCharmAbility", "AddEnergy", "TurnSpellNextTurn"},
    {"UsingAttackStepAddEnergyCharmAbility", "AddEnergy", "UsingAttackStep"},
    {"TurnBattleCardDiscardAddEnergyCharmAbility", "AddEnergy", "TurnBattleCardDiscard"},
    {"UsingAttackStepAttackMagnificationCharmAbility", "AttackMagnification", "UsingAttackStep"},
    {"BattleTurnEndDamageCharmAbility", "Damage", "BattleTurnEnd"},
    {"UsingCardStepDrawCharmAbility", "Draw", "UsingCardStep"},
    {"ReduceHPDrawCharmAbility", "Draw", "ReduceHP"},
    {"DuringConditionBuffDebuffCharmAbility", "DuringConditionBuffDebuff", "Passive"},
    {"BattleTurnAddToDeckCharmAbility", "AddToDeck", "BattleTurn"},
    {"BattleTurnHealCharmAbility", "Heal", "BattleTurn"},
    {"DeckShuffleStepAddEnergyCharmAbility", "AddEnergy", "DeckShuffleStep"},
    {"PassiveSuppressDamageCharmAbility", "SuppressDamage", "Passive"},
    {"BattleTurnEndStepBuffDebuffCharmAbility", "BuffDebuff", "BattleTurnEndStep"},
    {"UsingAssignmentStepSetCostCharmAbility", "SetCost", "UsingAssignmentStep"},
    {"PassiveEnhanceBuffDebuffCharmAbility", "EnhanceBuffDebuff", "Passive"},
    {"UsingAssignmentStepHealCharmAbility", "Heal", "UsingAssignmentStep"},
    {"UsingPersonalityDamageCharmAbility", "Damage", "UsingPersonality"},
};

// ClasslessStatusTypes reports each buff whose Type is not listed here, and
// UncompletableCommissions refuses a ParameterAboveSpecifiedValue commission that counts such a
// type.
constexpr std::string_view kBuffClassTypes[] = {
    "AttackUp", "AttackDown", "Antibody", "Regene", "Poison", "Confusion", "Invincible", "Softening",
    "Protection", "HoundDogFang", "Strength", "Dexterity", "ToxicCalamity", "Reflection", "Provocation",
    "Restraint", "Sealing", "Flight", "Curse", "Endurance", "Counterplot", "Alignment", "Shielding",
    "AttackDownImmunity", "SofteningImmunity", "MoneyFluctuation", "SpecialDamage", "BuffDebuffGuard",
    "DamageSkip", "DebuffSkip", "Guts",
};

// Compared with EnemyAction.Type in UnusedBattleClasses. None is an entry like the others, so
// content without a used action of that type is reported too.
constexpr std::string_view kEnemyActionOrderTypes[] = {
    "None", "Charge", "Attack", "LifeDrain", "ArmorPenetration", "Sacrifice", "Heal", "BuffDebuff", "AddCard",
    "Summon", "Cure", "Release", "Escape", "Steal", "SelfDestruction",
};

}  // namespace

// The spans view arrays with static storage, so they stay valid for the whole program and callers
// need no copy.
std::span<const BattleClassKey> CardAbilityClassKeys() { return kCardAbilityClassKeys; }
std::span<const BattleClassKey> CharmAbilityClassKeys() { return kCharmAbilityClassKeys; }
std::span<const std::string_view> BuffClassTypes() { return kBuffClassTypes; }
std::span<const std::string_view> EnemyActionOrderTypes() { return kEnemyActionOrderTypes; }

namespace {

// The rows of one table file; a file that does not read as an array of records counts as empty
// (the soundness check reports it).
Json ReadRows(const fs::path& dir, const char* table) {
    std::ifstream in(dir / (std::string(table) + ".json"), std::ios::binary);
    if (!in) return Json::array();
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, a syntax error gives a discarded value, which is no array.
    // Broken, absent and wrongly shaped files thus all end as an empty array, and callers loop
    // without a test. The elements may still be of any JSON type, which is why Field asks for an
    // object first.
    Json rows = Json::parse(text.str(), nullptr, false);
    return rows.is_array() ? rows : Json::array();
}

// Does for the free functions what Str does inside Checker: anything but a string in an object
// reads as empty.
std::string Field(const Json& row, const char* field) {
    if (!row.is_object()) return {};
    auto it = row.find(field);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Every ID a list field of the table names.
std::set<std::string> NamedBy(const fs::path& dir, std::initializer_list<std::pair<const char*, const char*>> fields) {
    std::set<std::string> ids;
    for (const auto& [table, field] : fields) {
        for (const auto& row : ReadRows(dir, table)) {
            std::string item;
            // The added comma closes the last item inside the loop: "a1,a2" is walked as "a1,a2,"
            // and gives both. A column with a single ID is a list of one, so the callers use this
            // for plain ID columns as well.
            for (char c : Field(row, field) + ",") {
                if (c == ',' || c == '\n' || c == '\r') {
                    if (!item.empty()) ids.insert(item);
                    item.clear();
                } else {
                    item += c;
                }
            }
        }
    }
    return ids;
}

// The (first, second) field pairs of the table's rows whose ID is in `used`.
std::set<std::pair<std::string, std::string>> UsedPairs(const fs::path& dir, const char* table, const char* first,
                                                        const char* second, const std::set<std::string>& used) {
    std::set<std::pair<std::string, std::string>> pairs;
    for (const auto& row : ReadRows(dir, table)) {
        // Rows that nothing names are left out, so a pair counts only where the content can reach
        // it.
        if (used.count(Field(row, "ID"))) pairs.emplace(Field(row, first), Field(row, second));
    }
    return pairs;
}

}  // namespace

// Judges the commissions whose RequestElement2 names something to be counted, and reports those
// whose name does not exist, because the count could not rise. Kinds without a branch below are
// not judged. DefeatEnemyID is left to the reference rules of the Checker, which look its enemy
// up.
std::vector<std::string> UncompletableCommissions(const fs::path& dir) {
    std::vector<std::string> lines;
    if (!fs::is_directory(dir)) return lines;
    auto keys = [&](const char* table, const char* field) { return NamedBy(dir, {{table, field}}); };
    const auto characters = keys("Character", "ID");
    const auto styles = keys("Style", "ID");
    const auto areas = keys("Mission", "AreaNameID");
    // Written out and not read from MissionNode, because EliteBattle and BossBattle are told apart
    // by the rank of a battle, as UnreachedContentKinds does, and not by a node's Type.
    const std::set<std::string> nodeKinds{"Battle", "EliteBattle", "BossBattle", "Event", "Treasure", "Shop", "Rest"};
    const std::set<std::string> cardCategories{"Attack", "Spell", "Assignment", "Sabotage"};
    std::set<std::string> enemyCategories, buffTypes;
    for (const auto& row : ReadRows(dir, "Enemy")) enemyCategories.insert(Field(row, "Category"));
    for (const auto name : BuffClassTypes()) buffTypes.insert(std::string(name));
    for (const auto& row : ReadRows(dir, "Commission")) {
        const std::string id = Field(row, "ID"), kind = Field(row, "RequestElement1"), value = Field(row, "RequestElement2");
        // Read only when known is false, and every branch that can clear known sets it first, so
        // the message below does not meet a null pointer.
        const char* wants = nullptr;
        bool known = true;
        if (kind == "ClearWithSpecifiedNumberOfTargetCards" || kind == "UseTargetCard" || kind == "SummonSpecifiedNumberOfTime") {
            wants = "a character ID";
            known = characters.count(value) > 0;
        } else if (kind == "ClearWithSpecifiedStyle") {
            wants = "a style ID";
            known = styles.count(value) > 0;
        } else if (kind == "DefeatEnemyType") {
            wants = "an enemy category of some enemy";
            known = enemyCategories.count(value) > 0;
        } else if (kind == "ClearSpecifiedAreaWithInSpecifiedTime" && !value.empty()) {
            // An empty RequestElement2 does not get here: such a commission names no area and is
            // accepted.
            wants = "a mission's area name ID";
            known = areas.count(value) > 0;
        } else if (kind == "EnterSpace") {
            wants = "a node kind";
            known = nodeKinds.count(value) > 0;
        } else if (kind == "ParameterAboveSpecifiedValue") {
            wants = "a buff type";
            known = buffTypes.count(value) > 0;
        } else if (kind == "WinNotUsingTargetCard") {
            wants = "a card category";
            known = cardCategories.count(value) > 0;
        }
        if (!known)
            lines.push_back("Commission.json: " + id + " can never clear: its " + kind + " counts by " + wants +
                            ", and RequestElement2 '" + value + "' is none");
    }
    return lines;
}

// Looks each achievement target up by ID in the table of its kind. One line appears for each
// target that is absent, whatever the number of achievements waiting for it.
std::vector<std::string> UnreachableProgress(const fs::path& dir) {
    std::vector<std::string> lines;
    if (!fs::is_directory(dir)) return lines;
    auto keys = [&](const char* table, const char* field) { return NamedBy(dir, {{table, field}}); };
    // What the achievement definitions wait for: each target the content must have.
    for (const auto& target : AchievementTargets()) {
        // The last branch stands for the style kind. A kind added to the enumeration would be
        // taken for a style until it gets a branch here and in the wording below.
        const char* table = target.kind == AchievementTarget::Kind::Enemy ? "Enemy"
                            : target.kind == AchievementTarget::Kind::Card ? "Card"
                            : target.kind == AchievementTarget::Kind::Charm ? "Charm"
                                                                            : "Style";
        const char* what = target.kind == AchievementTarget::Kind::Enemy ? "enemy"
                           : target.kind == AchievementTarget::Kind::Card ? "card"
                           : target.kind == AchievementTarget::Kind::Charm ? "charm"
                                                                           : "style";
        if (!keys(table, "ID").count(std::string(target.id)))
            lines.push_back(std::string(table) + ".json: no " + what + " " + std::string(target.id) +
                            ": the achievements that wait for it never complete");
    }
    return lines;
}

namespace {

// UnreachableProgress wants a record with exactly this ID in the table of the given kind. Renaming
// a boss or style record in the content therefore calls for a change here.
constexpr AchievementTarget kAchievementTargets[] = {
    {AchievementTarget::Kind::Enemy, "Enemy_Boss_Mirror"}, {AchievementTarget::Kind::Enemy, "Enemy_Boss_Tovik"},
    {AchievementTarget::Kind::Enemy, "Enemy_Boss_Garnis"}, {AchievementTarget::Kind::Enemy, "Enemy_Boss_Veyla"},
    {AchievementTarget::Kind::Enemy, "Enemy_Boss_Quessa"}, {AchievementTarget::Kind::Enemy, "Enemy_Boss_Ulbe"},
    {AchievementTarget::Kind::Enemy, "Enemy_Boss_Pernel"}, {AchievementTarget::Kind::Enemy, "Enemy_Boss_Sefta"},
    {AchievementTarget::Kind::Enemy, "Enemy_Boss_Elsade"}, {AchievementTarget::Kind::Enemy, "Enemy_Boss_Tirwen"},
    {AchievementTarget::Kind::Style, "s0001"},             {AchievementTarget::Kind::Style, "s0002"},
};

// Splits at commas and drops every space, so "r1, r2" gives r1 and r2. The function of the same
// name in Checker keeps spaces, so the two are not interchangeable.
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    std::string item;
    for (char c : list + ",") {
        if (c == ',') {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else if (c != ' ') {
            item += c;
        }
    }
    return items;
}

}  // namespace

std::span<const AchievementTarget> AchievementTargets() { return kAchievementTargets; }

// Follows the content the way a run draws it: from maps to missions, levels and node groups, from
// the nodes to battles, treasures and events, and from these and the divinations to reward groups.
// Each kind of node or reward not met on the way gets a line, and so does each commission kind
// without a row. Shops add their node kind, but their products do not count as rewards.
std::vector<std::string> UnreachedContentKinds(const fs::path& dir) {
    std::vector<std::string> lines;
    if (!fs::is_directory(dir)) return lines;
    // The missions a map draws, their levels' candidate groups, and the candidates those groups can draw.
    std::set<std::string> maps, missions, groups, divinations;
    for (const auto& row : ReadRows(dir, "Map")) maps.insert(Field(row, "MapID"));
    // A lottery row counts only with a positive weight, as one with 0 is not drawn; an absent
    // Weight is taken as 0. A mission is reachable if one such row of an existing map names it.
    for (const auto& row : ReadRows(dir, "MissionLottery"))
        if (maps.count(Field(row, "MapID")) && row.value("Weight", 0) > 0) missions.insert(Field(row, "MissionID"));
    for (const auto& row : ReadRows(dir, "Mission"))
        if (missions.count(Field(row, "MissionID"))) divinations.insert(Field(row, "DivinationGroupID"));
    for (const auto& row : ReadRows(dir, "MissionLevel"))
        if (missions.count(Field(row, "MissionID"))) groups.insert(Field(row, "GroupID"));
    std::map<std::string, Json> battles;
    for (const auto& row : ReadRows(dir, "Battle")) battles[Field(row, "ID")] = row;

    std::set<std::string> nodeKinds, rewardRoots;
    auto addRoots = [&](const std::string& list) {
        for (const auto& id : SplitList(list)) rewardRoots.insert(id);
    };
    std::set<std::string> treasureGroups, events;
    for (const auto& row : ReadRows(dir, "MissionNode")) {
        // Two conditions make a node reachable: its group belongs to a level of a reachable
        // mission, and its own weight is positive.
        if (!groups.count(Field(row, "GroupID")) || row.value("Weight", 0) <= 0) continue;
        const std::string type = Field(row, "Type"), stage = Field(row, "StageID");
        if (type == "Battle") {
            auto battle = battles.find(stage);
            if (battle == battles.end()) continue;
            // A node says only Battle; the rank of the battle it leads to refines that. Rank 3 is
            // a boss battle, 2 an elite battle, and any other value, also an absent one, a plain
            // battle.
            const int rank = battle->second.value("Rank", 0);
            nodeKinds.insert(rank == 3 ? "BossBattle" : rank == 2 ? "EliteBattle" : "Battle");
            for (const char* field : {"RewardCardID", "RewardCharmID", "RewardSpecialCardID"}) addRoots(Field(battle->second, field));
        } else {
            // For the other types the node's own Type is the kind. Treasure groups and events are
            // noted and turned into reward groups after the loop; Shop and Rest lead no further.
            nodeKinds.insert(type);
            if (type == "Treasure") treasureGroups.insert(stage);
            if (type == "Event") events.insert(stage);
        }
    }
    for (const char* kind : {"Battle", "EliteBattle", "BossBattle", "Event", "Treasure", "Shop", "Rest"})
        if (!nodeKinds.count(kind)) lines.push_back(std::string("MissionNode.json: no map's mission reaches the node kind ") + kind);

    for (const auto& row : ReadRows(dir, "Treasure"))
        if (treasureGroups.count(Field(row, "GroupID"))) addRoots(Field(row, "RewardID"));
    for (const auto& row : ReadRows(dir, "DungeonEvent"))
        if (events.count(Field(row, "ID"))) addRoots(Field(row, "RewardIDs"));
    for (const auto& row : ReadRows(dir, "Divination"))
        if (divinations.count(Field(row, "GroupID"))) addRoots(Field(row, "RewardID"));
    // A reward row's master ID may name a further lottery (a link or a choice's candidates): follow it.
    std::map<std::string, std::vector<const Json*>> byGroup;
    // Kept in a named variable because byGroup holds pointers to its rows, which have to live
    // until the search below is over.
    const Json rewards = ReadRows(dir, "Reward");
    for (const auto& row : rewards) byGroup[Field(row, "RewardID")].push_back(&row);
    std::set<std::string> rewardKinds, seen;
    std::vector<std::string> open(rewardRoots.begin(), rewardRoots.end());
    while (!open.empty()) {
        const std::string group = open.back();
        open.pop_back();
        // A group is expanded once. Without this, two groups that name each other would keep the
        // list from running empty.
        if (!seen.insert(group).second) continue;
        auto found = byGroup.find(group);
        if (found == byGroup.end()) continue;
        for (const Json* row : found->second) {
            rewardKinds.insert(Field(*row, "Type"));
            // Whether the trail goes on is decided by asking if a group of that name exists, not
            // by the row's Type. If group g1 has a CardSelect row for g2, and g2 has a Card row
            // for c1, both kinds are recorded and the trail ends at c1, which is no group.
            if (byGroup.count(Field(*row, "MasterID"))) open.push_back(Field(*row, "MasterID"));
        }
    }
    for (const char* kind : {"Money", "Card", "CardSelect", "Charm", "CharmSelect", "SpecialCard", "SpecialCardSelect", "Costume"})
        if (!rewardKinds.count(kind))
            lines.push_back(std::string("Reward.json: no battle, treasure, event or divination of a map hands out the reward kind ") + kind);

    std::set<std::string> commissionKinds;
    for (const auto& row : ReadRows(dir, "Commission")) commissionKinds.insert(Field(row, "RequestElement1"));
    // Goes through the enumeration itself, so a new commission kind is asked for without a change
    // here. None is no kind to count by and is left out.
    for (const auto kind : Engine::EnumValues<Class::Commission::RequestElement1Type>()) {
        const std::string name = Engine::EnumName(kind);
        if (kind != Class::Commission::RequestElement1Type::None && !commissionKinds.count(name))
            lines.push_back("Commission.json: no commission counts by " + name);
    }
    return lines;
}

// Reads the class lists in the other direction from InertBattleRows: for each class, buff type and
// enemy order it asks whether some used row needs it. A row is used only if another table names it
// by ID, so a matching row that nothing refers to does not help.
std::vector<std::string> UnusedBattleClasses(const fs::path& dir) {
    std::vector<std::string> lines;
    if (!fs::is_directory(dir)) return lines;

    // The tables through which a card ability comes into use. A further table that names abilities
    // would have to be added here and in InertBattleRows, or its rows would count as unused.
    const auto cardAbilities = NamedBy(dir, {{"CardLevel", "AbilityID"}, {"SpecialCard", "AbilityID"},
                                             {"SpecialCardGroup", "AbilityID"}});
    const auto cardPairs = UsedPairs(dir, "CardAbility", "Condition", "AbilityType", cardAbilities);
    for (const auto& key : kCardAbilityClassKeys) {
        if (!cardPairs.count({std::string(key.first), std::string(key.second)}))
            lines.push_back("CardAbility.json: no used row has Condition " + std::string(key.first) + " and AbilityType " +
                            std::string(key.second) + " (" + std::string(key.className) + ")");
    }

    const auto charmAbilities = NamedBy(dir, {{"Charm", "AbilityID"}, {"CharmAbilityPack", "AbilityID"}});
    const auto charmPairs = UsedPairs(dir, "CharmAbility", "Type", "Timing", charmAbilities);
    for (const auto& key : kCharmAbilityClassKeys) {
        if (!charmPairs.count({std::string(key.first), std::string(key.second)}))
            lines.push_back("CharmAbility.json: no used row has Type " + std::string(key.first) + " and Timing " +
                            std::string(key.second) + " (" + std::string(key.className) + ")");
    }

    // A buff is reached by ID from abilities, enemy actions, charms and styles.
    const auto buffs = NamedBy(dir, {{"CardAbility", "EffectValue"}, {"EnemyAction", "BuffID"},
                                     {"CharmAbility", "TypeValue"}, {"StyleAbility", "TypeValue"}});
    // The collected values also contain amounts, names and IDs of other tables, because
    // EffectValue and TypeValue serve many types. Only those equal to a Buff ID have an effect
    // below.
    std::set<std::string> buffTypes;
    for (const auto& row : ReadRows(dir, "Buff")) {
        if (buffs.count(Field(row, "ID"))) buffTypes.insert(Field(row, "Type"));
    }
    for (auto type : kBuffClassTypes) {
        if (!buffTypes.count(std::string(type)))
            lines.push_back("Buff.json: no used row has Type " + std::string(type));
    }

    const auto actions = NamedBy(dir, {{"EnemyActionPattern", "ActionID"}});
    std::set<std::string> actionTypes;
    for (const auto& row : ReadRows(dir, "EnemyAction")) {
        if (actions.count(Field(row, "ID"))) actionTypes.insert(Field(row, "Type"));
    }
    for (auto type : kEnemyActionOrderTypes) {
        if (!actionTypes.count(std::string(type)))
            lines.push_back("EnemyAction.json: no used row has Type " + std::string(type));
    }
    return lines;
}

namespace {

// The whole text has to be a number: "12" gives 12, while "12a" gives the fallback because a
// character is left over. Text without a number and values beyond the range of double make
// std::stod throw and give the fallback as well.
double NumberOr(const std::string& text, double fallback) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        return used == text.size() ? value : fallback;
    } catch (...) {
        return fallback;
    }
}

// The glossary texts by (MasterID, language).
std::map<std::pair<std::string, std::string>, std::string> GlossaryTexts(const fs::path& dir) {
    std::map<std::pair<std::string, std::string>, std::string> texts;
    // If a key and language occur twice, the later row replaces the earlier one.
    for (const auto& row : ReadRows(dir, "Glossary")) texts[{Field(row, "MasterID"), Field(row, "Laungage")}] = Field(row, "Text");
    return texts;
}

// A 0 written as a number of its own: not part of a longer number ("10", "1.0", "0.5") nor a
// placeholder ("{0}"). A full stop after it ends the sentence.
bool ShowsZero(const std::string& text) {
    // An index past the end counts as no digit, so looking ahead needs no test. Looking back does,
    // since at is unsigned and would wrap below 0.
    auto digit = [&](std::size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '0') continue;
        const char before = at > 0 ? text[at - 1] : ' ', after = at + 1 < text.size() ? text[at + 1] : ' ';
        // In "1.05" the 0 stands after a dot that follows a digit, so it belongs to a longer
        // number. In "Deals 0." the dot has no digit behind it and a space stands in front, so
        // neither side claims the 0 and it counts as shown.
        const bool numberBefore = (at > 0 && digit(at - 1)) || before == '{' || (before == '.' && at > 1 && digit(at - 2));
        const bool numberAfter = digit(at + 1) || after == '}' || (after == '.' && digit(at + 2));
        if (!numberBefore && !numberAfter) return true;
    }
    return false;
}

}  // namespace

// For each card level this works out the attack power its face would show and the first ability
// whose value is 0. It then looks through the level's texts in each language for a placeholder
// that would print that 0, or for a 0 written out.
std::vector<std::string> CardTextsShowingZero(const fs::path& dir) {
    std::vector<std::string> lines;
    if (!fs::is_directory(dir)) return lines;
    std::map<std::string, Json> abilities;
    for (const auto& row : ReadRows(dir, "CardAbility")) abilities[Field(row, "ID")] = row;
    std::map<std::string, std::string> category;
    for (const auto& row : ReadRows(dir, "Card")) category[Field(row, "ID")] = Field(row, "Category");
    const auto texts = GlossaryTexts(dir);
    for (const auto& level : ReadRows(dir, "CardLevel")) {
        const std::string id = Field(level, "ID");
        // What the card face puts for "{0}": an Attack card's first damage to another than the partner.
        std::string power = "0", zeroAbility;
        bool powerFound = false;
        for (const auto& abilityID : SplitList(Field(level, "AbilityID"))) {
            const auto found = abilities.find(abilityID);
            // An unknown ability is passed over here; the reference rules report it.
            if (found == abilities.end()) continue;
            const Json& ability = found->second;
            const std::string type = Field(ability, "AbilityType"), value = Field(ability, "EffectValue"),
                              reference = Field(ability, "Reference");
            if (!powerFound && type == "Damage" && Field(ability, "Target") != "Player") {
                // Set before the value is read, so the first matching damage decides even if it
                // turns out to be 0. With damages of 6 and 9 the face shows 6.
                powerFound = true;
                // The cast drops the fraction: "0.5" becomes "0" and is treated as no power, and
                // so is a value that is no number.
                power = std::to_string(static_cast<long long>(NumberOr(value, 0.0)));
            }
            // A value 0 added to a counted reference, or a cost set to 0, is a real number.
            const bool referenced = !reference.empty() && reference != "InValid";
            // The fallback of -1 keeps names and zeros apart: a buff ID reads as -1 and is passed
            // over, while "0" and "0.0" are taken. Only the first such ability is kept, for the
            // message.
            if (zeroAbility.empty() && !value.empty() && NumberOr(value, -1.0) == 0.0 && !referenced && type != "SetCost")
                zeroAbility = abilityID + " (" + type + ")";
        }
        // The power exists for Attack cards only, so a damage found on another card is discarded.
        // A card ID without a Card row gets an empty category here and is treated as no Attack
        // card.
        if (category[Field(level, "CardID")] != "Attack") power = "0";
        // A set, so a level that uses the same text for both fields is reported once.
        std::set<std::string> glossaryIDs;
        for (const char* field : {"TextGlossaryID", "BattleTextGlossaryID"})
            if (!Field(level, field).empty()) glossaryIDs.insert(Field(level, field));
        for (const auto& glossaryID : glossaryIDs) {
            std::string placeholder, written;
            for (const char* language : kLanguages) {
                const auto text = texts.find({glossaryID, language});
                if (text == texts.end()) continue;
                if (power == "0" && text->second.find("{0}") != std::string::npos) placeholder += std::string(", ") + language;
                // A written 0 counts only if an ability of the level really has the value 0;
                // otherwise the text may speak of something else.
                if (!zeroAbility.empty() && ShowsZero(text->second)) written += std::string(", ") + language;
            }
            const std::string where = "CardLevel.json: " + id + "'s text " + glossaryID;
            // Both lists are built with a comma and a space in front of each language, and
            // substr(2) takes off the first pair: ", ja, en_US" prints as "ja, en_US".
            if (!placeholder.empty())
                lines.push_back(where + " (" + placeholder.substr(2) + ") shows {0}, the card's attack power, which is 0: " +
                                (category[Field(level, "CardID")] != "Attack" ? "only an Attack card has one"
                                                                              : "no ability deals damage to an enemy"));
            if (!written.empty())
                lines.push_back(where + " (" + written.substr(2) + ") says 0 where its ability " + zeroAbility +
                                " has a value: a value of 0 does nothing");
        }
    }
    return lines;
}

// Goes from a story's TimingValue to the level and from the level to its node group. A story is
// reported if that group holds any node other than a battle, as the level may then end without the
// victory the story waits for.
std::vector<std::string> StoriesAfterLevelsWithoutBattle(const fs::path& dir) {
    std::vector<std::string> lines;
    if (!fs::is_directory(dir)) return lines;
    std::map<std::string, std::string> groupOf;
    for (const auto& row : ReadRows(dir, "MissionLevel")) groupOf[Field(row, "ID")] = Field(row, "GroupID");
    // Any candidate counts, whatever its weight: the node lottery's repairs draw by kind.
    std::map<std::string, std::set<std::string>> otherKinds;
    for (const auto& row : ReadRows(dir, "MissionNode"))
        if (Field(row, "Type") != "Battle") otherKinds[Field(row, "GroupID")].insert(Field(row, "Type"));
    for (const auto& story : ReadRows(dir, "Story")) {
        if (Field(story, "Timing") != "MissionLevelAfter") continue;
        const auto group = groupOf.find(Field(story, "TimingValue"));
        // A story that names an unknown level is left to the reference rules. A group made up of
        // battles alone has no entry in otherKinds and passes just below.
        if (group == groupOf.end()) continue;
        const auto kinds = otherKinds.find(group->second);
        if (kinds == otherKinds.end()) continue;
        std::string names;
        for (const auto& kind : kinds->second) names += (names.empty() ? "" : ", ") + kind;
        lines.push_back("Story.json: " + Field(story, "ID") + " plays after level " + group->first +
                        " only once a battle there is won, and its group " + group->second + " may draw " + names);
    }
    return lines;
}

// Goes through every buff row, whether anything names it or not, in contrast to
// UnusedBattleClasses, which counts only the buffs in use.
std::vector<std::string> ClasslessStatusTypes(const fs::path& dir) {
    std::vector<std::string> lines;
    if (!fs::is_directory(dir)) return lines;
    // The set holds views of the static names and copies no text; the lookup turns the row's
    // string into a view.
    const std::set<std::string_view> classed(std::begin(kBuffClassTypes), std::end(kBuffClassTypes));
    for (const auto& row : ReadRows(dir, "Buff")) {
        const std::string type = Field(row, "Type");
        if (!classed.count(type))
            lines.push_back("Buff.json: " + Field(row, "ID") + " has Type " + type +
                            ", which the battle has no class for: it is announced and never applied");
    }
    return lines;
}

namespace {

// A first formula that holds at every choice: the counts and the health percent are never negative.
bool AlwaysHolds(const std::string& variable, const std::string& op, const std::string& value) {
    static const std::set<std::string> kNonNegative = {
        "ActionCount", "TurnCount", "HPPercent", "AliveEnemyCount", "TwoActionCountRemainder",
        "ThreeActionCountRemainder", "FourActionCountRemainder", "FiveActionCountRemainder",
        "SixActionCountRemainder", "SevenActionCountRemainder", "EightActionCountRemainder",
        "NineActionCountRemainder", "TenActionCountRemainder", "ElevenActionCountRemainder",
        "TwelveActionCountRemainder"};
    // For a variable outside the list no lower bound is assumed, so its formula does not count as
    // one that always holds.
    if (!kNonNegative.count(variable)) return false;
    const double x = NumberOr(value, 0.0);  // the battle reads an unreadable value as 0
    // With a floor of 0, "TurnCount GreaterThanOrEqual 0" holds at every choice, but "GreaterThan
    // 0" does not, since the count may be 0. HPPercent is taken to have a ceiling of 100 too, so
    // "LessThanOrEqual 100" also counts.
    return (op == "GreaterThanOrEqual" && x <= 0.0) || (op == "GreaterThan" && x < 0.0) ||
           (variable == "HPPercent" && op == "LessThanOrEqual" && x >= 100.0);
}

// Why a passive record binds nothing; empty when it does.
std::string PassiveInertReason(const Json& row, const std::string& type) {
    const std::string target = Field(row, "Target");
    const std::string secondary = Field(row, "SecondaryCondition");
    const std::string reference = Field(row, "Reference");
    const std::string life = Field(row, "Life");
    const bool self = target == "Self";
    // Each branch returns the first reason it finds, so a row with two of them shows the second
    // only once the first is gone. A type without a branch gives an empty answer and counts as
    // binding.
    if (type == "AttackChange") {
        if (!self) return "a passive attack change acts on its own card only (Target Self), not " + target;
        static const std::set<std::string> kReferences = {"TurnCardUseNum", "EnemyNum", "ProtectionNum",
                                                          "HandCardCategoryNum"};
        // Any one of the three is enough: the condition, one of the counted references or the life
        // that spans the dungeon. Only a row with none of them gets the reason.
        if (secondary != "EnemyNextAttack" && !kReferences.count(reference) && life != "DuringDungeon")
            return "a passive attack change needs SecondaryCondition EnemyNextAttack, a counted Reference or Life "
                   "DuringDungeon (a fixed bonus is a CardMakeSelf record)";
    } else if (type == "AttackUp") {
        if (!self) return "a passive attack bonus acts on its own card only (Target Self), not " + target;
        if (reference != "ProtectionNum" && reference != "TurnCardUseNum")
            return "a passive attack bonus needs Reference ProtectionNum or TurnCardUseNum";
    } else if (type == "CostChange") {
        if (!self) return "a passive cost change acts on its own card only (Target Self), not " + target;
        static const std::set<std::string> kReferences = {"ExcludeNum", "TotalCardDumpNum", "CemeteryNum"};
        if (secondary != "TurnUsedCardCategoryCountBorder" && secondary != "UsingAssignmentStep" &&
            !kReferences.count(reference))
            return "a passive cost change needs a counted Reference or a threshold or assignment-step condition";
    } else if (type == "CardLock") {
        if (!self) return "a passive card lock locks its own card only (Target Self), not " + target;
        // A lock passes with InValid or with HandCategoryOtherThan. An absent field reads as
        // empty, which is neither.
        if (secondary != "InValid" && secondary != "HandCategoryOtherThan")
            return "a passive card lock knows no SecondaryCondition " + secondary;
    } else if (type == "EnhanceBuffDebuff") {
        if (reference != "CemeteryNum" && reference != "HandCardCategoryNum")
            return "a passive buff bonus needs Reference CemeteryNum or HandCardCategoryNum";
    }
    return {};
}

// The two verdicts that open a reason, so that a reader can tell a row without effect from one
// that fills the battle log. They follow the row's ID in the finished line, hence the lower case
// start.
constexpr const char* kDoesNothing = "does nothing in battle: ";
constexpr const char* kLogsError = "makes the battle log an error: ";

// A played card's variants the battle refuses; `categories` are those of the cards whose levels name
// the row. Empty when the row acts as written.
std::string CardUsingReason(const Json& row, const std::set<std::string>& categories) {
    const std::string type = Field(row, "AbilityType");
    const std::string target = Field(row, "Target");
    const std::string life = Field(row, "Life");
    // The types below test Target before Life, so a wrong target is what gets reported if both are
    // wrong. A refused target means no effect; a refused life means a logged error.
    if (type == "PersonalityUsingDamage") {
        if (target != "RandomEnemy")
            return std::string(kDoesNothing) + "a personality-use damage hits a random enemy only (Target RandomEnemy), not " + target;
        if (life != "Turn" && life != "DuringBattle")
            return std::string(kLogsError) + "a personality-use damage lasts the turn or the battle (Life Turn or DuringBattle), not " + life;
        // At the turn's end the card goes to the used-assignment pile, wherever it lies.
        const auto other = std::find_if(categories.begin(), categories.end(),
                                        [](const std::string& category) { return category != "Assignment"; });
        // One unfitting card is enough for a row shared by several. With the categories Assignment
        // and Spell the message names Spell; a row named by special cards alone has no categories
        // and passes.
        if (life == "Turn" && other != categories.end())
            return "puts its card in two piles in battle: with Life Turn the card leaves the assignment pile at "
                   "turn end, so it must be an Assignment card, not " + *other;
    } else if (type == "SetCost") {
        if (target != "SelectedHand" && target != "Hand" && target != "LatestSelectHand")
            return std::string(kDoesNothing) + "a cost setting acts on SelectedHand, Hand or LatestSelectHand, not " + target;
        if (life != "DuringBattle" && life != "TargetCardUsing" && life != "InValid")
            return std::string(kLogsError) + "a cost setting lasts the battle or until the card is used (Life DuringBattle, "
                   "TargetCardUsing or InValid), not " + life;
    } else if (type == "AddAbilityExecuteCount") {
        if (target != "CategoryCard")
            return std::string(kDoesNothing) + "extra runs go to the next card of a category only (Target CategoryCard), not " + target;
    } else if (type == "Damage") {
        static const std::set<std::string> kSecondaries = {"InValid", "EveryPlayerTurnEnd", "EveryHeal", "EveryDiscard",
                                                           "PlayerAffectBuff", "EveryBeforePersonalityUsing",
                                                           "EveryPersonalityUsing"};
        const std::string secondary = Field(row, "SecondaryCondition");
        if (!kSecondaries.count(secondary))
            return std::string(kDoesNothing) + "a played damage knows no SecondaryCondition " + secondary;
    } else if (type == "Clear") {
        if (target != "Player") return std::string(kDoesNothing) + "a clear acts on the partner only (Target Player), not " + target;
    }
    // A type without a branch, or one that passed its tests, is taken to act as written.
    return {};
}

// Why the rules leave a used ability record without effect or refuse part of it: the verdict and its
// reason; empty when it acts as written.
std::string InertReason(const Json& row, const std::set<std::pair<std::string, std::string>>& served,
                        const std::set<std::string>& categories) {
    const std::string condition = Field(row, "Condition");
    const std::string type = Field(row, "AbilityType");
    // The first player turn reads this type off the cards itself, whatever the condition.
    if (type == "FirstHand") return {};
    // Asked before the finer checks, which assume that a class for the pair exists at all.
    if (!served.count({condition, type}))
        return std::string(kDoesNothing) + "no ability class serves Condition " + condition + " and AbilityType " + type;
    if (condition == "CardUsing") return CardUsingReason(row, categories);
    if (condition == "PlayerDamage" && type == "CostChange" && Field(row, "Target") != "Self")
        return std::string(kDoesNothing) + "a cost change on damage acts on its own card only (Target Self), not " + Field(row, "Target");
    // Only passive records have further rules from here on; the other served conditions are
    // accepted as they are.
    if (condition != "Passive") return {};
    const std::string why = PassiveInertReason(row, type);
    // The prefix goes only before a real reason. An empty answer has to stay empty, because the
    // caller takes any text for a verdict.
    return why.empty() ? why : kDoesNothing + why;
}

}  // namespace

// Reports two kinds of rows that load and resolve but fail in battle: used card abilities the
// rules leave without effect or refuse in part, and enemy action patterns in which no row is
// certain to match. Abilities and patterns that nothing names are left out.
std::vector<std::string> InertBattleRows(const fs::path& dir) {
    std::vector<std::string> lines;
    if (!fs::is_directory(dir)) return lines;

    std::set<std::pair<std::string, std::string>> served;
    for (const auto& key : kCardAbilityClassKeys) served.emplace(std::string(key.first), std::string(key.second));
    const auto used = NamedBy(dir, {{"CardLevel", "AbilityID"}, {"SpecialCard", "AbilityID"},
                                    {"SpecialCardGroup", "AbilityID"}});
    std::map<std::string, std::string> cardCategory;
    for (const auto& row : ReadRows(dir, "Card")) cardCategory[Field(row, "ID")] = Field(row, "Category");
    std::map<std::string, std::set<std::string>> categories;  // by ability ID, of the cards naming it
    for (const auto& row : ReadRows(dir, "CardLevel")) {
        const auto card = cardCategory.find(Field(row, "CardID"));
        if (card == cardCategory.end()) continue;
        std::stringstream ids(Field(row, "AbilityID"));
        // An ability shared by several cards gathers the categories of all of them, so that
        // CardUsingReason can find one that does not fit. Only card levels contribute; special
        // cards add no category.
        for (std::string id; std::getline(ids, id, ',');) categories[id].insert(card->second);
    }
    for (const auto& row : ReadRows(dir, "CardAbility")) {
        const std::string id = Field(row, "ID");
        if (!used.count(id)) continue;
        const std::string why = InertReason(row, served, categories[id]);
        if (!why.empty()) lines.push_back("CardAbility.json: " + id + " " + why);
    }

    // An enemy whose pattern may find no row gets no order that turn; a row that always holds is its fallback.
    const auto patterns = NamedBy(dir, {{"Enemy", "ActionPatternID"}});
    std::map<std::string, bool> fallback;
    for (const auto& row : ReadRows(dir, "EnemyActionPattern")) {
        const std::string pattern = Field(row, "PatternID");
        if (!patterns.count(pattern)) continue;
        // A reference into the map: the first row of a pattern creates its entry as false, and one
        // row that always holds turns it true for good. A pattern without any row gets no entry
        // and is not reported here.
        bool& has = fallback[pattern];
        const std::string second = Field(row, "FormulaVariable2");
        // A fallback needs an action to give and formulas that hold at every choice; a second
        // formula whose variable is empty or Invalid counts as holding. "ActionCount
        // GreaterThanOrEqual 0" with no second formula qualifies, while "ActionCount
        // GreaterThanOrEqual 1" does not.
        has = has || (AlwaysHolds(Field(row, "FormulaVariable"), Field(row, "FormulaOperator"), Field(row, "FormulaValue")) &&
                      (second.empty() || second == "Invalid" ||
                       AlwaysHolds(second, Field(row, "FormulaOperator2"), Field(row, "FormulaValue2"))) &&
                      !Field(row, "ActionID").empty());
    }
    for (const auto& [pattern, has] : fallback) {
        if (!has)
            lines.push_back("EnemyActionPattern.json: pattern " + pattern +
                            " has no fallback row (a row whose formulas always hold): its enemy may get no order");
    }
    return lines;
}

namespace {

// The keys of the asset catalogue beside the tables; nothing when there is none.
std::optional<std::set<std::string>> CatalogueKeys(const fs::path& dir) {
    // The assets directory lies beside the table directory: for content/tables the catalogue is
    // content/assets/catalogue.json.
    std::ifstream in(dir.parent_path() / "assets" / "catalogue.json", std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    const Json catalogue = Json::parse(text.str(), nullptr, false);
    // The key is tested first, because operator[] on a const Json requires it to exist. nullopt
    // tells the callers to leave out their check; an empty set would instead make every name an
    // absent one.
    if (!catalogue.is_object() || !catalogue.contains("entries")) return std::nullopt;
    std::set<std::string> keys;
    for (const auto& entry : catalogue["entries"]) keys.insert(Field(entry, "key"));
    return keys;
}

}  // namespace

// Gathers camera timelines from two sources, full names in Reaction and short names in EnemySpawn,
// and asks the catalogue for the prefab of each. As the names form a set, one used by many rows is
// reported once, and the lines come in alphabetical order.
std::vector<std::string> MissingCameraTimelines(const fs::path& dir) {
    std::vector<std::string> problems;
    const auto catalogue = CatalogueKeys(dir);
    if (!catalogue) return problems;
    const std::set<std::string>& keys = *catalogue;
    std::set<std::string> named;
    for (const auto& row : ReadRows(dir, "Reaction"))
        if (auto name = Field(row, "CameraTimeline"); !name.empty()) named.insert(name);
    bool anyIdle = false;
    for (const auto& row : ReadRows(dir, "EnemySpawn")) {
        std::stringstream list(Field(row, "PcamTimelineNames"));
        for (std::string shortName; std::getline(list, shortName, ',');) {
            if (shortName.empty()) continue;
            // The column holds short names only: "P3" stands for the timeline Timeline_bt_Pcam_P3.
            named.insert("Timeline_bt_Pcam_" + shortName);
            anyIdle = true;
        }
    }
    // P0 is asked for as soon as any spawn row lists a camera, whether or not a row names it.
    if (anyIdle) named.insert("Timeline_bt_Pcam_P0");
    for (const auto& name : named)
        if (!keys.contains("BattleCameraDirectors/" + name + ".prefab"))
            problems.push_back("camera timeline " + name + ": no director object BattleCameraDirectors/" + name +
                               ".prefab in the asset catalogue");
    return problems;
}

// The player and enemy columns go into one set, since both are looked up in the same catalogue
// folder, and a name used on both sides is reported once. Without a readable catalogue there is
// nothing to compare with, and the result is empty.
std::vector<std::string> MissingCombatantTimelines(const fs::path& dir) {
    std::vector<std::string> problems;
    const auto catalogue = CatalogueKeys(dir);
    if (!catalogue) return problems;
    std::set<std::string> named;
    for (const auto& row : ReadRows(dir, "Reaction"))
        for (const char* column : {"PlayerTimeline", "EnemyTimeline"})
            if (auto name = Field(row, column); !name.empty()) named.insert(name);
    for (const auto& name : named)
        if (!catalogue->contains("CommonCharacterTimelines/" + name + ".playable"))
            problems.push_back("combatant timeline " + name + ": no CommonCharacterTimelines/" + name +
                               ".playable in the asset catalogue (a model without its own plays a hop)");
    return problems;
}

}  // namespace Zelt::App::Mst::Tool
