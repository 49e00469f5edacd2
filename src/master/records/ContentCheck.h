#pragma once
// Soundness checks over a folder of authored master tables (content/master/<Table>.json): record
// shapes, unique keys, ID references along every chain the game follows, number texts, the default
// character and the glossary texts in all four languages. Each problem is one line.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zelt::App::Mst::Tool {

std::vector<std::string> CheckContentDirectory(const std::filesystem::path& dir);

// Camera timelines the tables name (a reaction's camera timeline, an enemy spawn's idle shots after
// "Timeline_bt_Pcam_", and its first shot "Timeline_bt_Pcam_P0") that the asset catalogue beside the
// tables (<dir>/../assets/catalogue.json) has no director object for. Problems, one line each; nothing
// when there is no such catalogue.
std::vector<std::string> MissingCameraTimelines(const std::filesystem::path& dir);

// Combatant timelines the reactions name (their player and enemy timelines) that the catalogue has no
// common asset "CommonCharacterTimelines/{name}.playable" for. Nothing when there is no catalogue.
std::vector<std::string> MissingCombatantTimelines(const std::filesystem::path& dir);

// What the battle has a class for, by the master tables' member names. The battle's own tests hold
// these lists to its catalogues, so the check below stays true without linking the battle.
struct BattleClassKey {
    std::string_view className;
    std::string_view first;   // card ability: Condition; charm ability: Type
    std::string_view second;  // card ability: AbilityType; charm ability: Timing
};
std::span<const BattleClassKey> CardAbilityClassKeys();
std::span<const BattleClassKey> CharmAbilityClassKeys();
std::span<const std::string_view> BuffClassTypes();
std::span<const std::string_view> EnemyActionOrderTypes();

// Battle classes that no content row reaches: a card ability pair no card, special card or unit
// names, a charm class no charm or sub-ability pack names, a buff type no ability, action or style
// names, an enemy action type no pattern names. One line each; these are warnings, not problems.
std::vector<std::string> UnusedBattleClasses(const std::filesystem::path& dir);

// Rows the battle reads but that cannot act as written: a used card-ability record whose class or
// variant leaves it without effect, makes the battle log an error or puts its card in a second pile,
// and an enemy action pattern without a fallback row (one whose formulas always
// hold), whose enemy may find no action to take. Warnings, one line each.
std::vector<std::string> InertBattleRows(const std::filesystem::path& dir);

// Progress that no play can reach: an enemy an achievement waits for that no content has. Warnings, one
// line each.
std::vector<std::string> UnreachableProgress(const std::filesystem::path& dir);

// Commissions no play can complete: a parameter that names nothing of what the kind counts. Problems
// (CheckContentDirectory includes them), one line each.
std::vector<std::string> UncompletableCommissions(const std::filesystem::path& dir);

// Card texts that show 0 where the card's ability has a value: a "{0}" that the card face fills with an
// attack power resolving to 0, or a written 0 standing for an ability value of 0, which does nothing.
// Problems (CheckContentDirectory includes them), one line per text.
std::vector<std::string> CardTextsShowingZero(const std::filesystem::path& dir);

// A story after a mission level whose node group can draw other nodes than battles: it plays only
// after a battle won there. Warnings, one line each.
std::vector<std::string> StoriesAfterLevelsWithoutBattle(const std::filesystem::path& dir);

// A buff row of a status type the battle has no class for: it is announced and never applied.
// Warnings, one line each.
std::vector<std::string> ClasslessStatusTypes(const std::filesystem::path& dir);

// What an achievement definition waits for by ID: the content must have it (the progress tests hold
// this list to the definitions).
struct AchievementTarget {
    enum class Kind { Enemy, Card, Charm, Style };
    Kind kind;
    std::string_view id;
};
std::span<const AchievementTarget> AchievementTargets();

// What the game can do that no content reaches: a node kind no map's mission can draw, a reward kind
// no battle, treasure, event or divination of a map hands out (through its lotteries), a commission
// kind no commission counts by. Warnings, one line each.
std::vector<std::string> UnreachedContentKinds(const std::filesystem::path& dir);

}  // namespace Zelt::App::Mst::Tool
