// The scenario's JSON form: defaults of missing fields, every kind of fault named by file, command
// index and field, the label check, and the folder check against the master tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/Json.h"
#include "engine/data/JsonWrite.h"
#include "engine/runtime/Errors.h"
#include "event/scenario/EventResourceSettings.h"
#include "event/scenario/ScenarioCheck.h"
#include "event/scenario/ScenarioData.h"
#include "event/scenario/EventTestSupport.h"

namespace Zelt::App::Event::Testing {
namespace {

namespace fs = std::filesystem;

TEST(ScenarioModel, MissingFieldsReadAsTheirDefaults) {
    auto scenario = Scenario(R"({"name": "Event_defaults", "commands": [
        {"type": "LabelCommand"}, {"type": "JumpCommand", "m_targetLabel": ""}, {"type": "WaitSecCommand"},
        {"type": "SetSystemDialogCommand"}, {"type": "SetTextBoxCommand"}, {"type": "SetTextBoxActiveCommand"},
        {"type": "BattleSetCommand"}, {"type": "SpawnCharacterCommand"}, {"type": "SpawnBackgroundCommand"},
        {"type": "SpawnIconCommand", "m_names": null}]})");
    ASSERT_TRUE(scenario);
    EXPECT_EQ(scenario->Name(), "Event_defaults");
    const auto& c = scenario->Commands();
    // Ten commands for ten rows: with another count the loop below would read past the table or
    // leave rows untested.
    ASSERT_EQ(c.size(), 10u);
    // A reference cast throws std::bad_cast when the command is not an IPreloadAssetCommand, so
    // the three spawn rows check the interface as well as the empty list.
    auto noNames = [](const BaseCommand& b) { return dynamic_cast<const IPreloadAssetCommand&>(b).Names().empty(); };
    struct Case {
        const char* type;
        std::function<bool(const BaseCommand&)> isDefault;
    };
    // Row i belongs to command i of the JSON above, in the same order. The static casts rest on
    // that, so a command added or moved there must be added or moved here.
    const Case cases[] = {
        {"LabelCommand", [](const BaseCommand& b) { return static_cast<const LabelCommand&>(b).Name().empty(); }},
        {"JumpCommand", [](const BaseCommand& b) { return static_cast<const JumpCommand&>(b).TargetLabel().empty(); }},
        {"WaitSecCommand", [](const BaseCommand& b) { return static_cast<const WaitSecCommand&>(b).WaitSec() == 0; }},
        {"SetSystemDialogCommand",
         [](const BaseCommand& b) {
             auto& d = static_cast<const SetSystemDialogCommand&>(b);
             return d.TitleEntry().empty() && d.MessageEntry().empty() && d.ButtonEntry().empty();
         }},
        {"SetTextBoxCommand",
         [](const BaseCommand& b) {
             auto& t = static_cast<const SetTextBoxCommand&>(b);
             return t.SpeakerNameEntry().empty() && t.TextEntry().empty() && t.PlayType() == PlayVoiceType::Single &&
                    t.VoiceID().empty() && t.MultiVoiceIDs().empty();
         }},
        // A text box is shown unless the command says otherwise.
        {"SetTextBoxActiveCommand", [](const BaseCommand& b) { return static_cast<const SetTextBoxActiveCommand&>(b).IsActive(); }},
        {"BattleSetCommand", [](const BaseCommand& b) { return static_cast<const BattleSetCommand&>(b).BattleID().empty(); }},
        {"SpawnCharacterCommand", noNames},
        {"SpawnBackgroundCommand", noNames},
        // A missing list counts as empty.
        {"SpawnIconCommand", noNames},
    };
    for (std::size_t i = 0; i < c.size(); ++i) {
        ASSERT_TRUE(c[i]);
        EXPECT_EQ(c[i]->TypeName(), cases[i].type);
        EXPECT_TRUE(cases[i].isDefault(*c[i])) << cases[i].type;
    }
}

