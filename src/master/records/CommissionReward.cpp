/*
 * Turns a reward row into its display line. GetText takes the glossary name of the reward type as
 * a format and fills it with the points or, through RewardName, with the name of the card, charm
 * or costume that Value identifies. Both a failed lookup and a broken format are logged and still
 * give a text.
 */
#include "master/records/CommissionReward.h"

#include <optional>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RunRecordLinks.h"

namespace Zelt::App::Mst::Class {
namespace {

// The name that fills the line; none (with an error) when the reward's record is missing.
std::optional<MstString> RewardName(CommissionReward::RewardType type, std::string_view value) {
    std::optional<Detail::LinkedName> found;
    switch (type) {
        case CommissionReward::RewardType::Card:
            found = Detail::FindLevelOneCard(value);
            break;
        case CommissionReward::RewardType::Charm:
            found = Detail::FindCharm(value);
            break;
        case CommissionReward::RewardType::Costume:
            if (const auto& costume = MstMemoryManager::Costume()->FindByID(MstString::Borrow(value))) {
                found = Detail::LinkedName{costume->ID(), costume->Name()};
            }
            break;
        default:
            // nullopt is kept for types that name no record; a record that was looked up and not
            // found takes the logged path at the end.
            return std::nullopt;
    }
    if (found) return found->name;
    Engine::Log::Error("<color=red>マスターデータ取得失敗：報酬[" + Engine::EnumName(type) + ":" +
                       std::string(value) + "]</color>");
    return MstString("");
}

}  // namespace

std::string CommissionReward::GetText() const {
    std::string format = Detail::GlossaryName(MstString::Borrow(Engine::EnumName(Type()))).Str();
    std::string argument;
    switch (Type()) {
        case RewardType::ReputationPoint:
            argument = Value().Str();
            break;
        case RewardType::Card:
        case RewardType::Charm:
        case RewardType::Costume:
            argument = RewardName(Type(), Value().View()).value_or(MstString("")).Str();
            break;
        default:
            // The other types have nothing to insert, so the glossary text is returned without
            // being run through Format.
            return format;
    }
    try {
        return Engine::Format(format, argument);
    } catch (const Engine::FormatError&) {
        // A broken format in the data should not take the board down.
        Engine::Log::Error("<color=red>報酬テキストの書式が不正です：" + ID().Str() + "</color>");
        return format;
    }
}

}  // namespace Zelt::App::Mst::Class
