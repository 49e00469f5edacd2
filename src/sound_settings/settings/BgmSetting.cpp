/*
 * Runs a modal window in which each music track can be marked for four situations and sampled.
 * Opening it builds one BgmData per catalogue record from the save, then a row of widgets bound
 * both ways to that record's flags. From then on the flags are the working copy: toggles and the
 * recommendation change them, and the save is written just once, when the closing dialog is
 * confirmed. Key presses, dialogs and samples run as separate tasks that meet in three members:
 * m_isOpened ends the run, m_isAsking holds input back during a dialog, and m_samplePlayCts is
 * non-null for as long as a sample still has cleaning up to do.
 */
#include "sound_settings/settings/BgmSetting.h"

#include <algorithm>

#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "core/input/KeyHints.h"
#include "engine/rx/ObservableSources.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "sound_settings/settings/SettingLayout.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/KeyGuideText.h"
#include "ui/common/LocalizedUiText.h"
#include "ui/common/TemplateLayout.h"
#include "ui/dialog/DialogKey.h"

namespace Zelt::App::Settings {

using Engine::SceneNode;
using UI::TemplateLayout::Place;
using UI::TemplateLayout::Stretch;

namespace {

constexpr int k_canvasOrder = 85;
Engine::Handle<BgmSettingWindow> s_current;

// Returns the save's own list by reference, so the constructor of BgmData can search it and
// SaveDataApply can assign to it. The throw is reached just for a value cast from outside the
// enum.
std::vector<std::string>& ListOf(Save::Parameter::SoundParameter& sound, BgmSituation situation) {
    switch (situation) {
        case BgmSituation::Title: return sound.OverrideTitleBgmList();
        case BgmSituation::Home: return sound.OverrideHomeBgmList();
        case BgmSituation::Battle: return sound.OverrideBattleBgmList();
        case BgmSituation::BossBattle: return sound.OverrideBossBattleBgmList();
    }
    throw Engine::ArgumentOutOfRangeError("BgmSituation");
}

// The enum values double as indexes into the four flags and the four toggles of a row. A new
// situation needs a case in ListOf, an entry here and in the headers, and larger arrays.
constexpr std::array<BgmSituation, 4> k_situations{BgmSituation::Title, BgmSituation::Home, BgmSituation::Battle,
                                                   BgmSituation::BossBattle};

}  // namespace

// A flag starts on when the record's ID is in the save's list for that situation. Without sound
// data all four start off. Stored IDs that match no record get no row, so the next SaveDataApply
// leaves them out.
BgmData::BgmData(std::shared_ptr<const Mst::Class::BGM> record) : m_record(std::move(record)) {
    const auto& sound = Save::UserData::Instance().Sound().Data();
    const std::string id = ID();
    for (auto situation : k_situations) {
        bool marked = false;
        if (sound) {
            const auto& list = ListOf(*sound, situation);
            marked = std::find(list.begin(), list.end(), id) != list.end();
        }
        m_flags[static_cast<std::size_t>(situation)].SetValue(marked);
    }
}

std::string BgmData::ID() const { return m_record ? m_record->ID().Str() : std::string(); }

std::string BgmData::Name() const { return m_record ? m_record->Name().Str() : std::string(); }

// Sets marks off as well as on, so choices made by hand are overwritten. It goes through SetIsOn,
// which lets the bindings made in Build bring the toggles along; the save isn't touched.
void BgmData::RecommendSetup() {
    if (!m_record) return;
    SetIsOn(BgmSituation::Title, m_record->IsRecommendTitle());
    SetIsOn(BgmSituation::Home, m_record->IsRecommendHome());
    SetIsOn(BgmSituation::Battle, m_record->IsRecommendBattle());
    SetIsOn(BgmSituation::BossBattle, m_record->IsRecommendBossBattle());
}

std::vector<std::shared_ptr<BgmData>> BgmSettingModel::GetBgmDatas() {
    std::vector<std::shared_ptr<BgmData>> datas;
    auto& master = Mst::MstMemoryManager::Instance();
    if (!master.IsDatabaseAvailable()) return datas;
    auto table = Mst::MstMemoryManager::BGM();
    if (!table) return datas;
    // The pointers are copied so that sorting leaves the table's own sequence alone. With Orders
    // A=2, B=1, C=2 the rows become B, A, C: the stable sort keeps A before C.
    std::vector<std::shared_ptr<const Mst::Class::BGM>> records(table->Records().begin(), table->Records().end());
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
    for (auto& record : records) datas.push_back(std::make_shared<BgmData>(record));
    return datas;
}

void BgmSettingModel::SaveDataApply(const std::vector<std::shared_ptr<BgmData>>& datas) {
    auto& slot = Save::UserData::Instance().Sound();
    const auto& sound = slot.Data();
    // With no sound data there is nothing to write into, so the slot isn't saved either.
    if (!sound) return;
    for (auto situation : k_situations) {
        std::vector<std::string> ids;
        for (const auto& data : datas) {
            if (!data->Flag(situation).Value()) continue;
            std::string id = data->ID();
            // The first occurrence wins: marked rows A, B, A store A, B. The search is linear,
            // which also keeps the row order that a set would lose.
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
        }
        ListOf(*sound, situation) = std::move(ids);
    }
    slot.Save();
}

void BgmCheckToggle::Submit() {
    if (!Interactable()) return;
    Sound::SystemSE::Play(Sound::SystemSE::k_select);
    // Changing the engine toggle is enough: the listener connected in Build carries the new value
    // into the row's BgmData.
    if (auto* toggle = CachedToggle()) toggle->SetIsOn(!toggle->IsOn());
    SubmitTransition();
}

void BgmSamplePlaySelectableButton::Play() {
    m_isPlayBgm = true;
    // The clip is optional. IsPlayBgm still changes when the button has no player or lacks the
    // state, and Stop works the same way.
    if (auto* player = CachedClipPlayer(); player && player->HasState("Play")) player->Play("Play");
}

void BgmSamplePlaySelectableButton::Stop() {
    m_isPlayBgm = false;
    if (auto* player = CachedClipPlayer(); player && player->HasState("Default")) player->Play("Default");
}

// Nothing resets s_current when a window closes, so the handle and the destroy mark have to tell.
// A window already marked for destruction counts as gone, which lets a new one open before the old
// one is removed.
BgmSettingWindow* BgmSettingWindow::Current() {
    auto* window = s_current.Get();
    return window && !window->IsMarkedForDestroy() ? window : nullptr;
}

BgmCheckToggle* BgmSettingWindow::Toggle(std::size_t row, BgmSituation situation) const {
    return row < m_rows.size() ? m_rows[row].toggles[static_cast<std::size_t>(situation)].Get() : nullptr;
}

BgmSamplePlaySelectableButton* BgmSettingWindow::SampleButton(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].sample.Get() : nullptr;
}