TEST(ScenarioModel, StoredFieldsReadByTheirNames) {
    auto scenario = Scenario(R"({"name": "Story_x", "commands": [
        {"type": "SetTextBoxCommand", "m_nameEntry": "N", "m_textEntry": "T", "m_playType": 1, "m_voiceID": "v",
         "m_multiVoiceIDs": ["a", "b"]},
        {"type": "WaitSecCommand", "m_waitSec": 1.5}, {"type": "SetTextBoxActiveCommand", "m_isActive": false}]})");
    ASSERT_TRUE(scenario);
    // The casts in this test trust the order in the JSON: the text line at 0, the wait at 1, the
    // box at 2.
    auto& line = static_cast<const SetTextBoxCommand&>(*scenario->Commands()[0]);
    EXPECT_EQ(line.SpeakerNameEntry(), "N");
    EXPECT_EQ(line.TextEntry(), "T");
    EXPECT_EQ(line.PlayType(), PlayVoiceType::Multiple);
    EXPECT_EQ(line.MultiVoiceIDs(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(static_cast<const WaitSecCommand&>(*scenario->Commands()[1]).WaitSec(), 1.5f);
    EXPECT_FALSE(static_cast<const SetTextBoxActiveCommand&>(*scenario->Commands()[2]).IsActive());
}

TEST(ScenarioModel, FaultsNameTheCommandIndexAndField) {
    struct Case {
        const char* what;
        const char* commands;
        int index;
        const char* field;
        const char* message;
    };
    // Each row gives a command list, the index counted from 0, the field at fault and a part of
    // the message. For a duplicate label the fault lies with the later one, 1, and the message
    // points back to the first, 0. A misspelt field such as m_waitSecs is refused; if it were
    // passed over, the wait would quietly keep its default of 0.
    const Case cases[] = {
        {"unknown type", R"([{"type": "WaitSecCommand"}, {"type": "FlyCommand"}])", 1, "type", "unknown command type \"FlyCommand\""},
        {"no type", R"([{"m_waitSec": 1}])", 0, "type", "naming its \"type\""},
        {"not an object", R"([3])", 0, "type", "naming its \"type\""},
        {"unknown field", R"([{"type": "WaitSecCommand", "m_waitSecs": 1}])", 0, "m_waitSecs", "no field of WaitSecCommand"},
        {"string for a float", R"([{"type": "WaitSecCommand", "m_waitSec": "1"}])", 0, "m_waitSec", "float"},
        {"float for a bool", R"([{"type": "SetTextBoxActiveCommand", "m_isActive": 1.0}])", 0, "m_isActive", "bool"},
        {"number in a string list", R"([{"type": "SetTextBoxCommand", "m_multiVoiceIDs": ["a", 2]}])", 0, "m_multiVoiceIDs[1]", "string"},
        {"enumeration out of range", R"([{"type": "SetTextBoxCommand", "m_playType": 2}])", 0, "m_playType", "no member"},
        {"enumeration by name", R"([{"type": "SetTextBoxCommand", "m_playType": "Single"}])", 0, "m_playType", ""},
        {"duplicate label", R"([{"type": "LabelCommand", "m_name": "a"}, {"type": "LabelCommand", "m_name": "a"}])", 1, "m_name",
         "duplicate label \"a\" (first at command 0)"},
        {"missing label", R"([{"type": "JumpCommand", "m_targetLabel": "nowhere"}])", 0, "m_targetLabel", "no label \"nowhere\""},
        {"name list of one name", R"([{"type": "SpawnIconCommand", "m_names": "mark"}])", 0, "m_names", ""},
    };
    for (const auto& c : cases) {
        // The rest of the scenario is sound, so the list put in here is the sole source of faults.
        auto read = ScenarioJson::Parse(std::string(R"({"name": "Event_bad", "commands": )") + c.commands + "}", "bad.json");
        EXPECT_FALSE(read.Ok()) << c.what;
        ASSERT_FALSE(read.issues.empty()) << c.what;
        const auto& issue = read.issues.front();
        EXPECT_EQ(issue.file, "bad.json") << c.what;
        EXPECT_EQ(issue.commandIndex, c.index) << c.what;
        // For a fault inside a list the field carries the position too: in ["a", 2] the number is
        // the second element, so it reads m_multiVoiceIDs[1].
        EXPECT_EQ(issue.field, c.field) << c.what;
        EXPECT_NE(issue.message.find(c.message), std::string::npos) << c.what << ": " << issue.Text();
    }
}

TEST(ScenarioModel, ColoursAndVectorsAreListsOfTheirParts) {
    struct Case {
        const char* json;
        // Says which of the three types the JSON should read as. The number of parts decides, 2, 3
        // or 4, and whole numbers are taken as floats.
        bool vector2, vector3, colour;
    } cases[] = {
        {"[1, 2]", true, false, false},
        {"[1, 2.5, -3]", false, true, false},
        {"[0.1, 0.2, 0.3, 1]", false, false, true},
        {"[1, \"2\", 3]", false, false, false},
        {"{\"x\": 1, \"y\": 2}", false, false, false},
        {"[]", false, false, false},
    };
    for (const auto& c : cases) {
        // All three types are tried on each text, so a list of the wrong length has to be refused
        // and not cut short or filled up.
        EXPECT_EQ(Engine::Json::FromJson<Engine::Vector2>(c.json).has_value(), c.vector2) << c.json;
        EXPECT_EQ(Engine::Json::FromJson<Engine::Vector3>(c.json).has_value(), c.vector3) << c.json;
        EXPECT_EQ(Engine::Json::FromJson<Engine::Color>(c.json).has_value(), c.colour) << c.json;
    }
    auto colour = Engine::Json::FromJson<Engine::Color>("[0.25, 0.5, 0.75, 0]");
    ASSERT_TRUE(colour);
    EXPECT_EQ(*colour, Engine::Color(0.25f, 0.5f, 0.75f, 0.0f));
    // Writing gives the same list form that reading takes, with whole parts written without a
    // decimal point.
    EXPECT_EQ(Engine::Json::ToJson(Engine::Vector3(1, 2.5f, -3)), "[1,2.5,-3]");
}

TEST(ScenarioModel, StageSettingsReadTheirListsAndRefuseARepeatedName) {
    std::string error;
    auto settings = EventResourceSettings::Parse(R"({"m_characterData": [{"m_name": "a", "m_prefab": "P/a",
        "m_offsetPosition": [0, 1, 0], "m_playableCharacterID": "tirwen"}],
        "m_iconData": [{"m_name": "i", "m_prefab": "P/i"}, {"m_name": "i", "m_prefab": "P/j"}]})", error);
    // The repeated icon name does not stop the parse; it comes to light when that name is looked
    // up below.
    ASSERT_TRUE(settings) << error;
    const auto* a = settings->GetCharacterData("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->OffsetPosition(), Engine::Vector3(0, 1, 0));
    EXPECT_TRUE(a->IsPlayableCharacterCompair("tirwen"));
    EXPECT_FALSE(a->IsPlayableCharacterCompair("Tirwen"));
    EXPECT_FALSE(CharacterData().IsPlayableCharacterCompair(""));
    // Names are kept apart by list: "a" is a character, so asked for as a background it gives
    // null, not an exception.
    EXPECT_EQ(settings->GetBackgroundData("a"), nullptr);
    EXPECT_THROW(settings->GetIconData("i"), Engine::DuplicateKeyError);

    // Two parts where the offset is a Vector3 of three: the parse gives nothing and the error
    // names the field.
    EXPECT_FALSE(EventResourceSettings::Parse(R"({"m_characterData": [{"m_offsetPosition": [1, 2]}]})", error));
    EXPECT_NE(error.find("m_offsetPosition"), std::string::npos) << error;
}

