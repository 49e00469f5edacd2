/*
 * Turns short lists of abilities, cards and card groups into in-memory master tables, then wires
 * up a battle that can make and play those cards. The order of calls matters: Install hands the
 * tables to the shared MstMemoryManager, Build registers the abilities and actions on the context,
 * and after that Make can look a card up by its ID. Tests reach the registered actions through the
 * shared pointers the fixture keeps. Stream subscriptions are gathered in one disposable, which
 * the destructor disposes.
 */
#pragma once
// A battle with every ability class built, master cards whose levels carry ability records (so the
// card factory runs their make, passive and add-to-hand triggers), and a special-card group.

#include <memory>
#include <string>
#include <vector>

#include "AbilityTestSupport.h"
#include "battle/abilities/card/CardAbilityCatalogue.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/PartnerDamageSuppressAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/view/HeadlessViewSet.h"
#include "save/records/CharmData.h"

namespace Zelt::App::Battle::Testing {

using Ref = MstAbility::CardAbilityReference;

// Members left out keep their defaults, so a record with just an ID is a passive attack change on
// the card itself. Designated initialisers must follow the declaration order, so effectValue2 has
// to be written last.
struct FamilyRecord {
    std::string id;
    Cond condition = Cond::Passive;
    AType type = AType::AttackChange;
    ATarget target = ATarget::Self;
    std::string effectValue{};
    Ref reference = Ref::InValid;
    std::string referenceValue{};
    Secondary secondary = Secondary::InValid;
    std::string secondaryValue{};
    std::string secondaryValue2{};
    Life life = Life::InValid;
    std::string lifeValue{};
    std::string effectValue2{};
};

inline MstAbility::Fields ToFields(const FamilyRecord& r) {
    MstAbility::Fields f{};
    f.ID = r.id;
    f.Condition = r.condition;
    f.AbilityType = r.type;
    f.Target = r.target;
    f.EffectValue = r.effectValue;
    f.EffectValue2 = r.effectValue2;
    f.Reference = r.reference;
    f.ReferenceValue = r.referenceValue;
    f.SecondaryCondition = r.secondary;
    f.SecondaryConditionValue = r.secondaryValue;
    f.SecondaryConditionValue2 = r.secondaryValue2;
    f.Life = r.life;
    f.LifeValue = r.lifeValue;
    return f;
}

// The record goes to the caller alone and does not enter the CardAbility table that FindByID
// reads.
inline CardAbilityRecordPtr Rec(const FamilyRecord& r) { return std::make_shared<const MstAbility>(ToFields(r)); }

// One master card per entry: id, category, cost and its comma-separated ability IDs.
struct FamilyCard {
    std::string id;
    Mst::Class::Card::CardCategory category;
    int cost;
    // An ID may be repeated to run its ability twice, as in "tdmg2,tdmg2".
    std::string abilityIDs;
    std::string personality{};
};

class CardAbilityFamilyTest : public AbilityBattleTest {
protected:
    // This body runs before the members of this class and its base are destroyed, so the
    // subscriptions end while the actions, views and context still exist.
    ~CardAbilityFamilyTest() override { subscriptions.Dispose(); }
    // records and cards must be sorted by ID.
    void Install(const std::vector<FamilyRecord>& records, const std::vector<FamilyCard>& cards,
                 const std::vector<std::pair<std::string, std::string>>& groups = {}) {
        using namespace Mst::Class;
        using namespace Mst::Tables;
        using Mst::Testing::MakeTable;
        auto slots = Mst::Testing::EmptyTableSlots();
        std::vector<Card::Fields> cardRows;
        std::vector<CardLevel::Fields> levelRows;
        for (const auto& c : cards) {
            Card::Fields f{};
            f.ID = c.id;
            f.Category = c.category;
            f.Personality = c.personality;
            cardRows.push_back(f);
            CardLevel::Fields l{};
            // One level row per card, joined by CardID: "fire" gets the row "fire_1", and the
            // abilities hang on that row, not on the card's.
            l.ID = c.id + "_1";
            l.CardID = c.id;
            l.Level = 1;
            l.Cost = c.cost;
            l.AbilityID = c.abilityIDs;
            levelRows.push_back(l);
        }
        slots[*Mst::TableSlot("Card")] = MakeTable<CardTable>(std::move(cardRows));
        slots[*Mst::TableSlot("CardLevel")] = MakeTable<CardLevelTable>(std::move(levelRows));
        std::vector<MstAbility::Fields> abilityRows;
        for (const auto& r : records) abilityRows.push_back(ToFields(r));
        slots[*Mst::TableSlot("CardAbility")] = MakeTable<CardAbilityTable>(std::move(abilityRows));
        std::vector<SpecialCardGroup::Fields> groupRows;
        for (const auto& [id, members] : groups) {
            SpecialCardGroup::Fields g{};
            g.ID = id;
            g.CombinationTargetIDs = members;
            groupRows.push_back(g);
        }
        slots[*Mst::TableSlot("SpecialCardGroup")] = MakeTable<SpecialCardGroupTable>(std::move(groupRows));
        auto buff = [](const char* id, Buff::BuffType type, const char* value) {
            Buff::Fields f{};
            f.ID = id;
            f.Type = type;
            f.EffectValue = value;
            f.Option = Buff::BuffDebuffOption::InValid;
            return f;
        };
        // BuffDebuff records name these rows by ID ("poison"), while the abilities that match or
        // enhance a buff name its type ("Poison"). The amounts show up in expected results: a
        // plain poison is worth 2.
        slots[*Mst::TableSlot("Buff")] = MakeTable<BuffTable>(
            {buff("poison", Buff::BuffType::Poison, "2"), buff("prot", Buff::BuffType::Protection, "5"),
             buff("soft", Buff::BuffType::Softening, "1")});
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
    }

