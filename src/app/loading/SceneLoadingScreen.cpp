/*
 * Runs the visual side of a scene load. A wipe passes its in and out calls to the shared loading
 * screen, which plays its "in" clip and then leaves a detached card task running. That task and
 * the out path meet in two members: m_cts, which cancels a card still pending, and m_isShowCard,
 * which picks the closing clip. Cards are collected once, after the system scene is initialized.
 * The loading mark works apart from the wipe, following the transition manager's loading flag with
 * its own delay and cancellation source.
 */
#include "app/loading/SceneLoadingScreen.h"

#include "app/wipe/ClipStateWait.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/util/IEnumerableExtensions.h"
#include "engine/task/Waits.h"
#include "engine/task/WhenAll.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::SceneManagement::UI {

using Engine::Task;

Task<> LoadingCardView::SetupViewTask(LoadingCardData data, Engine::CancellationToken ct) {
    // No conditional expression over temporaries inside a coroutine: the compiler mishandles them.
    m_shownCardID.clear();
    if (data.MstCard) m_shownCardID = data.MstCard->ID().Str();
    // Either the caller's token or the destruction of this view cancels the face callback.
    auto source = std::make_shared<Engine::CancellationTokenSource>(
        Engine::CancellationTokenSource::CreateLinked({ct, DestroyToken()}));
    if (m_face && data.MstCard) {
        auto face = m_face;
        std::string id = m_shownCardID;
        auto token = source->Token();
        co_await face(id, 1, token);
    }
}

void LoadingCardView::PlayAnimation() {
    if (auto* p = m_player.Get(); p && p->HasState("Loading")) p->Play("Loading");
}
void LoadingCardView::StopAnimation() {
    if (auto* p = m_player.Get(); p && p->HasState("Default")) p->Play("Default");
}

void SceneLoadingScreen::AwakeChild() { InitializeCardDatasTask().Forget(); }

void SceneLoadingScreen::OnDestroyChild() { CancelCard(); }

Task<> SceneLoadingScreen::InitializeCardDatasTask() {
    auto wait = Engine::WaitUntil([] {
        auto* manager = SceneTransitionManager::TryInstance();
        return manager && manager->SystemSceneInitialized();
    });
    co_await std::move(wait);
    if (!Mst::MstMemoryManager::Instance().IsDatabaseAvailable()) co_return;
    auto cards = Mst::MstMemoryManager::Card();
    if (!cards) co_return;
    using Category = Mst::Class::Card::CardCategory;
    // Cards of category Invalid or Sabotage, or without a style, never become candidates. The
    // style is stored beside the card so that GetCardData can compare strings.
    for (const auto& card : cards->All()) {
        if (card->Category() == Category::Invalid || card->Category() == Category::Sabotage) continue;
        if (card->StyleID().View().empty()) continue;
        m_cardDatas.push_back({card, card->StyleID().Str()});
    }
}

std::shared_ptr<LoadingCardData> SceneLoadingScreen::GetCardData() const {
    auto& user = Save::UserData::Instance();
    std::string style;
    // The map's style wins; a missing map or an empty map style falls back to the player's. If the
    // result is still empty, every card qualifies.
    if (auto map = user.Map().Data(); map && !map->StyleID().empty()) style = map->StyleID();
    else if (auto player = user.Player().Data()) style = player->StyleID();
    std::vector<LoadingCardData> candidates;
    for (const auto& data : m_cardDatas)
        if (style.empty() || data.StyleID == style) candidates.push_back(data);
    // Returns on the first shuffled element, so the loop is a random pick; an empty candidate list
    // falls through to null.
    for (const auto& data : ZeltKit::IEnumerableExtensions::Shuffle(candidates, Engine::RandomStream::Cosmetics)) return std::make_shared<LoadingCardData>(data);
    return nullptr;
}

void SceneLoadingScreen::CancelCard() {
    // The member is emptied before Cancel runs, so code resumed by the cancellation already finds
    // m_cts null.
    if (m_cts) std::exchange(m_cts, nullptr)->Cancel();
}

Task<> SceneLoadingScreen::PlayAndWait(std::string state, Engine::CancellationToken ct) {
    auto wait = PlayStateToEndTask(m_player.Get(), std::move(state), ct);
    co_await std::move(wait);
}

Task<> SceneLoadingScreen::InTask(Engine::CancellationToken ct) {
    co_await PlayAndWait("in", ct);
    // Not awaited: the wipe's in phase ends with the "in" clip, and the load need not wait for a
    // card.
    ShowCardTask().Forget();
}