TEST(ScenarioModel, FileFaults) {
    const std::pair<const char*, const char*> cases[] = {
        {"{", "not JSON"}, {"[]", "an object"}, {R"({"name": 3})", "expected a string"},
        {R"({"commands": {}})", "expected a list"}, {R"({"name": "x", "extra": 1})", "no field of a scenario"}};
    for (const auto& [text, message] : cases) {
        auto read = ScenarioJson::Parse(text, "f.json");
        ASSERT_FALSE(read.issues.empty()) << text;
        // These faults lie outside the commands, and -1 marks that; command indices start at 0.
        EXPECT_EQ(read.issues.front().commandIndex, -1) << text;
        EXPECT_NE(read.issues.front().Text().find(message), std::string::npos) << read.issues.front().Text();
    }
    // No commands at all is a scenario, an empty one.
    auto empty = ScenarioJson::Parse(R"({"name": "Event_empty"})", "e.json");
    // Leaving out the list is fine, while the table above refuses one of the wrong kind, such as
    // {}.
    EXPECT_TRUE(empty.Ok());
    EXPECT_TRUE(empty.scenario->Commands().empty());
}

class ScenarioFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder.
        root = fs::path(::testing::TempDir()) / ("scenario_check_" + std::to_string(::getpid()));
        fs::remove_all(root);
        Write("EventScenario/Events/well.json", R"({"name": "Event_well", "commands": [{"type": "BattleSetCommand", "m_battleID": "b1"}]})");
        Write("StoryScenario/Story/one.json", R"({"name": "Story_one", "commands": []})");
        // The facts start out in step with the files: b1 is the battle well.json names, and both
        // keys have a file. A key is the path under the root with ScenarioAssets/ before it and
        // without .json.
        facts.battleIDs = {"b1"};
        facts.eventKeys = {{"event_well", "ScenarioAssets/EventScenario/Events/well"}};
        facts.storyKeys = {{"story_one", "ScenarioAssets/StoryScenario/Story/one"}};
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& relative, const std::string& text) {
        // Opening a file for writing does not make its folders, so they are made first.
        fs::create_directories((root / relative).parent_path());
        // The stream is a temporary: it closes at the end of the statement, so the text is written
        // out when Write returns.
        std::ofstream(root / relative) << text;
    }
    fs::path root;
    ScenarioMasterFacts facts;
};