    // Every built card ability, the card factory, the partner's suppression and the views.
    void Build() {
        for (auto& ability : CardAbilityCatalogue::CreateCardAbilities(*context, container)) context->Register(ability);
        make = std::make_shared<CardMakeAction>(*context);
        suppress = std::make_shared<PartnerDamageSuppressAction>();
        exclude = std::make_shared<CardToExcludeAction>(*context, scene.Token());
        discard = std::make_shared<CardDiscardAction>(*cemetery);
        context->RegisterRange({make, suppress, exclude, discard});
        views.Setup(*context);
        // Plenty of energy, so that cost does not get in the way of a play. A test that measures
        // gained energy has to set its own starting count first.
        context->Energy().SetEnergy(99);
    }

    BattleCardPtr Make(const std::string& id) {
        BattleCardPtr card;
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded
        // with the ID and the test carries on with whatever card holds.
        EXPECT_TRUE(make->TryMakeBattleCardData(std::make_shared<Save::Parameter::CardData>(id), card)) << id;
        return card;
    }
    // Null means either no container or no effect of that type. The pointer is borrowed from the
    // container, so read what is needed before removing the effect.
    StatusAffects::StatusAffectBase* PartnerAffect(StatusAffects::BuffType type) {
        StatusAffects::StatusAffectBase* affect = nullptr;
        auto* partnerContainer = context->Partner()->Container();
        if (!partnerContainer || !partnerContainer->TryGetAffect(type, affect)) return nullptr;
        return affect;
    }
    // The partner's Protection by the buff records.
    void GiveProtection() {
        auto record = MakeRecord({.id = "give", .type = AType::BuffDebuff, .target = ATarget::Player, .effectValue = "prot"});
        // Run without a card, so no card's own buff bonus can be added to the amount.
        auto task = affect->ExecuteCardAbilityTask(Cond::CardUsing, record, nullptr, 1, nullptr);
        ASSERT_TRUE(Finish(task));
    }

    std::shared_ptr<CardMakeAction> make;
    std::shared_ptr<PartnerDamageSuppressAction> suppress;
    std::shared_ptr<CardToExcludeAction> exclude;
    std::shared_ptr<CardDiscardAction> discard;
    View::HeadlessViewSet views;
    Engine::CompositeDisposable subscriptions;
};

}  // namespace Zelt::App::Battle::Testing