Engine::Task<> BgmSettingWindow::OpenAndCloseTask(BgmSettingServices services) {
    // A second call while a window is up returns at once; it doesn't wait for the open window to
    // close.
    if (Current()) co_return;
    SceneNode& root = SceneNode::Create("BgmSettingWindow");
    Engine::Scenes::MakePersistent(root);
    SceneNode& canvas = Stretch(SceneNode::CreateUi("Canvas", &root));
    canvas.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(k_canvasOrder);
    auto& window = root.AddComponent<BgmSettingWindow>();
    window.m_services = std::move(services);
    s_current = Engine::Handle<BgmSettingWindow>(&window);
    // The rows must be loaded before Build, which lays out one row for each entry and binds to its
    // flags.
    window.m_bgmDatas = BgmSettingModel::GetBgmDatas();
    window.Build(canvas);
    // The root may be destroyed by something else during the wait, so it is reached through a
    // handle and tested before each Destroy. A failure in the run also removes the window before
    // it is passed on.
    Engine::Handle<SceneNode> owner(&root);
    try {
        co_await window.RunTask();
    } catch (...) {
        if (owner) Engine::Destroy(owner.Get());
        throw;
    }
    if (owner) Engine::Destroy(owner.Get());
}

// Creates the widgets and their bindings once; later changes of the flags reach the toggles
// through m_bindings, with no rebuild.
void BgmSettingWindow::Build(SceneNode& canvas) {
    // The screen it opens over (the home's menu row runs out past its sides) goes dim and takes no
    // clicks, as under the settings menu.
    UI::TemplateLayout::MakePanel("Backdrop", canvas, {0, 0}, {1920, 1080}, Engine::Color{0, 0, 0, 0.6f}, true);
    auto& panel = SettingLayout::MakeWindowPanel(canvas, "BgmSettingPanel", {0, 0}, {1500, 940});
    SettingLayout::MakeLocalizedLabel(panel, "Title", "Setting_BgmWindow_Title", {0, 420}, {900, 60}, 40);
    const std::array<const char*, 4> headers{"Setting_Bgm_Title", "Setting_Bgm_Home", "Setting_Bgm_Battle",
                                             "Setting_Bgm_Boss"};
    // The columns stand at x = 120, 290, 460 and 630. The toggles below use the same formula with
    // the situation's value as index, so the headers must stay in enum order.
    for (std::size_t i = 0; i < headers.size(); ++i)
        SettingLayout::MakeLocalizedLabel(panel, "Header", headers[i], {120.0f + 170.0f * static_cast<float>(i), 350},
                                          {160, 44}, 24);
    auto& group = panel.AddComponent<UI::SelectableUIGroup>();
    m_group = Engine::Handle<UI::SelectableUIGroup>(&group);
    std::vector<UI::SelectableUIBase*> all;
    const float rowHeight = 64.0f;
    for (std::size_t i = 0; i < m_bgmDatas.size(); ++i) {
        const auto& data = m_bgmDatas[i];
        // Rows step down by 64 from y = 280: 280, 216, 152 and so on. Each is 58 high, which
        // leaves a gap of 6.
        const float y = 280.0f - rowHeight * static_cast<float>(i);
        auto& rowNode = Place(SceneNode::CreateUi("Row" + std::to_string(i), &panel), {0, y}, {1400, rowHeight - 6});
        // The first row (index 0) takes the odd-row background.
        rowNode.AddComponent<Engine::Ui::Image>().SetColor(i % 2 == 0 ? SettingLayout::k_oddRowColor : SettingLayout::k_evenRowColor);
        UI::TemplateLayout::MakeLabel("Name", rowNode, data->Name(), {-420, 0}, {420, rowHeight - 10}, 26);
        Row row;
        auto& sample = SettingLayout::MakeButton<BgmSamplePlaySelectableButton>(rowNode, "Sample", "Setting_Bgm_Sample", {-120, 0},
                                                                                 {150, rowHeight - 14});
        sample.MstBGM = data->MstBgm();
        row.sample = Engine::Handle<BgmSamplePlaySelectableButton>(&sample);
        all.push_back(&sample);
        for (auto situation : k_situations) {
            const auto index = static_cast<std::size_t>(situation);
            auto& toggle = SettingLayout::MakeToggle<BgmCheckToggle>(rowNode, "Check", "",
                                                                     {120.0f + 170.0f * static_cast<float>(index), 0}, {70, 50});
            row.toggles[index] = Engine::Handle<BgmCheckToggle>(&toggle);
            all.push_back(&toggle);
            // Flag to toggle first: the toggle's own stream then starts from the stored mark.
            auto* engineToggle = toggle.CachedToggle();
            // The flag is written to the toggle silently so that the change doesn't come back
            // through OnValueChanged. The lambda holds a raw toggle pointer, which is why the
            // subscription is kept in m_bindings and dropped in OnDestroy.
            m_bindings.push_back(data->Flag(situation).AsObservable().Subscribe([engineToggle](bool on) {
                if (engineToggle) engineToggle->SetValueSilently(on);
            }));
            // The listener holds the data weakly, so a toggle doesn't keep its row's BgmData
            // alive.
            std::weak_ptr<BgmData> weak = data;
            engineToggle->OnValueChanged().Connect(
                [weak, situation](bool on) {
                    if (auto d = weak.lock()) d->SetIsOn(situation, on);
                },
                toggle);
        }
        m_rows.push_back(row);
    }
    // Left and right inside a row; up and down to the same widget of the neighbouring rows.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // Index 0 is the sample button and 1 to 4 are the toggles, hence toggles[k - 1] below. For
        // row 1 and k = 3, up and down lead to the Battle toggles of rows 0 and 2. No link wraps
        // round: the outer widgets get none on their open side.
        std::array<UI::SelectableUIBase*, 5> widgets{m_rows[i].sample.Get(), m_rows[i].toggles[0].Get(), m_rows[i].toggles[1].Get(),
                                                     m_rows[i].toggles[2].Get(), m_rows[i].toggles[3].Get()};
        for (std::size_t k = 0; k < widgets.size(); ++k) {
            if (k > 0) widgets[k]->SetLeft(widgets[k - 1]);
            if (k + 1 < widgets.size()) widgets[k]->SetRight(widgets[k + 1]);
            if (i > 0) widgets[k]->SetUp(k == 0 ? static_cast<UI::SelectableUIBase*>(m_rows[i - 1].sample.Get())
                                                : m_rows[i - 1].toggles[k - 1].Get());
            if (i + 1 < m_rows.size()) widgets[k]->SetDown(k == 0 ? static_cast<UI::SelectableUIBase*>(m_rows[i + 1].sample.Get())
                                                                  : m_rows[i + 1].toggles[k - 1].Get());
        }
    }
    group.Initialize(all);
    using InputManagement::HintKey;
    using InputManagement::KeyGuide;
    // Outside the focus group: the mouse's way to what West does.
    auto& recommendNode = Place(SceneNode::CreateUi("RecommendConfirmButton", &panel), {520, -360}, {300, 64});
    recommendNode.AddComponent<Engine::Ui::Image>().SetColor(SettingLayout::k_buttonColor);
    auto& recommend = recommendNode.AddComponent<Engine::Ui::Button>();
    recommend.SetSelectsOnPress(false);
    UI::TemplateLayout::MakeLabel("Text", recommendNode, "", {0, 0}, {290, 56}, 26)
        .GetNode()
        .AddComponent<UI::KeyGuideText>()
        .SetEntries({KeyGuide(HintKey::West, "Setting_Guide_Defaults")});
    m_recommendConfirmButton = Engine::Handle<Engine::Ui::Button>(&recommend);
    m_bindings.push_back(Engine::Rx::FromSignal(recommend.OnClick()).Subscribe([this](const Engine::Unit&) { OnRecommendation(); }));
    m_back = Engine::Handle<UI::BackButton>(&UI::MakeBackButton(canvas));
    // The keys of the device in use, as the settings' own guide names them.
    UI::TemplateLayout::MakeLabel("Guide", panel, "", {0, -430}, {1400, 44}, 24)
        .GetNode()
        .AddComponent<UI::KeyGuideText>()
        .SetEntries({KeyGuide(HintKey::Submit, "Setting_Guide_Choose"), KeyGuide(HintKey::West, "Setting_Guide_Defaults"),
                     KeyGuide(HintKey::Cancel, "Setting_Guide_Close")});
}

