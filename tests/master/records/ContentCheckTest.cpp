/*
 * Checks the content checker in Tool against a small sound folder that gets broken one way at a
 * time, then checks the shipped content itself. The ContentCheck fixture copies that folder to a
 * temporary place, tests edit its JSON through Edit, and the checker's lines are searched for the
 * expected text. Findings come in two kinds: problems, which make the command exit with 1, and
 * warnings, which go to the error stream. ShippedContent loads the real tables into the
 * process-wide MstMemoryManager and walks them. The plain Shipped tests read the raw JSON and
 * compare rows across files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "master/db/FieldCodec.h"
#include "master/records/ContentCheck.h"
#include "master/records/MasterCatalog.h"
#include "master/records/MasterDbTool.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst {
namespace {

namespace fs = std::filesystem;

// Without ZELT_SOURCE_DIR the working directory is taken as the source root, so the tests must
// then be started from there or the content folders are not found.
fs::path SourceDir() {
    const char* dir = std::getenv("ZELT_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

fs::path FixtureDir() { return SourceDir() / "tests/master/records/content_check_fixture"; }

// A file that cannot be opened leaves the text empty, and parsing an empty text throws, so a wrong
// path ends the test with an exception and not with an empty table.
Json ReadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// Replaces the whole file. The folder has to exist already: an output stream creates no folders,
// and a failed open goes unreported here.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Matches any part of a line, so expected texts may leave out the file and record at the start. A
// negative check built on it needs a part specific enough not to turn up in an unrelated line.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

// A copy of the smallest sound content folder, to break one thing at a time.
class ContentCheck : public testing::Test {
public:
    // The folder carries the test's name, so tests running side by side in separate processes do
    // not share one. It is wiped first because a run that was cut short may have left broken
    // files. The copy is flat: copy_file takes files only, so the fixture folder must hold no
    // subfolders.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(testing::TempDir()) / (std::string("content_check_") + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& entry : fs::directory_iterator(FixtureDir())) fs::copy_file(entry.path(), dir / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads one table, lets the caller change the parsed rows in place and writes them back. The
    // checker reads from disk, so a change counts only once this has returned.
    void Edit(const std::string& table, const std::function<void(Json&)>& change) {
        fs::path path = dir / (table + ".json");
        Json rows = ReadJson(path);
        change(rows);
        WriteText(path, rows.dump(1));
    }

    // Gives a reference into the rows, which must not be used after rows are added or removed.
    // Only the first match is returned. A missing row throws, since a case that changed nothing
    // would otherwise blame the checker for finding nothing.
    static Json& RowWith(Json& rows, const std::string& field, const std::string& value) {
        for (auto& row : rows) {
            if (row.contains(field) && row[field] == value) return row;
        }
        throw std::runtime_error("fixture has no row " + field + " = " + value);
    }

    fs::path dir;
};

// The ground for the tests below: as long as the untouched copy gives no problem, a line found
// after an edit comes from that edit.
TEST_F(ContentCheck, FixtureIsSound) {
    auto problems = Tool::CheckContentDirectory(dir);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(ContentCheck, TutorialsReadTheirConditionsAndPageInEveryLanguage) {
    // A sound tutorial: conditions the manager can read, a title row and a page in every language.
    auto addTutorial = [](ContentCheck& c, const std::string& id, const std::string& condition, int pagesInEnglish) {
        // Writes the tutorial and its pages together. The page count can differ for English alone;
        // the other three languages get two pages, a title row and a page, which is the least that
        // passes.
        c.Edit("Tutorial", [&](Json& rows) {
            rows.push_back({{"No", static_cast<int>(rows.size()) + 1}, {"TutorialID", id}, {"Key", "Map"}, {"Scene", ""},
                            {"Condition", condition}, {"AfterCommand", "UseSPCard"}});
        });
        c.Edit("TutorialPage", [&](Json& rows) {
            for (const char* language : {"ja", "en_US", "zh_TW", "zh_CN"}) {
                // With 1 only the title row exists in English, and with 0 the language has no row
                // at all. Both are reported by count.
                const int count = std::string(language) == "en_US" ? pagesInEnglish : 2;
                for (int page = 0; page < count; ++page)
                    rows.push_back({{"TutorialID", id}, {"Page", page}, {"Laungage", language}, {"Text", "t"},
                                    {"SmartPhoneText", "t"}, {"ImageAddress", ""}});
            }
        });
    };
    // Blank lines, two blanks (an empty operand) and words past the operands are all readable.
    addTutorial(*this, "tut_ok", "GT Chapter 1\n\nEQ Node  Shop\n  EQ Node Rest extra", 2);
    auto problems = Tool::CheckContentDirectory(dir);
    EXPECT_TRUE(problems.empty()) << Joined(problems);

    struct Case {
        const char* name;
        const char* condition;
        int pagesInEnglish;
        const char* expected;
    } cases[] = {
        {"unknown operator", "GT Chapter 1\nLT Chapter 3", 2, "tutorial 'tut_x' Condition line 2: コマンド'LT'は定義されていません"},
        {"integer against text", "EQ Chapter Shop", 2, "tutorial 'tut_x' Condition line 1: 'EQ Chapter Shop' compares an integer with a text"},
        {"missing operand", "\nEQ Node", 2, "tutorial 'tut_x' Condition line 2: 'EQ Node' needs two operands"},
        {"title row alone", "", 1, "tutorial 'tut_x' has 1 page row(s) in en_US"},
        {"no rows in a language", "", 0, "tutorial 'tut_x' has 0 page row(s) in en_US"},
    };
    for (const auto& kase : cases) {
        SCOPED_TRACE(kase.name);
        // SetUp and TearDown are called by hand because the framework runs them once per test, not
        // per case. Without a fresh copy, the tut_x of the case before would still be in the
        // tables and could supply the expected line.
        TearDown();
        SetUp();
        addTutorial(*this, "tut_x", kase.condition, kase.pagesInEnglish);
        problems = Tool::CheckContentDirectory(dir);
        EXPECT_TRUE(AnyLineHas(problems, kase.expected)) << Joined(problems);
    }
}

// One way to break the folder. The function gets the fixture itself, so it can edit several
// tables, or write and delete files. The expected text has to appear within a single reported
// line.
struct BrokenCase {
    const char* name;
    std::function<void(ContentCheck&)> breakIt;
    const char* expected;
};

TEST_F(ContentCheck, EachKindOfProblemIsReportedOnItsOwnLine) {
    // Builds a change that sets one field of one row. The inner function copies all it needs, as
    // it runs long after this call has ended, when its case comes up in the loop below.
    auto set = [](const char* table, const char* key, const char* id, const char* field, Json value) {
        return [=](ContentCheck& c) {
            c.Edit(table, [&](Json& rows) { RowWith(rows, key, id)[field] = value; });
        };
    };
    // Every entry starts from the sound folder and names one expected line. A break may cause
    // further lines, which the loop accepts, so an entry does not have to list all its
    // consequences.
    const std::vector<BrokenCase> cases = {
        // References along the chains.
        {"battle to spawn", set("Battle", "ID", "battle_a", "SpawnEnemyID", "spawn_gone"),
         "Battle.json: record 0 'battle_a': SpawnEnemyID 'spawn_gone' names no EnemySpawn.ID"},
        {"node to battle", set("MissionNode", "ID", "node_battle", "StageID", "battle_gone"),
         "StageID 'battle_gone' names no Battle.ID"},
        {"level to next level", set("MissionLevel", "ID", "lv_0", "NextMissionLevelID", "lv_1,lv_9"),
         "NextMissionLevelID 'lv_9' names no MissionLevel.ID"},
        {"pattern to action list", set("EnemyActionPattern", "ID", "pat_a_1", "ActionID", "act_a,act_gone"),
         "ActionID 'act_gone' names no EnemyAction.ID"},
        {"level to ability", set("CardLevel", "ID", "card_a_1", "AbilityID", "ab_a,ab_gone"),
         "AbilityID 'ab_gone' names no CardAbility.ID"},
        {"ability to buff", set("CardAbility", "ID", "ab_b", "EffectValue", "buff_gone"),
         "EffectValue 'buff_gone' names no Buff.ID"},
        {"style to deck", set("Style", "ID", "s0001", "DeckID", ""), "Style.json: record 0 's0001': DeckID is empty"},
        {"level index twice", set("MissionLevel", "ID", "lv_1", "Index", 0),
         "MissionLevel.json: record 1 'lv_1': Index 0 is also the index of 'lv_0' in the same mission"},
        {"reward to card", set("Reward", "ID", "rw_cards_1", "MasterID", "card_gone"), "MasterID 'card_gone' names no Card.ID"},
        // A reward group that reaches itself through two groups.
        {"reward loop",
         [](ContentCheck& c) {
             // grp_a leads to grp_b through a Reward row, and grp_b leads back through a
             // CardSelect row. The search must therefore follow both types, and the report spells
             // out the path with the first group repeated at the end.
             c.Edit("Reward", [](Json& rows) {
                 rows.push_back({{"ID", "loop_a"}, {"RewardID", "grp_a"}, {"Weight", 1}, {"Type", "Reward"},
                                 {"MasterID", "grp_b"}, {"Count", 1}, {"ForceGet", false}});
                 rows.push_back({{"ID", "loop_b"}, {"RewardID", "grp_b"}, {"Weight", 1}, {"Type", "CardSelect"},
                                 {"MasterID", "grp_a"}, {"Count", 1}, {"ForceGet", false}});
             });
         },
         "reaches itself: grp_a -> grp_b -> grp_a"},
        // Shapes the record reader refuses.
        {"enumeration left out",
         [](ContentCheck& c) {
             // The key is removed, not emptied: an enumeration left out is refused and does not
             // fall back on a default member.
             c.Edit("MissionNode",
                                                     [](Json& rows) { RowWith(rows, "ID", "node_first").erase("Type"); });
         },
         "MissionNode.json: record 0 'node_first': missing enumeration property 'Type'"},
        {"unknown property", set("Card", "ID", "card_a", "Colour", "red"), "unknown property 'Colour'"},
        {"record that is no object",
         [](ContentCheck& c) { c.Edit("MissionNode", [](Json& rows) { rows.push_back(5); }); }, "MissionNode.json: record 2"},
        {"text where a number goes", set("MissionNode", "ID", "node_battle", "Weight", "heavy"), "expected an integer"},
        {"misspelt member", set("Enemy", "ID", "enemy_a", "Rank", "Elite"), "'Elite' is no member name"},
        // Number texts.
        {"exponent", set("CardAbility", "ID", "ab_a", "EffectValue", "1e10"), "EffectValue '1e10' is not a plain decimal integer"},
        {"not a number", set("Buff", "ID", "buff_a", "EffectValue", "NaN"), "EffectValue 'NaN' is not a plain decimal integer"},
        {"out of range", set("CardAbility", "ID", "ab_a", "EffectValue", "250000"), "EffectValue '250000' is out of range"},
        {"power out of range", set("EnemyAction", "ID", "act_a", "PowerPercent", 5000.0), "PowerPercent 5000.0 is outside 0..1000"},
        // Keys.
        {"non-ASCII key", set("Card", "ID", "card_a", "ID", "カード"), "ID 'カード' is not a plain ASCII key"},
        {"duplicate key",
         [](ContentCheck& c) {
             // The first deck row is appended a second time, so its ID deck_a_1 breaks the
             // uniqueness of the key.
             c.Edit("Deck", [](Json& rows) { rows.push_back(rows[0]); });
         },
         "Deck.json: Unique failed: ID, value = deck_a_1"},
        // The default character.
        {"other default character",
         [](ContentCheck& c) {
             // The copy keeps the unlock type of the first row and gets Order 0, which makes mira
             // the default character by Order. That no longer agrees with the ID fixed in the
             // program.
             c.Edit("Character", [](Json& rows) {
                 Json other = rows[0];
                 other["ID"] = "mira";
                 other["Order"] = 0;
                 rows.push_back(other);
             });
         },
         "the default character by Order and UnlockType is 'mira', but the program's default character is 'tirwen'"},
        {"first default character by ID is not the lowest Order",
         [](ContentCheck& c) {
             // The copy named aaron comes first by ID, yet its Order 5 puts it behind tirwen. The
             // two ways of finding the default character then disagree, and that disagreement is
             // what gets reported.
             c.Edit("Character", [](Json& rows) {
                 Json other = rows[0];
                 other["ID"] = "aaron";
                 other["Order"] = 5;
                 rows.push_back(other);
             });
         },
         "Character.json: the first Default character by ID is 'aaron' but the lowest-Order one is 'tirwen'"},
        {"cancel press on a destructive last button",
         [](ContentCheck& c) {
             // Both buttons belong to the set set_risky. btn_drop has the higher Order and so ends
             // the set, which makes it the button a cancel press would act on.
             c.Edit("DialogButton", [](Json& rows) {
                 rows.push_back({{"ID", "btn_go"}, {"ButtonID", "set_risky"}, {"Order", 1}, {"ReturnIndex", 0},
                                 {"SE", "se_sys_Decision01"}});
                 rows.push_back({{"ID", "btn_drop"}, {"ButtonID", "set_risky"}, {"Order", 2}, {"ReturnIndex", 1},
                                 {"SE", "se_sys_Negative"}});
             });
             // The button set alone harms nothing. The problem arises once a dialog uses it, so an
             // existing dialog is pointed at the set.
             c.Edit("Dialog", [](Json& rows) { RowWith(rows, "ID", "d_home_continue_confirm")["ButtonID"] = "set_risky"; });
         },
         "the set 'set_risky' of 'd_home_continue_confirm' ends with the destructive button 'btn_drop'"},
        {"enumeration number naming no member", set("Card", "ID", "card_a", "Category", 12345),
         "Card.json: record 0 'card_a': property 'Category': 12345 names no member of Card.CardCategory"},
        {"fallback costume of another character", set("Costume", "ID", "costume_tirwen_1", "UnlockType", "Request"),
         "'costume_tirwen_1' must exist as a Default costume of 'tirwen'"},
        // Texts.
        {"text missing in one language",
         [](ContentCheck& c) {
             // One text is removed in one language only, so the report must name zh_CN alone. The
             // loop stops right after erasing, since erase invalidates the iterator it was using.
             c.Edit("Glossary", [](Json& rows) {
                 for (auto it = rows.begin(); it != rows.end(); ++it) {
                     if ((*it)["MasterID"] == "enemy_a" && (*it)["Laungage"] == "zh_CN") {
                         rows.erase(it);
                         break;
                     }
                 }
             });
         },
         "Glossary.json: no text 'enemy_a' in zh_CN (named by Enemy.json: record 0 'enemy_a' ID)"},
        {"platform word without texts",
         [](ContentCheck& c) {
             // A word in braces stands for texts that differ by platform, so {Jump} asks for the
             // glossary entry Jump_SteamDeck. None exists in the fixture, hence all four languages
             // in the expected line.
             c.Edit("TutorialPage", [](Json& rows) {
                 rows.push_back({{"TutorialID", "tut_a"}, {"Page", 0}, {"Laungage", "ja"}, {"Text", "{Jump}で跳ぶ"},
                                 {"SmartPhoneText", ""}, {"ImageAddress", ""}});
             });
         },
         "no text 'Jump_SteamDeck' in ja, en_US, zh_TW, zh_CN (named by TutorialPage.json: record 0 'tut_a' Text)"},
        {"unknown language", set("Glossary", "ID", "g001", "Laungage", "en-US"), "Laungage 'en-US' is none of"},
        {"battle notice without the playable character's text",
         [](ContentCheck& c) {
             // The notice's ID is put together from a fixed part and the character's ID, so no
             // table holds it as a reference. The report therefore names the character's row as
             // the place that needs it.
             c.Edit("Glossary", [](Json& rows) {
                 for (auto it = rows.begin(); it != rows.end(); ++it) {
                     if ((*it)["MasterID"] == "Notif_BattleNotEnergy_tirwen" && (*it)["Laungage"] == "en_US") {
                         rows.erase(it);
                         break;
                     }
                 }
             });
         },
         "no text 'Notif_BattleNotEnergy_tirwen' in en_US (named by the battle notices for Character.json: record 0 'tirwen')"},
        {"damage charm without its reaction",
         [](ContentCheck& c) {
             // A damage charm is matched to its reaction by type and target together. The fixture
             // has no reaction row for Damage with AllEnemy, so this charm would have nothing to
             // show.
             c.Edit("CharmAbility", [](Json& rows) {
                 rows.push_back({{"ID", "ca_blast"}, {"Type", "Damage"}, {"TypeValue", "3"}, {"Timing", "BattleTurn"},
                                 {"TimingValue", "1"}, {"Condition", "Invalid"}, {"ConditionValue", ""},
                                 {"Target", "AllEnemy"}, {"TargetValue", ""}, {"CommentaryGlossaryID", ""}});
             });
         },
         "CharmAbility.json: record 0 'ca_blast': no CharmAbilityTypeReaction row has Type Damage and Target AllEnemy"},
        {"personality timing naming no card's personality",
         [](ContentCheck& c) {
             // Here TimingValue has to be a personality that some card carries. No card in the
             // fixture has "ghost", so the charm could never be set off.
             c.Edit("CharmAbility", [](Json& rows) {
                 rows.push_back({{"ID", "ca_ghost"}, {"Type", "Damage"}, {"TypeValue", "2"}, {"Timing", "UsingPersonality"},
                                 {"TimingValue", "ghost"}, {"Condition", "Invalid"}, {"ConditionValue", ""},
                                 {"Target", "RandomEnemy"}, {"TargetValue", ""}, {"CommentaryGlossaryID", ""}});
             });
         },
         "CharmAbility.json: record 0 'ca_ghost': TimingValue 'ghost' is the personality of no Card"},
        // Run data that would break a map node.
        {"second limit of one kind",
         [](ContentCheck& c) {
             // The fixture's mission already limits Battle nodes, and this second row gives
             // another maximum for the same kind, which leaves open which of them holds.
             c.Edit("MissionNodeLimit", [](Json& rows) {
                 rows.push_back({{"MissionID", "mission_a"}, {"Type", "Battle"}, {"Min", 0}, {"Max", 2}});
             });
         },
         "MissionNodeLimit of mission 'mission_a': a second limit for the node kind Battle"},
        {"level without a candidate",
         [](ContentCheck& c) {
             // Removes all rows of the group, not just the first one. After an erase, the returned
             // iterator already points at the next row, so only the other branch moves on by one.
             c.Edit("MissionNode", [](Json& rows) {
                 for (auto it = rows.begin(); it != rows.end();) it = (*it)["GroupID"] == "ng_battle" ? rows.erase(it) : it + 1;
             });
         },
         "MissionLevel 'lv_1': the node group 'ng_battle' has no candidate"},
        {"shop whose keeper is the run's character",
         [](ContentCheck& c) {
             // A shop needs a keeper. The row is added first because without any shop there would
             // be no reason to look for one.
             c.Edit("Shop", [](Json& rows) {
                 rows.push_back({{"ID", "shop_a"}, {"RackID", "rack_a"}, {"TimelineName", ""}, {"BaseCardRemovalPrice", 50},
                                 {"UpdateCardRemovalPrice", 25}, {"MaxDiscountNum", 1}});
             });
             // The only keeper is tirwen, who is also the character on the run. Nobody is left to
             // stand behind the counter, as a keeper must be someone else.
             c.Edit("ShopChara", [](Json& rows) {
                 rows.push_back({{"ID", "keeper_t"}, {"CharacterID", "tirwen"}, {"Priority", 1}, {"PositionY", 0.0},
                                 {"Prefab", "p"}, {"Animator", "a"}, {"Prefab2", ""}, {"EnterAnime", ""},
                                 {"PurchaseAnime", ""}, {"TimeAnime", ""}, {"LeaveAnime", ""}});
             });
         },
         "ShopChara: no shopkeeper of a character other than 'tirwen'"},
        {"card-adding charm without a card",
         [](ContentCheck& c) {
             // The type and target ask for a card, while the TargetValue that should name it is
             // empty.
             c.Edit("CharmAbility", [](Json& rows) {
                 rows.push_back({{"ID", "ca_add"}, {"Type", "AddToDeck"}, {"TypeValue", "1"}, {"Timing", "TreasureArrived"},
                                 {"TimingValue", ""}, {"Condition", "Invalid"}, {"ConditionValue", ""},
                                 {"Target", "Card"}, {"TargetValue", ""}, {"CommentaryGlossaryID", ""}});
             });
         },
         "CharmAbility 'ca_add': AddToDeck names no target card"},
        {"dialog key without a row",
         [](ContentCheck& c) {
             // The program asks for this dialog by a fixed key, so the row has to exist even
             // though no other table refers to it.
             c.Edit("Dialog", [](Json& rows) {
                 for (auto it = rows.begin(); it != rows.end(); ++it) {
                     if ((*it)["ID"] == "d_turnend_confirm") {
                         rows.erase(it);
                         break;
                     }
                 }
             });
         },
         "Dialog.json: no row for the dialog key 'd_turnend_confirm'"},
        {"home companion without its idle scene",
         [](ContentCheck& c) {
             // The name "stranger" has no idle timeline, which is found by joining the character's
             // ID and "_idle".
             c.Edit("HomeTimelineConfig", [](Json& rows) {
                 rows.push_back({{"ID", "home_x"}, {"CharacterID", "stranger"}, {"NotEnterMapID1", ""}, {"NotEnterMapID2", ""}});
             });
         },
         "HomeTimelineConfig.json: 'home_x' names 'stranger', who has no home timeline 'stranger_idle'"},
        {"home companion without a model",
         [](ContentCheck& c) {
             // wisp_fox is reported for its missing model and not for a timeline, so this entry
             // covers the second thing a home companion needs.
             c.Edit("HomeTimelineConfig", [](Json& rows) {
                 rows.push_back({{"ID", "home_fox"}, {"CharacterID", "wisp_fox"}, {"NotEnterMapID1", ""}, {"NotEnterMapID2", ""}});
             });
         },
         "HomeTimelineConfig.json: 'home_fox' names 'wisp_fox', who has no model beside costume 'costume_tirwen_1'"},
        // Files.
        {"stray file", [](ContentCheck& c) { WriteText(c.dir / "Cards.json", "[]"); },
         "Cards.json: no master table is named 'Cards'"},
        {"broken JSON", [](ContentCheck& c) { WriteText(c.dir / "Rest.json", "[{"); },
         "Rest.json: not valid JSON"},
        {"missing table file", [](ContentCheck& c) { fs::remove(c.dir / "Voice.json"); },
         "Voice.json: the table file is missing"},
    };
    // One failed case does not stop the others: the checks inside are EXPECT, and the trace names
    // the case in each message.
    for (const auto& kase : cases) {
        SCOPED_TRACE(kase.name);
        TearDown();
        SetUp();
        kase.breakIt(*this);
        auto problems = Tool::CheckContentDirectory(dir);
        EXPECT_TRUE(AnyLineHas(problems, kase.expected)) << Joined(problems);
        // The command prints one line per problem, and the line count in the next test relies on
        // it. A line break inside a message would spoil that.
        for (const auto& line : problems) EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

// Pins the exit codes: 0 for sound content, 1 when there are problems and 2 when the command is
// called the wrong way.
TEST_F(ContentCheck, CommandPrintsOneLinePerProblemAndExitsOne) {
    std::ostringstream out, err;
    EXPECT_EQ(Tool::RunMasterDb({"check", dir.string()}, out, err), 0);
    EXPECT_EQ(out.str(), "");

    // Two broken references in the same record must give two lines, so the checker may not stop at
    // the first problem of a record.
    Edit("Battle", [](Json& rows) {
        rows[0]["SpawnEnemyID"] = "gone";
        rows[0]["RewardCardID"] = "gone_too";
    });
    std::ostringstream out2, err2;
    EXPECT_EQ(Tool::RunMasterDb({"check", dir.string()}, out2, err2), 1);
    std::string text = out2.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;

    std::ostringstream out3, err3;
    // Without a folder, the usage text goes to the error stream.
    EXPECT_EQ(Tool::RunMasterDb({"check"}, out3, err3), 2);
    EXPECT_NE(err3.str().find("usage:"), std::string::npos);
    std::ostringstream out4, err4;
    // A path that does not exist is treated as a problem with the content: it goes to the normal
    // output with exit code 1, not to the usage text with 2.
    EXPECT_EQ(Tool::RunMasterDb({"check", (dir / "nowhere").string()}, out4, err4), 1);
    EXPECT_NE(out4.str().find("not a directory"), std::string::npos);
}

// With the hand-made catalogue beside the tables, every effect address needs its "Effect" entry and file.
TEST_F(ContentCheck, EffectAddressesWithoutTheirAssetAreReported) {
    // The checker looks for the catalogue in an assets folder next to the one that holds the
    // tables. The flat copy in dir has no such neighbour, so a root with both folders is built
    // beside it.
    const fs::path root = dir.parent_path() / "effect_assets_check";
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "Fx");
    // The target does not exist yet, so copying creates it and puts the table files directly
    // inside.
    fs::copy(dir, root / "master");
    // Good.json is the only asset written. The catalogue below also lists Lost.json, an entry
    // whose file is absent, and files Fx/Text under another type.
    WriteText(root / "assets" / "Fx" / "Good.json", "{}");
    WriteText(root / "assets" / "catalogue.json", R"({"entries": [
        {"key": "Fx/Good.prefab", "type": "Effect", "path": "Fx/Good.json"},
        {"key": "Fx/Lost.prefab", "type": "Effect", "path": "Fx/Lost.json"},
        {"key": "Fx/Text", "type": "TextAsset", "path": "Fx/Good.json"}]})");
    const fs::path tables = root / "master" / "Effect.json";
    Json rows = Json::array();
    int n = 0;
    // Each address stands for one outcome: fine, file missing, wrong type, not in the catalogue,
    // and empty. The position becomes the ID, so fx_0 and fx_4 must stay unreported and fx_1 to
    // fx_3 must appear.
    for (const char* address : {"Fx/Good.prefab", "Fx/Lost.prefab", "Fx/Text", "Fx/Absent.prefab", ""}) {
        rows.push_back({{"ID", "fx_" + std::to_string(n)}, {"GroupID", "Heal"}, {"Index", n},
                        {"AssetAddress", address}, {"LinkNodeName", "ef_link_Root"}});
        ++n;
    }
    WriteText(tables, rows.dump(1));
    auto problems = Tool::CheckContentDirectory(root / "master");
    // This small catalogue knows effects only, so lines about other tables are left aside. The
    // comparison is then exact, including the order of the records.
    std::vector<std::string> effectLines;
    for (const auto& line : problems)
        if (line.rfind("Effect.json", 0) == 0) effectLines.push_back(line);
    EXPECT_EQ(effectLines, (std::vector<std::string>{
                               "Effect.json: record 1 'fx_1': the asset file 'Fx/Lost.json' of 'Fx/Lost.prefab' is missing",
                               "Effect.json: record 2 'fx_2': AssetAddress 'Fx/Text' has no Effect asset in the catalogue",
                               "Effect.json: record 3 'fx_3': AssetAddress 'Fx/Absent.prefab' has no Effect asset in the "
                               "catalogue"}))
        << Joined(problems);
    fs::remove_all(root);
}

// Unused battle classes are warnings: one line per class, only rows the content reaches count, and the
// command prints them on the error stream without failing.
TEST_F(ContentCheck, BattleClassesNoReachedRowUsesAreListedAsWarnings) {
    // The folder is read again on each call, so an Edit made between two calls shows in the second
    // result.
    auto warnings = [&] { return Tool::UnusedBattleClasses(dir); };
    auto before = warnings();
    EXPECT_FALSE(AnyLineHas(before, "(UsingDamageCardAbility)")) << Joined(before);
    EXPECT_TRUE(AnyLineHas(before, "CardAbility.json: no used row has Condition PlayerTurnEnd and AbilityType Damage "
                                   "(TurnEndDamageCardAbility)"))
        << Joined(before);
    EXPECT_FALSE(AnyLineHas(before, "EnemyAction.json: no used row has Type Attack")) << Joined(before);
    EXPECT_TRUE(AnyLineHas(before, "Buff.json: no used row has Type Guts")) << Joined(before);
    EXPECT_TRUE(AnyLineHas(before, "CharmAbility.json: no used row has Type Damage and Timing UsingPersonality "
                                   "(UsingPersonalityDamageCharmAbility)"))
        << Joined(before);
    // Each class can give one warning at most. Fewer warnings than classes means that the
    // fixture's reached rows do use some of them, so the tool is not simply listing everything.
    const auto classCount = Tool::CardAbilityClassKeys().size() + Tool::CharmAbilityClassKeys().size() +
                            Tool::BuffClassTypes().size() + Tool::EnemyActionOrderTypes().size();
    EXPECT_LT(before.size(), classCount);

    // A row no card names reaches no class; moving the named row moves the warning.
    Edit("CardAbility", [](Json& rows) {
        // A copy of ab_a moves to the turn end under a new ID that no card names. The warning has
        // to stay, because a row counts only when the content leads to it.
        Json loose = RowWith(rows, "ID", "ab_a");
        loose["ID"] = "ab_loose";
        loose["Condition"] = "PlayerTurnEnd";
        rows.push_back(loose);
    });
    EXPECT_TRUE(AnyLineHas(warnings(), "(TurnEndDamageCardAbility)"));
    // Now the row that cards do name moves. The turn-end class comes into use and the card-use
    // class falls out, so the two warnings change places.
    Edit("CardAbility", [](Json& rows) { RowWith(rows, "ID", "ab_a")["Condition"] = "PlayerTurnEnd"; });
    auto after = warnings();
    EXPECT_FALSE(AnyLineHas(after, "(TurnEndDamageCardAbility)")) << Joined(after);
    EXPECT_TRUE(AnyLineHas(after, "(UsingDamageCardAbility)")) << Joined(after);

    // Warnings go to the error stream, leaving the normal output empty and the exit code at 0.
    std::ostringstream out, err;
    EXPECT_EQ(Tool::RunMasterDb({"check", dir.string()}, out, err), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("warning: CardAbility.json: no used row has Condition CardUsing and AbilityType Damage "
                             "(UsingDamageCardAbility)\n"),
              std::string::npos)
        << err.str();
}

// A commission row the board cannot build is a problem, and so is one whose parameter names nothing its
// kind counts (it loads, and never clears); an enemy an achievement waits for is a warning.
TEST_F(ContentCheck, CommissionParametersFollowTheirKind) {
    // Fills in the columns a commission needs and leaves open just the kind and its parameter, so
    // a reported line can only come from those two or from the reward.
    auto row = [](const char* id, const char* kind, const char* element2) {
        return Json{{"ID", id}, {"Order", 1}, {"IsImportant", false}, {"CanRevive", false}, {"Type", "Normal"},
                    {"IsVisibleProgressing", true}, {"IsNormalOnly", false}, {"RequesterNameID", ""}, {"RequestTextID", ""},
                    {"RequestDetailTextID", ""}, {"RequestElement1", kind}, {"RequestElement2", element2},
                    {"RequestValue", 1}, {"RewardID", "crw"}, {"ReleaseID", ""}};
    };
    Edit("Commission", [&](Json& rows) {
        // c_cond, c_rare and c_none cannot be built at all. c_card and c_node can be built but
        // never clear, as "card_a" is no character and "Shopping" no node kind. c_cat and c_ok
        // hold what their kinds expect and must stay unreported.
        rows = Json::array({row("c_cond", "ClearWithSpecifiedNumberOfCards", "AtMost"),
                            row("c_rare", "EquipSpecifiedRarity", "high"), row("c_none", "None", ""),
                            row("c_card", "UseTargetCard", "card_a"), row("c_cat", "WinNotUsingTargetCard", "Attack"),
                            row("c_node", "EnterSpace", "Shopping"), row("c_ok", "ClearWithSpecifiedRarityOnly", "2")});
    });
    Edit("CommissionReward", [&](Json& rows) {
        // All the commissions above share the reward group crw, so this one bad value is reached
        // through each of them.
        rows = Json::array({Json{{"ID", "crw1"}, {"Order", 1}, {"RewardID", "crw"}, {"Type", "ReputationPoint"}, {"Value", "ten"}}});
    });
    const auto problems = Tool::CheckContentDirectory(dir);
    EXPECT_TRUE(AnyLineHas(problems, "c_cond") && AnyLineHas(problems, "'AtMost' is no condition")) << Joined(problems);
    EXPECT_TRUE(AnyLineHas(problems, "'high' is no whole rarity")) << Joined(problems);
    EXPECT_TRUE(AnyLineHas(problems, "RequestElement1 'None' is no commission kind")) << Joined(problems);
    EXPECT_TRUE(AnyLineHas(problems, "Value 'ten' is not a plain decimal integer")) << Joined(problems);
    EXPECT_FALSE(AnyLineHas(problems, "c_ok': Request")) << Joined(problems);
    EXPECT_TRUE(AnyLineHas(problems, "c_card can never clear: its UseTargetCard counts by a character ID, and "
                                     "RequestElement2 'card_a' is none"))
        << Joined(problems);
    EXPECT_TRUE(AnyLineHas(problems, "c_node can never clear")) << Joined(problems);
    EXPECT_FALSE(AnyLineHas(problems, "c_cat can never clear")) << Joined(problems);

    const auto warnings = Tool::UnreachableProgress(dir);
    // A commission that can never clear is already a problem, so it must not turn up a second time
    // among the warnings.
    EXPECT_FALSE(AnyLineHas(warnings, "can never clear")) << Joined(warnings);
    EXPECT_TRUE(AnyLineHas(warnings, "no enemy Enemy_Boss_Tovik")) << Joined(warnings);

    // The character a card belongs to is what the kind counts: that row completes.
    Edit("Commission", [&](Json& rows) { rows = Json::array({row("c_card", "UseTargetCard", "tirwen")}); });
    const auto fixed = Tool::CheckContentDirectory(dir);
    EXPECT_FALSE(AnyLineHas(fixed, "can never clear")) << Joined(fixed);
}

// What the game can do that no content reaches is a warning: a node kind no map's mission draws, a
// reward kind no lottery a map reaches hands out, a commission kind no commission counts by, an
// achievement target the content lacks. Each case starts from the fixture (one Battle node, a Card
// reward, no commissions, style s0001 only).
TEST_F(ContentCheck, KindsAndTargetsNoContentReachesAreWarnings) {
    using Change = std::function<void(ContentCheck&)>;
    // Turns a row into a change that can be kept in a list and run later. The row is copied into
    // the change, since the list outlives this call.
    auto add = [](const char* table, Json row) {
        return Change([=](ContentCheck& c) { c.Edit(table, [&](Json& rows) { rows.push_back(row); }); });
    };
    auto set = [](const char* table, const char* key, const char* id, const char* field, Json value) {
        return Change([=](ContentCheck& c) { c.Edit(table, [&](Json& rows) { RowWith(rows, key, id)[field] = value; }); });
    };
    auto reward = [](const char* id, const char* group, const char* type, const char* master) {
        return Json{{"ID", id}, {"RewardID", group}, {"Weight", 1}, {"Type", type}, {"MasterID", master}, {"Count", 1}, {"ForceGet", false}};
    };
    auto node = [](const char* id, int weight, const char* type, const char* stage) {
        return Json{{"ID", id}, {"GroupID", "ng_battle"}, {"Weight", weight}, {"Type", type}, {"StageID", stage}};
    };
    // The parts end in the bare name of a kind, so "Card" is also the beginning of "CardSelect".
    // The comparison further down takes care of that.
    const std::string shop = "reaches the node kind Shop", battle = "reaches the node kind Battle",
                      boss = "reaches the node kind BossBattle", card = "hands out the reward kind Card",
                      cardSelect = "hands out the reward kind CardSelect", charm = "hands out the reward kind Charm";
    // A case applies all its changes to a fresh folder, then states which warnings must be there
    // and which must be gone. Listing both shows that a change removes the right warning and
    // leaves its neighbours.
    struct Case {
        const char* what;
        std::vector<Change> changes;
        std::vector<std::string> present, absent;
    };
    // Reaching a kind takes the whole chain. A Shop node of weight 1 removes the Shop warning, but
    // weight 0 does not. Rank 3 turns the fixture's one Battle node into a BossBattle, so those
    // two warnings swap. A CardSelect behind a linked reward group counts, while a Charm in a
    // group that nothing names does not.
    const std::vector<Case> cases{
        {"the fixture", {}, {shop, boss, cardSelect, "counts by EnterSpace", "no style s0002"}, {battle, card, "no style s0001"}},
        {"a shop candidate of a mapped mission", {add("MissionNode", node("node_shop", 1, "Shop", "shop_a"))}, {}, {shop}},
        {"a candidate of weight 0 is never drawn", {add("MissionNode", node("node_shop", 0, "Shop", "shop_a"))}, {shop}, {}},
        {"a mission no map draws", {set("MissionLottery", "MissionID", "mission_a", "MapID", "map_b")}, {battle, card}, {}},
        {"a battle of boss rank", {set("Battle", "ID", "battle_a", "Rank", 3)}, {battle}, {boss}},
        {"a choice behind a linked lottery",
         {add("Reward", reward("rw_link", "rw_cards", "Reward", "rw_pick")), add("Reward", reward("rw_pick_1", "rw_pick", "CardSelect", "rw_cards"))},
         {}, {cardSelect}},
        {"a lottery nothing names", {add("Reward", reward("rw_lost_1", "rw_lost", "Charm", "charm_a"))}, {charm}, {}},
        {"a commission of a kind", {add("Commission", Json{{"ID", "c1"}, {"RequestElement1", "EnterSpace"}, {"RequestElement2", "Shop"}})},
         {"counts by UseTargetCard"}, {"counts by EnterSpace"}},
        {"the style an achievement waits for", {add("Style", Json{{"ID", "s0002"}, {"MaxHP", 70}, {"Money", 99}, {"Energy", 3}, {"DeckID", "deck_a"}, {"Prefab", ""}})},
         {}, {"no style s0002"}},
    };
    // A part that ends a word: "kind Card" is not "kind CardSelect".
    auto has = [](const std::vector<std::string>& lines, const std::string& part) {
        for (const auto& line : lines) {
            // The first place where the part occurs in the line decides; later places are not
            // looked at.
            const auto at = line.find(part);
            // The part must end the line or be followed by something other than a letter or digit.
            // In "kind CardSelect", the part "kind Card" is followed by S and is refused. The cast
            // is needed because isalnum must not be given a negative char.
            if (at != std::string::npos && (at + part.size() == line.size() || !std::isalnum(static_cast<unsigned char>(line[at + part.size()]))))
                return true;
        }
        return false;
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        for (const auto& change : c.changes) change(*this);
        // Two tools supply the warnings: one for kinds, one for the targets of achievements. They
        // are joined so that a case can name lines of either.
        auto warnings = Tool::UnreachedContentKinds(dir);
        const auto progress = Tool::UnreachableProgress(dir);
        warnings.insert(warnings.end(), progress.begin(), progress.end());
        for (const auto& line : c.present) EXPECT_TRUE(has(warnings, line)) << c.what << ": " << line << "\n" << Joined(warnings);
        for (const auto& line : c.absent) EXPECT_FALSE(has(warnings, line)) << c.what << ": " << line << "\n" << Joined(warnings);
    }
}

// Rows the rules leave without effect are warnings: a used ability record no class or variant acts on,
// and an enemy pattern that may find no row at some choice.
TEST_F(ContentCheck, InertAbilityRecordsAndPatternsWithoutAFallbackRowAreListedAsWarnings) {
    auto warnings = [&] { return Tool::InertBattleRows(dir); };
    auto before = warnings();
    EXPECT_FALSE(AnyLineHas(before, "ab_a does nothing")) << Joined(before);
    // The fixture's only row has no valid first formula: it is never chosen.
    EXPECT_TRUE(AnyLineHas(before, "EnemyActionPattern.json: pattern pat_a has no fallback row")) << Joined(before);

    // The fields are written into the fixture's ability ab_a. An empty line means that no warning
    // about it may appear; otherwise both the verdict and the line must be found.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> fields;
        const char* line;  // empty: no warning
        // Holds for the cases that do nothing in battle. Cases with another outcome override it
        // with one of the two texts below.
        const char* verdict = "does nothing in battle: ";
    };
    const char* logs = "makes the battle log an error: ";
    const char* twoPiles = "puts its card in two piles in battle: ";
    using F = std::vector<std::pair<const char*, const char*>>;
    // The five fields that an ability played from the hand needs in these cases. TargetValue is
    // always written, if only as empty, so a value from the case before cannot stay behind.
    auto played = [](const char* type, const char* target, const char* life, const char* targetValue = "") {
        return F{{"Condition", "CardUsing"}, {"AbilityType", type}, {"Target", target}, {"Life", life}, {"TargetValue", targetValue}};
    };
    // Most refused combinations have a close neighbour that is accepted, such as a card lock on
    // other cards and on the card itself, so a rule that became too strict would fail as well.
    const Case cases[] = {
        {"a pair without a class", {{"Condition", "DumpSelf"}, {"AbilityType", "Damage"}},
         "no ability class serves Condition DumpSelf and AbilityType Damage"},
        {"a passive attack change on other cards", {{"Condition", "Passive"}, {"AbilityType", "AttackChange"}, {"Target", "RandomHand"}},
         "acts on its own card only"},
        {"a fixed passive attack change", {{"Condition", "Passive"}, {"AbilityType", "AttackChange"}, {"Target", "Self"}},
         "a fixed bonus is a CardMakeSelf record"},
        {"a counted passive attack change",
         {{"Condition", "Passive"}, {"AbilityType", "AttackChange"}, {"Target", "Self"}, {"Reference", "EnemyNum"}}, ""},
        {"a card lock on other cards", {{"Condition", "Passive"}, {"AbilityType", "CardLock"}, {"Target", "RandomHand"}},
         "locks its own card only"},
        {"a card lock on itself", {{"Condition", "Passive"}, {"AbilityType", "CardLock"}, {"Target", "Self"}}, ""},
        {"a fixed attack change as the card is made",
         {{"Condition", "CardMakeSelf"}, {"AbilityType", "AttackChange"}, {"Target", "Self"}}, ""},
        // card_a, which names ab_a, is an Attack card.
        {"a personality-use damage on the selected enemy", played("PersonalityUsingDamage", "SelectedEnemy", "Turn"),
         "hits a random enemy only (Target RandomEnemy), not SelectedEnemy"},
        {"a personality-use damage without a life", played("PersonalityUsingDamage", "RandomEnemy", "InValid"),
         "(Life Turn or DuringBattle), not InValid", logs},
        {"a personality-use damage for the turn on an Attack card", played("PersonalityUsingDamage", "RandomEnemy", "Turn"),
         "must be an Assignment card, not Attack", twoPiles},
        {"a personality-use damage for the battle", played("PersonalityUsingDamage", "RandomEnemy", "DuringBattle"), ""},
        {"a cost setting for the turn", played("SetCost", "SelectedHand", "Turn"), "TargetCardUsing or InValid), not Turn", logs},
        {"a cost setting on a random hand card", played("SetCost", "RandomHand", "DuringBattle"), "not RandomHand"},
        {"a cost setting until the card is used", played("SetCost", "SelectedHand", "TargetCardUsing"), ""},
        {"extra runs for the next card whatever it is", played("AddAbilityExecuteCount", "NextUsingCard", "InValid"),
         "(Target CategoryCard), not NextUsingCard"},
        {"extra runs for the next Attack card", played("AddAbilityExecuteCount", "CategoryCard", "InValid", "Attack"), ""},
        {"a played damage with a condition it has no watch for",
         {{"Condition", "CardUsing"}, {"AbilityType", "Damage"}, {"Target", "SelectedEnemy"}, {"SecondaryCondition", "DiscardTurn"}},
         "knows no SecondaryCondition DiscardTurn"},
        {"a played damage every turn end",
         {{"Condition", "CardUsing"}, {"AbilityType", "Damage"}, {"SecondaryCondition", "EveryPlayerTurnEnd"}}, ""},
        {"a clear on an enemy", {{"Condition", "CardUsing"}, {"AbilityType", "Clear"}, {"Target", "SelectedEnemy"}, {"SecondaryCondition", "InValid"}},
         "(Target Player), not SelectedEnemy"},
        {"a cost change on damage for other cards", {{"Condition", "PlayerDamage"}, {"AbilityType", "CostChange"}, {"Target", "Hand"}},
         "acts on its own card only (Target Self), not Hand"},
        {"a cost change on damage for its own card", {{"Condition", "PlayerDamage"}, {"AbilityType", "CostChange"}, {"Target", "Self"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is not renewed between cases, so fields a case does not name keep the value
        // from the case before. The order of the list therefore matters: SecondaryCondition, for
        // one, stays as it was until a later case sets it.
        Edit("CardAbility", [&](Json& rows) {
            Json& row = RowWith(rows, "ID", "ab_a");
            // One case counts by EnemyNum. Resetting the field each time keeps that from turning a
            // later fixed value into a counted one.
            row["Reference"] = "InValid";
            for (const auto& [field, value] : c.fields) row[field] = value;
        });
        auto lines = warnings();
        // Looks at the first character only, which is the end mark when the expected line is
        // empty.
        if (*c.line) {
            EXPECT_TRUE(AnyLineHas(lines, std::string("CardAbility.json: ab_a ") + c.verdict)) << Joined(lines);
            EXPECT_TRUE(AnyLineHas(lines, c.line)) << Joined(lines);
        } else {
            EXPECT_FALSE(AnyLineHas(lines, "CardAbility.json: ab_a ")) << Joined(lines);
        }
    }
    {
        SCOPED_TRACE("a personality-use damage for the turn on an Assignment card");
        // The same fields as in the refused case above. Changing the card's category is the only
        // difference, which shows that the category was the reason for the refusal.
        Edit("CardAbility", [&](Json& rows) {
            for (const auto& [field, value] : played("PersonalityUsingDamage", "RandomEnemy", "Turn")) RowWith(rows, "ID", "ab_a")[field] = value;
        });
        Edit("Card", [&](Json& rows) { RowWith(rows, "ID", "card_a")["Category"] = "Assignment"; });
        EXPECT_FALSE(AnyLineHas(warnings(), "CardAbility.json: ab_a ")) << Joined(warnings());
    }

    // A row that always holds is the fallback; an unreadable value counts as 0 as in the battle.
    Edit("EnemyActionPattern", [](Json& rows) {
        rows[0]["FormulaVariable"] = "ActionCount";
        rows[0]["FormulaOperator"] = "GreaterThanOrEqual";
        rows[0]["FormulaValue"] = "";
    });
    EXPECT_FALSE(AnyLineHas(warnings(), "pat_a has no fallback row"));

    // Puts back a combination that does nothing, so that there is a warning for the command to
    // print. The exit code must still be 0.
    Edit("CardAbility", [](Json& rows) {
        Json& row = RowWith(rows, "ID", "ab_a");
        row["Condition"] = "Passive";
        row["AbilityType"] = "CardLock";
        row["Target"] = "RandomHand";
    });
    std::ostringstream out, err;
    EXPECT_EQ(Tool::RunMasterDb({"check", dir.string()}, out, err), 0) << out.str();
    EXPECT_NE(err.str().find("warning: CardAbility.json: ab_a does nothing in battle:"), std::string::npos) << err.str();
}

// A card text that shows 0 for a value its ability holds is a problem: a written 0 for an ability whose
// value 0 does nothing, or a "{0}" that the face fills with an attack power of 0. Each case gives the
// fixture's card one text and changes its abilities.
TEST_F(ContentCheck, CardTextsThatShowZeroForAnAbilityValueAreProblems) {
    // Spells out a whole ability row, with the fields that do not matter set to InValid or left
    // empty, so the tables stay readable for the checker.
    auto ability = [](const char* id, const char* type, const char* value, const char* target, const char* reference) {
        return Json{{"ID", id}, {"AbilityType", type}, {"EffectValue", value}, {"EffectValue2", ""}, {"Condition", "CardUsing"},
                    {"SecondaryCondition", "InValid"}, {"SecondaryConditionValue", ""}, {"SecondaryConditionValue2", ""},
                    {"Life", "InValid"}, {"LifeValue", ""}, {"Target", target}, {"TargetValue", ""}, {"Reference", reference},
                    {"ReferenceValue", ""}, {"TargetReactionGroupID", ""}, {"CommentaryGlossaryID", ""}};
    };
    // What the text says and what the abilities hold are given side by side. An empty expected
    // text means that the checker must stay silent.
    struct Case {
        const char* what;
        const char* category;
        std::vector<Json> extra;  // abilities after the fixture's damage and buff
        const char* text;
        const char* expected;     // empty: no problem
    };
    // A written 0 counts as a number of its own only: the zeros in "10", "1.0" and "0.5" are no
    // match. A cost set to 0 is a real effect, and 0 added to a counted reference is not empty
    // either, so both pass. "{0}" passes only for an Attack card that deals damage to an enemy.
    const std::vector<Case> cases{
        {"a draw of 0 written as 0", "Attack", {ability("ab_z", "Draw", "0", "Player", "InValid")}, "Deal 6. Draw 0.",
         "CardLevel.json: card_a_1's text text_a (ja, en_US) says 0 where its ability ab_z (Draw) has a value"},
        {"a draw of 0 the text leaves out", "Attack", {ability("ab_z", "Draw", "0", "Player", "InValid")}, "Deal 6. Draw 10, then 1.0 or 0.5 more.", ""},
        {"0 added to a counted reference", "Attack", {ability("ab_z", "Draw", "0", "Player", "LatestDiscardAllNum")},
         "Draw that many plus 0.", ""},
        {"a cost set to 0", "Attack", {ability("ab_z", "SetCost", "0", "SelectedHand", "InValid")}, "A card costs 0.", ""},
        {"the power of an Attack card", "Attack", {}, "Deal {0} damage.", ""},
        {"the power of a Spell card", "Spell", {}, "Deal {0} damage.",
         "card_a_1's text text_a (ja, en_US) shows {0}, the card's attack power, which is 0: only an Attack card has one"},
        {"damage to the partner is no power", "Attack", {}, "Deal {0} damage.", "no ability deals damage to an enemy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const std::string what = c.what;
        Edit("Card", [&](Json& rows) { RowWith(rows, "ID", "card_a")["Category"] = c.category; });
        Edit("CardAbility", [&](Json& rows) {
            // This case changes the fixture's own ability and does not add one. It is picked out
            // by its name, so renaming the case in the list means renaming it here.
            if (what == "damage to the partner is no power") RowWith(rows, "ID", "ab_a")["Target"] = "Player";
            for (const auto& row : c.extra) rows.push_back(row);
        });
        Edit("CardLevel", [&](Json& rows) {
            Json& level = RowWith(rows, "ID", "card_a_1");
            // Both the normal and the battle text point at the same entry, yet a single line is
            // expected below. The same text must not be reported once for each use.
            level["TextGlossaryID"] = "text_a";
            level["BattleTextGlossaryID"] = "text_a";
            // ab_z exists only in cases that add an ability. Naming it in the others would leave a
            // reference to nothing.
            if (!c.extra.empty()) level["AbilityID"] = "ab_a,ab_b,ab_z";
        });
        Edit("Glossary", [&](Json& rows) {
            // The text is given in two languages. The expected line lists them together as "(ja,
            // en_US)", so languages with the same finding share one line.
            for (const char* language : {"ja", "en_US"})
                rows.push_back(Json{{"ID", std::string("gl_text_a_") + language}, {"MasterID", "text_a"}, {"Laungage", language},
                                    {"Name", "A"}, {"Text", c.text}, {"Icon", nullptr}});
        });
        const auto lines = Tool::CardTextsShowingZero(dir);
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(lines.empty()) << Joined(lines);
        } else {
            EXPECT_EQ(lines.size(), 1u) << Joined(lines);
            EXPECT_TRUE(AnyLineHas(lines, c.expected)) << Joined(lines);
            // The finding also has to come out of the full check, where it is a problem and not a
            // mere warning.
            EXPECT_TRUE(AnyLineHas(Tool::CheckContentDirectory(dir), c.expected));
        }
    }
}

// Content the rules pass by is a warning: a story after a level that may draw other nodes than a
// battle (whatever the weight: the lottery's repairs draw by kind), and a buff of a type with no class.
TEST_F(ContentCheck, StoriesAfterLevelsWithoutBattleAndClasslessStatusTypesAreWarnings) {
    // Timing and its value decide here. For these two timings the value is a mission level's ID.
    auto story = [](const char* id, const char* timing, const char* value) {
        return Json{{"ID", id}, {"Address", "Story/a"}, {"IsDLC", false}, {"Character", "tirwen"}, {"Timing", timing},
                    {"TimingValue", value}, {"Order", 1}, {"Thumbnail", ""}};
    };
    // Both stories hang on the same level, one after it and one before. Only the one after can
    // depend on what node was drawn there, so story_before must never be named.
    Edit("Story", [&](Json& rows) {
        rows.push_back(story("story_after", "MissionLevelAfter", "lv_1"));
        rows.push_back(story("story_before", "MissionLevelBefore", "lv_1"));
    });
    EXPECT_TRUE(Tool::StoriesAfterLevelsWithoutBattle(dir).empty()) << "a level of battles only";
    EXPECT_TRUE(Tool::ClasslessStatusTypes(dir).empty());

    // The weight is 0 on purpose: the shop still counts as a node the level may draw, unlike in
    // the check of reachable kinds, where weight 0 means never.
    Edit("MissionNode", [](Json& rows) {
        rows.push_back(Json{{"ID", "node_shop"}, {"GroupID", "ng_battle"}, {"Weight", 0}, {"Type", "Shop"}, {"StageID", "shop_a"}});
    });
    // A copy of a sound status with its type changed. Apart from the type and its own ID it equals
    // buff_a, so the type is all that can be reported.
    Edit("Buff", [](Json& rows) {
        Json paralysis = RowWith(rows, "ID", "buff_a");
        paralysis["ID"] = "buff_numb";
        paralysis["Type"] = "Paralysis";
        rows.push_back(paralysis);
    });
    const auto stories = Tool::StoriesAfterLevelsWithoutBattle(dir);
    // ASSERT, because the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(stories.size(), 1u) << Joined(stories);
    EXPECT_EQ(stories[0], "Story.json: story_after plays after level lv_1 only once a battle there is won, and its group "
                          "ng_battle may draw Shop");
    const auto types = Tool::ClasslessStatusTypes(dir);
    ASSERT_EQ(types.size(), 1u) << Joined(types);
    EXPECT_TRUE(AnyLineHas(types, "Buff.json: buff_numb has Type Paralysis, which the battle has no class for")) << Joined(types);

    // The command prints them as warnings, not as problems (the fixture's new rows lack texts: problems).
    std::ostringstream out, err;
    // The exit code is left unchecked, as the new rows bring problems of their own. What counts is
    // which stream each line ends up in.
    Tool::RunMasterDb({"check", dir.string()}, out, err);
    EXPECT_EQ(out.str().find("plays after level"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("warning: Story.json: story_after plays after level lv_1"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("warning: Buff.json: buff_numb has Type Paralysis"), std::string::npos) << err.str();
}

// The shipped content: sound, and every road a run takes resolves through the typed tables.
class ShippedContent : public testing::Test {
protected:
    void SetUp() override {
        fs::path content = SourceDir() / "content/master";
        auto problems = Tool::CheckContentDirectory(content);
        // A fatal failure here keeps the test body from running, so no test walks a database that
        // was never loaded. TearDown still runs and is harmless in that case.
        ASSERT_TRUE(problems.empty()) << Joined(problems);
        // The provider reads the fixture's language field on each request, so a test switches
        // language by assigning to it. It holds a pointer to the fixture and has to be reset
        // before the fixture is destroyed.
        MasterLanguage::SetProvider([this] { return language; });
        // The tables are built into bytes and loaded from them, so the tests also cover the way
        // from JSON through the binary form to the typed records.
        MstMemoryManager::Instance().SetDatabase(
            MemoryDatabase::FromBytes(Tool::BuildFromDirectory(content), MasterCatalog()));
    }
    void TearDown() override {
        // Both settings are process-wide. The provider would otherwise point at a destroyed
        // fixture, and the database would leak into later tests.
        MasterLanguage::ResetProvider();
        MstMemoryManager::Instance().SetDatabase(nullptr);
    }
    // Splits at commas and drops empty pieces, so "lv_1,,lv_2" gives two IDs and an empty text
    // gives none. Blanks are kept as part of a piece.
    static std::vector<std::string> Split(std::string_view text) {
        std::vector<std::string> items;
        std::string item;
        for (char c : text) {
            if (c == ',') {
                if (!item.empty()) items.push_back(item);
                item.clear();
            } else {
                item += c;
            }
        }
        if (!item.empty()) items.push_back(item);
        return items;
    }
    std::string language = "ja";
};

TEST_F(ShippedContent, EveryMapReachesEveryNodeKindAndItsBattlesReachEnemyActions) {
    using M = MstMemoryManager;
    using NodeType = Class::MissionNode::NodeType;
    // Collected over all maps and compared at the end with exact sets, so a kind that is missing
    // and a kind that is new both fail.
    std::set<NodeType> kinds;
    std::set<std::int32_t> battleRanks;
    std::set<std::string> actionTypes;
    ASSERT_GE(M::Map()->Count(), 2u);
    for (const auto& map : M::Map()->All()) {
        SCOPED_TRACE(std::string(map->MapID().View()));
        // From here the walk follows a run: the map's areas, their missions, the levels, and the
        // nodes a level may draw. ASSERT guards the steps whose result is used next.
        auto areas = M::MissionLottery()->FindByMapID(map->MapID());
        ASSERT_GE(areas.Count(), 2u);
        for (const auto& area : areas) {
            const auto& mission = M::Mission()->FindByMissionID(area->MissionID());
            ASSERT_TRUE(mission);
            EXPECT_TRUE(M::Divination()->FindByGroupID(mission->DivinationGroupID()).Any());
            auto levels = M::MissionLevel()->FindByMissionID(mission->MissionID());
            ASSERT_GE(levels.Count(), 2u);
            for (const auto& level : levels) {
                for (const auto& next : Split(level->NextMissionLevelID().View())) {
                    const auto& successor = M::MissionLevel()->FindByID(next);
                    ASSERT_TRUE(successor);
                    // A link must stay inside its own mission and lead to a higher index. As the
                    // index grows with each step, following the links can never go round in a
                    // circle.
                    EXPECT_EQ(successor->MissionID().View(), mission->MissionID().View());
                    EXPECT_GT(successor->Index(), level->Index());
                }
                for (const auto& node : M::MissionNode()->FindByGroupID(level->GroupID())) {
                    kinds.insert(node->Type());
                    // All node kinds are recorded, but only Battle nodes are followed on into
                    // spawn, enemies and actions, because their stage ID names a battle.
                    if (node->Type() != NodeType::Battle) continue;
                    const auto& battle = M::Battle()->FindByID(node->StageID());
                    ASSERT_TRUE(battle);
                    battleRanks.insert(battle->Rank());
                    const auto& spawn = M::EnemySpawn()->FindByID(battle->SpawnEnemyID());
                    ASSERT_TRUE(spawn);
                    auto group = M::EnemyGroup()->FindByGroupID(spawn->EnemyGroupID());
                    ASSERT_TRUE(group.Any());
                    for (const auto& member : group) {
                        const auto& enemy = M::Enemy()->FindByID(member->EnemyID());
                        ASSERT_TRUE(enemy);
                        EXPECT_FALSE(enemy->Name().IsEmpty());
                        auto steps = M::EnemyActionPattern()->FindByPatternID(enemy->ActionPatternID());
                        ASSERT_TRUE(steps.Any());
                        // Each enemy must have at least one pattern step, and each action a step
                        // names must exist. The type names gathered here make up the last
                        // comparison.
                        for (const auto& step : steps) {
                            for (const auto& id : step->GetActionIDs()) {
                                const auto& action = M::EnemyAction()->FindByID(id);
                                ASSERT_TRUE(action) << id;
                                actionTypes.insert(std::string(Engine::EnumName(action->Type())));
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(kinds, (std::set<NodeType>{NodeType::First, NodeType::Battle, NodeType::Event, NodeType::Treasure,
                                         NodeType::Shop, NodeType::Rest}));
    // Ranks 1, 2 and 3 are the normal, elite and boss battles, and all three have to be reachable
    // through plain Battle nodes.
    EXPECT_EQ(battleRanks, (std::set<std::int32_t>{1, 2, 3}));
    // Every kind of enemy action is met on the road, summoned helpers included.
    EXPECT_EQ(actionTypes, (std::set<std::string>{"None", "Charge", "Attack", "LifeDrain", "ArmorPenetration", "Sacrifice",
                                                  "Heal", "BuffDebuff", "AddCard", "Summon", "Cure", "Release", "Escape",
                                                  "Steal", "SelfDestruction"}));
}

TEST_F(ShippedContent, StylesDealStartingDecksWhoseCardsReachAbilitiesAndBuffs) {
    using M = MstMemoryManager;
    // At least two styles must ship, and s0001 has to be one of them. The walk below then covers
    // all of them from the starting deck down to the statuses.
    ASSERT_GE(M::Style()->Count(), 2u);
    ASSERT_TRUE(M::Style()->FindByID("s0001"));
    for (const auto& style : M::Style()->All()) {
        SCOPED_TRACE(std::string(style->ID().View()));
        auto deck = M::Deck()->FindByDeckID(style->DeckID());
        EXPECT_GE(deck.Count(), 8u);
        for (const auto& entry : deck) {
            const auto& card = M::Card()->FindByID(entry->CardID());
            ASSERT_TRUE(card);
            // Each card of a starting deck needs its base level and its first upgrade, both with a
            // name in the current language.
            for (int level : {1, 2}) {
                const auto& row = M::CardLevel()->FindByCardIDAndLevel({card->ID(), level});
                ASSERT_TRUE(row) << card->ID().View() << " level " << level;
                EXPECT_FALSE(row->Name().IsEmpty());
                for (const auto& id : row->GetAbilityIDs()) {
                    const auto& ability = M::CardAbility()->FindByID(id);
                    ASSERT_TRUE(ability) << id;
                    // Comes back empty for an ability that applies no status, so only abilities
                    // that do name one are followed to the status table.
                    MstString buff = ability->TryGetBuffID();
                    if (!buff.IsEmpty()) {
                        EXPECT_TRUE(M::Buff()->FindByID(buff)) << buff.View();
                    }
                }
            }
        }
    }
}

// An intent's commentary shows the picture its badge shows: a step opening with a status names the
// status's kind (the badge of a lone status order is drawn by that kind, a step of several actions
// uses the commentary's own icon as its badge).
TEST_F(ShippedContent, IntentCommentaryIconsNameTheKindOfTheirOpeningStatus) {
    using M = MstMemoryManager;
    using ActionType = Class::EnemyAction::ActionType;
    // Counts the steps really compared. Without the check at the end, the test would pass even if
    // the filters below skipped everything.
    std::size_t checked = 0;
    for (const auto& step : M::EnemyActionPattern()->All()) {
        const auto& ids = step->GetActionIDs();
        if (ids.empty()) continue;
        // Only the first action matters, since the badge and the commentary take their picture
        // from how the step opens. Later actions may be anything.
        const auto& first = M::EnemyAction()->FindByID(ids.front());
        ASSERT_TRUE(first) << ids.front();
        if (first->Type() != ActionType::BuffDebuff) continue;
        const auto& buff = M::Buff()->FindByID(first->BuffID());
        ASSERT_TRUE(buff) << first->BuffID().View();
        // Whether the status harms is asked first. Among the helpful ones, Protection has a
        // picture of its own and the rest share one.
        const std::string expected = !buff->IsBuff()                                        ? "NextEventIcon/Next_Debuff.png"
                               : buff->Type() == Class::Buff::BuffType::Protection ? "NextEventIcon/Next_Protection.png"
                                                                                       : "NextEventIcon/Next_Buff.png";
        EXPECT_EQ(step->ActionIcon().View(), expected) << step->ID().View() << " opens with " << first->ID().View();
        ++checked;
    }
    EXPECT_GT(checked, 0u) << "no step opens with a status";
}

// Every ability record a card reaches acts, and every enemy pattern has a row to fall back on.
TEST_F(ShippedContent, HasNoInertRows) {
    const auto inert = Tool::InertBattleRows(SourceDir() / "content/master");
    EXPECT_TRUE(inert.empty()) << Joined(inert);
}

// The stories the home's unlocks wait for play on every seed, and every status an enemy announces applies.
TEST_F(ShippedContent, AfterStoriesFollowBattleLevelsAndEveryStatusTypeHasAClass) {
    const auto stories = Tool::StoriesAfterLevelsWithoutBattle(SourceDir() / "content/master");
    EXPECT_TRUE(stories.empty()) << Joined(stories);
    const auto types = Tool::ClasslessStatusTypes(SourceDir() / "content/master");
    EXPECT_TRUE(types.empty()) << Joined(types);
}

TEST_F(ShippedContent, DefaultCharacterFixedIDsAndTextsInEveryLanguage) {
    using M = MstMemoryManager;
    EXPECT_EQ(M::Character()->DefaultID().View(), "tirwen");
    const auto& costume = M::Costume()->FindByID("costume_tirwen_1");
    ASSERT_TRUE(costume);
    EXPECT_EQ(costume->CharacterID().View(), "tirwen");
    for (const char* lang : {"ja", "en_US", "zh_TW", "zh_CN"}) {
        // Takes effect at once, as the provider reads this field. The same records then answer in
        // the new language without being loaded again.
        language = lang;
        SCOPED_TRACE(lang);
        EXPECT_FALSE(M::Dialog()->FindByID("d_turnend_confirm")->Title().IsEmpty());
        EXPECT_FALSE(M::CardLevel()->FindByID("card_lantern_strike_1")->Name().IsEmpty());
        EXPECT_FALSE(M::Buff()->FindByID("buff_poison_3")->BuffTypeName().IsEmpty());
        EXPECT_FALSE(M::Map()->FindByMapID("map_vale")->Name().IsEmpty());
    }
    // The loop leaves the last language in force, so English is set again before comparing with an
    // English name.
    language = "en_US";
    EXPECT_EQ(M::CardLevel()->FindByID("card_lantern_strike_1")->Name().View(), "Lantern Strike");
}

}  // namespace

// An empty content folder with its master and assets folders, under the test's temporary folder.
static fs::path FreshContentRoot(const char* name) {
    // Clears what an earlier run left and makes both folders, since WriteText cannot create them.
    // The name must be unique among the tests that call this.
    const fs::path root = fs::path(testing::TempDir()) / name;
    fs::remove_all(root);
    fs::create_directories(root / "master");
    fs::create_directories(root / "assets");
    return root;
}

// The catalogue beside the tables must hold a director object for every camera timeline they name.
TEST(ShippedCardLevels, AnUpgradeChangesWhatTheCardDoes) {
    // "Sap Light+" differed from Sap Light only by a turn count the card-use status ability never reads,
    // so the upgrade did exactly what its base did. Compared here: the cost and each ability as the rules
    // read it, a status by its record's contents rather than its ID.
    std::map<std::string, Json> abilities, buffs;
    // Indexed by ID, so the abilities and statuses named in a level can be replaced by their
    // contents.
    for (const Json& row : ReadJson(SourceDir() / "content/master/CardAbility.json")) abilities[row["ID"]] = row;
    for (const Json& row : ReadJson(SourceDir() / "content/master/Buff.json")) buffs[row["ID"]] = row;
    // Turns a level into what it does: its cost, followed by each ability in order with the
    // statuses written out. Two levels with equal results play the same, whatever their IDs are.
    const auto effect = [&](const Json& level) {
        Json read = Json::array({level["Cost"]});
        std::stringstream ids(level["AbilityID"].get<std::string>());
        // Walks the comma list of ability IDs. The variable is declared in the loop, and reading
        // stops when the text runs out.
        for (std::string id; std::getline(ids, id, ',');) {
            const auto found = abilities.find(id);
            // An ID without a record is kept as plain text, so two levels that name different
            // unknown IDs still count as different.
            if (found == abilities.end()) {
                read.push_back(id);
                continue;
            }
            Json ability = found->second;
            // These fields name or show the ability and do not change what it does. Left in, they
            // would make any two levels differ.
            for (const char* shown : {"ID", "TargetReactionGroupID", "CommentaryGlossaryID"}) ability.erase(shown);
            // For a status applied by playing the card, the life fields are not read by the rules,
            // so a difference there is no gain. For other conditions they stay and do count.
            if (ability["AbilityType"] == "BuffDebuff" && ability["Condition"] == "CardUsing") {
                ability.erase("Life");
                ability.erase("LifeValue");
            }
            for (const char* field : {"EffectValue", "EffectValue2"}) {
                // Replaces a status ID by the status's own record without its ID. Two statuses
                // with different IDs and equal contents then compare equal, which is the case this
                // test is meant to catch.
                const auto buff = buffs.find(ability[field].get<std::string>());
                if (buff == buffs.end()) continue;
                Json record = buff->second;
                record.erase("ID");
                ability[field] = record;
            }
            read.push_back(ability);
        }
        return read;
    };
    // The inner map is ordered by level number, so the entry before a level is the one it was
    // upgraded from, whatever the order in the file.
    std::map<std::string, std::map<int, Json>> levels;
    for (const Json& level : ReadJson(SourceDir() / "content/master/CardLevel.json"))
        levels[level["CardID"].get<std::string>()][level["Level"].get<int>()] = level;
    int compared = 0;
    for (const auto& [card, byLevel] : levels) {
        for (auto next = byLevel.begin(); next != byLevel.end(); ++next) {
            // The lowest level has nothing before it, and std::prev must not be used on the first
            // element.
            if (next == byLevel.begin()) continue;
            const auto base = std::prev(next);
            ++compared;
            EXPECT_NE(effect(base->second), effect(next->second))
                << card << " level " << next->first << " does what level " << base->first << " does";
        }
    }
    // Guards against a pass without any work, for instance when no card has a second level.
    EXPECT_GT(compared, 0);
}

// A player reads an upgrade's gain on the card: at the same cost, its text in every language must differ
// from its base's ("Fading Spark+" once read exactly like Fading Spark while dealing more).
TEST(ShippedCardLevels, AnUpgradeAtTheSameCostSaysSomethingElse) {
    // Keyed by master ID and language together, since the same ID has one row for each language.
    // Rows whose text is null are left out.
    std::map<std::pair<std::string, std::string>, std::string> texts;
    for (const Json& row : ReadJson(SourceDir() / "content/master/Glossary.json"))
        if (row["Text"].is_string())
            texts[{row["MasterID"].get<std::string>(), row["Laungage"].get<std::string>()}] = row["Text"].get<std::string>();
    std::map<std::string, std::map<int, Json>> levels;
    for (const Json& level : ReadJson(SourceDir() / "content/master/CardLevel.json"))
        levels[level["CardID"].get<std::string>()][level["Level"].get<int>()] = level;
    for (const auto& [card, byLevel] : levels) {
        for (auto next = byLevel.begin(); next != byLevel.end(); ++next) {
            if (next == byLevel.begin()) continue;
            const Json& base = std::prev(next)->second;
            const Json& upgrade = next->second;
            // A different cost is a visible gain by itself, so the texts may then be the same.
            if (base["Cost"] != upgrade["Cost"]) continue;
            for (const char* field : {"TextGlossaryID", "BattleTextGlossaryID"})
                for (const char* lang : {"ja", "en_US", "zh_TW", "zh_CN"}) {
                    const auto said = texts.find({upgrade[field].get<std::string>(), lang});
                    // The upgrade's text must exist for each field and language. This is fatal
                    // because the entry is read right afterwards.
                    ASSERT_NE(said, texts.end()) << upgrade["ID"] << " " << field << " " << lang;
                    // A missing base text reads as empty here and then counts as different from
                    // the upgrade's.
                    const std::string baseSaid = texts[{base[field].get<std::string>(), lang}];
                    // A battle text naming the power by its placeholder shows each level's own number.
                    if (said->second == baseSaid && said->second.find("{0}") != std::string::npos) continue;
                    EXPECT_NE(said->second, baseSaid)
                        << card << " level " << next->first << " reads like its base in " << lang;
                }
        }
    }
}

// A voice a record plays by its ID is a line of the voice table, so the generated packs hold its clip; the
// character book's actions once named "tirwen_hello" and "broch_bark", which no pack held. The book loads
// only its entries' battle voices, so an action's line is a battle line of that entry's own tag.
TEST(ShippedVoices, EveryVoiceARecordNamesIsALineOfItsSpeaker) {
    // Lines are indexed by the ID a record uses to play them, so the loop below can go from an
    // action to its speaker and group.
    std::map<std::string, Json> lines;
    for (const Json& row : ReadJson(SourceDir() / "content/master/Voice.json")) lines[row["VoiceID"].get<std::string>()] = row;
    // Links a group of actions to the voice tag of the book entry that owns it. Entries without a
    // group have no actions and are skipped.
    std::map<std::string, std::string> speakerOfGroup;
    for (const Json& entry : ReadJson(SourceDir() / "content/master/CharaBook.json"))
        if (entry["ActionGroup"].is_string()) speakerOfGroup[entry["ActionGroup"].get<std::string>()] = entry["VoiceTag"].get<std::string>();
    int named = 0;
    for (const Json& action : ReadJson(SourceDir() / "content/master/CharaBookAction.json")) {
        // An action may be silent, with a null or empty voice. It is skipped before counting, so
        // the final check counts real voices.
        if (!action["Voice"].is_string() || action["Voice"].get<std::string>().empty()) continue;
        ++named;
        const std::string voice = action["Voice"].get<std::string>();
        const auto line = lines.find(voice);
        ASSERT_NE(line, lines.end()) << action["ID"] << " names " << voice << ", a line of no group";
        const std::string group = line->second["GroupID"].get<std::string>();
        // A group that belongs to no book entry gives an empty speaker here, which fails against
        // any line that has a tag.
        EXPECT_EQ(line->second["Tag"], speakerOfGroup[action["GroupID"].get<std::string>()]) << action["ID"] << " " << voice;
        // The book loads the battle voices of its entries, and these are the group names they
        // begin with. A line of any other group would exist and still not be heard.
        EXPECT_TRUE(group.starts_with("btl_voice") || group.starts_with("enemy_voice") || group.starts_with("spcard_voice"))
            << action["ID"] << " plays " << voice << " of " << group << ", which the book does not load";
    }
    EXPECT_GT(named, 0);
}

// An enemy speaks the lines tagged with its own Tag, and a boss entry line is spoken with the boss's tag:
// lines of those groups tagged for someone no enemy is never play (they were all tagged "tirwen").
TEST(ShippedVoices, EnemyLinesBelongToAnEnemyThatSpeaks) {
    // Boss tags are kept apart as well, because an entry line is spoken by a boss and the tag of
    // an ordinary enemy would not do.
    std::set<std::string> enemyTags, bossTags;
    for (const Json& enemy : ReadJson(SourceDir() / "content/master/Enemy.json")) {
        const std::string tag = enemy["Tag"].get<std::string>();
        // An enemy without a tag has no lines of its own, and leaving it out keeps the empty text
        // from counting as a tag.
        if (tag.empty()) continue;
        enemyTags.insert(tag);
        if (enemy["Rank"] == "Boss") bossTags.insert(tag);
    }
    EXPECT_FALSE(bossTags.empty()) << "no boss speaks";
    // Holds "tag group" pairs. A line without a tag is stored with nothing before the blank, as in
    // " enemy_voice_lose", and stands for any speaker.
    std::set<std::string> spoken;
    for (const Json& row : ReadJson(SourceDir() / "content/master/Voice.json")) {
        const std::string group = row["GroupID"].get<std::string>();
        const std::string tag = row["Tag"].get<std::string>();
        if (group == "enemy_voice_damage" || group == "enemy_voice_lose") {
            // An empty tag is allowed, for a line that any enemy may speak. A tag that is filled
            // in must belong to an enemy that exists.
            EXPECT_TRUE(tag.empty() || enemyTags.contains(tag)) << row["ID"] << " is tagged " << tag << ", no enemy's tag";
            spoken.insert(tag + " " + group);
        } else if (group == "btl_voice_bossEntry") {
            EXPECT_TRUE(tag.empty() || bossTags.contains(tag)) << row["ID"] << " is tagged " << tag << ", no boss's tag";
        }
    }
    // The check the other way round: each enemy with a tag needs a damage line and a defeat line,
    // either its own or one without a tag.
    for (const std::string& tag : enemyTags)
        for (const char* group : {"enemy_voice_damage", "enemy_voice_lose"})
            EXPECT_TRUE(spoken.contains(tag + " " + group) || spoken.contains(std::string(" ") + group)) << tag << " has no " << group;
}

// Buying a costume the player already owns spends the points and gives nothing, so a costume the point
// exchange sells comes by no other road: the first commission's outfit was on sale for 400 points too.
TEST(ShippedCostumes, ThePointExchangeSellsOnlyCostumesNoOtherRoadGives) {
    // One way to get a costume, described by the table to read, the field and value that mark its
    // rows, and the field that holds the costume's ID.
    struct Road {
        const char* name;
        const char* table;
        const char* kindField;
        const char* kind;
        const char* costumeField;
    };
    // The point exchange must stay first, as the search below looks for the name in roads[0]. A
    // new way to hand out costumes needs a line here, or the test will not see it clash.
    const Road roads[] = {
        {"the point exchange", "StyleAbility", "Type", "CostumeActivate", "TypeValue"},
        {"a commission's reward", "CommissionReward", "Type", "Costume", "Value"},
        {"a run's reward", "Reward", "Type", "Costume", "MasterID"},
        {"a new player's outfit", "Costume", "UnlockType", "Default", "ID"},
        {"a DLC", "Costume", "UnlockType", "DLC", "ID"},
    };
    // Selling goes through a style level that names the ability, so the abilities that levels name
    // are gathered before the roads are read.
    std::set<std::string> soldAbilities;  // an ability no level sells is no road
    for (const Json& level : ReadJson(SourceDir() / "content/master/StyleLevel.json"))
        soldAbilities.insert(level["AbilityID"].get<std::string>());
    std::map<std::string, std::vector<std::string>> roadsOf;
    for (const Road& road : roads) {
        for (const Json& row :
             ReadJson(SourceDir() / "content/master" / (std::string(road.table) + ".json"))) {
            // Tables such as Reward and Costume serve several purposes, so only rows of the wanted
            // kind count.
            if (row[road.kindField] != road.kind) continue;
            if (std::string_view(road.table) == "StyleAbility" &&
                !soldAbilities.contains(row["ID"].get<std::string>()))
                continue;
            roadsOf[row[road.costumeField].get<std::string>()].push_back(road.name);
        }
    }
    int sold = 0;
    for (const auto& [costume, ways] : roadsOf) {
        // A costume that is not sold for points may come by several roads. The rule concerns only
        // those the exchange offers.
        if (std::find(ways.begin(), ways.end(), std::string(roads[0].name)) == ways.end()) continue;
        ++sold;
        std::string all;
        for (const auto& way : ways) all += (all.empty() ? "" : ", ") + way;
        // The list has one entry for each row, so a costume that the exchange itself sells twice
        // fails here too.
        EXPECT_EQ(ways.size(), 1u) << costume << " comes by " << all;
    }
    EXPECT_GT(sold, 0) << "the point exchange sells no costume";
}

TEST(ContentCheckCameraTimelines, ANamedCameraTimelineWithoutItsDirectorObjectIsAProblem) {
    const fs::path root = FreshContentRoot("content_check_camera_timelines");
    // Of the three rows, the first names an object the catalogue will have, the second one it
    // lacks, and the third names none and needs none.
    WriteText(root / "master" / "Reaction.json",
              R"([{"ID":"r1","GroupID":"g","CameraTimeline":"Cam_Here"},{"ID":"r2","GroupID":"g","CameraTimeline":"Cam_Gone"},)"
              R"({"ID":"r3","GroupID":"g","CameraTimeline":""}])");
    // A spawn lists short names, which the catalogue holds with the prefix Timeline_bt_Pcam_. Of
    // "wide,low", only wide is listed below.
    WriteText(root / "master" / "EnemySpawn.json", R"([{"ID":"s1","PcamTimelineNames":"wide,low"}])");
    // Run before the catalogue is written: without one there is nothing to compare with, and that
    // must not count as a problem.
    EXPECT_TRUE(Tool::MissingCameraTimelines(root / "master").empty()) << "no catalogue, nothing to check";
    WriteText(root / "assets" / "catalogue.json",
              R"({"entries":[{"key":"BattleCameraDirectors/Cam_Here.prefab"},{"key":"BattleCameraDirectors/Timeline_bt_Pcam_wide.prefab"},)"
              R"({"key":"BattleCameraDirectors/Timeline_bt_Pcam_P0.prefab"}]})");
    const auto problems = Tool::MissingCameraTimelines(root / "master");
    // Exactly two, so neither the empty name nor the names found in the catalogue may be reported.
    ASSERT_EQ(problems.size(), 2u) << Joined(problems);
    EXPECT_TRUE(AnyLineHas(problems, "Cam_Gone"));
    EXPECT_TRUE(AnyLineHas(problems, "Timeline_bt_Pcam_low"));
    fs::remove_all(root);
}

// A reaction's player or enemy timeline needs its common asset, whatever models bring their own.
TEST(ContentCheckCameraTimelines, ANamedCombatantTimelineWithoutItsCommonAssetIsAProblem) {
    const fs::path root = FreshContentRoot("content_check_combatant_timelines");
    // Three timelines are named over the two rows, and the empty player timeline asks for nothing.
    // Only Swing has its common asset in the catalogue below.
    WriteText(root / "master" / "Reaction.json",
              R"([{"ID":"r1","GroupID":"g","PlayerTimeline":"Swing","EnemyTimeline":"Flinch"},)"
              R"({"ID":"r2","GroupID":"g","PlayerTimeline":"","EnemyTimeline":"Fall"}])");
    EXPECT_TRUE(Tool::MissingCombatantTimelines(root / "master").empty()) << "no catalogue, nothing to check";
    // Flinch is there for one enemy model only, which does not help the others. The key for Fall
    // ends in "[]" and so is not the asset's own key. Both must be reported.
    WriteText(root / "assets" / "catalogue.json",
              R"({"entries":[{"key":"CommonCharacterTimelines/Swing.playable"},{"key":"Enemies/crab/Flinch.playable"},)"
              R"({"key":"CommonCharacterTimelines/Fall.playable[]"}]})");
    const auto problems = Tool::MissingCombatantTimelines(root / "master");
    ASSERT_EQ(problems.size(), 2u) << Joined(problems);
    EXPECT_TRUE(AnyLineHas(problems, "Flinch"));
    EXPECT_TRUE(AnyLineHas(problems, "Fall"));
    fs::remove_all(root);
}

TEST(ShippedMasterTexts, CharmsGoByTheStringTablesWordInEveryLanguage) {
    // The string tables' word for a charm; a master row's text in the same language never uses the
    // other one a language might.
    const std::pair<const char*, const char*> others[] = {
        {"ja", "チャーム"}, {"en_US", "Amulet"}, {"zh_TW", "符咒"}, {"zh_CN", "符咒"}};
    // Looks through all the master tables and not a fixed list, so a new table with texts is
    // covered without a change here.
    for (const auto& file : fs::directory_iterator(SourceDir() / "content/master")) {
        if (file.path().extension() != ".json") continue;
        const Json rows = ReadJson(file.path());
        if (!rows.is_array()) continue;
        for (const Json& row : rows) {
            // Only rows that state their language can be judged, since the unwanted word depends
            // on it. Other rows and other shapes are passed over.
            if (!row.is_object() || !row.contains("Laungage") || !row["Laungage"].is_string()) continue;
            const std::string language = row["Laungage"].get<std::string>();
            for (const auto& [code, word] : others) {
                if (language != code) continue;
                // Searches each text field of the row, names and descriptions alike, and reports
                // the field so that the place can be found.
                for (const auto& [field, value] : row.items()) {
                    if (!value.is_string()) continue;
                    EXPECT_EQ(value.get<std::string>().find(word), std::string::npos)
                        << file.path().filename().string() << " " << field << ": " << value.get<std::string>();
                }
            }
        }
    }
}

TEST(ShippedMasterTexts, ChineseTextTablesCallACardByTheScreensWord) {
    // Every screen says 卡牌; an event's choices and lines saying 卡片 read as some other thing.
    const char* chinese[] = {"zh-TW", "zh-CN"};
    // Counts the texts read, so that a moved folder or a renamed language code fails the test and
    // does not pass it with nothing done.
    int checked = 0;
    for (const auto& file : fs::directory_iterator(SourceDir() / "content/locale")) {
        if (file.path().extension() != ".json") continue;
        const Json table = ReadJson(file.path());
        // Files of another shape share this folder. Only those with an "entries" object are text
        // tables.
        if (!table.is_object() || !table.contains("entries")) continue;
        // The language codes have a hyphen in these tables, while the master rows use an
        // underscore.
        for (const auto& [key, texts] : table["entries"].items()) {
            for (const char* code : chinese) {
                if (!texts.contains(code) || !texts[code].is_string()) continue;
                ++checked;
                const std::string text = texts[code].get<std::string>();
                EXPECT_EQ(text.find("卡片"), std::string::npos) << file.path().filename().string() << " " << key << " " << code << ": " << text;
            }
        }
    }
    EXPECT_GT(checked, 0) << "the Chinese text tables were read";
}

TEST(ShippedMasterTexts, AGlossaryNameNeverShowsTheIdItNames) {
    // "Voice: tirwen" showed the player an ID; a name is a text of its own language.
    const Json rows = ReadJson(SourceDir() / "content/master/Glossary.json");
    ASSERT_TRUE(rows.is_array());
    for (const Json& row : rows) {
        if (!row.is_object() || !row.contains("MasterID") || !row["MasterID"].is_string()) continue;
        if (!row.contains("Name") || !row["Name"].is_string()) continue;
        const std::string id = row["MasterID"].get<std::string>();
        const std::string name = row["Name"].get<std::string>();
        // Takes the part after the first underscore, or the whole ID if it has none. "enemy_a"
        // gives "a", which is too short to judge, and "Notif_BattleNotEnergy_tirwen" gives a part
        // with capitals, which is skipped too.
        const std::size_t cut = id.find('_');
        const std::string tail = cut == std::string::npos ? id : id.substr(cut + 1);
        // Only ids written as lowercase words: a name may well match a short or capitalised key.
        if (tail.size() < 4 || std::any_of(tail.begin(), tail.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
            continue;
        EXPECT_EQ(name.find(tail), std::string::npos) << id << ": " << name;
    }
}

TEST(ShippedMasterTexts, JapaneseAndChineseTextsKeepLatinToTheFewWordsTheGameWritesSo) {
    // "名聲 120pt" read as an English unit inside Chinese: a unit or word there is the language's own.
    // HP, the pad's and keyboard's button names and BGM stay Latin; systxt_clulture holds locale codes.
    const std::set<std::string> kept = {"HP", "A", "B", "X", "Y", "LB", "RB", "OK", "Enter", "Esc", "BGM"};
    const Json rows = ReadJson(SourceDir() / "content/master/Glossary.json");
    ASSERT_TRUE(rows.is_array());
    for (const Json& row : rows) {
        if (!row.is_object() || !row.contains("Laungage") || !row["Laungage"].is_string()) continue;
        const std::string lang = row["Laungage"].get<std::string>();
        if (lang != "ja" && lang != "zh_TW" && lang != "zh_CN") continue;
        const std::string id = row.value("MasterID", std::string());
        for (const char* field : {"Name", "Text"}) {
            if (!row.contains(field) || !row[field].is_string()) continue;
            // This one entry holds locale codes, which have to be in Latin letters. Its Name is
            // still checked.
            if (id == "systxt_clulture" && std::string(field) == "Text") continue;
            const std::string text = row[field].get<std::string>();
            std::string word;
            bool inMarkup = false;
            // Closes the word gathered so far, checks it and starts a new one. Calling it with no
            // word does nothing, so it can be called after each character that is not a letter.
            const auto check = [&] {
                if (!word.empty()) {
                    EXPECT_TRUE(kept.count(word)) << id << " " << lang << " " << field << ": " << text;
                }
                word.clear();
            };
            for (char c : text) {
                // Rich-text tags and format holes are not shown as written.
                if (c == '<' || c == '{') inMarkup = true;
                // Gathers ASCII letters outside markup. The bytes of a Japanese or Chinese
                // character are all 0x80 or above, so they end a word just as digits and blanks
                // do: "120pt" gives "pt".
                if (!inMarkup && std::isalpha(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
                    word += c;
                    continue;
                }
                check();
                // The closing mark is dealt with after the check, so the tag's own letters are
                // still inside the markup and never start a word.
                if (c == '>' || c == '}') inMarkup = false;
            }
            // A word that stands at the very end of a text has no character after it to close it.
            check();
        }
    }
}

TEST(ShippedMasterTexts, AStorySpeakerGoesByItsCharactersName) {
    // A story's name plate and the character book must not spell one character two ways: a plate
    // whose English is a character's name carries that character's name in every language.
    std::map<std::string, std::map<std::string, std::string>> names;  // English name -> language -> name
    std::set<std::string> characters;
    for (const Json& row : ReadJson(SourceDir() / "content/master/Character.json")) characters.insert(row["ID"].get<std::string>());
    // Gathered by character ID first, since the rows of one character are spread over the
    // languages. Only then can the English name become the key.
    std::map<std::string, std::map<std::string, std::string>> byId;
    for (const Json& row : ReadJson(SourceDir() / "content/master/Glossary.json")) {
        if (!row.contains("Name") || !row["Name"].is_string()) continue;
        const std::string id = row["MasterID"].get<std::string>();
        if (characters.contains(id)) byId[id][row["Laungage"].get<std::string>()] = row["Name"].get<std::string>();
    }
    // The speaker table knows no character IDs, so the English name is the link between the two.
    // The inner map keeps the names in the other languages for the comparison.
    for (auto& [id, languages] : byId) names[languages["en_US"]] = languages;
    const Json story = ReadJson(SourceDir() / "content/locale/Story_TextTable.json");
    // Pairs the hyphened codes of the text tables with the underscored ones of the glossary.
    // English is left out, as it already served as the key.
    const std::pair<const char*, const char*> codes[] = {{"ja", "ja"}, {"zh-TW", "zh_TW"}, {"zh-CN", "zh_CN"}};
    int checked = 0;
    for (const auto& [key, texts] : story["entries"].items()) {
        if (!key.starts_with("Speaker_")) continue;
        const auto found = names.find(texts.value("en-US", std::string()));
        // Speakers who are no character, such as passers-by in a story, have no name to agree
        // with.
        if (found == names.end()) continue;
        ++checked;
        for (const auto& [table, glossary] : codes)
            EXPECT_EQ(texts.value(table, std::string()), found->second[glossary]) << key << " in " << table;
    }
    EXPECT_GE(checked, 2) << "the main characters speak in the stories";
}

TEST(ShippedMasterTexts, TheExclusionPileIsNamedByTheCardsKeyword) {
    // Cards say "Exclude."; a pile called "Exiled Cards" reads as some other place.
    const Json glossary = ReadJson(SourceDir() / "content/master/Glossary.json");
    const Json deck = ReadJson(SourceDir() / "content/locale/UI_TextTable_Deck.json");
    ASSERT_TRUE(glossary.is_array());
    // The table is const, so reading does not add missing keys; both of these must exist in the
    // file.
    const Json& title = deck["entries"]["DECK_TITLE_BATTLE_EXCLUDE"];
    const std::pair<const char*, const char*> languages[] = {
        {"ja", "ja"}, {"en_US", "en-US"}, {"zh_TW", "zh-TW"}, {"zh_CN", "zh-CN"}};
    for (const auto& [master, locale] : languages) {
        std::string keyword;
        for (const Json& row : glossary)
            if (row.value("MasterID", "") == "Exclude_commentary" && row.value("Laungage", "") == master)
                keyword = row.value("Name", "");
        // Has to come first: the next step reads the last letter, and an empty keyword would be
        // found in any title.
        ASSERT_FALSE(keyword.empty()) << master;
        // "Exclude" and "Excluded" share the stem without the last letter.
        if (keyword.back() == 'e') keyword.pop_back();
        const std::string pile = title.value(locale, "");
        EXPECT_NE(pile.find(keyword), std::string::npos) << locale << ": " << pile << " / " << keyword;
    }
}

TEST(ShippedMasterTexts, ADungeonsOpeningStoryNamesTheAreaItsMapOpensOn) {
    // The story before a dungeon's map sets the scene by a place's name; a name the map never shows
    // ("the misty vale" before "Lampwood") reads as a second place.
    const Json areas = ReadJson(SourceDir() / "content/locale/UI_TextTable_Areas.json")["entries"];
    const Json story = ReadJson(SourceDir() / "content/locale/Story_TextTable.json")["entries"];
    std::map<std::string, std::string> areaOfMission;
    for (const Json& row : ReadJson(SourceDir() / "content/master/Mission.json")) areaOfMission[row["MissionID"]] = row["AreaNameID"];
    // Lets "lampwood" match "Lampwood". Lowering works byte by byte on ASCII letters, and the
    // Japanese and Chinese texts are meant to pass through unchanged.
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    int checked = 0;
    for (const Json& row : ReadJson(SourceDir() / "content/master/Story.json")) {
        // For this timing, TimingValue holds a map's ID, which leads to the first area further
        // down.
        if (row["Timing"] != "DungeonStart") continue;
        const Json scenario = ReadJson(SourceDir() / "content/scenario/StoryScenario" / (row["Address"].get<std::string>() + ".json"));
        // The scene is set by the first text box without a speaker. What is kept is the key of its
        // text, which is looked up once for each language.
        std::string narration;
        for (const Json& command : scenario["commands"])
            if (command["type"] == "SetTextBoxCommand" && command.value("m_nameEntry", "").empty()) {
                narration = command["m_textEntry"];
                break;
            }
        ASSERT_FALSE(narration.empty()) << row["ID"] << " sets no scene";
        for (const Json& lottery : ReadJson(SourceDir() / "content/master/MissionLottery.json")) {
            // Order 0 marks the area on which the map opens. Later areas may have names that the
            // story does not mention.
            if (lottery["MapID"] != row["TimingValue"] || lottery["Order"] != 0) continue;
            const Json& area = areas[areaOfMission[lottery["MissionID"]]];
            for (const char* code : {"ja", "en-US", "zh-TW", "zh-CN"}) {
                ++checked;
                const std::string line = story[narration].value(code, "");
                // A missing area name turns into "?" and not into an empty text, because an empty
                // text is found in any line and the check would then always pass.
                EXPECT_NE(lower(line).find(lower(area.value(code, "?"))), std::string::npos)
                    << row["ID"] << " " << code << ": " << line << " / " << area.value(code, "");
            }
        }
    }
    // Two opening stories in four languages give 8. Fewer means that a story or its map's first
    // area was not found.
    EXPECT_GE(checked, 8) << "both dungeons open with a story";
}

TEST(ShippedMasterTexts, EnglishTextsSpellTheAmericanWay) {
    // The English texts are en-US: "Mardle the Pedlar" beside the event's "Lost Peddler" read as two words.
    const char* british[] = {"pedlar", "armour", "favour", "traveller", "colour", "honour", "grey", "centre", "defence"};
    // Takes the text by value because it lowers its own copy. The words are searched as parts, so
    // "Armoured" is caught by "armour" and a capital letter hides nothing.
    const auto check = [&](const std::string& where, std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : british) EXPECT_EQ(text.find(word), std::string::npos) << where << ": " << word;
    };
    int checked = 0;
    for (const auto& file : fs::directory_iterator(SourceDir() / "content/locale")) {
        if (file.path().extension() != ".json") continue;
        const Json table = ReadJson(file.path());
        if (!table.is_object() || !table.contains("entries")) continue;
        // The text tables keep all languages side by side under one key, so the English one is
        // picked out of each entry.
        for (const auto& [key, texts] : table["entries"].items())
            if (texts.contains("en-US") && texts["en-US"].is_string()) ++checked, check(key, texts["en-US"].get<std::string>());
    }
    for (const auto& file : fs::directory_iterator(SourceDir() / "content/master")) {
        if (file.path().extension() != ".json") continue;
        const Json rows = ReadJson(file.path());
        if (!rows.is_array()) continue;
        for (const Json& row : rows) {
            // Master rows carry one language each, so rows of other languages, and rows without
            // any, are skipped as a whole.
            if (!row.is_object() || row.value("Laungage", "") != "en_US") continue;
            for (const auto& [field, value] : row.items())
                if (value.is_string()) ++checked, check(row.value("ID", "") + " " + field, value.get<std::string>());
        }
    }
    EXPECT_GT(checked, 0) << "the English texts were read";
}

// Glossary texts by master ID and language ("ja", "en_US", "zh_TW", "zh_CN").
std::map<std::pair<std::string, std::string>, const Json*> GlossaryByIdAndLanguage(const Json& rows) {
    // The map points into the rows it was given. They have to stay alive and unchanged while it is
    // used, so callers keep the parsed file in a variable and never pass a temporary.
    std::map<std::pair<std::string, std::string>, const Json*> out;
    // If two rows share an ID and a language, the later one wins.
    for (const Json& row : rows) out[{row.value("MasterID", ""), row.value("Laungage", "")}] = &row;
    return out;
}

// Answers with an empty text when the row or the field is missing or is not a text, so callers
// need one check for all three. They must check before searching with the result, as an empty text
// is found everywhere.
std::string GlossaryField(const std::map<std::pair<std::string, std::string>, const Json*>& glossary,
                          const std::string& id, const std::string& language, const char* field) {
    const auto found = glossary.find({id, language});
    if (found == glossary.end() || !found->second->contains(field) || !(*found->second)[field].is_string()) return "";
    return (*found->second)[field].get<std::string>();
}

// Spelled the way master rows write them. The text tables under content/locale use hyphens, so
// this list does not fit there.
const char* const kGlossaryLanguages[] = {"ja", "en_US", "zh_TW", "zh_CN"};

TEST(ShippedMasterTexts, ASpecialCardsPassiveLineSaysHowLongItStaysAndWhatItForms) {
    // The cards have no ability while summoned: "Passive: a light at your feet." promised one. What the
    // familiar does on the field is stay its turns and form its units, so the line says that.
    const Json glossaryRows = ReadJson(SourceDir() / "content/master/Glossary.json");
    const auto glossary = GlossaryByIdAndLanguage(glossaryRows);
    const Json groups = ReadJson(SourceDir() / "content/master/SpecialCardGroup.json");
    int checked = 0;
    for (const Json& card : ReadJson(SourceDir() / "content/master/SpecialCard.json")) {
        const std::string id = card["ID"].get<std::string>();
        // The number is looked for as plain digits, so a line that spells the number of turns as a
        // word fails.
        const std::string turns = std::to_string(card["Turn"].get<int>());
        for (const char* language : kGlossaryLanguages) {
            const std::string passive = GlossaryField(glossary, card["TextGlossaryPassiveID"].get<std::string>(), language, "Text");
            ASSERT_FALSE(passive.empty()) << id << " " << language;
            ++checked;
            EXPECT_NE(passive.find(turns), std::string::npos) << id << " " << language << ": " << passive;
            for (const Json& group : groups) {
                // Commas are put round the list and round the ID so that only whole entries match:
                // in ",moth_king,owl," the search for ",moth," finds nothing.
                const std::string members = "," + group["CombinationTargetIDs"].get<std::string>() + ",";
                if (members.find("," + id + ",") == std::string::npos) continue;
                const std::string label = GlossaryField(glossary, group["CommentaryLabelID"].get<std::string>(), language, "Name");
                // An empty label would be found in any line and the check after it would prove
                // nothing, so the test stops here.
                ASSERT_FALSE(label.empty()) << group["ID"] << " " << language;
                EXPECT_NE(passive.find(label), std::string::npos) << id << " " << language << ": " << passive << " / " << label;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(ShippedMasterTexts, ACardTextGivesHowManyTimesAStatusThatBlocksOrSavesWorks) {
    // These statuses are used up one hit at a time, so their amount is how often they work: "Gain Grit,
    // Ward Off, Evade and Effect Guard" left it out. Written the way card texts give amounts: "5 Ward",
    // "守り5", "5點守護".
    const std::set<std::string> counted = {"Guts", "DebuffSkip", "DamageSkip", "BuffDebuffGuard"};
    const Json glossaryRows = ReadJson(SourceDir() / "content/master/Glossary.json");
    const auto glossary = GlossaryByIdAndLanguage(glossaryRows);
    std::map<std::string, Json> abilities, buffs;
    for (const Json& row : ReadJson(SourceDir() / "content/master/CardAbility.json")) abilities[row["ID"]] = row;
    for (const Json& row : ReadJson(SourceDir() / "content/master/Buff.json")) buffs[row["ID"]] = row;
    int checked = 0;
    for (const Json& level : ReadJson(SourceDir() / "content/master/CardLevel.json")) {
        std::stringstream ids(level["AbilityID"].get<std::string>());
        for (std::string abilityId; std::getline(ids, abilityId, ',');) {
            const auto ability = abilities.find(abilityId);
            // Only abilities that apply a status matter here; damage, draws and the like state
            // their numbers in other ways.
            if (ability == abilities.end() || ability->second["AbilityType"] != "BuffDebuff") continue;
            // For such an ability, EffectValue holds the ID of a status and not a number. The
            // amount comes from that status's own EffectValue.
            const auto buff = buffs.find(ability->second["EffectValue"].get<std::string>());
            if (buff == buffs.end() || !counted.contains(buff->second["Type"].get<std::string>())) continue;
            const std::string type = buff->second["Type"].get<std::string>();
            const std::string amount = buff->second["EffectValue"].get<std::string>();
            for (const char* language : kGlossaryLanguages) {
                // The type's name also serves as the glossary ID of its word, so the name players
                // see comes straight from it.
                const std::string name = GlossaryField(glossary, type, language, "Name");
                const std::string text = GlossaryField(glossary, level["TextGlossaryID"].get<std::string>(), language, "Text");
                const std::string lang = language;
                // The order of word and number depends on the language: the name first in
                // Japanese, the number and a blank in English, and the number with a counting word
                // in Chinese, where the two scripts use different characters.
                const std::string written = lang == "ja" ? name + amount
                                            : lang == "en_US" ? amount + " " + name
                                            : amount + (lang == "zh_TW" ? "點" : "点") + name;
                ++checked;
                // The whole phrase is looked for, not just the number, because a card may state
                // several numbers and the right one has to stand by the right word.
                EXPECT_NE(text.find(written), std::string::npos) << level["ID"] << " " << language << ": " << text << " / " << written;
            }
        }
    }
    EXPECT_GT(checked, 0) << "a card grants one of them";
}

TEST(ShippedMasterTexts, ALineUnderANamePlateIsNotQuoted) {
    // The name plate already says who speaks; one quoted line among unquoted ones reads as a quotation.
    const Json story = ReadJson(SourceDir() / "content/locale/Story_TextTable.json")["entries"];
    const std::string opening[] = {"\u300c", "\u300e", "\u201c", "\""};  // 「 『 “ "
    int checked = 0;
    // A std::function, because a lambda cannot call itself by name while it is being defined. It
    // captures by reference and is used only inside this test.
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& node, const std::string& file) {
        if (node.is_array())
            for (const Json& item : node) walk(item, file);
        if (!node.is_object()) return;
        // Only text boxes with a speaker count, since narration may quote. A text key that the
        // story table does not hold is passed over, which also keeps the lookup below from asking
        // for a missing key.
        if (node.value("type", "") == "SetTextBoxCommand" && !node.value("m_nameEntry", "").empty() && story.contains(node.value("m_textEntry", ""))) {
            for (const auto& [code, text] : story[node["m_textEntry"].get<std::string>()].items()) {
                ++checked;
                for (const std::string& mark : opening)
                    EXPECT_FALSE(text.get<std::string>().starts_with(mark)) << file << " " << node["m_textEntry"] << " " << code << ": " << text;
            }
        }
        // Goes down into each value, so commands nested inside others, such as those under a
        // choice, are found whatever the key that holds them.
        for (const auto& [key, value] : node.items()) walk(value, file);
    };
    // Subfolders are included, so a story filed in a new folder is checked as well.
    for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / "content/scenario"))
        if (entry.is_regular_file() && entry.path().extension() == ".json") walk(ReadJson(entry.path()), entry.path().filename().string());
    EXPECT_GT(checked, 0) << "the stories have speakers";
}

TEST(ShippedMasterTexts, TheHeroinesClassInTheCharacterBookIsNotTheFamiliarsWord) {
    // The character book files Tirwen under its class; a tutorial that calls the summoned owl by the
    // same word ("召唤伙伴") makes her one of the familiars.
    const Json glossaryRows = ReadJson(SourceDir() / "content/master/Glossary.json");
    const auto glossary = GlossaryByIdAndLanguage(glossaryRows);
    // The book entry is found by its voice tag, and its Category is the glossary ID of the class
    // name.
    std::string category;
    for (const Json& row : ReadJson(SourceDir() / "content/master/CharaBook.json"))
        if (row["VoiceTag"] == "tirwen") category = row["Category"].get<std::string>();
    ASSERT_FALSE(category.empty());
    const Json pages = ReadJson(SourceDir() / "content/master/TutorialPage.json");
    for (const char* language : kGlossaryLanguages) {
        std::string word = GlossaryField(glossary, category, language, "Name");
        ASSERT_FALSE(word.empty()) << language;
        // English needs adjusting: the class is a plural with a capital, while a tutorial uses the
        // singular inside a sentence. Dropping the s and lowering the first letter lets one form
        // match both.
        if (std::string(language) == "en_US") {
            if (word.back() == 's') word.pop_back();
            word[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
        }
        for (const Json& page : pages) {
            if (page["Laungage"] != language) continue;
            for (const char* field : {"Text", "SmartPhoneText"}) {
                std::string text = page.value(field, "");
                // The page is lowered whole, to match the word prepared above. Only this copy
                // changes, and the message shows the page as written.
                for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(text.find(word), std::string::npos) << page["TutorialID"] << " " << language << ": " << page.value(field, "");
            }
        }
    }
}

TEST(ShippedMasterTexts, EveryCharacterBookEntryFillsEachRowOfItsProfile) {
    // The profile's rows stand at fixed places: an entry without a voice, a birthday or a kind leaves a
    // hole between the rows it has.
    const Json glossaryRows = ReadJson(SourceDir() / "content/master/Glossary.json");
    const auto glossary = GlossaryByIdAndLanguage(glossaryRows);
    const Json entries = ReadJson(SourceDir() / "content/master/CharaBook.json");
    // An empty book would let the loop below pass without checking a single entry.
    ASSERT_FALSE(entries.empty());
    for (const Json& entry : entries) {
        // The birthday is text held in the entry itself and the same for all languages, so it is
        // checked once and outside the language loop.
        EXPECT_FALSE(entry.value("Birthday", "").empty()) << entry["ID"] << " has no birthday";
        for (const char* language : kGlossaryLanguages) {
            // Both fields are looked up as glossary IDs. An empty field, an ID without a row and a
            // row without a name all come back as an empty text, so one check covers the three.
            EXPECT_FALSE(GlossaryField(glossary, entry.value("CV", ""), language, "Name").empty()) << entry["ID"] << " " << language << " voice";
            EXPECT_FALSE(GlossaryField(glossary, entry.value("Category", ""), language, "Name").empty()) << entry["ID"] << " " << language << " kind";
        }
    }
}

TEST(ShippedMasterTexts, ChineseTextsCallSomeonesCardsByTheScreensWord) {
    // Every screen says 卡牌; "布洛赫的卡" on a charm reads short of it. A count or a kind before 卡
    // (抽1張卡, 攻擊卡) is how the screens write it too.
    int checked = 0;
    for (const Json& row : ReadJson(SourceDir() / "content/master/Glossary.json")) {
        const std::string language = row.value("Laungage", "");
        if (language != "zh_TW" && language != "zh_CN") continue;
        for (const char* field : {"Name", "Text"}) {
            if (!row.contains(field) || !row[field].is_string()) continue;
            const std::string text = row[field].get<std::string>();
            ++checked;
            // Goes through each occurrence and not just the first. The three characters 的卡牌 must
            // start where 的卡 was found, so "布洛赫的卡牌" passes and "布洛赫的卡" fails. At the end of a
            // text, compare takes the shorter rest, which is unequal.
            for (std::size_t at = text.find("的卡"); at != std::string::npos; at = text.find("的卡", at + 1))
                EXPECT_EQ(text.compare(at, std::string("的卡牌").size(), "的卡牌"), 0) << row["MasterID"] << " " << language << ": " << text;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(ShippedMasterTexts, JapaneseAndChineseSpeechTrailsOffInADoubledEllipsis) {
    // The stories write "……"; a notice ending in one "…" beside them reads as another hand.
    const auto pairedOnly = [](const std::string& text) {
        // The sign takes three bytes in UTF-8, so all steps below are multiples of its length and
        // never of a single byte.
        const std::string dots = "\u2026";
        for (std::size_t at = text.find(dots); at != std::string::npos;) {
            std::size_t run = 0;
            while (text.compare(at + run * dots.size(), dots.size(), dots) == 0) ++run;
            // Each unbroken run must have an even length: "……" is a run of 2 and passes, while one
            // sign or three in a row fail.
            if (run % 2 != 0) return false;
            // Searches on from behind the run. Starting inside it would count the rest of the same
            // run as a new and shorter one.
            at = text.find(dots, at + run * dots.size());
        }
        return true;
    };
    int checked = 0;
    for (const Json& row : ReadJson(SourceDir() / "content/master/Glossary.json")) {
        // English writes its ellipsis another way and is left out, as it is in the list of codes
        // for the stories below.
        if (row.value("Laungage", "") == "en_US") continue;
        for (const char* field : {"Name", "Text"}) {
            if (!row.contains(field) || !row[field].is_string()) continue;
            ++checked;
            EXPECT_TRUE(pairedOnly(row[field].get<std::string>())) << row["MasterID"] << " " << row["Laungage"] << ": " << row[field];
        }
    }
    // Kept: the loop walks into it, and a temporary's member does not live through the loop.
    const Json stories = ReadJson(SourceDir() / "content/locale/Story_TextTable.json");
    for (const auto& [key, texts] : stories["entries"].items())
        for (const char* code : {"ja", "zh-TW", "zh-CN"}) {
            // A story text without this language is skipped here, since the rule is about how a
            // text is written and not about whether it exists.
            if (!texts.contains(code)) continue;
            ++checked;
            EXPECT_TRUE(pairedOnly(texts[code].get<std::string>())) << key << " " << code << ": " << texts[code];
        }
    EXPECT_GT(checked, 0);
}

}  // namespace Zelt::App::Mst
