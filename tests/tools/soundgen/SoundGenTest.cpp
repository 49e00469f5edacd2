/*
 * Checks the sound generator at three depths: the samples and WAV bytes of single clips, the rule
 * that picks a voice's pack, and the packs written to disk from the sample content. The last test
 * runs Generate into a temporary folder, reads the packs back into a map from pack id to voice
 * ids, and looks up in it the lines that the master tables ask for. The pack ids there have the
 * same form as PackOf's results, so the table of cases in the second test also explains what the
 * third expects.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "soundgen/SoundGen.h"

namespace Zelt::Tools::SoundGen {
namespace {

TEST(SoundGenTest, ClipsAreTheSameEveryRunAndTheirWavHeadersAddUp) {
    const std::pair<ClipKind, const char*> clips[] = {{ClipKind::Effect, "se_sys_Select"},
                                                      {ClipKind::Effect, "se_btl_CardMove"},
                                                      {ClipKind::Jingle, "jingle_btl_Win"},
                                                      {ClipKind::Song, "BGM_Title01"},
                                                      {ClipKind::Voice, "tirwen_title_voice_001_1"}};
    for (const auto& [kind, name] : clips) {
        const auto samples = Synthesize(kind, name);
        ASSERT_FALSE(samples.empty()) << name;
        // Synthesized again in the same process, so state carried from one call to the next would
        // show. Nothing is compared with stored samples: a deliberate change of a sound passes.
        EXPECT_EQ(samples, Synthesize(kind, name)) << name;
        const auto wav = EncodeWav(samples);
        const auto length = Engine::AudioClip::WavLength(wav);
        ASSERT_TRUE(length.has_value()) << name;
        // Counts one sample per frame, which holds for a single channel: twice kSampleRate samples
        // must read back as 2.0.
        EXPECT_FLOAT_EQ(*length, static_cast<float>(samples.size()) / static_cast<float>(kSampleRate)) << name;
        bool sounds = false;
        for (auto s : samples) sounds = sounds || s != 0;
        EXPECT_TRUE(sounds) << name << " is not silence";
    }
    // The checks above would also pass if the name were ignored; two songs must differ by name
    // alone.
    EXPECT_NE(Synthesize(ClipKind::Song, "BGM_Title01"), Synthesize(ClipKind::Song, "BGM_Home01"));
}

TEST(SoundGenTest, EachVoiceGoesToThePackOfTheSceneThatAsksForIt) {
    // Stands in for the groups named by the battle's tables. The two vg_card cases differ in this
    // alone: vg_card_attack is listed and goes to BattleVoice, vg_card_spell is not and goes to
    // SystemVoice.
    const std::set<std::string> tableGroups = {"vg_card_attack"};
    const struct {
        const char* group;
        const char* tag;
        const char* pack;
    } cases[] = {
        {"title_voice_001", "tirwen", "other/title_Voice"},
        {"company_call", "", "other/common_Voice"},
        {"btl_voice_win", "", "other/common_Voice"},
        {"home_voice_dungeon", "tirwen", "tirwen/tirwen_SystemVoice"},
        {"shop_voice_in", "mardle", "mardle/mardle_SystemVoice"},
        // The battle loads only battle voices: its own lines and the lines its tables name.
        {"btl_voice_win", "tirwen", "tirwen/tirwen_BattleVoice"},
        {"btl_voice_entry_boss", "tirwen", "tirwen/tirwen_BattleVoice"},
        {"enemy_voice_lose", "hollow_king", "hollow_king/hollow_king_BattleVoice"},
        {"spcard_voice_draw", "wisp_moth", "wisp_moth/wisp_moth_BattleVoice"},
        {"vg_card_attack", "tirwen", "tirwen/tirwen_BattleVoice"},
        {"vg_card_spell", "tirwen", "tirwen/tirwen_SystemVoice"},
    };
    // The cases also fix which rule wins: btl_voice_win without a tag goes to the common pack
    // despite its battle prefix, and title_voice_001 goes to the title pack despite its tag.
    for (const auto& c : cases) EXPECT_EQ(PackOf(c.group, c.tag, tableGroups), c.pack) << c.group << " " << c.tag;
}

// Every line the battle asks for, for the speakers it loads, stands in a pack the battle loads.
TEST(SoundGenTest, TheSampleContentsBattleLinesAreInTheirSpeakersBattleVoices) {
    namespace fs = std::filesystem;
    using nlohmann::json;
    const fs::path source(ZELT_TEST_SOURCE_DIR);
    const fs::path out = fs::temp_directory_path() / ("zelt-soundgen-" + std::to_string(::getpid()));
    // A failed ASSERT below returns before the clean-up at the end, so a folder left under a
    // reused process id is cleared before its packs can be counted as this run's.
    fs::remove_all(out);
    const Result result = Generate({source / "content/master", source / "content/sound/SoundCues.json", out});
    // The message is evaluated only on failure, when the list has a front.
    ASSERT_TRUE(result.skipped.empty()) << result.skipped.front();

    const auto read = [](const fs::path& path) {
        std::ifstream in(path);
        return json::parse(in, nullptr, false);
    };
    std::map<std::string, std::set<std::string>> packs;
    for (const auto& entry : fs::recursive_directory_iterator(out / "Voice/_DynamicSoundGroupCreator")) {
        if (!entry.is_regular_file()) continue;
        // The path below the voice folder without its extension, with forward slashes on any
        // platform: a file tirwen_BattleVoice in folder tirwen gives "tirwen/tirwen_BattleVoice".
        const std::string id = fs::relative(entry.path(), out / "Voice/_DynamicSoundGroupCreator").replace_extension().generic_string();
        const json pack = read(entry.path());
        // A pack's groups are named by VoiceID, not by the GroupID that the tables use.
        for (const auto& group : pack["groups"]) packs[id].insert(group["name"].get<std::string>());
    }
    // The groups the battle's sound view plays by name, and those its tables name.
    std::set<std::string> battleGroups = {"btl_voice_entry_normal", "btl_voice_entry_boss", "btl_voice_win",
                                          "btl_voice_lose", "btl_voice_bossEntry", "btl_voice_damage",
                                          "enemy_voice_damage", "enemy_voice_lose"};
    const std::pair<const char*, std::vector<const char*>> tables[] = {
        {"Card", {"CardVoiceGroupID", "VoiceGroupID"}}, {"EnemyAction", {"VoiceGroupID"}},
        {"EnemyActionPattern", {"VoiceGroupID"}},       {"SpecialCard", {"VoiceGroupID"}},
        {"SpecialCardGroup", {"VoiceGroupID"}}};
    // The contains test must come first: the row is const, and operator[] on a const json needs
    // the key to exist.
    for (const auto& [table, fields] : tables)
        for (const auto& row : read(source / "content/master" / (std::string(table) + ".json")))
            for (const char* field : fields)
                if (row.contains(field) && row[field].is_string()) battleGroups.insert(row[field].get<std::string>());
    battleGroups.erase("");

    int lines = 0;
    for (const auto& row : read(source / "content/master/Voice.json")) {
        const std::string group = row["GroupID"].get<std::string>();
        const std::string tag = row["Tag"].get<std::string>();
        // A group absent from battleGroups is skipped, not failed, so a new voice field in a
        // battle table has to be added to the list above to be checked.
        if (!battleGroups.contains(group) || tag.empty()) continue;
        const std::string id = row["VoiceID"].get<std::string>();
        // A pack that was not written becomes an empty set here, so the line fails the check
        // instead of throwing.
        EXPECT_TRUE(packs[tag + "/" + tag + "_BattleVoice"].contains(id)) << id << " of " << group;
        EXPECT_FALSE(packs[tag + "/" + tag + "_SystemVoice"].contains(id)) << id << " of " << group;
        ++lines;
    }
    EXPECT_GT(lines, 0) << "the sample content has no battle lines";
    // The battle's win voice of its playable character, the line whose absence kept every win silent.
    EXPECT_TRUE(packs["tirwen/tirwen_BattleVoice"].contains("tirwen_btl_voice_win_1"));
    // The character book loads each shown entry's battle voices and nothing else, so an action's voice
    // must stand there ("tirwen_hello" stood nowhere and the book's wave said nothing).
    std::map<std::string, std::string> speakerOfActions;
    for (const auto& entry : read(source / "content/master/CharaBook.json"))
        if (entry["ActionGroup"].is_string()) speakerOfActions[entry["ActionGroup"].get<std::string>()] = entry["VoiceTag"].get<std::string>();
    int spoken = 0;
    for (const auto& action : read(source / "content/master/CharaBookAction.json")) {
        if (!action["Voice"].is_string()) continue;
        // An action whose group no book entry names gets an empty tag; no pack has the id
        // "/_BattleVoice", so it fails below.
        const std::string tag = speakerOfActions[action["GroupID"].get<std::string>()];
        EXPECT_TRUE(packs[tag + "/" + tag + "_BattleVoice"].contains(action["Voice"].get<std::string>()))
            << action["ID"].get<std::string>() << " plays " << action["Voice"].get<std::string>();
        ++spoken;
    }
    // Without a spoken action the loop would pass having checked nothing.
    EXPECT_GT(spoken, 0);
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing and failing the test.
    fs::remove_all(out, ec);
}

}  // namespace
}  // namespace Zelt::Tools::SoundGen