// The flag goes up before the wait, which would otherwise end immediately. After closing, the
// input is disposed before the last wait so that no submit can start another sample. That wait
// lets a running sample resume the main music and finish with this object's members, because the
// caller destroys the window as soon as this returns.
Engine::Task<> BgmSettingWindow::RunTask() {
    Sound::SystemSE::Play(Sound::SystemSE::k_windowOpen);
    m_isOpened = true;
    StartInput();
    co_await Engine::WaitWhile([this] { return m_isOpened; });
    if (m_samplePlayCts) m_samplePlayCts->Cancel();
    if (m_input) m_input->Dispose();
    co_await Engine::WaitWhile([this] { return m_samplePlayCts != nullptr; });
}

void BgmSettingWindow::StartInput() {
    auto* group = m_group.Get();
    if (!group) return;
    m_input = std::make_unique<Engine::CompositeDisposable>();
    // Subscribed before the input manager is looked up, so sample buttons still respond when there
    // is no manager. Toggles need nothing here because they act in their own Submit.
    m_input->Add((group->OnAnySubmitAsObservable().Subscribe(
        [this](UI::SelectableUIBase* const& ui) {
            if (auto* button = dynamic_cast<BgmSamplePlaySelectableButton*>(ui)) SampleBgmPlay(*button);
        })));
    auto* manager = InputManagement::InputSystemManager::TryInstance();
    if (!manager) return;
    // The scope has to outlive this method, so the disposable's lambda shares ownership of it.
    // Disposing m_input is what ends the switch to the window's action map.
    auto scope = std::make_shared<InputManagement::InputSystemManager::SwitchActionMapScope>(k_actionMapName);
    m_input->Add(Engine::Disposable::Create([scope] { scope->Dispose(); }));
    const auto& actions = scope->ActionGroup();
    Engine::Handle<UI::SelectableUIGroup> handle(group);
    if (auto* select = actions.Select())
        m_input->Add((
            UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*select, *group)));
    if (auto* submit = actions.Submit())
        m_input->Add(InputManagement::InputActionExtensions::OnStarted(*submit, [this, handle] {
            // Without the m_isAsking test, the press that answers a dialog could also act on the
            // row widget behind it. Cancel and West make the same test inside their handlers.
            if (auto* g = handle.Get(); g && !m_isAsking) g->Submit();
        }));
    m_input->Add(actions.CancelOnStarted([this] { OnCancelButton(); }));
    if (auto* west = actions.West()) m_input->Add(InputManagement::InputActionExtensions::OnStarted(*west, [this] { OnRecommendation(); }));
}

