/*
 * Gives save tests a fixture whose master data is plain containers, which a test fills through
 * Master() before it runs the code it checks. FakeMaster looks into those containers at the time
 * of each query, so rows changed in the middle of a test show in the next answer. The fixture
 * installs that master and an in-memory preference backend in process-wide places and resets the
 * user data on both ends, so one test's state does not reach the next. ReadShared builds single
 * records from JSON text.
 */
#pragma once
// A headless app, a memory preference store and a scripted master for the save tests.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Json.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/testkit/TestApp.h"
#include "save/records/SaveMaster.h"
#include "save/store/UserData.h"

namespace Zelt::App::Save::Test {

using namespace Zelt::App::Save::Parameter;

// A test fills only the tables it needs: a missing entry answers with nullopt, an empty list or
// the caller's default. The row vectors may hold duplicate IDs, and the Find methods then return
// the first match. The maps use std::less<> so that find takes a string_view without building a
// std::string.
struct FakeMaster : ISaveMaster {
    std::map<std::string, int, std::less<>> settings;
    std::vector<MstCharacterRow> characters;
    std::vector<MstCostumeRow> costumes;
    std::vector<MstStyleLevelRow> styleLevels;
    std::vector<MstStyleAbilityRow> styleAbilities;
    std::map<std::string, int, std::less<>> styleMaxHP;
    std::vector<MstCardRow> cards;
    std::vector<MstCardLevelRow> cardLevels;
    std::vector<MstCardAbilityRow> cardAbilities;
    std::vector<MstSpecialCardRow> specialCards;
    std::map<std::string, std::string, std::less<>> glossaryNames;
    std::map<std::string, std::string, std::less<>> glossaryTexts;
    std::vector<MstCharmRow> charms;
    std::vector<MstCharmAbilityRow> charmAbilities;
    std::vector<MstCharmAbilityPackRow> packs;
    std::vector<MstSpecialCardGroupRow> groups;
    std::vector<std::pair<std::string, MstStoryRow>> stories;  // "character|timing|value" -> row
    std::map<std::string, std::string, std::less<>> areaNames;
    std::map<std::string, std::vector<MstMissionLevelRow>, std::less<>> missionLevels;

    // Defined in SaveTestSupport.cpp, so that the overrides below are compiled there only.
    ~FakeMaster() override;

    int SettingInt(std::string_view key, int defaultValue) const override {
        auto it = settings.find(key);
        return it == settings.end() ? defaultValue : it->second;
    }
    std::vector<MstCharacterRow> Characters() const override { return characters; }
    std::vector<MstCostumeRow> Costumes() const override { return costumes; }
    std::vector<MstStyleLevelRow> StyleLevels() const override { return styleLevels; }
    std::optional<MstStyleAbilityRow> FindStyleAbility(std::string_view id) const override {
        for (const auto& row : styleAbilities)
            if (row.id == id) return row;
        return std::nullopt;
    }
    std::optional<int> StyleMaxHP(std::string_view id) const override {
        auto it = styleMaxHP.find(id);
        if (it == styleMaxHP.end()) return std::nullopt;
        return it->second;
    }
    std::vector<MstCardRow> Cards() const override { return cards; }
    // Rows come back in the order the test added them; nothing sorts them by level.
    std::vector<MstCardLevelRow> CardLevels(std::string_view cardID) const override {
        std::vector<MstCardLevelRow> rows;
        for (const auto& row : cardLevels)
            if (row.cardID == cardID) rows.push_back(row);
        return rows;
    }
    std::optional<MstCardAbilityRow> FindCardAbility(std::string_view id) const override {
        for (const auto& row : cardAbilities)
            if (row.id == id) return row;
        return std::nullopt;
    }
    std::optional<MstSpecialCardRow> FindSpecialCard(std::string_view id) const override {
        for (const auto& row : specialCards)
            if (row.id == id) return row;
        return std::nullopt;
    }
    std::optional<std::string> GlossaryName(std::string_view id) const override {
        auto it = glossaryNames.find(id);
        if (it == glossaryNames.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::string> GlossaryText(std::string_view id) const override {
        auto it = glossaryTexts.find(id);
        if (it == glossaryTexts.end()) return std::nullopt;
        return it->second;
    }
    std::vector<MstCharmRow> Charms() const override { return charms; }
    std::optional<MstCharmAbilityRow> FindCharmAbility(std::string_view id) const override {
        for (const auto& row : charmAbilities)
            if (row.id == id) return row;
        return std::nullopt;
    }
    std::vector<MstCharmAbilityPackRow> CharmAbilityPacks(std::string_view groupID) const override {
        std::vector<MstCharmAbilityPackRow> rows;
        for (const auto& row : packs)
            if (row.groupID == groupID) rows.push_back(row);
        return rows;
    }
    // Hands out the vector itself, not a copy, so references into it go bad once a test clears or
    // reassigns groups.
    const std::vector<MstSpecialCardGroupRow>& SpecialCardGroups() const override { return groups; }
    std::optional<MstStoryRow> FindStory(std::string_view character, int timing,
                                         std::string_view value) const override {
        // Character "c1", timing 2 and value "v" give "c1|2|v"; an empty value keeps the last bar,
        // "c1|2|". The key in stories must match this exactly.
        std::string key = std::string(character) + "|" + std::to_string(timing) + "|" + std::string(value);
        for (const auto& [k, row] : stories)
            if (k == key) return row;
        return std::nullopt;
    }
    std::optional<std::string> MissionAreaNameID(std::string_view id) const override {
        auto it = areaNames.find(id);
        if (it == areaNames.end()) return std::nullopt;
        return it->second;
    }
    std::vector<MstMissionLevelRow> MissionLevels(std::string_view id) const override {
        auto it = missionLevels.find(id);
        // The empty vector is spelled out because a bare {} cannot be an operand of the
        // conditional operator.
        return it == missionLevels.end() ? std::vector<MstMissionLevelRow>{} : it->second;
    }
};

// Records that cannot be copied or moved, read from text; null when the text is no such record.
template <class T>
std::shared_ptr<T> ReadShared(std::string_view text) {
    // The record is made on the heap first and filled in place, since it could not be moved there
    // afterwards. When reading fails part way, the partly filled record is dropped with the local
    // pointer.
    auto json = Engine::Json::Parse(text);
    auto record = std::make_shared<T>();
    if (!json || !Engine::Json::ReadInto(*record, *json)) return nullptr;
    return record;
}

class SaveTest : public ::testing::Test {
protected:
    SaveTest();
    ~SaveTest() override;

    Engine::PreferenceStore& Store() { return Engine::PreferenceStore::Instance(); }
    UserData& User() { return UserData::Instance(); }
    FakeMaster& Master() { return *m_master; }
    // rfind with position 0 tries a match only at the start of the line: "Save" finds "Save done"
    // but not "No Save". An empty prefix returns every info line.
    std::vector<std::string> InfoLinesStartingWith(const std::string& prefix) {
        std::vector<std::string> lines;
        for (const auto& line : m_app.Log().Lines(Engine::LogLevel::Info))
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }

    // As a member it is built before the constructor's body and destroyed after the destructor's,
    // so the app is there while the backend and master are swapped.
    Engine::Test::TestApp m_app{{.seed = 7}};
    // Not owned: it points into the backend held by the preference store and must not be used once
    // another backend is set.
    Engine::MemoryPreferenceBackend* m_backend = nullptr;
    // The same object is given to SaveMaster::Set, so edits through Master() need no second call
    // to install them.
    std::shared_ptr<FakeMaster> m_master;
};

}  // namespace Zelt::App::Save::Test
