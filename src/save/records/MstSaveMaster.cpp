/*
 * Answers the save records' questions about master data by turning rows of the loaded tables into
 * plain structs, strings and numbers. Some lookups go to the table on each call and return their
 * own copies; those asked often keep what they read in a PerTable, which empties itself when it
 * sees a different table. On that second path a method peeks at the table, passes it to For and
 * only then tests it for null, so old rows are dropped even when no table is left. Pointers and
 * references handed out there point into the kept rows and last only until a call sees another
 * table.
 */
#include "save/records/MstSaveMaster.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/text/EnumNames.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Save::Parameter {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;

// The table from the current database, or null when none is loaded.
template <class Accessor>
auto TableOf(Accessor accessor) -> decltype(accessor()) {
    // The test comes before the call, so the accessor does not run without a database. The null
    // takes the accessor's own return type, and callers need only one check.
    if (!MstMemoryManager::Instance().IsDatabaseAvailable()) return nullptr;
    return accessor();
}

std::string Text(const MstString& value) { return value.Str(); }

// The values are matched to the row's fields by position. Six of the eight are strings, so two of
// them swapped would still compile and only show up as wrong data.
MstCardLevelRow LevelRow(const Mst::Class::CardLevel& r) {
    return {Text(r.CardID()), r.Level(), r.Cost(), Text(r.AbilityID()), Text(r.ID()),
            Text(r.TextGlossaryID()), Text(r.BattleTextGlossaryID()), Text(r.TargetReactionGroupID())};
}

// A buff type as its member name; empty for InValid.
std::string BuffName(Mst::Class::Buff::BuffType type) {
    return type == Mst::Class::Buff::BuffType::InValid ? std::string() : Engine::EnumName(type);
}

// What was read from one loaded table; dropped when another one (or none) is loaded. The table is
// held, so that a table loaded later can never take the old one's address.
template <class Value>
class PerTable {
public:
    Value& For(std::shared_ptr<const void> table) {
        if (table.get() != m_table.get()) {
            m_value = Value();
            m_table = std::move(table);
        }
        return m_value;
    }
    // The same for a table seen through MstMemoryManager::Peek: accessor() is asked for the reference only when
    // the table is not the one held.
    template <class Accessor>
    Value& For(const void* table, Accessor accessor) {
        // Comparing addresses first means that the usual case, the same table as last time, takes
        // no new reference. Null counts as a state of its own: going from a loaded table to null
        // empties the value, while null after null leaves it as it was.
        if (table != m_table.get()) {
            m_value = Value();
            m_table = TableOf(accessor);
        }
        return m_value;
    }

private:
    std::shared_ptr<const void> m_table;
    Value m_value;
};

// Hashed lookups by a string_view into string keys (rows are asked for by ID many times a battle).
struct SaveMasterKeyHash {
    using is_transparent = void;
    // Stored strings and string_view questions both arrive here as a string_view, so equal texts
    // hash alike. Together with is_transparent and equal_to<> this lets find() run without
    // building a std::string.
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
template <class Value>
using ByKey = std::unordered_map<std::string, Value, SaveMasterKeyHash, std::equal_to<>>;

// The same, remembering the last entry found: a card's questions come in runs (its cost, its power,
// its category), and comparing the key again is cheaper than hashing it. Nodes do not move, and the
// memory goes with the map when another table is loaded.
template <class Value>
struct LastKeyed {
    ByKey<Value> rows;
    // Points into rows, so it must never outlive them. PerTable replaces the whole struct at once,
    // which clears the map and this pointer together; code that erased single entries would have
    // to reset it as well.
    const std::pair<const std::string, Value>* last = nullptr;

