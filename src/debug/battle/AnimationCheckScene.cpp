/*
 * Builds the checker's screen and runs its plays. Build lays out the field, the camera rig, the
 * model slots and an empty panel; OnStartScene loads the models, fills the panel from them,
 * applies the preselection and sets m_started. PlayTask then recreates the chosen models and takes
 * the rows in order, turning each into a request that the director view plays. m_playing keeps the
 * buttons from starting a second play, a save or a load meanwhile. The scene object can be
 * destroyed during a wait, so the coroutines test a handle to it before they touch members again.
 */
#include "debug/battle/AnimationCheckScene.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "app/scenes/StagePoseTrack.h"
#include "battle/flow/CameraTimelineInfo.h"
#include "battle_view/direction/CameraTargetGroups.h"
#include "battle_view/direction/CameraTimelineSpawner.h"
#include "battle_view/direction/FlatCameraRig.h"
#include "battle_view/direction/TimelineMarkers.h"
#include "battle_view/direction/TokenTimelines.h"
#include "debug/battle/TimelineStrip.h"
#include "debug/console/UIOperator.h"
#include "engine/assets/Stowage.h"
#include "engine/data/Json.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/render/TargetGroup.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/MathColor.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/Waits.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "sound_settings/sound/SoundMarkers.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::DebugTools::AnimationCheck {

namespace {

namespace Layout = UI::TemplateLayout;
using Engine::SceneNode;

// Side of a model's square. Half of it, 110, also serves as the model's radius in the target
// groups and as the base for placing the labels.
constexpr float k_modelSize = 220.0f;
const Engine::Vector2 k_partnerAt{-420.0f, -40.0f};
// Enemy i is placed at x = 40 + 230 * i, so at 40, 270 and 500. With a side of 220 this leaves a
// gap of 10 between neighbours.
constexpr float k_enemyX0 = 40.0f, k_enemyStep = 230.0f;

// Tolerates bad data: a missing field or one that is no array gives an empty list, and elements
// that are no strings are dropped, so ["a", 3, "b"] gives "a" and "b".
std::vector<std::string> Strings(const nlohmann::json& side, const char* field) {
    std::vector<std::string> out;
    if (const auto it = side.find(field); it != side.end() && it->is_array())
        for (const auto& v : *it)
            if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// The dropdown's key of a model: the address's last part without its extension.
std::string ModelKey(const std::string& address) {
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole address is
    // kept.
    std::string key = address.substr(address.find_last_of('/') + 1);
    // Only the last extension goes: "models/knight.v2.png" gives "knight.v2". A name that begins
    // with its only dot is kept, because an empty key would read as no choice.
    if (const auto dot = key.rfind('.'); dot != std::string::npos && dot > 0) key.erase(dot);
    return key;
}

// Puts the "nothing chosen" entry at index 0, which is the value the dropdowns start with.
std::vector<std::string> WithEmpty(std::vector<std::string> names) {
    names.insert(names.begin(), std::string());
    return names;
}

std::vector<std::string> OptionTexts(const Engine::Ui::Dropdown& dropdown) {
    std::vector<std::string> out;
    for (const auto& option : dropdown.Options()) out.push_back(option.text);
    return out;
}

void Append(std::vector<std::string>& into, const std::vector<std::string>& more) { into.insert(into.end(), more.begin(), more.end()); }

}  // namespace

std::optional<CheckData> ParseCheckData(std::string_view json) {
    const auto parsed = Engine::Json::Parse(json);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    // A side that is missing or no object gives empty lists, so data with only "enemies" is still
    // accepted. The parse fails as a whole only when the text is not a JSON object.
    const auto side = [&](const char* name) {
        CheckSideData data;
        const auto it = parsed->find(name);
        if (it == parsed->end() || !it->is_object()) return data;
        data.models = Strings(*it, "models");
        data.prefixList = Strings(*it, "prefixList");
        data.timelines = Strings(*it, "timelines");
        return data;
    };
    return CheckData{side("partner"), side("enemies")};
}

// Except for a cancellation, a failed load is logged and gives empty data, so the scene still
// starts, with just the empty entry in its model dropdowns.
Engine::Task<CheckData> LoadCheckDataTask() {
    std::optional<CheckData> data;
    try {
        auto text = co_await Engine::Stowage::LoadAsync<Engine::TextAsset>(k_checkDataKey);
        data = ParseCheckData(text.Get()->Text());
        if (!data) Engine::Log::Error(std::string("animcheck: ") + k_checkDataKey + " is no checker data");
    } catch (const Engine::OperationCanceledError&) {
        throw;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("animcheck: ") + k_checkDataKey + ": " + e.what());
    }
    co_return data ? std::move(*data) : CheckData{};
}

