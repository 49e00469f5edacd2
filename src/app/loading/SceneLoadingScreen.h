#pragma once
// The scene-loading wipe and what it shows: a loading screen that comes in over the old scene and, when
// the load lasts longer than its delay, shows a card of the current style; and a loading mark shown
// whenever a load lasts longer than its own delay.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/wipe/WipeBase.h"
#include "core/util/SingletonActorDontDestroy.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "master/records/Card.h"

namespace Zelt::App::SceneManagement::UI {

struct LoadingCardData {
    std::shared_ptr<const Mst::Class::Card> MstCard;
    std::string StyleID;
};

// The card shown on the loading screen; its face is the UI framework's card image, reached through the
// face callback (without one the view only plays its own states).
class LoadingCardView : public Engine::Component {
public:
    using CardFace = std::function<Engine::Task<>(const std::string& cardID, int level, Engine::CancellationToken ct)>;
    void SetCardFace(CardFace face) { m_face = std::move(face); }

    void SetPlayer(Engine::ClipPlayer* player) { m_player = player; }
    Engine::Task<> SetupViewTask(LoadingCardData data, Engine::CancellationToken ct);
    void PlayAnimation();
    void StopAnimation();
    const std::string& ShownCardID() const { return m_shownCardID; }

private:
    Engine::Handle<Engine::ClipPlayer> m_player;
    CardFace m_face;
    std::string m_shownCardID;
};

class SceneLoadingScreen : public ZeltKit::SingletonActorDontDestroy<SceneLoadingScreen> {
public:
    void Setup(Engine::ClipPlayer* player, LoadingCardView* cardView, float inDelaySec = 2.0f) {
        m_player = player;
        m_loadingCardView = cardView;
        m_inDelaySec = inDelaySec;
    }

    Engine::Task<> InTask(Engine::CancellationToken ct);
    Engine::Task<> OutTask(Engine::CancellationToken ct);
    void Hide();
    // A random candidate of the current style (all candidates when there is none); null when none.
    std::shared_ptr<LoadingCardData> GetCardData() const;

    bool IsShowCard() const { return m_isShowCard; }
    const std::vector<LoadingCardData>& CardDatas() const { return m_cardDatas; }

protected:
    void AwakeChild() override;
    void OnDestroyChild() override;

private:
    Engine::Task<> InitializeCardDatasTask();
    Engine::Task<> ShowCardTask();
    Engine::Task<> PlayAndWait(std::string state, Engine::CancellationToken ct);
    void CancelCard();

    Engine::Handle<Engine::ClipPlayer> m_player;
    Engine::Handle<LoadingCardView> m_loadingCardView;
    float m_inDelaySec = 2.0f;
    bool m_isShowCard = false;
    std::shared_ptr<Engine::CancellationTokenSource> m_cts;
    std::vector<LoadingCardData> m_cardDatas;
};

// The wipe behind "WipeAsset/Wipe_SceneLoading": it forwards to the loading screen.
class SceneLoadingWipe : public Wipe::WipeBase {
public:
    Engine::Task<> InTask(Engine::CancellationToken ct) override;
    Engine::Task<> OutTask(Engine::CancellationToken ct) override;

protected:
    void OnDestroy() override;
};

class LoadingMark : public ZeltKit::SingletonActorDontDestroy<LoadingMark> {
public:
    void Setup(Engine::SceneNode* loadingUI, float inDelaySec = 2.0f) {
        m_loadingUI = loadingUI;
        m_inDelaySec = inDelaySec;
        if (loadingUI) loadingUI->SetActive(false);
    }
    void PlayAnimation(bool isLoading) { PlayAnimation(isLoading, m_inDelaySec); }
    void PlayLoopAnimation(bool loading) { PlayAnimation(loading, m_inDelaySec); }
    void PlayAnimation(bool isLoading, float inDelaySec);
    bool IsShown() const { return m_loadingUI && m_loadingUI->ActiveSelf(); }

protected:
    void AwakeChild() override {}
    void Start() override;
    void OnDestroyChild() override;

private:
    Engine::Task<> ShowTask(float delay, std::shared_ptr<Engine::CancellationTokenSource> source);

    float m_inDelaySec = 2.0f;
    Engine::Handle<Engine::SceneNode> m_loadingUI;
    std::shared_ptr<Engine::CancellationTokenSource> m_cts;
};

}  // namespace Zelt::App::SceneManagement::UI
