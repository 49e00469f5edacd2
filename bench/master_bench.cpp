// Master database: loading a large file, the floor of that load (decompression and one MessagePack
// walk, no records), the header check of many names, and key lookups in the loaded tables.
// ZELT_MASTER_BENCH_FILE=<path> also writes the generated file there (for `masterdb validate`).
// Memory: run under /usr/bin/time -v for the peak resident size.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "AllocCount.h"
#include "engine/data/MsgPackReader.h"
#include "master/db/DatabaseBuilder.h"
#include "master/db/MasterFile.h"
#include "master/db/MemoryDatabase.h"
#include "master/records/DeclaredTables.h"
#include "master/records/MasterCatalog.h"

using namespace Zelt::App::Mst;

namespace {

// Gives 29,500 * 4 = 118,000 glossary rows, by far the largest table of the file.
constexpr int kGlossaryKeys = 29'500;  // four rows each, one per language
// The order matters: MakeFixture treats index 1 as the one Latin language, and it turns a row
// number into a language by r % 4.
constexpr const char* kLanguages[] = {"ja", "en_US", "zh_TW", "zh_CN"};

// Deterministic pseudo-text: words from a fixed vocabulary, so LZ4 finds about as much repetition
// as in real prose rather than the trivial runs of counters.
class TextMaker {
public:
    // The fixed seed gives the same text on every run with the same standard library. All draws
    // share one generator, so adding, removing or reordering a draw changes all text made after
    // it.
    TextMaker() : m_rng(20240607u) {
        for (int i = 0; i < 4000; ++i) m_latin.push_back(MakeWord(false));
        for (int i = 0; i < 4000; ++i) m_kana.push_back(MakeWord(true));
    }

    // Both bounds are inclusive, and a minimum of 0 can give an empty string. Kana words are
    // joined without spaces, Latin ones with a single space between them.
    std::string Words(int minCount, int maxCount, bool kana) {
        const auto& vocabulary = kana ? m_kana : m_latin;
        int count = std::uniform_int_distribution<int>(minCount, maxCount)(m_rng);
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i > 0 && !kana) text += ' ';
            text += vocabulary[Pick(vocabulary.size())];
        }
        return text;
    }
    // Uniform index in 0..n-1. n must be at least 1, since n - 1 is unsigned and would wrap at
    // zero.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng); }

private:
    // Makes a word of 2 to 8 characters, which is 6 to 24 bytes for kana. Nothing stops the same
    // word from being drawn twice into a vocabulary.
    std::string MakeWord(bool kana) {
        int length = std::uniform_int_distribution<int>(2, 8)(m_rng);
        std::string word;
        for (int i = 0; i < length; ++i) {
            if (kana) {
                // Hiragana U+3041..U+3093, three bytes of UTF-8 each.
                auto c = static_cast<unsigned>(0x3041 + Pick(0x53));
                // Packs the code point's top 4, middle 6 and low 6 bits into three bytes. Pick(1)
                // gives U+3042, which becomes E3 81 82.
                word += static_cast<char>(0xE0 | (c >> 12));
                word += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                word += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                word += static_cast<char>('a' + Pick(26));
            }
        }
        return word;
    }

    std::mt19937 m_rng;
    std::vector<std::string> m_latin;
    std::vector<std::string> m_kana;
};

// Numbered("GL", 5) gives "GL0000005". The zero padding keeps text order equal to number order,
// and names stay the same length for numbers up to 9,999,999.
std::string Numbered(const char* prefix, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%07d", prefix, n);
    return buffer;
}

// The shape in which each block of MakeFixture hands a table's records to the builder: shared, and
// constant once made.
template <class T>
using Rows = std::vector<std::shared_ptr<const T>>;

// Input shared by the benchmarks through g_fixture. The three key vectors run in parallel: entry k
// of each describes the same glossary row, once by its ID and once by its term and language.
struct Fixture {
    std::vector<std::uint8_t> file;
    std::size_t plainBytes = 0;     // decoded slices together
    std::size_t glossaryRows = 0;
    std::vector<std::string> glossaryIDs;         // lookup keys, in a scattered order
    std::vector<std::string> glossaryMasterIDs;   // paired with the language below
    std::vector<std::string> glossaryLanguages;
};

