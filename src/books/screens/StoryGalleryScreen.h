#pragma once
// The story gallery ("StoryGallery"): a grid of the finished stories' panels (thumbnail and title),
// replayed on submit through the event scene (an after-ending episode through the ending scene), which
// comes back here with the replayed panel focused and the list where it was.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "books/model/BookModels.h"
#include "books/screens/BookScreenKit.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/task/Task.h"

namespace Zelt::App::Book {

class StoryGalleryPanelUI : public BookEntryUI {
public:
    void Setup(StoryGalleryData data);
    const std::shared_ptr<const Mst::Class::Story>& MstStory() const { return m_data.MstStory; }
    StoryGalleryData::State CurrentState() const { return m_data.CurrentState; }

private:
    StoryGalleryData m_data;
};

class StoryGalleryListView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(BookGridArea area, UI::SelectableUIGroup* group, Engine::SceneNode* emptyText);
    void Setup(const std::vector<StoryGalleryData>& entries);
    // Each submitted panel with the content's top offset (grows as the list scrolls down).
    Engine::Observable<std::pair<StoryGalleryPanelUI*, float>> OnAnySubmitAsObservable() const;
    // Scrolls just enough to show the panel in full (from offset s) and selects it.
    void Focus(StoryGalleryPanelUI* panel, float scrollOffset);
    void FirstSelected();
    float ScrollOffset() const;
    StoryGalleryPanelUI* FindPanel(const std::string& storyID) const;
    UI::SelectableUIGroup* SelectableUIGroup() const { return m_group.Get(); }
    Engine::Ui::ScrollRect* ScrollArea() const { return m_area.scroll; }
    const std::vector<Engine::Handle<StoryGalleryPanelUI>>& Panels() const { return m_panels; }
    int ColumnCount() const { return m_area.columns; }

private:
    BookGridArea m_area;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    Engine::Handle<Engine::SceneNode> m_emptyText;
    std::vector<Engine::Handle<StoryGalleryPanelUI>> m_panels;
};

StoryGalleryListView& BuildStoryGalleryView(Engine::SceneNode& canvas, int columns = 5);

class StoryGalleryPresenter : public BookPresenterBase {
public:
    static constexpr const char* k_actionMapName = "StoryGallery";

    StoryGalleryPresenter(StoryGalleryListView* view, StoryGalleryModel model, BookServices services);
    ~StoryGalleryPresenter();
    Engine::Task<> StartTask();
    void StartInput();
    void OnSubmit(StoryGalleryPanelUI* panel, float scrollOffset);
    void OnCancelButton();
    void Dispose() { m_compositeDisposable.Dispose(); }
    bool IsShowed() const { return m_isShowed; }

private:
    Engine::Handle<StoryGalleryListView> m_view;
    StoryGalleryModel m_model;
    bool m_isShowed = false;
};

void RegisterStoryGalleryScene();

}  // namespace Zelt::App::Book
