/*
 * Turns values found bad during a load into usable ones, or tells the caller to drop them. Clamp
 * and Floor return the repaired number and the Log functions only write a warning, so storing or
 * removing is the caller's step. MasterIDs judges IDs and remembers whether a table was empty.
 * RepairCard uses both: the ID first, then the level.
 */
#include "save/records/LoadRepair.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/TextEcho.h"
#include "save/records/CardData.h"
#include "save/records/SaveMaster.h"

namespace Zelt::App::Save::Parameter::LoadRepair {

namespace {

std::string Prefix(std::string_view record, std::string_view field) {
    return std::string(record) + ": " + std::string(field);
}

std::string FloatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

int Clamp(std::string_view record, std::string_view field, int value, int lo, int hi) {
    // An upper limit below the lower one gives way to it: 5 with limits 1..0 is checked against
    // 1..1 and read as 1.
    if (hi < lo) hi = lo;
    const int repaired = value < lo ? lo : (value > hi ? hi : value);
    if (repaired != value)
        Engine::Log::Warning(Prefix(record, field) + " " + std::to_string(value) + " is outside " + std::to_string(lo) +
                             ".." + std::to_string(hi) + "; it is read as " + std::to_string(repaired) + ".");
    return repaired;
}

float Floor(std::string_view record, std::string_view field, float value, float lo) {
    // NaN compares false with every number, so value < lo alone would let it through.
    if (std::isnan(value) || value < lo) {
        Engine::Log::Warning(Prefix(record, field) + " " + FloatText(value) + " is below " + FloatText(lo) +
                             "; it is read as " + FloatText(lo) + ".");
        return lo;
    }
    return value;
}

void LogUnknown(std::string_view record, std::string_view field, std::string_view what, std::string_view id) {
    Engine::Log::Warning(Prefix(record, field) + ": the " + std::string(what) + " ID \"" + Engine::EchoText(id) +
                         "\" is not in the master data; the " + std::string(what) + " is dropped.");
}

void LogRepeated(std::string_view record, std::string_view field, std::string_view what, std::string_view id) {
    Engine::Log::Warning(Prefix(record, field) + ": the " + std::string(what) + " \"" + Engine::EchoText(id) +
                         "\" is held twice; the second is dropped.");
}

// Needs count to be at least bound: both are unsigned, and the difference would otherwise wrap to
// a huge number. With 12 entries and a bound of 10, the warning says 2 are dropped.
void LogExcess(std::string_view record, std::string_view field, std::size_t count, std::size_t bound,
               std::string_view which) {
    Engine::Log::Warning(Prefix(record, field) + " holds " + std::to_string(count) + " entries, more than " +
                         std::to_string(bound) + "; the " + std::string(which) + " " + std::to_string(count - bound) +
                         " are dropped.");
}

MasterIDs::MasterIDs() = default;

bool MasterIDs::HasCards() const {
    // Unset means not asked yet. The first answer is kept, so a MasterIDs object should not
    // outlive a change of the master data.
    if (!m_cards) m_cards = !SaveMaster::Get().Cards().empty();
    return *m_cards;
}

bool MasterIDs::HasCharms() const {
    if (!m_charms) m_charms = !SaveMaster::Get().Charms().empty();
    return *m_charms;
}

// A found ID is known whatever the rest of the master holds, so the emptiness check waits for a miss.
bool MasterIDs::Card(std::string_view id) const { return SaveMaster::Get().FindCard(id) != nullptr || !HasCards(); }

bool MasterIDs::Charm(std::string_view id) const { return SaveMaster::Get().FindCharm(id).has_value() || !HasCharms(); }

// There is no emptiness check for special cards alone: a miss counts as known only while the card
// table is empty.
bool MasterIDs::SpecialCard(std::string_view id) const {
    return SaveMaster::Get().FindSpecialCard(id).has_value() || !HasCards();
}

bool RepairCard(std::string_view record, std::string_view field, CardData& card, const MasterIDs& ids) {
    if (!ids.Card(card.CardID())) {
        LogUnknown(record, field, "card", card.CardID());
        return false;
    }
    const std::string name = std::string(field) + " " + Engine::EchoText(card.CardID()) + " m_level";
    card.SetLevel(Clamp(record, name, card.Level(), CardData::k_baseLevel, card.MaxLevel()));
    return true;
}

}  // namespace Zelt::App::Save::Parameter::LoadRepair
