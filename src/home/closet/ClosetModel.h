#pragma once
// The closet's data side: the owned costumes of the default character, the playable characters and the
// ring of all characters a costume set is previewed on; the two choices (the default character's
// costume and the character taken into the next run) go straight into the live player record and reach
// storage only through SaveCostume (or whatever else stores the player slot meanwhile).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "master/records/Character.h"
#include "master/records/Costume.h"
#include "master/records/CostumeSet.h"

namespace Zelt::App::Costume {

enum class ClosetMode { Costume = 0, Character = 1 };

struct CostumeSetupData {
    std::string CostumeId;
    bool IsUnlocked = false;
};

struct CharacterSetupData {
    std::string CharacterId;
    bool IsUnlocked = false;
};

class ClosetModel {
public:
    using CostumePtr = std::shared_ptr<const Mst::Class::Costume>;
    using CharacterPtr = std::shared_ptr<const Mst::Class::Character>;
    using CostumeSetPtr = std::shared_ptr<const Mst::Class::CostumeSet>;

    static constexpr const char* k_defaultCharaID = "tirwen";
    static constexpr const char* k_trialCostumeID = "costume_tirwen_trial";

    // Raised after each costume that changed; unset raises nothing.
    void SetOnCostumeChanged(std::function<void()> onCostumeChanged) { m_onCostumeChanged = std::move(onCostumeChanged); }

    void Setup();
    bool IsUnlockedCostume(const std::string& costumeID) const;
    bool ChangeCostume(const std::string& costumeID);
    bool IsCostumeSet() const;
    // The worn costume; one whose record is gone gives the default character's first default costume
    // (logged), so the screen always has a record to show while any exists.
    CostumePtr GetEquipmentCostume() const;
    bool ChangeChara(const std::string& characterID);
    void ResetCostumeSet() { m_currentCharaIndex = 0; }
    void ChangeCostumeSetCharacter(int offset);
    CostumeSetPtr GetCurrentCharaCostumeSetData() const;
    CostumePtr GetCharacterCostume(const std::string& charaID) const;
    bool IsChangeSetting() const;
    void SaveCostume();

    const std::vector<CostumeSetupData>& CostumeList() const { return m_costumeList; }
    const std::vector<CharacterSetupData>& CharacterList() const { return m_characterList; }
    // Null while the ring is empty.
    CharacterPtr CurrentChara() const;
    int CurrentCharaIndex() const { return m_currentCharaIndex; }
    std::string PlayableCharacterID() const;

private:
    std::vector<CostumeSetupData> m_costumeList;
    std::vector<CharacterSetupData> m_characterList;
    std::vector<CharacterPtr> m_mstCharaList;
    int m_currentCharaIndex = 0;
    std::string m_startCostumeID;
    std::string m_startCharacterID;
    std::function<void()> m_onCostumeChanged;
    mutable bool m_reportedMissingCostume = false;
};

}  // namespace Zelt::App::Costume
