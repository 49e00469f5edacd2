#pragma once
// The save store: twelve slots, one per record, flushed in batches by the handler. Instance() is the
// game's store, or the one a run session bound for the time it runs.

#include <functional>
#include <memory>
#include <string>

#include "save/records/BattleParameter.h"
#include "save/records/DeckParameter.h"
#include "save/records/LockParameter.h"
#include "save/records/MapParameter.h"
#include "save/records/PlayRecordParameter.h"
#include "save/records/PlayerParameter.h"
#include "save/records/SettingParameter.h"
#include "save/records/StoryParameter.h"
#include "save/store/SaveDataIO.h"
#include "save/store/SaveHandlerBase.h"

namespace Zelt::App::Save {

class UserData {
public:
    UserData() = default;
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

    static UserData& Instance();
    // Instance() gives this store from now on (nullptr: the game's own again); returns the store bound
    // before (nullptr: the game's own).
    static UserData* Bind(UserData* store);
    // A fresh store in place of the game's own (tests, and a full restart of the game state).
    static void ResetInstance();
    // Replaces the last step of Initialize, which by default starts the saving mark.
    static void SetSavingMarkStarter(std::function<void()> starter);

    User::SaveDataIO<Parameter::PlayerParameter>& Player() { return m_player; }
    User::SaveDataIO<Parameter::SoundParameter>& Sound() { return m_sound; }
    User::SaveDataIO<Parameter::SettingParameter>& Setting() { return m_setting; }
    User::SaveDataIO<Parameter::StoryParameter>& Story() { return m_story; }
    User::SaveDataIO<Parameter::LockParameter>& Lock() { return m_lock; }
    User::SaveDataIO<Parameter::PlayRecordParameter>& PlayRecord() { return m_playRecord; }
    User::SaveDataIO<Parameter::MapParameter>& Map() { return m_map; }
    User::SaveDataIO<Parameter::DeckParameter>& Deck() { return m_deck; }
    User::SaveDataIO<Parameter::BattleParameter>& Battle() { return m_battle; }
    User::SaveDataIO<Parameter::CommissionParameter>& Commission() { return m_commission; }
    User::SaveDataIO<Parameter::FirstSeenParameter>& FirstSeen() { return m_firstSeen; }
    User::SaveDataIO<Parameter::TutorialParameter>& Tutorial() { return m_tutorial; }

    Handler::SaveHandlerBase* CachedSaveDataHandler() const { return m_handler.get(); }
    bool IsLoaded() const { return m_isLoaded; }

    // Why the save data can be neither read nor written (another program holds the store, its folder
    // cannot be written); empty while it can. Initialize must not run while it is set: every slot
    // would read as a new player's.
    std::string StorageProblem() const;
    // Tries the store again; true when it can be read and written now.
    bool RetryStorage();

    // startSavingMark: the game's store starts the saving mark; a run session's store shows none.
    void Initialize(bool startSavingMark = true);
    // Makes the handler; the default is the standalone one. Overridable before Initialize.
    void SetHandlerFactory(std::function<std::shared_ptr<Handler::SaveHandlerBase>()> factory) {
        m_handlerFactory = std::move(factory);
    }
    void Load();
    void Save();
    void Reset();
    void AllReset();
    void DungeonSaveDataLoad();
    // True once after a load found a run slot damaged (unreadable, or set aside by the storage) and so
    // started all three afresh: the player is to be told.
    bool TakeRunDiscardedNotice();

    // The saving flag: true from a save request until the flush after it has succeeded.
    Engine::ReadOnlyReactiveProperty<bool> IsSavingRp() const;
    // Why saves keep failing (the handler's SaveFailureRp); empty while they succeed.
    Engine::ReadOnlyReactiveProperty<std::string> SaveFailureRp() const;
    // Flushes now when anything is pending; the app calls it when quitting, suspended or low on memory.
    bool FlushNow();
    // True when every save request has reached durable storage.
    bool IsAllFlushed() const;

private:
    void CreateSaveDataHandler();
    // The run's map, deck and battle slots only make sense together.
    void LoadRunSlots();

    User::SaveDataIO<Parameter::PlayerParameter> m_player;
    User::SaveDataIO<Parameter::SoundParameter> m_sound;
    User::SaveDataIO<Parameter::SettingParameter> m_setting;
    User::SaveDataIO<Parameter::StoryParameter> m_story;
    User::SaveDataIO<Parameter::LockParameter> m_lock;
    User::SaveDataIO<Parameter::PlayRecordParameter> m_playRecord;
    User::SaveDataIO<Parameter::MapParameter> m_map;
    User::SaveDataIO<Parameter::DeckParameter> m_deck;
    User::SaveDataIO<Parameter::BattleParameter> m_battle;
    User::SaveDataIO<Parameter::CommissionParameter> m_commission;
    User::SaveDataIO<Parameter::FirstSeenParameter> m_firstSeen;
    User::SaveDataIO<Parameter::TutorialParameter> m_tutorial;

    std::shared_ptr<Handler::SaveHandlerBase> m_handler;
    std::function<std::shared_ptr<Handler::SaveHandlerBase>()> m_handlerFactory;
    Engine::ReactiveProperty<bool> m_neverSaving{false};
    Engine::ReactiveProperty<std::string> m_neverFailing{std::string()};
    bool m_isLoaded = false;
    bool m_runDiscarded = false;
};

}  // namespace Zelt::App::Save