// ---- data holder ----

Engine::Task<> CheckDataHolder::InitializeTask() {
    const auto token = DestroyToken();
    // The models load one after another, which keeps the dropdown in the order of the data. One
    // that fails is logged and left out, and the rest still load.
    for (const auto& address : m_data.models) {
        try {
            auto sprite = co_await Engine::Stowage::LoadAsync<Engine::Sprite>(address, token);
            // The sprite is kept here until OnDestroy releases it; CheckModelView sets its image
            // by the address instead.
            m_models.push_back({ModelKey(address), address, std::move(sprite)});
        } catch (const Engine::OperationCanceledError&) {
            throw;
        } catch (const std::exception& e) {
            Engine::Log::Error("animcheck: the model " + address + " does not load: " + e.what());
        }
    }
    m_tokenTimelineNames = AnimationCheck::TokenTimelineNames(Engine::Stowage::Keys(), m_data.prefixList);
    // Names listed in the data follow the ones found by prefix. Those already present are skipped,
    // so no name is offered twice.
    for (const auto& name : m_data.timelines)
        if (!name.empty() && std::find(m_tokenTimelineNames.begin(), m_tokenTimelineNames.end(), name) == m_tokenTimelineNames.end())
            m_tokenTimelineNames.push_back(name);
}

// The pointer refers into m_models and holds until that list changes. When two addresses give the
// same key, as "a/x.png" and "b/x.png" do, the first one loaded is returned.
const CheckDataHolder::Model* CheckDataHolder::FindModel(const std::string& key) const {
    if (key.empty()) return nullptr;
    const auto it = std::find_if(m_models.begin(), m_models.end(), [&key](const Model& m) { return m.key == key; });
    return it == m_models.end() ? nullptr : &*it;
}

void CheckDataHolder::OnDestroy() {
    for (auto& model : m_models) model.sprite.Release();
    m_models.clear();
}

// ---- models ----

CheckModelView& CheckModelView::Create(SceneNode& root, const CheckDataHolder::Model& model) {
    auto& node = Layout::Place(SceneNode::CreateUi(model.key, &root), {0.0f, 0.0f}, {k_modelSize, k_modelSize});
    auto& image = node.AddComponent<Engine::Ui::Image>();
    image.SetSprite(model.address);
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    // ApplyTargetGroup looks for this component on the node; without it the model would join no
    // group.
    node.AddComponent<Battle::Direction::TokenVircamTargetGroupView>().SetRadius(k_modelSize * 0.5f);
    if (!node.GetComponent<Sound::PlaySEReceiver>()) node.AddComponent<Sound::PlaySEReceiver>();
    auto& timeline = node.AddComponent<Battle::Direction::TokenTimelineEventView>();
    timeline.SetTimelinePrefix(model.address);
    timeline.SetTargetObjects({&node});
    auto& view = node.AddComponent<CheckModelView>();
    view.m_timeline = &timeline;
    // The label stands above the square, at 110 + 30 = 140 from its centre. LoadAndPlayTask writes
    // the started timeline into it.
    view.m_state = &Layout::MakeLabel("Playing", node, model.key, {0.0f, k_modelSize * 0.5f + 30.0f}, {k_modelSize, 60.0f}, 19.0f);
    node.SetActive(true);
    return view;
}

Engine::Task<> CheckModelView::LoadAndPlayTask(std::string timelineName, Engine::PlayableRef origin,
                                               std::shared_ptr<Battle::Direction::TokenReactionMarker> marker) {
    // Noted before the timeline view is looked up, so a start is on record even when there is no
    // view to play it.
    m_started.push_back(timelineName);
    if (auto* text = m_state.Get())
        text->SetText(timelineName + (marker ? "\nmarker " + std::to_string(marker->Index()) : std::string("\nat once")));
    auto* view = m_timeline.Get();
    if (!view) co_return;
    // Nothing of this object is touched after the play: the model may be gone by then.
    co_await view->LoadAndPlayTask(std::move(timelineName), origin, marker.get(), Engine::DirectorWrapMode::None);
}

