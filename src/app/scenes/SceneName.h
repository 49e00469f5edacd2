/*
 * Holds the scene names as shared strings, lists them, and tells the in-run scenes from the others
 * by name.
 */
#pragma once
// The scene names; a scene's asset key is "Scenes/" + its name.

#include <array>
#include <string>

namespace Zelt::App::SceneManagement {

struct SceneName {
    static inline const std::string k_Title = "Title";
    static inline const std::string k_Home = "Home";
    static inline const std::string k_Map = "Map";
    static inline const std::string k_Commission = "Commission";
    static inline const std::string k_Style = "Style";
    static inline const std::string k_Closet = "Closet";
    static inline const std::string k_CardBook = "CardBook";
    static inline const std::string k_CharmBook = "CharmBook";
    static inline const std::string k_CharaBook = "CharacterBook";
    static inline const std::string k_StoryGallery = "StoryGallery";
    static inline const std::string k_PlayRecord = "PlayRecord";
    static inline const std::string k_Shop = "Shop";
    static inline const std::string k_Divination = "Divination";
    static inline const std::string k_Treasure = "Treasure";
    static inline const std::string k_Event = "Event";
    static inline const std::string k_Rest = "Rest";
    static inline const std::string k_Battle = "Battle";
    static inline const std::string k_Battle74 = "Battle74";
    static inline const std::string k_MapClear = "MapClear";
    static inline const std::string k_MapFailed = "MapFailed";
    static inline const std::string k_Ending = "Ending";

    // The in-run scenes: the in-run menu lives only while changes go to one of these.
    static inline const std::array<std::string, 6> k_InGameSceneNames = {"Map", "Battle", "Shop", "Rest", "Treasure", "Event"};

    // All 21 names, in the order above.
    static const std::array<std::string, 21>& All() {
        // Built on the first call and shared from then on. The size is part of the type: one name
        // more than it does not compile, while a size larger than the list leaves empty strings at
        // the end.
        static const std::array<std::string, 21> all = {
            k_Title, k_Home, k_Map, k_Commission, k_Style, k_Closet, k_CardBook, k_CharmBook, k_CharaBook,
            k_StoryGallery, k_PlayRecord, k_Shop, k_Divination, k_Treasure, k_Event, k_Rest, k_Battle,
            k_Battle74, k_MapClear, k_MapFailed, k_Ending};
        return all;
    }
    // An exact, case-sensitive match against literals that repeat the constants' text, so changing
    // the text of k_Map alone would make this false for the map. "Map" gives true; "Battle74",
    // "Divination" and "MapClear" give false.
    static bool IsInGameScene(const std::string& name) {
        for (const auto& n : k_InGameSceneNames)
            if (n == name) return true;
        return false;
    }
};

}  // namespace Zelt::App::SceneManagement
