/*
 * Builds a glossary key from a difficulty's enum name and returns the name or the text of the
 * entry found. Both getters share one lookup, which logs a miss and gives null; they turn that
 * into an empty string.
 */
#include "master/records/DifficultyInfo.h"

#include "engine/runtime/Log.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Class {

namespace {

std::shared_ptr<const Glossary> FindDifficultyEntry(DifficultyType type) {
    // Easy gives "Difficulty_Easy", so renaming an enumerator also changes the key its glossary
    // entry needs.
    std::string masterID = "Difficulty_" + Engine::EnumName(type);
    std::shared_ptr<const Glossary> entry;
    if (MstMemoryManager::Glossary()->TryFindByMasterID(masterID, entry)) return entry;
    Engine::Log::Error("難易度テキスト(" + Engine::EnumName(type) + "," + MasterLanguage::CurrentKey() +
                       ")がありません");
    return nullptr;
}

}  // namespace

std::string DifficultyInfo::GetText(DifficultyType type) {
    const auto entry = FindDifficultyEntry(type);
    return entry ? entry->Text().Str() : std::string();
}

std::string DifficultyInfo::GetName(DifficultyType type) {
    const auto entry = FindDifficultyEntry(type);
    return entry ? entry->Name().Str() : std::string();
}

}  // namespace Zelt::App::Mst::Class