// A value outside the options, such as -1 or any value of an empty dropdown, gives the same empty
// text as the empty entry, so callers handle both as no choice.
std::string SelectedText(const Engine::Ui::Dropdown& dropdown) {
    const auto& options = dropdown.Options();
    const int value = dropdown.Value();
    return value >= 0 && value < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value)].text : std::string();
}

// Picks the first option with exactly this text. When there is none the dropdown keeps its value,
// which is why the callers here can ignore the result: an unknown preselected name leaves the
// default.
bool SelectByText(Engine::Ui::Dropdown& dropdown, const std::string& text) {
    const auto& options = dropdown.Options();
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].text != text) continue;
        dropdown.SetValue(static_cast<int>(i));
        return true;
    }
    return false;
}

// Replaces the slot's model with the one chosen now. The old one is destroyed even when nothing is
// chosen, so picking the empty entry clears the slot. The result tells whether a model stands
// there afterwards.
bool AnimationCheckTestProc::ModelSlot::SetupInstance() {
    if (auto* previous = instance.Get()) Engine::Destroy(previous->GetNode());
    // Cleared before the early return below, which would otherwise leave the slot pointing to the
    // destroyed model.
    instance = nullptr;
    const auto* model = holder && dropdown ? holder->FindModel(SelectedText(*dropdown)) : nullptr;
    auto* at = root.Get();
    if (!model || !at) return false;
    instance = &CheckModelView::Create(*at, *model);
    return true;
}

// ---- the scene ----

