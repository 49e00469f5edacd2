#pragma once
// The animation checker's scene: a panel of choices on the engine's canvas UI (a model per slot, and per
// row a camera timeline with a token timeline for the partner and for each enemy entry; presets of those
// choices) beside the field with the chosen models and the timeline strip. Play runs the rows one after
// another through the checker's director view; the camera's markers start the models' token timelines.
// Mouse: the widgets themselves. Keyboard: up and down walk the panel's entries, left and right change
// the selected one, Enter submits it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debug/battle/AnimationCheck.h"
#include "debug/battle/AnimationCheckDirector.h"
#include "engine/assets/AssetHandle.h"
#include "engine/render/Texture.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::Engine::Ui {
class Button;
class Dropdown;
class Text;
class Toggle;
}  // namespace Zelt::Engine::Ui

namespace Zelt::App::Battle::Direction {
class TokenTimelineEventView;
}

namespace Zelt::App::DebugTools {
class UIOperator;
}

namespace Zelt::App::DebugTools::AnimationCheck {

class TimelineStripView;

// What one side (the partner's, the enemies') offers: its model sprites and its token timelines.
struct CheckSideData {
    std::vector<std::string> models;      // sprite addresses; the dropdown shows each one's last path part
    std::vector<std::string> prefixList;  // catalogue key prefixes of token timelines
    // Token timeline names offered after the catalogue's: the content's models have no timeline assets of
    // their own (every name plays the flat hop), so the names the battle plays are listed here.
    std::vector<std::string> timelines;
};
struct CheckData {
    CheckSideData partner, enemies;
};
inline constexpr const char* k_checkDataKey = "AnimationCheck/BattleAnimationCheckData";
// The checker's data asset: {"partner": {side}, "enemies": {side}}; nothing on bad JSON.
std::optional<CheckData> ParseCheckData(std::string_view json);
// The data asset of the catalogue; a missing or broken one is logged and offers nothing.
Engine::Task<CheckData> LoadCheckDataTask();

// One side's loaded models and its token timeline names; the sprites are held while the holder lives.
class CheckDataHolder final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetData(CheckSideData data) { m_data = std::move(data); }
    // Loads every model sprite (an unknown one is logged and left out) and lists the timelines.
    Engine::Task<> InitializeTask();
    struct Model {
        std::string key, address;
        Engine::AssetHandle<Engine::Sprite> sprite;
    };
    const std::vector<Model>& ModelInstanceTable() const { return m_models; }
    const Model* FindModel(const std::string& key) const;
    const std::vector<std::string>& TokenTimelineNames() const { return m_tokenTimelineNames; }

protected:
    void OnDestroy() override;

private:
    CheckSideData m_data;
    std::vector<Model> m_models;
    std::vector<std::string> m_tokenTimelineNames;
};

// A created model: its sprite, camera target, sound-marker receiver and token timeline player; it notes
// the token timelines it was asked to play.
class CheckModelView final : public Engine::Component, public ITokenTimelinePlayer {
public:
    static constexpr bool kCloneable = false;
    static CheckModelView& Create(Engine::SceneNode& root, const CheckDataHolder::Model& model);
    Engine::Task<> LoadAndPlayTask(std::string timelineName, Engine::PlayableRef origin,
                                   std::shared_ptr<Battle::Direction::TokenReactionMarker> marker) override;
    const std::vector<std::string>& Started() const { return m_started; }
    Battle::Direction::TokenTimelineEventView* TimelineView() const { return m_timeline.Get(); }

private:
    Engine::Handle<Battle::Direction::TokenTimelineEventView> m_timeline;
    Engine::Handle<Engine::Ui::Text> m_state;
    std::vector<std::string> m_started;
};

// The text a dropdown shows, and selecting by text (an option that is not there changes nothing).
std::string SelectedText(const Engine::Ui::Dropdown& dropdown);
bool SelectByText(Engine::Ui::Dropdown& dropdown, const std::string& text);

