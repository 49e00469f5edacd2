#pragma once
// The run's resume point: entering a run scene through a change stores its name and arguments (as JSON)
// in the run slot, so that an interrupted run continues in the same scene with the same arguments.

#include <string>
#include <utility>

#include "app/scenes/SceneArgs.h"
#include "save/records/PlayRecordParameter.h"

namespace Zelt::App::SceneManagement {

class SceneArgumentUtility {
public:
    enum class SaveTransitionDataStatus { Invalid = 0, Save = 1, NullSave = 2 };

    // Stores (or, for no object, clears) the resume point for a resumable scene and saves the run slot;
    // anything else leaves it untouched.
    static void SaveSceneTransitionData(const std::string& sceneName, const SceneArgumentPtr& data);
    // The stored scene and its rebuilt arguments; ("", null) when there is none.
    static std::pair<std::string, SceneArgumentPtr> GetSaveDungeonArgument();
    // Ends the run: stops its clock, adds a play record, clears the mission and the resume point, saves all.
    static void ClearSceneTransitionData(Save::Parameter::PlayRecordData::ReasonID reason, const std::string& enemyID);
    // A new object of the scene's argument type read from the text; null when the scene has no
    // argument type or the text is empty or unreadable.
    static SceneArgumentPtr JsonParseArgs(const std::string& sceneName, const std::string& json);
    // A new object equal to what JsonParseArgs gives for the object's JSON text, made without the text;
    // null when the scene's argument type is not one whose copy reads the same, or the object is not
    // of exactly that type.
    static SceneArgumentPtr CopyAsRead(const std::string& sceneName, const SceneArgument& data);
    // The JSON text of an argument object of a type in the table ("" for anything else).
    static std::string ToJson(const SceneArgument& data);

    static SaveTransitionDataStatus GetSaveTransitionDataStatus(const std::string& sceneName,
                                                                 const SceneArgumentPtr& data);
};

}  // namespace Zelt::App::SceneManagement
