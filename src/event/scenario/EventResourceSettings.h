#pragma once
// The event stage's settings: which asset each scenario name stands for (characters, backgrounds,
// icons, the 2D backgrounds of event nodes, transitions and telops). Our own JSON content, read by the
// stage holder for one preload. Lookups build a table by name on first use; a list with a repeated
// name fails that build.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "event/scenario/ScenarioValues.h"

namespace Zelt::App::Event {

class EventResourceData {
public:
    EventResourceData() = default;
    EventResourceData(std::string name, std::string prefab) : m_name(std::move(name)), m_prefab(std::move(prefab)) {}
    const std::string& Name() const { return m_name; }
    // The template key the object is instantiated from.
    const std::string& Prefab() const { return m_prefab; }
    ZELT_JSON_FIELDS(EventResourceData, ZELT_NO_BASE, m_name, m_prefab)

protected:
    std::string m_name;
    std::string m_prefab;
};

class CharacterData final : public EventResourceData {
public:
    using EventResourceData::EventResourceData;
    const std::string& OverrideAnimatorController() const { return m_overrideAnimatorController; }
    const Engine::Vector3& OffsetPosition() const { return m_offsetPosition; }
    const Engine::Vector3& OffsetRotation() const { return m_offsetRotation; }
    const std::string& VoicePrefix() const { return m_voicePrefix; }
    const std::string& PlayableCharacterID() const { return m_playableCharacterID; }
    bool DisintegrateEffectAttach() const { return m_disintegrateEffectAttach; }
    bool AuraEffectAttach() const { return m_auraEffectAttach; }
    // Whether this stage character stands for that playable character (never, without an ID of its own).
    bool IsPlayableCharacterCompair(std::string_view playableCharacterID) const {
        return !m_playableCharacterID.empty() && m_playableCharacterID == playableCharacterID;
    }
    ZELT_JSON_FIELDS(CharacterData, EventResourceData, m_overrideAnimatorController, m_offsetPosition, m_offsetRotation,
                     m_voicePrefix, m_playableCharacterID, m_disintegrateEffectAttach, m_auraEffectAttach)

private:
    std::string m_overrideAnimatorController;
    Engine::Vector3 m_offsetPosition;
    Engine::Vector3 m_offsetRotation;
    std::string m_voicePrefix;
    std::string m_playableCharacterID;
    bool m_disintegrateEffectAttach = false;
    bool m_auraEffectAttach = false;
};

class EventResourceSettings {
public:
    static constexpr std::string_view k_defaultKey = "Event/EventResourceSettings";

    // Reads the settings; the first fault (not JSON, a field of the wrong type) in `error`.
    static std::optional<EventResourceSettings> Parse(std::string_view text, std::string& error);

    // The lookups: null when the name is not listed. DuplicateKeyError when the list repeats a name.
    const CharacterData* GetCharacterData(const std::string& name) const;
    const EventResourceData* GetBackgroundData(const std::string& name) const;
    const EventResourceData* GetIconData(const std::string& name) const;
    const EventResourceData* GetEventBackground2dData(const std::string& name) const;
    bool ContainsCharacterData(const std::string& name) const { return GetCharacterData(name) != nullptr; }
    bool ContainsBackgroundData(const std::string& name) const { return GetBackgroundData(name) != nullptr; }
    bool ContainsIconData(const std::string& name) const { return GetIconData(name) != nullptr; }
    bool ContainsEventBackground2dData(const std::string& name) const { return GetEventBackground2dData(name) != nullptr; }

    const std::vector<CharacterData>& CharacterDatas() const { return m_characterData; }
    const std::vector<EventResourceData>& BackgroundDatas() const { return m_backgroundData; }
    const std::vector<EventResourceData>& IconDatas() const { return m_iconData; }
    const std::vector<EventResourceData>& EventBackground2dDatas() const { return m_eventBackground2dData; }
    const std::vector<EventResourceData>& TransitionDatas() const { return m_transitionData; }
    const std::vector<EventResourceData>& TelopDatas() const { return m_telopData; }

    // Drops the lookup tables; the next lookup builds them again.
    void ReleaseTable() const;

    ZELT_JSON_FIELDS(EventResourceSettings, ZELT_NO_BASE, m_characterData, m_backgroundData, m_iconData,
                     m_eventBackground2dData, m_transitionData, m_telopData)

private:
    template <class T>
    using Table = std::optional<std::map<std::string, const T*, std::less<>>>;
    template <class T>
    static const T* Find(const std::vector<T>& list, Table<T>& table, const std::string& name, std::string_view kind);

    std::vector<CharacterData> m_characterData;
    std::vector<EventResourceData> m_backgroundData;
    std::vector<EventResourceData> m_iconData;
    std::vector<EventResourceData> m_eventBackground2dData;
    std::vector<EventResourceData> m_transitionData;
    std::vector<EventResourceData> m_telopData;
    mutable Table<CharacterData> m_characterDataTable;
    mutable Table<EventResourceData> m_backgroundDataTable;
    mutable Table<EventResourceData> m_iconDataTable;
    mutable Table<EventResourceData> m_eventBackgroundDataTable;
};

}  // namespace Zelt::App::Event