TEST_F(ScenarioFolder, ACleanFolderPassesAndBuildsIntoTheAssets) {
    EXPECT_TRUE(ScenarioCheck::CheckFolder(root, facts).empty());
    // The output lies under the root, so TearDown clears it away too.
    const fs::path assets = root / "out";
    ScenarioCheck::Build(root, assets);
    EXPECT_TRUE(fs::exists(assets / "ScenarioAssets/EventScenario/Events/well.json"));
    std::ifstream catalogue(assets / "catalogue.scenario.json");
    // The extra parentheses keep this from being read as a function declaration.
    std::string text((std::istreambuf_iterator<char>(catalogue)), std::istreambuf_iterator<char>());
    // The entry is matched as a whole, so the order key, type, path and the lack of spaces count.
    // The path is the key with .json added.
    EXPECT_NE(text.find(R"("key":"ScenarioAssets/StoryScenario/Story/one","type":"TextAsset","path":"ScenarioAssets/StoryScenario/Story/one.json")"),
              std::string::npos)
        << text;
}

TEST_F(ScenarioFolder, UnknownBattlesAndMissingScenariosAreNamed) {
    // Swapping b1 for b2 makes the battle of well.json unknown. That no scenario uses b2 is no
    // fault: two issues are expected in all, this one and the story without a file.
    facts.battleIDs = {"b2"};
    facts.storyKeys.emplace_back("story_two", "ScenarioAssets/StoryScenario/Story/two");
    auto issues = ScenarioCheck::CheckFolder(root, facts);
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].commandIndex, 0);
    EXPECT_EQ(issues[0].field, "m_battleID");
    // The fault inside a scenario comes ahead of the missing file, and the indices used here
    // depend on that order.
    EXPECT_NE(issues[0].file.find("well.json"), std::string::npos);
    EXPECT_NE(issues[1].Text().find("missing: the scenario of the Story record story_two"), std::string::npos) << issues[1].Text();
    // A missing scenario is reported under the path where its file should be.
    EXPECT_NE(issues[1].file.find("StoryScenario/Story/two.json"), std::string::npos);
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
