#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../battle/BattleTestSupport.h"
#include "master/records/BattleRecordSupport.h"
#include "master/records/Buff.h"
#include "master/records/EnemyAction.h"
#include "master/records/EnemyActionPattern.h"
#include "master/records/Glossary.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Battle::View {
namespace {

using ActionType = Mst::Class::EnemyAction::ActionType;
using AttackOption = Mst::Class::EnemyAction::AttackOptionType;

// The tooltip of an enemy's intent is its action pattern's glossary text. A player who sees a status
// effect's mark or the mark of an attack through Ward learns from that text what it means: it names
// every status effect the pattern gives and says that a piercing attack ignores Ward, in every language.
class IntentTextContentTest : public Battle::Testing::BattleTest {
protected:
    void TearDown() override { Mst::MasterLanguage::ResetProvider(); }
};

TEST_F(IntentTextContentTest, EveryPatternTextNamesTheEffectsItsIntentShows) {
    ASSERT_TRUE(LoadSampleMaster());
    std::string language;
    Mst::MasterLanguage::SetProvider([&language] { return language; });
    const auto& actions = *Mst::MstMemoryManager::EnemyAction();
    const auto& buffs = *Mst::MstMemoryManager::Buff();
    const auto& glossary = *Mst::MstMemoryManager::Glossary();
    int named = 0;
    for (const char* lang : {"ja", "en_US", "zh_TW", "zh_CN"}) {
        language = lang;
        const std::string ward(Mst::Detail::GlossaryName(Mst::MstString::Borrow("Protection")).View());
        ASSERT_FALSE(ward.empty()) << lang;
        for (const auto& pattern : Mst::MstMemoryManager::EnemyActionPattern()->All()) {
            const auto& entry = glossary.FindByMasterID(pattern->ID());
            if (!entry) continue;  // a pattern no enemy announces with a text
            const std::string text(entry->Text().View());
            std::stringstream ids{std::string(pattern->ActionID().View())};
            for (std::string id; std::getline(ids, id, ',');) {
                const auto& action = actions.FindByID(id);
                ASSERT_TRUE(action) << id;
                std::string needed;
                if (action->Type() == ActionType::BuffDebuff)
                    if (const auto& buff = buffs.FindByID(action->BuffID())) needed = buff->BuffTypeName().Str();
                if (action->Type() == ActionType::Attack && action->AttackOption() == AttackOption::Penetration)
                    needed = ward;
                if (needed.empty()) continue;
                EXPECT_NE(text.find(needed), std::string::npos)
                    << lang << " " << pattern->ID().View() << ": \"" << text << "\" never names " << needed;
                ++named;
            }
        }
    }
    EXPECT_GT(named, 0);
}

}  // namespace
}  // namespace Zelt::App::Battle::View
