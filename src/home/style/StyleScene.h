/*
 * Declares the chain that carries one visit to the exchange. The proc turns the scene's arguments
 * into scope arguments, the scope creates model and presenter, and the presenter writes the next
 * scene into a result object that the proc receives at the end. The presenter holds the views by
 * handle and reaches sound and voices through plain functions, so it can run without either. Its
 * three flags and its cancellation token decide whether input and resumed coroutines may still
 * act.
 */
#pragma once
// The point exchange scene ("Style"): its proc and dependency scope, and the presenter that binds the
// input, rebuilds the list at each tab change, buys the submitted level through the model and returns
// to the home scene.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneArgs.h"
#include "app/scenes/ZeltLifetimeScopeBase.h"
#include "engine/di/IEntryPoint.h"
#include "engine/runtime/Signal.h"
#include "engine/rx/Disposables.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Disposable.h"
#include "engine/task/Task.h"
#include "home/style/StyleModel.h"
#include "home/style/StyleViews.h"

namespace Zelt::App::Home::Exchange {

// Carried through unchanged to the home arguments on leaving.
struct StyleLifetimeScopeArgs {
    bool IsFromChallengePreparation = false;
};

// Shared with the presenter, which fills both fields just before it ends the scope; until then the
// name is empty.
struct StyleLifetimeScopeResult {
    std::string NextSceneName;
    SceneManagement::SceneArgumentPtr NextSceneArgs;
};

// The presenter's ways out to sound and voices; unset ones do nothing.
struct StyleServices {
    std::function<void(const std::string& cue)> playSE;
    std::function<void(const std::string& group, const std::string& tag)> playVoiceForMaster;
    // Awaited in every list rebuild before the entries' submit handler is bound, so a slow setup
    // delays buying.
    std::function<Engine::Task<>(std::vector<std::string> characterIDs)> setupSystemVoices;
};

// Initialize starts the work without waiting for it. Coroutines and subscriptions capture the
// presenter itself, so Dispose has to run before it is destroyed.
class StylePresenter : public Engine::IEntryPoint, public Engine::IDisposable, public IZeltLifetimeScopeInitializedFlag {
public:
    // Must match the name of an action map in the input system; without a match the screen gets no
    // input.
    static constexpr const char* k_actionMapName = "Style";
    static constexpr const char* k_SceneInVoiceGroupID = "home_voice_pointTrade";
    static constexpr const char* k_CompleteVoiceGroupID = "pointTrade_voice_complete";

    StylePresenter(StyleLifetimeScopeArgs args, std::shared_ptr<StyleLifetimeScopeResult> result,
                   std::shared_ptr<StyleModel> model, StyleSceneViews views, std::function<void()> endLifetimeScopeAction,
                   StyleServices services);

    void Initialize() override { StartTask().Forget(); }
    void Dispose() override;
    bool IsInitialized() const override { return m_isInitialized; }

    Engine::Task<> StartTask();
    void StartInput();
    Engine::Task<> SetupViewTask();
    void OnChangeTab(bool isPermanent);
    void OnCancelButton();
    Engine::Task<> OnSubmitTask(UI::SelectableUIBase* selectableUI);

    UI::SelectableUIBase* CurrentButton() const { return m_currentButton.Get(); }
    const StyleModel& Model() const { return *m_styleModel; }

private:
    Engine::Task<> SetupEnhanceViewTask(std::shared_ptr<Engine::CompositeDisposable> subscriptions);
    void PlaySE(const std::string& cue) const {
        if (m_services.playSE) m_services.playSE(cue);
    }
    std::string CharacterID() const;

    StyleLifetimeScopeArgs m_styleLifetimeScopeArgs;
    std::shared_ptr<StyleLifetimeScopeResult> m_lifetimeScopeResult;
    std::shared_ptr<StyleModel> m_styleModel;
    Engine::Handle<StyleTabView> m_styleTabView;
    Engine::Handle<StyleEnhanceView> m_styleEnhanceView;
    std::function<void()> m_endLifetimeScopeAction;
    StyleServices m_services;
    // Holds the input bindings for the whole visit, while the set below lasts for one list only.
    Engine::CompositeDisposable m_compositeDisposable;
    // Replaced at every list rebuild.
    std::shared_ptr<Engine::CompositeDisposable> m_viewSetupDisposable = std::make_shared<Engine::CompositeDisposable>();
    std::vector<Engine::Connection> m_tabClicks;
    // The entry a submit buys at once; a submit on another entry only moves this handle there.
    Engine::Handle<UI::SelectableUIBase> m_currentButton;
    Engine::CancellationTokenSource m_destroy;
    bool m_isInitialized = false;
    // True from the submit until the purchase task returns, the open confirmation included.
    bool m_isPurchasing = false;
    // Set once on cancel and never reset, so a presenter serves a single visit.
    bool m_isLeaving = false;
};

class StyleLifetimeScope : public ZeltLifetimeScopeBase<StyleLifetimeScopeArgs, StyleLifetimeScopeResult> {
public:
    using ZeltLifetimeScopeBase::EndLifetimeScope;
    // Has to be called before the container is configured, which copies the views.
    void SetViews(const StyleSceneViews& views) { m_views = views; }
    // Tests answer the confirmation and hear the cues themselves.
    void SetModelServices(StyleModel::ConfirmDialog confirm, StyleModel::PlaySE playSE) {
        m_confirm = std::move(confirm);
        m_playSE = std::move(playSE);
    }
    StylePresenter* Presenter() const { return m_presenter.get(); }

protected:
    void ConfigureImpl(Engine::ContainerBuilder& builder) override;

private:
    StyleSceneViews m_views;
    // Left empty, this and the cue function below are replaced by the system dialog and the system
    // sounds.
    StyleModel::ConfirmDialog m_confirm;
    StyleModel::PlaySE m_playSE;
    // Set by the container's factory, so it is null before the presenter is created.
    std::shared_ptr<StylePresenter> m_presenter;
};

// Supplies the two ends of a visit: what the scope starts with and what happens with its result.
class StyleProc : public ZeltSceneLifetimeScopeBase<StyleLifetimeScope, StyleLifetimeScopeArgs, StyleLifetimeScopeResult> {
protected:
    StyleLifetimeScopeArgs CreateLifetimeScopeArgs() override;
    void OnLifetimeScopeResult(std::shared_ptr<StyleLifetimeScopeResult> result) override;
};

// Registers the point exchange scene (before the home's stand-ins fill the other names).
void RegisterStyleScene();

}  // namespace Zelt::App::Home::Exchange
