// The content check names the battle's classes by master member names without linking the battle;
// these tests hold its lists to the battle's own catalogues, so a class added, dropped or re-keyed
// fails here instead of leaving the unused-class warnings quietly wrong.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/abilities/card/CardAbilityCatalogue.h"
#include "battle/flow/CharmAbilityActionBase.h"
#include "battle/abilities/charm/CharmAbilityCatalogue.h"
#include "battle/flow/BattleCard.h"
#include "battle/tokens/StatusAffectClasses.h"
#include "engine/text/EnumNames.h"
#include "master/records/ContentCheck.h"
#include "master/records/EnemyAction.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using TokenOperator::EmptyToken;

using Key = std::tuple<std::string, std::string, std::string>;

// Copies the check's keys into owned strings so they compare with the tuples built from EnumName.
// Without withClassName the first field is left empty, matching the "" that the charm test puts
// there. The list order is kept, so comparing the vectors also catches a swapped or repeated pair,
// not just a missing one.
std::vector<Key> Listed(std::span<const Mst::Tool::BattleClassKey> keys, bool withClassName) {
    std::vector<Key> out;
    for (const auto& key : keys)
        out.emplace_back(withClassName ? std::string(key.className) : std::string(), std::string(key.first),
                         std::string(key.second));
    return out;
}

TEST(BattleClassKeysTest, CardAbilityPairsAreTheCataloguesInItsOrder) {
    std::vector<Key> catalogue;
    for (const auto& entry : CardAbilityCatalogue::Entries()) {
        // The dummy is dropped from the expected side, so the content check's list must leave it
        // out too.
        if (entry.condition == Mst::Class::CardAbility::CardAbilityCondition::InValid) continue;  // the dummy class
        catalogue.emplace_back(std::string(entry.className), Engine::EnumName(entry.condition),
                               Engine::EnumName(entry.type));
    }
    EXPECT_EQ(Listed(Mst::Tool::CardAbilityClassKeys(), true), catalogue);
}

TEST(BattleClassKeysTest, CharmAbilityPairsAreTheBuiltCharmClassesInContainerOrder) {
    CharmAbilityContainer container;
    // The result is kept in a local while the loop below reads the container through raw pointers.
    auto made = CharmAbility::CreateCharmAbilities(container);
    std::vector<Key> built;
    for (const auto* ability : container.Container())
        built.emplace_back("", Engine::EnumName(ability->CharmAbilityType()), Engine::EnumName(ability->Timing()));
    EXPECT_EQ(Listed(Mst::Tool::CharmAbilityClassKeys(), false), built);
    // Each pair names one class, so one content row per pair reaches every class.
    EXPECT_EQ(std::set<Key>(built.begin(), built.end()).size(), built.size());
}

// Needs the battle fixture because a status effect can only be asked for with a context and a
// target token.
class BuffClassTypesTest : public BattleTest {};

TEST_F(BuffClassTypesTest, BuffTypesAreExactlyTheTypesWithAnEffectClass) {
    using Mst::Class::Buff;
    // Installed before MakeContext, so the battle is built over empty master tables and the test
    // supplies its own records.
    Mst::MstMemoryManager::Instance().SetDatabase(
        std::make_shared<const Mst::MemoryDatabase>(Mst::Testing::EmptyTableSlots()));
    MakeContext(nullptr, 50, 50);
    auto& partner = *context->Partner();
    std::vector<std::string> withClass;
    // Each enum value gets a minimal buff record that differs only in ID and Type, so the outcome
    // depends on the type alone.
    for (Buff::BuffType type : Engine::EnumValues<Buff::BuffType>()) {
        Buff::Fields f{};
        f.ID = "b_" + Engine::EnumName(type);
        f.Type = type;
        f.EffectValue = "1";
        f.Option = Buff::BuffDebuffOption::InValid;
        auto record = std::make_shared<const Buff>(std::move(f));
        StatusAffects::StatusAffectBase::Package package{record, &EmptyToken::Instance(), &partner,
                                                         StatusAffectedOption::None, nullptr};
        // A null result means the type has no effect class. The created effect is dropped at once,
        // since only its existence counts here.
        if (StatusAffects::CreateStatusAffect(package, partner.StatusAffect(), context.get()))
            withClass.push_back(Engine::EnumName(type));
    }
    std::vector<std::string> listed;
    for (auto type : Mst::Tool::BuffClassTypes()) listed.emplace_back(type);
    // withClass was filled in enum order, so BuffClassTypes has to list its names in that order as
    // well.
    EXPECT_EQ(listed, withClass);
}

TEST(BattleClassKeysTest, EnemyOrderTypesAreEveryActionTypeButInValid) {
    using ActionType = Mst::Class::EnemyAction::ActionType;
    std::vector<std::string> types;
    // The expected list comes from the enum itself, so a newly added action type fails this test
    // until EnemyActionOrderTypes names it, at the same position.
    for (ActionType type : Engine::EnumValues<ActionType>())
        if (type != ActionType::InValid) types.push_back(Engine::EnumName(type));
    std::vector<std::string> listed;
    for (auto type : Mst::Tool::EnemyActionOrderTypes()) listed.emplace_back(type);
    EXPECT_EQ(listed, types);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
