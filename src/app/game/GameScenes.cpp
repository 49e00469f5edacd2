/*
 * Registers the wipes, the boot scene, the title and a simple scene for each remaining scene name,
 * all built in code. Registration only stores builders and templates; nodes appear when a scene is
 * loaded or a wipe is spawned, which is why the lambdas capture their settings by value. Each key
 * is looked up first, and one that is already present keeps its content. The boot scene creates
 * the system objects that later scenes rely on. Animation is made of named clip states: a
 * ClipPlayer runs the state and ClipStateFade components turn its progress into opacity.
 */
#include "app/game/GameScenes.h"

#include "app/wipe/ClipStateWait.h"
#include "app/boot/Context.h"
#include "app/boot/EngineCameraBackend.h"
#include "app/boot/Splash.h"
#include "app/loading/SceneLoadingScreen.h"
#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/title/TitleProc.h"
#include "app/boot/StartupFailure.h"
#include "app/wipe/FadeWipe.h"
#include "app/wipe/SimpleWipe.h"
#include "app/wipe/WipeManager.h"
#include "core/input/InputActionExtensions.h"
#include "sound_settings/sound/SystemBGM.h"
#include "core/text/TextTable.h"
#include "core/input/InputSystemManager.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"
#include "engine/anim/Timeline.h"
#include "engine/app/Application.h"
#include "engine/assets/Stowage.h"
#include "engine/input/PlayerInput.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/text/Format.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "save/ui/SavingMark.h"
#include "ui/common/ClipStateFade.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/LocalizedUiText.h"
#include "ui/common/TemplateLayout.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App {

using Engine::SceneNode;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