    // Null means only that the last entry has another key, not that the key is unknown; the caller
    // then goes on to rows.find(). For the questions A, A, B the second is answered here and the
    // third is hashed.
    const std::pair<const std::string, Value>* Last(std::string_view key) const {
        return last && last->first == key ? last : nullptr;
    }
};

// Keeps table order and leaves out rows whose unlock condition is -1: conditions -1, 0 and 3 give
// the IDs of the second and third rows. Serves both the card and the charm table.
template <class Table>
std::vector<std::string> LockableIDs(const Table& table) {
    std::vector<std::string> ids;
    for (const auto& r : table.All())
        if (static_cast<int>(r->UnlockCondition()) != -1) ids.push_back(Text(r->ID()));
    return ids;
}

// The interface is const, yet lookups fill the caches below, hence the mutable members. Each cache
// follows its own table, so replacing one table leaves the rows read from the others in place.
class MstSaveMaster final : public ISaveMaster {
    mutable PerTable<LastKeyed<std::vector<MstCardLevelRow>>> m_levelsByCard;
    mutable PerTable<LastKeyed<MstCardRow>> m_cardsByID;
    // The optional tells "not read yet" from "read, and nothing can be locked". With a bare vector
    // an empty result would be read again on each call.
    mutable PerTable<std::optional<std::vector<std::string>>> m_lockableCards;
    mutable PerTable<std::optional<std::vector<std::string>>> m_lockableCharms;
    // Unset until the table has been searched; an empty string afterwards records that no row
    // qualified.
    mutable PerTable<std::optional<std::string>> m_firstDefaultCharacter;
    // Every card built asks for its abilities and its texts; a miss is kept as well.
    mutable PerTable<ByKey<std::optional<MstCardAbilityRow>>> m_abilitiesByID;
    using GlossaryRows = ByKey<Mst::Tables::GlossaryTable::Ptr>;
    // Language first, then master ID, so that switching languages never returns a row found under
    // the previous one. The entries of the earlier language stay and are used again on switching
    // back.
    mutable PerTable<std::map<std::string, GlossaryRows, std::less<>>> m_glossaryByLanguage;
    // A deck reads the groups at every change of its special cards: they are read once per loaded
    // table, glossary and language (the glossary is held, so that a later one cannot take its address).
    struct GroupsIn {
        // Together with the language this is the key of an entry. It may be null, for groups read
        // while no glossary was loaded.
        std::shared_ptr<const void> glossary;
        std::string language;
        std::vector<MstSpecialCardGroupRow> rows;
    };
    // A deque, because SpecialCardGroups returns references into its entries: push_back on a deque
    // leaves references to existing elements valid, while a growing vector would move them.
    mutable PerTable<std::deque<GroupsIn>> m_specialCardGroups;

    // The card's level rows in table order, read once per loaded table; null without a table.
    const std::vector<MstCardLevelRow>* LevelsOf(std::string_view cardID) const {
        const auto* table = MstMemoryManager::Peek<Mst::Tables::CardLevelTable>();
        auto& levels = m_levelsByCard.For(table, &MstMemoryManager::CardLevel);
        // Tested only after For has run, so rows of a table that is gone are already dropped. Null
        // stands for "no table"; a card without level rows gets an empty vector instead.
        if (!table) return nullptr;
        if (const auto* last = levels.Last(cardID)) return &last->second;
        auto it = levels.rows.find(cardID);
        if (it == levels.rows.end()) {
            std::vector<MstCardLevelRow> rows;
            for (const auto& r : table->FindByCardID(MstString::Borrow(cardID))) rows.push_back(LevelRow(*r));
            // The key is copied into a string of its own, since the caller's view may end before
            // the cache does. An empty list is stored too, so an unknown card is searched for in
            // the table only once.
            it = levels.rows.emplace(std::string(cardID), std::move(rows)).first;
        }
        // Taking the address is sound because unordered_map elements stay where they are when the
        // map grows, even if this emplace caused a rehash.
        levels.last = &*it;
        return &it->second;
    }

public:
    int SettingInt(std::string_view key, int defaultValue) const override {
        auto table = TableOf(&MstMemoryManager::Setting);
        // The default covers the missing table here, and is passed on to GetData for the table to
        // apply.
        return table ? table->GetData<int>(key, defaultValue) : defaultValue;
    }