Task<> SceneLoadingScreen::ShowCardTask() {
    if (m_cardDatas.empty()) co_return;
    auto source = std::make_shared<Engine::CancellationTokenSource>();
    m_cts = source;
    struct Clear {
        SceneLoadingScreen* self;
        std::shared_ptr<Engine::CancellationTokenSource> source;
        ~Clear() {
            // Clears m_cts only while it still holds this run's source, so an ending run cannot
            // drop the source of a newer one.
            if (self->m_cts == source) self->m_cts.reset();
        }
    } clear{this, source};
    auto data = GetCardData();
    auto token = source->Token();
    Task<> setup = Task<>::Completed();
    if (data && m_loadingCardView) setup = m_loadingCardView->SetupViewTask(*data, token);
    auto delay = [](float seconds, Engine::CancellationToken ct) -> Task<> { co_await Engine::Delay(seconds, ct); };
    Task<> wait = delay(m_inDelaySec, token);
    try {
        // The card needs both its setup and the delay to finish. With a delay of 2 s, an OutTask
        // arriving 1.5 s after the "in" clip cancels the wait and no card appears.
        co_await Engine::WhenAll(setup, wait);
    } catch (const Engine::OperationCanceledError&) {
        co_return;
    }
    if (!data || token.IsCancellationRequested()) co_return;
    // Set before the clip starts, so an OutTask that interrupts "showCard" still closes with
    // "hideCard".
    m_isShowCard = true;
    try {
        co_await PlayAndWait("showCard", token);
    } catch (const Engine::OperationCanceledError&) {
        co_return;
    }
    if (auto* player = m_player.Get(); player && player->HasState("showIdle")) player->Play("showIdle");
    if (auto* view = m_loadingCardView.Get()) view->PlayAnimation();
}

Task<> SceneLoadingScreen::OutTask(Engine::CancellationToken ct) {
    // Must come before the flag is read, or a pending card could still open during the "out" clip.
    CancelCard();
    if (m_isShowCard) {
        co_await PlayAndWait("hideCard", ct);
        if (auto* view = m_loadingCardView.Get()) view->StopAnimation();
    } else {
        co_await PlayAndWait("out", ct);
    }
}

void SceneLoadingScreen::Hide() {
    CancelCard();
    // Jumps to the resting state without waiting for a clip, and resets the flag for the next
    // load.
    if (auto* player = m_player.Get(); player && player->HasState("Default")) player->Play("Default");
    m_isShowCard = false;
}

Task<> SceneLoadingWipe::InTask(Engine::CancellationToken ct) {
    auto* screen = SceneLoadingScreen::Instance();
    auto source = std::make_shared<Engine::CancellationTokenSource>(
        Engine::CancellationTokenSource::CreateLinked({ct, DestroyToken()}));
    auto token = source->Token();
    co_await screen->InTask(token);
}

Task<> SceneLoadingWipe::OutTask(Engine::CancellationToken ct) {
    auto* screen = SceneLoadingScreen::Instance();
    auto source = std::make_shared<Engine::CancellationTokenSource>(
        Engine::CancellationTokenSource::CreateLinked({ct, DestroyToken()}));
    auto token = source->Token();
    co_await screen->OutTask(token);
}

void SceneLoadingWipe::OnDestroy() {
    // The screen may already be gone when the wipe is destroyed, hence the null check.
    if (auto* screen = SceneLoadingScreen::TryInstance()) screen->Hide();
}

void LoadingMark::Start() {
    auto* manager = SceneTransitionManager::Instance();
    if (!manager) return;
    // Values arriving before the system scene is initialized are dropped. Duplicates are removed
    // after that filter, so a dropped value does not count as the previous one.
    manager->IsLoadingObserveEveryValueChanged()
        .AsObservable()
        .Where([](bool) {
            auto* m = SceneTransitionManager::TryInstance();
            return m && m->SystemSceneInitialized();
        })
        .DistinctUntilChanged()
        .Subscribe([this](bool loading) { PlayAnimation(loading); })
        .AddTo(*this);
}

void LoadingMark::OnDestroyChild() {
    if (m_cts) std::exchange(m_cts, nullptr)->Cancel();
}

void LoadingMark::PlayAnimation(bool isLoading, float inDelaySec) {
    // Each call replaces the pending one: a load that ends within the delay never shows the mark,
    // while false hides it at once.
    if (m_cts) std::exchange(m_cts, nullptr)->Cancel();
    if (!isLoading) {
        if (auto* ui = m_loadingUI.Get()) ui->SetActive(false);
        return;
    }
    auto source = std::make_shared<Engine::CancellationTokenSource>();
    m_cts = source;
    ShowTask(inDelaySec, source).Forget();
}

Task<> LoadingMark::ShowTask(float delay, std::shared_ptr<Engine::CancellationTokenSource> source) {
    auto token = source->Token();
    // Cancellation during the delay leaves the coroutine here, so the mark stays inactive.
    co_await Engine::Delay(delay, token);
    if (auto* ui = m_loadingUI.Get()) ui->SetActive(true);
    if (m_cts == source) m_cts.reset();
}

}  // namespace Zelt::App::SceneManagement::UI