namespace {

// The songs of the title and of the home hub (content).
constexpr const char* k_titleBgm = "BGM_Title01";
constexpr const char* k_homeBgm = "BGM_Home01";

// Gives every state the same length: two names with 2.0f make two states of two seconds. The names
// must include "Default", because the set names it as its default state.
std::shared_ptr<const Engine::ClipSet> States(std::initializer_list<std::string> names, float seconds) {
    nlohmann::json states = nlohmann::json::array();
    for (const auto& name : names) states.push_back({{"name", name}, {"length", seconds}});
    return Engine::ClipSet::FromJson(nlohmann::json{{"default", "Default"}, {"states", states}});
}

Engine::ClipDirector& AddDirector(SceneNode& parent, const std::string& name, float seconds) {
    auto& node = SceneNode::Create(name, &parent);
    auto& director = node.AddComponent<Engine::ClipDirector>();
    // The timeline holds nothing but a duration, so the director serves as a timer that keeps its
    // final position at the end.
    director.SetTimeline(Engine::Timeline::FromJson(nlohmann::json{{"duration", seconds}}));
    director.SetWrapMode(Engine::DirectorWrapMode::Hold);
    // Returned inactive: neither the introduction nor the loop is switched on by building the
    // scene.
    node.SetActive(false);
    return director;
}

void AddSceneCamera(SceneNode& root) {
    auto& node = SceneNode::Create("Main Camera", &root);
    node.AddComponent<Engine::Camera>();
    node.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
        SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
}

SceneNode& AddCanvas(SceneNode& root) {
    auto& canvasNode = UI::TemplateLayout::Stretch(SceneNode::CreateUi("Canvas", &root));
    canvasNode.AddComponent<Engine::Ui::Canvas>();
    return canvasNode;
}

// One line of centred text at height y (0 is the middle of the screen).
Engine::Ui::Text& AddLabel(SceneNode& canvas, const std::string& text, float fontSize = 96, float y = 0) {
    // The box is one and a half times the font size high, so a size of 160 gets 240 units. Every
    // label's node is called "SceneName", so a search by name cannot tell two on one canvas apart.
    auto& label = UI::TemplateLayout::MakeText("SceneName", canvas, {0, y}, {1600, fontSize * 1.5f}, fontSize);
    label.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    label.SetText(text);
    return label;
}

// Draw order of the system canvases, above every scene's own (dialogs draw at 100).
constexpr int k_splashOrder = 300;
// The steps matter more than the numbers: the loading screen covers the splash, the marks stay
// visible on the loading screen, and a wipe covers them all.
constexpr int k_loadingScreenOrder = 400;
constexpr int k_marksOrder = 450;
constexpr int k_wipeOrder = 500;

using UI::TemplateLayout::Place;
using UI::TemplateLayout::Stretch;

SceneNode& AddSystemCanvas(SceneNode& parent, const std::string& name, int order) {
    auto& node = Stretch(SceneNode::CreateUi(name, &parent));
    node.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(order);
    return node;
}

// A rectangle of colour that takes no pointer events (the presentation never blocks the screen's input).
Engine::Ui::Image& AddPanel(SceneNode& node, Engine::Color color) {
    auto& image = node.AddComponent<Engine::Ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

Engine::Ui::Text& AddCenteredText(SceneNode& parent, const std::string& name, const std::string& text, Engine::Vector2 position,
                                  Engine::Vector2 size, float fontSize, Engine::Color color = Engine::Color::White()) {
    auto& label = UI::TemplateLayout::MakeText(name, parent, position, size, fontSize);
    label.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    label.SetColor(color);
    label.SetText(text);
    return label;
}

// A text of the system objects, which exist before the string tables: it follows its key.
void AddLocalizedText(SceneNode& parent, const std::string& name, const std::string& key, Engine::Vector2 position,
                      Engine::Vector2 size, float fontSize, Engine::Color color = Engine::Color::White()) {
    AddCenteredText(parent, name, "", position, size, fontSize, color).GetNode().AddComponent<UI::LocalizedUiText>(key);
}

// The four states every full-screen wipe shares: in covers, out uncovers, the complete states cut.
void MapWipeStates(UI::ClipStateFade& fade) {
    // The two numbers are the opacity at the start and at the end of the state, so "in" runs from
    // clear to covered. Equal numbers hold one value for the whole state.
    fade.Map("Default", 0, 0).Map("in", 0, 1).Map("out", 1, 0).Map("inComplete", 1, 1).Map("outComplete", 0, 0);
}

// Adds the clip player, the wipe component and, where there is a rectangle, the picture to the
// same node. TWipe must be a component with SetClipPlayer.
template <class TWipe>
TWipe& BuildWipe(SceneNode& root, float seconds, Engine::Color color) {
    auto& player = root.AddComponent<Engine::ClipPlayer>(States({"Default", "in", "out", "inComplete", "outComplete"}, seconds));
    auto& wipe = root.AddComponent<TWipe>();
    wipe.SetClipPlayer(&player);
    // Spawned under the wipe root's canvas it covers the screen; elsewhere (no rectangle) it only plays.
    if (root.GetRectTransform()) {
        Stretch(root);
        AddPanel(root, color);
        MapWipeStates(UI::ClipStateFade::AddTo(root, player, 0.0f));
    }
    return wipe;
}

// A key the catalogue already knows is left alone, so a wipe asset under that key takes precedence
// over this plain one, and registering twice changes nothing.
void RegisterWipe(const std::string& key, float seconds) {
    if (Engine::Stowage::Locate<Engine::Asset>(key)) return;
    Engine::Stowage::RegisterTemplate(key, [seconds](SceneNode& root) {
        BuildWipe<Wipe::SimpleWipeInOutComplete>(root, seconds, Engine::Color{0.02f, 0.02f, 0.04f, 1.0f});
    });
}

// The story fade: a white picture tinted by the wipe's own material colour (black until the story sets one).
void RegisterFadeWipe(const std::string& key, float seconds) {
    if (Engine::Stowage::Locate<Engine::Asset>(key)) return;
    Engine::Stowage::RegisterTemplate(key, [seconds](SceneNode& root) {
        auto& wipe = BuildWipe<Wipe::EventFadeWipe>(root, seconds, Engine::Color::White());
        // BuildWipe adds the image only to a root with a rectangle, so it may be missing here. The
        // panel is white because tinting multiplies: a darker picture could never show the full
        // wipe colour.
        if (auto* image = root.GetComponent<Engine::Ui::Image>()) {
            wipe.SetImage(image);
            wipe.SetColor(Engine::Color{0, 0, 0, 1});
        }
    });
}

// The saving mark's states over its clip player.
class ClipSavingMarkAnimation : public Save::UI::ISavingMarkAnimation {
public:
    // Kept as a handle, not a pointer: the mark shares ownership of this object, which may
    // therefore outlive the node that carries the player.
    explicit ClipSavingMarkAnimation(Engine::ClipPlayer& player) : m_player(&player) {}
    Engine::Task<> PlayTask(const std::string& state, Engine::CancellationToken ct) override {
        auto wait = PlayStateToEndTask(m_player.Get(), state, ct);
        co_await std::move(wait);
    }
    void Play(const std::string& state) override {
        // A destroyed player or an unknown state name is ignored, so the mark can ask for a state
        // without checking first.
        if (auto* player = m_player.Get(); player && player->HasState(state)) player->Play(state);
    }

private:
    Engine::Handle<Engine::ClipPlayer> m_player;
};

}  // namespace

// Builds two canvases under the system root: the loading screen, and above it the small marks for
// loading and saving with the failure notice. The backdrop, caption and card each have their own
// fade, but all three follow the one loadingPlayer, so a single state change moves them together
// and they cannot drift apart.
void BuildLoadingScreen(SceneNode& system, const GameSceneOptions& options) {
    auto& canvas = AddSystemCanvas(system, "LoadingCanvas", k_loadingScreenOrder);
    auto& loadingNode = Stretch(SceneNode::CreateUi("SceneLoadingScreen", &canvas));
    auto& loadingPlayer = loadingNode.AddComponent<Engine::ClipPlayer>(
        States({"Default", "in", "out", "showCard", "showIdle", "hideCard"}, options.wipeSeconds));
    AddPanel(loadingNode, Engine::Color{0.05f, 0.07f, 0.12f, 1.0f});
    // The caption and the card show only on the opaque backdrop: the scene behind may already show a
    // story's line (a scene counts as started under the wipe), and the two must never show at once.
    // So the backdrop is opaque before they come in and stays so until they are gone.
    constexpr float k_contentSpan = 0.4f;
    // Each key is a fraction of the state and an opacity. With wipeSeconds at 0.5, "in" has the
    // backdrop opaque at 0.3 s and the caption full at 0.5 s; "out" has the caption gone at 0.2 s
    // and only then lets the backdrop fade. Changing one list without its partner would break that
    // order.
    const std::vector<UI::ClipStateFade::Key> backdropIn{{0, 0}, {1 - k_contentSpan, 1}};
    const std::vector<UI::ClipStateFade::Key> backdropOut{{0, 1}, {k_contentSpan, 1}, {1, 0}};
    const std::vector<UI::ClipStateFade::Key> contentIn{{1 - k_contentSpan, 0}, {1, 1}};
    const std::vector<UI::ClipStateFade::Key> contentOut{{0, 1}, {k_contentSpan, 0}};
    UI::ClipStateFade::AddTo(loadingNode, loadingPlayer, 0.0f)
        .Map("Default", 0, 0).Map("in", backdropIn).Map("out", backdropOut).Map("showCard", 1, 1).Map("showIdle", 1, 1)
        .Map("hideCard", backdropOut);
    auto& caption = AddCenteredText(loadingNode, "Caption", "", {0, -420}, {1200, 80}, 44, Engine::Color{0.8f, 0.85f, 0.95f, 1.0f});
    caption.GetNode().AddComponent<UI::LocalizedUiText>("Common_Loading");
    // Mapped to the screen's player though it sits on the caption's node. The caption must name
    // the same states as the backdrop, or it would not follow it.
    UI::ClipStateFade::AddTo(caption.GetNode(), loadingPlayer, 0.0f)
        .Map("Default", 0, 0).Map("in", contentIn).Map("out", contentOut).Map("showCard", 1, 1).Map("showIdle", 1, 1)
        .Map("hideCard", contentOut);
    auto& cardNode = Place(SceneNode::CreateUi("LoadingCardView", &loadingNode), {0, 40}, {400, 560});
    // This second player only runs the card's own "Loading" state; whether the card is visible is
    // decided by loadingPlayer through the fade that follows.
    auto& cardPlayer = cardNode.AddComponent<Engine::ClipPlayer>(States({"Default", "Loading"}, 1.0f));
    // The card comes in with the screen's card states and leaves with the caption.
    UI::ClipStateFade::AddTo(cardNode, loadingPlayer, 0.0f)
        .Map("Default", 0, 0).Map("in", 0, 0).Map("out", 0, 0).Map("showCard", 0, 1).Map("showIdle", 1, 1).Map("hideCard", contentOut);
    auto& cardView = cardNode.AddComponent<SceneManagement::UI::LoadingCardView>();
    cardView.SetPlayer(&cardPlayer);
    cardView.SetCardFace(UI::FaceTemplates::MakeLoadingCardFace(cardNode));
    // Comes last because it is handed the finished player and card view. Both live at or below
    // this node, so they share its lifetime.
    loadingNode.AddComponent<SceneManagement::UI::SceneLoadingScreen>().Setup(&loadingPlayer, &cardView,
                                                                              options.loadingDelaySeconds);

    // The marks have a canvas of their own because saving can go on while the loading screen is
    // up, and its backdrop would hide them if they were drawn below it.
    auto& marks = AddSystemCanvas(system, "MarksCanvas", k_marksOrder);
    auto& markNode = Stretch(SceneNode::CreateUi("LoadingMark", &marks));
    auto& markUI = Place(SceneNode::CreateUi("LoadingUI", &markNode), {820, -480}, {220, 70});
    AddPanel(markUI, Engine::Color{0.1f, 0.12f, 0.2f, 1.0f});
    AddLocalizedText(markUI, "Text", "Common_Loading", {0, 0}, {210, 60}, 30);
    // The component sits on the parent and is given the box below it, so hiding the box need not
    // deactivate the component's own node.
    markNode.AddComponent<SceneManagement::UI::LoadingMark>().Setup(&markUI, options.loadingDelaySeconds);

    auto& savingNode = Place(SceneNode::CreateUi("SavingMark", &marks), UI::TemplateLayout::k_savingMarkPosition,
                             UI::TemplateLayout::k_savingMarkSize);
    AddPanel(savingNode, Engine::Color{0.1f, 0.2f, 0.14f, 1.0f});
    AddLocalizedText(savingNode, "Text", "Common_Saving", {0, 0}, {210, 52}, 30);
    // Written out rather than made by States because the lengths differ: the hidden state takes no
    // time, the two transitions take wipeSeconds, and ShowIdle loops for as long as a save lasts.
    nlohmann::json savingStates = nlohmann::json::array({
        {{"name", "HideIdle"}, {"length", 0}}, {{"name", "Show"}, {"length", options.wipeSeconds}},
        {{"name", "ShowIdle"}, {"length", 1}, {"loop", true}}, {{"name", "Hide"}, {"length", options.wipeSeconds}}});
    // The default is the hidden state, which the fade maps to zero, so the mark is invisible until
    // it is told to show.
    auto& savingPlayer = savingNode.AddComponent<Engine::ClipPlayer>(
        Engine::ClipSet::FromJson(nlohmann::json{{"default", "HideIdle"}, {"states", savingStates}}));
    UI::ClipStateFade::AddTo(savingNode, savingPlayer, 0.0f).Map("HideIdle", 0, 0).Map("Show", 0, 1).Map("ShowIdle", 1, 1).Map("Hide", 1, 0);
    auto& savingMark = savingNode.AddComponent<Save::UI::SavingMark>();
    savingMark.SetAnimation(std::make_shared<ClipSavingMarkAnimation>(savingPlayer));
    // Saves that keep failing (a full disk) are said so, with the reason, under the mark.
    auto& failureNode = Place(SceneNode::CreateUi("SaveFailure", &marks), {560, 380}, {740, 110});
    AddPanel(failureNode, Engine::Color{0.35f, 0.08f, 0.08f, 0.92f});
    auto& failureText = AddCenteredText(failureNode, "Text", "", {0, 0}, {720, 100}, 26);
    failureNode.SetActive(false);
    Engine::Handle<SceneNode> failureHandle(&failureNode);
    Engine::Handle<Engine::Ui::Text> failureTextHandle(&failureText);
    // The callback is stored in the mark, so it refers to the notice by handles and does nothing
    // once either is gone. A reason fills in the text and shows the notice; an empty one hides it
    // and leaves the old text. The wording is looked up on each report because the string tables
    // may not exist yet when this is built.
    savingMark.SetFailureView([failureHandle, failureTextHandle](const std::string& reason) {
        auto* node = failureHandle.Get();
        auto* text = failureTextHandle.Get();
        if (!node || !text) return;
        if (!reason.empty()) text->SetText(Engine::Format(TextTable::GetUIText("Common_SaveFailing"), reason));
        node->SetActive(!reason.empty());
    });
}

namespace {

// Two placeholder logos, one after the other within the splash's "in" state, over black.
void BuildSplashLogos(SceneNode& splashNode, Engine::ClipPlayer& player) {
    // Both logos hang on the splash's own player instead of having timers, so they follow the
    // state that SplashController waits for and end together with it.
    Stretch(splashNode);
    splashNode.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(k_splashOrder);
    AddPanel(splashNode, Engine::Color{0, 0, 0, 1});
    struct Logo {
        const char* name;
        const char* title;
        const char* subtitle;
        Engine::Color color;
        std::vector<UI::ClipStateFade::Key> keys;
    };
    // The keys are fractions of the "in" state. With four splash seconds the first logo is full
    // from 0.4 to 1.6 s and gone at 2.0 s; the second is full from 2.4 to 3.6 s and gone at 4.0 s.
    // Both are at zero at 0.5, so they never overlap.
    const Logo logos[] = {
        {"StudioLogo", "ZELT WORKS", "presents", Engine::Color{0.86f, 0.42f, 0.18f, 1.0f},
         {{0.0f, 0.0f}, {0.1f, 1.0f}, {0.4f, 1.0f}, {0.5f, 0.0f}}},
        {"EngineLogo", "Zelt Engine", "made with our own engine", Engine::Color{0.22f, 0.5f, 0.86f, 1.0f},
         {{0.5f, 0.0f}, {0.6f, 1.0f}, {0.9f, 1.0f}, {1.0f, 0.0f}}},
    };
    for (const auto& logo : logos) {
        auto& node = Stretch(SceneNode::CreateUi(logo.name, &splashNode));
        auto& emblem = Place(SceneNode::CreateUi("Emblem", &node), {0, 90}, {220, 220});
        AddPanel(emblem, logo.color);
        AddCenteredText(emblem, "Letter", "Z", {0, 0}, {200, 200}, 150);
        AddCenteredText(node, "Title", logo.title, {0, -90}, {1400, 110}, 80);
        AddCenteredText(node, "Subtitle", logo.subtitle, {0, -170}, {1400, 60}, 36, Engine::Color{0.7f, 0.7f, 0.75f, 1.0f});
        UI::ClipStateFade::AddTo(node, player, 0.0f).Map("Default", 0, 0).Map("in", logo.keys);
    }
}

// Makes a coloured button whose caption follows its key, then adds TButton last, so that the
// image, the highlight and the engine's button are already on the node when it arrives. The image
// and the highlight take their base colour from the same constant and should keep doing so.
template <class TButton>
TButton& AddTitleButton(SceneNode& canvas, const std::string& name, const std::string& captionKey, Engine::Vector2 position) {
    constexpr Engine::Color k_color{0.22f, 0.38f, 0.66f, 1.0f};
    auto& node = Place(SceneNode::CreateUi(name, &canvas), position, {300, 80});
    node.AddComponent<Engine::Ui::Image>().SetColor(k_color);
    node.AddComponent<UI::FocusHighlight>(k_color, UI::k_focusFrameColor);
    node.AddComponent<Engine::Ui::Button>();
    AddCenteredText(node, "Text", TextTable::GetUIText(captionKey), {0, 0}, {280, 64}, 36)
        .GetNode()
        .AddComponent<UI::LocalizedUiText>(captionKey);
    return node.AddComponent<TButton>();
}

// Filled by RegisterGameScenes and handed out read-only by PlaceholderSceneNames. The reference
// stays valid, but its contents change when the scenes are registered again.
std::vector<std::string>& Placeholders() {
    static std::vector<std::string> names;
    return names;
}

void RegisterScene(const std::string& name, Engine::Scenes::Builder builder) {
    std::string key = SceneTransitionManager::GetStowageKey(name);
    // A scene already in the catalogue wins over the builder. This also means that a second
    // registration keeps the first builder, together with the options it captured.
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, name, std::move(builder));
}

}  // namespace