    std::vector<MstCharacterRow> Characters() const override {
        std::vector<MstCharacterRow> rows;
        if (auto table = TableOf(&MstMemoryManager::Character)) {
            for (const auto& r : table->All())
                rows.push_back({Text(r->ID()), r->Order(), static_cast<int>(r->UnlockType())});
        }
        return rows;
    }
    // Every run state asks once; the answer is the same for as long as the table is.
    std::string FirstDefaultCharacterID() const override {
        // Peek gives a plain pointer without a reference; the For call below is what keeps the
        // table held while it is read.
        const auto* table = MstMemoryManager::Peek<Mst::Tables::CharacterTable>();
        auto& id = m_firstDefaultCharacter.For(table, &MstMemoryManager::Character);
        if (!table) return {};
        if (!id) {
            // Set to an empty string before the search, so that a table without a row of unlock
            // type 0 counts as searched and is not scanned again.
            id.emplace();
            for (const auto& r : table->All()) {
                if (static_cast<int>(r->UnlockType()) == 0) {
                    *id = Text(r->ID());
                    // Table order decides when several characters have unlock type 0; their
                    // Order() value plays no part.
                    break;
                }
            }
        }
        return *id;
    }
    std::vector<MstCostumeRow> Costumes() const override {
        std::vector<MstCostumeRow> rows;
        if (auto table = TableOf(&MstMemoryManager::Costume)) {
            for (const auto& r : table->All())
                rows.push_back({Text(r->ID()), Text(r->CharacterID()), static_cast<int>(r->UnlockType())});
        }
        return rows;
    }
    std::vector<MstStyleLevelRow> StyleLevels() const override {
        std::vector<MstStyleLevelRow> rows;
        if (auto table = TableOf(&MstMemoryManager::StyleLevel)) {
            for (const auto& r : table->All())
                rows.push_back({Text(r->ID()), Text(r->StyleID()), Text(r->AbilityID()), Text(r->Condition())});
        }
        return rows;
    }
    // Read in place: a finished story asks this, and copying every row's texts cost a run dozens of blocks.
    void AppendStyleLevelIDsUnlockedBy(std::string_view condition, std::vector<std::string>& out) const override {
        if (auto table = TableOf(&MstMemoryManager::StyleLevel)) {
            // Matching IDs are added behind what the caller already has in out, which is neither
            // cleared nor checked for duplicates. Conditions must match exactly as text.
            for (const auto& r : table->All())
                if (r->Condition().View() == condition) out.push_back(r->ID().Str());
        }
    }
    std::optional<MstStyleAbilityRow> FindStyleAbility(std::string_view id) const override {
        auto table = TableOf(&MstMemoryManager::StyleAbility);
        if (!table) return std::nullopt;
        // r is a reference to what the lookup returned, so the values are copied into the result
        // while the local table is still held. The other Find methods that return an optional
        // struct follow the same pattern.
        const auto& r = table->FindByID(MstString::Borrow(id));
        if (!r) return std::nullopt;
        return MstStyleAbilityRow{Text(r->ID()), static_cast<int>(r->Type()), Text(r->TypeValue())};
    }
    std::optional<int> StyleMaxHP(std::string_view id) const override {
        auto table = TableOf(&MstMemoryManager::Style);
        if (!table) return std::nullopt;
        const auto& r = table->FindByID(MstString::Borrow(id));
        if (!r) return std::nullopt;
        return r->MaxHP();
    }

