#pragma once
// The play-record screen ("PlayRecord"): the list of stored runs, newest first, beside the run status
// panel of the focused one; picking a run opens its tabbed detail (the run result window in browse
// mode), cancel goes back to the list and from the list to the home's history menu.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "books/records/PlayRecordWindow.h"
#include "books/screens/BookScreenKit.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Subject.h"
#include "engine/scene/Component.h"
#include "engine/task/Task.h"
#include "run/status/PlayStatus.h"
#include "save/records/PlayRecordParameter.h"

namespace Zelt::App::Book {

using StatusArgs = PlayRecord::Status::PlayStatusViewBase::SetupArgs;

// The culture's general short date-and-time pattern ("g"); another culture: ArgumentError naming it.
std::string GeneralDateTimePattern(const std::string& culture);
// The culture of the current language, from the glossary entry "systxt_clulture"; none there:
// InvalidOperationError that says so.
std::string CurrentCulture();
// The status panel's arguments of one stored record, its date in local time by the culture.
StatusArgs StatusArgsOf(const Save::Parameter::PlayRecordData& record, const std::string& culture);

class PlayStatusListItem : public BookEntryUI {
public:
    struct Texts {
        Engine::Ui::Text* date = nullptr;
        Engine::Ui::Text* area = nullptr;
        Engine::Ui::Text* result = nullptr;
    };
    void SetTexts(const Texts& texts);
    Engine::Task<> SetupTask(StatusArgs args, int index);
    bool IsSetupCompleted() const { return m_isSetupCompleted; }
    std::string DateText() const;
    std::string AreaText() const;
    std::string ResultText() const;

private:
    Engine::Handle<Engine::Ui::Text> m_date, m_area, m_result;
    bool m_isSetupCompleted = false;
};

class PlayStatusListView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "PlayStatusList";

    void SetParts(BookGridArea area, UI::SelectableUIGroup* group);
    // Newest (the given list's last) first; completes once every row has its icon.
    Engine::Task<> SetupTask(std::vector<StatusArgs> list);
    Engine::Task<> ShowTask();
    Engine::Task<> HideTask();
    void BeginInput();
    void EndInput();
    void DisableUIs();
    // The picked row as an index into the caller's list; -1 when the player backs out.
    Engine::Observable<int> OnSelect() const { return m_onSelect.AsObservable(); }
    // The row that gained focus, as an index into the caller's list.
    Engine::Observable<int> OnMove() const { return m_onMove.AsObservable(); }
    const std::vector<Engine::Handle<PlayStatusListItem>>& Items() const { return m_items; }
    UI::SelectableUIGroup* SelectableUIGroup() const { return m_group.Get(); }
    int LastSelectedIndex() const { return m_lastSelectedIdx; }
    bool IsInputActive() const { return m_input != nullptr; }
    bool IsShown() const { return GetNode().ActiveSelf(); }

protected:
    void OnDestroy() override;

private:
    int StoredIndex(int row) const { return static_cast<int>(m_list.size()) - 1 - row; }

    BookGridArea m_area;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    std::vector<Engine::Handle<PlayStatusListItem>> m_items;
    std::vector<StatusArgs> m_list;
    Engine::Subject<int> m_onSelect;
    Engine::Subject<int> m_onMove;
    std::unique_ptr<Engine::CompositeDisposable> m_input;
    int m_lastSelectedIdx = 0;
};

struct PlayRecordSceneViews {
    PlayStatusListView* list = nullptr;
    PlayRecord::Status::PlayStatusViewBase* status = nullptr;
    PlayRecord::Window::PlayRecordWindowView* detail = nullptr;
    Engine::SceneNode* listRoot = nullptr;
    Engine::Ui::Text* guide = nullptr;
};
PlayRecordSceneViews BuildPlayRecordSceneViews(Engine::SceneNode& canvas, Engine::Ui::Text* guide);

class PlayRecordScenePresenter {
public:
    PlayRecordScenePresenter(PlayRecordSceneViews views, BookServices services);
    ~PlayRecordScenePresenter();
    // Builds the rows of every stored record and starts the list; a content error (no culture) is
    // logged and the screen goes home.
    void Initialize();
    Engine::Task<> SequenceTask();
    void Dispose();
    bool IsInitialized() const { return m_isInitialized; }
    bool IsEnded() const { return m_isEnded; }
    bool IsDetailOpen() const { return m_isDetailOpen; }
    const std::vector<StatusArgs>& Rows() const { return m_list; }

private:
    Engine::Task<> SetupListAndStartTask();
    void ShowGuides(bool isList);
    void End();

    Engine::Handle<PlayStatusListView> m_listView;
    Engine::Handle<PlayRecord::Status::PlayStatusViewBase> m_status;
    Engine::Handle<PlayRecord::Window::PlayRecordWindowView> m_detail;
    Engine::Handle<Engine::SceneNode> m_listRoot;
    Engine::Handle<Engine::Ui::Text> m_guide;
    BookServices m_services;
    std::vector<StatusArgs> m_list;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_isInitialized = false;
    bool m_isEnded = false;
    bool m_isDetailOpen = false;
};

void RegisterPlayRecordScene();

}  // namespace Zelt::App::Book
