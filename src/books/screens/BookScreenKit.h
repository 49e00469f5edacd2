#pragma once
// What the books' scenes share: the way home to the history menu, the action-map switch that says
// plainly when a map is missing, the frame every book is drawn in, its grid entries, and the focus
// links of a grid applied to its widgets.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/SceneArgs.h"
#include "app/scenes/SceneBase.h"
#include "books/model/BookGrid.h"
#include "core/input/InputActionGroup.h"
#include "core/input/KeyHints.h"
#include "engine/runtime/MathColor.h"
#include "engine/rx/Disposables.h"
#include "engine/runtime/MathVector.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/task/Task.h"
#include "engine/ui/Text.h"
#include "ui/common/BackButton.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Book {

// The home's arguments when a book closes: the history menu first, the book as the previous scene.
SceneManagement::SceneArgumentPtr HistoryHomeArgs(const std::string& prevSceneName);
// Stores args under the scene's name and changes to it behind the loading wipe; without a manager
// (a test) nothing happens.
void ChangeSceneWithWipe(const std::string& sceneName, SceneManagement::SceneArgumentPtr args);

// Switches the input to the map; a missing map or input system logs "<label>のアクションマップが
// 定義されていません。" and gives none, so the screen shows its content without input.
std::optional<InputManagement::InputActionGroup> SwitchActionMap(const char* mapName, const std::string& label);

// Registers a book's scene under its name (once), the builder making its nodes.
void RegisterBookScene(const std::string& sceneName, std::function<void()> build);

// Waits until the entering wipe lets input start, then (while wanted() holds) runs startInput; a
// failure there is logged, not rethrown.
Engine::Task<> StartInputAfterWipe(std::function<bool()> wanted, std::function<void()> startInput);

// The bindings every book's grid takes from its action map: Select (with key repeat) moves the focus
// in the group, Submit submits the focused widget (while canSubmit holds, when given), ScrollVertical
// scrolls the list, and the focus keeper keeps the focused widget in view.
void BindGridInput(Engine::CompositeDisposable& into, const InputManagement::InputActionGroup& actions, UI::SelectableUIGroup* group,
                   Engine::Ui::ScrollRect* scroll, std::function<bool()> canSubmit = {});

// Sets each widget's four links from the grid's (null widgets and missing indexes are skipped).
void ApplyGridLinks(const std::vector<UI::SelectableUIBase*>& widgets, const std::vector<GridLinks>& links);

// One grid entry of a book: a focusable tile with a picture area, a caption and the covers of its
// states (one shown at a time).
class BookEntryUI : public UI::SelectableButton {
public:
    struct Parts {
        Engine::SceneNode* content = nullptr;  // what an acquired entry shows
        Engine::SceneNode* lockCover = nullptr;
        Engine::SceneNode* unacquiredCover = nullptr;
        Engine::Ui::Text* caption = nullptr;
        Engine::Ui::Image* picture = nullptr;
    };
    void SetParts(const Parts& parts);
    // 0 locked, 1 not acquired, 2 acquired (the books' state values).
    void ShowState(int state);
    void SetCaption(const std::string& text);
    // Loads the picture by address; the picture stays clear until it has one (an empty image draws white).
    Engine::Task<> LoadPictureTask(std::string address);
    Engine::SceneNode* Content() const { return m_content.Get(); }
    Engine::Ui::Image* Picture() const { return m_picture.Get(); }
    std::string Caption() const;
    int State() const { return m_state; }
    int Index = -1;

private:
    Engine::Handle<Engine::SceneNode> m_content, m_lockCover, m_unacquiredCover;
    Engine::Handle<Engine::Ui::Text> m_caption;
    Engine::Handle<Engine::Ui::Image> m_picture;
    int m_state = 0;
};

// A tile under parent at its grid place (column, row) with the given cell size; the content holder
// is left empty for the screen to fill.
template <class TEntry = BookEntryUI>
TEntry& MakeEntry(Engine::SceneNode& parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size);
BookEntryUI::Parts MakeEntryParts(Engine::SceneNode& node, Engine::Vector2 size);

// The frame every book's scene draws: camera, canvas, background, title and the guide line.
struct BookFrame {
    Engine::SceneNode* root = nullptr;
    Engine::SceneNode* canvas = nullptr;
    Engine::Ui::Text* guide = nullptr;
};
// The guide line names the keys of the device used last (UI::KeyGuideText on the guide's node).
BookFrame BuildBookFrame(const std::string& procName, const std::string& title, std::vector<InputManagement::KeyGuideEntry> guide);
// The mouse's way back, made over the book's views (their last child, so it draws and takes clicks
// above them): a click is the book's Cancel, closing an open detail first as the key does.
UI::BackButton& AddBookBackButton(Engine::SceneNode& canvas);

// A vertical scroll area with a grid content of cells laid out from the top left.
struct BookGridArea {
    Engine::SceneNode* viewport = nullptr;
    Engine::Ui::ScrollRect* scroll = nullptr;
    Engine::SceneNode* content = nullptr;
    Engine::Vector2 cell{};
    Engine::Vector2 spacing{};
    int columns = 1;
    float topPadding = 10.0f;
    float bottomPadding = 10.0f;
    // The centre of cell i relative to the content's top centre.
    Engine::Vector2 CellPosition(int index) const;
    // Sizes the content for count cells.
    void FitContent(int count) const;
};
BookGridArea MakeGridArea(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position, Engine::Vector2 size,
                          Engine::Vector2 cell, Engine::Vector2 spacing, int columns);

