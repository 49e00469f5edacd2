/*
 * Holds what the book screens share: scene changes and registration, input set-up, the start and
 * leave steps of a presenter, the entry tile, and the frame and grid the tiles sit in. A presenter
 * finishes its start through FinishStartTask, which holds input back until the wipe is over, and
 * goes home through LeaveToHome; one ended flag ties the two together. Sounds, voices and scene
 * changes go through the BookServices callbacks, which DefaultBookServices connects to the real
 * systems. Layout code builds plain nodes and hands back structs of pointers to them.
 */
#include "books/screens/BookScreenKit.h"

#include <algorithm>

#include "app/boot/BootServices.h"
#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/input/InputSystemManager.h"
#include "core/text/TextTable.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Canvas.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/KeyGuideText.h"
#include "ui/common/PointerArea.h"
#include "ui/common/TemplateLayout.h"
#include "ui/panels/ImageExtensions.h"
#include "ui/scroll/ScrollAreaExtensions.h"
#include "ui/scroll/SelectableScrollItemUpdater.h"
#include "ui/scroll/VerticalScrollBar.h"

namespace Zelt::App::Book {

using Engine::SceneNode;
using SceneManagement::SceneTransitionManager;
using Sound::SystemSE;
using UI::TemplateLayout::MakeLabel;
using UI::TemplateLayout::MakePanel;
using UI::TemplateLayout::Place;

// The previous scene's name travels with the arguments, so that home knows which book it was
// entered from.
SceneManagement::SceneArgumentPtr HistoryHomeArgs(const std::string& prevSceneName) {
    auto home = std::make_shared<SceneManagement::HomeArgs>();
    home->SetFirstOpenWindowType(SceneManagement::FirstOpenWindowTypeInHomeScene::History);
    home->SetPrevSceneName(prevSceneName);
    return home;
}

void ChangeSceneWithWipe(const std::string& sceneName, SceneManagement::SceneArgumentPtr args) {
    auto* manager = SceneTransitionManager::Instance();
    if (!manager) return;
    // Stored before the change is requested, so that the next scene finds its arguments under its
    // own name.
    manager->Args().Set(sceneName, std::move(args));
    manager->ChangeSceneWithWipe(sceneName, SceneTransitionManager::k_defaultWipeAddress);
}

// The result is empty when there is no input system, the switch fails or no group comes back, so
// callers must test it before binding anything. The label serves only the warning.
std::optional<InputManagement::InputActionGroup> SwitchActionMap(const char* mapName, const std::string& label) {
    std::optional<InputManagement::InputActionGroup> actions;
    auto* input = InputManagement::InputSystemManager::Instance();
    if (!input || !input->TrySwitchCurrentActionMap(mapName, actions) || !actions) {
        Engine::Log::Warning(label + "のアクションマップが定義されていません。");
        return std::nullopt;
    }
    return actions;
}

void RegisterBookScene(const std::string& sceneName, std::function<void()> build) {
    const std::string key = SceneTransitionManager::GetStowageKey(sceneName);
    // The first registration of a key wins: a scene already located under it is left alone, so
    // registering twice does no harm.
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, sceneName, [build](Engine::Scene&) { build(); });
}

