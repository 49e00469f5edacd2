/*
 * Splits the panel into a model that only makes strings and a view that shows them. The caller
 * puts finished texts and numbers into SetupArgs, and the view writes them into the parts given by
 * SetParts, which therefore has to come first. The view keeps the arguments because its running
 * clock reads them again on later frames. The icon is loaded separately, and its sprite is
 * released when the component is destroyed.
 */
#pragma once
// The panel that sums up one run (character, style, costume, difficulty, HP, money, progress sentence,
// play time) for the run in progress and for stored runs, and the progress sentence it shows.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/assets/AssetHandle.h"
#include "engine/render/Texture.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "run/status/RunStatusViews.h"
#include "save/records/PlayRecordParameter.h"

namespace Zelt::App::PlayRecord::Status {

class PlayStatusModel {
public:
    // Master IDs of glossary rows. CreateProgressText looks its sentence up by them, so a key
    // changed here without a matching row yields an empty text.
    static constexpr const char* k_progressTextKeyPlaying = "PlayRecord_ProgressText_Playing";
    static constexpr const char* k_progressTextKeyClearChapter = "PlayRecord_ProgressText_ClearChapter";
    static constexpr const char* k_progressTextKeyClearCircuit = "PlayRecord_ProgressText_ClearCircuit";
    static constexpr const char* k_progressTextKeyDefeatByEnemy = "PlayRecord_ProgressText_DefeatByEnemy";
    static constexpr const char* k_progressTextKeyDefeat = "PlayRecord_ProgressText_Defeat";
    static constexpr const char* k_progressTextKeyRetire = "PlayRecord_ProgressText_Retire";

    static const char* ProgressTextKey(Save::Parameter::PlayRecordData::ReasonID reason);
    // Empty (and an error logged) when the glossary has no row for the reason's key.
    static std::string CreateProgressText(Save::Parameter::PlayRecordData::ReasonID reason, int chapter,
                                          const std::string& areaNameID, int nodeCount, const std::string& enemyID);
    // "HH:MM:SS", at most "99:59:59".
    static std::string GetTimeString(float seconds);
};

class PlayStatusViewBase : public Engine::Component {
public:
    // Names and sentences arrive ready to show, and m_charaIcon is the address of a sprite. m_time
    // is in seconds; with m_isTimeUpdate set, the clock shows m_time plus the unscaled time passed
    // since m_addTimeOrigin, otherwise m_time stays as given.
    struct SetupArgs {
        std::string m_charaName;
        std::string m_charaIcon;
        std::string m_styleName;
        std::string m_costumeName;
        std::string m_difficulty;
        int m_hp = 0;
        int m_maxHp = 0;
        int m_money = 0;
        std::string m_progressText;
        float m_time = 0.0f;
        float m_addTimeOrigin = 0.0f;
        bool m_isTimeUpdate = false;
        std::string m_createTimeText;
        std::string m_areaName;
        bool m_isClear = false;
    };
    virtual Engine::Task<> SetupTask(SetupArgs args) = 0;
};

class PlayStatusView final : public PlayStatusViewBase {
public:
    static constexpr bool kCloneable = false;
    struct Parts {
        Engine::Ui::Image* iconImage = nullptr;
        Engine::Ui::Text* nameText = nullptr;
        Engine::Ui::Text* styleText = nullptr;
        Engine::Ui::Text* costumeNameText = nullptr;
        Engine::Ui::Text* difficultyText = nullptr;
        Engine::Ui::Text* money = nullptr;
        Engine::Ui::Text* progressText = nullptr;
        Engine::Ui::Text* timeText = nullptr;
        Engine::Ui::Text* createTimeText = nullptr;
        DungeonMenu::HpGaugeViewArea* hpGauge = nullptr;
    };
    void SetParts(const Parts& parts);

    Engine::Task<> SetupTask(SetupArgs args) override;
    const SetupArgs& Args() const { return m_args; }
    std::string TimeText() const { return m_timeText ? m_timeText->GetText() : std::string(); }

protected:
    void OnDestroy() override {
        m_timerDisposable.reset();
        ReleaseIconTex();
    }

private:
    // Loads are shared per address, and only the address asked for last is ever shown.
    Engine::Task<> SetCharaIconTask(std::string iconName);
    void ReleaseIconTex();

    Engine::Handle<Engine::Ui::Image> m_iconImage;
    Engine::Handle<Engine::Ui::Text> m_nameText, m_styleText, m_costumeNameText, m_difficultyText, m_money,
        m_progressText, m_timeText, m_createTimeText;
    Engine::Handle<DungeonMenu::HpGaugeViewArea> m_hpGaugeViewArea;
    SetupArgs m_args;
    std::unique_ptr<Engine::CompositeDisposable> m_timerDisposable;
    // Holds the loaded sprite while the image shows it.
    std::optional<Engine::AssetHandle<Engine::Sprite>> m_iconSpr;
    // At most one of this and m_nextIconName is non-empty: a new request clears this one and sets
    // the other, and the load that succeeds for it moves the name back here.
    std::string m_setIconName;   // on show
    std::string m_nextIconName;  // awaited for showing
    // Addresses with a load in progress; a request for one of them relies on that load instead of
    // starting another.
    std::set<std::string> m_loadingIconNames;
};

}  // namespace Zelt::App::PlayRecord::Status