// The presenter's ways out: sounds, voices and the end; unset ones do nothing.
struct BookServices {
    std::function<void(const std::string& cue)> playSE;
    std::function<void(const std::string& group, const std::string& tag, std::vector<std::string> formula)> playVoice;
    std::function<void(const std::string& voiceID)> playVoiceID;
    std::function<void()> stopVoices;
    std::function<void(std::string sceneName, SceneManagement::SceneArgumentPtr args)> end;
    // Loads voice packs that live as long as owner.
    std::function<Engine::Task<>(Engine::SceneNode& owner, std::vector<std::string> packs)> loadVoicePacks;
};
// The pack of a character's battle voices: "c/c_BattleVoice".
std::string BattleVoicePack(const std::string& characterID);
BookServices DefaultBookServices();

// The user-interface text of key in the current language (the key itself when the table lacks it).
std::string UIText(const std::string& key);

inline constexpr Engine::Color k_entryColor{0.16f, 0.18f, 0.26f, 1.0f};
inline constexpr Engine::Color k_panelColor{0.11f, 0.12f, 0.18f, 1.0f};

// Replaces a grid's tiles: the old ones are destroyed, count new ones made at their cells (each given
// its index), the content sized, the group initialised with them, the links applied and the list
// scrolled to the top.
template <class TEntry>
std::vector<UI::SelectableUIBase*> RebuildGrid(const BookGridArea& area, UI::SelectableUIGroup* group,
                                               std::vector<Engine::Handle<TEntry>>& entries, int count, const std::string& name,
                                               const std::vector<GridLinks>& links);

// What every book's presenter holds: its services, its subscriptions (input and view streams), its
// life flag for the tasks that outlive a frame, and the way home.
class BookPresenterBase {
public:
    explicit BookPresenterBase(BookServices services) : m_services(std::move(services)) {}
    virtual ~BookPresenterBase() { *m_alive = false; }
    BookPresenterBase(const BookPresenterBase&) = delete;
    BookPresenterBase& operator=(const BookPresenterBase&) = delete;
    bool IsInitialized() const { return m_isInitialized; }
    bool IsEnded() const { return m_isEnded; }

protected:
    void PlaySE(const char* cue) const {
        if (m_services.playSE) m_services.playSE(cue);
    }
    // Marks the start-up done and takes input once the entering wipe lets it (unless ended meanwhile).
    Engine::Task<> FinishStartTask(std::function<void()> startInput);
    // Once: the cancel sound, the entries made non-interactive, the subscriptions gone (dispose), and
    // the home with its history menu and prevSceneName.
    void LeaveToHome(const std::string& prevSceneName, UI::SelectableUIGroup* group, const std::function<void()>& dispose);

    BookServices m_services;
    Engine::CompositeDisposable m_compositeDisposable;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_isInitialized = false;
    bool m_isEnded = false;
};

// The scene component of a book whose presenter is made with its views and the real services, starts
// with the scene and lets go with it.
template <class TPresenter>
class BookProc : public SceneManagement::SceneBase<BookProc<TPresenter>> {
public:
    template <class TViews>
    explicit BookProc(TViews views) : m_presenter(std::make_unique<TPresenter>(views, DefaultBookServices())) {}
    Engine::Task<> OnStartScene() override {
        m_presenter->StartTask().Forget();
        return Engine::Task<>::Completed();
    }
    void OnDestroyScene() override { m_presenter->Dispose(); }

private:
    std::unique_ptr<TPresenter> m_presenter;
};

// ---- template ----------------------------------------------------------------------------------

template <class TEntry>
TEntry& MakeEntry(Engine::SceneNode& parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size) {
    auto& node = Engine::SceneNode::CreateUi(name, &parent);
    auto* rect = node.GetRectTransform();
    rect->SetAnchorMin({0.5f, 1.0f});
    rect->SetAnchorMax({0.5f, 1.0f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    const BookEntryUI::Parts parts = MakeEntryParts(node, size);
    auto& entry = node.AddComponent<TEntry>();
    entry.SetParts(parts);
    return entry;
}

template <class TEntry>
std::vector<UI::SelectableUIBase*> RebuildGrid(const BookGridArea& area, UI::SelectableUIGroup* group,
                                               std::vector<Engine::Handle<TEntry>>& entries, int count, const std::string& name,
                                               const std::vector<GridLinks>& links) {
    for (auto& entry : entries)
        if (auto* ui = entry.Get()) Engine::Destroy(ui->GetNode());
    entries.clear();
    std::vector<UI::SelectableUIBase*> widgets;
    for (int i = 0; i < count; ++i) {
        auto& ui = MakeEntry<TEntry>(*area.content, name + std::to_string(i), area.CellPosition(i), area.cell);
        ui.Index = i;
        entries.emplace_back(&ui);
        widgets.push_back(&ui);
    }
    area.FitContent(count);
    if (group) {
        group->Clear();
        group->Initialize(widgets);
    }
    ApplyGridLinks(widgets, links);
    if (area.scroll) area.scroll->SetVerticalNormalizedPosition(1.0f);
    return widgets;
}

}  // namespace Zelt::App::Book
