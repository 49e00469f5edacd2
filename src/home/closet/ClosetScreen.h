#pragma once
// The closet scene "Closet": its proc and scope, and the presenter that sets the screen up, takes the
// player's choices under the action map "Closet" and leaves for home, storing the choices when they
// changed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneArgs.h"
#include "app/scenes/ZeltLifetimeScopeBase.h"
#include "engine/rx/Disposables.h"
#include "engine/task/CancellationToken.h"
#include "home/closet/ClosetModel.h"
#include "home/closet/ClosetViews.h"

namespace Zelt::App::Costume {

struct ClosetLifetimeScopeArgs {
    bool IsFromChallengePreparation = false;
};

struct ClosetLifetimeScopeResult {
    std::string NextSceneName;
    SceneManagement::SceneArgumentPtr NextSceneArgs;
};

// The presenter's ways out to sound, voices, the tutorial, the dialog and the run slot; unset ones do
// nothing (a dialog or a wait then ends at once).
struct ClosetServices {
    std::function<void(const std::string& cue)> playSE;
    std::function<void(const std::string& group, const std::string& tag)> playVoiceForMaster;
    std::function<void()> stopVoice;
    std::function<Engine::Task<>(std::vector<std::string> characterIDs)> setupSystemVoices;
    std::function<Engine::Task<>()> waitInputStart;
    std::function<Engine::Task<>(std::string key)> runTutorial;
    // Shows the system dialog of the key and waits for any button.
    std::function<Engine::Task<>(std::string key)> openDialog;
    std::function<bool()> isDungeonInProgress;
    std::function<float()> screenHeight;
};

class ClosetPresenter : public IZeltLifetimeScopeInitializedFlag {
public:
    static constexpr const char* k_actionMapName = "Closet";
    static constexpr float k_baseResolutionV = 720.0f;
    static constexpr const char* k_SceneInVoiceGroupID = "home_voice_closet";
    static constexpr const char* k_ChangeCostumeVoiceGroupID = "closet_voice_complete";
    static constexpr const char* k_ChangePlayableVoiceGroupID = "playable_voice_change";
    static constexpr const char* k_changeClothSE = "se_sys_Decision01";
    static constexpr const char* k_interruptionDialog = "d_closet_interruption_confirm";

    ClosetPresenter(std::function<void()> endLifetimeScope, std::shared_ptr<ClosetLifetimeScopeResult> result, const ClosetViews& views,
                    std::shared_ptr<ClosetModel> model, ClosetServices services, ClosetLifetimeScopeArgs args)
        : m_endLifetimeScope(std::move(endLifetimeScope)), m_result(std::move(result)), m_views(views), m_model(std::move(model)),
          m_services(std::move(services)), m_args(args) {}
    ~ClosetPresenter() override { Dispose(); }
    ClosetPresenter(const ClosetPresenter&) = delete;
    ClosetPresenter& operator=(const ClosetPresenter&) = delete;

    bool IsInitialized() const override { return m_isInitialized; }
    void Start() { StartTask().Forget(); }
    void Dispose() {
        m_compositeDisposable.Dispose();
        m_lifetime.Cancel();
    }

    ClosetMode Mode() const { return m_args.IsFromChallengePreparation ? ClosetMode::Character : ClosetMode::Costume; }
    // Set-up, readiness, then (not awaited) the wipe's end, the tutorial and the input.
    Engine::Task<> StartTask();
    // The input's effects, bound by StartInput.
    void OnSelect(ClosetUIBase* row);
    void OnSubmit(UI::SelectableUIBase* widget);
    Engine::Task<> ChangeCharacterTask(int offset);
    void OnMouseDrag(Engine::Vector2 drag);
    // What the Submit action and a mouse drag do before the effects: the guards of the bindings.
    void OnSubmitPressed();
    void OnMouseDragPerformed(Engine::Vector2 drag);
    Engine::Task<> OnCancelButtonTask();
    bool IsSetupEnd() const { return m_isSetupEnd; }
    bool IsInputStarted() const { return m_isInputStarted; }

private:
    Engine::Task<> SetupViewTask(ClosetMode mode);
    Engine::Task<> SetupCostumeListTask();
    Engine::Task<> SetupCharacterListTask();
    Engine::Task<> InputChainTask();
    void StartInput();
    void PlaySE(const char* cue) const {
        if (m_services.playSE) m_services.playSE(cue);
    }
    void PlayVoice(const char* group, const std::string& tag) const {
        if (m_services.playVoiceForMaster) m_services.playVoiceForMaster(group, tag);
    }

    std::function<void()> m_endLifetimeScope;
    std::shared_ptr<ClosetLifetimeScopeResult> m_result;
    ClosetViews m_views;
    std::shared_ptr<ClosetModel> m_model;
    ClosetServices m_services;
    ClosetLifetimeScopeArgs m_args;
    Engine::CompositeDisposable m_compositeDisposable;
    Engine::CancellationTokenSource m_lifetime;
    bool m_isSetupEnd = false;
    bool m_isInitialized = false;
    bool m_isInputStarted = false;
    bool m_isLeaving = false;
};

class ClosetLifetimeScope : public ZeltLifetimeScopeBase<ClosetLifetimeScopeArgs, ClosetLifetimeScopeResult> {
public:
    void SetViews(const ClosetViews& views) { m_views = views; }

protected:
    void ConfigureImpl(Engine::ContainerBuilder& builder) override;

private:
    ClosetViews m_views;
};

class ClosetProc : public ZeltSceneLifetimeScopeBase<ClosetLifetimeScope, ClosetLifetimeScopeArgs, ClosetLifetimeScopeResult> {
protected:
    ClosetLifetimeScopeArgs CreateLifetimeScopeArgs() override;
    void OnLifetimeScopeResult(std::shared_ptr<ClosetLifetimeScopeResult> result) override;
};

// The services of the running game: system sounds and voices, the tutorials, the system dialog.
ClosetServices GameClosetServices(Engine::SceneNode& owner);

// Registers the scene "Closet".
void RegisterClosetScene();

}  // namespace Zelt::App::Costume