const std::vector<std::string>& PlaceholderSceneNames() { return Placeholders(); }

Engine::Task<> PlaceholderSceneProc::OnStartScene() {
    ZELT_LOG_INFO("<color=cyan>Placeholder scene: " + m_sceneName + "</color>");
    // Not awaited: the listener first waits for the transition to open the input, while the
    // scene's start should finish at once.
    ListenTask().Forget();
    co_return;
}

Engine::Task<> PlaceholderSceneProc::ListenTask() {
    // A press made before the transition releases the input must not count, so nothing is
    // connected until then. Without a transition manager there is nothing to wait for.
    if (auto* manager = SceneTransitionManager::Instance()) co_await manager->WaitInputStartTask();
    auto* input = InputManagement::InputSystemManager::Instance();
    if (!input) co_return;
    std::optional<InputManagement::InputActionGroup> group;
    // The scene's own action map is tried first, then "Home" as the fallback. The results of the
    // calls are not needed, since an empty group says that neither was found; then, or without a
    // cancel action, the scene simply does not listen.
    if (!input->TrySwitchCurrentActionMap(m_sceneName, group)) input->TrySwitchCurrentActionMap("Home", group);
    if (!group || !group->Cancel()) co_return;
    m_cancel = InputManagement::InputActionExtensions::OnStarted(*group->Cancel(), [this] {
        // The connection ends itself on the first press, so a second press during the wipe cannot
        // ask for another change. The member is emptied before Dispose runs, which leaves no
        // half-disposed value behind.
        if (m_cancel) std::exchange(m_cancel, nullptr)->Dispose();
        if (auto* manager = SceneTransitionManager::Instance())
            manager->ChangeSceneWithWipe(SceneName::k_Title, SceneTransitionManager::k_defaultWipeAddress);
    });
}

