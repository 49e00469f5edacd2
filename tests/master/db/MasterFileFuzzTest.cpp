// A bounded fuzz run over the master data reader: mutations of a built file, from a fixed seed, must
// each load or fail with FormatError; never crash, hang or allocate without bound (the sanitizer
// build runs this too). Whatever loads is then used the way the game and the tools use it.

#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "MasterTestBytes.h"
#include "engine/runtime/Errors.h"
#include "master/db/DatabaseBuilder.h"
#include "master/db/MemoryDatabase.h"
#include "master/records/MasterCatalog.h"

namespace Zelt::App::Mst {
namespace {

using namespace Testing;
using namespace Class;
using namespace Tables;

Bytes BuiltFile() {
    DatabaseBuilder builder;
    std::vector<std::shared_ptr<const Rest>> rests;
    for (int i = 0; i < 12; ++i) rests.push_back(MakeRest(("rest_" + std::to_string(i)).c_str(), i * 5));
    builder.Append<RestTable>(rests);
    std::vector<std::shared_ptr<const Glossary>> texts;
    const char* languages[] = {"ja", "en_US"};
    for (int i = 0; i < 10; ++i) {
        for (int l = 0; l < 2; ++l) {
            std::string id = "g" + std::to_string(i * 2 + l);
            texts.push_back(std::make_shared<const Glossary>(Glossary::Fields{
                id, "key_" + std::to_string(i), languages[l], l == 0 ? "名前" : "Name", "text of " + id, {}}));
        }
    }
    builder.Append<GlossaryTable>(texts);
    std::vector<std::shared_ptr<const Character>> characters;
    for (int i = 0; i < 3; ++i) {
        characters.push_back(std::make_shared<const Character>(Character::Fields{
            "chara_" + std::to_string(i), i, static_cast<Character::CharacterUnlockType>(i % 2), "", "", ""}));
    }
    builder.Append<CharacterTable>(characters);
    std::vector<std::shared_ptr<const Map>> maps{std::make_shared<const Map>(Map::Fields{"m1", 1}),
                                                 std::make_shared<const Map>(Map::Fields{"m2", 2})};
    builder.Append<MapTable>(maps);
    return builder.Build();
}

// Uses a loaded database as callers do: every table dumped and validated, lookups by every key.
std::size_t Exercise(const MemoryDatabase& db) {
    std::size_t seen = db.Validate().Failures().size();
    for (const auto& table : db.Tables()) {
        if (table) seen += table->ToJson().dump().size();
    }
    auto rests = db.Get<RestTable>();
    for (const auto& rest : rests->All()) seen += rests->FindByID(rest->ID()) != nullptr;
    auto glossary = db.Get<GlossaryTable>();
    for (const auto& row : glossary->SortByMasterIDAndLaungage()) {
        seen += glossary->FindByMasterIDAndLaungage({row->MasterID(), row->Laungage()}) != nullptr;
    }
    seen += db.ToDatabaseBuilder().Build().size();
    return seen;
}

void Mutate(Bytes& file, std::mt19937& rng) {
    auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    static constexpr std::uint8_t kInteresting[] = {0x00, 0x7f, 0x80, 0x90, 0xc0, 0xc1, 0xcc, 0xce, 0xd2, 0xd9,
                                                    0xdc, 0xdd, 0xde, 0xdf, 0xc7, 0xc9, 0x63, 0x62, 0xff, 0xed};
    const int edits = 1 + static_cast<int>(below(4));
    for (int e = 0; e < edits && !file.empty(); ++e) {
        switch (below(7)) {
            case 0:  // flip bits
                file[below(file.size())] ^= static_cast<std::uint8_t>(1u << below(8));
                break;
            case 1:  // a byte that changes what follows
                file[below(file.size())] = kInteresting[below(std::size(kInteresting))];
                break;
            case 2:  // a large count or length
                if (file.size() > 5) {
                    std::size_t at = below(file.size() - 4);
                    for (int i = 1; i < 5; ++i) file[at + static_cast<std::size_t>(i)] = 0xff;
                }
                break;
            case 3:  // cut
                file.resize(below(file.size()));
                break;
            case 4:  // insert
                file.insert(file.begin() + static_cast<std::ptrdiff_t>(below(file.size())),
                            kInteresting[below(std::size(kInteresting))]);
                break;
            case 5:  // remove
                file.erase(file.begin() + static_cast<std::ptrdiff_t>(below(file.size())));
                break;
            default: {  // copy a run of bytes elsewhere
                std::size_t from = below(file.size()), to = below(file.size());
                std::size_t count = std::min<std::size_t>(below(16) + 1, file.size() - std::max(from, to));
                std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(from), count,
                            file.begin() + static_cast<std::ptrdiff_t>(to));
                break;
            }
        }
    }
}

TEST(MasterFileFuzz, MutatedFilesLoadOrFailCleanly) {
    const Bytes original = BuiltFile();
    ASSERT_NO_THROW(Exercise(*MemoryDatabase::FromBytes(original, MasterCatalog())));
    std::mt19937 rng(0x5eed2026u);
    int loaded = 0, refused = 0;
    for (int i = 0; i < 8000; ++i) {
        Bytes file = original;
        Mutate(file, rng);
        std::shared_ptr<const MemoryDatabase> db;
        try {
            db = MemoryDatabase::FromBytes(file, MasterCatalog());
        } catch (const Engine::FormatError&) {
            ++refused;
            continue;
        }
        ++loaded;
        // Only what was checked is there: no more records than bytes, texts all UTF-8.
        std::size_t records = 0;
        for (const auto& table : db->Tables()) records += table ? table->Count() : 0;
        EXPECT_LE(records, file.size());
        Exercise(*db);
    }
    // Both outcomes must occur, or the mutations are too weak (or too strong) to mean anything.
    EXPECT_GT(loaded, 50);
    EXPECT_GT(refused, 50);
}

}  // namespace
}  // namespace Zelt::App::Mst