void BgmSettingWindow::SampleBgmPlay(BgmSamplePlaySelectableButton& button) {
    SampleBgmPlayTask(Engine::Handle<BgmSamplePlaySelectableButton>(&button)).Forget();
}

// Plays one sample from start to finish and puts the main music back. The steps after the delay
// run for a cancelled sample as well as for a completed one.
Engine::Task<> BgmSettingWindow::SampleBgmPlayTask(Engine::Handle<BgmSamplePlaySelectableButton> button) {
    // A press during a sample cancels it and waits until it has cleared the source. Starting
    // sooner would let the old task's Stop and ResumeBgm hit the new sample.
    if (m_samplePlayCts) {
        m_samplePlayCts->Cancel();
        co_await Engine::WaitUntil([this] { return m_samplePlayCts == nullptr; });
    }
    // The button may have been destroyed during the wait above. Nothing has been paused yet, so
    // leaving here is harmless to the main music.
    if (!button) co_return;
    m_samplePlayCts = std::make_unique<Engine::CancellationTokenSource>();
    const Engine::CancellationToken token = m_samplePlayCts->Token();
    Sound::SystemBGM::Pause(Sound::SystemBGM::k_playlist);
    button->Play();
    const std::string sample = button->MstBGM ? button->MstBGM->SampleBgmID().Str() : std::string();
    Sound::SystemBGM::Play(k_playlistName, sample, Sound::SoundPlayer::EqualBgmMode::Ignore);
    // Unscaled: the in-run menu opens the window over a paused scene.
    co_await Engine::EndQuietlyOnCancel(Engine::Delay(k_sampleSeconds, Engine::TimeKind::Unscaled, token));
    // A cancelled sample skips the fade and is cut by the Stop below. An undisturbed one plays for
    // 9 seconds and then fades with a 1 second setting. The fade isn't given the token, so a press
    // during it waits for the fade to end.
    if (token.IsCancellationRequested()) {
        Engine::Log::Info("Cancel");
    } else {
        Engine::Log::Info("試聴終了");
        co_await Sound::SystemBGM::FadeStopTask(k_playlistName, k_sampleFadeSeconds);
    }
    if (auto* b = button.Get()) b->Stop();
    Sound::SystemBGM::Stop(k_playlistName);
    Sound::SystemBGM::ResumeBgm(Sound::SystemBGM::k_playlist);
    // Must come last: a waiting press, RunTask and IsSamplePlaying all read a null source as proof
    // that the sample has been fully wound up.
    m_samplePlayCts.reset();
}

