/*
 * Owns the save slots and connects them to one shared handler, so saves of many records end in a
 * common flush. Initialize makes the handler, hands it to each slot, loads the records and only
 * then starts the saving mark. Map, deck and battle are loaded and reset as a unit. Until a
 * handler exists, the status queries give fixed values or ask the preference store directly.
 */
#include "save/store/UserData.h"

#include <utility>

#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "save/ui/SavingMark.h"

namespace Zelt::App::Save {

using Engine::Log;
using User::SlotLoadOutcome;

namespace {

std::unique_ptr<UserData>& InstanceSlot() {
    static std::unique_ptr<UserData> instance = std::make_unique<UserData>();
    return instance;
}

// Not owned: whoever binds a store must unbind it before destroying it.
UserData* g_bound = nullptr;

std::function<void()>& SavingMarkStarter() {
    static std::function<void()> starter;
    return starter;
}

}  // namespace

UserData& UserData::Instance() { return g_bound ? *g_bound : *InstanceSlot(); }

// Handing the returned pointer back to Bind restores the previous store, so bindings can nest.
UserData* UserData::Bind(UserData* store) { return std::exchange(g_bound, store); }

// Destroys the old store, so references taken from it earlier become invalid. A bound store stays
// bound.
void UserData::ResetInstance() { InstanceSlot() = std::make_unique<UserData>(); }

void UserData::SetSavingMarkStarter(std::function<void()> starter) { SavingMarkStarter() = std::move(starter); }

void UserData::CreateSaveDataHandler() {
    m_handler = m_handlerFactory ? m_handlerFactory() : std::make_shared<Handler::StandaloneSaveHandler>();
    ZELT_LOG_INFO("SaveDataHandler: <color=cyan>" + m_handler->TypeName() + "</color>");
}

std::string UserData::StorageProblem() const { return Engine::PreferenceStore::Instance().Unavailable(); }

bool UserData::RetryStorage() { return Engine::PreferenceStore::Instance().Reopen(); }

void UserData::Initialize(bool startSavingMark) {
    // Must come first, because a slot given a null handler keeps its own.
    CreateSaveDataHandler();
    m_player.Initialize(m_handler, Parameter::PlayerParameter::k_saveKey);
    m_sound.Initialize(m_handler, Parameter::SoundParameter::k_saveKey);
    m_setting.Initialize(m_handler, Parameter::SettingParameter::k_saveKey);
    m_story.Initialize(m_handler, Parameter::StoryParameter::k_saveKey);
    m_lock.Initialize(m_handler, Parameter::LockParameter::k_saveKey);
    m_playRecord.Initialize(m_handler, Parameter::PlayRecordParameter::k_saveKey);
    m_map.Initialize(m_handler, Parameter::MapParameter::k_saveKey);
    m_deck.Initialize(m_handler, Parameter::DeckParameter::k_saveKey);
    m_battle.Initialize(m_handler, Parameter::BattleParameter::k_saveKey);
    m_commission.Initialize(m_handler, Parameter::CommissionParameter::k_saveKey);
    m_firstSeen.Initialize(m_handler, Parameter::FirstSeenParameter::k_saveKey);
    m_tutorial.Initialize(m_handler, Parameter::TutorialParameter::k_saveKey);
    // Runs after all slots have the shared handler, since loading one slot may save another.
    Load();
    if (!startSavingMark) return;
    if (SavingMarkStarter())
        SavingMarkStarter()();
    else if (auto* mark = UI::SavingMark::Instance())
        mark->Initialize();
}

// The player slot is read before the run slots: reading the deck may save it, and saving a slot
// that has no record yet writes defaults under its key.
void UserData::Load() {
    m_player.Load();
    m_sound.Load();
    m_setting.Load();
    m_story.Load();
    m_lock.Load();
    m_playRecord.Load();
    LoadRunSlots();
    m_commission.Load();
    m_firstSeen.Load();
    m_tutorial.Load();
    m_isLoaded = true;
}

void UserData::LoadRunSlots() {
    // Reading the deck may save the player slot (new book entries), so the map goes first as listed.
    bool damaged = m_map.Load() == SlotLoadOutcome::Recovered;
    // The load stands left of the || so that it runs even when an earlier slot was damaged.
    damaged = (m_deck.Load() == SlotLoadOutcome::Recovered) || damaged;
    damaged = (m_battle.Load() == SlotLoadOutcome::Recovered) || damaged;
    if (!damaged) return;
    Log::Error("UserData: the saved run could not be read completely; the run slots start from defaults.");
    m_runDiscarded = true;
    // If only the battle slot was damaged, a map and deck that read well are reset too.
    Reset();
}

bool UserData::TakeRunDiscardedNotice() { return std::exchange(m_runDiscarded, false); }

// Each slot hands its record to the handler, and the requests share a flush. A slot without a
// record gets a default one first.
void UserData::Save() {
    m_player.Save();
    m_sound.Save();
    m_setting.Save();
    m_story.Save();
    m_playRecord.Save();
    m_lock.Save();
    m_map.Save();
    m_deck.Save();
    m_battle.Save();
    m_commission.Save();
    m_firstSeen.Save();
    m_tutorial.Save();
}

// Only the run slots; player progress and settings stay. AllReset covers all twelve.
void UserData::Reset() {
    m_map.Reset();
    m_deck.Reset();
    m_battle.Reset();
}

void UserData::AllReset() {
    m_player.Reset();
    m_sound.Reset();
    m_setting.Reset();
    m_story.Reset();
    m_lock.Reset();
    m_playRecord.Reset();
    m_map.Reset();
    m_deck.Reset();
    m_battle.Reset();
    m_commission.Reset();
    m_firstSeen.Reset();
    m_tutorial.Reset();
}

// Reloads the run slots alone, with the same damage check as a full load.
void UserData::DungeonSaveDataLoad() { LoadRunSlots(); }

Engine::ReadOnlyReactiveProperty<bool> UserData::IsSavingRp() const {
    if (m_handler) return m_handler->IsSavingRp();
    // A property taken before Initialize stays false; it does not follow the handler made later.
    return m_neverSaving;
}

Engine::ReadOnlyReactiveProperty<std::string> UserData::SaveFailureRp() const {
    if (m_handler) return m_handler->SaveFailureRp();
    return m_neverFailing;
}

bool UserData::FlushNow() {
    if (m_handler) return m_handler->FlushNow();
    return Engine::PreferenceStore::Instance().Flush();
}

// With a handler the answer concerns its save requests; without one, the store's own unwritten
// changes.
bool UserData::IsAllFlushed() const {
    if (m_handler) return !m_handler->HasPendingFlush();
    return !Engine::PreferenceStore::Instance().HasPendingChanges();
}

}  // namespace Zelt::App::Save