AnimationCheckTestProc& AnimationCheckTestProc::Build(SceneNode& canvas, CheckData data, CheckShape shape) {
    Battle::Direction::RegisterDirectionMarkers();
    // The combatant timelines move their models through the pose track, as in a battle.
    SceneManagement::RegisterStagePoseTrack();
    auto& node = Layout::Stretch(SceneNode::CreateUi("BattleAnimationCheckTest", &canvas));
    auto& proc = node.AddComponent<AnimationCheckTestProc>();
    proc.m_data = std::move(data);
    // Negative counts become 0, so {-1, 2} gives no enemy slots and two rows. The partner's slot
    // is made in any case.
    proc.m_shape = {std::max(shape.enemySlots, 0), std::max(shape.rows, 0)};
    // The battle's field and its camera rig: the camera timelines drive the rig's virtual cameras by name,
    // and the rig pans and zooms the field to the shot.
    // The rig moves the field inside its stage, which cuts it off at the stage's edges.
    auto& stage = Layout::Place(SceneNode::CreateUi("Stage", &node), {300.0f, 150.0f}, {1280.0f, 640.0f});
    stage.AddComponent<Engine::Ui::RectClip>();
    auto& field = Layout::MakePanel("Field", stage, {0.0f, 0.0f}, {1280.0f, 640.0f}, Engine::Color(0.16f, 0.22f, 0.18f, 1.0f));
    proc.m_field = &field;
    proc.m_title = &Layout::MakeLabel("Title", node, "Battle animation check", {300.0f, 505.0f}, {1280.0f, 50.0f}, 32.0f);
    auto& direction = SceneNode::Create("Direction", &node);
    auto& spawner = SceneNode::Create("CameraTimelineSpawner", &direction).AddComponent<Battle::Direction::CameraTimelineSpawner>();
    auto& rig = Battle::Direction::FlatCameraRig::Build(direction, field);
    auto& alive = SceneNode::Create("AliveTokens", &direction).AddComponent<Engine::TargetGroup>();
    auto& enemies = SceneNode::Create("Enemies", &direction).AddComponent<Engine::TargetGroup>();
    auto& view = SceneNode::Create("ClipDirectorView", &direction).AddComponent<CheckDirectorView>();
    // The targets group is the rig's own, so models added for a play reach the rig; the other two
    // groups are made here.
    view.SetParts(&spawner, rig.GetParts().targets, &alive, &enemies);
    // Must follow SetParts: Setup works on the spawner stored there and silently does nothing
    // without one.
    view.Setup();
    proc.m_view = &view;
    proc.m_partnerHolder = &SceneNode::Create("TirwenDataHolder", &direction).AddComponent<CheckDataHolder>();
    // The holder only receives its data here; the loading waits for OnStartScene.
    proc.m_partnerHolder.Get()->SetData(proc.m_data.partner);
    proc.m_enemiesHolder = &SceneNode::Create("EnemiesDataHolder", &direction).AddComponent<CheckDataHolder>();
    proc.m_enemiesHolder.Get()->SetData(proc.m_data.enemies);
    // The model slots on the field: the partner on the left, the enemies in a line on the right.
    const auto slot = [&](const std::string& name, Engine::Vector2 at, CheckDataHolder* holder) {
        auto& root = Layout::Place(SceneNode::CreateUi(name, &field), at, {k_modelSize, k_modelSize});
        Layout::MakeLabel("Slot", root, name, {0.0f, -k_modelSize * 0.5f - 20.0f}, {k_modelSize, 30.0f}, 20.0f);
        ModelSlot s;
        s.holder = holder;
        s.root = &root;
        proc.m_slots.push_back(s);
    };
    // The partner must be the first slot. Enemy i is then in slot i + 1, the same number
    // BuildRowRequest gives it, and PlayRowTask uses that number as the slot index.
    slot("Partner", k_partnerAt, proc.m_partnerHolder.Get());
    for (int i = 0; i < proc.m_shape.enemySlots; ++i)
        slot("Enemy " + std::to_string(i + 1), {k_enemyX0 + k_enemyStep * static_cast<float>(i), -40.0f}, proc.m_enemiesHolder.Get());
    proc.m_strip = &TimelineStripView::Build(node, {300.0f, -395.0f}, {200.0f, 1280.0f, 28.0f});
    auto& panelRoot = Layout::MakePanel("ChoicePanel", node, {-650.0f, 0.0f}, {600.0f, 1060.0f}, Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    // Left empty for now, because the dropdown options are known only after the models have
    // loaded.
    proc.m_panel = &UIOperator::Build(panelRoot, {600.0f, 1060.0f});
    return proc;
}

// Needs both holders to have finished loading: the options are read from them once, here, and
// models added later would not appear.
void AnimationCheckTestProc::BuildPanel() {
    auto& op = *m_panel.Get();
    // Passes on the widget and stores its disposable in m_keep, a member, because the button
    // callbacks capture this.
    const auto keep = [this](auto result) {
        m_keep.Add(result.Disposable);
        return result.UI;
    };
    const auto bindVisibility = [this](Engine::Ui::Toggle& toggle, SceneNode& panel) {
        // The handler below runs on changes only, so the first state has to be set by hand.
        panel.SetActive(toggle.IsOn());
        Engine::Handle<SceneNode> target(&panel);
        // The handler holds a handle and not the reference, so a change of the toggle after the
        // panel is gone does nothing.
        auto connection = std::make_shared<Engine::Connection>(toggle.OnValueChanged().Connect([target](bool on) {
            if (auto* p = target.Get()) p->SetActive(on);
        }));
        m_keep.Add(Engine::Disposable::Create([connection] { connection->Dispose(); }));
    };
    const auto partnerModels = [&] {
        std::vector<std::string> keys;
        for (const auto& m : m_partnerHolder.Get()->ModelInstanceTable()) keys.push_back(m.key);
        return WithEmpty(keys);
    }();
    const auto enemyModels = [&] {
        std::vector<std::string> keys;
        for (const auto& m : m_enemiesHolder.Get()->ModelInstanceTable()) keys.push_back(m.key);
        return WithEmpty(keys);
    }();
    const auto cameras = CameraTimelineNames(Engine::Stowage::Keys());

    auto* modelToggle = keep(op.AddToggle("モデル設定", true, nullptr));
    {
        // The braces bound the group's life: the model dropdowns are added while it exists, and
        // the entries that follow come after it has closed.
        UIOperator::VerticalGroup group(op, "Models");
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            m_slots[i].dropdown = keep(op.AddDropdown(i == 0 ? "Partner" : "Enemy " + std::to_string(i), 0,
                                                      i == 0 ? partnerModels : enemyModels, nullptr));
        m_modelPanel = &group.Current->GetNode();
    }
    bindVisibility(*modelToggle, *m_modelPanel.Get());
    m_defeat = keep(op.AddToggle("Enemy defeat", false, nullptr));
    for (int r = 0; r < m_shape.rows; ++r) {
        Row row;
        const std::string name = "Row " + std::to_string(r + 1);
        // Only the first row starts unfolded. The toggle governs what is shown; whether a row
        // plays depends on its camera choice.
        row.toggle = keep(op.AddToggle(name, r == 0, nullptr));
        {
            UIOperator::VerticalGroup group(op, name + " choices");
            row.camera = keep(op.AddDropdown("Camera", 0, cameras, nullptr));
            row.partnerTimeline = keep(op.AddDropdown("Partner", 0, m_partnerHolder.Get()->TokenTimelineNames(), nullptr));
            for (int e = 0; e < m_shape.enemySlots; ++e)
                row.enemyTimelines.push_back(
                    keep(op.AddDropdown("Enemy " + std::to_string(e + 1), 0, m_enemiesHolder.Get()->TokenTimelineNames(), nullptr)));
            row.panel = &group.Current->GetNode();
        }
        bindVisibility(*row.toggle, *row.panel.Get());
        // The visibility binding above refers to the toggle and the panel node, not to the local
        // row, so moving the row does not disturb it.
        m_rows.push_back(std::move(row));
    }
    {
        UIOperator::VerticalGroup group(op, "Preset");
        m_presetDropdown = keep(op.AddDropdown("Preset", 0, m_presets.DropdownOptions(), nullptr));
        UIOperator::HorizontalGroup buttons(op, "PresetButtons");
        m_save = keep(op.AddButton("Save", [this] {
            if (!m_playing) Save();
        }));
        // The test is made at each click and not when the button is built. A load during a play
        // would change dropdowns that the later rows have yet to read.
        m_load = keep(op.AddButton("Load", [this] {
            if (!m_playing) Load();
        }));
    }
    m_submit = keep(op.AddButton("Play", [this] {
        if (!m_playing) PlayTask().Forget();
    }));
}

Engine::Task<> AnimationCheckTestProc::OnStartScene(CheckPreselect preselect) {
    Engine::Handle<AnimationCheckTestProc> self(this);
    // Both loads are started before the first is awaited, so the two sides load side by side.
    auto partner = m_partnerHolder.Get()->InitializeTask();
    auto enemies = m_enemiesHolder.Get()->InitializeTask();
    co_await partner;
    co_await enemies;
    // The scene may have been left during the loads, and BuildPanel must not run on a destroyed
    // object.
    if (!self) co_return;
    BuildPanel();
    // Surplus names or slots are ignored: three names for two slots set two dropdowns.
    for (std::size_t i = 0; i < m_slots.size() && i < preselect.modelNames.size(); ++i)
        SelectByText(*m_slots[i].dropdown, preselect.modelNames[i]);
    for (std::size_t r = 0; r < m_rows.size() && r < preselect.rows.size(); ++r) {
        auto& row = m_rows[r];
        const auto& from = preselect.rows[r];
        // Unfolds each preselected row, so its choices are visible even when it is not the first.
        row.toggle->SetIsOn(true);
        SelectByText(*row.camera, from.cameraName);
        SelectByText(*row.partnerTimeline, from.partnerTimelineName);
        for (std::size_t e = 0; e < row.enemyTimelines.size() && e < from.enemyTimelineNames.size(); ++e)
            SelectByText(*row.enemyTimelines[e], from.enemyTimelineNames[e]);
    }
    m_defeat->SetIsOn(preselect.defeatOption);
    // PlayTask and the keyboard handling both rely on the panel and do nothing until this is set.
    // It has to come before the call below, which would otherwise return at once.
    m_started = true;
    if (preselect.playAtStart) co_await PlayTask();
}

// Reads the dropdowns into one name for each slot and one entry for each row, in their order. Load
// indexes the result by slot and row and depends on these sizes.
Choices AnimationCheckTestProc::CurrentChoices() const {
    Choices choices;
    for (const auto& slot : m_slots) choices.modelNames.push_back(slot.dropdown ? SelectedText(*slot.dropdown) : std::string());
    for (const auto& row : m_rows) {
        Choices::Row saved{SelectedText(*row.camera), SelectedText(*row.partnerTimeline), {}};
        for (const auto* enemy : row.enemyTimelines) saved.enemyTimelineNames.push_back(SelectedText(*enemy));
        choices.rows.push_back(std::move(saved));
    }
    return choices;
}

void AnimationCheckTestProc::ReloadPresetDropdown() {
    auto* dropdown = m_presetDropdown;
    if (!dropdown) return;
    dropdown->ClearOptions();
    dropdown->AddOptions(m_presets.DropdownOptions());
    // Index 0 exists even without presets, since the list begins with the empty entry. A preset
    // just saved is therefore offered but not selected.
    dropdown->SetValueSilently(0);
}

void AnimationCheckTestProc::Save() {
    if (m_presets.Save(CurrentChoices())) ReloadPresetDropdown();
}

void AnimationCheckTestProc::Load() {
    if (!m_presetDropdown) return;
    // Starting from the current choices keeps whatever the preset cannot supply, and gives lists
    // of the same size as the dropdowns for the loops below.
    auto choices = CurrentChoices();
    // Every option text of the scene: a saved text that no dropdown offers any more is left out here,
    // and one that this dropdown lacks is left as it is when selected below.
    std::vector<std::string> models, cameras, timelines;
    for (const auto& slot : m_slots) Append(models, OptionTexts(*slot.dropdown));
    for (const auto& row : m_rows) {
        Append(cameras, OptionTexts(*row.camera));
        Append(timelines, OptionTexts(*row.partnerTimeline));
        for (const auto* enemy : row.enemyTimelines) Append(timelines, OptionTexts(*enemy));
    }
    // With the empty preset entry selected this returns false and nothing changes.
    if (!m_presets.Load(SelectedText(*m_presetDropdown), choices, models, cameras, timelines)) return;
    for (std::size_t i = 0; i < m_slots.size(); ++i) SelectByText(*m_slots[i].dropdown, choices.modelNames[i]);
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        auto& row = m_rows[r];
        SelectByText(*row.camera, choices.rows[r].cameraName);
        SelectByText(*row.partnerTimeline, choices.rows[r].partnerTimelineName);
        for (std::size_t e = 0; e < row.enemyTimelines.size(); ++e) SelectByText(*row.enemyTimelines[e], choices.rows[r].enemyTimelineNames[e]);
    }
}