// Fills the tables one block at a time, builds the file, reads it back to measure its decoded
// size, then draws the lookup keys. The blocks draw from one TextMaker, so their order is part of
// what makes the content repeatable.
Fixture MakeFixture() {
    using namespace Class;
    TextMaker text;
    Fixture fixture;
    DatabaseBuilder builder;

    {
        Rows<Glossary> rows;
        rows.reserve(kGlossaryKeys * 4);
        for (int key = 0; key < kGlossaryKeys; ++key) {
            for (int language = 0; language < 4; ++language) {
                bool kana = language != 1;  // only en_US is Latin text
                Glossary::Fields f;
                // Numbers the rows without gaps: key 2 with language 3 is row 11, "GL0000011". The
                // lookup keys drawn at the end invert this formula, so the two must change
                // together.
                f.ID = Numbered("GL", key * 4 + language);
                f.MasterID = Numbered("Term_", key);
                f.Laungage = kLanguages[language];
                f.Name = text.Words(1, 3, kana);
                f.Text = text.Words(8, 40, kana);
                // Only every third term gets an icon; the rest keep the field's default. Icon
                // numbers wrap at 500, so terms share them: key 501 uses "Icon_0000001" again.
                if (key % 3 == 0) f.Icon = Numbered("Icon_", key % 500);
                rows.push_back(std::make_shared<const Glossary>(std::move(f)));
            }
        }
        fixture.glossaryRows = rows.size();
        builder.Append<Tables::GlossaryTable>(rows);
    }
    {
        Rows<Setting> rows;
        for (int i = 0; i < 2'000; ++i) {
            Setting::Fields f;
            f.ID = Numbered("Setting_", i);
            // Scatters the values instead of counting up: i = 300 gives 11,100 % 10,000 = 1,100.
            // As 37 shares no factor with 10,000, the 2,000 values are all different.
            f.Value = std::to_string(i * 37 % 10'000);
            rows.push_back(std::make_shared<const Setting>(std::move(f)));
        }
        builder.Append<Tables::SettingTable>(rows);
    }
    {
        Rows<Map> rows;
        for (int i = 0; i < 200; ++i) {
            Map::Fields f;
            f.MapID = Numbered("Map_", i);
            f.Order = i;
            rows.push_back(std::make_shared<const Map>(std::move(f)));
        }
        builder.Append<Tables::MapTable>(rows);
    }
    {
        Rows<Rest> rows;
        for (int i = 0; i < 100; ++i) {
            Rest::Fields f;
            f.ID = Numbered("Rest_", i);
            f.Money = i * 10;
            f.FreeRestCureRate = 30;
            // Runs through 50 to 99 and starts again at row 50.
            f.RestCureRate = 50 + i % 50;
            rows.push_back(std::make_shared<const Rest>(std::move(f)));
        }
        builder.Append<Tables::RestTable>(rows);
    }
    {
        constexpr const char* kScenes[] = {"Home", "Map", "Battle", "Shop"};
        Rows<Tutorial> tutorials;
        Rows<TutorialPage> pages;
        for (int i = 0; i < 400; ++i) {
            Tutorial::Fields t;
            t.No = i;
            t.TutorialID = Numbered("Tutorial_", i);
            // Ten tutorials share each key: 5, 45, 85 and so on all get "Request_0000005". Because
            // 40 is a multiple of 4, tutorials with the same key also have the same scene.
            t.Key = Numbered("Request_", i % 40);
            t.Scene = kScenes[i % 4];
            t.Condition = text.Words(1, 4, false);
            // The condition has at least one word, while the command below may be empty.
            t.AfterCommand = text.Words(0, 2, false);
            tutorials.push_back(std::make_shared<const Tutorial>(std::move(t)));
            for (int page = 0; page < 3; ++page) {
                for (int language = 0; language < 4; ++language) {
                    TutorialPage::Fields p;
                    p.TutorialID = Numbered("Tutorial_", i);
                    p.Page = page;
                    p.Laungage = kLanguages[language];
                    p.Text = text.Words(10, 30, language != 1);
                    p.SmartPhoneText = text.Words(10, 30, language != 1);
                    // One image per page, shared by its four language rows: tutorial 2, page 1
                    // uses "Tutorial/Image_0000007".
                    p.ImageAddress = Numbered("Tutorial/Image_", i * 3 + page);
                    pages.push_back(std::make_shared<const TutorialPage>(std::move(p)));
                }
            }
        }
        builder.Append<Tables::TutorialTable>(tutorials);
        builder.Append<Tables::TutorialPageTable>(pages);
    }
    {
        Rows<DifficultyInfo> rows;
        for (int i = 0; i < 4; ++i) {
            DifficultyInfo::Fields f;
            // Casts 0 to 3 straight to the enum, one row per value.
            f.Difficulty = static_cast<DifficultyType>(i);
            f.CharmID = Numbered("Charm_", i);
            rows.push_back(std::make_shared<const DifficultyInfo>(std::move(f)));
        }
        builder.Append<Tables::DifficultyInfoTable>(rows);
    }

    fixture.file = builder.Build();
    // Goes through the same header and slice calls as BM_Floor, so plainBytes is the sum of what
    // that benchmark decompresses in one iteration.
    auto layout = MasterFile::ReadHeader(fixture.file);
    for (const auto& entry : layout.entries) {
        fixture.plainBytes += MasterFile::DecodeSlice(MasterFile::SliceOf(fixture.file, layout, entry)).size();
    }

    // Keys drawn up front, so the timed loops only look up.
    std::mt19937 rng(7u);
    // The distribution includes its upper bound, hence the - 1; row 118,000 would not exist.
    std::uniform_int_distribution<int> row(0, static_cast<int>(fixture.glossaryRows) - 1);
    // 4096 is a power of two because the lookups wrap their index with & 4095. Change the count
    // and both masks must follow.
    for (int i = 0; i < 4096; ++i) {
        int r = row(rng);
        fixture.glossaryIDs.push_back(Numbered("GL", r));
        // Recovers term and language from the row number: r = 10 gives "Term_0000002" and index 2,
        // "zh_TW", which are the fields of row "GL0000010".
        fixture.glossaryMasterIDs.push_back(Numbered("Term_", r / 4));
        fixture.glossaryLanguages.push_back(kLanguages[r % 4]);
    }
    return fixture;
}

// Null until main points it at its own local fixture, which it does before any benchmark runs.
Fixture* g_fixture = nullptr;

// Shared by the lookup benchmarks; loaded on first use so the load benchmark runs without it.
const MemoryDatabase& LoadedDatabase() {
    // The static is initialised by the first caller only. The lookup benchmarks call this ahead of
    // their timed loops, so the load does not count towards a lookup.
    static const std::shared_ptr<const MemoryDatabase> db = MemoryDatabase::FromBytes(g_fixture->file, MasterCatalog());
    return *db;
}

// Loads the whole file from memory in each iteration. Throughput is given in bytes of the file as
// stored, not of the decoded records; both sizes are reported beside it.
void BM_Load(benchmark::State& state) {
    const auto& file = g_fixture->file;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        std::uint64_t before = Bench::Allocations();
        auto db = MemoryDatabase::FromBytes(file, MasterCatalog());
        // Summed per load rather than once around the loop, so only what FromBytes allocates is
        // counted.
        allocations += Bench::Allocations() - before;
        benchmark::DoNotOptimize(db.get());
        // Tearing the records down is not part of a load.
        state.PauseTiming();
        // Released by hand while the clock is stopped; left to the end of the scope, the
        // destructor would run in timed code.
        db.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
    state.counters["plain_MB"] = static_cast<double>(g_fixture->plainBytes) / 1e6;
    state.counters["allocs_per_load"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What any load must do at least: every slice decompressed and every value walked once.
void BM_Floor(benchmark::State& state) {
    const auto& file = g_fixture->file;
    for (auto _ : state) {
        auto layout = MasterFile::ReadHeader(file);
        std::size_t walked = 0;
        for (const auto& entry : layout.entries) {
            // Held in a local because the reader works on these bytes, so they have to stay alive
            // until its position has been read.
            std::vector<std::uint8_t> plain = MasterFile::DecodeSlice(MasterFile::SliceOf(file, layout, entry));
            Zelt::Engine::MsgPack::Reader reader(plain);
            // Passes over one complete MessagePack value without building records; the position
            // afterwards says how many bytes that took.
            reader.Skip();
            walked += reader.Position();
        }
        benchmark::DoNotOptimize(walked);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The header check alone, for a header of 100,000 names: linear, one hash insert per name.
void BM_HeaderOfManyNames(benchmark::State& state) {
    std::vector<MasterFile::HeaderEntry> entries;
    // Every entry carries the same two numbers and the body is a single byte, so the file is
    // nearly all names and the timing is that of the header.
    for (int i = 0; i < 100'000; ++i) entries.push_back({Numbered("Table_", i), 0, 1});
    entries.push_back({"Rest", 0, 1});
    // 0x90 is an empty array in MessagePack.
    const std::uint8_t emptyTable[] = {0x90};
    auto file = MasterFile::WriteFile(entries, emptyTable);
    for (auto _ : state) {
        auto layout = MasterFile::ReadHeader(file);
        benchmark::DoNotOptimize(layout.entries.data());
    }
    // Reports 100,001: the numbered names and "Rest".
    state.counters["names"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_HeaderOfManyNames)->Unit(benchmark::kMillisecond);

// One lookup by the primary key of the largest table.
void BM_FindByID(benchmark::State& state) {
    auto glossary = LoadedDatabase().Get<Tables::GlossaryTable>();
    const auto& keys = g_fixture->glossaryIDs;
    std::size_t i = 0, found = 0;
    std::uint64_t before = Bench::Allocations();
    for (auto _ : state) {
        // Steps through the prepared keys in order and starts over after 4096 of them: i = 4096 &
        // 4095 is 0 again.
        const auto& row = glossary->FindByID(MstString::Borrow(keys[i++ & 4095]));
        found += row != nullptr;
        benchmark::DoNotOptimize(row);
    }
    // Read before the counters are set, since inserting into that map allocates as well.
    std::uint64_t allocations = Bench::Allocations() - before;
    // Each hit adds one, so a single miss anywhere makes the sums differ and the benchmark reports
    // an error instead of a time for failed lookups.
    if (found != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a generated key was not found");
    state.counters["rows"] = static_cast<double>(glossary->Count());
    state.counters["allocs_per_lookup"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindByID);

// One lookup by the composite secondary key, the way localised texts are found.
void BM_FindByMasterIDAndLaungage(benchmark::State& state) {
    auto glossary = LoadedDatabase().Get<Tables::GlossaryTable>();
    const auto& ids = g_fixture->glossaryMasterIDs;
    const auto& languages = g_fixture->glossaryLanguages;
    std::size_t i = 0, found = 0;
    std::uint64_t before = Bench::Allocations();
    for (auto _ : state) {
        // One index for both vectors, so the pair names the term and language of one drawn row.
        std::size_t k = i++ & 4095;
        const auto& row =
            glossary->FindByMasterIDAndLaungage({MstString::Borrow(ids[k]), MstString::Borrow(languages[k])});
        found += row != nullptr;
        benchmark::DoNotOptimize(row);
    }
    std::uint64_t allocations = Bench::Allocations() - before;
    if (found != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a generated key was not found");
    state.counters["allocs_per_lookup"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindByMasterIDAndLaungage);

}  // namespace

// Written out instead of BENCHMARK_MAIN because the fixture must exist before the benchmarks run.
// Initialize takes its own flags out of argv; anything left over ends the program with 1 before
// the slow generation starts.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Built before any benchmark runs, and once: generation takes longer than a load.
    Fixture fixture = MakeFixture();
    // The fixture is a local of main, so it stays valid until after RunSpecifiedBenchmarks
    // returns.
    g_fixture = &fixture;
    std::printf("master file: %zu bytes, plain records: %zu bytes, glossary rows: %zu\n", fixture.file.size(),
                fixture.plainBytes, fixture.glossaryRows);
    // The same file for the command line (masterdb validate), when asked for.
    if (const char* path = std::getenv("ZELT_MASTER_BENCH_FILE")) {
        std::FILE* out = std::fopen(path, "wb");
        // A file that can't be opened or is written short ends the program with 1, and no
        // benchmark runs.
        if (!out || std::fwrite(fixture.file.data(), 1, fixture.file.size(), out) != fixture.file.size()) {
            std::fprintf(stderr, "cannot write %s\n", path);
            return 1;
        }
        std::fclose(out);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
