// The text lookups hand the layout the names of the current language and follow a change of language
// or database; English, which breaks at spaces only, keeps its lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/TestContent.h"
#include "app/boot/TextLookups.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/TextLayout.h"
#include "master/db/MemoryDatabase.h"
#include "master/records/MasterCatalog.h"
#include "master/records/MasterDbTool.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App {
namespace {

using Engine::Rect;

class TextLookupsTest : public testing::Test {
protected:
    void SetUp() override {
        Mst::MstMemoryManager::Instance().SetDatabase(Mst::MemoryDatabase::FromBytes(
            Mst::Tool::BuildFromDirectory(Testing::ContentPath("content/master")), Mst::MasterCatalog()));
        InstallTextLookups();
        Mst::MasterLanguage::SetProvider([this] { return language; });
    }
    void TearDown() override {
        ResetTextLookups();
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    }

    // Where the second line begins, one unit a character.
    int SecondLineAt(const std::string& text, float width) const {
        Engine::Ui::TextSettings settings;
        settings.font = Engine::Ui::FontAsset::FixedAdvance(1.0f);
        const auto layout = Engine::Ui::LayOutText(text, settings, Rect(0, 0, width, 100));
        return layout.lines.size() > 1 ? layout.lines[1].firstChar : -1;
    }

    std::string language = "zh_CN";
};

// "获得3点反射与4点反击架势。" at ten: the status 反击架势 (a card's keyword) goes down whole, and breaks
// after 反 once no list of that language holds it.
TEST_F(TextLookupsTest, LayoutsKeepTheNamesOfTheCurrentLanguage) {
    const std::string text = "获得3点反射与4点反击架势。";
    EXPECT_EQ(SecondLineAt(text, 10), 9);
    language = "ja";
    EXPECT_EQ(SecondLineAt(text, 10), 10);
    language = "zh_CN";
    EXPECT_EQ(SecondLineAt(text, 10), 9);
    // A database without those names is read at the next layout.
    Mst::MstMemoryManager::Instance().SetDatabase(
        std::make_shared<const Mst::MemoryDatabase>(Mst::MemoryDatabase::Slots{}));
    EXPECT_EQ(SecondLineAt(text, 10), 10);
}

// Character, enemy, card, charm, special-card and status names are listed as well as the keywords; in
// Japanese none of them is, so there the layout breaks inside them.
TEST_F(TextLookupsTest, CharacterEnemyCardCharmSpecialCardAndStatusNamesAreListed) {
    const struct {
        const char* text;
        float width;
        int listed;    // where the second line begins with the name listed
        int unlisted;  // and without
    } cases[] = {
        {"获得提灯击。", 4, 2, 3},      // the card: 获得 / 提灯击。, not 获得提 / 灯击。
        {"装备灯芯戒指。", 5, 2, 4},    // the charm: 装备 / 灯芯戒指。
        {"召唤奥尔德。", 4, 2, 3},      // the special card: 召唤 / 奥尔德。
        {"施加攻击力提升。", 6, 2, 5},  // the status: 施加 / 攻击力提升。
        {"呼唤布洛赫。", 4, 2, 3},      // the character: 呼唤 / 布洛赫。
        {"击败芦苇虾。", 4, 2, 3},      // the enemy: 击败 / 芦苇虾。
    };
    for (const auto& c : cases) {
        language = "zh_CN";
        EXPECT_EQ(SecondLineAt(c.text, c.width), c.listed) << c.text;
        language = "ja";
        EXPECT_EQ(SecondLineAt(c.text, c.width), c.unlisted) << c.text;
    }
}

// English breaks at spaces only, so its names change no English line: every glossary text lays out at
// three widths as it does without a list.
TEST_F(TextLookupsTest, EnglishTextsLayOutAsWithoutTheList) {
    language = "en_US";
    Engine::Ui::TextSettings settings;
    settings.font = Engine::Ui::FontAsset::FixedAdvance(1.0f);
    const auto lineStarts = [&](std::string_view text, float width) {
        std::vector<int> starts;
        for (const auto& line : Engine::Ui::LayOutText(text, settings, Rect(0, 0, width, 100)).lines)
            starts.push_back(line.firstChar);
        return starts;
    };
    struct Laid {
        std::string text;
        float width;
        std::vector<int> lineStarts;
    };
    std::vector<Laid> listed;
    for (const auto& row : Mst::MstMemoryManager::Glossary()->All()) {
        if (row->Laungage().View() != "en_US" || row->Text().View().empty()) continue;
        for (float width : {8.0f, 13.0f, 21.0f})
            listed.push_back({std::string(row->Text().View()), width, lineStarts(row->Text().View(), width)});
    }
    ASSERT_GT(listed.size(), 300u);
    Engine::Ui::SetUnbrokenWordsSource(nullptr);
    for (const Laid& laid : listed)
        EXPECT_EQ(lineStarts(laid.text, laid.width), laid.lineStarts) << laid.text << " @" << laid.width;
}

}  // namespace
}  // namespace Zelt::App
