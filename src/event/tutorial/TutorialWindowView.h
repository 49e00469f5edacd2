#pragma once
// The tutorial window: title, a row of page marks, the page's text and picture, and the guides that
// say whether going back, on or closing is possible, the one Submit goes to lit. Submit and a left
// click on the background page forward, Cancel pages back (forward on the first page); paging past
// the last page closes it. It lives, hidden between runs, for as long as the program runs.

#include <memory>
#include <string>
#include <vector>

#include "core/util/SingletonActorDontDestroy.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextureImage.h"
#include "event/tutorial/TutorialWindowViewBase.h"

namespace Zelt::App::Tutorial::View::Implement {

// The window's background: a left click on it pages forward.
class TutorialBackground final : public Engine::Component, public Engine::Ui::IPointerClickHandler {
public:
    std::function<void()> onLeftClick;
    void OnPointerClick(Engine::Ui::PointerEvent& e) override {
        if (e.button == Engine::Ui::PointerButton::Left && onLeftClick) onLeftClick();
    }
};

}  // namespace Zelt::App::Tutorial::View::Implement

namespace Zelt::App::Tutorial::View {

class TutorialWindowView final : public ZeltKit::SingletonActorDontDestroy<TutorialWindowView>,
                                 public TutorialWindowViewBase {
public:
    static constexpr const char* k_actionMapName = "Tutorial";
    static constexpr int k_sortingOrder = 200;

    Engine::Task<> ExecTask(SetupData setupData, Engine::CancellationToken ct) override;
    std::unique_ptr<IInputPause> InputPause() override;
    void SetShown(bool shown) override;

    // What a run shows now, for tests and tools.
    int PageIndex() const { return m_idx; }
    std::string TitleText() const;
    std::string PageText() const;
    bool GuideBack() const;
    bool GuideNext() const;
    bool GuideClose() const;

protected:
    void AwakeChild() override;
    void OnDestroyChild() override;

private:
    void Build();
    void SetPage(bool isPlaySE);
    void SetText();
    void ReleaseImage();
    void OpenWindow();
    void CloseWindow();

    Engine::Handle<Engine::SceneNode> m_canvas;
    Engine::Handle<Engine::SceneNode> m_root;
    Engine::Handle<Engine::Ui::Text> m_title;
    Engine::Handle<Engine::Ui::Text> m_text;
    Engine::Handle<Engine::Ui::TextureImage> m_image;
    Engine::Handle<Engine::SceneNode> m_marksRow;
    Engine::Handle<Engine::SceneNode> m_guideBack;
    Engine::Handle<Engine::SceneNode> m_guideNext;
    Engine::Handle<Engine::SceneNode> m_guideClose;
    Engine::Handle<Implement::TutorialBackground> m_bg;

    std::vector<PageData> m_pages;
    int m_idx = 0;
    std::vector<Engine::Handle<Engine::SceneNode>> m_toggles;
    std::string m_loadedImageAddress;
    Engine::Subscription m_controllerWatch;
};

}  // namespace Zelt::App::Tutorial::View
