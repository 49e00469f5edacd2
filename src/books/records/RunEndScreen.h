#pragma once
// What the two run-end scenes show: a telop that Submit or a click skips, then the run result window
// on the newest stored record; the flow ends when the player closes the window. The clear and the
// failure differ in their action map, their telop and what their scene does around the flow.

#include <functional>
#include <string>

#include "books/records/PlayRecordWindow.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "ui/panels/AnimatableUI.h"

namespace Zelt::App::PlayRecord::Window {

class RunEndView : public Engine::Component {
public:
    struct SetupArg {};

    explicit RunEndView(std::string actionMapName) : k_actionMapName(std::move(actionMapName)) {}

    void SetTelop(UI::ClipPlayerShowHideControl* telop) { m_telop = telop; }
    // Keeps the window's presenter and creates the end stream.
    void Setup(std::shared_ptr<PlayRecordWindowPresenter> playRecord) { m_playRecord = std::move(playRecord); }

    // The view's flow; it reports initialised as soon as it starts.
    Engine::Task<> SetupAndStart(SetupArg arg);
    Engine::Task<> PlayDemo(Engine::CancellationToken ct);
    Engine::Observable<Engine::Unit> OnEnd() const { return m_subject.AsObservable(); }
    bool IsInitialized() const { return m_isInitialized; }
    // True from the telop's end (or skip) until the flow ends: the result window is open.
    bool IsShowingResult() const { return m_isShowingResult; }
    bool IsEnded() const { return m_isEnded; }
    const std::string& ActionMapName() const { return k_actionMapName; }

    // The presenters' two tasks: the view's flow started without waiting, and the wait for its end,
    // which then calls `onEnd` (each logs its exception; a view destroyed first ends them quietly).
    static void StartFlow(Engine::Handle<RunEndView> view);
    static void WhenEnded(Engine::Handle<RunEndView> view, std::function<void()> onEnd);
    // Both run-end scenes go home with the home's first window closed, behind the loading wipe.
    static void ChangeToHome();

private:
    Engine::Handle<UI::ClipPlayerShowHideControl> m_telop;
    const std::string k_actionMapName;
    bool m_isInitialized = false;
    bool m_isShowingResult = false;
    bool m_isEnded = false;
    SetupArg m_setupArg;
    Engine::Subject<Engine::Unit> m_subject;
    std::shared_ptr<PlayRecordWindowPresenter> m_playRecord;
};

// The scene's objects under root: the camera, a canvas with the backdrop, the telop (its caption from
// the UI text key) and the result window. The view of type TView is added by the caller.
struct RunEndSceneParts {
    Engine::SceneNode* scopeNode = nullptr;
    UI::ClipPlayerShowHideControl* telop = nullptr;
    PlayRecordWindowView* window = nullptr;
};
RunEndSceneParts BuildRunEndScene(Engine::SceneNode& root, const std::string& telopTextKey, Engine::Color telopColor);

// The whole scene of a run end: its objects, then the view, the scope and the proc wired together.
template <class TView, class TScope, class TProc>
void BuildRunEndSceneOf(const std::string& procName, const std::string& telopTextKey, Engine::Color telopColor) {
    auto& root = Engine::SceneNode::Create(procName);
    auto parts = BuildRunEndScene(root, telopTextKey, telopColor);
    auto& view = parts.scopeNode->AddComponent<TView>();
    view.SetTelop(parts.telop);
    auto& scope = parts.scopeNode->AddComponent<TScope>();
    scope.SetParts(&view, parts.window);
    auto& proc = root.AddComponent<TProc>();
    proc.SetView(&view);
    proc.SetLifetimeScope(&scope);
}

}  // namespace Zelt::App::PlayRecord::Window
