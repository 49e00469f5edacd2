#pragma once
// Units formed from special-card groups: the deck read back from its slot (only then does it follow its
// special cards), a group's special card activated, and a record's forming played.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CardAbilityFamilyTestSupport.h"

namespace Zelt::App::Battle::Testing {

class FormedUnitTest : public CardAbilityFamilyTest {
protected:
    // records and cards must be sorted by ID; one enemy stands on the field.
    void BuildUnits(const std::vector<FamilyRecord>& records, const std::vector<FamilyCard>& cards,
                    const std::vector<std::pair<std::string, std::string>>& groups) {
        Install(records, cards, groups);
        Build();
        AddEnemy("e");
        // A deck read back from its slot, as in a run.
        auto& deck = Save::UserData::Instance().Deck();
        deck.Save();
        deck.Load();
    }
    std::shared_ptr<Save::Parameter::SpecialCardData> Activate(const std::string& id) {
        auto special = std::make_shared<Save::Parameter::SpecialCardData>(id);
        Save::UserData::Instance().Deck().Data()->SpecialCardList().Add(special);
        special->TurnsLeft().SetValue(3);
        return special;
    }
    void Form(const std::string& recordID) {
        auto record = Mst::MstMemoryManager::CardAbility()->FindByID(Mst::MstString::Borrow(recordID));
        ASSERT_TRUE(record);
        auto run = affect->ExecuteCardAbilityTask(Cond::FormedUnit, record, nullptr, 1, nullptr);
        ASSERT_TRUE(Finish(run));
    }
};

}  // namespace Zelt::App::Battle::Testing
