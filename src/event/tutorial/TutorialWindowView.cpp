/*
 * Builds the tutorial window once, hidden, and plays one tutorial's pages in it at a time.
 * ExecTask takes over the pages, switches to the tutorial's action map and loops: it waits for one
 * input, lets StepPage decide what that means, then redraws through SetPage or leaves the loop.
 * m_idx and m_pages are shared with the controller subscription, which redraws the text alone. The
 * canvas and the window inside it have separate switches, SetShown for the first and ExecTask for
 * the second, and the window is seen only while both are on.
 */
#include "event/tutorial/TutorialWindowView.h"

#include <exception>
#include <utility>

#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/TaskCompletionSource.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "run/menu/DungeonMenu.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/TemplateLayout.h"
#include "ui/common/UiSound.h"

namespace Zelt::App::Tutorial::View {

using namespace Engine;
using InputManagement::InputSystemManager;
namespace Ext = InputManagement::InputActionExtensions;
namespace Layout = UI::TemplateLayout;

namespace {

constexpr Vector2 k_windowSize{1400, 820};
constexpr Vector2 k_markSize{22, 22};
constexpr float k_markPitch = 40.0f;
constexpr Color k_markOn{0.95f, 0.85f, 0.45f, 1.0f};
constexpr Color k_markOff{0.35f, 0.35f, 0.42f, 1.0f};
constexpr Color k_guideColor{0.22f, 0.38f, 0.66f, 1.0f};

// Stops the menu's input and holds the empty action map for as long as the object lives.
class InputPauseHandle final : public TutorialWindowViewBase::IInputPause {
public:
    // The member scope is built before this body runs, so the empty map is already in place when
    // InputStop is called.
    InputPauseHandle() { DungeonMenu::DungeonMenu::InputStop(); }
    // Members are destroyed only after this body, which would be too late for the order needed
    // here; hence the explicit Dispose.
    ~InputPauseHandle() override {
        // The screen's own map comes back before the menu takes input again.
        m_scope.Dispose();
        DungeonMenu::DungeonMenu::InputStart();
    }

private:
    InputSystemManager::EmptyActionMapScope m_scope;
};

// A handle whose node is gone gives null, so a call that comes during teardown does nothing.
void SetShownNode(const Handle<SceneNode>& node, bool shown) {
    if (SceneNode* n = node.Get()) n->SetActive(shown);
}

// Lit in the focus colour of the game's buttons, so that keyboard and pad players see which guide
// Submit goes to.
void SetGuideLit(const Handle<SceneNode>& node, bool lit) {
    if (SceneNode* n = node.Get())
        if (auto* look = n->GetComponent<Ui::Image>()) look->SetColor(lit ? UI::k_focusFrameColor : k_guideColor);
}

}  // namespace

void TutorialWindowView::AwakeChild() { Build(); }

void TutorialWindowView::OnDestroyChild() {
    m_controllerWatch = {};
    ReleaseImage();
}

void TutorialWindowView::Build() {
    LifecycleBatch batch;
    SceneNode& canvas = Layout::Stretch(SceneNode::CreateUi("TutorialCanvas", &GetNode()));
    canvas.AddComponent<Ui::Canvas>().SetSortingOrder(k_sortingOrder);
    m_canvas = &canvas;
    // The dimmed screen behind the window takes the pointer: the screen under a tutorial hears nothing.
    SceneNode& bg = Layout::MakePanel("Background", canvas, {0, 0}, {1920, 1080}, Color{0.0f, 0.0f, 0.0f, 0.6f}, true);
    Layout::Stretch(bg);
    m_bg = &bg.AddComponent<Implement::TutorialBackground>();
    SceneNode& root = Layout::MakePanel("Window", canvas, {0, 0}, k_windowSize, Color{0.1f, 0.12f, 0.18f, 1.0f});
    m_root = &root;
    // Offsets count from the window's centre. With a height of 820 the title sits at 410 - 60 =
    // 350 and the marks at 410 - 120 = 290, above the picture's top edge at 62 + 195 = 257.
    auto& title = Layout::MakeLabel("Title", root, "", {0, k_windowSize.y * 0.5f - 60}, {k_windowSize.x - 120, 70}, 44);
    m_title = &title;
    m_marksRow = &Layout::Place(SceneNode::CreateUi("PageMarks", &root), {0, k_windowSize.y * 0.5f - 120}, {600, 30});
    // Square: the pictures are square, and a texture is drawn to its rectangle's shape. It stands
    // clear of the page marks above and of the page's text below.
    SceneNode& imageNode = Layout::Place(SceneNode::CreateUi("Image", &root), {0, 62}, {390, 390});
    auto& image = imageNode.AddComponent<Ui::TextureImage>();
    image.SetRaycastTarget(false);
    m_image = &image;
    // The top edge lies at -250 + 100 = -150, just under the picture's bottom edge at 62 - 195 =
    // -133. SetPage moves and resizes this box for pages without a picture.
    auto& text = Layout::MakeText("Text", root, {0, -250}, {k_windowSize.x - 160, 200}, 34);
    text.SetAlignment(Ui::TextAnchor::UpperLeft);
    text.SetWrapping(true);
    m_text = &text;
    // Guides start hidden; SetPage switches them for each page from what GuidesFor answers.
    auto guide = [&](const char* name, const char* mark, Vector2 position) {
        SceneNode& node = Layout::MakePanel(name, root, position, {90, 70}, k_guideColor);
        Layout::MakeLabel("Mark", node, mark, {0, 0}, {90, 70}, 40);
        node.SetActive(false);
        return Handle<SceneNode>(&node);
    };
    m_guideBack = guide("GuideBack", "◀", {-k_windowSize.x * 0.5f + 70, -k_windowSize.y * 0.5f + 60});
    // Next and close share one spot, which works because GuidesFor never sets both for the same
    // page.
    m_guideNext = guide("GuideNext", "▶", {k_windowSize.x * 0.5f - 70, -k_windowSize.y * 0.5f + 60});
    m_guideClose = guide("GuideClose", "×", {k_windowSize.x * 0.5f - 70, -k_windowSize.y * 0.5f + 60});
    root.SetActive(false);
    canvas.SetActive(false);
}

void TutorialWindowView::SetShown(bool shown) { SetShownNode(m_canvas, shown); }

std::unique_ptr<TutorialWindowViewBase::IInputPause> TutorialWindowView::InputPause() {
    return std::make_unique<InputPauseHandle>();
}

// CloseWindow hides the window without clearing it, so after a run these still answer with the
// last page's values. A part that is gone gives an empty text or false.
std::string TutorialWindowView::TitleText() const { return m_title ? m_title->GetText() : std::string(); }
std::string TutorialWindowView::PageText() const { return m_text ? m_text->GetText() : std::string(); }
bool TutorialWindowView::GuideBack() const { return m_guideBack && m_guideBack->ActiveSelf(); }
bool TutorialWindowView::GuideNext() const { return m_guideNext && m_guideNext->ActiveSelf(); }
bool TutorialWindowView::GuideClose() const { return m_guideClose && m_guideClose->ActiveSelf(); }

// The address is forgotten together with the texture. SetPage compares against it, and a stale one
// would keep a released picture from being loaded again.
void TutorialWindowView::ReleaseImage() {
    m_loadedImageAddress.clear();
    if (Ui::TextureImage* image = m_image.Get()) image->SetTexture({});
}

void TutorialWindowView::SetText() {
    // After the closing step m_idx equals the page count (3 for three pages), and the controller
    // subscription lives on between runs, so a controller switch can arrive here with no page to
    // show.
    if (m_idx < 0 || m_idx >= static_cast<int>(m_pages.size())) return;
    if (Ui::Text* text = m_text.Get()) text->SetText(ReplacePlatformWords(m_pages[static_cast<std::size_t>(m_idx)].Text));
}

// Needs m_idx to be the index of a page, since it is used here without the check SetText makes.
void TutorialWindowView::SetPage(bool isPlaySE) {
    const PageData& page = m_pages[static_cast<std::size_t>(m_idx)];
    Ui::TextureImage* image = m_image.Get();
    // No address hides the picture, a new one loads, and the one already loaded is left alone.
    // Pages with A, A, none, A load at the first, keep at the second, release at the third and
    // load again at the fourth.
    if (page.ImageAddress.empty()) {
        ReleaseImage();
        if (image) image->GetNode().SetActive(false);
    } else if (page.ImageAddress != m_loadedImageAddress) {
        ReleaseImage();
        if (image) {
            image->SetTexture(page.ImageAddress);
            image->GetNode().SetActive(true);
        }
        m_loadedImageAddress = page.ImageAddress;
    }
    // Without a picture the text takes the window's middle.
    if (Ui::Text* text = m_text.Get())
        Layout::Place(text->GetNode(), page.ImageAddress.empty() ? Vector2{0, 20} : Vector2{0, -250},
                      page.ImageAddress.empty() ? Vector2{k_windowSize.x - 160, 420} : Vector2{k_windowSize.x - 160, 200});
    SetText();
    // All marks are recoloured, so the one lit before need not be remembered.
    for (std::size_t i = 0; i < m_toggles.size(); ++i)
        if (SceneNode* mark = m_toggles[i].Get())
            if (auto* look = mark->GetComponent<Ui::Image>()) look->SetColor(static_cast<int>(i) == m_idx ? k_markOn : k_markOff);
    const PageGuides guides = GuidesFor(m_idx, static_cast<int>(m_pages.size()));
    SetShownNode(m_guideBack, guides.back);
    SetShownNode(m_guideNext, guides.next);
    SetShownNode(m_guideClose, guides.close);
    // Submit always goes on: to the next page, or past the last one, closing.
    SetGuideLit(m_guideBack, false);
    SetGuideLit(m_guideNext, guides.next);
    SetGuideLit(m_guideClose, guides.close);
    if (isPlaySE) UI::UiSound::PlaySystemSE(Sound::SystemSE::k_switching);
}

void TutorialWindowView::OpenWindow() {
    UI::UiSound::PlaySystemSE(UI::UiSound::k_windowOpen);
    SetShownNode(m_root, true);
}

void TutorialWindowView::CloseWindow() {
    UI::UiSound::PlaySystemSE(UI::UiSound::k_windowClose);
    SetShownNode(m_root, false);
}

Task<> TutorialWindowView::ExecTask(SetupData setupData, CancellationToken ct) {
    // The pages move into a member because SetText also runs from the controller subscription,
    // outside this coroutine.
    m_pages = std::move(setupData.Pages);
    InputSystemManager::SwitchActionMapScope scope(k_actionMapName);
    if (Ui::Text* title = m_title.Get()) title->SetText(setupData.Title);
    const int count = static_cast<int>(m_pages.size());
    if (SceneNode* row = m_marksRow.Get()) {
        // Centres the row on its node: three marks start at -40 * 2 * 0.5 = -40 and stand at -40,
        // 0 and 40; a single mark stands at 0.
        const float first = -k_markPitch * static_cast<float>(count - 1) * 0.5f;
        for (int i = 0; i < count; ++i)
            m_toggles.emplace_back(&Layout::MakePanel("Mark" + std::to_string(i), *row,
                                                      {first + k_markPitch * static_cast<float>(i), 0}, k_markSize, k_markOff));
    }
    // Switching controllers re-sets the page's text with the new words; the title stays as it is.
    m_controllerWatch = {};
    if (auto* manager = InputSystemManager::TryInstance())
        m_controllerWatch = manager->OnLatestControllerTypeRp().Subscribe([this](const InputSystemManager::ControllerType&) { SetText(); });

    // Either the caller's cancellation or the destruction of this view ends the wait for input.
    CancellationTokenSource linked = CancellationTokenSource::CreateLinked({ct, DestroyToken()});
    const CancellationToken token = linked.Token();
    // A failure is kept here and rethrown at the very end, so that the closing steps run alike
    // after the last page, a cancellation and an error.
    std::exception_ptr failure;
    try {
        m_idx = 0;
        // The first page is drawn before the window opens, and without the page sound, as
        // OpenWindow plays its own.
        SetPage(false);
        OpenWindow();
        const InputManagement::InputActionGroup& actions = scope.ActionGroup();
        while (true) {
            // One source per input. The first of submit, cancel, click and cancellation completes
            // it, and the Try calls of the others then have no effect; a completed source cannot
            // be used again, so each round makes a new one.
            TaskCompletionSource<PageInput> pressed;
            CompositeDisposable bindings;
            if (InputAction* submit = actions.Submit())
                bindings.Add(Ext::OnStarted(*submit, [pressed]() mutable { pressed.TrySetResult(PageInput::Submit); }));
            if (InputAction* cancel = actions.Cancel())
                bindings.Add(Ext::OnStarted(*cancel, [pressed]() mutable { pressed.TrySetResult(PageInput::Cancel); }));
            if (auto* bg = m_bg.Get()) bg->onLeftClick = [pressed]() mutable { pressed.TrySetResult(PageInput::LeftClick); };
            // Cancellation completes the same source, which makes the co_await below throw and
            // leads to the catch.
            auto registration = token.Register([pressed, token]() mutable { pressed.TrySetCanceled(token); });
            const PageInput input = co_await pressed.Task();
            if (auto* bg = m_bg.Get()) bg->onLeftClick = nullptr;
            const PageStep step = StepPage(m_idx, count, input);
            m_idx = step.index;
            if (step.closed) break;
            if (step.changed) SetPage(true);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // When the wait throws, the reset inside the loop is skipped, so the click handler is cleared
    // here as well.
    if (auto* bg = m_bg.Get()) bg->onLeftClick = nullptr;
    CloseWindow();
    // The marks belong to this run; the next one makes as many as it has pages.
    for (auto& mark : m_toggles)
        if (SceneNode* node = mark.Get()) Destroy(*node);
    m_toggles.clear();
    ReleaseImage();
    scope.Dispose();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace Zelt::App::Tutorial::View
