/*
 * Classifies status effects, finds their glossary texts and reads effect values that name another
 * effect type. Classification is a table lookup by the type's number, while texts and icon paths
 * go by its member name, so renumbering or renaming a member affects different methods.
 */
#include "master/records/Buff.h"

#include <array>
#include <cstdint>

#include "engine/runtime/Log.h"

namespace Zelt::App::Mst::Class {

namespace {

using Affect = Buff::BuffAffectType;

constexpr Affect B = Affect::Buff;
constexpr Affect D = Affect::Debuff;
constexpr Affect A = Affect::AbilityEffect;

// Indexed by the type's value, AttackUp (0) to Guts (35).
constexpr std::array<Affect, 36> k_affectTypes = {
    B, D, D, B, B, D, D, D, D, D,  // AttackUp .. LifeTime
    D, B, D, B, B, B, B, D, B, D,  // ArmorBreak .. Provocation
    D, D, B, D, B, B, B, B, B, B,  // Restraint .. SofteningImmunity
    D, D, A, A, A, A,              // MoneyFluctuation .. Guts
};

// Absent or unreadable text leaves AttackUp in result, but the text "InValid" leaves InValid
// there; both return false, so callers have to check the return value before using result.
bool TryParseType(const MstString& text, Buff::BuffType& result) {
    result = Buff::BuffType::AttackUp;
    if (!text.HasValue()) return false;
    Buff::BuffType parsed{};
    Engine::EnumParseOptions options{.ignoreCase = true, .allowNumbers = true, .allowList = true};
    if (!Engine::TryParseEnum(text.View(), parsed, options)) return false;
    result = parsed;
    return parsed != Buff::BuffType::InValid;
}

Affect ClassifyType(Buff::BuffType type) {
    // The unsigned cast lets one comparison reject both ends: InValid (-1) becomes 4294967295 and
    // fails just as 36 does.
    auto index = static_cast<std::uint32_t>(static_cast<int>(type));
    return index < k_affectTypes.size() ? k_affectTypes[index] : Affect::InValid;
}

}  // namespace

MstString Buff::BuffTypeName() const { return Detail::GlossaryName(MstString::Borrow(Engine::EnumName(Type()))); }
MstString Buff::BuffTypeText() const { return Detail::GlossaryText(MstString::Borrow(Engine::EnumName(Type()))); }
std::string Buff::IconAddress(BuffType type) { return "BuffIcon/" + std::string(Engine::EnumName(type)) + ".png"; }

MstString Buff::BuffTypeIcon() const { return Detail::GlossaryIcon(MstString::Borrow(Engine::EnumName(Type()))); }

// IsBuff and IsDebuff both come through here, so for a type outside the table each of those calls
// logs again and answers false.
Buff::BuffAffectType Buff::AffectType() const {
    BuffAffectType affect = ClassifyType(Type());
    if (affect == BuffAffectType::InValid) {
        Engine::Log::Error("Buff=" + ID().Str() + ":" + Engine::EnumName(Type()) + "は使用できません。");
    }
    return affect;
}

bool Buff::TryGetBuffType(BuffType& result) const { return TryParseType(EffectValue(), result); }
bool Buff::TryGetBuffType2(BuffType& result) const { return TryParseType(EffectValue2(), result); }

}  // namespace Zelt::App::Mst::Class