// Both callbacks are taken by value because the coroutine keeps them across the wait. With no
// transition manager there is no wipe to wait for, and input starts straight away.
Engine::Task<> StartInputAfterWipe(std::function<bool()> wanted, std::function<void()> startInput) {
    if (auto* manager = SceneTransitionManager::Instance()) {
        Engine::Task<> ready = manager->WaitInputStartTask();
        co_await std::move(ready);
    }
    // Asked after the wait and not before it, since the screen may have been left or destroyed
    // while the wipe ran.
    if (!wanted()) co_return;
    try {
        startInput();
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

// Each binding is made only if its action and target exist, so a screen without a scroll area or a
// group passes null. The subscriptions belong to the composite passed in, and disposing that
// releases them together.
void BindGridInput(Engine::CompositeDisposable& into, const InputManagement::InputActionGroup& actions, UI::SelectableUIGroup* group,
                   Engine::Ui::ScrollRect* scroll, std::function<bool()> canSubmit) {
    namespace Ext = InputManagement::InputActionExtensions;
    if (auto* select = actions.Select(); select && group)
        into.Add(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*select, *group));
    // The submit callback keeps a handle and not the raw pointer, so a press after the group is
    // destroyed does nothing.
    Engine::Handle<UI::SelectableUIGroup> handle(group);
    if (auto* submit = actions.Submit())
        into.Add(Ext::OnStarted(*submit, [handle, canSubmit] {
            // An empty canSubmit means no condition: the press goes through.
            if (canSubmit && !canSubmit()) return;
            if (auto* g = handle.Get()) g->Submit();
        }));
    // Zero readings are filtered out, so an axis at rest sends nothing to the scroll area.
    if (auto* value = actions.ScrollVertical(); value && scroll)
        into.Add(UI::ScrollAreaExtensions::VerticalScroll(
            *scroll, Ext::OnReadValueAsObservable<float>(*value, InputManagement::InputPredicateUtility::NotZero<float>())));
    if (group && scroll) into.Add(UI::SelectableScrollItemUpdater::UpdateSelectScrollItem(*group, *scroll));
}

// The ID is both folder and file prefix: "abc" gives "abc/abc_BattleVoice".
std::string BattleVoicePack(const std::string& characterID) { return characterID + "/" + characterID + "_BattleVoice"; }

Engine::Task<> BookPresenterBase::FinishStartTask(std::function<void()> startInput) {
    // Set before the wait, so the screen counts as initialised while the wipe is still running and
    // input is not yet bound.
    m_isInitialized = true;
    std::shared_ptr<bool> alive = m_alive;
    // The shared flag is copied into the lambda and read first: when it is false, the && stops
    // before m_isEnded is read through a presenter that may be gone. A presenter ended during the
    // wipe never starts its input.
    Engine::Task<> input = StartInputAfterWipe([this, alive] { return *alive && !m_isEnded; }, std::move(startInput));
    co_await std::move(input);
}

void BookPresenterBase::LeaveToHome(const std::string& prevSceneName, UI::SelectableUIGroup* group, const std::function<void()>& dispose) {
    // Only the first call gets through. The flag is raised before anything else, so a second
    // cancel, or one triggered from inside these steps, returns here and the scene change is
    // requested once.
    if (m_isEnded) return;
    m_isEnded = true;
    PlaySE(SystemSE::k_cancel);
    // The widgets are disabled and the caller's subscriptions dropped before the change is
    // requested, so no further choice is taken while the screen goes away.
    if (group) group->DisableUIs();
    if (dispose) dispose();
    if (m_services.end) m_services.end(SceneManagement::SceneName::k_Home, HistoryHomeArgs(prevSceneName));
}

// Widgets and links are paired by index, up to the shorter list. A link with no value or an index
// outside the list becomes null: with three widgets, down = 3 leads nowhere while right = 1 leads
// to the second. Old links are cleared first.
void ApplyGridLinks(const std::vector<UI::SelectableUIBase*>& widgets, const std::vector<GridLinks>& links) {
    auto at = [&](const std::optional<int>& i) -> UI::SelectableUIBase* {
        if (!i || *i < 0 || *i >= static_cast<int>(widgets.size())) return nullptr;
        return widgets[static_cast<std::size_t>(*i)];
    };
    for (std::size_t i = 0; i < widgets.size() && i < links.size(); ++i) {
        auto* widget = widgets[i];
        if (!widget) continue;
        widget->ClearLink();
        widget->SetUp(at(links[i].up));
        widget->SetDown(at(links[i].down));
        widget->SetLeft(at(links[i].left));
        widget->SetRight(at(links[i].right));
    }
}

std::string UIText(const std::string& key) { return TextTable::GetUIText(key); }

// ---- services -------------------------------------------------------------------------------------

BookServices DefaultBookServices() {
    BookServices services;
    services.playSE = [](const std::string& cue) { SystemSE::Play(cue); };
    services.playVoice = [](const std::string& group, const std::string& tag, std::vector<std::string> formula) {
        // The strings are converted into a local vector which the span only views, so the vector
        // has to live until the call returns.
        std::vector<Mst::Tables::VoiceFormulaValue> values(formula.begin(), formula.end());
        Sound::SystemVoice::PlayForMaster(group, tag, std::span<const Mst::Tables::VoiceFormulaValue>(values));
    };
    services.playVoiceID = [](const std::string& voiceID) { Sound::SystemVoice::Play(voiceID); };
    services.stopVoices = [] { Sound::SystemVoice::Stop(); };
    services.loadVoicePacks = [](SceneNode& owner, std::vector<std::string> packs) -> Engine::Task<> {
        auto& boot = BootServices::Current();
        // Loading is optional: when the boot services have no loader, the task completes at once
        // and the screen carries on without the packs.
        if (boot.addVoiceGroups) co_await boot.addVoiceGroups(owner, std::move(packs));
    };
    services.end = [](std::string sceneName, SceneManagement::SceneArgumentPtr args) { ChangeSceneWithWipe(sceneName, std::move(args)); };
    return services;
}

// ---- the entry tile -----------------------------------------------------------------------------

void BookEntryUI::SetParts(const Parts& parts) {
    m_content = parts.content;
    m_lockCover = parts.lockCover;
    m_unacquiredCover = parts.unacquiredCover;
    m_caption = parts.caption;
    m_picture = parts.picture;
}

// 0 shows the lock cover, 1 the unacquired cover and 2 the content; any other value hides all
// three. The caption lies outside these nodes, so its text has to be set to suit the state.
void BookEntryUI::ShowState(int state) {
    m_state = state;
    if (auto* node = m_lockCover.Get()) node->SetActive(state == 0);
    if (auto* node = m_unacquiredCover.Get()) node->SetActive(state == 1);
    if (auto* node = m_content.Get()) node->SetActive(state == 2);
}

void BookEntryUI::SetCaption(const std::string& text) {
    if (auto* caption = m_caption.Get()) caption->SetText(text);
}

Engine::Task<> BookEntryUI::LoadPictureTask(std::string address) {
    auto* picture = m_picture.Get();
    if (!picture) co_return;
    // An image with no sprite draws as a plain rectangle, so the picture stays transparent until a
    // sprite is really there. An empty address or a load that yields no sprite leaves it so.
    picture->SetColor(Engine::Color{1, 1, 1, 0});
    if (address.empty()) co_return;
    // The tile can be destroyed during the load, so the image is looked up again through a handle
    // before its colour is touched.
    Engine::Handle<Engine::Ui::Image> handle(picture);
    Engine::Task<> load = UI::ImageExtensions::LoadSpriteTask(*picture, std::move(address), DestroyToken());
    co_await std::move(load);
    if (auto* image = handle.Get(); image && !image->Sprite().empty()) image->SetColor(Engine::Color{1, 1, 1, 1});
}

std::string BookEntryUI::Caption() const { return m_caption ? m_caption->GetText() : std::string(); }

BookEntryUI::Parts MakeEntryParts(SceneNode& node, Engine::Vector2 size) {
    node.AddComponent<Engine::Ui::Image>().SetColor(k_entryColor);
    node.AddComponent<UI::FocusHighlight>(k_entryColor, UI::k_focusFrameColor);
    node.AddComponent<Engine::Ui::Button>();
    BookEntryUI::Parts parts;
    // The caption takes a fifth of the tile's height, at most 40, and the rest is moved up by half
    // of that. For a 200 x 150 tile the caption is 30 high, the content is 188 x 108 centred at y
    // = 15, and the caption sits at y = -58, which leaves a gap of 4 between them.
    const float captionHeight = std::min(40.0f, size.y * 0.2f);
    auto& content = Place(SceneNode::CreateUi("Content", &node), {0, captionHeight / 2}, {size.x - 12, size.y - captionHeight - 12});
    parts.content = &content;
    auto& picture = Place(SceneNode::CreateUi("Picture", &content), {0, 0}, {size.x - 16, size.y - captionHeight - 16});
    parts.picture = &picture.AddComponent<Engine::Ui::Image>();
    parts.picture->SetPreserveAspect(true);
    // The picture covers most of the tile, so it must not catch the pointer in place of the button
    // on the tile's node.
    parts.picture->SetRaycastTarget(false);
    parts.picture->SetColor(Engine::Color{1, 1, 1, 0});
    // Both covers use the content's position and size, so changing state swaps them in the same
    // place. A change to the content's box has to be repeated in the two covers.
    auto& lock = MakePanel("LockCover", node, {0, captionHeight / 2}, {size.x - 12, size.y - captionHeight - 12},
                           Engine::Color{0.07f, 0.07f, 0.09f, 1.0f});
    MakeLabel("Mark", lock, UIText("BOOK_LOCKED"), {0, 0}, {size.x - 16, 60}, std::min(30.0f, size.x / 6));
    parts.lockCover = &lock;
    auto& unacquired = MakePanel("UnacquiredCover", node, {0, captionHeight / 2}, {size.x - 12, size.y - captionHeight - 12},
                                 Engine::Color{0.2f, 0.2f, 0.26f, 1.0f});
    MakeLabel("Mark", unacquired, "?", {0, 0}, {size.x - 16, size.y / 2}, std::min(80.0f, size.y / 3));
    parts.unacquiredCover = &unacquired;
    parts.caption = &MakeLabel("Caption", node, "", {0, -size.y / 2 + captionHeight / 2 + 2}, {size.x - 8, captionHeight},
                               std::min(22.0f, captionHeight * 0.7f));
    return parts;
}

// ---- the frame and the grid area ----------------------------------------------------------------

BookFrame BuildBookFrame(const std::string& procName, const std::string& title, std::vector<InputManagement::KeyGuideEntry> guide) {
    BookFrame frame;
    auto& root = SceneNode::Create(procName);
    frame.root = &root;
    auto& camera = SceneNode::Create("Main Camera", &root);
    camera.AddComponent<Engine::Camera>();
    camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
        SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
    auto& canvas = UI::TemplateLayout::Stretch(SceneNode::CreateUi("Canvas", &root));
    canvas.AddComponent<Engine::Ui::Canvas>();
    frame.canvas = &canvas;
    // The background is the canvas's first child, so the title, the guide and whatever the screen
    // adds later lie over it.
    MakePanel("Background", canvas, {0, 0}, {1920, 1080}, Engine::Color{0.06f, 0.07f, 0.1f, 1.0f});
    UI::TemplateLayout::MakeScreenTitle(canvas, title);
    frame.guide = &MakeLabel("Guide", canvas, "", {0, -505}, {1860, 50}, 26);
    // The label is created empty, because its text comes from the entries given to this component.
    frame.guide->GetNode().AddComponent<UI::KeyGuideText>().SetEntries(std::move(guide));
    return frame;
}

UI::BackButton& AddBookBackButton(SceneNode& canvas) { return UI::MakeBackButton(canvas); }

// x counts from the content's centre and y runs down from its top edge. With 3 columns, 100 x 100
// cells, spacing 10 and top padding 20, index 4 is column 1, row 1: the width is 320, x = -160 +
// 50 + 110 = 0 and y = -20 - 50 - 110 = -180. A column count below 1 is treated as 1 when
// dividing.
Engine::Vector2 BookGridArea::CellPosition(int index) const {
    const int column = index % std::max(columns, 1);
    const int row = index / std::max(columns, 1);
    const float width = static_cast<float>(columns) * cell.x + static_cast<float>(columns - 1) * spacing.x;
    return {-width / 2 + cell.x / 2 + static_cast<float>(column) * (cell.x + spacing.x),
            -topPadding - cell.y / 2 - static_cast<float>(row) * (cell.y + spacing.y)};
}

void BookGridArea::FitContent(int count) const {
    // Rounds up, so a part-filled last row counts whole: 7 entries in 3 columns need 3 rows and
    // two gaps. With no entries the row gap is held at zero and only the padding remains.
    const int rows = count / std::max(columns, 1) + (count % std::max(columns, 1) > 0 ? 1 : 0);
    const float height = topPadding + bottomPadding + static_cast<float>(rows) * cell.y + static_cast<float>(std::max(rows - 1, 0)) * spacing.y;
    if (content) content->GetRectTransform()->SetSizeDelta({0, height});
}

BookGridArea MakeGridArea(const std::string& name, SceneNode& parent, Engine::Vector2 position, Engine::Vector2 size,
                          Engine::Vector2 cell, Engine::Vector2 spacing, int columns) {
    auto area = UI::TemplateLayout::MakeVerticalScrollArea(name, parent, position, size, 0);
    // The wheel and a drag between the entries reach the grid too.
    UI::TakePointerOver(*area.viewport);
    // On the grid's right edge, inside it: a list longer than the view says so.
    UI::MakeVerticalScrollBar("ScrollBar", *area.viewport, *area.scroll, {size.x / 2.0f - UI::k_scrollBarWidth / 2.0f, 0},
                              {UI::k_scrollBarWidth, size.y}, UI::k_scrollTrackColor, UI::k_scrollHandleColor);
    BookGridArea grid;
    grid.viewport = area.viewport;
    grid.scroll = area.scroll;
    grid.content = area.content;
    grid.cell = cell;
    grid.spacing = spacing;
    // Raised to at least 1 here, so that the width in CellPosition is worked out from a real
    // column. The caller still has to call FitContent once the number of entries is known.
    grid.columns = std::max(columns, 1);
    return grid;
}

}  // namespace Zelt::App::Book
