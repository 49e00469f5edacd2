#include "master/records/DifficultyInfo.h"

#include "engine/runtime/Log.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Class {

std::string DifficultyInfo::GetText(DifficultyType type) {
    std::string masterID = "Difficulty_" + Engine::EnumName(type);
    std::shared_ptr<const Glossary> entry;
    if (MstMemoryManager::Glossary()->TryFindByMasterID(masterID, entry)) return entry->Text().Str();
    Engine::Log::Error("難易度テキスト(" + Engine::EnumName(type) + "," + MasterLanguage::CurrentKey() +
                       ")がありません");
    return std::string();
}

}  // namespace Zelt::App::Mst::Class