// The scene's shape: one partner slot, then the enemy slots; every row has one entry per enemy slot.
struct CheckShape {
    int enemySlots = 3;
    int rows = 3;
};
// Choices made before the scene starts (the tool's switches).
struct CheckPreselect {
    std::vector<std::string> modelNames;  // partner, then enemies
    std::vector<Choices::Row> rows;
    bool defeatOption = false;
    bool playAtStart = false;
};

class AnimationCheckTestProc final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    // The scene under the canvas; OnStartScene fills it.
    static AnimationCheckTestProc& Build(Engine::SceneNode& canvas, CheckData data, CheckShape shape = {});
    // Loads both sides, fills every dropdown, applies the preselection, then listens to its buttons.
    Engine::Task<> OnStartScene(CheckPreselect preselect = {});
    bool IsStarted() const { return m_started; }
    bool IsPlaying() const { return m_playing; }

    // Plays every row in order with the current choices; nothing without a model chosen (warned).
    Engine::Task<> PlayTask();
    void Save();
    void Load();
    Choices CurrentChoices() const;

    struct ModelSlot {
        CheckDataHolder* holder = nullptr;
        Engine::Ui::Dropdown* dropdown = nullptr;
        Engine::Handle<Engine::SceneNode> root;
        Engine::Handle<CheckModelView> instance;
        bool SetupInstance();
    };
    struct Row {
        Engine::Ui::Toggle* toggle = nullptr;
        Engine::Handle<Engine::SceneNode> panel;
        Engine::Ui::Dropdown* camera = nullptr;
        Engine::Ui::Dropdown* partnerTimeline = nullptr;
        std::vector<Engine::Ui::Dropdown*> enemyTimelines;
    };
    std::vector<ModelSlot>& ModelSlots() { return m_slots; }
    std::vector<Row>& Rows() { return m_rows; }
    Engine::Ui::Button* SubmitButton() const { return m_submit; }
    Engine::Ui::Button* SaveButton() const { return m_save; }
    Engine::Ui::Button* LoadButton() const { return m_load; }
    Engine::Ui::Dropdown* PresetDropdown() const { return m_presetDropdown; }
    Engine::Ui::Toggle* DefeatToggle() const { return m_defeat; }
    UIOperator* Panel() const { return m_panel.Get(); }
    CheckDirectorView* View() const { return m_view.Get(); }
    TimelineStripView* Strip() const { return m_strip.Get(); }
    const PresetStore& Presets() const { return m_presets; }
    // The cameras of the rows played by the last play, in order.
    const std::vector<std::string>& PlayedCameras() const { return m_playedCameras; }

protected:
    void Update() override;
    void OnDestroy() override { m_keep.Dispose(); }

private:
    Engine::Task<> PlayRowTask(std::size_t rowIndex);
    void BuildPanel();
    void ReloadPresetDropdown();

    CheckData m_data;
    CheckShape m_shape;
    Engine::Handle<CheckDataHolder> m_partnerHolder, m_enemiesHolder;
    Engine::Handle<Engine::SceneNode> m_field, m_modelPanel;
    Engine::Handle<Engine::Ui::Text> m_title;
    Engine::Handle<UIOperator> m_panel;
    Engine::Handle<CheckDirectorView> m_view;
    Engine::Handle<TimelineStripView> m_strip;
    std::vector<ModelSlot> m_slots;
    std::vector<Row> m_rows;
    Engine::Ui::Button *m_submit = nullptr, *m_save = nullptr, *m_load = nullptr;
    Engine::Ui::Dropdown* m_presetDropdown = nullptr;
    Engine::Ui::Toggle* m_defeat = nullptr;
    Engine::CompositeDisposable m_keep;
    PresetStore m_presets;
    std::vector<std::string> m_playedCameras;
    bool m_started = false, m_playing = false;
    bool m_keyHeld[5] = {};
};

}  // namespace Zelt::App::DebugTools::AnimationCheck