    std::vector<MstCardRow> Cards() const override {
        std::vector<MstCardRow> rows;
        if (auto table = TableOf(&MstMemoryManager::Card)) {
            for (const auto& r : table->All()) rows.push_back(CardRow(*r));
        }
        return rows;
    }
    // Goes to the table itself and returns copies the caller may keep across a reload, unlike
    // FindCardLevel, whose pointer leads into the cache.
    std::vector<MstCardLevelRow> CardLevels(std::string_view cardID) const override {
        std::vector<MstCardLevelRow> rows;
        if (auto table = TableOf(&MstMemoryManager::CardLevel)) {
            for (const auto& r : table->FindByCardID(MstString::Borrow(cardID))) rows.push_back(LevelRow(*r));
        }
        return rows;
    }
    // Rows are kept per card once read (every card is built several times a battle), for as long as
    // the same card level table is loaded.
    const MstCardLevelRow* FindCardLevel(std::string_view cardID, int level) const override {
        const auto* rows = LevelsOf(cardID);
        if (!rows) return nullptr;
        // The level is compared by value, not used as an index, so gaps and any row order are
        // fine. Rows with levels 1, 2 and 4 give null for 3. If a level occurs twice, the first
        // row in table order wins.
        for (const auto& row : *rows)
            if (row.level == level) return &row;
        return nullptr;
    }
    std::optional<int> MaxCardLevel(std::string_view cardID) const override {
        const auto* rows = LevelsOf(cardID);
        // Stays unset both without a table and for a card with no rows. Starting from unset rather
        // than 0 lets the first row count whatever its level: levels 1, 3, 2 give 3.
        std::optional<int> highest;
        if (!rows) return highest;
        for (const auto& row : *rows)
            if (!highest || row.level > *highest) highest = row.level;
        return highest;
    }
    std::optional<MstCardAbilityRow> FindCardAbility(std::string_view id) const override {
        const MstCardAbilityRow* row = FindCardAbilityRow(id);
        // Copies the kept row, so this result stays good after another table is loaded; the
        // pointer from FindCardAbilityRow does not.
        return row ? std::optional<MstCardAbilityRow>(*row) : std::nullopt;
    }
    // The kept row itself (cards read theirs each time a battle builds them).
    const MstCardAbilityRow* FindCardAbilityRow(std::string_view id) const override {
        const auto* table = MstMemoryManager::Peek<Mst::Tables::CardAbilityTable>();
        auto& rows = m_abilitiesByID.For(table, &MstMemoryManager::CardAbility);
        if (!table) return nullptr;
        auto it = rows.find(id);
        if (it == rows.end()) {
            std::optional<MstCardAbilityRow> row;
            if (const auto& r = table->FindByID(MstString::Borrow(id))) {
                row = MstCardAbilityRow{Text(r->ID()),
                                        static_cast<int>(r->AbilityType()),
                                        static_cast<int>(r->Condition()),
                                        static_cast<int>(r->Target()),
                                        Text(r->EffectValue()),
                                        Text(r->CommentaryGlossaryID()),
                                        BuffName(r->TryGetBuffType())};
            }
            // An unknown ID is stored as an empty optional, so asking again ends at the map and
            // does not reach the table.
            it = rows.emplace(std::string(id), std::move(row)).first;
        }
        // Two cases are told apart here: an entry holding a row gives its address, and an entry
        // recording a miss gives null. The address stays good as more abilities are added.
        return it->second ? &*it->second : nullptr;
    }
    std::optional<MstSpecialCardRow> FindSpecialCard(std::string_view id) const override {
        auto table = TableOf(&MstMemoryManager::SpecialCard);
        if (!table) return std::nullopt;
        const auto& r = table->FindByID(MstString::Borrow(id));
        if (!r) return std::nullopt;
        return MstSpecialCardRow{Text(r->ID()),         Text(r->AbilityID()),
                                 Text(r->Background()), Text(r->TextGlossarySummonID()),
                                 Text(r->TextGlossaryPassiveID()), r->Turn()};
    }
    // No value means that the glossary has no such row in the current language; a row whose name
    // is empty still gives an empty string.
    std::optional<std::string> GlossaryName(std::string_view masterID) const override {
        auto row = FindGlossary(masterID);
        if (!row) return std::nullopt;
        return Text(row->Name());
    }
    std::optional<std::string> GlossaryText(std::string_view masterID) const override {
        auto row = FindGlossary(masterID);
        if (!row) return std::nullopt;
        return Text(row->Text());
    }
    std::vector<MstCharmRow> Charms() const override {
        std::vector<MstCharmRow> rows;
        if (auto table = TableOf(&MstMemoryManager::Charm)) {
            for (const auto& r : table->All()) {
                rows.push_back({Text(r->ID()), Text(r->AbilityID()), Text(r->SubAbilityLotteryID()),
                                static_cast<int>(r->UnlockCondition())});
            }
        }
        return rows;
    }
    std::optional<MstCharmAbilityRow> FindCharmAbility(std::string_view id) const override {
        auto table = TableOf(&MstMemoryManager::CharmAbility);
        if (!table) return std::nullopt;
        const auto& r = table->FindByID(MstString::Borrow(id));
        if (!r) return std::nullopt;
        return MstCharmAbilityRow{Text(r->ID()),
                                  static_cast<int>(r->Type()),
                                  Text(r->TypeValue()),
                                  static_cast<int>(r->Timing()),
                                  static_cast<int>(r->Target()),
                                  Text(r->TargetValue()),
                                  Text(r->CommentaryGlossaryID()),
                                  BuffName(r->TryGetBuffType())};
    }
    std::vector<MstCharmAbilityPackRow> CharmAbilityPacks(std::string_view groupID) const override {
        std::vector<MstCharmAbilityPackRow> rows;
        if (auto table = TableOf(&MstMemoryManager::CharmAbilityPack)) {
            for (const auto& r : table->FindByGroupID(MstString::Borrow(groupID)))
                rows.push_back({Text(r->GroupID()), Text(r->AbilityID()), r->Weight(), Text(r->StyleID())});
        }
        return rows;
    }
    const std::vector<MstSpecialCardGroupRow>& SpecialCardGroups() const override {
        // The method returns a reference, so the empty answer needs an object that outlives the
        // call.
        static const std::vector<MstSpecialCardGroupRow> none;
        const auto* table = MstMemoryManager::Peek<Mst::Tables::SpecialCardGroupTable>();
        auto& texts = m_specialCardGroups.For(table, &MstMemoryManager::SpecialCardGroup);
        if (!table) return none;
        // The texts are the glossary's in the language selected now.
        const auto* glossary = MstMemoryManager::Peek<Mst::Tables::GlossaryTable>();
        const std::string language = Mst::MasterLanguage::CurrentKey();
        // Both parts must match. With the same glossary, going from language A to B and back to A
        // reads the groups twice, not three times, because the entry for A is still there.
        for (const auto& in : texts)
            if (in.glossary.get() == glossary && in.language == language) return in.rows;
        // The glossary is held before the texts are read, so its address stays a valid key for as
        // long as the entry exists. The entry goes when the group table is replaced.
        GroupsIn in{glossary ? TableOf(&MstMemoryManager::Glossary) : nullptr, language, {}};
        for (const auto& r : table->All())
            in.rows.push_back({Text(r->ID()), r->GetCombinationTargetIDs(), Text(r->CombinationAbilityText())});
        texts.push_back(std::move(in));
        return texts.back().rows;
    }

