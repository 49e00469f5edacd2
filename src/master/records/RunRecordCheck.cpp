/*
 * Checks the run tables against each other and collects readable problem lines, without stopping
 * at the first. Each block reads its own tables from the database and skips its check when the
 * main one is absent, so an empty result can also mean that a table was not there to check.
 */
#include "master/records/RunRecordCheck.h"

#include <set>
#include <utility>

#include "engine/text/EnumNames.h"
#include "master/records/Character.h"
#include "master/records/CharmAbility.h"
#include "master/records/MissionLevel.h"
#include "master/records/MissionNode.h"
#include "master/records/MissionNodeLimit.h"
#include "master/records/Shop.h"
#include "master/records/ShopChara.h"

namespace Zelt::App::Mst {

std::vector<std::string> CheckRunRecords(const MemoryDatabase& db) {
    std::vector<std::string> problems;
    auto levels = db.Get<Tables::MissionLevelTable>();
    auto nodes = db.Get<Tables::MissionNodeTable>();
    if (levels) {
        for (const auto& level : levels->All()) {
            // Without a node table, each level is reported.
            if (!nodes || !nodes->FindByGroupID(level->GroupID()).Any())
                problems.push_back("MissionLevel '" + level->ID().Str() + "': the node group '" +
                                   level->GroupID().Str() + "' has no candidate");
        }
    }
    if (auto limits = db.Get<Tables::MissionNodeLimitTable>()) {
        std::set<std::pair<std::string, int>> seen;
        for (const auto& limit : limits->All()) {
            // The emplace fails when the mission and kind are already in the set, so three rows of
            // one kind give two lines.
            if (!seen.emplace(limit->MissionID().Str(), static_cast<int>(limit->Type())).second)
                problems.push_back("MissionNodeLimit of mission '" + limit->MissionID().Str() +
                                   "': a second limit for the node kind " + std::string(Engine::EnumName(limit->Type())));
        }
    }
    auto shops = db.Get<Tables::ShopTable>();
    if (shops && shops->All().Any()) {
        auto keepers = db.Get<Tables::ShopCharaTable>();
        // True when some keeper's character differs from the given one. With keepers of character
        // A only, A gives false and is reported below, while B gives true.
        auto others = [&](const std::string& character) {
            if (!keepers) return false;
            for (const auto& keeper : keepers->All())
                if (keeper->CharacterID().View() != character) return true;
            return false;
        };
        // The empty ID stands for no playable character, so one keeper with a character ID is
        // enough.
        if (!others("")) problems.push_back("ShopChara: the shops have no shopkeeper");
        if (auto characters = db.Get<Tables::CharacterTable>()) {
            for (const auto& character : characters->All())
                if (!others(character->ID().Str()))
                    problems.push_back("ShopChara: no shopkeeper of a character other than '" + character->ID().Str() + "'");
        }
    }
    // Only AddToDeck is tested; other ability types may have an empty target list.
    if (auto abilities = db.Get<Tables::CharmAbilityTable>()) {
        for (const auto& ability : abilities->All()) {
            if (ability->Type() == Class::CharmAbility::AbilityType::AddToDeck && ability->GetTargetIDs().empty())
                problems.push_back("CharmAbility '" + ability->ID().Str() + "': AddToDeck names no target card");
        }
    }
    return problems;
}

}  // namespace Zelt::App::Mst