Engine::Task<> AnimationCheckTestProc::PlayTask() {
    // A call during a play, or before the panel exists, ends here without effect.
    if (m_playing || !m_started) co_return;
    Engine::Handle<AnimationCheckTestProc> self(this);
    m_playing = true;
    m_submit->SetInteractable(false);
    m_playedCameras.clear();
    bool any = false;
    // The call stands left of the || so that it runs for every slot. The other way round, the
    // first model found would short-circuit the rest, and later slots would keep their old models.
    for (auto& slot : m_slots) any = slot.SetupInstance() || any;
    if (!any) {
        Engine::Log::Warning("データが設定されていません");
    } else {
        try {
            for (std::size_t r = 0; r < m_rows.size(); ++r) {
                co_await PlayRowTask(r);
                // When the object was destroyed during the row, no member may be touched any more,
                // not even to reset m_playing.
                if (!self) co_return;
            }
        } catch (const Engine::OperationCanceledError&) {
            throw;
        } catch (const std::exception& e) {
            // A failure ends this play; the next one starts afresh.
            Engine::Log::Exception(e);
        }
        if (!self) co_return;
        if (auto* title = m_title.Get()) title->SetText("Battle animation check: done");
    }
    // Also reached when no model was chosen or when a row failed and was logged, so another play
    // can be started.
    m_submit->SetInteractable(true);
    m_playing = false;
}