    std::optional<MstStoryRow> FindStory(std::string_view character, int timing,
                                         std::string_view timingValue) const override {
        auto table = TableOf(&MstMemoryManager::Story);
        if (!table) return std::nullopt;
        using Timing = Mst::Class::Story::TimingType;
        Mst::Tables::StoryTable::Ptr story;
        const auto key = std::make_tuple(MstString::Borrow(character), static_cast<Timing>(timing),
                                         MstString::Borrow(timingValue));
        // All three parts of the key must match together. The int timing is cast to the table's
        // enum for the search and back to int in the result.
        if (!table->TryFindByCharacterAndTimingAndTimingValue(key, story)) return std::nullopt;
        return MstStoryRow{Text(story->ID()), Text(story->Address()), static_cast<int>(story->Timing())};
    }
    std::optional<std::string> MissionAreaNameID(std::string_view missionID) const override {
        auto table = TableOf(&MstMemoryManager::Mission);
        if (!table) return std::nullopt;
        const auto& r = table->FindByMissionID(MstString::Borrow(missionID));
        if (!r) return std::nullopt;
        return Text(r->AreaNameID());
    }
    std::vector<MstMissionLevelRow> MissionLevels(std::string_view missionID) const override {
        std::vector<MstMissionLevelRow> rows;
        if (auto table = TableOf(&MstMemoryManager::MissionLevel)) {
            // Rows come in the order the table gives them, with no sorting here; callers that need
            // a certain index or the highest level have to search for it.
            for (const auto& r : table->FindByMissionID(MstString::Borrow(missionID)))
                rows.push_back({Text(r->ID()), r->Index(), r->Level()});
        }
        return rows;
    }