// Unlike the other wipes, this template adds a component and no picture of its own; the visible
// part is the loading screen, which lives with the system objects.
void RegisterSceneLoadingWipe() {
    if (Engine::Stowage::Locate<Engine::Asset>(SceneTransitionManager::k_defaultWipeAddress)) return;
    Engine::Stowage::RegisterTemplate(SceneTransitionManager::k_defaultWipeAddress,
                                      [](SceneNode& root) { root.AddComponent<SceneManagement::UI::SceneLoadingWipe>(); });
}

// Puts everything the scenes need by key into the catalogue. No node is created here, so it can
// run before the first scene exists, but it has to run before a scene or wipe is asked for by its
// key.
void RegisterGameScenes(const GameSceneOptions& options) {
    // A backend installed earlier is kept; the engine's one only fills the gap.
    if (!SceneManagement::OsseryAdditionalCameraStackData::Backend())
        SceneManagement::OsseryAdditionalCameraStackData::SetBackend(std::make_shared<EngineCameraBackend>());
    RegisterWipe(Context::k_wipeAddress, options.wipeSeconds);
    RegisterFadeWipe(k_fadeWipeAddress, options.wipeSeconds);
    RegisterSceneLoadingWipe();
    Dialog::DialogTemplates::Register();

    if (!Engine::Stowage::Locate(k_bootSceneKey, "Scene")) {
        Engine::Scenes::Register(k_bootSceneKey, "Boot", [options](Engine::Scene&) {
            // The system objects survive every load: the wipe manager takes their root along.
            auto& system = SceneNode::Create(SceneTransitionManager::k_SystemScene);
            // Without actions there is no input manager at all; the placeholder scenes then find
            // no instance and stop listening.
            if (options.actions) {
                auto& inputNode = SceneNode::Create("InputSystemManager", &system);
                inputNode.AddComponent<Engine::PlayerInput>(options.actions, "Title");
                inputNode.AddComponent<InputManagement::InputSystemManager>();
            }
            SceneNode::Create("SceneTransitionManager", &system).AddComponent<SceneTransitionManager>();
            auto& wipeNode = SceneNode::Create("WipeManager", &system);
            // The wipe root is a canvas of its own with a rectangle, which is what makes BuildWipe
            // add the covering picture to a wipe spawned below it.
            auto& wipeRoot = AddSystemCanvas(wipeNode, "WipeRoot", k_wipeOrder);
            wipeNode.AddComponent<Wipe::WipeManager>().SetWipeRoot(&wipeRoot);
            auto& uiCamera = SceneNode::Create("UI Camera", &system);
            uiCamera.AddComponent<Engine::Camera>();
            uiCamera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
                    SceneManagement::OsseryAdditionalCameraStackData::CameraType::System, 0, false);

            BuildLoadingScreen(system, options);

            // Created as a root of its own, outside the system object, so the context and the
            // splash are not carried along when the system objects survive a load.
            auto& contextNode = SceneNode::Create("Context");
            auto& splashNode = SceneNode::CreateUi("Splash", &contextNode);
            // The player has to exist before the logos are built, because their fades attach to
            // it. Its "in" state is the one SplashController plays and waits for, and
            // splashSeconds sets how long that takes without a press.
            auto& animator = splashNode.AddComponent<Engine::ClipPlayer>(States({"Default", "in"}, options.splashSeconds));
            BuildSplashLogos(splashNode, animator);
            splashNode.AddComponent<Splash>();
            auto& splash = splashNode.AddComponent<SplashController>();
            splash.SetAnimator(&animator);
            contextNode.AddComponent<Context>().SetSplash(&splash);
        });
    }

    // The title scene is put together around one TitleProc, which receives its directors, buttons
    // and permission dialog through setters once they exist. The builder runs on every load of the
    // scene, so the texts it looks up are in the language of that moment.
    RegisterScene(SceneName::k_Title, [options](Engine::Scene&) {
        auto& root = SceneNode::Create("TitleProc");
        AddSceneCamera(root);
        auto& title = root.AddComponent<Title::TitleProc>();
        using Music = Sound::BgmProcessor;
        root.AddComponent<Music>(k_titleBgm, false, Music::Mode::OverrideTitle, Music::PlayMode::Default, Music::BGMType::Title);
        auto& intro = AddDirector(root, "Introduction", options.introSeconds);
        auto& loop = AddDirector(root, "TitleLoop", options.titleLoopSeconds);
        title.SetDirectors(&intro, &loop);
        auto& canvas = AddCanvas(root);
        AddLabel(canvas, Engine::Application::ProductName(), 160, 80);
        // The title's texts follow a language chosen in its settings.
        AddLabel(canvas, TextTable::GetUIText("Title_PressAnyButton"), 40, -160).GetNode().AddComponent<UI::LocalizedUiText>("Title_PressAnyButton");
        // The buttons are 300 wide and their positions lie 340 apart, which leaves a gap of 40
        // between them.
        auto* start = &AddTitleButton<Title::GoToHomeSelectableButton>(canvas, "StartButton", "Title_Start", {-170, -300});
        auto* settings = &AddTitleButton<Title::SettingsSelectableButton>(canvas, "SettingsButton", "Title_Settings", {170, -300});
        // Navigation is linked both ways by hand; with one link alone the focus could move across
        // but not back.
        start->SetRight(settings);
        settings->SetLeft(start);
        title.SetButtons(start, settings);
        auto& version = UI::TemplateLayout::MakeText("VersionInfo", canvas, {760, -500}, {360, 50}, 30);
        version.SetAlignment(Engine::Ui::TextAnchor::MiddleRight);
        version.SetColor(Engine::Color{0.75f, 0.75f, 0.8f, 1.0f});
        version.GetNode().AddComponent<Title::VersionInfoText>();
        // The dialogs hang on the scene's root beside the title's canvas, not inside it, and go
        // away with the title.
        Dialog::DialogTemplates::BuildDialogManager(SceneNode::CreateUi("DialogManager", &root));
        auto& permission = Dialog::DialogTemplates::BuildPermissionDialog(SceneNode::CreateUi("PermissionDialog", &root));
        title.SetPermissionDialog(&permission);
    });

    auto& placeholders = Placeholders();
    // Cleared first, so repeated registration does not list a name twice.
    placeholders.clear();
    for (const auto& name : SceneName::All()) {
        if (name == SceneName::k_Title) continue;
        // Asked before RegisterScene puts a scene under the same key: only names without a scene
        // of their own belong in the list.
        if (!Engine::Stowage::Locate(SceneTransitionManager::GetStowageKey(name), "Scene")) placeholders.push_back(name);
        // The name is captured by value, because the builder runs long after this loop has ended.
        RegisterScene(name, [name](Engine::Scene&) {
            auto& root = SceneNode::Create(name + "Proc");
            AddSceneCamera(root);
            // The proc uses the name both for its log line and as the action map it looks for, so
            // a scene gets its own controls by having a map of the same name.
            root.AddComponent<PlaceholderSceneProc>(name);
            // Of the scenes built in this loop only the home hub brings music; the others add no
            // processor.
            if (name == SceneName::k_Home) {
                using Music = Sound::BgmProcessor;
                root.AddComponent<Music>(k_homeBgm, false, Music::Mode::OverrideHome, Music::PlayMode::Default, Music::BGMType::Home);
            }
            AddLabel(AddCanvas(root), name);
        });
    }
}

}  // namespace Zelt::App
