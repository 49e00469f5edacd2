/*
 * Turns scene arguments into JSON and back, and keeps a run's resume point in the map save. A
 * table ties scene names to a reader and a writer for their argument class; FindType searches it
 * by name, while ToJson tries the writers on the object. SaveSceneTransitionData asks
 * GetSaveTransitionDataStatus whether to store, clear or leave the point, and
 * GetSaveDungeonArgument later rebuilds the arguments through JsonParseArgs.
 * ClearSceneTransitionData removes the point when the run ends.
 */
#include "app/scenes/SceneArgumentUtility.h"

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "engine/data/Json.h"
#include "save/store/UserData.h"

namespace Zelt::App::SceneManagement {

namespace {

struct ArgsType {
    std::string sceneName;
    std::function<SceneArgumentPtr(const std::string&)> parse;       // null: listed without a type
    std::function<std::string(const SceneArgument&, bool&)> write;  // sets the flag when the object fits
};

// Makes the table entry for argument class T. The class is fixed inside the two lambdas, so
// entries for different classes can share one vector.
template <class T>
ArgsType Typed(std::string name) {
    return {std::move(name),
            [](const std::string& json) -> SceneArgumentPtr {
                auto value = Engine::Json::FromJson<T>(json);
                if (!value) return nullptr;
                return std::make_shared<T>(std::move(*value));
            },
            [](const SceneArgument& data, bool& fits) -> std::string {
                // The cast also accepts classes derived from T; such an object is written as a
                // plain T, without the fields it adds.
                auto* typed = dynamic_cast<const T*>(&data);
                fits = typed != nullptr;
                if (!typed) return {};
                T copy = *typed;  // the writer may call a non-const hook
                return Engine::Json::ToJson(copy);
            }};
}

// Built on first use, in this order.
const std::vector<ArgsType>& SceneArgsTypeTable() {
    // The map scene has no argument class but must be listed: FindType then knows it, and entering
    // it without arguments clears the resume point.
    static const std::vector<ArgsType> table = {
        Typed<DivinationArgs>(SceneName::k_Divination),
        Typed<BattleArgs>(SceneName::k_Battle),
        Typed<EventArgs>(SceneName::k_Event),
        Typed<RestArgs>(SceneName::k_Rest),
        Typed<ShopArgs>(SceneName::k_Shop),
        Typed<TreasureArgs>(SceneName::k_Treasure),
        ArgsType{SceneName::k_Map, nullptr, nullptr},
        Typed<StoryGalleryArgs>(SceneName::k_StoryGallery),
    };
    return table;
}

// A copy with a reward pack of its own, as a reader makes it (a missing pack is written as defaults).
template <class T>
std::shared_ptr<T> CopyOwningPack(const SceneArgument& data) {
    using Pack = Save::Parameter::DrawnRewardPackData;
    // The cast is unchecked, so the caller must have compared the exact type first, as CopyAsRead
    // does. The new pack keeps later changes to the source's pack out of the copy.
    auto copy = std::make_shared<T>(static_cast<const T&>(data));
    const auto& pack = copy->DrawnRewardPack();
    copy->SetDrawnRewardPack(pack ? std::make_shared<Pack>(*pack) : std::make_shared<Pack>());
    return copy;
}

const ArgsType* FindType(const std::string& sceneName) {
    for (const auto& entry : SceneArgsTypeTable())
        if (entry.sceneName == sceneName) return &entry;
    // A found pointer stays valid, since the table is static and const.
    return nullptr;
}

}  // namespace

SceneArgumentUtility::SaveTransitionDataStatus SceneArgumentUtility::GetSaveTransitionDataStatus(
    const std::string& sceneName, const SceneArgumentPtr& data) {
    // The story gallery is in the table for its reader and writer only and never becomes a resume
    // point.
    if (!FindType(sceneName) || sceneName == SceneName::k_StoryGallery) return SaveTransitionDataStatus::Invalid;
    if (!data) return SaveTransitionDataStatus::NullSave;
    auto* dungeon = dynamic_cast<const DungeonArgsBase*>(data.get());
    if (dungeon && dungeon->IsTransitionSave()) return SaveTransitionDataStatus::Save;
    // An object that is not a DungeonArgsBase, or does not ask to be saved, leaves the earlier
    // point in place; only a null object clears it.
    return SaveTransitionDataStatus::Invalid;
}

void SceneArgumentUtility::SaveSceneTransitionData(const std::string& sceneName, const SceneArgumentPtr& data) {
    auto status = GetSaveTransitionDataStatus(sceneName, data);
    if (status == SaveTransitionDataStatus::Invalid) return;
    auto& map = Save::UserData::Instance().Map();
    if (status == SaveTransitionDataStatus::Save) {
        // An object of another scene's class is no argument of this scene: nothing is stored.
        const ArgsType* type = FindType(sceneName);
        // Stays false when the scene has no writer, so a map entered with an object stores nothing
        // either.
        bool fits = false;
        std::string json = type->write ? type->write(*data, fits) : std::string();
        if (!fits) return;
        // The progress goes with the point: a run continued here counts what follows once.
        auto& progress = Save::UserData::Instance().Commission();
        std::string progressJson = progress.Data() ? Engine::Json::ToJson(*progress.Data()) : std::string();
        map.Data()->SetSceneTransitionData(std::make_shared<Save::Parameter::SceneTransitionData>(
            sceneName, std::move(json), std::move(progressJson)));
    } else {
        map.Data()->SetSceneTransitionData(nullptr);
    }
    // Storing and clearing both end in this save; the early returns above leave the slot
    // unwritten.
    map.Save();
}

std::pair<std::string, SceneArgumentPtr> SceneArgumentUtility::GetSaveDungeonArgument() {
    const auto& data = Save::UserData::Instance().Map().Data()->GetSceneTransitionData();
    if (!data || data->SceneName().empty()) return {std::string(), nullptr};
    // The name can come with null arguments, when the scene has no reader or the text cannot be
    // read, so a caller has to check both parts.
    return {data->SceneName(), JsonParseArgs(data->SceneName(), data->ArgsJson())};
}

void SceneArgumentUtility::ClearSceneTransitionData(Save::Parameter::PlayRecordData::ReasonID reason,
                                                    const std::string& enemyID) {
    auto& user = Save::UserData::Instance();
    user.Map().Data()->StopUpdateTimer();
    // The play record is added while the mission ID and the resume point are still set; both are
    // cleared after it, and one save at the end covers all the changes.
    user.PlayRecord().Data()->AddRecord(reason, enemyID);
    user.Map().Data()->SetCurrentMissionID("");
    user.Map().Data()->SetSceneTransitionData(nullptr);
    user.Save();
}

SceneArgumentPtr SceneArgumentUtility::JsonParseArgs(const std::string& sceneName, const std::string& json) {
    const ArgsType* type = FindType(sceneName);
    if (!type || !type->parse || json.empty()) return nullptr;
    return type->parse(json);
}

// Only types with no read or write hooks whose fields are all kept but those reset here.
SceneArgumentPtr SceneArgumentUtility::CopyAsRead(const std::string& sceneName, const SceneArgument& data) {
    // The exact type is compared because an object of a derived class would lose its own fields in
    // the copy.
    if (sceneName == SceneName::k_Battle && typeid(data) == typeid(BattleArgs)) return CopyOwningPack<BattleArgs>(data);
    if (sceneName == SceneName::k_Divination && typeid(data) == typeid(DivinationArgs)) {
        auto copy = CopyOwningPack<DivinationArgs>(data);
        // The JSON text does not carry this flag, so an object read from it starts with false, and
        // the copy has to match.
        copy->IsAnimationSkip = false;
        return copy;
    }
    return nullptr;
}

std::string SceneArgumentUtility::ToJson(const SceneArgument& data) {
    // The first writer that fits wins, whichever scene the object is meant for; the map entry has
    // no writer and is passed over.
    for (const auto& entry : SceneArgsTypeTable()) {
        if (!entry.write) continue;
        bool fits = false;
        std::string json = entry.write(data, fits);
        if (fits) return json;
    }
    // Return arguments of scenes outside the table (an event returning home) are kept as text too.
    if (auto* home = dynamic_cast<const HomeArgs*>(&data)) return Engine::Json::ToJson(*home);
    if (auto* closet = dynamic_cast<const ClosetArgs*>(&data)) return Engine::Json::ToJson(*closet);
    if (auto* style = dynamic_cast<const StyleArgs*>(&data)) return Engine::Json::ToJson(*style);
    // Empty text is what JsonParseArgs turns into null.
    return {};
}

}  // namespace Zelt::App::SceneManagement