Engine::Task<> AnimationCheckTestProc::PlayRowTask(std::size_t rowIndex) {
    const auto& row = m_rows[rowIndex];
    const std::string camera = SelectedText(*row.camera);
    // A row without a camera is skipped before it changes the title or the list of played cameras.
    if (camera.empty()) co_return;
    Engine::Handle<AnimationCheckTestProc> self(this);
    if (auto* title = m_title.Get()) title->SetText("Row " + std::to_string(rowIndex + 1) + ": " + camera);
    m_playedCameras.push_back(camera);
    const auto modelAt = [this](std::size_t slot) -> CheckModelView* { return slot < m_slots.size() ? m_slots[slot].instance.Get() : nullptr; };
    const auto rowModel = [&](std::size_t slot, const Engine::Ui::Dropdown& timeline) {
        // One flag answers for all three: CheckModelView::Create gives each model its timeline
        // view and its target-group view, so having the model means having both.
        const bool has = modelAt(slot) != nullptr;
        return RowModel{has, has, has, SelectedText(timeline)};
    };
    std::vector<RowModel> enemyModels;
    // Slot 0 is the partner, so enemy dropdown e belongs to slot e + 1.
    for (std::size_t e = 0; e < row.enemyTimelines.size(); ++e) enemyModels.push_back(rowModel(e + 1, *row.enemyTimelines[e]));
    const auto plan = BuildRowRequest(camera, rowModel(0, *row.partnerTimeline), enemyModels, m_defeat->IsOn());
    // Back to its pool when the row ends, also on failure.
    Battle::RentedCameraTimelineInfo request(Battle::CameraTimelineInfoPool::Rent(camera, 1.0f), true);
    for (const auto& entry : plan.events) {
        // Not null here: BuildRowRequest makes events only for models that are present, and
        // nothing has waited since they were looked up.
        auto* player = modelAt(static_cast<std::size_t>(entry.model));
        Battle::ReceiveEvent* event = entry.kind == EventKind::Check
                                          ? static_cast<Battle::ReceiveEvent*>(new CheckTimelineEvent(entry.timelineName, player))
                                          : new CheckDefeatTimelineEvent(player);
        request->AddMarkerReceiveEvent(entry.markerIndex, event, entry.delay);
    }
    std::vector<CheckTarget> targets;
    for (const auto& target : plan.targets) {
        auto* model = target.hasModel ? modelAt(static_cast<std::size_t>(target.model)) : nullptr;
        // A missing model gives an empty handle, which ApplyTargetGroup passes over.
        targets.push_back({model ? Engine::Handle<SceneNode>(&model->GetNode()) : Engine::Handle<SceneNode>(), target.hasTimeline, target.isEnemy});
    }
    auto* view = m_view.Get();
    if (!view) co_return;
    auto play = view->OnTimelinePlay(&*request, std::move(targets));
    // The task is polled once a frame instead of awaited, so that the strip can follow the
    // director while it plays.
    while (!play.IsDone()) {
        if (!self) co_return;
        // Until the new director is spawned, LastDirector can be null or still be that of the row
        // before, and IsPlaying keeps a stopped one off the strip.
        if (auto* director = m_view ? m_view.Get()->LastDirector() : nullptr; director && director->IsPlaying())
            if (auto* strip = m_strip.Get()) strip->Show(director);
        co_await Engine::NextFrame();
    }
    // The loop only watched the task, so this call is what brings a failure of the play to
    // PlayTask, where it is logged and the remaining rows are dropped.
    play.Result();
}

void AnimationCheckTestProc::Update() {
    // The keyboard walks the panel: up and down choose the entry, left and right change it, Enter submits.
    auto* op = m_panel.Get();
    const auto* keyboard = Engine::InputSystem::FindFirst<Engine::Keyboard>();
    static constexpr const char* k_keys[] = {"UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Enter"};
    for (int i = 0; i < 5; ++i) {
        // Without a keyboard, or without that key, the key counts as released.
        const auto* key = keyboard ? keyboard->TryGetControl(k_keys[i]) : nullptr;
        const bool pressed = key && key->IsPressed();
        // Only the change from released to pressed acts: a key held for three frames moves the
        // choice once.
        const bool down = pressed && !m_keyHeld[i];
        // Stored before the test below, so a key already held when the scene becomes ready is not
        // taken for a new press.
        m_keyHeld[i] = pressed;
        if (!down || !op || !m_started) continue;
        if (i == 0) op->ToPrevEntry();
        if (i == 1) op->ToNextEntry();
        if (i == 2) op->Move(-1.0f);
        if (i == 3) op->Move(1.0f);
        if (i == 4) op->Submit();
    }
}

}  // namespace Zelt::App::DebugTools::AnimationCheck