    std::optional<MstCharacterRow> FindCharacter(std::string_view id) const override {
        auto table = TableOf(&MstMemoryManager::Character);
        if (!table) return std::nullopt;
        const auto& r = table->FindByID(MstString::Borrow(id));
        if (!r) return std::nullopt;
        return MstCharacterRow{Text(r->ID()), r->Order(), static_cast<int>(r->UnlockType())};
    }
    std::optional<MstCostumeRow> FindCostume(std::string_view id) const override {
        auto table = TableOf(&MstMemoryManager::Costume);
        if (!table) return std::nullopt;
        const auto& r = table->FindByID(MstString::Borrow(id));
        if (!r) return std::nullopt;
        return MstCostumeRow{Text(r->ID()), Text(r->CharacterID()), static_cast<int>(r->UnlockType())};
    }
    std::optional<MstStyleLevelRow> FindStyleLevel(std::string_view id) const override {
        auto table = TableOf(&MstMemoryManager::StyleLevel);
        if (!table) return std::nullopt;
        const auto& r = table->FindByID(MstString::Borrow(id));
        if (!r) return std::nullopt;
        return MstStyleLevelRow{Text(r->ID()), Text(r->StyleID()), Text(r->AbilityID()), Text(r->Condition())};
    }
    // Rows are kept once read: cards are asked for their category and rarity many times a battle.
    const MstCardRow* FindCard(std::string_view id) const override {
        const auto* table = MstMemoryManager::Peek<Mst::Tables::CardTable>();
        auto& cards = m_cardsByID.For(table, &MstMemoryManager::Card);
        if (!table) return nullptr;
        if (const auto* last = cards.Last(id)) return &last->second;
        auto it = cards.rows.find(id);
        if (it == cards.rows.end()) {
            const auto& r = table->FindByID(MstString::Borrow(id));
            // Unlike abilities, an unknown card is not recorded, so each such question searches
            // the table again. Returning here also leaves cards.last on the card found before.
            if (!r) return nullptr;
            it = cards.rows.emplace(std::string(id), CardRow(*r)).first;
        }
        cards.last = &*it;
        return &it->second;
    }
    // Read once per loaded table: lock checks ask again for as long as nothing can be locked, so the
    // table is looked at without taking a reference.
    const std::vector<std::string>& LockableCardIDs() const override {
        const auto* table = MstMemoryManager::Peek<Mst::Tables::CardTable>();
        auto& ids = m_lockableCards.For(table, &MstMemoryManager::Card);
        // Without a table an empty list is stored under null. It cannot hide cards loaded later,
        // because For sees a different address then and clears it, and the IDs are read at the
        // next call.
        if (!ids) ids = table ? LockableIDs(*table) : std::vector<std::string>();
        return *ids;
    }
    const std::vector<std::string>& LockableCharmIDs() const override {
        const auto* table = MstMemoryManager::Peek<Mst::Tables::CharmTable>();
        auto& ids = m_lockableCharms.For(table, &MstMemoryManager::Charm);
        if (!ids) ids = table ? LockableIDs(*table) : std::vector<std::string>();
        return *ids;
    }
    std::optional<MstCharmRow> FindCharm(std::string_view id) const override {
        auto table = TableOf(&MstMemoryManager::Charm);
        if (!table) return std::nullopt;
        const auto& r = table->FindByID(MstString::Borrow(id));
        if (!r) return std::nullopt;
        return MstCharmRow{Text(r->ID()), Text(r->AbilityID()), Text(r->SubAbilityLotteryID()),
                           static_cast<int>(r->UnlockCondition())};
    }

private:
    // Shared by Cards and FindCard, so that a listed card and a looked-up one are filled in the
    // same way.
    static MstCardRow CardRow(const Mst::Class::Card& r) {
        return {Text(r.ID()), static_cast<int>(r.Category()), r.Rarity(), static_cast<int>(r.UnlockCondition()),
                Text(r.TargetReactionGroupID())};
    }
    // The row in the language selected now; kept per language, a miss as well.
    Mst::Tables::GlossaryTable::Ptr FindGlossary(std::string_view masterID) const {
        const auto* table = MstMemoryManager::Peek<Mst::Tables::GlossaryTable>();
        auto& languages = m_glossaryByLanguage.For(table, &MstMemoryManager::Glossary);
        if (!table) return nullptr;
        // Asked on each call, so a language change takes effect at the next lookup without
        // clearing anything.
        const std::string language = Mst::MasterLanguage::CurrentKey();
        auto lang = languages.find(language);
        if (lang == languages.end()) lang = languages.emplace(language, GlossaryRows()).first;
        auto& rows = lang->second;
        auto it = rows.find(masterID);
        if (it == rows.end()) {
            Mst::Tables::GlossaryTable::Ptr row;
            // Set back to null on failure, so the stored miss does not depend on what the search
            // left in row.
            if (!table->TryFindByMasterID(masterID, row)) row = nullptr;
            it = rows.emplace(std::string(masterID), std::move(row)).first;
        }
        return it->second;
    }
};

}  // namespace

// Each call makes a separate object whose caches start empty.
std::shared_ptr<const ISaveMaster> MakeMstSaveMaster() { return std::make_shared<MstSaveMaster>(); }

void InstallMstSaveMaster() { SaveMaster::Set(MakeMstSaveMaster()); }

}  // namespace Zelt::App::Save::Parameter
