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
#include "master/records/SpecialCard.h"
#include "save/records/CharmData.h"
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

// A special card's summon and passive texts fit their boxes in every language, on the plain face and
// on the battle's, where the use guide stands at the bottom; no box runs into another part of the face.
TEST_F(ShippedCardTextTest, EverySpecialCardTextFitsItsFaceInEveryLanguage) {
    for (const char* key : {FaceTemplates::k_specialCardFaceKey, FaceTemplates::k_summonSpecialCardFaceKey}) {
        SCOPED_TRACE(key);
        auto& face = Instantiate<CommonSpecialCardUIImage>(key);
        std::map<std::string, Ui::Text*> texts;
        for (auto* text : face.GetNode().GetComponentsInChildren<Ui::Text>(IncludeInactive::Yes)) texts[text->GetNode().Name()] = text;
        ASSERT_TRUE(texts.count("SummonText") && texts.count("PassiveText"));
        const Rect card = face.GetNode().GetRectTransform()->Rect();
        // Every part in the face's own space (each sits directly under the animation root, centred on the face).
        std::map<std::string, Rect> parts;
        for (const char* name : {"Name", "Picture", "SummonText", "PassiveText", "ButtonGuide"}) {
            auto* node = face.GetNode().GetTransform().Find(std::string("AnimationRoot/") + name);
            if (!node) continue;
            const auto* rect = node->GetNode().GetRectTransform();
            const Vector2 at = rect->AnchoredPosition();
            const Vector2 size = rect->SizeDelta();
            parts[name] = Rect{at.x - size.x / 2, at.y - size.y / 2, size.x, size.y};
        }
        for (const char* name : {"SummonText", "PassiveText"}) {
            const Rect& r = parts.at(name);
            EXPECT_TRUE(r.x >= card.x && r.y >= card.y && r.x + r.width <= card.x + card.width && r.y + r.height <= card.y + card.height)
                << name << " inside the face";
            for (const auto& [other, o] : parts) {
                if (other == name) continue;
                const bool apart = r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y || o.y + o.height <= r.y;
                EXPECT_TRUE(apart) << name << " runs into " << other;
            }
        }
        int measured = 0;
        for (const char* lang : {"ja", "en_US", "zh_TW", "zh_CN"}) {
            language = lang;
            for (const auto& row : Mst::MstMemoryManager::SpecialCard()->All()) {
                Save::Parameter::SpecialCardData card(row->ID().Str());
                for (const auto& [name, text] : {std::pair{"SummonText", card.GetSummonText()}, std::pair{"PassiveText", card.GetPassiveText()}}) {
                    Ui::Text* box = texts.at(name);
                    const Rect rect = box->GetNode().GetRectTransform()->Rect();
                    EXPECT_FALSE(text.empty()) << lang << " " << row->ID().View() << " " << name;
                    EXPECT_LE(box->MeasurePreferred(text, rect.width, 0).y, rect.height) << lang << " " << row->ID().View() << ": " << text;
                    ++measured;
                }
            }
        }
        EXPECT_GT(measured, 0);
    }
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
