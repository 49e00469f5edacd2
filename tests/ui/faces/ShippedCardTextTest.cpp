// The shipped card texts on the real card face: each fits the face's text box in every language, so
// none is cut at the card's bottom.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "battle/abilities/card/UsingDeckTopViewCardAbility.h"
#include "master/db/MemoryDatabase.h"
#include "master/records/Buff.h"
#include "master/records/CardAbility.h"
#include "master/records/CardLevel.h"
#include "master/records/MasterCatalog.h"
#include "master/records/MasterDbTool.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"
#include "save/records/MstSaveMaster.h"
#include "ui/faces/FaceTestSupport.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;

class ShippedCardTextTest : public Testing::FaceFixture {
protected:
    ShippedCardTextTest() {
        Mst::MstMemoryManager::Instance().SetDatabase(Mst::MemoryDatabase::FromBytes(
            Mst::Tool::BuildFromDirectory(App::Testing::ContentPath("content/master")), Mst::MasterCatalog()));
        Save::Parameter::InstallMstSaveMaster();
        Mst::MasterLanguage::SetProvider([this] { return language; });
    }
    std::string language = "ja";
};

TEST_F(ShippedCardTextTest, EveryCardTextFitsItsFaceInEveryLanguage) {
    auto& face = Instantiate<CommonCardUIImage>(FaceTemplates::k_cardFaceKey);
    Ui::Text* description = nullptr;
    for (auto* text : face.GetNode().GetComponentsInChildren<Ui::Text>(IncludeInactive::Yes))
        if (text->GetNode().Name() == "Description") description = text;
    ASSERT_NE(description, nullptr);
    const Rect box = description->GetNode().GetRectTransform()->Rect();
    int measured = 0;
    for (const char* lang : {"ja", "en_US", "zh_TW", "zh_CN"}) {
        language = lang;
        for (const auto& level : Mst::MstMemoryManager::CardLevel()->All()) {
            Save::Parameter::CardData card(level->CardID().Str(), level->Level());
            for (std::string text : {card.GetText(), card.GetBattleText(level->Level())}) {
                // The battle fills "{0}" with the attack power: two digits at most.
                for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}")) text.replace(at, 3, "99");
                const float height = description->MeasurePreferred(text, box.width, 0).y;
                EXPECT_LE(height, box.height) << lang << " " << level->ID().View() << ": " << text;
                ++measured;
            }
        }
    }
    EXPECT_GT(measured, 0);
}

// A name keeps to one line inside its box, above the picture, in every language.
TEST_F(ShippedCardTextTest, EveryCardNameFitsOneLineOfItsBox) {
    auto& face = Instantiate<CommonCardUIImage>(FaceTemplates::k_cardFaceKey);
    Ui::Text* name = nullptr;
    for (auto* text : face.GetNode().GetComponentsInChildren<Ui::Text>(IncludeInactive::Yes))
        if (text->GetNode().Name() == "Name") name = text;
    ASSERT_NE(name, nullptr);
    const Rect box = name->GetNode().GetRectTransform()->Rect();
    bool shrunk = false;
    for (const char* lang : {"ja", "en_US", "zh_TW", "zh_CN"}) {
        language = lang;
        for (const auto& level : Mst::MstMemoryManager::CardLevel()->All()) {
            Await(face.SetupTask(level->CardID().Str(), level->Level()));
            const std::string shown = face.NameText();
            // Measured unwrapped: a name wider than its box would wrap or run over the frame.
            EXPECT_LE(name->MeasurePreferred(shown, 0, 0).x, box.width) << lang << " " << level->ID().View() << ": " << shown;
            EXPECT_GE(name->FontSize(), 14.0f) << lang << " " << level->ID().View() << ": " << shown;
            shrunk = shrunk || name->FontSize() < 22.0f;
        }
    }
    EXPECT_TRUE(shrunk) << "some shipped name is longer than the box at the full size";
}

// A card that puts a status with an amount on someone, or shows the top of the deck, says how much: every
// such amount turns up as a number of its own in the card's text (as often as the card gives it).
TEST_F(ShippedCardTextTest, EveryAmountACardGivesIsNamedInItsText) {
    const std::regex number("[0-9]+");
    int checked = 0;
    for (const char* lang : {"ja", "en_US", "zh_TW", "zh_CN"}) {
        language = lang;
        for (const auto& level : Mst::MstMemoryManager::CardLevel()->All()) {
            std::map<std::string, int> wanted;
            for (const std::string& id : level->GetAbilityIDs()) {
                std::shared_ptr<const Mst::Class::CardAbility> ability;
                if (!Mst::MstMemoryManager::CardAbility()->TryFindByID(Mst::MstString::Borrow(id), ability) || !ability)
                    continue;
                // The deck-top view shows a fixed most: a card promising more would show fewer than it says.
                if (ability->AbilityType() == Mst::Class::CardAbility::CardAbilityType::DeckTopView) {
                    EXPECT_LE(ability->EffectValueInt(), Battle::CardAbility::UsingDeckTopViewCardAbility::k_maxViewCount) << id;
                    ++wanted[std::string(ability->EffectValue().View())];
                    continue;
                }
                if (ability->AbilityType() != Mst::Class::CardAbility::CardAbilityType::BuffDebuff) continue;
                std::shared_ptr<const Mst::Class::Buff> buff;
                if (!Mst::MstMemoryManager::Buff()->TryFindByID(ability->EffectValue(), buff) || !buff) continue;
                const std::string amount(buff->EffectValue().View());
                if (std::regex_match(amount, number)) ++wanted[amount];
                // The fang's first value is how many turns it lasts, its second the follow-up hit: both told.
                if (buff->Type() == Mst::Class::Buff::BuffType::HoundDogFang) {
                    const std::string hit(buff->EffectValue2().View());
                    if (std::regex_match(hit, number)) ++wanted[hit];
                }
            }
            if (wanted.empty()) continue;
            Save::Parameter::CardData card(level->CardID().Str(), level->Level());
            const std::string text = card.GetText();
            std::map<std::string, int> found;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
                ++found[it->str()];
            for (const auto& [amount, times] : wanted)
                EXPECT_GE(found[amount], times) << lang << " " << level->ID().View() << " gives " << amount << ": " << text;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace Zelt::App::UI