// Marks the window as asking for the whole life of the dialog. The flag is also lowered when the
// dialog fails, since it would otherwise block submit, cancel and the recommendation from then on.
// Both callers treat 0 as consent and anything else as refusal.
Engine::Task<int> BgmSettingWindow::Ask(const std::string& key) {
    m_isAsking = true;
    int answer = -1;
    try {
        answer = co_await SettingLayout::AskDialog(m_services.askDialog, GetNode(), key);
    } catch (...) {
        m_isAsking = false;
        throw;
    }
    m_isAsking = false;
    co_return answer;
}

void BgmSettingWindow::OnCancelButton() {
    // Drops repeated presses while a dialog is up, and late ones after the close has been
    // confirmed.
    if (m_isAsking || !m_isOpened) return;
    OnCancelButtonTask().Forget();
}

Engine::Task<> BgmSettingWindow::OnCancelButtonTask() {
    Sound::SystemSE::Play(Sound::SystemSE::k_cancel);
    const int answer = co_await Ask(Dialog::DialogKey::k_bgmChangeConfirm);
    // Any other answer returns to the open window with its marks unchanged.
    if (answer != 0) co_return;
    // The marks are written before the flag drops, because lowering m_isOpened lets RunTask finish
    // and the window be destroyed.
    BgmSettingModel::SaveDataApply(m_bgmDatas);
    m_isOpened = false;
}

void BgmSettingWindow::OnRecommendation() {
    if (m_isAsking || !m_isOpened) return;
    OnRecommendationCheckTask().Forget();
}

Engine::Task<> BgmSettingWindow::OnRecommendationCheckTask() {
    Sound::SystemSE::Play(Sound::SystemSE::k_decision);
    const int answer = co_await Ask(Dialog::DialogKey::k_bgmChangeRecommendation);
    if (answer != 0) co_return;
    // Changes just the working flags. They reach the save if the player later confirms closing.
    for (const auto& data : m_bgmDatas) data->RecommendSetup();
}

// Also covers a window destroyed before RunTask has ended. After a normal close the input has
// already been disposed there, and this is a second call. Clearing m_bindings cuts the callbacks
// that hold this window or its toggles by raw pointer.
void BgmSettingWindow::OnDestroy() {
    if (m_input) m_input->Dispose();
    m_bindings.clear();
    if (m_samplePlayCts) m_samplePlayCts->Cancel();
}

}  // namespace Zelt::App::Settings
