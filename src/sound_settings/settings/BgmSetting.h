#pragma once
// The music setting window: for every track of the music catalogue, whether it may replace the music
// of the title, the home, normal battles and boss battles. Rows follow the catalogue's Order; a sample
// plays nine seconds on its own playlist while the main music pauses; the recommendation puts every
// row on the catalogue's marks; closing asks, then writes the marks into the sound save as four lists
// of track IDs. The marks are only stored: what plays does not read them.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/rx/Disposables.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "master/records/BGM.h"
#include "ui/common/BackButton.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableToggle.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Settings {

enum class BgmSituation { Title = 0, Home = 1, Battle = 2, BossBattle = 3 };

class BgmData {
public:
    explicit BgmData(std::shared_ptr<const Mst::Class::BGM> record);
    const std::shared_ptr<const Mst::Class::BGM>& MstBgm() const { return m_record; }
    std::string ID() const;
    std::string Name() const;
    const Engine::ReactiveProperty<bool>& Flag(BgmSituation situation) const {
        return m_flags[static_cast<std::size_t>(situation)];
    }
    void SetIsOn(BgmSituation situation, bool isOn) { m_flags[static_cast<std::size_t>(situation)].SetValue(isOn); }
    // The four marks from the record's recommendations, in the order title, home, battle, boss battle.
    void RecommendSetup();

private:
    std::shared_ptr<const Mst::Class::BGM> m_record;
    std::array<Engine::ReactiveProperty<bool>, 4> m_flags;
};

struct BgmSettingModel {
    // One row per catalogue record, by Order; equal Orders keep the table's order (by ID).
    static std::vector<std::shared_ptr<BgmData>> GetBgmDatas();
    // Each situation's marked IDs in row order without repeats, replacing the save's lists; saves the slot.
    static void SaveDataApply(const std::vector<std::shared_ptr<BgmData>>& datas);
};

// One check of a row: Submit plays the select sound and inverts it.
class BgmCheckToggle : public UI::SelectableToggle {
public:
    void Submit() override;
};

class BgmSamplePlaySelectableButton : public UI::SelectableButton {
public:
    std::shared_ptr<const Mst::Class::BGM> MstBGM;
    void Play();
    void Stop();
    bool IsPlayBgm() const { return m_isPlayBgm; }

private:
    bool m_isPlayBgm = false;
};

// The window's ways out; unset ones fall back to the game's dialogs.
struct BgmSettingServices {
    std::function<Engine::Task<int>(const std::string& dialogKey)> askDialog;
};

class BgmSettingWindow : public Engine::Component {
public:
    static constexpr const char* k_actionMapName = "BGMChange";
    static constexpr const char* k_playlistName = "Listen_DLC";
    static constexpr float k_sampleSeconds = 9.0f;
    static constexpr float k_sampleFadeSeconds = 1.0f;

    // Builds the window on a canvas of its own, runs it until its close is confirmed and removes it.
    static Engine::Task<> OpenAndCloseTask(BgmSettingServices services = {});
    static BgmSettingWindow* Current();

    // What the flow and the tests reach.
    const std::vector<std::shared_ptr<BgmData>>& Datas() const { return m_bgmDatas; }
    UI::SelectableUIGroup* Group() const { return m_group.Get(); }
    BgmCheckToggle* Toggle(std::size_t row, BgmSituation situation) const;
    BgmSamplePlaySelectableButton* SampleButton(std::size_t row) const;
    bool IsOpened() const { return m_isOpened; }
    bool IsSamplePlaying() const { return m_samplePlayCts != nullptr; }
    // The pointer's ways to the recommendation and out, beside West and Cancel.
    Engine::Ui::Button* RecommendConfirmButton() const { return m_recommendConfirmButton.Get(); }
    UI::BackButton* Back() const { return m_back.Get(); }
    void SampleBgmPlay(BgmSamplePlaySelectableButton& button);
    void OnCancelButton();
    void OnRecommendation();

protected:
    void OnDestroy() override;

private:
    struct Row {
        Engine::Handle<BgmSamplePlaySelectableButton> sample;
        std::array<Engine::Handle<BgmCheckToggle>, 4> toggles;
    };
    void Build(Engine::SceneNode& panel);
    void StartInput();
    Engine::Task<> RunTask();
    Engine::Task<> SampleBgmPlayTask(Engine::Handle<BgmSamplePlaySelectableButton> button);
    Engine::Task<> OnCancelButtonTask();
    Engine::Task<> OnRecommendationCheckTask();
    Engine::Task<int> Ask(const std::string& key);

    BgmSettingServices m_services;
    std::vector<std::shared_ptr<BgmData>> m_bgmDatas;
    std::vector<Row> m_rows;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    Engine::Handle<Engine::Ui::Button> m_recommendConfirmButton;
    Engine::Handle<UI::BackButton> m_back;
    std::vector<Engine::Subscription> m_bindings;
    std::unique_ptr<Engine::CompositeDisposable> m_input;
    std::unique_ptr<Engine::CancellationTokenSource> m_samplePlayCts;
    bool m_isOpened = false;
    bool m_isAsking = false;
};

}  // namespace Zelt::App::Settings
