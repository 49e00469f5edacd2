/*
 * Gives the derived tests a battle that runs on a small master database of its own. The
 * constructor first replaces the shared database with one holding nine cards and their levels,
 * then registers the catalogue's abilities and the make, discard and hand-choice actions with the
 * context. Record turns a plain description into an ability record, and Card joins such records
 * with a card from that database and, if wanted, places it in the hand. The choices member answers
 * the hand choices through the same input that the select action was given.
 */
#pragma once
// A battle with every built card ability filed, the card-make and discard actions, the headless
// views and card records with style and levels, for the resource and card-value abilities.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "AbilityTestSupport.h"
#include "HandChoiceTestSupport.h"
#include "battle/abilities/card/CardAbilityCatalogue.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/abilities/card/UsingDiscardAllCardAbility.h"

namespace Zelt::App::Battle::Testing {

using AReference = MstAbility::CardAbilityReference;

// Every field an ability of this group reads.
struct FullRecord {
    // Fields left out keep InValid or an empty text, so a test names only those it needs.
    // Designated initializers must follow the order of declaration, so moving a field breaks
    // callers that use them.
    std::string id = "r";
    AType type = AType::InValid;
    ATarget target = ATarget::InValid;
    std::string targetValue{};
    std::string effectValue{};
    std::string effectValue2{};
    Secondary secondary = Secondary::InValid;
    std::string secondaryValue{};
    std::string secondaryValue2{};
    Life life = Life::InValid;
    std::string lifeValue{};
    AReference reference = AReference::InValid;
    std::string referenceValue{};
};

inline CardAbilityRecordPtr Record(const FullRecord& r) {
    MstAbility::Fields f{};
    f.ID = r.id;
    // Fixed for each record made here; a test that needs another condition has to build its fields
    // itself.
    f.Condition = Cond::CardUsing;
    f.AbilityType = r.type;
    f.Target = r.target;
    f.TargetValue = r.targetValue;
    f.EffectValue = r.effectValue;
    f.EffectValue2 = r.effectValue2;
    f.SecondaryCondition = r.secondary;
    f.SecondaryConditionValue = r.secondaryValue;
    f.SecondaryConditionValue2 = r.secondaryValue2;
    f.Life = r.life;
    f.LifeValue = r.lifeValue;
    f.Reference = r.reference;
    f.ReferenceValue = r.referenceValue;
    return std::make_shared<const MstAbility>(std::move(f));
}

class ResourceAbilityTest : public AbilityBattleTest {
protected:
    ResourceAbilityTest() {
        using namespace Mst::Class;
        using namespace Mst::Tables;
        using Mst::Testing::MakeTable;
        auto slots = Mst::Testing::EmptyTableSlots();
        // Personality and style are empty unless given: brc and hot carry a personality, while
        // sty_a and sty_b share the style st1.
        auto card = [](const char* id, Card::CardCategory category, const char* personality = "",
                       const char* style = "") {
            Card::Fields f{};
            f.ID = id;
            f.Category = category;
            f.Personality = personality;
            f.StyleID = style;
            return f;
        };
        // Sorted by ID.
        slots[*Mst::TableSlot("Card")] = MakeTable<CardTable>(
            {card("asg", Card::CardCategory::Assignment), card("atk", Card::CardCategory::Attack),
             card("brc", Card::CardCategory::Attack, "broch"), card("free", Card::CardCategory::Spell),
             card("hot", Card::CardCategory::Attack, "fire"), card("spl", Card::CardCategory::Spell),
             card("sty_a", Card::CardCategory::Attack, "", "st1"), card("sty_b", Card::CardCategory::Spell, "", "st1"),
             card("unp", Card::CardCategory::Spell)});
        // The key is the card's ID with the level after it, again in sorted order. Only atk has a
        // second row, so Card("atk", {}, true, 2) is the one case where a level above 1 has data
        // here.
        slots[*Mst::TableSlot("CardLevel")] = MakeTable<CardLevelTable>({
            {"asg_1", "asg", 1, 1, "", "", "", ""},
            {"atk_1", "atk", 1, 2, "", "", "", ""},
            {"atk_2", "atk", 2, 1, "", "", "", ""},
            {"brc_1", "brc", 1, 0, "", "", "", ""},
            {"free_1", "free", 1, 0, "", "", "", ""},
            {"hot_1", "hot", 1, 1, "", "", "", ""},
            {"spl_1", "spl", 1, 3, "", "", "", ""},
            {"sty_a_1", "sty_a", 1, 2, "", "", "", ""},
            {"sty_b_1", "sty_b", 1, 1, "", "", "", ""},
            {"unp_1", "unp", 1, -1, "", "", "", ""},
        });
        // The database is shared by the whole process, and the base fixture has been built before
        // this line, so only lookups made from here on see these tables.
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));

        context->RegisterRange(CardAbilityCatalogue::CreateCardAbilities(*context, container));
        make = std::make_shared<CardMakeAction>(*context);
        discard = std::make_shared<CardDiscardAction>(*cemetery);
        select = std::make_shared<PlayerThinkingHandSelectAction>(*context, input);
        context->RegisterRange({make, discard, select, std::make_shared<PlayerFocusHandNormalCardAction>(*context)});
        // The catalogue builds the discard-all ability once it exists; until then a bare one stands in.
        discardAll = context->GetAction<CardAbility::UsingDiscardAllCardAbility>();
        if constexpr (std::is_default_constructible_v<CardAbility::UsingDiscardAllCardAbility>) {
            if (!discardAll) {
                auto bare = std::make_shared<CardAbility::UsingDiscardAllCardAbility>();
                context->Register(bare);
                discardAll = bare.get();
            }
        }
        views.Setup(*context);
        context->Energy().SetEnergy(99);
    }
    // Runs before the members are destroyed, so handlers that use the fixture end while it is
    // still whole.
    ~ResourceAbilityTest() override { subscriptions.Dispose(); }

    // A card of the master card id (at a level) with records; into the hand unless told.
    BattleCardPtr Card(const std::string& id, std::vector<CardAbilityRecordPtr> records = {}, bool inHand = true,
                       int level = 1) {
        auto data = std::make_shared<Save::Parameter::CardData>(id, level);
        auto mst = Mst::MstMemoryManager::Card()->FindByID(Mst::MstString::Borrow(id));
        auto card = std::make_shared<BattleCardData>(*context, mst, data, std::move(records), context->Partner());
        if (inHand) context->Hand().Add(card);
        return card;
    }
    int Energy() const { return context->Energy().CurrentCount(); }

    // No controller actions, as in a headless battle; the hand choices are answered by messages.
    BattleInputData input;
    // Built from input, so it must stay declared after it: members are initialised in the order of
    // declaration. Both are ready before the constructor body makes the select action.
    HandChoiceAnswerer choices{*context, input};
    std::shared_ptr<CardMakeAction> make;
    std::shared_ptr<CardDiscardAction> discard;
    std::shared_ptr<PlayerThinkingHandSelectAction> select;
    CardAbility::UsingDiscardAllCardAbility* discardAll = nullptr;
    View::HeadlessViewSet views;
    Engine::CompositeDisposable subscriptions;
};

}  // namespace Zelt::App::Battle::Testing
